/*
 * Signs authors in, keeps their profile in step between memory, the local store and the service,
 * and handles the answers and replays of the account job types. A blocking call returns whether
 * the request got through, while the service's own verdict stays in reply.head; answers to
 * asynchronous requests enter through asynBack by job type. The methods share the author record in
 * CPublicManager and the session in CInkfarnHttp, which loginSuccess sets up. A profile edit that
 * fails is queued as a job and sent again through execJob.
 */
#include "manager/CUserJobManager.h"

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "manager/CPublicManager.h"
#include "manager/CJobNotifier.h"
#include "remote/CInkfarnHttp.h"
#include "remote/CInkfarnUrl.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Profile fetches and profile edits share this type, so asynBack reads an answer of this type as a
// profile.
constexpr int kProfileJob = JobType::UserEdit;
constexpr int kWxLoginPollJob = JobType::WeChatLoginPoll;
constexpr int kWxBindPollJob = JobType::WeChatBindPoll;
constexpr int kPointsJob = JobType::UserPoints;
constexpr int kNoticeJob = JobType::ForumNotice;
constexpr int kCheckInJob = JobType::CheckIn;
constexpr int kPollSucceeded = 1;
constexpr int kWxBoundToPhone = 4;

QString imageFolder()
{
    return CCommonHelper::appDirPath() + QStringLiteral("/data/img/");
}

// The file at path holds exactly data afterwards, or false. A file already
// there is taken only when it is whole (a short earlier write is replaced).
bool storeWhole(const QString &path, const QByteArray &data)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == data)
        return true;
    // Closed before the replacement, because a file still open can block the rename on some
    // platforms. QSaveFile writes beside the target and swaps on commit, so a failed write leaves
    // the earlier file as it was.
    existing.close();
    QSaveFile copy(path);
    return copy.open(QIODevice::WriteOnly) && copy.write(data) == data.size() && copy.commit();
}

QString bannerFolder()
{
    return CCommonHelper::appDirPath() + QStringLiteral("/data/banner/");
}

// The suffix of a chosen picture as a file-name part: letters and digits only.
QString safeSuffix(const QString &path)
{
    // A suffix "J-PG" becomes "jpg"; one with nothing usable left becomes "png", and long ones are
    // cut to eight characters.
    QString suffix = CCommonHelper::fileSuffix(path).toLower();
    suffix.remove(QRegularExpression(QStringLiteral("[^a-z0-9]")));
    return suffix.isEmpty() ? QStringLiteral("png") : suffix.left(8);
}

// Tells only whether the request got through. A refusal by the service also gives
// HttpCode::Success here, so callers must look at reply.head.code as well.
int reached(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::NoError ? HttpCode::Success : CUserJobManager::kTransportFailed;
}

} // namespace

CUserJobManager *CUserJobManager::getInstance()
{
    // Created at the first call and never deleted, so the pointer stays valid until the program
    // ends.
    static CUserJobManager *instance = new CUserJobManager;
    return instance;
}

CUserJobManager::CUserJobManager()
{
    m_http = CInkfarnHttp::getInstance();
    m_db = CInkfarnDb::getInstance();
    m_publicManager = CPublicManager::getInstance();
}

// ---- sign-in and registration ---------------------------------------------

int CUserJobManager::author_login(TC_Author_Login &request, TS_Author_Login &reply, bool autoLogin)
{
    Q_UNUSED(autoLogin)
    const QNetworkReply::NetworkError error = m_http->author_login(request, reply);
    // The sign-in is completed before returning, so a caller that sees success finds the author
    // record and session in place. A refused sign-in changes neither.
    if (error == QNetworkReply::NoError && reply.head.code == HttpCode::Success)
        loginSuccess(reply.uid, reply.token);
    return reached(error);
}

int CUserJobManager::author_register(TC_Author_Register &request, TS_Author_Register &reply)
{
    // Passes on the plain network error, where 0 means no error, instead of the values reached()
    // gives.
    return int(m_http->author_register(request, reply));
}

int CUserJobManager::author_sendCode(TC_Author_SendCode &request, TS_Author_SendCode &reply)
{
    return reached(m_http->author_sendCode(request, reply));
}

int CUserJobManager::author_editPass(TC_Author_EditPwd &request, TS_Author_EditPwd &reply)
{
    return reached(m_http->author_editPass(request, reply));
}

int CUserJobManager::author_setNewPwd(TC_Author_SetNewPwd &request, TS_Author_EditPwd &reply)
{
    return reached(m_http->author_setNewPwd(request, reply));
}

