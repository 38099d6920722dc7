/*
 * Runs the messaging hub's connections and passes service messages to signed-in authors. An
 * accepted socket enters m_uidOf with an empty uid; its frames go through onFrame to login, which
 * links socket and uid in both m_uidOf and m_socketOf. Sending works the other way: a group gives
 * uids, and deliver finds each one's socket in m_socketOf. The two maps must change together, in
 * login, logout and onDisconnected. Groups hold uids, not sockets, so membership outlasts a
 * connection.
 */
#include "CMessagingHub.h"

#include "CJsonGuard.h"

#include "CServedHosts.h"
#include "CServiceLog.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>

namespace {

// In bytes. Set for frames and for whole messages alike, since a message may arrive split over
// several frames.
constexpr qint64 kLargestFrame = 64 * 1024;

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

// Settings and signature are kept as references, so both must outlive the hub. Nothing listens
// until start is called.
CMessagingHub::CMessagingHub(const CCompetitionSettings &settings, const CLoginSignature &signature,
                             const QList<QByteArray> &hostNames, QObject *parent)
    : QObject(parent), m_settings(settings), m_signature(signature), m_hostNames(hostNames),
      m_server(QStringLiteral("inkfarn-hub"), QWebSocketServer::NonSecureMode)
{
    connect(&m_server, &QWebSocketServer::newConnection, this, &CMessagingHub::onNewConnection);
    // Browsers always send an Origin; the program sends none.
    connect(&m_server, &QWebSocketServer::originAuthenticationRequired, this,
            [this](QWebSocketCorsAuthenticator *authenticator) {
                const QByteArray origin = authenticator->origin().toUtf8();
                const bool allowed = origin.isEmpty() || CServedHosts::allowsOrigin(m_hostNames, origin);
                // The origin is text from the peer: it is cut to 120 bytes and percent-encoded, so
                // line breaks cannot reach the log. As one byte becomes at most three characters,
                // the entry holds no more than 360 of them.
                if (!allowed)
                    CServiceLog::write(QStringLiteral("hub: a handshake from origin %1 refused")
                                           .arg(QString::fromLatin1(origin.left(120).toPercentEncoding(":/[]."))));
                authenticator->setAllowed(allowed);
            });
}

CMessagingHub::~CMessagingHub()
{
    stop();
}

// Writes to error only on failure, and without a null check, so the caller must pass a valid
// pointer.
bool CMessagingHub::start(QString *error)
{
    // Never reachable from another machine: the signatures are the only guard.
    if (!m_server.listen(QHostAddress::LocalHost, quint16(m_settings.hubPort))) {
        *error = QStringLiteral("the messaging hub cannot listen on 127.0.0.1:%1: %2")
                     .arg(m_settings.hubPort).arg(m_server.errorString());
        return false;
    }
    return true;
}

void CMessagingHub::stop()
{
    // The sockets are listed beforehand because closing one can lead to onDisconnected, which
    // takes entries out of m_uidOf; looping over the map itself could then break.
    const QList<QWebSocket *> sockets = m_uidOf.keys();
    m_server.close();
    for (QWebSocket *socket : sockets)
        socket->close();
}

quint16 CMessagingHub::port() const
{
    return m_server.serverPort();
}

void CMessagingHub::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QWebSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        if (!namesAServedHost(socket)) {
            CServiceLog::write(QStringLiteral("hub: a handshake naming a host not served closed"));
            // A refused socket never enters m_uidOf and is not wired to onDisconnected, so it
            // needs its own clean-up.
            connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("host not served"));
            // A peer that never answers the close is not kept waiting for.
            QTimer::singleShot(m_settings.loginDeadlineMs, socket, [socket] { socket->abort(); });
            continue;
        }
        socket->setMaxAllowedIncomingFrameSize(kLargestFrame);
        socket->setMaxAllowedIncomingMessageSize(kLargestFrame);
        // An empty uid means connected but not signed in; the login deadline, groupQuit and logout
        // all test for it.
        m_uidOf.insert(socket, QString());
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &frame) { onFrame(socket, frame); });
        connect(socket, &QWebSocket::binaryMessageReceived, socket, [socket] { socket->close(); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
        // With the socket as the timer's context, the check is dropped if the socket is deleted
        // first. It runs once and looks only at that moment: a socket signed in by then is left
        // open.
        QTimer::singleShot(m_settings.loginDeadlineMs, socket, [this, socket] {
            if (m_uidOf.value(socket).isEmpty())
                socket->close();
        });
    }
}

