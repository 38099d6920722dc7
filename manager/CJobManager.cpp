/*
 * Runs an author's session from start-up to sign-out and starts its synchronisation. initData()
 * prepares the store and, when an author is remembered, goes on to loadUserData(), which installs
 * the token, fetches the profile and loads books and notes. The windows then call startSession(),
 * which starts the timer and the job queue. Other managers plug in through hooks and job-type
 * ranges, so the order of steps is kept here while they do the work. The author and settings
 * records are shared through the public manager, and the session stamp tells whether a long
 * sign-in still belongs to the current session.
 */
#include "manager/CJobManager.h"

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookJobManager.h"
#include "manager/CIMSdkManager.h"
#include "manager/CJobNotifier.h"
#include "manager/CMemoManager.h"
#include "manager/CNoteBookManager.h"
#include "manager/CSynDataManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSpellingBeeManager.h"
#include "manager/CSystemManager.h"
#include "manager/CUiBridge.h"
#include "manager/CUserJobManager.h"
#include "remote/CInkfarnHttp.h"
#include "manager/CJobState.h"

#include <QDebug>
#include <QTimer>

namespace {
// Passed to client_statistics() both when a session starts and when the author signs out.
constexpr int kLoginUsageFlag = 1;
} // namespace

// The pointer is set before the managers below are created, so a call back to getInstance() while
// they register gets this object instead of building a second one. The constructor runs before
// that point, so a manager fetched there must not call back here.
CJobManager *CJobManager::getInstance()
{
    static CJobManager *instance = nullptr;
    if (!instance) {
        instance = new CJobManager;
        connect(CInkfarnHttp::getInstance(), &CHttpBase::sigGetAsynData, instance,
                &CJobManager::onGetAsynData);
        connect(CInkfarnHttp::getInstance(), &CHttpBase::sigRequestStarted, instance,
                &CJobManager::onRequestStarted);
        // The lambda needs no capture because instance is static; it hands the request's tag to
        // admitRequest(), which keeps a job from having two requests under way.
        CInkfarnHttp::getInstance()->setRequestGate(
            [](const QByteArray &userData) { return instance->admitRequest(userData); });
        // The book manager registers its job types with the new instance.
        CBookJobManager::getInstance();
        // So do the synchronisation, the notes and the tutorial notebook.
        CSynDataManager::getInstance();
        CMemoManager::getInstance();
        CNoteBookManager::getInstance();
        instance->wireCompetition();
    }
    return instance;
}

// Fetches the managers first, since the handlers registered at the end call through these members.
// The synchronisation timer repeats, while the other three fire once and have to be started again.
CJobManager::CJobManager()
{
    m_userJobManager = CUserJobManager::getInstance();
    m_uiManager = CUiBridge::instance();
    m_publicManager = CPublicManager::getInstance();
    m_db = CInkfarnDb::getInstance();
    m_systemManager = CSystemManager::getInstance();
    m_http = CInkfarnHttp::getInstance();

    m_syncTimer = new QTimer(this);
    m_syncTimer->setSingleShot(false);
    connect(m_syncTimer, &QTimer::timeout, this, &CJobManager::onSynTimer);
    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, &CJobManager::onRetryTimer);
    m_inFlightTimer = new QTimer(this);
    m_inFlightTimer->setSingleShot(true);
    connect(m_inFlightTimer, &QTimer::timeout, this, &CJobManager::onInFlightTimeout);
    m_openRequestsTimer = new QTimer(this);
    m_openRequestsTimer->setSingleShot(true);
    connect(m_openRequestsTimer, &QTimer::timeout, this, &CJobManager::onOpenRequestsTimeout);

    // The account and system managers own their job types from the start;
    // the book and note managers register theirs when they are created.
    setReplayHandler(JobType::UserEdit, JobType::CheckIn,
                     [this](T_JobData &job) { return m_userJobManager->execJob(job); });
    // These managers take only the job type and the body, so the local book id that the router
    // passes is dropped.
    setReplyHandler(JobType::UserEdit, JobType::CheckIn, [this](int type, int, QByteArray &body) {
        m_userJobManager->asynBack(type, body);
    });
    setReplayHandler(JobType::Categories, JobType::Levels,
                     [this](T_JobData &job) { return m_systemManager->execUserJob(job); });
    setReplyHandler(JobType::Categories, JobType::Levels, [this](int type, int, QByteArray &body) {
        m_systemManager->asynBack(type, body);
    });
}

