#ifndef CIMSDKMANAGER_H
#define CIMSDKMANAGER_H

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <atomic>

class CInkfarnHttp;
class QTimer;
class CSpellingBeeManager;

// The program's way into the messaging service: initialises the messaging
// library once per run, signs the author in after every sign-in to the
// writing service (the messaging account and its signature come from the
// service first), hands received game and level messages to their managers
// on the GUI thread, reacts when the account signs in elsewhere, and signs
// out. The library's callbacks run on threads of its own: there this class
// only parses text, writes its atomic flags and logs.
class CIMSdkManager : public QObject
{
    Q_OBJECT
public:
    static CIMSdkManager *getInstance();

    // Initialises the library once, then starts the messaging sign-in.
    // 0, or the library's error code of its initialisation.
    int initSdk();
    // Answers of the jobs 4002 (messaging account) and 4003 (signature).
    void asynBack(int jobType, const QByteArray &data);
    bool getIsLogin() const { return m_isLogin.load(); }
    // Leaves a room's message group directly.
    bool quitRoom(const QString &roomId);
    // Signs out of the messaging service. Safe to call more than once; a
    // sign-in result that arrives afterwards changes nothing.
    void logout();

    // The configuration texts given to the library.
    static QByteArray initConfigJson();
    static QByteArray setConfigJson();

    // The library's callbacks (any thread).
    void recvNewMsgCallback(const QByteArray &messageArrayJson);
    void kickedOfflineCallback();
    void connectionLostCallback();

    // The windows told the author of a forced sign-out: a later kick
    // starts a new one.
    void kickAnswered();

signals:
    // This account signed in elsewhere: the author's work is stored and the
    // session reset. The windows tell the author, return to the sign-in and
    // call kickAnswered(); kicks until then join this one.
    void sig_kickedOut();

public slots:
    // Forced sign-out: saves and signs the author out, then tells the windows.
    void reLogin();

private:
    CIMSdkManager();

    void imUser();
    void getUserSig();
    void asynBack_ImUser(const QByteArray &data);
    void asynBack_GetSign(const QByteArray &data);
    void sdkLogin(int uid, const QString &sign);
    // GUI thread: signs in again after a lost connection or a refused or
    // failed attempt, with a new signature, waiting longer each time.
    void scheduleReconnect();
    void reconnect();
    // GUI thread: one parsed text element.
    void deliver(const QString &conversationId, int conversationType, const QString &sender,
                 const QString &sceneType, const QString &funcType, const QJsonObject &content);

    bool m_isInit = false;
    CInkfarnHttp *m_http = nullptr;
    CSpellingBeeManager *m_spellingBee = nullptr;
    std::atomic<bool> m_isLogin{false};
    // Raised by every sign-in attempt and every sign-out: a result of an
    // older attempt is dropped.
    std::atomic<int> m_loginGeneration{0};
    // A sign-in was started since the last sign-out.
    std::atomic<bool> m_sessionOpen{false};
    // A forced sign-out is queued or running; further kicks join it.
    std::atomic<bool> m_kickPending{false};
    // Signing in again after the connection was lost: the next wait, and
    // whether an attempt is on its way (GUI thread).
    int m_reconnectDelayMs = 0;
    bool m_reconnecting = false;
    QTimer *m_reconnectTimer = nullptr;
};

#endif // CIMSDKMANAGER_H
