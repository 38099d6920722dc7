#ifndef CSINGLEAPPLICATION_H
#define CSINGLEAPPLICATION_H

#include <QApplication>
#include <QHash>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// The widgets application that allows one running instance per program copy
// and user. The first instance holds a lock file and listens on a local
// socket; a later start finds the lock taken, hands its launch string over
// through the socket and ends. Both live in the user's private runtime
// folder, and the socket accepts only the same user.
class CSingleApplication : public QApplication
{
    Q_OBJECT
public:
    // What a second start hands over when it has no launch string.
    static const QString defaultMessage;
    static constexpr int defaultTimeoutMs = 5000;

    CSingleApplication(int &argc, char **argv);
    ~CSingleApplication() override;

    // The launch string to hand over: the first argument, or the default
    // when it is absent or empty.
    static QString handOverMessage(const QString &firstArgument);

    // The name that identifies this program copy for this user, and the
    // local socket the running instance listens on.
    QString instanceKey() const;
    QString serverPath() const;

    // True when another instance of this program copy runs for this user.
    // The first call decides: without another instance this one takes the
    // lock and starts listening.
    bool isRunning();

    // Hands message to the running instance; true once it confirmed receipt
    // within timeoutMs. False when this is the running instance.
    bool sendMessage(const QString &message, int timeoutMs = defaultTimeoutMs);

signals:
    void messageReceived(const QString &message);

private:
    bool becomePrimary();
    void onNewConnection();
    void onPeerReadyRead(QLocalSocket *peer);
    QString lockPath() const;

    QString m_key;
    QString m_folder;
    QLockFile *m_lock = nullptr;
    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, QByteArray> m_pending;
    bool m_decided = false;
    bool m_running = false;
};

#endif // CSINGLEAPPLICATION_H