int CUserJobManager::author_wxCodeLogin(TC_Author_WxCodeLogin &request,
                                        TS_Author_WxCodeLogin &reply)
{
    return reached(m_http->author_wxCodeLogin(request, reply));
}

// Unlike author_info_asyn, this sets neither job type nor uid; the request goes out with what the
// caller put in.
void CUserJobManager::author_pollingWx(TC_Author_PollingWx &request)
{
    m_http->author_pollingWx_asyn(request);
}

// Makes uid the current author. The order matters: the record is cleared of another author first,
// then token and session are installed for the profile request, and only then is the user row read
// or created. It can make a blocking request, so asynBack defers it.
void CUserJobManager::loginSuccess(int uid, const QString &token)
{
    TS_Author_Info &author = m_publicManager->authorInfo();
    T_UserConf &conf = m_publicManager->userConf();
    if (author.uid != uid) {
        // Nothing of an earlier author may stay in the record of this one.
        const bool autoLogin = author.autoLogin;
        author = TS_Author_Info();
        author.autoLogin = autoLogin;
        conf = T_UserConf();
    }
    m_http->setToken(token);
    author.uid = uid;
    m_http->setSessionCode(uid, author.uniqueCode);

    // Without a stored row the profile is fetched from the service. If that fails, the row is
    // still inserted, with the token and a new unique code but without the profile fields, so the
    // sign-in does not depend on this request.
    if (!m_db->getUserData(uid, author, conf)) {
        TC_Author_Info request;
        request.custom.jobType = kProfileJob;
        request.custom.uid = uid;
        TS_Author_Info fetched;
        if (m_http->author_info(request, fetched) == QNetworkReply::NoError
            && fetched.head.code == HttpCode::Success)
            saveAuthorInfo(fetched);
        author.token = token;
        author.uniqueCode = CCommonHelper::makeUniqueCode(uid, CCommonHelper::currentServerTime());
        m_db->requireWrite(m_db->insertUser(author, conf), "insertUser");
        conf.uid = uid;
    }
    // True only for a row that was read with an older token; the branch above has already set the
    // new one.
    if (token != author.token) {
        author.token = token;
        m_db->requireWrite(m_db->updateUserToken(uid, token), "updateUserToken");
    }
    // Without auto-login the mark is cleared, so that of an earlier author does not outlive this
    // sign-in.
    if (author.autoLogin)
        m_db->requireWrite(m_db->setLastLogin(uid), "setLastLogin");
    else
        m_db->requireWrite(m_db->clearLastLogin(), "clearLastLogin");
    m_http->setUniqueCode(author.uniqueCode);
    // Set a second time because author.uniqueCode may have been loaded or newly made since the
    // first call.
    m_http->setSessionCode(uid, author.uniqueCode);
    if (uid > 0)
        loadTodayStatistics();
}

// ---- profile ----------------------------------------------------------------

int CUserJobManager::author_info(TC_Author_Info &request, TS_Author_Info &reply)
{
    const QNetworkReply::NetworkError error = m_http->author_info(request, reply);
    if (error == QNetworkReply::NoError && reply.head.code == HttpCode::Success)
        saveAuthorInfo(reply);
    return reached(error);
}

// Copies the profile fields one by one; assigning the whole record would wipe the token, unique
// code and local picture path, which are kept only on this side.
void CUserJobManager::saveAuthorInfo(TS_Author_Info &fetched)
{
    TS_Author_Info &author = m_publicManager->authorInfo();
    author.authorName = fetched.authorName;
    author.sex = fetched.sex;
    author.sign = fetched.sign;
    author.birthday = fetched.birthday;
    author.isBindWx = fetched.isBindWx;
    author.isBindPhone = fetched.isBindPhone;
    author.userLevel = fetched.userLevel;
    author.userScore = fetched.userScore;
    author.isFollow = fetched.isFollow;
    // The picture is fetched only when its address has changed, since the download blocks.
    if (fetched.headImgUrl != author.headImgUrl) {
        author.headImgUrl = fetched.headImgUrl;
        if (!author.headImgUrl.isEmpty() && CCommonHelper::makePath(imageFolder()))
            author.localHeadImg = m_http->downloadImg(author.headImgUrl, imageFolder());
    }
    // The reply's own head is passed on, so a refusal by the store reaches the caller of
    // author_info in reply.head, although the request itself succeeded.
    storeUserRow(fetched.head);
}

// Writes the whole current author record. On refusal it fills head with the store's error and also
// signals it, so callers that pass a throwaway head still get the failure announced.
void CUserJobManager::storeUserRow(T_Http_S &head)
{
    if (m_db->updateUser(m_publicManager->authorInfo()))
        return;
    m_db->dbErrorResult(head);
    emit CJobNotifier::instance()->sig_storeRefused(head.msg);
}

