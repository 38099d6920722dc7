/*
 * Keeps the service's dictionaries (categories, sensitive words, names, levels) in step with the
 * store, and handles own word lists, writing figures, the update check and the network state. At
 * start-up, initSysData compares version numbers: what is current is read from the store, what is
 * older is requested. Answers come back through asynBack, which picks a handler by job type; the
 * handler parses the body, ignores failures and passes the data to the store and shared objects.
 * Queued jobs take the other direction, through execUserJob, which rebuilds a request from the
 * stored job. Levels are kept here as owned pointers.
 */
#include "manager/CSystemManager.h"

#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "db/CStoreTransaction.h"
#include "manager/CPublicManager.h"
#include "manager/CJobNotifier.h"
#include "manager/CUserJobManager.h"
#include "remote/CInkfarnHttp.h"
#include "remote/CInkfarnUrl.h"

#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int kCategoriesJob = JobType::Categories;
constexpr int kOwnWordsJob = JobType::OwnWords;
constexpr int kSensitiveWordsJob = JobType::SensitiveWords;
constexpr int kNameDataJob = JobType::NameData;
constexpr int kStatisticsJob = JobType::StatisticsUpload;
constexpr int kDayStatisticsJob = JobType::DayStatistics;
constexpr int kUpdateJob = JobType::ProgramUpdate;
constexpr int kLevelsJob = JobType::Levels;
// These two values go out as sensitive_type, and answerSensitiveWords compares the answer's type
// with them to choose the engine list.
constexpr int kCommonWords = 1;
constexpr int kOwnWords = 2;
constexpr int kUpdateOffered = 1;
constexpr int kUpdateRequired = 2;

// Builds a list whose count and array length agree. A negative count is raised to 0 before the
// array is sized, so -1 gives an empty list.
QSharedPointer<TS_Books_CateList> emptyCateList(int count)
{
    auto list = QSharedPointer<TS_Books_CateList>::create();
    list->count = qMax(0, count);
    list->items = makeSharedArray<T_Books_CateItem>(list->count);
    return list;
}

// A missing key, a value that is not a number and a fraction such as 2.5 all read as 0, so callers
// treat 0 as nothing to report.
int jsonInt(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toInt();
}

} // namespace

CSystemManager *CSystemManager::getInstance()
{
    static CSystemManager *instance = new CSystemManager;
    return instance;
}

CSystemManager::CSystemManager()
{
    m_http = CInkfarnHttp::getInstance();
    m_db = CInkfarnDb::getInstance();
    m_publicManager = CPublicManager::getInstance();
    // The timer is only prepared here. It starts in onLookupHost, so no periodic check runs until
    // someone has called checkNetWork once.
    m_netWorkTimer = new QTimer(this);
    m_netWorkTimer->setSingleShot(false);
    connect(m_netWorkTimer, &QTimer::timeout, this, &CSystemManager::onCheckNetWorkTimeOut);
}

CSystemManager::~CSystemManager()
{
    clearLevelMap();
}

void CSystemManager::setFirstRun(bool firstRun)
{
    isFirstRun = firstRun;
    m_db->requireWrite(m_db->updateFirstRun(firstRun), "updateFirstRun");
}

void CSystemManager::setUserGuide(int step)
{
    userGuide = step;
    m_db->requireWrite(m_db->updateUserGuide(step), "updateUserGuide");
}

// ---- start-up dictionaries ---------------------------------------------------

