/*
 * Takes TCP connections and turns each whole request into an answer on the Qt event loop. The
 * constructor sets the limits, start() binds the port and completes them, and onNewConnection()
 * gives each connection its copy. A request then passes through onRequest(), which tries built-in
 * pages, handler pages, installers and files before the API. m_connections, m_perAddress and
 * m_overAddressCap are the shared bookkeeping: onNewConnection() fills them, onClosed() undoes the
 * entries, and the timer-driven sweep() applies the time limits. Connections are deleted only
 * through deleteLater(), so a signal being handled does not lose its sender.
 */
#include "CHttpFrontend.h"
#include "CWebViewPages.h"
#include "CWeChatApi.h"
#include "CUpdateApi.h"

#include "CApiRouter.h"
#include "CAsideCalls.h"
#include "CFormDecoder.h"
#include "CServedHosts.h"
#include "CServiceConfig.h"
#include "CServiceLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>

namespace {

// Time limits are noticed only when the sweep runs, so the 1000 ms grace below ends somewhere
// between 1000 and about 1200 ms, later still if the loop is busy.
constexpr int kSweepIntervalMs = 200;
// A connection over its address's cap is served only when its first
// request arrives whole within this time.
constexpr qint64 kOverCapGraceMs = 1000;
// Connections kept free below the cap on all connections: once fewer are
// left, idle kept connections are closed to make room for new ones.
constexpr int kFreeConnections = 16;
const QByteArray kJson = "application/json; charset=utf-8";

// Builds the JSON every API answer has. Content that is neither an object nor an array becomes {},
// so clients can count on a container there. The user data is read as Latin-1, which maps each
// byte to one character and so cannot fail on bytes that are not valid UTF-8.
QByteArray envelope(const TS_ServiceReply &reply, const QByteArray &userData)
{
    QJsonObject object{
        {QStringLiteral("code"), reply.code},
        {QStringLiteral("msg"), reply.msg},
        {QStringLiteral("server_time"), QDateTime::currentSecsSinceEpoch()},
        {QStringLiteral("userdata"), QString::fromLatin1(userData)},
        {QStringLiteral("content"), reply.content.isObject() || reply.content.isArray()
                                        ? reply.content
                                        : QJsonValue(QJsonObject())},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray refusal(const QString &message, const QByteArray &userData = QByteArray())
{
    TS_ServiceReply reply;
    reply.code = kCodeRefused;
    reply.msg = message;
    return envelope(reply, userData);
}

// A path with a control character in it (a NUL among them) names no file
// and no call: refused rather than cut or passed on.
bool hasControlBytes(const QByteArray &path)
{
    // The cast matters where char is signed: the UTF-8 byte 0xE4 would be -28, less than 0x20, and
    // paths with non-ASCII names would be refused.
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

int fieldCount(const QByteArray &form)
{
    // Counts separators without decoding anything: "a=1&b=2" gives 2. Empty pieces count as well,
    // so "a&&b" gives 3.
    return form.isEmpty() ? 0 : form.count('&') + 1;
}

bool isFormOrEmpty(const TS_HttpRequest &request)
{
    // Without a body there is nothing to misread, so the Content-Type is not looked at.
    if (request.body.isEmpty())
        return true;
    // A prefix match, so that a parameter after the type, such as "; charset=utf-8", is accepted.
    return request.headers.value("content-type").toLower().startsWith("application/x-www-form-urlencoded");
}

QByteArray contentTypeOf(const QString &fileName)
{
    // Only the part after the last dot decides, in any letter case; a name without a suffix falls
    // through to plain text. Callers must therefore pass the file's resolved name, not the
    // requested path: "/m/agreement" alone would give text/plain.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("html"))
        return "text/html; charset=utf-8";
    if (suffix == QLatin1String("js"))
        return "application/javascript; charset=utf-8";
    if (suffix == QLatin1String("css"))
        return "text/css; charset=utf-8";
    if (suffix == QLatin1String("png"))
        return "image/png";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "image/jpeg";
    if (suffix == QLatin1String("gif"))
        return "image/gif";
    return "text/plain; charset=utf-8";
}

} // namespace

// Keeps a reference to config, which must outlive this object. The body limit is a callback, so
// each path's limit is asked for when a request needs it. ownAuthorities is still empty here, as
// the port is not known until start().
CHttpFrontend::CHttpFrontend(CApiRouter &router, const CServiceConfig &config, QObject *parent)
    : QObject(parent), m_calls(router), m_config(config), m_bodyLimits(router, config)
{
    m_limits.maxBodyBytes = config.maxBodyBytes;
    m_limits.requestDeadlineMs = config.requestDeadlineMs;
    m_limits.hostNames = CServedHosts::namesFor(config);
    m_limits.bodyLimitOf = [this](const QByteArray &rawPath) { return m_bodyLimits.forTarget(rawPath); };
    m_calls.runLongTextsAside(std::make_unique<CAsideCalls>(config.dataDir + QStringLiteral("/service.db"), config));
    connect(&m_server, &QTcpServer::newConnection, this, &CHttpFrontend::onNewConnection);
    connect(&m_sweep, &QTimer::timeout, this, &CHttpFrontend::sweep);
}

CHttpFrontend::~CHttpFrontend()
{
    m_server.close();
}

// Each step that fails writes *error and returns false, so error must not be null. The sweep timer
// starts last, once listening has succeeded.
bool CHttpFrontend::start(QString *error)
{
    const QString images = m_config.dataDir + QStringLiteral("/img");
    if (!QDir().mkpath(images)) {
        *error = QStringLiteral("cannot serve the head images from %1").arg(images);
        return false;
    }
    QHostAddress address;
    // setAddress() parses a literal IP address and does no name lookup, so a host name such as
    // "localhost" fails here.
    if (!address.setAddress(m_config.listenAddress)) {
        *error = QStringLiteral("%1 is not an address to listen on").arg(m_config.listenAddress);
        return false;
    }
    // Set before listening, so that a burst arriving while the loop is busy has room to wait.
    m_server.setMaxPendingConnections(256);
    if (!m_server.listen(address, quint16(m_config.port))) {
        *error = QStringLiteral("cannot listen on %1:%2: %3")
                     .arg(m_config.listenAddress).arg(m_config.port).arg(m_server.errorString());
        return false;
    }
    // Read back from the socket, because a configured port of 0 lets the system pick a free one.
    m_port = m_server.serverPort();
    const QByteArray portText = QByteArray::number(m_port);
    m_limits.ownAuthorities = {m_config.listenAddress.toLatin1().toLower() + ':' + portText,
                               "localhost:" + portText};
    m_baseUrl = QStringLiteral("http://%1:%2").arg(m_config.listenAddress).arg(m_port).toLatin1();
    m_sweep.start(kSweepIntervalMs);
    return true;
}

void CHttpFrontend::stop()
{
    m_server.close();
    m_sweep.stop();
    // Iterates over a copy, since a connection that reports closed() takes itself out of
    // m_connections through onClosed().
    const auto connections = m_connections;
    for (CHttpConnection *connection : connections)
        connection->close();
    // Queued, so the quit is handled by the event loop after this call has returned to its caller.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void CHttpFrontend::onNewConnection()
{
    // One newConnection signal may stand for several waiting sockets, so the queue is emptied each
    // time.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        const QString peer = socket->peerAddress().toString();
        int &count = m_perAddress[peer];
        // Every local client shares one address: one over the address's cap
        // is still served when it sends a whole request at once (as the
        // program does), and refused only if it has not after a moment.
        const bool overAddressCap = count >= m_config.maxConnectionsPerAddress;
        // Comes before tooMany is worked out, so that a place given up at once already counts for
        // the new connection.
        makeRoom();
        // The new connection is not in the set yet: with a cap of 100, the hundredth sees 99 and
        // is served, the next sees 100 and is refused.
        const bool tooMany = m_connections.size() >= m_config.maxConnections;
        auto *connection = new CHttpConnection(socket, m_limits, this);
        ++count;
        m_connections.insert(connection);
        connect(connection, &CHttpConnection::requestReady, this, &CHttpFrontend::onRequest);
        connect(connection, &CHttpConnection::failed, this, &CHttpFrontend::onFailed);
        connect(connection, &CHttpConnection::closed, this, &CHttpFrontend::onClosed);
        // Even a connection to be refused is registered and has its signals connected first, so
        // that its end goes through onClosed() like any other and the address count is taken back.
        if (tooMany)
            refuseOverCap(connection);
        else if (overAddressCap)
            m_overAddressCap.insert(connection);
    }
}

// Near the cap, a kept connection waiting for its next request is the one
// to go (its client opens a new one when it has something to ask); the
// longest idle goes first, so a client holding hundreds idle cannot keep
// another out.
void CHttpFrontend::makeRoom()
{
    // With a cap of 200, room is made from 184 connections on. With a cap of 10 the difference is
    // -6 and qMax() raises it to 1, so any idle kept connection can be closed when a new one
    // comes.
    const int wanted = qMax(1, m_config.maxConnections - kFreeConnections);
    if (m_connections.size() < wanted)
        return;
    CHttpConnection *longestIdle = nullptr;
    for (CHttpConnection *connection : qAsConst(m_connections)) {
        // Connections yet to send a whole first request are passed over; the grace period and the
        // request deadline deal with those.
        if (!connection->hasSentARequest() || !connection->isIdle())
            continue;
        if (!longestIdle || connection->idleFor() > longestIdle->idleFor())
            longestIdle = connection;
    }
    if (longestIdle)
        longestIdle->closeIdle();
}

// Leaves the grace set first, so that the next sweep does not refuse the same connection again. It
// stays in m_connections until it reports closed().
void CHttpFrontend::refuseOverCap(CHttpConnection *connection)
{
    m_overAddressCap.remove(connection);
    CServiceLog::write(QStringLiteral("refused a connection from %1: too many open").arg(connection->peerAddress()));
    connection->refuse(503, refusal(QStringLiteral("连接过多，请稍后再试")));
}

void CHttpFrontend::onClosed(CHttpConnection *connection)
{
    m_overAddressCap.remove(connection);
    // Acts as the guard against a second closed() for the same connection: the address count goes
    // down once and deletion is asked for once.
    if (!m_connections.remove(connection))
        return;
    // Entries that reach zero are erased, or the hash would keep one for every address ever seen.
    auto count = m_perAddress.find(connection->peerAddress());
    if (count != m_perAddress.end() && --count.value() <= 0)
        m_perAddress.erase(count);
    // Deletion waits for the event loop because the connection is the sender of the signal being
    // handled, and callers such as sweep() may still hold its pointer.
    connection->deleteLater();
}

void CHttpFrontend::sweep()
{
    // A copy, because refuseOverCap() removes from the original set during the loop.
    const auto overCap = m_overAddressCap;
    for (CHttpConnection *connection : overCap)
        if (!connection->hasSentARequest() && connection->age() >= kOverCapGraceMs)
            refuseOverCap(connection);
    // Copied after the refusals above. The contains() test then skips a connection that was closed
    // while this pass was under way.
    const auto connections = m_connections;
    for (CHttpConnection *connection : connections)
        if (m_connections.contains(connection))
            connection->checkDeadline();
}

void CHttpFrontend::onFailed(CHttpConnection *connection, int status, const QByteArray &target)
{
    QString message;
    switch (status) {
    case 408: message = QStringLiteral("请求发送超时"); break;
    case 413: {
        const int question = target.indexOf('?');
        const QByteArray rawPath = question < 0 ? target : target.left(question);
        // Names the limit that applied, the smaller of the general one and the path's: with
        // 20971520 and 65536 the client is told 65536.
        message = QStringLiteral("请求内容超过 %1 字节的上限")
                      .arg(qMin(m_config.maxBodyBytes, m_bodyLimits.forTarget(rawPath)));
        break;
    }
    case 414: message = QStringLiteral("请求地址过长"); break;
    case 421: message = QStringLiteral("本服务不为该主机名提供服务"); break;
    case 431: message = QStringLiteral("请求头过长"); break;
    default: message = QStringLiteral("请求格式错误"); break;
    }
    // The target is cut to 120 bytes to keep log lines short, and is filled in last so that a "%2"
    // inside it is not taken for a placeholder.
    CServiceLog::write(QStringLiteral("refused a request from %1 (HTTP %2) %3")
                           .arg(connection->peerAddress()).arg(status)
                           .arg(QString::fromLatin1(target.left(120))));
    connection->respond(status, kJson, refusal(message));
}

void CHttpFrontend::onRequest(CHttpConnection *connection, const TS_HttpRequest &request)
{
    // A whole request has arrived, so the connection has earned its place and the grace period no
    // longer applies.
    m_overAddressCap.remove(connection);
    // Split before decoding, so an encoded question mark stays in the path: "/a%3Fb?x=1" gives the
    // path "/a?b" and the query "x=1".
    const int question = request.target.indexOf('?');
    const QByteArray rawPath = question < 0 ? request.target : request.target.left(question);
    const QByteArray query = question < 0 ? QByteArray() : request.target.mid(question + 1);
    QByteArray path;
    CFormDecoder::decodeComponent(rawPath.constBegin(), rawPath.constEnd(), path);
    // Checked on the decoded path; in the raw one a NUL would still be the harmless-looking text
    // "%00".
    if (hasControlBytes(path)) {
        connection->respond(400, kJson, refusal(QStringLiteral("请求地址中含有控制字符"),
                                                request.headers.value("userdata")));
        return;
    }

    // A HEAD request is answered as its GET would be, without the body.
    const bool get = request.method == "GET" || request.method == "HEAD";
    QByteArray page;
    QByteArray pageType;
    if (get && CWebViewPages::find(QString::fromUtf8(path), &page, &pageType)) {
        connection->respond(200, pageType, page);
        return;
    }
    if ((get || request.method == "POST") && CWeChatApi::isPagePath(QString::fromUtf8(path))) {
        answerPage(connection, request, path, query);
        return;
    }
    QString installer;
    // respondFile() writes nothing when it returns false, so an installer that cannot be opened
    // falls through to the steps below instead of being answered twice.
    if (get && CUpdateApi::installerFor(m_config, QString::fromUtf8(path), &installer)
        && connection->respondFile(200, "application/octet-stream", installer))
        return;
    if (get && serveFile(connection, path))
        return;
    // HEAD counts as a GET for pages and files only; one that matched none of them ends here with
    // 405.
    if (request.method != "GET" && request.method != "POST") {
        connection->respond(405, kJson, refusal(QStringLiteral("不支持的请求方法"),
                                                request.headers.value("userdata")));
        return;
    }
    answerApi(connection, request, path, query);
}

// Returns true once an answer has been written, a 404 included, and false when the path is not a
// file's, so that onRequest() can try it as an API call.
bool CHttpFrontend::serveFile(CHttpConnection *connection, const QByteArray &path)
{
    // Plain names only: no way out of the folders served.
    static const QRegularExpression shape(QStringLiteral("^(/[A-Za-z0-9_\\-]+)+(\\.[A-Za-z0-9]+)?$"));
    // In serveFile() a dot may stand only before one final suffix, so "/a/../b" and "/" do not
    // match. The $ would also match before a trailing newline, but onRequest() has already refused
    // control characters.
    static const QRegularExpression headImage(QStringLiteral("^/img/[A-Za-z0-9_\\-]+\\.[A-Za-z0-9]+$"));
    const QString name = QString::fromUtf8(path);
    if (!shape.match(name).hasMatch())
        return false;
    QString file;
    if (headImage.match(name).hasMatch()) {
        file = m_config.dataDir + name;
    } else {
        // The service's own pages and pictures; "/m/agreement" is agreement.html.
        const QString page = QStringLiteral(":/localservice/web") + name;
        if (QFile::exists(page))
            file = page;
        else if (QFile::exists(page + QStringLiteral(".html")))
            file = page + QStringLiteral(".html");
        else
            return false;   // an API path read with GET
    }
    // Chiefly reached for a head image that does not exist, as pages were looked up above.
    if (!connection->respondFile(200, contentTypeOf(file), file))
        connection->respond(404, kJson, refusal(QStringLiteral("找不到 %1").arg(name)));
    return true;
}

void CHttpFrontend::answerApi(CHttpConnection *connection, const TS_HttpRequest &request,
                              const QByteArray &path, const QByteArray &query)
{
    const QByteArray userData = request.headers.value("userdata");
    // Refusals of this kind keep HTTP status 200; the client learns of them from the envelope's
    // code.
    if (!isFormOrEmpty(request)) {
        connection->respond(200, kJson, refusal(QStringLiteral("请求内容须为表单（application/x-www-form-urlencoded）"),
                                                userData));
        return;
    }

    if (hasTooManyFields(connection, request, query))
        return;
    TS_ServiceRequest call;
    call.method = QString::fromLatin1(request.method);
    call.path = QString::fromUtf8(path);
    call.token = request.headers.value("token");
    call.uniqueCodeHeader = request.headers.value("uniquecode");
    call.userData = userData;
    call.baseUrl = m_baseUrl;
    call.peerAddress = connection->peerAddress();

    const QString asked = call.method + QLatin1Char(' ') + call.path;
    // Captures copies and gets the connection as an argument, so it does not depend on the request
    // still existing when it is called. The logged text holds method and path but not the query.
    const auto answer = [userData, asked](CHttpConnection *answered, const TS_ServiceReply &reply) {
        answered->respond(200, kJson, envelope(reply, userData));
        // The request log: what was asked and how it was answered.
        CServiceLog::writeToFile(QStringLiteral("%1 %2").arg(asked).arg(reply.code));
    };
    // Decided before the form is decoded: a call that goes aside takes the raw query and body
    // along, and call.params stays empty.
    if (m_calls.goesAside(call.path, call.token, request.body.size())) {
        m_calls.runAside(connection, call, query, request.body, answer);
        return;
    }
    CFormDecoder::decode(query, call.params);
    CFormDecoder::decode(request.body, call.params);
    m_calls.run(connection, call, answer);
}

// A page made by a handler: its "html" answer, or the refusal as a page.
void CHttpFrontend::answerPage(CHttpConnection *connection, const TS_HttpRequest &request, const QByteArray &path,
                               const QByteArray &query)
{
    // The field limit is checked before decoding, here as in answerApi(). Pages differ in that a
    // POST body of another type is ignored, not refused, and the token and user data headers are
    // not passed on.
    if (hasTooManyFields(connection, request, query))
        return;
    TS_ServiceRequest call;
    // The handler sees GET for a HEAD request; the connection leaves the body out when it answers.
    call.method = QString::fromLatin1(request.method == "HEAD" ? QByteArray("GET") : request.method);
    call.path = QString::fromUtf8(path);
    CFormDecoder::decode(query, call.params);
    if (request.method == "POST" && isFormOrEmpty(request))
        CFormDecoder::decode(request.body, call.params);
    call.baseUrl = m_baseUrl;
    call.peerAddress = connection->peerAddress();
    const QString asked = call.method + QLatin1Char(' ') + call.path;
    m_calls.run(connection, call, [asked](CHttpConnection *answered, const TS_ServiceReply &reply) {
        QByteArray html = reply.content.toObject().value(QStringLiteral("html")).toString().toUtf8();
        // Missing or non-string "html" reads as empty and also ends here. The message is escaped
        // so that markup characters in it show as text.
        if (reply.code != kCodeOk || html.isEmpty())
            html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><h1>%1</h1></body></html>")
                       .arg(reply.msg.toHtmlEscaped()).toUtf8();
        answered->respond(200, "text/html; charset=utf-8", html);
        CServiceLog::writeToFile(QStringLiteral("%1 %2").arg(asked).arg(reply.code));
    });
}

// No call has more than a few fields: a form of a great many is refused
// before it is taken apart.
bool CHttpFrontend::hasTooManyFields(CHttpConnection *connection, const TS_HttpRequest &request,
                                     const QByteArray &query)
{
    // Query and body share one limit: "a=1" with "b=2&c=3" makes 3. Exactly the maximum passes. A
    // true result means the answer has been written and the caller must stop.
    if (fieldCount(query) + fieldCount(request.body) <= CBodyLimits::kMaxFormFields)
        return false;
    connection->respond(413, kJson, refusal(QStringLiteral("请求中的字段超过 %1 个").arg(CBodyLimits::kMaxFormFields),
                                            request.headers.value("userdata")));
    return true;
}