bool CMessagingHub::namesAServedHost(const QWebSocket *socket) const
{
    const QByteArray host = socket->request().rawHeader("Host");
    return host.isEmpty() || CServedHosts::allowsHost(m_hostNames, host);
}

// Forgets the socket in both maps. The uid's entry goes only if it still points at this socket:
// once a newer connection has taken the uid over, the end of the old one must not cut off the new
// one.
void CMessagingHub::onDisconnected(QWebSocket *socket)
{
    const QString uid = m_uidOf.take(socket);
    if (!uid.isEmpty() && m_socketOf.value(uid) == socket)
        m_socketOf.remove(uid);
    // Deferred, because this runs inside a signal of the very socket being deleted.
    socket->deleteLater();
}

void CMessagingHub::onFrame(QWebSocket *socket, const QString &frame)
{
    // Text that is not JSON, is not an object or repeats a key ends up as an empty object. Its op
    // is then empty, and it is answered as an unknown operation instead of closing the connection.
    const QJsonObject request = CJsonGuard::parse(frame.toUtf8()).object();
    const QString op = request.value(QStringLiteral("op")).toString();
    if (op == QLatin1String("login"))
        login(socket, request);
    else if (op == QLatin1String("groupQuit"))
        groupQuit(socket, request);
    else if (op == QLatin1String("logout"))
        logout(socket, request);
    else
        reply(socket, request.value(QStringLiteral("seq")), InvalidArgument, QStringLiteral("unknown operation"));
}

// Binds the socket to a uid once the signature holds. The steps keep one socket per uid and one
// uid per socket: first this socket gives up a former uid, then a former socket of the uid is
// kicked, and only then are both maps set.
void CMessagingHub::login(QWebSocket *socket, const QJsonObject &request)
{
    const QJsonValue seq = request.value(QStringLiteral("seq"));
    const QString uid = request.value(QStringLiteral("uid")).toString();
    const QString signature = request.value(QStringLiteral("sig")).toString();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (!m_signature.check(uid, signature, now)) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,12}$"));
        CServiceLog::write(QStringLiteral("hub: login of %1 refused")
                               .arg(digits.match(uid).hasMatch() ? uid : QStringLiteral("a malformed uid")));
        reply(socket, seq, SignatureRejected, QStringLiteral("signature rejected"));
        return;
    }
    const QString before = m_uidOf.value(socket);
    // Without this, messages for the former uid would still be delivered to a socket that now
    // belongs to another.
    if (!before.isEmpty() && before != uid && m_socketOf.value(before) == socket)
        m_socketOf.remove(before);

    QWebSocket *older = m_socketOf.value(uid);
    // A repeated login on the same socket is no second connection, so it is confirmed without a
    // kick.
    if (older && older != socket) {
        CServiceLog::write(QStringLiteral("hub: %1 signed in again, the older connection is kicked").arg(uid));
        older->sendTextMessage(compact({{QStringLiteral("op"), QStringLiteral("kicked")}}));
        // Cleared before the close, so that the older socket counts as signed out at once and its
        // disconnect leaves the uid's new entry alone.
        m_uidOf.insert(older, QString());
        older->close();
    }
    m_uidOf.insert(socket, uid);
    m_socketOf.insert(uid, socket);
    reply(socket, seq, Ok);
}

