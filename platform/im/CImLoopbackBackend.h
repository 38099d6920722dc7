#ifndef CIMLOOPBACKBACKEND_H
#define CIMLOOPBACKBACKEND_H

#include "platform/im/CImBackend.h"

#include <QThread>
#include <QUrl>

#include <atomic>

class CImLoopbackConnection;

// The messaging library spoken against the local service's messaging hub
// over a WebSocket. The connection lives on a worker thread of its own: every
// result callback, message batch and kick arrives there, as with the library.
class CImLoopbackBackend : public CImBackend
{
public:
    explicit CImLoopbackBackend(const QUrl &hubUrl);
    ~CImLoopbackBackend() override;

    int init(quint64 appId, const QByteArray &configJson) override;
    int setConfig(const QByteArray &configJson, ResultCallback done) override;
    int addRecvNewMsgCallback(MessageCallback onBatch) override;
    int setKickedOfflineCallback(KickedCallback onKicked) override;
    int setConnectionLostCallback(KickedCallback onLost) override;
    int login(const QString &userId, const QString &userSig, ResultCallback done) override;
    int groupQuit(const QString &groupId, ResultCallback done) override;
    int logout(ResultCallback done) override;

    QUrl hubUrl() const { return m_hubUrl; }

private:
    const QUrl m_hubUrl;
    QThread m_thread;
    CImLoopbackConnection *m_connection = nullptr;   // lives on m_thread
    std::atomic<bool> m_initialised{false};
};

#endif // CIMLOOPBACKBACKEND_H
