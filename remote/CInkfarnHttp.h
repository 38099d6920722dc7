#ifndef CINKFARNHTTP_H
#define CINKFARNHTTP_H

#include "remote/CHttpBase.h"
#include "records/RemoteRecords.h"

// The client of the writing service: one method per service operation.
// A blocking operation takes its request and reply records, returns the
// transport result and parses the reply only when that result is 0. An
// asynchronous one (name ending in _asyn) returns at once; its reply reaches
// CHttpBase::sigGetAsynData carrying the request's job tag.
class CInkfarnHttp : public CHttpBase
{
public:
    static CInkfarnHttp *getInstance();

    // Installs the session token: a new token begins a new session (see
    // CHttpBase::beginSession), an empty one ends it.
    void setToken(const QString &token);
    void setUniqueCode(const QString &uniqueCode);
    // The signed-in author's id and session code the operations send as
    // their "unique_code" parameter.
    void setSessionCode(int uid, const QString &uniqueCode);

    // Body of a blocking GET of any address; empty on failure.
    QByteArray getUrlData(const QString &url);
    // Stores the picture at url as <folder><md5 of the bytes><extension>;
    // returns the path, or an empty text on any failure. folder ends in "/".
    QString downloadImg(const QString &url, const QString &folder);
    // The same into a folder made when missing (any path; "" when empty).
    QString downloadImage(const QString &url, const QString &folder);

    // ---- books ----
    void books_addBook_asyn(TC_Books_AddBook &request);
    QNetworkReply::NetworkError books_booksList(T_Http_Custom &custom, TS_Books_List &reply);
    void books_booksList_asyn(T_Http_Custom &custom);
    void books_bookinfo_asyn(TC_Books_Info &request);
    void books_deleteBook_asyn(TC_Books_Delete &request);
    void books_restoreBook_asyn(TC_Books_Delete &request);
    void books_recycleBook_asyn(TC_Books_Delete_Hard &request);
    void books_getCate_asyn(T_Http_Custom &custom);
    void books_editBook_asyn(TC_Books_Edit &request);

    // ---- chapters ----
    void chapter_createChapter_asyn(TC_Chapter_Create &request);
    void chapter_batchCreateChapter_asyn(TC_Chapter_BatchCreate &request);
    void chapter_recycle_asyn(TC_Chapter_Recycle &request);
    void chapter_delChapter_asyn(TC_Chapter_Del &request);
    void chapter_getChapterInfo_asyn(TC_Chapter_Info &request);
    QNetworkReply::NetworkError chapter_chapterMenu(TC_Chapter_Menu &request,
                                                    TS_Chapter_Menu &reply);
    void chapter_chapterMenu_asyn(TC_Chapter_Menu &request);
    QNetworkReply::NetworkError chapter_chapter(TC_Chapter_Chapter &request,
                                                TS_Chapter_Chapter &reply);
    void chapter_chapter_asyn(TC_Chapter_Chapter &request);
    void chapter_getChapters_asyn(TC_Chapter_GetChapters &request);
    void chapter_newEditChapter_asyn(TC_Chapter_Edit &request);
    void chapter_edit_content_asyn(TC_Chapter_Edit_Content &request);
    void chapter_edit_name_asyn(TC_Chapter_Edit_Name &request);
    void chapter_move_asyn(TC_Chapter_Move &request);
    void chapter_contentBlade_asyn(TC_Chapter_ContentBlade &request);
    QNetworkReply::NetworkError chapter_timeMachine(TC_Chapter_TimeMachine &request,
                                                    TS_Chapter_TimeMachine &reply);
    void chapter_timeMachine_asyn(TC_Chapter_TimeMachine &request);
    void chapter_appMoveChapter_asyn(TC_Chapter_AppMove &request);