void CMessagingHub::groupQuit(QWebSocket *socket, const QJsonObject &request)
{
    const QJsonValue seq = request.value(QStringLiteral("seq"));
    // The uid comes from the login, not from the frame, so a connection can take only itself out
    // of a group.
    const QString uid = m_uidOf.value(socket);
    if (uid.isEmpty()) {
        reply(socket, seq, NotLoggedIn, QStringLiteral("not logged in"));
        return;
    }
    const QString groupId = request.value(QStringLiteral("group")).toString();
    auto group = m_groups.find(groupId);
    // The end test must come first, as the iterator cannot be used otherwise. An unknown group and
    // a group without this uid get the same answer.
    if (group == m_groups.end() || !group->remove(uid)) {
        reply(socket, seq, InvalidArgument, QStringLiteral("not a member of the group"));
        return;
    }
    reply(socket, seq, Ok);
}

// Signs out but leaves the connection open, so another login can follow on it. Group membership
// stays, and a socket that was not signed in gets Ok as well.
void CMessagingHub::logout(QWebSocket *socket, const QJsonObject &request)
{
    const QString uid = m_uidOf.value(socket);
    if (!uid.isEmpty() && m_socketOf.value(uid) == socket)
        m_socketOf.remove(uid);
    m_uidOf.insert(socket, QString());
    reply(socket, request.value(QStringLiteral("seq")), Ok);
}

void CMessagingHub::reply(QWebSocket *socket, const QJsonValue &seq, int code, const QString &desc)
{
    socket->sendTextMessage(compact({{QStringLiteral("op"), QStringLiteral("result")},
                                     {QStringLiteral("seq"), seq},
                                     {QStringLiteral("code"), code},
                                     {QStringLiteral("desc"), desc}}));
}

void CMessagingHub::addToGroup(const QString &groupId, const QString &uid)
{
    // The first member creates the group; adding the same uid again changes nothing. A group whose
    // last member leaves stays as an empty set until dissolveGroup.
    m_groups[groupId].insert(uid);
}

void CMessagingHub::removeFromGroup(const QString &groupId, const QString &uid)
{
    auto group = m_groups.find(groupId);
    if (group == m_groups.end())
        return;
    group->remove(uid);
}

void CMessagingHub::dissolveGroup(const QString &groupId)
{
    m_groups.remove(groupId);
}

void CMessagingHub::sendToGroup(const QString &groupId, const QByteArray &text)
{
    // Walks a copy of the member set, so the loop does not depend on m_groups staying unchanged.
    // An unknown group yields an empty set and sends nothing.
    for (const QString &uid : m_groups.value(groupId))
        deliver(uid, groupId, 2, text);
}

void CMessagingHub::sendToUser(const QString &uid, const QByteArray &text)
{
    // A one-to-one conversation is named after the other side: the sender.
    deliver(uid, m_settings.serviceAccount, 1, text);
}

void CMessagingHub::deliver(const QString &uid, const QString &convId, int convType, const QByteArray &text)
{
    QWebSocket *socket = m_socketOf.value(uid);
    if (!socket)
        return;
    const QJsonObject element{{QStringLiteral("elem_type"), 0},
                              {QStringLiteral("text_elem_content"), QString::fromUtf8(text)}};
    const QJsonObject message{
        {QStringLiteral("conv_id"), convId},
        {QStringLiteral("conv_type"), convType},
        {QStringLiteral("message_sender"), m_settings.serviceAccount},
        {QStringLiteral("message_server_time"), QDateTime::currentSecsSinceEpoch()},
        {QStringLiteral("message_msg_id"), QString::number(m_nextMessageId++)},
        {QStringLiteral("message_elem_array"), QJsonArray{element}},
    };
    socket->sendTextMessage(compact({{QStringLiteral("op"), QStringLiteral("messages")},
                                     {QStringLiteral("batch"), QJsonArray{message}}}));
}
