/*
 * Runs API calls on the event loop and hands two kinds of slow work elsewhere: password hashes to
 * a small thread pool, long texts to the aside runner. A call that turns out to need a hash is
 * dispatched again from its start once the hash is among its call.hashes. While a session has a
 * call aside, its token has an entry in m_behindAside, and later calls of that session queue there
 * until the answer comes.
 */
#include "CCallRunner.h"

#include "CApiRouter.h"
#include "CAsideCalls.h"
#include "CCredentials.h"
#include "CHttpConnection.h"
#include "CServiceLog.h"

#include <QPointer>

namespace {

// Workers for the hashes: the event loop keeps a core of its own.
constexpr int kHashWorkers = 2;

TS_ServiceReply busyReply()
{
    TS_ServiceReply reply;
    reply.code = kCodeRetryLater;
    reply.msg = QStringLiteral("服务繁忙，请稍后再试");
    return reply;
}

} // namespace

CCallRunner::CCallRunner(CApiRouter &router, QObject *parent)
    : QObject(parent), m_router(router)
{
    m_workers.setMaxThreadCount(kHashWorkers);
}

CCallRunner::~CCallRunner()
{
    // Stopped first: nothing comes back from it once this is gone.
    m_aside.reset();
    // Workers post their result through this object, so they must have ended before it goes.
    m_workers.waitForDone();
}

void CCallRunner::runLongTextsAside(std::unique_ptr<CAsideCalls> aside)
{
    m_aside = std::move(aside);
}

bool CCallRunner::goesAside(const QString &path, const QByteArray &token, int bodyBytes) const
{
    // The waiting queue is keyed by the session token, so a call without a token is not taken
    // aside.
    return m_aside && !token.isEmpty() && bodyBytes >= CAsideCalls::kAsideBodyBytes && m_aside->takes(path);
}

void CCallRunner::run(CHttpConnection *connection, const TS_ServiceRequest &call, const Answer &answer)
{
    const auto behind = m_behindAside.find(call.token);
    if (!call.token.isEmpty() && behind != m_behindAside.end()) {
        behind->append(TWaiting{connection, call, QByteArray(), QByteArray(), answer, false});
        return;
    }
    runHere(connection, call, answer);
}

void CCallRunner::runAside(CHttpConnection *connection, const TS_ServiceRequest &call, const QByteArray &query,
                           const QByteArray &body, const Answer &answer)
{
    const auto behind = m_behindAside.find(call.token);
    if (behind != m_behindAside.end()) {
        behind->append(TWaiting{connection, call, query, body, answer, true});
        return;
    }
    sendAside(connection, call, query, body, answer);
}

void CCallRunner::sendAside(CHttpConnection *connection, const TS_ServiceRequest &call, const QByteArray &query,
                            const QByteArray &body, const Answer &answer)
{
    // The empty entry marks the session as busy: from here on run and runAside queue its calls.
    m_behindAside.insert(call.token, {});
    // The connection may close and be deleted meanwhile.
    const QPointer<CHttpConnection> waiting(connection);
    const QByteArray token = call.token;
    m_aside->submit(call, query, body, this, [this, waiting, token, answer](const TS_ServiceReply &reply) {
        if (waiting)
            answer(waiting.data(), reply);
        // Done even when the connection has closed, or the session's queue would stand still.
        runWaitingBehind(token);
    });
}

void CCallRunner::runWaitingBehind(const QByteArray &token)
{
    QList<TWaiting> waiting = m_behindAside.take(token);
    while (!waiting.isEmpty()) {
        const TWaiting next = waiting.takeFirst();
        if (next.aside) {
            sendAside(next.connection.data(), next.call, next.query, next.body, next.answer);
            // sendAside has just made a new, empty entry for the token; the rest of the queue goes
            // into it, still in order.
            m_behindAside[token] = waiting;
            return;
        }
        runHere(next.connection.data(), next.call, next.answer);
    }
}

void CCallRunner::runHere(CHttpConnection *connection, const TS_ServiceRequest &call, const Answer &answer)
{
    const TS_ServiceReply reply = m_router.dispatch(call);
    if (!reply.needsHash) {
        if (connection)
            answer(connection, reply);
        return;
    }
    // A call that already carries 4 hashes is put off when it asks for a fifth.
    if (call.hashes.size() >= kMaxHashesPerCall || m_waiting >= kMaxWaitingHashes) {
        CServiceLog::write(QStringLiteral("%1 put off: too many password hashes waiting").arg(call.path));
        if (connection)
            answer(connection, busyReply());
        return;
    }
    hashThenRun(connection, call, reply.hash, answer);
}

void CCallRunner::hashThenRun(CHttpConnection *connection, const TS_ServiceRequest &call,
                              const TS_PasswordHash &work, const Answer &answer)
{
    // Counted up here and down in the queued call, both on the event loop's thread, so it needs no
    // lock.
    ++m_waiting;
    // The connection may close and be deleted while the worker runs.
    const QPointer<CHttpConnection> waiting(connection);
    m_workers.start([this, waiting, call, work, answer]() mutable {
        TS_PasswordHash done = std::move(work);
        CCredentials::completeHash(done);
        // Everything but the hash is only carried along; the connection is
        // looked at on the event loop's thread alone.
        QMetaObject::invokeMethod(this, [this, waiting = std::move(waiting), call = std::move(call),
                                         done = std::move(done), answer = std::move(answer)]() mutable {
            --m_waiting;
            call.hashes.append(done);
            // Goes through run, not runHere, so that it queues if a call of its session went aside
            // meanwhile.
            run(waiting.data(), call, answer);
        }, Qt::QueuedConnection);
    });
}