// The messaging client and the competition: the messaging sign-in after every
// sign-in, the room query, leaving and signing out at sign-out and quit, and
// the answers of their requests.
void CJobManager::wireCompetition()
{
    CIMSdkManager *im = CIMSdkManager::getInstance();
    CSpellingBeeManager *spellingBee = CSpellingBeeManager::getInstance();
    // Only answers are registered for these two ranges; no replay handler for them is set here.
    setReplyHandler(JobType::ImUser, JobType::ImSign,
                    [im](int type, int, QByteArray &body) { im->asynBack(type, body); });
    setReplyHandler(JobType::MatchRoom, JobType::StartGame,
                    [spellingBee](int type, int, QByteArray &body) {
        spellingBee->asynBack(type, body);
    });
    m_hooks.initIm = [im]() { im->initSdk(); };
    m_hooks.checkInRoom = [spellingBee]() { spellingBee->checkInRoom(); };
    m_hooks.leaveRoom = [spellingBee]() { spellingBee->leaveRoom(); };
    m_hooks.logoutIm = [im]() { im->logout(); };
}

// Prepending keeps the newest registration at the front of the list, ahead of an older range that
// overlaps it. The reply half of the entry stays empty, because replies have a list of their own.
void CJobManager::setReplayHandler(int firstType, int lastType, ReplayHandler handler)
{
    m_replayHandlers.prepend({firstType, lastType, std::move(handler), ReplyHandler()});
}

void CJobManager::setReplyHandler(int firstType, int lastType, ReplyHandler handler)
{
    m_replyHandlers.prepend({firstType, lastType, ReplayHandler(), std::move(handler)});
}

// Goes by the uid in the shared author record alone, so it turns false as soon as logoutReset()
// has replaced that record.
bool CJobManager::signedIn() const
{
    return m_publicManager->authorInfo().uid > 0;
}

// ---- start-up ---------------------------------------------------------------

bool CJobManager::initData()
{
    // A false result means that the store could not be prepared or its system row could not be
    // read. Having no remembered author is a success and ends with the signed-out signal.
    if (!m_db->init())
        return false;
    CCommonHelper::initChineseNumbers();
    CSystemManager::clearUpdateFiles();
    TS_Author_Info &author = m_publicManager->authorInfo();
    TS_SynchronizaTion_SynData &versions = m_publicManager->synData();
    T_SysRow row;
    if (!m_db->getSysData(author, versions, row))
        return false;
    // On a store without a system row the managers keep the values they already have.
    if (row.found) {
        m_publicManager->updateType = row.updateType;
        m_publicManager->updateChannel = row.updateChannel;
        m_publicManager->updateVersion = row.updateVersion;
        m_publicManager->updateVersionName = row.updateVersionName;
        m_systemManager->isFirstRun = row.firstRun;
        m_systemManager->userGuide = row.userGuide;
    }
    m_systemManager->initSysData(versions);
    if (author.uid > 0)
        return loadUserData();
    // The flag starts as true, so a session resumed from the store is not reported as a login.
    // Clearing it here makes the next startSession() report one.
    loginReported = false;
    emit CJobNotifier::instance()->sig_signedOut();
    return true;
}

