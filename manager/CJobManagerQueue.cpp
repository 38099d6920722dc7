// The queue runner and the reply router of the job manager.
#include "manager/CJobManager.h"

#include "common/CDeploySettings.h"
#include "db/CInkfarnDb.h"
#include "db/CStoreTransaction.h"
#include "manager/CPublicManager.h"
#include "manager/CJobNotifier.h"
#include "remote/CInkfarnHttp.h"
#include "remote/CInkfarnUrl.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

constexpr int kChangeListJob = JobType::ChangeList;
// Most runs send the oldest job: the first read asks for a few ids, the
// later ones (past jobs that wait) for more.
constexpr int kFirstQueueBatch = 4;
constexpr int kQueueBatch = 64;

int queueBatch(int afterJobId)
{
    return afterJobId == 0 ? kFirstQueueBatch : kQueueBatch;
}
constexpr int kRefusedTipMs = 3000;
const char *const kAdditiveStatisticsKeys[] = {"wordCount", "writeTime", "wordCountAll",
                                               "netIncrease", "outlineNum", "memoNum"};
const QString kPointsKey = QStringLiteral("points");
const QString kSpeedKey = QStringLiteral("writeSpeed");

bool inRange(int type, int first, int last)
{
    return type >= first && type <= last;
}

// Types whose owner exists in the program but may not have registered yet:
// their jobs wait instead of being dropped.
bool hasLaterOwner(int type)
{
    return inRange(type, JobType::BookCreate, JobType::ChapterInfo)
           || inRange(type, JobType::MemoAdd, JobType::MemoDetail);
}