    // ---- volumes and outline ----
    void volume_volumeList_asyn(TC_Volume_List &request);
    void volume_addVolume_asyn(TC_Volume_Add &request);
    void volume_editVolume_asyn(TC_Volume_Edit &request);
    void volume_del_restore_asyn(TC_Volume_Delete &request);
    void volume_move_asyn(TC_Volume_Move &request);
    void outlineCreate_asyn(TC_BookOutline_Create &request);
    void outlineUpdate_asyn(TC_BookOutline_Update &request);
    void outlineDelete_asyn(TC_BookOutline_Delete &request);
    void outlineDetail_asyn(TC_BookOutline_Detail &request);
    void outlineList_asyn(TC_BookOutline_List &request);
    void outlineMove_asyn(TC_BookOutline_Move &request);

    // ---- account ----
    QNetworkReply::NetworkError author_register(TC_Author_Register &request,
                                                TS_Author_Register &reply);
    QNetworkReply::NetworkError author_sendCode(TC_Author_SendCode &request,
                                                TS_Author_SendCode &reply);
    QNetworkReply::NetworkError author_login(TC_Author_Login &request, TS_Author_Login &reply);
    QNetworkReply::NetworkError author_info(TC_Author_Info &request, TS_Author_Info &reply);
    void author_info_asyn(TC_Author_Info &request);
    QNetworkReply::NetworkError author_updateAuthor(TC_Author_Update &request,
                                                    TS_Author_Update &reply);
    QNetworkReply::NetworkError author_uploadimg(TC_Author_UploadImg &request,
                                                 T_Author_uoloadImg &reply);
    QNetworkReply::NetworkError author_editPass(TC_Author_EditPwd &request,
                                                TS_Author_EditPwd &reply);
    QNetworkReply::NetworkError author_setNewPwd(TC_Author_SetNewPwd &request,
                                                 TS_Author_EditPwd &reply);
    QNetworkReply::NetworkError author_delData(T_Http_Custom &custom, T_Http_S &reply);
    QNetworkReply::NetworkError author_wxCodeLogin(TC_Author_WxCodeLogin &request,
                                                   TS_Author_WxCodeLogin &reply);
    void author_pollingWx_asyn(TC_Author_PollingWx &request);
    QNetworkReply::NetworkError author_wxBindPhone(TC_Author_WxBindPhone &request,
                                                   TS_Author_Login &reply);

    // ---- statistics, banner, points, page usage ----
    QNetworkReply::NetworkError authorCount_saveData(TC_AuthorCount_Save &request,
                                                     TS_AuthorCount_Save &reply);
    void authorCount_saveData_asyn(TC_AuthorCount_Save &request);
    void authorCount_memoCount_asyn(TC_AuthorCount_Save &request);
    QNetworkReply::NetworkError authorCount_userData(TC_AuthorCount_UserData &request,
                                                     TS_AuthorCount_UserData &reply);
    void authorCount_userData_asyn(TC_AuthorCount_UserData &request);
    QNetworkReply::NetworkError author_bannerList(TC_Author_BannerList &request,
                                                  TS_Author_BannerList &reply);
    void forum_htmlRed_asyn(T_Http_Custom &custom);
    void im_score_asyn(TC_Im_Score &request);
    void authorCount_pvUv_asyn(int type, int page_id);

    // ---- instant messaging and competition ----
    void im_getSign_asyn(T_Http_Custom &custom);
    // The level table (job type 2009).
    void im_allLevels_asyn(T_Http_Custom &custom);
    void im_imUser_asyn(T_Http_Custom &custom);
    void im_matchRoom_asyn(TC_Im_Room &request);
    void im_updateWordNum_asyn(TC_Im_UpdateWordNum &request);
    void im_cancelMember_asyn(T_Http_Custom &custom);
    void im_friendRoom_asyn(TC_Im_Room &request);
    QNetworkReply::NetworkError im_isInRoom(T_Http_Custom &custom, TS_Im_IsInRoom &reply);
    void im_isInRoom_asyn(T_Http_Custom &custom);
    void im_joinGame_asyn(TC_Im_JoinGame &request);
    void im_leaveRoom_asyn(TC_Im_LeaveRoom &request);
    // The same, blocking for at most timeoutMs: leaving at quit must reach
    // the service before the program ends.
    QNetworkReply::NetworkError im_leaveRoom(TC_Im_LeaveRoom &request, QByteArray &body,
                                             int timeoutMs);
    void im_startGame_asyn(T_Http_Custom &custom);