int CSystemManager::initSysData(TS_SynchronizaTion_SynData &stored)
{
    TS_SynchronizaTion_SynData service;
    T_Http_Custom versionTag;
    // The versions must be in hand before the comparisons below, so this request is the blocking
    // one; the others are sent and answered later through asynBack.
    m_http->syn_synData(versionTag, service);  // after a failure every version reads 0

    // Only a strictly newer version is fetched: stored 4 and service 5 sends a request, while 5
    // against 5, or the 0 of a failed call, reads the stored tree.
    if (service.cateVersion > stored.cateVersion) {
        T_Http_Custom tag;
        tag.jobType = kCategoriesJob;
        m_http->books_getCate_asyn(tag);
    } else {
        initCateTree();
    }

    if (service.sensitiveVersion <= stored.sensitiveVersion) {
        // A read-only list: unread, the marking finds fewer words this run.
        if (!m_db->getSensitiveWords(m_publicManager->authorInfo().uid, m_publicManager->sensitiveWordEngine()))
            qWarning() << "the sensitive words could not be read";
    } else {
        // The common list needs no session; the own list waits for one.
        TC_Sensitive_Get request;
        request.custom.jobType = kSensitiveWordsJob;
        request.sensitive_type = kCommonWords;
        m_http->sensitive_getSensitive_asyn(request);
        // Remembers that the own list is still to be fetched; requestOwnWordsIfDue picks this up
        // once an author is signed in.
        m_ownWordsDue = true;
    }

    if (service.peopleNameDataVersion <= stored.peopleNameDataVersion) {
        // A read-only list: unread, the name window offers fewer names.
        if (!m_db->getPeopleNameData(m_publicManager->nameData()))
            qWarning() << "the name data could not be read";
    } else {
        T_Http_Custom tag;
        tag.jobType = kNameDataJob;
        m_http->sensitive_nameData_asyn(tag);
    }

    // The level table as stored, replaced when the service's is newer (a
    // fresh program's is empty and version 0).
    reloadLevels();
    if (service.levelVersion > stored.levelVersion) {
        T_Http_Custom tag;
        tag.jobType = kLevelsJob;
        m_http->im_allLevels_asyn(tag);
    }
    // Success is returned on every path, also when the service gave no versions, because the
    // stored data then serves.
    return HttpCode::Success;
}

// Can be called repeatedly: until there is both an author and a session the flag stays set and
// nothing is sent.
void CSystemManager::requestOwnWordsIfDue()
{
    const int uid = m_publicManager->authorInfo().uid;
    if (!m_ownWordsDue || uid <= 0 || m_http->sessionStamp() == 0)
        return;
    // Cleared before sending, so one setting of the flag leads to one request, whatever its
    // answer.
    m_ownWordsDue = false;
    TC_Sensitive_Get request;
    request.custom.jobType = kSensitiveWordsJob;
    request.custom.uid = uid;
    request.sensitive_type = kOwnWords;
    m_http->sensitive_getSensitive_asyn(request);
}

// The stored counts size the two arrays before getCateData is handed the tree, so the shared
// synData must already hold the counts that belong to the stored categories.
void CSystemManager::initCateTree()
{
    const TS_SynchronizaTion_SynData &stored = m_publicManager->synData();
    TS_Books_Cate &cate = m_publicManager->cateData();
    cate.female = emptyCateList(stored.femaleCateCount);
    cate.male = emptyCateList(stored.maleCateCount);
    // A read-only list: unread, the categories stay empty this run.
    if (!m_db->getCateData(cate))
        qWarning() << "the categories could not be read";
    cate.version = stored.cateVersion;
}

// True means that the words and their job are stored and the request is on its way, not that the
// service has accepted them. Without a signed-in author nothing is changed.
bool CSystemManager::sensitive_edit(TC_Sensitive_Edit &request)
{
    const int uid = m_publicManager->authorInfo().uid;
    if (uid <= 0)
        return false;
    TS_Sensitive_Get own;
    own.head.code = HttpCode::Success;
    own.type = kOwnWords;
    own.words = request.words;
    // The words and their job are one change. The own list carries no
    // version: the store says false for it either way, and the job below
    // takes the words to the service.
    CStoreTransaction change(m_db);
    (void)m_db->updateSensitiveWords(uid, own);
    request.custom.uid = uid;
    request.custom.jobType = kOwnWordsJob;
    // A time set by the caller stands; only 0 is replaced by the current server time.
    if (request.update_time == 0)
        request.update_time = int(CCommonHelper::currentServerTime());
    // The job carries the words as its content, from which execUserJob can build the same request
    // later. The engine and the network come after the commit, so a failed commit leaves both
    // untouched.
    if (!change.commit(m_db->addJob(request.custom, request.words,
                                    int(CCommonHelper::currentServerTime()), 0)))
        return false;  // the checks keep using the list that is stored
    m_publicManager->sensitiveWordEngine()->setCustomWords(request.words);
    m_http->sensitive_editSensitive_asyn(request);
    CJobManager::getInstance()->noteRequestSent(request.custom);
    return true;
}