QString CUserJobManager::getHeadImg(bool save)
{
    TS_Author_Info &author = m_publicManager->authorInfo();
    if (author.headImgUrl.isEmpty())
        return QString();
    // Asks for the picture on every call, even when a local path is known. With save false the new
    // path is kept in memory only.
    if (CCommonHelper::makePath(imageFolder())) {
        author.localHeadImg = m_http->downloadImg(author.headImgUrl, imageFolder());
        if (save) {
            T_Http_S head;
            storeUserRow(head);
        }
    }
    return author.localHeadImg;
}

int CUserJobManager::author_updateAuthor(TC_Author_Update &request, TS_Author_Update &reply)
{
    TS_Author_Info &author = m_publicManager->authorInfo();
    // The edit is applied and stored before the request, so it holds on this machine even when
    // offline; a failed request only queues the sending for later.
    author.authorName = request.author_name;
    author.sex = request.sex;
    storeUserRow(reply.head);

    const QNetworkReply::NetworkError error = m_http->author_updateAuthor(request, reply);
    if (error != QNetworkReply::NoError || reply.head.code != HttpCode::Success) {
        queueProfileEdit(request);
    } else {
        // An empty field in the answer means nothing to take over, so it must not blank the local
        // value.
        if (!reply.sex.isEmpty())
            author.sex = reply.sex;
        if (!reply.sign.isEmpty())
            author.sign = reply.sign;
        if (!reply.birthday.isEmpty())
            author.birthday = reply.birthday;
        if (!reply.author_name.isEmpty())
            author.authorName = reply.author_name;
    }
    // Sent after failure too, because the local record has changed either way.
    emit CJobNotifier::instance()->sig_authorInfoChanged(author);
    return reached(error);
}

void CUserJobManager::queueProfileEdit(TC_Author_Update &request)
{
    const TS_Author_Info &author = m_publicManager->authorInfo();
    request.custom.uid = author.uid;
    request.custom.jobType = kProfileJob;
    // A request marked syn is not queued, as that would add another job for the same edit. Without
    // a signed-in author there is nobody to own the job.
    if (request.custom.syn || author.uid <= 0)
        return;
    // The values come from the author record, which author_updateAuthor has just filled from the
    // request. replayProfileEdit reads the same two keys.
    const QJsonObject edit{{QStringLiteral("sex"), author.sex},
                           {QStringLiteral("name"), author.authorName}};
    m_db->requireWrite(m_db->addJob(request.custom,
                                    QString::fromUtf8(QJsonDocument(edit).toJson(QJsonDocument::Compact)),
                                    int(CCommonHelper::currentServerTime()), 0),
                       "profile edit job");
}

int CUserJobManager::author_uploadimg(TC_Author_UploadImg &request, T_Author_uoloadImg &reply)
{
    TS_Author_Info &author = m_publicManager->authorInfo();
    QFile picture(request.imgPath);
    if (QFileInfo(request.imgPath).isFile() && picture.open(QIODevice::ReadOnly)) {
        const QByteArray data = picture.readAll();
        if (CCommonHelper::makePath(imageFolder())) {
            // Named by the MD5 of its content, so choosing the same picture again leads to the
            // same file, and a different picture never overwrites the one in use. It is shown
            // before the upload starts and stays if the upload fails.
            const QString path = imageFolder() + CCommonHelper::byteArrayMd5(data)
                                 + QLatin1Char('.') + safeSuffix(request.imgPath);
            if (storeWhole(path, data)) {
                author.localHeadImg = path;
                emit CJobNotifier::instance()->sig_headImageChanged(path);
            }
        }
    }
    const QNetworkReply::NetworkError error = m_http->author_uploadimg(request, reply);
    if (error == QNetworkReply::NoError && !reply.headimg.isEmpty())
        author.headImgUrl = reply.headimg;
    // Runs whatever the upload gave, so the local path survives a restart even when the service
    // was not reached.
    storeUserRow(reply.head);
    return reached(error);
}