    // ---- notes ----
    void memoAdd_asyn(TC_Memo_Add &request);
    void memoDel_asyn(TC_Memo_Del &request);
    void memoEdit_asyn(TC_Memo_Edit &request);
    void memoDetail_asyn(TC_Memo_Detail &request);
    void memoList_asyn(T_Http_Custom &custom);

    // ---- dictionaries ----
    QNetworkReply::NetworkError sensitive_editSensitive(TC_Sensitive_Edit &request,
                                                        TS_Sensitive_Edit &reply);
    void sensitive_editSensitive_asyn(TC_Sensitive_Edit &request);
    QNetworkReply::NetworkError sensitive_getSensitive(T_Http_Custom &custom,
                                                       TS_Sensitive_Get &reply);
    void sensitive_getSensitive_asyn(TC_Sensitive_Get &request);
    QNetworkReply::NetworkError sensitive_nameData(T_Http_Custom &custom,
                                                   TS_Sensitive_NameData &reply);
    void sensitive_nameData_asyn(T_Http_Custom &custom);

    // ---- synchronisation and update ----
    QNetworkReply::NetworkError syn_synData(T_Http_Custom &custom,
                                            TS_SynchronizaTion_SynData &reply);
    QNetworkReply::NetworkError syn_synBookData(T_Http_Custom &custom,
                                                TS_SynchronizaTion_SynBookData &reply);
    void syn_synBookData_asyn(T_Http_Custom &custom);
    void syn_synBookData_memo_asyn(T_Http_Custom &custom);
    void syn_synAuthor_asyn(TC_SynchronizaTion_SynAuthor &request);
    void syn_synAuthor_memo_asyn(TC_SynchronizaTion_SynAuthor &request);
    void updateOnline_asyn(TC_UpdateOnline &request);

    // Whether the address is the service's API: same scheme, host and port
    // as the API base. Only there do the session headers go.
    static bool isServiceAddress(const QUrl &url);
    // Downloads take http and https addresses only.
    static bool isDownloadAddress(const QString &url);

protected:
    bool mayCarryHeader(const QByteArray &name, const QUrl &url) const override;

private:
    CInkfarnHttp();

    enum class Verb { Get, Post };
    using Params = CHttpParams::Items;

    // The "unique_code" parameter: the signed-in author's session code, and
    // the same followed by the author's id (the form the note requests use).
    CHttpParams::Item uniqueCode() const;
    CHttpParams::Item uniqueCodeWithUid() const;
    // The parameters as logged: never the session code.
    QString paramsForLog() const;

    // The one way every operation goes out: the parameters in their order,
    // the path by its id, sent blocking or not; a blocking reply is parsed
    // into its record only when the transport succeeded.
    void sendAsyn(Verb verb, int pathId, const T_Http_Custom &custom, const Params &params);
    // Sends the parameters already built in m_params (for operations that
    // log them first).
    void sendBuiltAsyn(Verb verb, int pathId, const T_Http_Custom &custom);
    void sendBuiltAsyn(Verb verb, int pathId, const QByteArray &userData);
    QNetworkReply::NetworkError sendSync(Verb verb, int pathId, const T_Http_Custom &custom,
                                         const Params &params, QByteArray &body);
    template<typename Reply, typename Parser>
    QNetworkReply::NetworkError sendAndParse(Verb verb, int pathId, const T_Http_Custom &custom,
                                             const Params &params, Reply *reply, Parser parser);

    // Parameter lists two operations share.
    void sendBookStatus(const TC_Books_Delete &request, int status);
    Params chapterMenuParams(const TC_Chapter_Menu &request) const;
    Params chapterParams(int bookId, int chapterId) const;
    Params roomParams(const TC_Im_Room &request) const;
    Params sensitiveEditParams(const TC_Sensitive_Edit &request) const;

    int m_sessionUid = 0;
    QString m_sessionCode;
};

#endif // CINKFARNHTTP_H