// Sends the request as it stands: the caller fills in job type, author and list type, which
// requestOwnWordsIfDue sets for itself.
void CSystemManager::sensitive_get(TC_Sensitive_Get &request)
{
    m_http->sensitive_getSensitive_asyn(request);
}

// ---- answers ----------------------------------------------------------------

void CSystemManager::asynBack(int jobType, QByteArray &body)
{
    // The answer to an own-words edit has no case here, because sensitive_edit has already stored
    // the words and given them to the engine.
    switch (jobType) {
    case kCategoriesJob:
        answerCategories(body);
        return;
    case kSensitiveWordsJob:
        answerSensitiveWords(body);
        return;
    case kNameDataJob:
        answerNameData(body);
        return;
    case kDayStatisticsJob:
        asynBackAuthorCount(body);
        return;
    case kUpdateJob:
        asynBackUpdateOnline(body);
        return;
    case kLevelsJob:
        answerLevels(body);
        return;
    case kStatisticsJob:
        answerStatisticsUpload(body);
        return;
    default:
        return;  // 2003: the router has settled the job
    }
}

// The router has settled the job. The service answers an upload of typed
// words with the author's standing: points claimed before the words reached
// it are given then.
void CSystemManager::answerStatisticsUpload(QByteArray &body)
{
    TS_Author_AddScore standing;
    // The -1 values mark fields the answer did not fill. The test below then rejects them, while a
    // real score of 0 at a valid level is still taken.
    standing.level_id = -1;
    standing.score = -1;
    CInkfarnUrl::setHttpAuthorAddScore(body, &standing);
    if (standing.head.code == HttpCode::Success && standing.level_id > 0 && standing.score >= 0)
        CUserJobManager::getInstance()->takeStanding(standing.level_id, standing.score);
}

void CSystemManager::asynBackAuthorCount(QByteArray &body)
{
    TS_AuthorCount_UserData figures;
    CInkfarnUrl::setHttpAuthorCountUserData(body, &figures);
    if (figures.head.code != HttpCode::Success)
        return;
    m_db->requireWrite(m_db->updateStatisticsList(m_publicManager->authorInfo().uid, figures),
                        "updateStatisticsList");
    // The two lists run in parallel, so the position of today's date also finds its speed. A date
    // that is missing gives -1, and the size check covers a shorter speed list: today at position
    // 6 needs at least 7 speeds.
    const int today = figures.timeData.indexOf(CCommonHelper::currentDate());
    if (today >= 0 && today < figures.speedData.size())
        m_publicManager->todayStatistics().writeSpeed = figures.speedData.at(today);
}

void CSystemManager::answerCategories(QByteArray &body)
{
    TS_Books_Cate fetched;
    CInkfarnUrl::setHttpBookCate(body, &fetched);
    // A failed answer carries no tree: the one in memory stays.
    if (fetched.head.code != HttpCode::Success)
        return;
    TS_Books_Cate &cate = m_publicManager->cateData();
    // This writes through the reference, so the shared tree is replaced by any successful answer,
    // even when its version is not newer and the store is left alone.
    cate = fetched;
    TS_SynchronizaTion_SynData &stored = m_publicManager->synData();
    // The version and the counts move together, and only after the tree is stored. After a failed
    // write the older version remains, so a comparison with it still finds the service's tree
    // newer. A missing list counts as 0.
    if (cate.version > stored.cateVersion && m_db->updateCateData(cate)) {
        stored.cateVersion = cate.version;
        stored.maleCateCount = cate.male ? cate.male->count : 0;
        stored.femaleCateCount = cate.female ? cate.female->count : 0;
    }
}