// Returns true on every path, also when the sign-in was refused or ended halfway, so the result
// does not say that an author is signed in. The windows learn the outcome from the signals.
bool CJobManager::loadUserData()
{
    // The state is set before the profile request waits in its event loop, so a second call
    // arriving meanwhile returns here instead of loading everything twice.
    if (CJobState::instance()->signInState() == CJobState::SignedIn)
        return true;
    CJobState::instance()->setSignInState(CJobState::SignedIn);

    TS_Author_Info &author = m_publicManager->authorInfo();
    if (author.uid > 0) {
        // An unreadable row leaves no session: the empty token signs out below.
        if (!m_db->getUserData(author.uid, author, m_publicManager->userConf()))
            qWarning() << "the author's stored data could not be read:" << m_db->lastError();
        if (author.token.isEmpty()) {
            loginReported = false;
            emit CJobNotifier::instance()->sig_signedOut();
            return true;
        }
        m_http->setToken(author.token);
        m_http->setUniqueCode(author.uniqueCode);
        m_http->setSessionCode(author.uid, author.uniqueCode);
        // The own sensitive words are this author's, not the previous one's.
        QString commonWords;
        QString ownWords;
        if (!m_db->getSensitiveWordTexts(author.uid, commonWords, ownWords))
            qWarning() << "the own sensitive words could not be read; the common list applies";
        m_publicManager->sensitiveWordEngine()->setCustomWords(ownWords);
    }
    // Remembered before the first request of this sign-in; the later checks compare against it to
    // notice that the session was ended or replaced while the code waited.
    const quint64 session = m_http->sessionStamp();

    // A new sign-in starts with a clean runner: nothing of an earlier author
    // is in flight, waiting for a retry or synchronising (a sign-out that
    // came from the messaging service leaves its synchronisation behind).
    resetRunner();
    endSessionWork();

    TC_Author_Info request;
    request.custom.jobType = JobType::UserEdit;
    TS_Author_Info profile;
    m_userJobManager->author_info(request, profile);
    printSData(&profile.head);
    if (profile.head.code == HttpCode::SessionInvalid) {
        loginReported = false;
        // A refusal may arrive after another session has taken over. Only when the stamp is
        // unchanged does it concern the current session; otherwise signing out would end the wrong
        // one.
        if (m_http->sessionStamp() == session)
            signOutAfterInvalidSession(profile.head.msg);
        return true;
    }
    // The profile request waited in an event loop: a sign-out meanwhile ends
    // this sign-in here; the sign-out has shown the sign-in dialog.
    if (!sessionStillCurrent(session))
        return true;
    m_systemManager->requestOwnWordsIfDue();

    m_userJobManager->loadTodayStatistics();
    if (m_hooks.initIm)
        m_hooks.initIm();
    if (m_hooks.loadBooks) {
        m_hooks.loadBooks();
    } else {
        // The previous author's books are kept at sign-out, so they have to go before this
        // author's list is read into the same shared lists.
        m_publicManager->dropBooks();
        // Only tests run without the hook; an unread shelf stays empty.
        if (!m_db->loadBookList(author.uid, m_publicManager->bookList(), m_publicManager->recycledBookList()))
            qWarning() << "the bookshelf could not be read:" << m_db->lastError();
    }
    if (m_hooks.initNotebook)
        m_hooks.initNotebook();
    if (m_hooks.loadMemos) {
        m_hooks.loadMemos();
    } else {
        // As with the books, the previous author's notes are still in the shared list at this
        // point.
        m_publicManager->dropMemos();
        if (!m_db->getMemoList(author.uid, m_publicManager->memoList()))
            qWarning() << "the notes could not be read:" << m_db->lastError();
    }
    if (m_hooks.checkInRoom)
        m_hooks.checkInRoom();
    m_systemManager->checkNetWork();

    // Starting with the session is the auto-run program's job from now on.
    emit CJobNotifier::instance()->sig_powerbootChanged(false);
    T_SystemConf &system = m_publicManager->systemConf();
    // A one-time handover: a stored 1 becomes 0 and autostart is requested once, so the next
    // sign-in finds 0 and skips this block. The signal is sent even when there is no settings uid
    // to store the 0 under.
    if (system.isAutoOpen == 1) {
        system.isAutoOpen = 0;
        const int confUid = m_publicManager->userConf().uid;
        if (confUid > 0)
            m_db->requireWrite(m_db->updateSystemConf(system, confUid), "updateSystemConf");
        emit CJobNotifier::instance()->sig_autostartRequested(true);
    }

    // Checked a second time because the hooks, loaders and signal receivers above ran since the
    // first check; windows must not open for a session that is gone.
    if (!sessionStillCurrent(session))
        return true;
    // The windows open now and call startSession() when the author may go on.
    emit CJobNotifier::instance()->sig_sessionLoaded();
    return true;
}

