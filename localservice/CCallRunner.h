#ifndef CCALLRUNNER_H
#define CCALLRUNNER_H

#include "T_ServiceTypes.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <memory>

class CApiRouter;
class CAsideCalls;
class CHttpConnection;

// Runs API calls for the front end. A call that needs a password hash has
// it worked out on a worker thread while the event loop serves the others,
// and then runs again, whole, with it. The connection waits meanwhile (it
// reads nothing more, so its answers keep their order); when it has closed
// by then, the call still runs (a wrong password still counts) and nobody
// is answered.
//
// A call carrying a long text may run aside (CAsideCalls). Until it is
// answered, later calls of the same session wait behind it and then run in
// the order they came, so each author's writes keep their order.
class CCallRunner : public QObject
{
    Q_OBJECT
public:
    using Answer = std::function<void(CHttpConnection *, const TS_ServiceReply &)>;

    explicit CCallRunner(CApiRouter &router, QObject *parent = nullptr);
    ~CCallRunner() override;

    void run(CHttpConnection *connection, const TS_ServiceRequest &call, const Answer &answer);

    // Runs calls with long texts aside from now on.
    void runLongTextsAside(std::unique_ptr<CAsideCalls> aside);
    // Whether a call to the path with a body of that size is run aside.
    bool goesAside(const QString &path, const QByteArray &token, int bodyBytes) const;
    // Runs the call aside, its query and body decoded there.
    void runAside(CHttpConnection *connection, const TS_ServiceRequest &call, const QByteArray &query,
                  const QByteArray &body, const Answer &answer);

    // Hashes one call may ask for (checking an old password and setting a
    // new one take two).
    static constexpr int kMaxHashesPerCall = 4;
    // Hashes waiting or being worked out, past which a call is asked to
    // come back later: the queue cannot grow without bound.
    static constexpr int kMaxWaitingHashes = 64;

private:
    struct TWaiting
    {
        QPointer<CHttpConnection> connection;
        TS_ServiceRequest call;
        QByteArray query;
        QByteArray body;
        Answer answer;
        bool aside = false;
    };

    void runHere(CHttpConnection *connection, const TS_ServiceRequest &call, const Answer &answer);
    void sendAside(CHttpConnection *connection, const TS_ServiceRequest &call, const QByteArray &query,
                   const QByteArray &body, const Answer &answer);
    void runWaitingBehind(const QByteArray &token);
    void hashThenRun(CHttpConnection *connection, const TS_ServiceRequest &call, const TS_PasswordHash &work,
                     const Answer &answer);

    CApiRouter &m_router;
    QThreadPool m_workers;
    int m_waiting = 0;
    std::unique_ptr<CAsideCalls> m_aside;
    // Sessions with a call aside, and the calls waiting behind it.
    QHash<QByteArray, QList<TWaiting>> m_behindAside;
};

#endif // CCALLRUNNER_H
