#ifndef CSESSIONGUARD_H
#define CSESSIONGUARD_H

#include "T_ServiceTypes.h"

class CServiceStore;
struct CServiceConfig;

// The signed-in session a request belongs to.
struct TS_Session
{
    int authorId = 0;
    int sessionId = 0;
    // The session code carried the author id behind it: the form that the
    // note requests and the note pass of the synchronisation use.
    bool codeWithAuthorId = false;
};

// Checks the token and the session code of a request. A token is issued at
// sign-in; the first checked request of a session fixes its session code,
// which must be one the author used before or one made from the author id,
// the shared session word and a time near the service's clock. Every later
// request of the session must carry that same code.
class CSessionGuard
{
public:
    CSessionGuard(CServiceStore &store, const CServiceConfig &config);

    // Token and session code; throws CSessionRefused (code 300).
    TS_Session require(const TS_ServiceRequest &request);
    // Token only, for the profile fetch that a client makes before it has
    // made its session code.
    TS_Session requireToken(const TS_ServiceRequest &request);

private:
    TS_Session sessionOfToken(const TS_ServiceRequest &request, QString *pinnedCode);
    bool isAuthorCode(int authorId, const QString &code);

    CServiceStore &m_store;
    const CServiceConfig &m_config;
};

#endif // CSESSIONGUARD_H
