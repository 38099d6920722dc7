#ifndef T_SERVICETYPES_H
#define T_SERVICETYPES_H

#include <QHash>
#include <QJsonValue>
#include <QMultiMap>
#include <QString>
#include <QVector>

#include <stdexcept>

// A password verifier worked out off the event loop: the stretched hash of
// a digest with a salt. A fresh one is for a new password (the salt was
// chosen for it); the others check a stored password.
struct TS_PasswordHash
{
    QString digest;
    QByteArray salt;
    QByteArray verifier;
    bool fresh = false;
};

// One API call as the HTTP front end hands it to the router: every parameter
// of the query and of the form body, decoded, plus the session headers.
struct TS_ServiceRequest
{
    QString method;
    QString path;
    QMultiMap<QString, QByteArray> params;   // raw UTF-8 bytes, decoded once
    QByteArray token;                        // header "token"
    QByteArray uniqueCodeHeader;             // header "uniquecode"
    QByteArray userData;                     // header "userdata", echoed back
    QByteArray baseUrl;                      // scheme and host the client used
    QString peerAddress;                     // the client's address
    QVector<TS_PasswordHash> hashes;         // worked out for this call so far
    // Long values already converted to text (off the event loop, before
    // the call's transaction), by key.
    QHash<QString, QString> texts;
};

// The answer of one call: the envelope's code, message and payload.
struct TS_ServiceReply
{
    int code = 200;
    QString msg = QStringLiteral("success");
    QJsonValue content;                      // object or array; undefined = {}
    // The call waits for this hash: the front end works it out on a worker
    // thread and runs the call again with it (nothing of this run was kept).
    bool needsHash = false;
    TS_PasswordHash hash;
};

// Result codes of the envelope.
enum ServiceCode {
    kCodeOk = 200,
    kCodeSessionInvalid = 300,
    kCodeRefused = 400,
    // The service's own storage failed: nothing of the call was kept and
    // the client sends it again later (a 400 would make it drop the call).
    kCodeRetryLater = 500,
};

// Thrown by a handler to refuse a request (code 400); the router rolls the
// store back and answers with the message.
class CRequestRefused : public std::runtime_error
{
public:
    // keepChanges: what the call wrote before refusing is committed (a wrong
    // try that must count although the call is refused).
    explicit CRequestRefused(const QString &message, bool keepChanges = false)
        : std::runtime_error(message.toStdString()), m_keepChanges(keepChanges) {}
    QString message() const { return QString::fromStdString(what()); }
    bool keepChanges() const { return m_keepChanges; }

private:
    bool m_keepChanges = false;
};

// Thrown when the session of a request is missing or not valid (code 300).
class CSessionRefused : public std::runtime_error
{
public:
    explicit CSessionRefused(const QString &message)
        : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Thrown by a handler that needs a password hash not yet worked out for
// the call; the router rolls back and hands the work to the front end.
class CHashNeeded : public std::runtime_error
{
public:
    explicit CHashNeeded(const TS_PasswordHash &work)
        : std::runtime_error("password hash needed"), m_work(work) {}
    const TS_PasswordHash &work() const { return m_work; }

private:
    TS_PasswordHash m_work;
};

// Thrown when the store fails; answered with 500 after a rollback.
class CStoreFailure : public std::runtime_error
{
public:
    explicit CStoreFailure(const QString &message)
        : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

#endif // T_SERVICETYPES_H
