#ifndef CSERVICECLIENT_H
#define CSERVICECLIENT_H

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>

using TS_Params = QList<QPair<QString, QString>>;

// A small HTTP client of the tests, written from the API's wire format
// (form-encoded requests, JSON envelope replies) and independent of the
// program's own service client.
class CServiceClient
{
public:
    explicit CServiceClient(const QString &baseUrl);

    void setSession(const QByteArray &token, const QString &uniqueCode);
    // Each call on a connection of its own (the default), as the program's
    // client makes them; off keeps one connection for every call.
    void setNewConnectionPerCall(bool on) { m_newConnectionPerCall = on; }
    void clearSession();
    QByteArray token() const { return m_token; }
    QString uniqueCode() const { return m_uniqueCode; }

    // One call; "unique_code" is put first when a session code is set.
    // The reply envelope, or an empty object when there was none.
    QJsonObject get(const QString &path, const TS_Params &params = {}, const QByteArray &userData = {});
    QJsonObject post(const QString &path, const TS_Params &params = {}, const QByteArray &userData = {});
    // A POST with a body and content type as given.
    QJsonObject postRaw(const QString &path, const QByteArray &body, const QByteArray &contentType);
    QByteArray download(const QString &url);

    static QByteArray formText(const TS_Params &params);
    static QString passwordDigest(const QString &password, const QString &salt = QStringLiteral("inkfarnLocal14"));
    static QString sessionCode(int uid, qint64 time, const QString &word = QStringLiteral("inkfarn"));

private:
    QJsonObject send(const QString &method, const QString &path, const TS_Params &params,
                     const QByteArray &userData);
    QJsonObject finish(class QNetworkReply *reply);
    QNetworkAccessManager *network();

    QNetworkAccessManager m_network;
    QString m_baseUrl;
    QByteArray m_token;
    QString m_uniqueCode;
    bool m_newConnectionPerCall = true;
};

#endif // CSERVICECLIENT_H
