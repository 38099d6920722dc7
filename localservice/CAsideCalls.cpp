/*
 * Runs long-text calls on a worker thread fed by a queue. submit adds a job and wakes the worker;
 * run takes the jobs in order, decodes the form, converts its long values, dispatches the call
 * through a router of its own and posts the reply to the receiver. m_mutex guards the queue and
 * the stop flag, which both threads use. The worker starts in the constructor and is joined in the
 * destructor.
 */
#include "CAsideCalls.h"

#include "CApiRouter.h"
#include "CChapterApi.h"
#include "CFormDecoder.h"
#include "COutlineApi.h"
#include "CRequestReader.h"
#include "CServiceLog.h"
#include "CServiceStore.h"

#include <QMutexLocker>
#include <QPointer>

namespace {

TS_ServiceReply storeUnavailable()
{
    TS_ServiceReply reply;
    reply.code = kCodeRetryLater;
    reply.msg = QStringLiteral("the service could not complete the request");
    return reply;
}

// Values from this size are converted here, before the store is locked.
constexpr int kLongValueBytes = 64 * 1024;

// A value of 65536 bytes is converted here, one of 65535 is left for later; a key that already has
// a text is skipped.
void convertLongTexts(TS_ServiceRequest &call)
{
    for (auto it = call.params.constBegin(); it != call.params.constEnd(); ++it) {
        if (it.value().size() < kLongValueBytes || call.texts.contains(it.key()))
            continue;
        try {
            call.texts.insert(it.key(), CRequestReader::fromUtf8(it.value()));
        } catch (const CRequestRefused &) {
            // Refused where the handler reads it, with the same answer.
        }
    }
}

} // namespace

CAsideCalls::CAsideCalls(const QString &storePath, const CServiceConfig &config, QObject *parent)
    : QThread(parent), m_storePath(storePath), m_config(config),
      // The calls of the chapter and outline handlers that carry a whole text.
      m_paths{QStringLiteral("/chapter/newEditChapter"), QStringLiteral("/chapter/contentBlade"),
              QStringLiteral("/chapter/batchCreateChapter"), QStringLiteral("/newchapter/createChapter"),
              QStringLiteral("/bookoutline/newCreateBookOutline"), QStringLiteral("/bookoutline/editBookOutline")}
{
    // Comes last, once the members that run uses are initialised.
    start();
}

// The flag is set under the mutex so that the worker cannot miss the wake-up between its test and
// its wait. The lock is released before wait(), since the worker needs it to leave nextJob. A
// running job is finished first; queued ones are dropped without a call of done.
CAsideCalls::~CAsideCalls()
{
    {
        QMutexLocker locker(&m_mutex);
        m_stopping = true;
        m_wake.wakeAll();
    }
    wait();
}

void CAsideCalls::submit(const TS_ServiceRequest &call, const QByteArray &query, const QByteArray &body,
                         QObject *receiver, const Done &done)
{
    QMutexLocker locker(&m_mutex);
    m_jobs.enqueue(TJob{call, query, body, receiver, done});
    m_wake.wakeOne();
}

bool CAsideCalls::nextJob(TJob *job)
{
    QMutexLocker locker(&m_mutex);
    // Loops because a wait may end with neither a job nor a stop.
    while (m_jobs.isEmpty() && !m_stopping)
        m_wake.wait(&m_mutex);
    if (m_stopping)
        return false;
    *job = m_jobs.dequeue();
    return true;
}

void CAsideCalls::run()
{
    // The store's connection and the handlers belong to this thread.
    CServiceStore store;
    QString error;
    const bool opened = store.open(m_storePath, &error, CServiceStore::Checkpoints::LeftToOthers);
    if (!opened)
        CServiceLog::write(QStringLiteral("the store for long texts cannot be opened: %1").arg(error));
    CApiRouter router(store, m_config);
    CChapterApi::registerRoutes(router);
    COutlineApi::registerRoutes(router);

    TJob job;
    while (nextJob(&job)) {
        TS_ServiceRequest call = std::move(job.call);
        CFormDecoder::decode(job.query, call.params);
        CFormDecoder::decode(job.body, call.params);
        job.body.clear();
        convertLongTexts(call);
        // Without a store the thread still serves its queue, so callers get a retry-later reply
        // instead of none.
        const TS_ServiceReply reply = opened ? router.dispatch(call) : storeUnavailable();
        // Only the reply crosses back; the receiver may be gone by then.
        QMetaObject::invokeMethod(job.receiver, [done = std::move(job.done), reply]() { done(reply); },
                                  Qt::QueuedConnection);
        job = TJob();
    }
}