void CSystemManager::answerSensitiveWords(QByteArray &body)
{
    TS_Sensitive_Get words;
    CInkfarnUrl::setHttpSensitiveGet(body, &words);
    // A failed answer must not empty a list the author relies on.
    if (words.head.code != HttpCode::Success)
        return;
    // The engine gets the words before the store does, so marking uses them even if the write
    // fails. An answer of another type leaves both unchanged.
    CSensitiveWordEngine *engine = m_publicManager->sensitiveWordEngine();
    if (words.type == kCommonWords)
        engine->setNormalWords(words.words);
    else if (words.type == kOwnWords)
        engine->setCustomWords(words.words);
    else
        return;
    // The store call stands first in the condition so that both kinds of list are written; the
    // type test then lets only the common list raise the remembered version.
    if (m_db->updateSensitiveWords(m_publicManager->authorInfo().uid, words)
        && words.type == kCommonWords)
        m_publicManager->synData().sensitiveVersion = words.version;
}

void CSystemManager::answerNameData(QByteArray &body)
{
    TS_Sensitive_NameData names;
    CInkfarnUrl::setHttpSensitiveNameData(body, &names);
    if (names.head.code != HttpCode::Success)
        return;
    TS_Sensitive_NameData &shared = m_publicManager->nameData();
    // As with the categories, the names are usable at once, but the remembered version rises only
    // when they are newer and have been stored.
    shared = names;
    TS_SynchronizaTion_SynData &stored = m_publicManager->synData();
    if (shared.version > stored.peopleNameDataVersion && m_db->updatePeopleNameData(shared))
        stored.peopleNameDataVersion = shared.version;
}

void CSystemManager::answerLevels(QByteArray &body)
{
    qDebug() << "CSystemManager::asynBackAllLevelData";
    TS_Im_AllLevels levels;
    CInkfarnUrl::setHttpAllLevels(body, &levels);
    if (levels.head.code != HttpCode::Success)
        return;
    if (m_db->updateLevelData(levels))
        m_publicManager->synData().levelVersion = levels.version;
    // The map is filled from the store rather than from the answer. If the write failed, this
    // brings back the levels stored before, under their old version.
    reloadLevels();
}

void CSystemManager::reloadLevels()
{
    // The map owns its items, so they are freed before new ones are read. A T_LevelItem pointer
    // must therefore not be kept across a reload; the getters return copies of the fields.
    clearLevelMap();
    // A read-only list: unread, levels show without their names this run.
    if (!m_db->getLevelList(m_levels))
        qWarning() << "the level list could not be read";
}

// ---- replay -----------------------------------------------------------------

CJobManager::Replay CSystemManager::execUserJob(T_JobData &job)
{
    if (job.jobType == kOwnWordsJob) {
        TC_Sensitive_Edit request;
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        request.custom.jobType = kOwnWordsJob;
        request.words = job.content;
        // The time the job was created is sent, not the time of the replay, so an edit delayed by
        // a lost connection keeps its place in time.
        request.update_time = job.createTime;
        m_http->sensitive_editSensitive_asyn(request);
        return CJobManager::Replay::Sent;
    }
    if (job.jobType == kStatisticsJob)
        return replayStatistics(job);
    return CJobManager::Replay::Never;
}

