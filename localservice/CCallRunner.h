#ifndef CCALLRUNNER_H
#define CCALLRUNNER_H

#include "T_ServiceTypes.h"

#include <QObject>
#include <QThreadPool>

#include <functional>

class CApiRouter;
class CHttpConnection;

// Runs API calls for the front end. A call that needs a password hash has
// it worked out on a worker thread while the event loop serves the others,
// and then runs again, whole, with it. The connection waits meanwhile (it
// reads nothing more, so its answers keep their order); when it has closed
// by then, the call still runs (a wrong password still counts) and nobody
// is answered.
class CCallRunner : public QObject
{
    Q_OBJECT
public:
    using Answer = std::function<void(CHttpConnection *, const TS_ServiceReply &)>;

    explicit CCallRunner(CApiRouter &router, QObject *parent = nullptr);
    ~CCallRunner() override;

    void run(CHttpConnection *connection, const TS_ServiceRequest &call, const Answer &answer);

    // Hashes one call may ask for (checking an old password and setting a
    // new one take two).
    static constexpr int kMaxHashesPerCall = 4;
    // Hashes waiting or being worked out, past which a call is asked to
    // come back later: the queue cannot grow without bound.
    static constexpr int kMaxWaitingHashes = 64;

private:
    void hashThenRun(CHttpConnection *connection, const TS_ServiceRequest &call, const TS_PasswordHash &work,
                     const Answer &answer);

    CApiRouter &m_router;
    QThreadPool m_workers;
    int m_waiting = 0;
};

#endif // CCALLRUNNER_H