void CJobManager::startSession()
{
    if (m_publicManager->authorInfo().uid > 0) {
        // Progress is shown for the synchronisation that follows a sign-in; the timer's later
        // rounds switch it off again in onSynTimer().
        CJobState::instance()->setShowSyncProgress(true);
        beginAutoSyn();
        execUserJob();
    }
    // Reported once per login: further calls skip this until a sign-out path clears the flag.
    if (!loginReported) {
        m_userJobManager->client_statistics(kLoginUsageFlag);
        loginReported = true;
    }
}

// Settings and profile are stored independently, so a failure of one does not keep the other from
// being tried. The room and the messaging client are left in either case, which makes this a step
// for quitting or signing out, not for saving in between.
bool CJobManager::saveUserData()
{
    bool saved = true;
    const T_UserConf &conf = m_publicManager->userConf();
    if (conf.uid > 0 && !m_db->updateUserConf(conf)) {
        qWarning() << "the author's settings could not be stored:" << m_db->lastError();
        saved = false;
    }
    const TS_Author_Info &author = m_publicManager->authorInfo();
    if (author.uid > 0 && !m_db->updateUser(author)) {
        qWarning() << "the author's profile could not be stored:" << m_db->lastError();
        saved = false;
    }
    if (m_hooks.leaveRoom)
        m_hooks.leaveRoom();
    if (m_hooks.logoutIm)
        m_hooks.logoutIm();
    return saved;
}

// The order matters: whatever needs the author's uid or session, such as the usage report, the
// open chapter and the settings, comes before the shared records are emptied. The runner and the
// synchronisation stop before the token and session codes are cleared.
void CJobManager::logoutReset()
{
    m_userJobManager->client_statistics(kLoginUsageFlag);
    m_db->requireWrite(m_db->clearLastLogin(), "clearLastLogin");
    if (!m_uiManager->saveChapter())
        qWarning() << "signing out with the open chapter's typing not stored";
    if (!saveUserData())
        qWarning() << "signing out with settings not stored";

    TS_Author_Info &author = m_publicManager->authorInfo();
    // author refers to the shared record, so this assignment signs the author out for everyone who
    // reads it.
    author = TS_Author_Info();
    author.autoLogin = true;

    T_UserConf &conf = m_publicManager->userConf();
    // The editor settings outlive the sign-out: they are copied before the record is replaced by a
    // fresh one and put back afterwards.
    const T_CreationConf keptEditorSettings = conf.creationConf;
    conf = T_UserConf();
    conf.creationConf = keptEditorSettings;
    conf.systemConf.isNotebook = 1;

    // Books and notes stay until the next sign-in replaces them: the windows
    // that show them are deleted only after this returns.
    m_publicManager->todayStatistics() = T_Statistics();
    m_publicManager->clientStatistics() = T_ClientStatistics();
    m_publicManager->currentJob().clear();
    // The next author never checks with this author's own words.
    m_publicManager->sensitiveWordEngine()->forgetAuthor();

    resetRunner();
    endSessionWork();
    m_http->setToken(QString());
    m_http->setUniqueCode(QString());
    m_http->setSessionCode(0, QString());
}