// One request per replay: the writing figures first, then (with the rest
// still queued) the outline and note figures. Each answer subtracts exactly
// what its request reported.
CJobManager::Replay CSystemManager::replayStatistics(const T_JobData &job)
{
    // Content that is not valid JSON gives an empty object. Every figure is then 0 and the method
    // ends with Never.
    const QJsonObject figures = QJsonDocument::fromJson(job.content.toUtf8()).object();
    TC_AuthorCount_Save request;
    CInkfarnUrl::setHttpCustom(job, request.custom, 1);
    request.custom.jobType = kStatisticsJob;
    request.date = figures.value(QStringLiteral("date")).toString();
    request.pc_word = jsonInt(figures, "wordCount");
    request.write_time = jsonInt(figures, "writeTime");
    request.speed = jsonInt(figures, "writeSpeed");
    request.all_word = jsonInt(figures, "wordCountAll");
    request.netIncrease = jsonInt(figures, "netIncrease");
    request.outline_word_num = jsonInt(figures, "outlineNum");
    request.memo_word_num = jsonInt(figures, "memoNum");
    // The update time is that of this replay, while date, read from the job, still names the day
    // the figures belong to.
    request.update_time = int(CCommonHelper::currentServerTime());
    request.channel = 1;

    CJobManager *jobs = CJobManager::getInstance();
    // The net increase travels with the writing figures but does not start this request by itself.
    const bool writing = request.pc_word >= 1 || request.write_time >= 1 || request.all_word >= 1
                         || request.speed >= 1;
    if (writing) {
        // Noted before sending, so the record exists when the answer arrives. The keys match those
        // read from the job, as the subtraction works on them. With wordCount 120 and outlineNum
        // 30, this replay notes only the 120; once that is subtracted, a later replay finds no
        // writing figures and sends the 30.
        jobs->noteAdditiveSent(request.custom,
                               QJsonObject{{QStringLiteral("wordCount"), request.pc_word},
                                           {QStringLiteral("writeTime"), request.write_time},
                                           {QStringLiteral("wordCountAll"), request.all_word},
                                           {QStringLiteral("netIncrease"), request.netIncrease},
                                           {QStringLiteral("writeSpeed"), request.speed}});
        m_http->authorCount_saveData_asyn(request);
        return CJobManager::Replay::Sent;
    }
    // The test is for non-zero rather than at least 1, so negative figures are reported too:
    // outlineNum -8 is sent.
    if (request.outline_word_num != 0 || request.memo_word_num != 0) {
        jobs->noteAdditiveSent(request.custom,
                               QJsonObject{{QStringLiteral("outlineNum"), request.outline_word_num},
                                           {QStringLiteral("memoNum"), request.memo_word_num}});
        m_http->authorCount_memoCount_asyn(request);
        return CJobManager::Replay::Sent;
    }
    return CJobManager::Replay::Never;
}

// ---- online update ----------------------------------------------------------

void CSystemManager::updateOnline(TC_UpdateOnline &request)
{
    // An incomplete request is dropped silently, and so is any check after an update has been
    // offered, which keeps a second dialog from opening.
    if (request.phone_type.isEmpty() || request.channel.isEmpty() || request.version_code < 0
        || m_updateOffered != 0)
        return;
    request.custom.jobType = kUpdateJob;
    m_http->updateOnline_asyn(request);
}

void CSystemManager::asynBackUpdateOnline(QByteArray &body)
{
    qDebug().noquote() << "update check answer:" << QString::fromUtf8(body);
    // Shared ownership keeps the offer alive after this method returns, until the delayed call has
    // shown it.
    auto offer = QSharedPointer<TS_UpdateOnline>::create();
    CInkfarnUrl::setHttpUpdateOnline(body, offer.data());
    if (offer->head.code != HttpCode::Success
        || (offer->status != kUpdateOffered && offer->status != kUpdateRequired))
        return;
    // Set before the dialog opens, so checks requested while it is waiting or open are already
    // turned away.
    m_updateOffered = 1;
    // The dialog is modal: it opens from the event loop, not inside the router.
    QTimer::singleShot(0, this, [this, offer]() {
        // With no dialog function registered the offer is passed over, though it still counts as
        // made.
        if (m_updateDialog)
            m_updateDialog(*offer);
    });
}

