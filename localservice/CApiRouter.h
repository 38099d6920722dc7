#ifndef CAPIROUTER_H
#define CAPIROUTER_H

#include "CChangeLog.h"
#include "CRequestReader.h"
#include "CSessionGuard.h"
#include "T_ServiceTypes.h"

#include <QHash>

#include <functional>

class CServiceStore;
struct CServiceConfig;

// Everything a handler needs for one call.
struct TS_CallContext
{
    const TS_ServiceRequest &request;
    CRequestReader in;
    TS_Session session;
    CServiceStore &store;
    CChangeLog &changes;
    CSessionGuard &guard;
    const CServiceConfig &config;

    // Records a change of the calling session for the author's other sessions.
    void recordChange(int changeType, int bookId, int chapterId = 0,
                      const QJsonObject &extra = QJsonObject())
    {
        changes.record(session, changeType, bookId, chapterId, extra);
    }
};

using ApiHandler = std::function<QJsonValue(TS_CallContext &)>;

// Who may call a path.
enum class Access {
    Public,      // no session needed (shared dictionaries, sign-in, registration)
    TokenOnly,   // a valid token; the session code is not looked at
    Session,     // a valid token and the session's code
};

// Maps every served path to its handler and runs each call in one store
// transaction: a refused or failed call leaves nothing behind.
class CApiRouter
{
public:
    CApiRouter(CServiceStore &store, const CServiceConfig &config);

    void add(const QString &path, Access access, ApiHandler handler);
    // A reply with needsHash set is not an answer: the call is to run again
    // with that hash added to the request's hashes.
    TS_ServiceReply dispatch(const TS_ServiceRequest &request);
    // Whether the path is served to a signed-in author only.
    bool needsSession(const QString &path) const;

private:
    struct Route
    {
        Access access;
        ApiHandler handler;
    };

    QJsonValue run(const Route &route, const TS_ServiceRequest &request);

    QHash<QString, Route> m_routes;
    CServiceStore &m_store;
    const CServiceConfig &m_config;
    CChangeLog m_changes;
    CSessionGuard m_guard;
};

#endif // CAPIROUTER_H