QJsonObject parseObject(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

int CJobManager::answerTimeoutMs()
{
    return 2 * CDeploySettings::syncTimeoutMs();
}

bool CJobManager::isAdditiveType(int jobType)
{
    return jobType == JobType::UserPoints || jobType == JobType::StatisticsUpload;
}

bool CJobManager::deletesRow(int code)
{
    return code == HttpCode::Success || code == HttpCode::Refused;
}

// ---- reading the queue ------------------------------------------------------

QList<int> CJobManager::pendingJobIds(int uid, int afterJobId) const
{
    QList<int> ids;
    if (!m_db->isOpen()) {
        T_JobData oldest;
        if (afterJobId == 0)
            m_db->getUserJobData(oldest, uid);
        if (oldest.jobId > 0)
            ids.append(oldest.jobId);
        return ids;
    }
    if (!m_db->pendingJobIds(uid, afterJobId, queueBatch(afterJobId), ids)) {
        qWarning() << "reading the job queue failed";
        ids.clear();
    }
    return ids;
}

bool CJobManager::readJob(int jobId, T_JobData &job) const
{
    return m_db->readJob(jobId, job);
}

bool CJobManager::readJobState(int jobId, const QString &content, JobState *state) const
{
    return m_db->readJobState(jobId, content, *state);
}

// ---- queue runner -----------------------------------------------------------

void CJobManager::execUserJob()
{
    if (!signedIn())
        return;
    const CDeploySettings::OnePass settingsRead;
    if (m_runnerActive) {
        m_runAgain = true;
        return;
    }
    m_runnerActive = true;
    do {
        m_runAgain = false;
        runQueueOnce();
    } while (m_runAgain);
    m_runnerActive = false;
}

void CJobManager::runQueueOnce()
{
    abortOverdueRequests();
    if (m_inFlightJobId > 0) {
        if (m_inFlightSince.elapsed() < answerTimeoutMs())
            return;
        qWarning() << "no answer for job" << m_inFlightJobId << "; it is sendable again";
        releaseInFlight(m_inFlightJobId, false);
    }

    const int uid = m_publicManager->authorInfo().uid;
    bool anyLeft = false;
    int lastSeen = 0;
    for (;;) {
        // Oldest first, a batch at a time: most runs stop at the first job.
        const int batch = queueBatch(lastSeen);
        const QList<int> jobIds = pendingJobIds(uid, lastSeen);
        for (int jobId : jobIds) {
            lastSeen = jobId;
            if (m_parkedJobs.contains(jobId))
                return;  // the oldest sendable job waits for the next retry
            if (m_openRequests.contains(jobId)) {
                // Sent at once by its operation and not answered yet: the
                // runner waits for that answer instead of sending it twice.
                m_inFlightJobId = jobId;
                m_inFlightSince = m_openRequests.value(jobId).since;
                return;
            }
            T_JobData job;
            if (!readJob(jobId, job)) {
                // Without the default connection only the oldest row is known.
                m_db->getUserJobData(job, uid);
                if (job.jobId != jobId)
                    continue;  // gone meanwhile
            }
            if (stillRefused(job)) {
                anyLeft = true;  // its local change stays: no download over it
                continue;
            }
            {
                QMutexLocker locker(&m_mutex);
                dispatchedJobs.insert(job.jobId, job.jobId);
            }
            T_JobData &current = m_publicManager->currentJob();
            current = job;
            const int recordsBefore = m_sentRecords.value(job.jobId).size();
            switch (replay(current)) {
            case Replay::Sent:
                dispatch(job, m_sentRecords.value(job.jobId).size() > recordsBefore);
                return;
            case Replay::Never:
                qWarning() << "dropping queued job" << job.jobId << "of type" << job.jobType
                           << ": it can never be sent";
                if (!m_db->deleteJob(job.jobId)) {
                    qWarning() << "job" << job.jobId << "could not be dropped:" << m_db->lastError();
                    anyLeft = true;
                }
                break;
            case Replay::NotYet:
                anyLeft = true;
                break;
            }
        }
        if (jobIds.size() < batch)
            break;
    }
    if (!anyLeft) {
        // Empty, or everything in it could never be sent.
        m_publicManager->currentJob().clear();
        startSynchronisation();
    }
}

CJobManager::Replay CJobManager::replay(T_JobData &job)
{
    for (const HandlerRange &range : qAsConst(m_replayHandlers)) {
        if (inRange(job.jobType, range.first, range.last))
            return range.replay ? range.replay(job) : Replay::NotYet;
    }
    return hasLaterOwner(job.jobType) ? Replay::NotYet : Replay::Never;
}

void CJobManager::dispatch(const T_JobData &job, bool recordedByReplay)
{
    m_inFlightJobId = job.jobId;
    m_inFlightSince.start();
    // A request that never left or whose answer never comes is given up at
    // the time-out and the queue goes on.
    m_inFlightTimerJobId = job.jobId;
    m_inFlightTimer->start(answerTimeoutMs() + 50);
    if (recordedByReplay)
        return;  // the replay said exactly what its request carried
    if (!claimRecord(job.jobId))
        return;
    SentRecord record;
    record.sentAtMs = QDateTime::currentMSecsSinceEpoch();
    record.content = job.content;
    record.createTime = job.createTime;
    record.ext1 = job.ext1;
    if (isAdditiveType(job.jobType)) {
        record.additive = true;
        record.amounts = job.jobType == JobType::UserPoints
                             ? QJsonObject{{kPointsKey, job.ext1}}
                             : parseObject(job.content);
    }
    m_sentRecords[job.jobId].append(record);
}

void CJobManager::releaseInFlight(int jobId, bool park)
{
    if (jobId <= 0 || jobId != m_inFlightJobId)
        return;
    m_inFlightJobId = 0;
    if (park)
        m_parkedJobs.insert(jobId);
}

// ---- what requests carried --------------------------------------------------

void CJobManager::noteRequestSent(const T_Http_Custom &custom)
{
    T_JobData row;
    if (custom.jobId <= 0 || !readJob(custom.jobId, row))
        return;
    if (!claimRecord(custom.jobId))
        return;
    SentRecord record;
    record.sentAtMs = QDateTime::currentMSecsSinceEpoch();
    record.content = row.content;
    record.createTime = row.createTime;
    record.ext1 = row.ext1;
    m_sentRecords[custom.jobId].append(record);
}

void CJobManager::noteAdditiveSent(const T_Http_Custom &custom, const QJsonObject &amounts)
{
    if (custom.jobId <= 0)
        return;
    if (!claimRecord(custom.jobId))
        return;
    SentRecord record;
    record.sentAtMs = QDateTime::currentMSecsSinceEpoch();
    record.additive = true;
    record.amounts = amounts;
    m_sentRecords[custom.jobId].append(record);
}

// Records of requests that never got an answer are dropped after the answer
// time-out. The age counts up to the start of the request being answered,
// not up to its answer: an answer that took longer than the time-out (a
// loaded computer whose abort came too late) still finds its own record,
// and so settles only the text it carried, never a later one folded in.
void CJobManager::dropExpiredRecords(int jobId, qint64 requestStartedAtMs)
{
    auto it = m_sentRecords.find(jobId);
    if (it == m_sentRecords.end())
        return;
    const qint64 until = requestStartedAtMs > 0 ? requestStartedAtMs : QDateTime::currentMSecsSinceEpoch();
    const qint64 oldest = until - answerTimeoutMs();
    QList<SentRecord> &records = it.value();
    while (!records.isEmpty() && records.first().sentAtMs <= oldest)
        records.removeFirst();
    if (records.isEmpty())
        m_sentRecords.erase(it);
}

CJobManager::SentRecord CJobManager::takeSentRecord(int jobId, bool *found, int *stillOutstanding,
                                                    qint64 requestStartedAtMs)
{
    dropExpiredRecords(jobId, requestStartedAtMs);
    *found = false;
    *stillOutstanding = 0;
    auto it = m_sentRecords.find(jobId);
    if (it == m_sentRecords.end())
        return SentRecord();
    SentRecord record = it.value().takeFirst();
    *found = true;
    *stillOutstanding = it.value().size();
    if (it.value().isEmpty())
        m_sentRecords.erase(it);
    return record;
}

// ---- answers ----------------------------------------------------------------

bool CJobManager::settleAnswered(const T_Http_Custom &tag, int code, qint64 requestStartedAtMs)
{
    bool found = false;
    int outstanding = 0;
    const SentRecord sent = takeSentRecord(tag.jobId, &found, &outstanding, requestStartedAtMs);
    if (!deletesRow(code))
        return false;  // kept for a later retry

    JobState row;
    if (!readJobState(tag.jobId, sent.content, &row))
        return true;  // already gone
    if (isAdditiveType(row.jobType)) {
        T_JobData whole;
        if (!readJob(tag.jobId, whole))
            return true;
        return settleAdditive(whole, found && sent.additive ? &sent : nullptr);
    }
    if (found) {
        if (outstanding > 0)
            return false;  // a later request for this row is still out
        if (!row.sameContent || sent.createTime != row.createTime || sent.ext1 != row.ext1)
            return false;  // a later change was folded in since this request left
    }
    return settleRow(tag.jobId);
}

// Inside the answer's transaction: a row that cannot be deleted fails the
// whole answer, which is then taken again.
bool CJobManager::settleRow(int jobId)
{
    const bool deleted = m_db->deleteJob(jobId);
    m_db->requireWrite(deleted, "delete of an answered job");
    return deleted;
}

bool CJobManager::settleAdditive(const T_JobData &row, const SentRecord *sent)
{
    if (!sent)
        return settleRow(row.jobId);
    if (row.jobType == JobType::UserPoints) {
        const int left = row.ext1 - sent->amounts.value(kPointsKey).toInt();
        if (left <= 0)
            return settleRow(row.jobId);
        m_db->requireWrite(m_db->updateIntColumn(QStringLiteral("tb_job"), QStringLiteral("jobId"), row.jobId,
                                                 QStringLiteral("ext1"), left),
                           "points left in a job");
        return false;
    }

    QJsonObject content = parseObject(row.content);
    bool anythingLeft = false;
    for (const char *key : kAdditiveStatisticsKeys) {
        const QString name = QLatin1String(key);
        const int left = content.value(name).toInt() - sent->amounts.value(name).toInt();
        content.insert(name, left);
        anythingLeft = anythingLeft || left != 0;
    }
    // The speed is the day's maximum, not a sum: acknowledged once reported.
    if (sent->amounts.contains(kSpeedKey)
        && content.value(kSpeedKey).toInt() <= sent->amounts.value(kSpeedKey).toInt())
        content.insert(kSpeedKey, 0);
    if (!anythingLeft)
        return settleRow(row.jobId);
    m_db->requireWrite(m_db->updateTextColumn(QStringLiteral("tb_job"), QStringLiteral("jobId"), row.jobId,
                                              QStringLiteral("content"),
                                              QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact))),
                       "figures left in a job");
    return false;
}