// Deletes files but leaves the folders. The list is complete before the first removal, and a file
// that cannot be removed simply stays.
void CSystemManager::clearUpdateFiles()
{
    QStringList files;
    CCommonHelper::listFilesRecursive(CCommonHelper::appDirPath()
                                          + QStringLiteral("/data/update/data"),
                                      files);
    for (const QString &file : qAsConst(files))
        QFile::remove(file);
}

// ---- levels -----------------------------------------------------------------

void CSystemManager::clearLevelMap()
{
    // qDeleteAll frees the items but leaves their pointers in the map, so clear must follow
    // directly.
    qDeleteAll(m_levels);
    m_levels.clear();
}

QString CSystemManager::getLevelName(int levelId) const
{
    const T_LevelItem *level = m_levels.value(levelId, nullptr);
    return level ? level->name : QString();
}

// An unknown level scores 0, which a caller cannot tell from a level whose score is 0.
int CSystemManager::getLevelScore(int levelId) const
{
    const T_LevelItem *level = m_levels.value(levelId, nullptr);
    return level ? level->score : 0;
}

// The kinds 1 to 5 choose one of the level's pictures; an unknown level or another kind gives an
// empty string.
QString CSystemManager::getLevelImg(int levelId, int kind) const
{
    const T_LevelItem *level = m_levels.value(levelId, nullptr);
    if (!level)
        return QString();
    switch (kind) {
    case 1:
        return level->img;
    case 2:
        return level->photo_frame;
    case 3:
        return level->small_img;
    case 4:
        return level->small_photo_frame;
    case 5:
        return level->small_medal;
    default:
        return QString();
    }
}

// ---- network ----------------------------------------------------------------

QString CSystemManager::networkCheckHost()
{
    const QString host = QUrl(CDeploySettings::apiBaseUrl()).host();
    // A base URL without a host falls back to the local machine, since looking up an empty name
    // would fail and be taken for a lost network.
    return host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
}

void CSystemManager::checkNetWork()
{
    // Returns at once; the result reaches onLookupHost through the event loop. It shows that the
    // name resolves, not that the service answers.
    QHostInfo::lookupHost(networkCheckHost(), this, SLOT(onLookupHost(QHostInfo)));
}

void CSystemManager::onLookupHost(const QHostInfo &info)
{
    // The first result starts the repeating check. This must come before the state is changed
    // below, because the state is unknown only until then.
    if (m_netWorkState == kUnknownNetwork && !m_netWorkTimer->isActive())
        m_netWorkTimer->start(kNetworkCheckMs);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        // Messages mark changes, not results: failure, failure, success from the unknown state
        // gives one error and one success. A first lookup that succeeds says nothing.
        if (m_netWorkState != kNoNetwork)
            emit CJobNotifier::instance()->sig_failed(tr("network error"), kNetworkTipMs);
        m_netWorkState = kNoNetwork;
        return;
    }
    if (m_netWorkState == kNoNetwork)
        emit CJobNotifier::instance()->sig_succeeded(tr("network success"), kNetworkTipMs);
    m_netWorkState = kOnline;
}

void CSystemManager::onCheckNetWorkTimeOut()
{
    checkNetWork();
}

// Waits for the first result if there is none yet, at most kNetworkWaitSteps times
// kNetworkWaitStepMs. It can still return kUnknownNetwork when the lookup takes longer; later
// calls return the known state directly.
int CSystemManager::getNetWorkState()
{
    if (m_netWorkState == kUnknownNetwork)
        checkNetWork();
    for (int step = 0; step < kNetworkWaitSteps && m_netWorkState == kUnknownNetwork; ++step) {
        // A local event loop is needed because the lookup result is delivered as an event; plain
        // sleeping would hold it back. Other events run here as well, so callers must expect their
        // own state to change during the call.
        QEventLoop loop;
        QTimer::singleShot(kNetworkWaitStepMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_netWorkState;
}