// The session is ended before the signals go out, so their receivers already find it closed. The
// signed-out signal comes first and the reason second; an empty service message is replaced by a
// general text.
void CJobManager::signOutAfterInvalidSession(const QString &serviceMessage)
{
    // Nothing sent in the ended session acts any more: its answers are
    // dropped by the router and its synchronisation ends now.
    m_http->endSession();
    endSessionWork();
    emit CJobNotifier::instance()->sig_signedOut();
    emit CJobNotifier::instance()->sig_sessionRefused(
        serviceMessage.isEmpty() ? tr("Your sign-in has ended, please sign in again") : serviceMessage);
}

// The running flag is cleared even when no abort hook is set; left standing, it would make
// startSynchronisation() return at once in the next session.
void CJobManager::endSessionWork()
{
    if (m_hooks.abortSynData)
        m_hooks.abortSynData();
    CJobState::instance()->setSynRunning(false);
}

// A stamp of 0 never counts as current, even if the client reports 0 too. The sign-in state is
// checked as well as the stamp, so either one changing stops the sign-in.
bool CJobManager::sessionStillCurrent(quint64 session) const
{
    if (session != 0 && m_http->sessionStamp() == session
        && CJobState::instance()->signInState() == CJobState::SignedIn)
        return true;
    qWarning() << "the sign-in stops: its session ended while it ran";
    return false;
}

// ---- synchronisation entries ------------------------------------------------

void CJobManager::beginAutoSyn()
{
    // A running timer is left alone, since starting it again would push the next tick back by the
    // full 600000 ms, which is ten minutes.
    if (m_syncTimer->isActive())
        return;
    qDebug() << "CJobManager::beginAutoSyn ======";
    m_syncTimer->start(kSyncIntervalMs);
}

void CJobManager::beginManualSyn(bool showProgress)
{
    if (!signedIn())
        return;
    CJobState::instance()->setShowSyncProgress(showProgress);
    // Jobs whose last attempt failed are parked; emptying the set lets this run try them again.
    m_parkedJobs.clear();
    execUserJob();
}

void CJobManager::onSynTimer()
{
    // The timer may tick while nobody is signed in; such a tick does nothing.
    if (!signedIn())
        return;
    CJobState::instance()->setShowSyncProgress(false);
    m_parkedJobs.clear();
    execUserJob();
}

void CJobManager::execSynData()
{
    if (m_hooks.execSynData)
        m_hooks.execSynData();
}

void CJobManager::addSynData(int changeType, int bookId, int chapterId, int synId)
{
    // Without a registered hook the change is not recorded.
    if (m_hooks.addSynItem)
        m_hooks.addSynItem(changeType, bookId, chapterId, synId);
}

void CJobManager::startSynchronisation()
{
    if (CJobState::instance()->isSynRunning())
        return;
    // This test has to come before the flag is set: with no hook to carry out the run, the flag
    // would stay on and block later starts.
    if (!m_hooks.startSynData)
        return;
    qDebug() << "begin syndata ==== ";
    // Set before the hook runs, so a start requested from inside it is turned away by the check
    // above.
    CJobState::instance()->setSynRunning(true);
    m_hooks.startSynData();
    emit CJobNotifier::instance()->sig_synStarted();
}

void CJobManager::endSynchronisation()
{
    CJobNotifier::instance()->reportSynEnded(false);
    m_publicManager->resetAllSynState();
}

// Logs an answer's head and ignores a null one. Job types start at 1, so a lower value means that
// the request carried no job and the job fields are left out.
void CJobManager::printSData(const T_Http_S *head)
{
    if (!head)
        return;
    const char *className = typeid(*head).name();
    if (head->custom.jobType >= 1) {
        qDebug().noquote() << QStringLiteral("class : %1 , jobType=%2 , jobId=%3 , code=%4 , msg=%5, syn=%6")
                                  .arg(QLatin1String(className))
                                  .arg(head->custom.jobType)
                                  .arg(head->custom.jobId)
                                  .arg(head->code)
                                  .arg(head->msg)
                                  .arg(head->custom.syn);
    } else {
        qDebug().noquote() << QStringLiteral("class : %1 , code=%2 , msg=%3")
                                  .arg(QLatin1String(className))
                                  .arg(head->code)
                                  .arg(head->msg);
    }
}