void CJobManager::routeReply(int jobType, int localBookId, QByteArray &body)
{
    for (const HandlerRange &range : qAsConst(m_replyHandlers)) {
        if (inRange(jobType, range.first, range.last)) {
            if (range.reply)
                range.reply(jobType, localBookId, body);
            return;
        }
    }
}

void CJobManager::onGetAsynData(QNetworkReply *reply)
{
    if (!reply)
        return;
    // The answer and the next job's request read the settings file once.
    const CDeploySettings::OnePass settingsRead;
    // The tag of the request this client sent decides, not the echo.
    T_Http_Custom tag;
    tag.setUserData(QString::fromLatin1(reply->request().rawHeader(QByteArrayLiteral("userdata"))));
    // An answer to a request of an earlier session belongs to nobody now:
    // nothing of it may act on the current session (that session's runner
    // and synchronisation were reset when it ended).
    const quint64 session = CHttpBase::sessionOf(reply);
    if (session != 0 && session != m_http->sessionStamp()) {
        qInfo() << "answer of job type" << tag.jobType << "job" << tag.jobId
                << "belongs to an earlier session: dropped";
        reply->deleteLater();
        return;
    }
    const qint64 requestStartedAtMs = closeRequest(tag.jobId, reply);
    if (requestStartedAtMs > 0 && QDateTime::currentMSecsSinceEpoch() - requestStartedAtMs > answerTimeoutMs())
        qInfo() << "answer of job" << tag.jobId << "came after"
                << QDateTime::currentMSecsSinceEpoch() - requestStartedAtMs << "ms, past the answer time-out";

    if (reply->error() != QNetworkReply::NoError) {
        if (tag.jobType == kChangeListJob || tag.runNext)
            endSynchronisation();
        const QMetaEnum errors = QMetaEnum::fromType<QNetworkReply::NetworkError>();
        const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The error text holds the whole address, query and all: only the
        // path is logged.
        qWarning().noquote() << "NetWorkError : " << errors.valueToKey(reply->error()) << "HTTP"
                             << httpStatus << CHttpBase::pathForLog(reply->url());
        reply->deleteLater();
        if (tag.jobId > 0 && isRefusedForGood(httpStatus)) {
            refuseForGood(tag, httpStatus);
            return;
        }
        answerLost(tag);
        if (tag.jobId > 0)
            scheduleRetry(tag.jobId);
        return;
    }

    QByteArray body = reply->readAll();
    reply->deleteLater();

    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject() || !document.object().contains(QStringLiteral("code"))) {
        qWarning() << "reply of job" << tag.jobId << "type" << tag.jobType
                   << "is not the service envelope";
        if (tag.jobType == kChangeListJob || tag.runNext)
            endSynchronisation();
        answerLost(tag);
        if (tag.jobId > 0)
            scheduleRetry(tag.jobId);
        return;
    }
    T_Http_S head;
    CInkfarnUrl::setHttpAsynBaseData(document.object(), head);
    head.custom = tag;
    printSData(&head);

    const int uid = m_publicManager->authorInfo().uid;
    if ((tag.jobId > 0 || tag.uid > 0) && tag.uid != uid) {
        qWarning() << "answer for author" << tag.uid << "ignored; signed in:" << uid;
        return;
    }
    if (head.code == HttpCode::SessionInvalid) {
        answerLost(tag);
        if (session == 0) {
            // Sent before any session was installed: it never carried one.
            qInfo() << "answer 300 to job type" << tag.jobType << "sent without a session: no sign-out";
            if (tag.jobType == kChangeListJob || tag.runNext)
                endSynchronisation();
            return;
        }
        signOutAfterInvalidSession(head.msg);
        return;
    }

    if (tag.jobId > 0) {
        // Settling the job and applying its answer (the service ids a create
        // brings, written back to the object and to the later jobs that
        // carry them) are one change: a crash between them would strand the
        // object without its id and without the job that could fetch it.
        CStoreTransaction answer(m_db);
        QMutexLocker locker(&m_mutex);
        if (answeredJobs.contains(tag.jobId))
            return;  // a second answer to a job already answered
        const bool settled = settleAnswered(tag, head.code, requestStartedAtMs);
        locker.unlock();
        const bool runnerWaited = m_inFlightJobId == tag.jobId;
        keepForRetry(tag.jobId, head.code);
        routeReply(tag.jobType, tag.localBookId, body);
        if (!answer.commit()) {
            qWarning() << "the answer of job" << tag.jobId << "could not be stored; it goes again";
            m_parkedJobs.insert(tag.jobId);
            scheduleRetry(tag.jobId);
            return;
        }
        if (settled)
            answeredJobs.insert(tag.jobId, tag.jobId);
        if (!tag.runNext && (runnerWaited || (!settled && deletesRow(head.code))))
            QTimer::singleShot(0, this, [this]() { execUserJob(); });
        if (deletesRow(head.code))
            m_retryDelayMs = 0;
        else
            scheduleRetry(tag.jobId);
        if (tag.runNext)
            execUserJob();
        if (tag.syn && m_hooks.nextSynData)
            m_hooks.nextSynData();
        return;
    }

    routeReply(tag.jobType, tag.localBookId, body);
    if (tag.runNext)
        execUserJob();
    if (tag.syn && m_hooks.nextSynData)
        m_hooks.nextSynData();
}

