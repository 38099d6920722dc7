#ifndef CUSERJOBMANAGER_H
#define CUSERJOBMANAGER_H

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

#include "manager/CJobManager.h"
#include "records/RemoteRecords.h"

class CInkfarnDb;
class CInkfarnHttp;
class CPublicManager;

// The account job manager: sign-in, registration, SMS codes, passwords,
// WeChat sign-in and binding, the profile and its head image, the banner
// list, the notice marker; the answers of the account job types (2 to 8) and
// the replay of queued profile edits and points. Also points, levels and the
// daily usage flags.
class CUserJobManager : public QObject
{
    Q_OBJECT
public:
    // Local result: an account request failed at the transport level.
    static constexpr int kTransportFailed = 10002;

    static CUserJobManager *getInstance();

    // ---- blocking account operations (200 reached the service, else 10002)
    int author_login(TC_Author_Login &request, TS_Author_Login &reply, bool autoLogin);
    int author_register(TC_Author_Register &request, TS_Author_Register &reply);
    int author_sendCode(TC_Author_SendCode &request, TS_Author_SendCode &reply);
    int author_editPass(TC_Author_EditPwd &request, TS_Author_EditPwd &reply);
    int author_setNewPwd(TC_Author_SetNewPwd &request, TS_Author_EditPwd &reply);
    int author_wxCodeLogin(TC_Author_WxCodeLogin &request, TS_Author_WxCodeLogin &reply);
    int author_wxBindPhone(TC_Author_WxBindPhone &request, TS_Author_Login &reply);
    int author_info(TC_Author_Info &request, TS_Author_Info &reply);
    int author_updateAuthor(TC_Author_Update &request, TS_Author_Update &reply);
    int author_uploadimg(TC_Author_UploadImg &request, T_Author_uoloadImg &reply);
    int author_bannerList(TC_Author_BannerList &request, TS_Author_BannerList &reply);

    // ---- asynchronous ones ---------------------------------------------------
    void author_pollingWx(TC_Author_PollingWx &request);
    void author_htmlRed(T_Http_Custom &custom);
    // Asks for the author's profile without waiting; the answer refreshes the
    // shared model and the author panel.
    void author_info_asyn(TC_Author_Info &request);

    // ---- the signed-in author -----------------------------------------------
    QString getHeadImg(bool save);
    void loginSuccess(int uid, const QString &token);
    void saveAuthorInfo(TS_Author_Info &fetched);

    // ---- job types 2 to 8 ---------------------------------------------------
    void asynBack(int jobType, QByteArray &body);
    CJobManager::Replay execJob(T_JobData &job);

    // ---- statistics and usage flags -----------------------------------------
    void loadTodayStatistics();
    // Marks one of the thirteen daily usage flags (2 bookshelf shown,
    // 4 writing window shown).
    void client_statistics(int flag);

    // ---- statistics page, points and levels (CUserJobManagerStatistics.cpp) --
    void statisticsPageData(QString &pageData);
    void author_addScore(TC_Im_Score &request);
    // The author's level and score as the service told them (the answer to
    // a point, or to the statistics upload that gave points waiting for it).
    void takeStanding(int levelId, int score);
    // A level change from an instant message, possibly on the messaging
    // library's thread; only the service's system sender is listened to.
    void onLevelMessage(const QString &sender, const QString &funcType, const QJsonObject &content);
    // Installed by the instant-messaging client: true for its system sender.
    using SenderCheck = std::function<bool(const QString &sender)>;
    void setLevelSenderCheck(SenderCheck check) { m_levelSenderCheck = std::move(check); }

public slots:
    void upgradeLevel(int ownLevelId, int levelId);
    void downLevel(int ownLevelId, int levelId);

public:

private:
    CUserJobManager();

    void queueProfileEdit(TC_Author_Update &request);
    void storeUserRow(T_Http_S &head);
    void replayProfileEdit(const T_JobData &job);
    void answerCheckIn(QByteArray &body);

    CInkfarnHttp *m_http = nullptr;
    CInkfarnDb *m_db = nullptr;
    CPublicManager *m_publicManager = nullptr;
    SenderCheck m_levelSenderCheck;
};

#endif // CUSERJOBMANAGER_H
