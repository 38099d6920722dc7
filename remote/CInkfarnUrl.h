#ifndef CINKFARNURL_H
#define CINKFARNURL_H

#include "records/RemoteRecords.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

struct T_JobData;

// Static functions only: the API path table, the reply envelope readers and
// one reply parser per service operation. A parser reads the head from the
// envelope and the payload "content" only when the code is 200; every key is
// read only when present and only when it has the expected JSON type (a
// number where a text is expected reads as an empty text, and so on).
class CInkfarnUrl
{
public:
    CInkfarnUrl() = delete;

    // ---- path table ----
    static QString getUrlPath(int pathId);  // empty for an unknown id
    static QString getUrl(int pathId);      // base address + path

    // ---- job tag ----
    // Rebuilds a request tag from a queued job that is sent again; syn keeps
    // the value it had.
    static void setHttpCustom(const T_JobData &job, T_Http_Custom &custom, int runNext);

    // ---- envelope ----
    // Reads "code", "msg", "server_time" and "userdata" into the head and
    // hands server_time to the server-corrected clock.
    static void setHttpBaseData(const QJsonObject &envelope, T_Http_S &head);
    // The same for the asynchronous reply router, without the clock.
    static void setHttpAsynBaseData(const QJsonObject &envelope, T_Http_S &head);
    // The whole parser of replies without a payload.
    static void setHttpBase(const QByteArray &body, T_Http_S *head);
    // True only for code 200 and a non-empty object / array "content".
    static bool getContentObject(const QJsonObject &envelope, QJsonObject &content,
                                 const T_Http_S &head);
    static bool getContentArray(const QJsonObject &envelope, QJsonArray &content,
                                const T_Http_S &head);
    // When the key is present: its number (anything else 0) / its string
    // (anything else empty). A missing key leaves the output untouched.
    static void readJsonInt(const QJsonObject &object, const QString &key, int &value);
    static void readJsonString(const QJsonObject &object, const QString &key,
                               QString &value);
    static QJsonObject parseEnvelope(const QByteArray &body);

    // ---- books ----
    static void setHttpBookAdd(const QByteArray &body, TS_Books_AddBook *reply);
    static void setHttpBookEdit(const QByteArray &body, TS_Books_Edit *reply);
    static void setHttpBookInfo(const QByteArray &body, TS_Books_Info *reply);
    static void setHttpBookList(const QByteArray &body, TS_Books_List *reply);
    static void setHttpBookCate(const QByteArray &body, TS_Books_Cate *reply);
    // One category level into items (the caller sets the count).
    static void setHttpBookCateList(const QJsonArray &array, int channel, int parentId,
                                    QSharedPointer<T_Books_CateItem> &items);

    // ---- chapters ----
    static void setHttpChapterCreate(const QByteArray &body, TS_Chapter_Create *reply);
    static void setHttpChapterBatchCreate(const QByteArray &body,
                                          TS_Chapter_BatchCreate *reply);
    static void setHttpChapterChapter(const QByteArray &body, TS_Chapter_Chapter *reply);
    static void setHttpChapterEditContent(const QByteArray &body,
                                          TS_Chapter_Edit_Content *reply);
    static void setHttpChapterInfo(const QByteArray &body, TS_Chapter_Info *reply);
    static void setHttpChapterMenu(const QByteArray &body, TS_Chapter_Menu *reply);
    static void setHttpChapterTimeMachine(const QByteArray &body,
                                          TS_Chapter_TimeMachine *reply);

    // ---- volumes and outline ----
    static void setHttpVolumeAdd(const QByteArray &body, TS_Volume_Add *reply);
    static void setHttpVolumeList(const QByteArray &body, TS_Volume_List *reply);
    static void setHttpOutlineCreate(const QByteArray &body, TS_BookOutline_Create *reply);
    static void setHttpOutlineDetail(const QByteArray &body, TS_BookOutline_Detail *reply);
    static void setHttpOutlineList(const QByteArray &body, TS_BookOutline_List *reply);

    // ---- account ----
    static void setHttpAuthorRegister(const QByteArray &body, TS_Author_Register *reply);
    static void setHttpAuthorSendCode(const QByteArray &body, T_Http_S *head);
    static void setHttpAuthorLogin(const QByteArray &body, TS_Author_Login *reply);
    static void setHttpAuthorInfo(const QByteArray &body, TS_Author_Info *reply);
    static void setHttpAuthorUpdate(const QByteArray &body, TS_Author_Update *reply);
    static void setHttpAuthorUploadImg(const QByteArray &body, T_Author_uoloadImg *reply);
    static void setHttpAuthorWxCodeLogin(const QByteArray &body,
                                         TS_Author_WxCodeLogin *reply);
    static void setHttpAuthorPollingWx(const QByteArray &body, TS_Author_PollingWx *reply);
    static void setHttpAuthorSign(const QByteArray &body, TS_Author_Sign *reply);

    // ---- statistics, banner, points, forum ----
    static void setHttpAuthorCountUserData(const QByteArray &body,
                                           TS_AuthorCount_UserData *reply);
    static void setHttpAuthorBannerList(const QByteArray &body, TS_Author_BannerList *reply);
    static void setHttpAuthorAddScore(const QByteArray &body, TS_Author_AddScore *reply);
    static void setHttpForumHtmlRed(const QByteArray &body, TS_Forum_HtmlRed *reply);

    // ---- instant messaging and competition ----
    static void setHttpImGetSign(const QByteArray &body, TS_Im_GetSign *reply);
    static void setHttpImMatchRoom(const QByteArray &body, TS_Im_MatchRoom *reply);
    static void setHttpImFriendRoom(const QByteArray &body, TS_Im_FriendRoom *reply);
    static void setHttpImIsInRoom(const QByteArray &body, TS_Im_IsInRoom *reply);
    static void setHttpImJoinGame(const QByteArray &body, TS_Im_JoinGame *reply);

    // ---- notes ----
    static void setHttpMemoAdd(const QByteArray &body, TS_Memo_Add *reply);
    static void setHttpMemoDetail(const QByteArray &body, TS_Memo_Detail *reply);
    static void setHttpMemoList(const QByteArray &body, TS_Memo_List *reply);

    // ---- dictionaries ----
    static void setHttpSensitiveGet(const QByteArray &body, TS_Sensitive_Get *reply);
    static void setHttpSensitiveNameData(const QByteArray &body,
                                         TS_Sensitive_NameData *reply);

    // ---- synchronisation, levels, update ----
    static void setHttpSynBookData(const QByteArray &body,
                                   TS_SynchronizaTion_SynBookData *reply);
    static void setHttpSynData(const QByteArray &body, TS_SynchronizaTion_SynData *reply);
    static void setHttpAllLevels(const QByteArray &body, TS_Im_AllLevels *reply);
    static void setHttpUpdateOnline(const QByteArray &body, TS_UpdateOnline *reply);
};

#endif // CINKFARNURL_H