// Client errors that the same request meets again on every retry; a time-out
// (408), a too-early (425) or a rate limit (429) may pass.
bool CJobManager::isRefusedForGood(int httpStatus)
{
    return httpStatus >= 400 && httpStatus < 500 && httpStatus != 408 && httpStatus != 425
           && httpStatus != 429;
}

void CJobManager::refuseForGood(const T_Http_Custom &tag, int httpStatus)
{
    const bool runnerWaited = m_inFlightJobId == tag.jobId;
    answerLost(tag);
    m_parkedJobs.remove(tag.jobId);
    T_JobData row;
    if (readJob(tag.jobId, row)) {
        const bool reported = m_reportedRefusals.contains(tag.jobId);
        m_reportedRefusals.insert(tag.jobId);
        m_refusedJobs.insert(tag.jobId, {row.content, row.createTime, row.ext1});
        qWarning() << "job" << tag.jobId << "of type" << row.jobType << "refused for good, HTTP" << httpStatus
                   << "; kept and not sent again until it changes";
        if (!reported) {
            emit sig_JobRefused(tag.jobId, row.jobType, httpStatus);
            emit CJobNotifier::instance()->sig_failed(
                tr("The service refused a change of yours; it is kept on this computer"), kRefusedTipMs);
        }
    }
    // The jobs behind it go on.
    if (runnerWaited || tag.runNext)
        QTimer::singleShot(0, this, [this]() { execUserJob(); });
}

