/*
 * Carries numbered JSON requests over a WebSocket and matches each answer to its callback by
 * sequence number. send parks a call in m_unsent until the socket is open, and onConnected moves
 * it to m_waiting as it goes out. An answer, the deadline, a lost connection or an offline logout
 * then takes it out and runs its callback; since removal comes first, a call is finished only
 * once. m_loggedIn follows the hub's answers and gates groupQuit, message batches and the
 * connection-lost callback.
 */
#include "platform/im/CImLoopbackConnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebSocket>

namespace {

// A call the hub has not answered by then fails as a network error.
constexpr int kAnswerDeadlineMs = 10000;

// A value that is neither an array nor an object, such as a missing one, comes out as "{}".
QByteArray compact(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

} // namespace

CImLoopbackConnection::CImLoopbackConnection(const QUrl &hubUrl) : m_hubUrl(hubUrl)
{
}

void CImLoopbackConnection::finish(const CImBackend::ResultCallback &done, int code, const QString &desc,
                                   const QByteArray &json)
{
    if (done)
        done(code, desc, json);
}

void CImLoopbackConnection::ensureSocket()
{
    if (m_socket)
        return;
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    connect(m_socket, &QWebSocket::connected, this, [this] { onConnected(); });
    connect(m_socket, &QWebSocket::disconnected, this, [this] { onDisconnected(); });
    connect(m_socket, &QWebSocket::textMessageReceived, this, [this](const QString &frame) { onFrame(frame); });
}

void CImLoopbackConnection::send(QJsonObject request, CImBackend::ResultCallback done)
{
    const int seq = m_nextSeq++;
    request.insert(QStringLiteral("seq"), seq);
    if (!m_open) {
        ensureSocket();
        // Opening is asynchronous, so the call waits here. A further send during the attempt only
        // joins the list, as the socket is no longer unconnected.
        m_unsent.append(TS_Call{request, std::move(done)});
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            m_socket->open(m_hubUrl);
    } else {
        m_waiting.insert(seq, TS_Call{request, std::move(done)});
        m_socket->sendTextMessage(QString::fromUtf8(compact(request)));
    }
    // The deadline runs from send, so connecting counts too: a call parked for 4 s has 6 s left
    // for its answer. The timer is not cancelled by an answer; it then finds the number in neither
    // container and does nothing.
    QTimer::singleShot(kAnswerDeadlineMs, this, [this, seq] {
        for (int i = 0; i < m_unsent.size(); ++i) {
            if (m_unsent.at(i).request.value(QStringLiteral("seq")).toInt() == seq) {
                finish(m_unsent.takeAt(i).done, CImBackend::ErrorNetwork, QStringLiteral("the hub did not answer"));
                return;
            }
        }
        if (m_waiting.contains(seq))
            finish(m_waiting.take(seq).done, CImBackend::ErrorNetwork, QStringLiteral("the hub did not answer"));
    });
}

void CImLoopbackConnection::onConnected()
{
    m_open = true;
    // Sent in list order, so calls made while connecting reach the hub in the order they were
    // made.
    const QList<TS_Call> calls = std::exchange(m_unsent, {});
    for (const TS_Call &call : calls) {
        m_waiting.insert(call.request.value(QStringLiteral("seq")).toInt(), call);
        m_socket->sendTextMessage(QString::fromUtf8(compact(call.request)));
    }
}

void CImLoopbackConnection::onDisconnected()
{
    // Read before the flag is cleared, because only the loss of a signed-in connection is
    // reported. The close after a logout stays silent, since onResult has cleared the flag by
    // then.
    const bool wasSignedIn = m_loggedIn;
    m_open = false;
    m_loggedIn = false;
    failAll(CImBackend::ErrorNetwork, QStringLiteral("the connection to the hub closed"));
    if (wasSignedIn && m_onLost)
        m_onLost();
}

void CImLoopbackConnection::failAll(int code, const QString &desc)
{
    // Both containers are emptied before the first callback runs: a callback may send again, and
    // its new call must not be failed along with the old ones.
    const QList<TS_Call> calls = std::exchange(m_unsent, {}) + m_waiting.values();
    m_waiting.clear();
    for (const TS_Call &call : calls)
        finish(call.done, code, desc);
}

void CImLoopbackConnection::onFrame(const QString &frame)
{
    // Text that is not a JSON object yields an empty object, whose op matches no branch, so the
    // frame is ignored.
    const QJsonObject object = QJsonDocument::fromJson(frame.toUtf8()).object();
    const QString op = object.value(QStringLiteral("op")).toString();
    if (op == QLatin1String("result")) {
        onResult(object);
    } else if (op == QLatin1String("messages")) {
        if (m_loggedIn && m_onBatch)
            m_onBatch(compact(object.value(QStringLiteral("batch"))));
    } else if (op == QLatin1String("kicked")) {
        // Cleared first, so that a disconnect following the kick is not reported as a lost
        // connection too.
        m_loggedIn = false;
        if (m_onKicked)
            m_onKicked();
    }
}

void CImLoopbackConnection::onResult(const QJsonObject &frame)
{
    const int seq = frame.value(QStringLiteral("seq")).toInt();
    // An answer that comes after its deadline, or a second time, has no entry left and is dropped.
    if (!m_waiting.contains(seq))
        return;
    const TS_Call call = m_waiting.take(seq);
    const int code = frame.value(QStringLiteral("code")).toInt();
    const QString op = call.request.value(QStringLiteral("op")).toString();
    // The flag is set before finish, so a login callback can already call groupQuit. A refused
    // login, for example with 70001, leaves it false.
    if (op == QLatin1String("login"))
        m_loggedIn = code == CImBackend::Success;
    else if (op == QLatin1String("logout"))
        m_loggedIn = false;
    finish(call.done, code, frame.value(QStringLiteral("desc")).toString());
    if (op == QLatin1String("logout") && m_socket)
        m_socket->close();
}

void CImLoopbackConnection::login(const QString &userId, const QString &userSig, CImBackend::ResultCallback done)
{
    send(QJsonObject{{QStringLiteral("op"), QStringLiteral("login")},
                     {QStringLiteral("uid"), userId},
                     {QStringLiteral("sig"), userSig}},
         std::move(done));
}

void CImLoopbackConnection::groupQuit(const QString &groupId, CImBackend::ResultCallback done)
{
    // Decided without asking the hub; done runs before this call returns.
    if (!m_loggedIn) {
        finish(done, CImBackend::ErrorNotLoggedIn, QStringLiteral("not logged in"));
        return;
    }
    send(QJsonObject{{QStringLiteral("op"), QStringLiteral("groupQuit")}, {QStringLiteral("group"), groupId}},
         std::move(done));
}

void CImLoopbackConnection::logout(CImBackend::ResultCallback done)
{
    // With no open socket there is no session to end at the hub, so logout succeeds locally.
    // Parked calls, such as a login still waiting for the socket, fail with ErrorNotLoggedIn.
    if (!m_open) {
        m_loggedIn = false;
        const QList<TS_Call> unsent = std::exchange(m_unsent, {});
        for (const TS_Call &call : unsent)
            finish(call.done, CImBackend::ErrorNotLoggedIn, QStringLiteral("logged out"));
        // Stops a connection attempt still under way.
        if (m_socket)
            m_socket->abort();
        finish(done, CImBackend::Success, QString());
        return;
    }
    send(QJsonObject{{QStringLiteral("op"), QStringLiteral("logout")}}, std::move(done));
}
