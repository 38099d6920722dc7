#include "CCallRunner.h"

#include "CApiRouter.h"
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
    m_workers.waitForDone();
}

void CCallRunner::run(CHttpConnection *connection, const TS_ServiceRequest &call, const Answer &answer)
{
    const TS_ServiceReply reply = m_router.dispatch(call);
    if (!reply.needsHash) {
        if (connection)
            answer(connection, reply);
        return;
    }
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
            run(waiting.data(), call, answer);
        }, Qt::QueuedConnection);
    });
}