bool CJobManager::stillRefused(const T_JobData &job)
{
    const auto refused = m_refusedJobs.constFind(job.jobId);
    if (refused == m_refusedJobs.constEnd())
        return false;
    if (refused->content == job.content && refused->createTime == job.createTime && refused->ext1 == job.ext1)
        return true;
    m_refusedJobs.remove(job.jobId);  // changed since: it may pass now
    return false;
}

void CJobManager::answerLost(const T_Http_Custom &tag)
{
    if (tag.jobId <= 0)
        return;
    bool found = false;
    int outstanding = 0;
    takeSentRecord(tag.jobId, &found, &outstanding);
    m_recordedAhead.remove(tag.jobId);
    releaseInFlight(tag.jobId, false);
}

void CJobManager::keepForRetry(int jobId, int code)
{
    releaseInFlight(jobId, false);
    // Refused for now (not 200, not 400): not sent again before the next
    // timer tick or manual synchronisation, even when the answer asks for the
    // next job, so that a failing job is not sent in a loop.
    if (!deletesRow(code))
        m_parkedJobs.insert(jobId);
}

void CJobManager::replayFinished(const T_Http_Custom &tag, int code, bool transportFailed,
                                 quint64 session)
{
    if (session != m_http->sessionStamp()) {
        qInfo() << "replay of job" << tag.jobId << "finished after its session ended: nothing changes";
        return;
    }
    if (transportFailed) {
        answerLost(tag);
        endSynchronisation();
        return;
    }
    if (code == HttpCode::SessionInvalid) {
        answerLost(tag);
        if (session != 0)
            signOutAfterInvalidSession(QString());
        return;
    }
    {
        QMutexLocker locker(&m_mutex);
        if (tag.jobId > 0 && !answeredJobs.contains(tag.jobId) && settleAnswered(tag, code))
            answeredJobs.insert(tag.jobId, tag.jobId);
    }
    keepForRetry(tag.jobId, code);
    if (!deletesRow(code)) {
        endSynchronisation();
        return;
    }
    // Outside the caller's stack: the next replay starts from the event loop.
    QTimer::singleShot(0, this, [this]() { execUserJob(); });
}

