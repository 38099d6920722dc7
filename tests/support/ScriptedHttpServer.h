#ifndef SCRIPTEDHTTPSERVER_H
#define SCRIPTEDHTTPSERVER_H

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

#include <memory>

// One request as the scripted server received it, byte for byte.
struct RecordedRequest
{
    QByteArray method;
    QByteArray path;   // raw path, without the query
    QByteArray query;  // raw text after "?"
    bool hasQuery = false;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
};

// What the server answers to one request.
struct ScriptedReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    int delayMs = 0;            // wait before answering
    bool drop = false;          // cut the connection without answering
    bool echoUserData = false;  // put the request's "userdata" header into the envelope

    // {"code":code,"msg":msg,"server_time":serverTime,"content":content};
    // an undefined content or a serverTime below 0 leaves the key out.
    static ScriptedReply envelope(int code, const QJsonValue &content = QJsonValue::Undefined,
                                  const QString &msg = QString(), int serverTime = -1);
    static ScriptedReply raw(const QByteArray &body, int status = 200);
    ScriptedReply withStatus(int httpStatus) const;
    ScriptedReply withDelay(int ms) const;
    ScriptedReply dropped() const;
};
Q_DECLARE_METATYPE(ScriptedReply)

// An HTTP server on 127.0.0.1 with a free port, running in its own threads,
// that records every request and answers from a script: a reply per path, a
// queue of replies taken in order, or the default reply.
class ScriptedHttpServer
{
public:
    // With tls set the server speaks HTTPS with a throw-away self-signed
    // certificate for 127.0.0.1 (see certificatePath).
    explicit ScriptedHttpServer(bool tls = false);
    ~ScriptedHttpServer();

    bool start();
    void stop();

    int port() const;
    QString baseUrl() const;  // "http(s)://127.0.0.1:<port>"
    QString certificatePath() const;  // PEM of the TLS certificate, or empty

    void setDefaultReply(const ScriptedReply &reply);
    void enqueueReply(const ScriptedReply &reply);
    void setPathReply(const QByteArray &path, const ScriptedReply &reply);
    void clearScript();

    QList<RecordedRequest> requests() const;
    int requestCount() const;
    RecordedRequest lastRequest() const;
    // Requests whose reply delay is over (their answer is written or cut).
    int answersDue() const;
    void clearRequests();
    // Runs the Qt event loop until n requests arrived or the time is up.
    bool waitForRequests(int n, int timeoutMs = 5000) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Points the program's deployment settings (in the data root, which the test
// has already set) at the given service address.
void writeServiceSettings(const QString &apiBase, int syncTimeoutMs = 0);

#endif // SCRIPTEDHTTPSERVER_H