int CUserJobManager::author_wxBindPhone(TC_Author_WxBindPhone &request, TS_Author_Login &reply)
{
    if (m_http->author_wxBindPhone(request, reply) != QNetworkReply::NoError)
        return kTransportFailed;
    // The session is touched only when someone is already signed in; otherwise the caller just
    // gets the reply and must act on its token itself.
    if (reply.head.code == HttpCode::Success && m_publicManager->userConf().uid > 0) {
        TS_Author_Info &author = m_publicManager->authorInfo();
        author.isBindWx = true;
        author.token = reply.token;
        if (reply.uid > 0)
            author.uid = reply.uid;
        // The answer brings a new token and perhaps another uid, so the session is renewed before
        // the profile is asked for again.
        m_http->setToken(author.token);
        m_http->setSessionCode(author.uid, author.uniqueCode);
        // A separate head keeps a refusal by the store from overwriting the answer to the binding
        // in reply.head.
        T_Http_S head;
        storeUserRow(head);
        TC_Author_Info infoRequest;
        infoRequest.custom.jobType = kProfileJob;
        TS_Author_Info infoReply;
        CJobManager::getInstance()->author_info(infoRequest, infoReply);
        m_db->requireWrite(m_db->setLastLogin(author.uid), "setLastLogin");
    }
    return HttpCode::Success;
}

int CUserJobManager::author_bannerList(TC_Author_BannerList &request, TS_Author_BannerList &reply)
{
    if (m_http->author_bannerList(request, reply) != QNetworkReply::NoError)
        return kTransportFailed;
    for (int i = 0; i < reply.count && reply.items; ++i) {
        T_Author_BannerListItem &item = reply.items.data()[i];
        // A banner whose picture file is still there is not downloaded again. Trouble with single
        // pictures does not change the result, which speaks for the list only.
        if (!item.localPath.isEmpty() && QFileInfo(item.localPath).isFile())
            continue;
        if (CCommonHelper::makePath(bannerFolder()))
            item.localPath = m_http->downloadImg(item.pic_url, bannerFolder());
    }
    return HttpCode::Success;
}

void CUserJobManager::author_info_asyn(TC_Author_Info &request)
{
    request.custom.jobType = kProfileJob;
    request.custom.uid = m_publicManager->authorInfo().uid;
    m_http->author_info_asyn(request);
}

void CUserJobManager::author_htmlRed(T_Http_Custom &custom)
{
    custom.jobType = kNoticeJob;
    custom.uid = m_publicManager->authorInfo().uid;
    m_http->forum_htmlRed_asyn(custom);
}

// ---- answers of the account job types ---------------------------------------

void CUserJobManager::asynBack(int jobType, QByteArray &body)
{
    switch (jobType) {
    case kProfileJob: {
        // Shared ownership keeps the parsed profile alive until the deferred call runs, long after
        // this function has returned.
        auto fetched = QSharedPointer<TS_Author_Info>::create();
        CInkfarnUrl::setHttpAuthorInfo(body, fetched.data());
        // A failed answer carries no profile: it must not blank the author.
        if (fetched->head.code != HttpCode::Success)
            return;
        // Storing may download the head image: not inside the router.
        QTimer::singleShot(0, this, [this, fetched]() {
            saveAuthorInfo(*fetched);
            emit CJobNotifier::instance()->sig_authorInfoChanged(m_publicManager->authorInfo());
        });
        return;
    }
    case kWxLoginPollJob: {
        auto poll = QSharedPointer<TS_Author_PollingWx>::create();
        CInkfarnUrl::setHttpAuthorPollingWx(body, poll.data());
        // Completing a sign-in makes blocking requests: not inside the router.
        QTimer::singleShot(0, this, [this, poll]() {
            if (poll->head.code == HttpCode::Success && poll->status == kPollSucceeded)
                loginSuccess(poll->uid, poll->token);
            // Goes out for every answer, successful or not, and after loginSuccess, so that
            // listeners already find the new author in place.
            emit CJobNotifier::instance()->sig_weChatPolled(*poll);
        });
        return;
    }
    case kWxBindPollJob: {
        // The body holds the session token: it is not logged.
        qDebug() << "====================";
        TS_Author_PollingBindWx poll;
        CInkfarnUrl::setHttpAuthorPollingWx(body, &poll);
        qDebug() << "tPollingBindWx.status = " << poll.status;
        // Status 1 alone is not enough: isBindPhone must also be 4 before the account counts as
        // bound. The signal below goes out in either case.
        if (poll.head.code == HttpCode::Success && poll.status == kPollSucceeded
            && poll.isBindPhone == kWxBoundToPhone) {
            m_publicManager->authorInfo().isBindWx = true;
            T_Http_S head;
            storeUserRow(head);
        }
        emit CJobNotifier::instance()->sig_weChatBindPolled(poll);
        return;
    }
    case kPointsJob: {
        TS_Author_AddScore score;
        CInkfarnUrl::setHttpAuthorAddScore(body, &score);
        // A failed answer carries no standing, so level and score stay as they are.
        if (score.head.code != HttpCode::Success)
            return;
        takeStanding(score.level_id, score.score);
        qDebug() << "CUserJobManager::asynAuthorAddScore == " << score.level_id << score.score;
        return;
    }
    case kNoticeJob: {
        TS_Forum_HtmlRed notice;
        CInkfarnUrl::setHttpForumHtmlRed(body, &notice);
        qDebug() << "htmlRed is_red =" << notice.is_red << "num =" << notice.num;
        if (notice.head.code == HttpCode::Success)
            emit CJobNotifier::instance()->sig_userNotice(notice.is_red, notice.num);
        return;
    }
    case kCheckInJob:
        answerCheckIn(body);
        return;
    default:
        return;
    }
}

