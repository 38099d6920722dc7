/*
 * Runs an HTTP server in the test's own process, notes each request that reaches a handler and
 * answers it from a script the test can change meanwhile. The test's thread fills the script and
 * reads the records, while the server library's threads run the handler; one mutex guards what
 * both sides touch. A request is first recorded, then matched with a reply, then held for the
 * reply's delay, and at last answered or cut off. The port is known only after start(), so the
 * base address is of use only from then on. stop() ends running delays before it joins the
 * listening thread.
 */
#include "ScriptedHttpServer.h"

#include "common/CDeploySettings.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

ScriptedReply ScriptedReply::envelope(int code, const QJsonValue &content, const QString &msg,
                                      int serverTime)
{
    // A JSON null as content is still written; only an undefined one is left out. envelope(200)
    // gives {"code":200,"msg":""}.
    QJsonObject object{{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}};
    if (serverTime >= 0)
        object.insert(QStringLiteral("server_time"), serverTime);
    if (!content.isUndefined())
        object.insert(QStringLiteral("content"), content);
    ScriptedReply reply;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

ScriptedReply ScriptedReply::raw(const QByteArray &body, int status)
{
    ScriptedReply reply;
    reply.body = body;
    reply.status = status;
    reply.contentType = "text/plain";
    return reply;
}

namespace {
// Brings the port into host byte order for comparing; -1, for other address families, matches no
// real port.
int socketPort(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return -1;
}

// The server library offers no way to drop a connection from a handler, so
// the handler finds the connection's socket by its two ports and shuts it.
void cutConnection(int localPort, int remotePort)
{
    // Descriptors that are no connected socket, such as files or the listening socket, fail one of
    // the two calls and are skipped.
    for (int fd = 0; fd < 4096; ++fd) {
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof(local), peerSize = sizeof(peer);
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localSize) != 0
            || getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
            continue;
        // The order of the ports matters when the client lives in this process too. With the
        // server on 40000 and the client on 50000, the client's own socket has local 50000 and
        // peer 40000, so it is passed over.
        if (socketPort(local) == localPort && socketPort(peer) == remotePort) {
            const linger reset{1, 0};  // close with a reset, not an orderly end
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
            // The descriptor is shut down but not closed here, because the library still owns it
            // and closes it itself; a second close could hit a number already reused.
            shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}
} // namespace

// Like the two methods below it, changes a copy and returns it, so calls can be chained and a
// shared reply stays as it was.
ScriptedReply ScriptedReply::withStatus(int httpStatus) const
{
    ScriptedReply reply = *this;
    reply.status = httpStatus;
    return reply;
}

ScriptedReply ScriptedReply::withDelay(int ms) const
{
    ScriptedReply reply = *this;
    reply.delayMs = ms;
    return reply;
}

ScriptedReply ScriptedReply::dropped() const
{
    ScriptedReply reply = *this;
    reply.drop = true;
    return reply;
}

struct ScriptedHttpServer::Private
{
    std::unique_ptr<httplib::Server> server;
    QTemporaryDir tlsDir;
    QString certificate;
    std::thread thread;
    int port = -1;

    // Guards the members below it, from stopped to defaultReply.
    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    QList<RecordedRequest> requests;
    int answersDue = 0;  // replies whose delay is over
    std::deque<ScriptedReply> queue;
    QMap<QByteArray, ScriptedReply> byPath;
    ScriptedReply defaultReply = ScriptedReply::envelope(200);

    // The caller must hold the mutex. A path reply stays in force and leaves the queue alone,
    // while a queued one is used up. With P set for /x and A, B queued, requests for /x, /y, /y,
    // /y get P, A, B and the default.
    ScriptedReply take(const QByteArray &path)
    {
        if (byPath.contains(path))
            return byPath.value(path);
        if (!queue.empty()) {
            ScriptedReply reply = queue.front();
            queue.pop_front();
            return reply;
        }
        return defaultReply;
    }

    static RecordedRequest record(const httplib::Request &request)
    {
        RecordedRequest recorded;
        recorded.method = QByteArray::fromStdString(request.method);
        // The raw target is split at its first question mark, with escapes left as sent: "/a?" has
        // a query that is empty, "/a" has none.
        const QByteArray target = QByteArray::fromStdString(request.target);
        const int mark = target.indexOf('?');
        recorded.hasQuery = mark >= 0;
        recorded.path = mark >= 0 ? target.left(mark) : target;
        recorded.query = mark >= 0 ? target.mid(mark + 1) : QByteArray();
        // A header sent more than once keeps only the value met last.
        for (const auto &header : request.headers)
            recorded.headers.insert(QByteArray::fromStdString(header.first).toLower(),
                                    QByteArray::fromStdString(header.second));
        recorded.body = QByteArray::fromStdString(request.body);
        return recorded;
    }

    void answer(const httplib::Request &request, httplib::Response &response)
    {
        const RecordedRequest recorded = record(request);
        ScriptedReply reply;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Recorded before the delay, so a test can see the request arrive while its answer is
            // still held back.
            requests.append(recorded);
            reply = take(recorded.path);
            // Waiting releases the mutex, so other requests and the test go on meanwhile. The
            // reply is a copy, so changing the script now does not alter it.
            if (reply.delayMs > 0)
                stopping.wait_for(lock, std::chrono::milliseconds(reply.delayMs),
                                  [this] { return stopped; });
            // Also counted when there was no delay or stop() cut it short; the answer itself is
            // written after this.
            ++answersDue;
        }
        if (reply.echoUserData) {
            // A body that is not a JSON object parses as an empty one, so the answer then holds
            // userdata alone.
            QJsonObject envelope = QJsonDocument::fromJson(reply.body).object();
            envelope.insert(QStringLiteral("userdata"),
                            QString::fromLatin1(recorded.header("userdata")));
            reply.body = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
        }
        response.status = reply.status;
        if (reply.drop) {
            // Cut the connection before a byte of the answer is written.
            cutConnection(request.local_port, request.remote_port);
            return;
        }
        response.set_content(reply.body.toStdString(), reply.contentType.toStdString());
    }
};

namespace {
// A self-signed certificate for 127.0.0.1, valid for a day.
bool makeCertificate(const QString &folder, QString &certificate, QString &key)
{
    certificate = folder + QStringLiteral("/cert.pem");
    key = folder + QStringLiteral("/key.pem");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                   "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                   "-keyout", key, "-out", certificate});
    // False as well when openssl cannot be started or takes over 30 s. Both paths are filled in by
    // then regardless.
    return openssl.waitForFinished(30000) && openssl.exitCode() == 0;
}
} // namespace

ScriptedHttpServer::ScriptedHttpServer(bool tls)
    : d(new Private)
{
    QString key;
    if (tls && makeCertificate(d->tlsDir.path(), d->certificate, key)) {
        d->server.reset(new httplib::SSLServer(d->certificate.toLocal8Bit().constData(),
                                               key.toLocal8Bit().constData()));
    } else {
        // A failed certificate leaves its path set, and baseUrl() picks the scheme by that path;
        // cleared, it matches the plain HTTP server made here.
        d->certificate.clear();
        d->server.reset(new httplib::Server);
    }
    // Every method and path, once the body has been read.
    const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
        d->answer(request, response);
    };
    d->server->Get(".*", handler);
    d->server->Post(".*", handler);
    d->server->Put(".*", handler);
    d->server->Patch(".*", handler);
    d->server->Delete(".*", handler);
    d->server->Options(".*", handler);
    // One request per connection, so cutting a connection never affects a later request.
    d->server->set_keep_alive_max_count(1);
}