// ---- open requests and retries ------------------------------------------------

bool CJobManager::admitRequest(const QByteArray &userData)
{
    T_Http_Custom tag;
    tag.setUserData(QString::fromLatin1(userData));
    if (tag.jobId <= 0)
        return true;
    auto open = m_openRequests.find(tag.jobId);
    if (open == m_openRequests.end())
        return true;
    if (open->reply && open->since.elapsed() < answerTimeoutMs()) {
        m_heldBack.insert(tag.jobId);
        return false;  // the later change waits in the job for that answer
    }
    abortRequest(tag.jobId);
    return true;
}

void CJobManager::onRequestStarted(QNetworkReply *reply)
{
    if (!reply)
        return;
    T_Http_Custom tag;
    tag.setUserData(QString::fromLatin1(reply->request().rawHeader(QByteArrayLiteral("userdata"))));
    if (tag.jobId <= 0)
        return;
    OpenRequest open;
    open.reply = reply;
    open.since.start();
    open.recorded = m_recordedAhead.remove(tag.jobId);
    m_openRequests.insert(tag.jobId, open);
    watchOpenRequests();
}

void CJobManager::onInFlightTimeout()
{
    // Only the latest dispatch can still be in flight.
    if (m_inFlightJobId > 0 && m_inFlightJobId == m_inFlightTimerJobId)
        execUserJob();
}

// The timer runs until the oldest open request is due.
void CJobManager::watchOpenRequests()
{
    if (m_openRequestsTimer->isActive() || m_openRequests.isEmpty())
        return;
    qint64 oldest = 0;
    for (auto it = m_openRequests.cbegin(); it != m_openRequests.cend(); ++it)
        oldest = qMax(oldest, it->since.isValid() ? it->since.elapsed() : qint64(answerTimeoutMs()));
    m_openRequestsTimer->start(int(qMax<qint64>(0, answerTimeoutMs() - oldest)) + 50);
}

