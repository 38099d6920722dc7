/*
 * Holds the state of one conversation with the hub: the socket, whether it is open and signed in,
 * and the calls under way. A call sits in m_unsent or m_waiting, never in both, and leaves
 * together with its callback. No member is locked, so all access has to come from one thread.
 */
#ifndef CIMLOOPBACKCONNECTION_H
#define CIMLOOPBACKCONNECTION_H

#include "platform/im/CImBackend.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QUrl>

class QWebSocket;

// The WebSocket to the messaging hub and the calls waiting for its answers.
// Used only on the worker thread of CImLoopbackBackend.
class CImLoopbackConnection : public QObject
{
public:
    explicit CImLoopbackConnection(const QUrl &hubUrl);

    void setBatchCallback(CImBackend::MessageCallback onBatch) { m_onBatch = std::move(onBatch); }
    void setKickedCallback(CImBackend::KickedCallback onKicked) { m_onKicked = std::move(onKicked); }
    void setConnectionLostCallback(CImBackend::KickedCallback onLost) { m_onLost = std::move(onLost); }

    void login(const QString &userId, const QString &userSig, CImBackend::ResultCallback done);
    void groupQuit(const QString &groupId, CImBackend::ResultCallback done);
    void logout(CImBackend::ResultCallback done);

private:
    // The request stays beside its callback because onConnected still has to send it and onResult
    // reads its "op" to learn what was answered.
    struct TS_Call
    {
        QJsonObject request;
        CImBackend::ResultCallback done;
    };

    void send(QJsonObject request, CImBackend::ResultCallback done);
    void ensureSocket();
    void onConnected();
    void onDisconnected();
    void onFrame(const QString &frame);
    void onResult(const QJsonObject &frame);
    void failAll(int code, const QString &desc);
    static void finish(const CImBackend::ResultCallback &done, int code, const QString &desc,
                       const QByteArray &json = QByteArray());

    const QUrl m_hubUrl;
    // Created by the first send that needs it, as a child of this object, and reused for later
    // connections.
    QWebSocket *m_socket = nullptr;
    // False while the socket is still connecting.
    bool m_open = false;
    bool m_loggedIn = false;
    // Not reset on a reconnect, so the deadline timer of an old call cannot hit a new one.
    int m_nextSeq = 1;
    QList<TS_Call> m_unsent;             // waiting for the socket to open
    QHash<int, TS_Call> m_waiting;       // sent, by sequence number
    CImBackend::MessageCallback m_onBatch;
    CImBackend::KickedCallback m_onKicked;
    CImBackend::KickedCallback m_onLost;
};

#endif // CIMLOOPBACKCONNECTION_H
