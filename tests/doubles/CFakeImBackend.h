#ifndef CFAKEIMBACKEND_H
#define CFAKEIMBACKEND_H

#include "platform/im/CImBackend.h"

#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QStringList>

class QThread;

// A messaging library for tests: records every call, answers with scripted
// result codes, and delivers message batches and kicks from a worker thread
// of its own, as the real library does.
class CFakeImBackend : public CImBackend
{
public:
    struct Call
    {
        QString name;        // init, setConfig, addRecvNewMsgCallback, ...
        QStringList args;    // the call's texts (app id, JSON, user id, ...)
    };

    CFakeImBackend();
    ~CFakeImBackend() override;

    int init(quint64 appId, const QByteArray &configJson) override;
    int setConfig(const QByteArray &configJson, ResultCallback done) override;
    int addRecvNewMsgCallback(MessageCallback onBatch) override;
    int setKickedOfflineCallback(KickedCallback onKicked) override;
    int login(const QString &userId, const QString &userSig, ResultCallback done) override;
    int groupQuit(const QString &groupId, ResultCallback done) override;
    int logout(ResultCallback done) override;

    // ---- script -------------------------------------------------------------
    // The next init returns this code (once; then Success again).
    void failNextInit(int code);
    // The result code the next login reports (once).
    void setNextLoginResult(int code);
    // Holds login results back until releaseLogin() (on the worker thread).
    void holdLoginResults(bool hold);
    void releaseLogin();

    // ---- delivery (from the worker thread) ----------------------------------
    void deliverBatch(const QByteArray &messageArrayJson);
    void kick();
    // Waits until the worker thread has run everything handed to it.
    void drain();

    // ---- record -------------------------------------------------------------
    QList<Call> calls() const;
    int callCount(const QString &name) const;
    Call lastCall(const QString &name) const;
    bool isLoggedIn() const;
    QString loggedInUser() const;

    // A batch in the library's shape: one message with one text element per
    // text, in a group conversation (conversationType 2) or a one-to-one one
    // (1), from the sender.
    static QByteArray batch(const QString &conversationId, int conversationType,
                            const QString &sender, const QList<QByteArray> &texts);
    // The text of one message: {"sceneType", "funcType", "content"}.
    static QByteArray messageText(const QString &sceneType, const QString &funcType,
                                  const QJsonObject &content);

private:
    void record(const QString &name, const QStringList &args);
    void onWorker(std::function<void()> work);

    mutable QMutex m_mutex;
    QList<Call> m_calls;
    MessageCallback m_onBatch;
    KickedCallback m_onKicked;
    int m_nextInitResult = Success;
    int m_nextLoginResult = Success;
    bool m_holdLogin = false;
    QList<std::function<void()>> m_heldLogins;
    bool m_loggedIn = false;
    QString m_user;
    QThread *m_worker = nullptr;
    QObject *m_workerContext = nullptr;
};

#endif // CFAKEIMBACKEND_H