void CJobManager::onOpenRequestsTimeout()
{
    QList<int> overdue;
    for (auto it = m_openRequests.cbegin(); it != m_openRequests.cend(); ++it) {
        if (!it->reply || it->since.elapsed() >= answerTimeoutMs())
            overdue.append(it.key());
    }
    bool stillQueued = false;
    for (int jobId : qAsConst(overdue)) {
        abortRequest(jobId);
        T_JobData row;
        stillQueued = stillQueued || readJob(jobId, row);
    }
    watchOpenRequests();
    if (stillQueued)
        execUserJob();
}

qint64 CJobManager::closeRequest(int jobId, QNetworkReply *reply)
{
    auto open = m_openRequests.find(jobId);
    if (open == m_openRequests.end() || (open->reply != reply && open->reply))
        return 0;
    const qint64 startedAtMs =
        open->reply == reply ? QDateTime::currentMSecsSinceEpoch() - open->since.elapsed() : 0;
    m_openRequests.erase(open);
    return startedAtMs;
}

void CJobManager::abortRequest(int jobId)
{
    const OpenRequest open = m_openRequests.take(jobId);
    if (QNetworkReply *reply = open.reply.data()) {
        qWarning() << "no answer for job" << jobId << "in time: its request is aborted";
        // Aborted quietly: no late answer of it reaches the router.
        CHttpBase::abortQuietly(reply);
    }
    T_Http_Custom tag;
    tag.jobId = jobId;
    answerLost(tag);
}

void CJobManager::abortOverdueRequests()
{
    QList<int> overdue;
    for (auto it = m_openRequests.cbegin(); it != m_openRequests.cend(); ++it) {
        if (!it->reply || it->since.elapsed() >= answerTimeoutMs())
            overdue.append(it.key());
    }
    for (int jobId : qAsConst(overdue))
        abortRequest(jobId);
}

void CJobManager::scheduleRetry(int jobId)
{
    m_retryJobs.insert(jobId);
    if (m_retryTimer->isActive())
        return;
    const int first = CDeploySettings::retryFirstDelayMs();
    m_retryDelayMs = m_retryDelayMs <= 0 ? first : qMin(2 * m_retryDelayMs, kSyncIntervalMs / 10);
    m_retryTimer->start(m_retryDelayMs);
}

void CJobManager::onRetryTimer()
{
    // Only when a job that failed is still queued.
    const QSet<int> failed = m_retryJobs;
    m_retryJobs.clear();
    bool anyQueued = false;
    for (int jobId : failed) {
        T_JobData row;
        anyQueued = anyQueued || readJob(jobId, row);
    }
    if (!signedIn() || !anyQueued)
        return;
    m_parkedJobs.clear();
    execUserJob();
}

bool CJobManager::claimRecord(int jobId)
{
    // A request held back because an earlier one is still open carried
    // nothing; a request that left records what it carried once.
    if (m_heldBack.remove(jobId))
        return false;
    auto open = m_openRequests.find(jobId);
    if (open == m_openRequests.end()) {
        // Noted before its request left (or it could not leave).
        m_recordedAhead.insert(jobId);
        return true;
    }
    if (open->recorded)
        return false;
    open->recorded = true;
    return true;
}

void CJobManager::resetRunner()
{
    const QList<int> open = m_openRequests.keys();
    for (int jobId : open)
        abortRequest(jobId);
    releaseInFlight(m_inFlightJobId, false);
    m_parkedJobs.clear();
    m_refusedJobs.clear();
    m_reportedRefusals.clear();
    m_heldBack.clear();
    m_recordedAhead.clear();
    m_retryTimer->stop();
    m_retryJobs.clear();
    m_retryDelayMs = 0;
}
