/*
 * Decides once per process whether it is the first instance, and carries a launch string from a
 * later start to that first one. The lock file settles who is first; the local socket only
 * transports the message. On the sending side sendMessage connects, writes a frame and waits for
 * the acknowledgement. On the receiving side bytes gather per peer in m_pending until a frame is
 * complete, then messageReceived is emitted.
 */
#include "platform/CSingleApplication.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// A message travels as a 32-bit big-endian length and that many bytes of
// UTF-8; the receiver answers with one acknowledgement byte.
constexpr char kAck = 0x06;
// Limits the body without its four length bytes; the sender checks it before connecting, the
// receiver as soon as the length is known.
constexpr quint32 kMaxMessageBytes = 64 * 1024;
constexpr int kRetryPauseMs = 50;

QString currentUserId()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

QString privateRuntimeFolder()
{
    // Created by the system or by Qt with rights for the user alone.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

// "abc" becomes the seven bytes 00 00 00 03 61 62 63. The length counts UTF-8 bytes, not
// characters.
QByteArray frame(const QString &message)
{
    const QByteArray body = message.toUtf8();
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), out.data());
    return out + body;
}

int remainingMs(const QDeadlineTimer &deadline)
{
    return int(qMax<qint64>(0, deadline.remainingTime()));
}

} // namespace

const QString CSingleApplication::defaultMessage = QStringLiteral("inkfarn-client");

CSingleApplication::CSingleApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The canonical path resolves symbolic links, so a start through a link gets the same key as a
    // direct one. Copies in different places, or other users, get different keys and run side by
    // side.
    const QString program = QFileInfo(applicationFilePath()).canonicalFilePath();
    const QByteArray identity = (program + QLatin1Char('\n') + currentUserId()).toUtf8();
    m_key = QStringLiteral("inkfarn-")
            + QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256)
                                      .toHex()
                                      .left(24));
    m_folder = privateRuntimeFolder();
}

CSingleApplication::~CSingleApplication()
{
    // The server closes while the lock is still held. In the reverse order a new instance could
    // take the lock and listen at the same path, and this close could then remove its socket file.
    if (m_server)
        m_server->close();
    delete m_lock;
}

QString CSingleApplication::handOverMessage(const QString &firstArgument)
{
    return firstArgument.isEmpty() ? defaultMessage : firstArgument;
}

QString CSingleApplication::instanceKey() const
{
    return m_key;
}

QString CSingleApplication::serverPath() const
{
    return m_folder + QLatin1Char('/') + m_key + QStringLiteral(".socket");
}

QString CSingleApplication::lockPath() const
{
    return m_folder + QLatin1Char('/') + m_key + QStringLiteral(".lock");
}

bool CSingleApplication::isRunning()
{
    if (!m_decided) {
        m_running = !becomePrimary();
        m_decided = true;
    }
    return m_running;
}

bool CSingleApplication::becomePrimary()
{
    m_lock = new QLockFile(lockPath());
    // A lock is only stale when its owner is gone, however long it runs.
    m_lock->setStaleLockTime(0);
    // Zero means no waiting: a held lock is the answer itself, not something to wait for.
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError)
            return false;
        // Neither this instance nor another can hold the lock: start anyway
        // rather than refuse to run.
        qWarning() << "single instance: cannot use lock file" << lockPath() << m_lock->error();
        return true;
    }

    // Holding the lock, any socket left at the path is a dead instance's.
    QLocalServer::removeServer(serverPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &CSingleApplication::onNewConnection);
    if (!m_server->listen(serverPath()))
        qWarning() << "single instance: cannot listen on" << serverPath() << m_server->errorString();
    return true;
}

void CSingleApplication::onNewConnection()
{
    while (QLocalSocket *peer = m_server->nextPendingConnection()) {
        // The buffer must exist before onPeerReadyRead runs, which ignores peers without one.
        m_pending.insert(peer, QByteArray());
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { onPeerReadyRead(peer); });
        connect(peer, &QLocalSocket::disconnected, this, [this, peer] {
            m_pending.remove(peer);
            peer->deleteLater();
        });
        // A peer that never finishes its message is dropped.
        QTimer::singleShot(defaultTimeoutMs, peer, [peer] { peer->abort(); });
        // Bytes that arrived before the connect above may raise no further readyRead, so they are
        // read here.
        if (peer->bytesAvailable() > 0)
            onPeerReadyRead(peer);
    }
}

void CSingleApplication::onPeerReadyRead(QLocalSocket *peer)
{
    // No entry means that this peer's message was already taken or refused; later bytes are
    // ignored.
    auto it = m_pending.find(peer);
    if (it == m_pending.end())
        return;
    it->append(peer->readAll());
    if (it->size() < 4)
        return;
    const quint32 length = qFromBigEndian<quint32>(it->constData());
    if (length > kMaxMessageBytes) {
        // The entry goes before abort, whose disconnected signal can run the handler that changes
        // the same hash.
        m_pending.erase(it);
        peer->abort();
        return;
    }
    // The sum cannot overflow, since length is at most 65536 here. For "abc" the frame is complete
    // at 7 bytes.
    if (quint32(it->size()) < 4 + length)
        return;

    const QString message = QString::fromUtf8(it->mid(4, int(length)));
    m_pending.erase(it);
    peer->write(&kAck, 1);
    peer->flush();
    peer->disconnectFromServer();
    // Emitted last, so the sender has its acknowledgement on the way however long the receiving
    // slots take.
    emit messageReceived(message);
}

bool CSingleApplication::sendMessage(const QString &message, int timeoutMs)
{
    // This may be the call that decides: in a process that turns out to be first, it takes the
    // lock, starts listening and returns false.
    if (!isRunning())
        return false;
    const QByteArray data = frame(message);
    if (quint32(data.size() - 4) > kMaxMessageBytes)
        return false;

    // One deadline covers connecting, writing and waiting for the answer together, so retries use
    // up the time left for the later steps.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running instance may hold the lock a moment before it listens.
    for (;;) {
        socket.connectToServer(serverPath());
        if (socket.waitForConnected(remainingMs(deadline)))
            break;
        socket.abort();
        if (deadline.hasExpired())
            return false;
        QThread::msleep(qMin(kRetryPauseMs, remainingMs(deadline)));
    }

    socket.write(data);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remainingMs(deadline)))
            return false;
    }
    while (socket.bytesAvailable() < 1) {
        // Also fails when the peer closes without answering, as it does for a frame it refuses.
        if (deadline.hasExpired() || !socket.waitForReadyRead(remainingMs(deadline)))
            return false;
    }
    char answer = 0;
    socket.read(&answer, 1);
    return answer == kAck;
}