void CUserJobManager::answerCheckIn(QByteArray &body)
{
    TS_Author_Sign sign;
    CInkfarnUrl::setHttpAuthorSign(body, &sign);
    if (sign.head.code != HttpCode::Success) {
        // -1 marks a failed request, so listeners can tell it from the service's own value, which
        // is passed on unchanged below.
        emit CJobNotifier::instance()->sig_userSign(-1, tr("Sign in failed"));
        return;
    }
    const QString text = sign.is_checkin_today == 1 ? tr("Sign in successfully")
                                                    : tr("I checked in today");
    emit CJobNotifier::instance()->sig_userSign(sign.is_checkin_today, text);
}

// ---- replay -----------------------------------------------------------------

CJobManager::Replay CUserJobManager::execJob(T_JobData &job)
{
    if (job.jobType == kProfileJob) {
        // The profile edit has only a blocking request: it runs from the
        // event loop, never inside the runner.
        const T_JobData queued = job;
        QTimer::singleShot(0, this, [this, queued]() { replayProfileEdit(queued); });
        return CJobManager::Replay::Sent;
    }
    if (job.jobType == kPointsJob) {
        // A job without a positive score has nothing to report and would not gain one by waiting.
        if (job.ext1 <= 0)
            return CJobManager::Replay::Never;
        TC_Im_Score request;
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        request.custom.jobType = kPointsJob;
        request.score = job.ext1;
        m_http->im_score_asyn(request);
        return CJobManager::Replay::Sent;
    }
    return CJobManager::Replay::Never;
}

void CUserJobManager::replayProfileEdit(const T_JobData &job)
{
    TC_Author_Update request;
    CInkfarnUrl::setHttpCustom(job, request.custom, 1);
    request.custom.jobType = kProfileJob;
    // Another author has signed in since the job was picked up. Sending now would edit the wrong
    // account, so the replay is reported as a transport failure without any request.
    if (job.uid != m_publicManager->authorInfo().uid) {
        CJobManager::getInstance()->replayFinished(request.custom, 0, true, m_http->sessionStamp());
        return;
    }
    // Content that is not valid JSON gives an empty object, and a missing key leaves that request
    // field at its default.
    const QJsonObject edit = QJsonDocument::fromJson(job.content.toUtf8()).object();
    if (edit.contains(QStringLiteral("name")))
        request.author_name = edit.value(QStringLiteral("name")).toString();
    if (edit.contains(QStringLiteral("sex")))
        request.sex = edit.value(QStringLiteral("sex")).toString();
    // Carries the time the edit was queued, not the time of this replay.
    request.update_time = job.createTime;
    TS_Author_Update reply;
    // Taken before the blocking request: the session may change while it waits, and the outcome
    // must be tied to the one it was sent under.
    const quint64 session = m_http->sessionStamp();
    // Calls the service directly, not this class's author_updateAuthor, which would apply the old
    // values to the current record and could queue the edit again.
    const QNetworkReply::NetworkError error = m_http->author_updateAuthor(request, reply);
    CJobManager::getInstance()->replayFinished(request.custom, reply.head.code,
                                               error != QNetworkReply::NoError, session);
}

// ---- statistics and usage flags ---------------------------------------------

void CUserJobManager::loadTodayStatistics()
{
    const int uid = m_publicManager->authorInfo().uid;
    if (uid <= 0)
        return;
    T_Statistics &today = m_publicManager->todayStatistics();
    // Set before the read, so today's date stands in the record even when the read fails.
    today.date = CCommonHelper::currentDate();
    // Unread: the day counts from zero in memory; the store adds the
    // deltas to its own row, so nothing stored is lost.
    if (!m_db->getUserStatistics(uid, today))
        qWarning() << "today's statistics could not be read";
    T_ClientStatistics &usage = m_publicManager->clientStatistics();
    usage.date = CCommonHelper::currentDate();
    if (!m_db->getClientStatistics(uid, usage))
        qWarning() << "today's usage flags could not be read; they are reported again";
}

