/*
 * Checks each library call on the caller's thread and posts the accepted ones to a connection
 * object on a worker thread, where the callbacks later run. init must succeed first, because it
 * starts that thread; until then the other library calls return ErrorNotInitialised and leave
 * their callback uncalled. Success from a posted call therefore means only that it was queued. The
 * connection is reached through its event queue alone, so calls take effect in the order they were
 * posted and its state needs no lock.
 */
#include "platform/im/CImLoopbackBackend.h"

#include "platform/im/CImLoopbackConnection.h"

#include <QMetaObject>

CImLoopbackBackend::CImLoopbackBackend(const QUrl &hubUrl) : m_hubUrl(hubUrl)
{
    m_thread.setObjectName(QStringLiteral("im-loopback"));
    m_connection = new CImLoopbackConnection(m_hubUrl);
    // Possible only while the connection has no parent. Its socket is created later, by the first
    // send, and so belongs to the worker thread as well.
    m_connection->moveToThread(&m_thread);
}

CImLoopbackBackend::~CImLoopbackBackend()
{
    if (m_thread.isRunning()) {
        CImLoopbackConnection *connection = m_connection;
        // The connection is deleted on the thread it lives on, and the blocking call makes sure
        // this is done before quit ends the event loop. Running this destructor on the worker
        // thread itself would deadlock here.
        QMetaObject::invokeMethod(connection, [connection] { delete connection; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    } else {
        delete m_connection;
    }
}

int CImLoopbackBackend::init(quint64, const QByteArray &)
{
    if (!m_hubUrl.isValid() || (m_hubUrl.scheme() != QLatin1String("ws") && m_hubUrl.scheme() != QLatin1String("wss")))
        return ErrorInvalidArgument;
    // The exchange lets only the first init start the thread; a repeated one just returns Success.
    if (!m_initialised.exchange(true))
        m_thread.start();
    return Success;
}

int CImLoopbackBackend::setConfig(const QByteArray &, ResultCallback done)
{
    if (!m_initialised)
        return ErrorNotInitialised;
    // The configuration is not used, but the answer is still queued so that done runs on the
    // worker thread and not inside this call.
    QMetaObject::invokeMethod(m_connection, [done] {
        if (done)
            done(Success, QString(), QByteArray());
    }, Qt::QueuedConnection);
    return Success;
}

int CImLoopbackBackend::addRecvNewMsgCallback(MessageCallback onBatch)
{
    if (!m_initialised)
        return ErrorNotInitialised;
    CImLoopbackConnection *connection = m_connection;
    QMetaObject::invokeMethod(connection, [connection, onBatch] { connection->setBatchCallback(onBatch); },
                              Qt::QueuedConnection);
    return Success;
}

int CImLoopbackBackend::setKickedOfflineCallback(KickedCallback onKicked)
{
    if (!m_initialised)
        return ErrorNotInitialised;
    CImLoopbackConnection *connection = m_connection;
    QMetaObject::invokeMethod(connection, [connection, onKicked] { connection->setKickedCallback(onKicked); },
                              Qt::QueuedConnection);
    return Success;
}

int CImLoopbackBackend::setConnectionLostCallback(KickedCallback onLost)
{
    if (!m_initialised)
        return ErrorNotInitialised;
    CImLoopbackConnection *connection = m_connection;
    QMetaObject::invokeMethod(connection, [connection, onLost] { connection->setConnectionLostCallback(onLost); },
                              Qt::QueuedConnection);
    return Success;
}

int CImLoopbackBackend::login(const QString &userId, const QString &userSig, ResultCallback done)
{
    if (!m_initialised)
        return ErrorNotInitialised;
    // A refusal here is told by the return code alone; done is not called.
    if (userId.isEmpty() || userSig.isEmpty())
        return ErrorInvalidArgument;
    CImLoopbackConnection *connection = m_connection;
    QMetaObject::invokeMethod(connection, [connection, userId, userSig, done] {
        connection->login(userId, userSig, done);
    }, Qt::QueuedConnection);
    return Success;
}

int CImLoopbackBackend::groupQuit(const QString &groupId, ResultCallback done)
{
    if (!m_initialised)
        return ErrorNotInitialised;
    if (groupId.isEmpty())
        return ErrorInvalidArgument;
    CImLoopbackConnection *connection = m_connection;
    QMetaObject::invokeMethod(connection, [connection, groupId, done] { connection->groupQuit(groupId, done); },
                              Qt::QueuedConnection);
    return Success;
}

int CImLoopbackBackend::logout(ResultCallback done)
{
    if (!m_initialised)
        return ErrorNotInitialised;
    CImLoopbackConnection *connection = m_connection;
    QMetaObject::invokeMethod(connection, [connection, done] { connection->logout(done); }, Qt::QueuedConnection);
    return Success;
}
