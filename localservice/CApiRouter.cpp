/*
 * Looks up the handler for a request's path, runs it inside one store transaction and turns
 * whatever it returns or throws into a reply. The path and the text encoding are checked before
 * the transaction opens, so those refusals touch no data. Inside it, run checks the session first
 * and then calls the handler; the type of exception decides between rollback, commit and the
 * reply's code.
 */
#include "CApiRouter.h"

#include "CServiceLog.h"
#include "CServiceStore.h"

#include <QJsonObject>

CApiRouter::CApiRouter(CServiceStore &store, const CServiceConfig &config)
    : m_store(store), m_config(config), m_changes(store), m_guard(store, config)
{
}

// Adding a path a second time replaces its earlier handler and access.
void CApiRouter::add(const QString &path, Access access, ApiHandler handler)
{
    m_routes.insert(path, Route{access, std::move(handler)});
}

// Runs within dispatch's transaction, so anything the guard writes is kept or undone together with
// the handler's work. For a public path the session stays as default-constructed.
QJsonValue CApiRouter::run(const Route &route, const TS_ServiceRequest &request)
{
    TS_CallContext context{request, CRequestReader(request), TS_Session(), m_store,
                           m_changes, m_guard, m_config};
    if (route.access == Access::Session)
        context.session = m_guard.require(request);
    else if (route.access == Access::TokenOnly)
        context.session = m_guard.requireToken(request);
    return route.handler(context);
}

// An unknown path answers false, the same as a public one.
bool CApiRouter::needsSession(const QString &path) const
{
    const auto route = m_routes.constFind(path);
    return route != m_routes.constEnd() && route->access != Access::Public;
}

TS_ServiceReply CApiRouter::dispatch(const TS_ServiceRequest &request)
{
    TS_ServiceReply reply;
    const auto route = m_routes.constFind(request.path);
    if (route == m_routes.constEnd()) {
        reply.code = kCodeRefused;
        reply.msg = QStringLiteral("unknown path %1").arg(request.path);
        return reply;
    }
    QString badKey;
    if (!CRequestReader::allUtf8(request, &badKey)) {
        reply.code = kCodeRefused;
        reply.msg = QStringLiteral("%1 不是有效的 UTF-8 文本").arg(badKey);
        return reply;
    }

    // Has a try block of its own because a transaction that failed to begin has nothing to roll
    // back.
    try {
        m_store.begin();
    } catch (const CStoreFailure &failure) {
        CServiceLog::write(QStringLiteral("store error on %1: %2").arg(request.path, failure.message()));
        reply.code = kCodeRetryLater;
        reply.msg = QStringLiteral("the service could not complete the request");
        return reply;
    }
    try {
        // The commit stands inside the try, so one that fails is answered as a store error and the
        // content already set is cleared.
        reply.content = run(route.value(), request);
        m_store.commit();
    } catch (const CHashNeeded &needed) {
        // Nothing of this run is kept: the call runs again, whole, once the
        // hash is there.
        m_store.rollback();
        reply.needsHash = true;
        reply.hash = needed.work();
        reply.content = QJsonValue();
    } catch (const CSessionRefused &refusal) {
        m_store.rollback();
        reply.code = kCodeSessionInvalid;
        reply.msg = refusal.message();
        reply.content = QJsonValue();
    } catch (const CRequestRefused &refusal) {
        // A refusal can ask for its writes to stay, which a counted wrong code needs to have any
        // effect.
        if (refusal.keepChanges())
            m_store.commit();
        else
            m_store.rollback();
        reply.code = kCodeRefused;
        reply.msg = refusal.message();
        reply.content = QJsonValue();
    } catch (const CStoreFailure &failure) {
        m_store.rollback();
        CServiceLog::write(QStringLiteral("store error on %1: %2").arg(request.path, failure.message()));
        reply.code = kCodeRetryLater;
        reply.msg = QStringLiteral("the service could not complete the request");
        reply.content = QJsonValue();
    } catch (const std::exception &failure) {
        m_store.rollback();
        CServiceLog::write(QStringLiteral("failure on %1: %2").arg(request.path, QString::fromLocal8Bit(failure.what())));
        reply.code = kCodeRetryLater;
        reply.msg = QStringLiteral("the service could not complete the request");
        reply.content = QJsonValue();
    }
    return reply;
}