// The thread must be joined before its std::thread is destroyed, or the program terminates; the
// handlers also use d.
ScriptedHttpServer::~ScriptedHttpServer()
{
    stop();
}

bool ScriptedHttpServer::start()
{
    if (d->thread.joinable())
        return true;
    if (!d->server->is_valid())
        return false;
    // Binding happens on the caller's thread, so the port is settled before the listening thread
    // begins.
    d->port = d->server->bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        return false;
    d->thread = std::thread([this] { d->server->listen_after_bind(); });
    // Waits about a second at most, 500 times 2 ms, for the listener to come up.
    for (int i = 0; i < 500 && !d->server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return d->server->is_running();
}

void ScriptedHttpServer::stop()
{
    {
        // Set under the mutex so that a handler about to wait cannot miss the wake-up. Without it,
        // joining would last until the longest delay had run out.
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopped = true;
    }
    d->stopping.notify_all();
    if (d->thread.joinable()) {
        d->server->stop();
        d->thread.join();
    }
}

int ScriptedHttpServer::port() const
{
    return d->port;
}

QString ScriptedHttpServer::baseUrl() const
{
    const QString scheme = d->certificate.isEmpty() ? QStringLiteral("http") : QStringLiteral("https");
    return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(d->port);
}

QString ScriptedHttpServer::certificatePath() const
{
    return d->certificate;
}

void ScriptedHttpServer::setDefaultReply(const ScriptedReply &reply)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->defaultReply = reply;
}

void ScriptedHttpServer::enqueueReply(const ScriptedReply &reply)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->queue.push_back(reply);
}

void ScriptedHttpServer::setPathReply(const QByteArray &path, const ScriptedReply &reply)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->byPath.insert(path, reply);
}

// Leaves the recorded requests alone, as well as replies already taken by a running handler.
void ScriptedHttpServer::clearScript()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->queue.clear();
    d->byPath.clear();
    d->defaultReply = ScriptedReply::envelope(200);
}

QList<RecordedRequest> ScriptedHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests;
}

int ScriptedHttpServer::requestCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests.size();
}

RecordedRequest ScriptedHttpServer::lastRequest() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests.isEmpty() ? RecordedRequest() : d->requests.last();
}

int ScriptedHttpServer::answersDue() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->answersDue;
}

// answersDue() is not set back, so it keeps counting across calls; compare it with an earlier
// reading.
void ScriptedHttpServer::clearRequests()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->requests.clear();
}

// Counts all requests recorded since the last clearing, not just new ones. Events are processed so
// that a client living on the calling thread can send; its slots may therefore run inside this
// call.
bool ScriptedHttpServer::waitForRequests(int n, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (requestCount() < n) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void writeServiceSettings(const QString &apiBase, int syncTimeoutMs)
{
    const QString path = CDeploySettings::settingsFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("deploy/apiBase"), apiBase);
    if (syncTimeoutMs > 0)
        settings.setValue(QStringLiteral("deploy/syncTimeoutMs"), syncTimeoutMs);
    else
        settings.remove(QStringLiteral("deploy/syncTimeoutMs"));
    // Written out at once, so that the file is up to date for whoever reads it next.
    settings.sync();
}
