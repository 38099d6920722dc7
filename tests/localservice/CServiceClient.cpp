/*
 * Sends calls to the service and blocks in a local event loop until the reply is in, so a test can
 * use the result on its next line. get() and post() go through send(), which adds the session set
 * by setSession(); postRaw() sends its body unchanged. These calls take a manager from network()
 * and hand the reply to finish(), which also disposes of a manager made for one call.
 */
#include "CServiceClient.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

CServiceClient::CServiceClient(const QString &baseUrl)
    : m_baseUrl(baseUrl)
{
    m_network.setProxy(QNetworkProxy::NoProxy);
}

void CServiceClient::setSession(const QByteArray &token, const QString &uniqueCode)
{
    m_token = token;
    m_uniqueCode = uniqueCode;
}

void CServiceClient::clearSession()
{
    m_token.clear();
    m_uniqueCode.clear();
}

QByteArray CServiceClient::formText(const TS_Params &params)
{
    QByteArray text;
    for (const auto &pair : params) {
        if (!text.isEmpty())
            text += '&';
        // Only the value is percent-encoded: the pairs a, "x y" and b, "1&2" give a=x%20y&b=1%262.
        text += pair.first.toUtf8() + '=' + QUrl::toPercentEncoding(pair.second);
    }
    return text;
}

QString CServiceClient::passwordDigest(const QString &password, const QString &salt)
{
    const QByteArray bytes = (password + salt).toLatin1();
    const QString m = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
    const QString s = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toUpper());
    // Four pieces of eight characters, taken in turn from the MD5 and the SHA-256 text, make 32
    // uppercase hex digits.
    return m.mid(8, 8) + s.mid(24, 8) + m.mid(24, 8) + s.mid(8, 8);
}

QString CServiceClient::sessionCode(int uid, qint64 time, const QString &word)
{
    // User 7 at time 1000 with the default word hashes the text "7+inkfarn+1000".
    const QByteArray text = QStringLiteral("%1+%2+%3").arg(uid).arg(word).arg(time).toLatin1();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

QJsonObject CServiceClient::get(const QString &path, const TS_Params &params, const QByteArray &userData)
{
    return send(QStringLiteral("GET"), path, params, userData);
}

QJsonObject CServiceClient::post(const QString &path, const TS_Params &params, const QByteArray &userData)
{
    return send(QStringLiteral("POST"), path, params, userData);
}

QJsonObject CServiceClient::send(const QString &method, const QString &path, const TS_Params &params,
                                 const QByteArray &userData)
{
    TS_Params all = params;
    // Only the first parameter counts, so a test can send a different code by putting it first.
    // The header still carries the session's own code.
    const bool callerGaveCode = !params.isEmpty() && params.first().first == QLatin1String("unique_code");
    if (!m_uniqueCode.isEmpty() && !callerGaveCode)
        all.prepend({QStringLiteral("unique_code"), m_uniqueCode});
    const QByteArray form = formText(all);

    QUrl url(m_baseUrl + path);
    if (method == QLatin1String("GET") && !form.isEmpty())
        url.setQuery(QString::fromLatin1(form), QUrl::StrictMode);
    QNetworkRequest request(url);
    if (!m_token.isEmpty())
        request.setRawHeader("token", m_token);
    if (!m_uniqueCode.isEmpty())
        request.setRawHeader("uniquecode", m_uniqueCode.toLatin1());
    if (!userData.isEmpty())
        request.setRawHeader("userdata", userData);
    if (method == QLatin1String("GET"))
        return finish(network()->get(request));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    return finish(network()->post(request, form));
}

QJsonObject CServiceClient::postRaw(const QString &path, const QByteArray &body, const QByteArray &contentType)
{
    QNetworkRequest request(QUrl(m_baseUrl + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    if (!m_token.isEmpty())
        request.setRawHeader("token", m_token);
    return finish(network()->post(request, body));
}

QNetworkAccessManager *CServiceClient::network()
{
    if (!m_newConnectionPerCall)
        return &m_network;
    // Has no parent, so the reply made with it must go to finish(), which deletes both.
    auto *manager = new QNetworkAccessManager;
    manager->setProxy(QNetworkProxy::NoProxy);
    return manager;
}

QJsonObject CServiceClient::finish(QNetworkReply *reply)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(20000);
    loop.exec();
    // After 20 seconds without an end the body stays empty, and so does the returned object. A
    // reply with an HTTP error status is still read, so its envelope reaches the test.
    const QByteArray body = reply->isFinished() ? reply->readAll() : QByteArray();
    reply->abort();
    reply->deleteLater();
    if (reply->manager() != &m_network)
        reply->manager()->deleteLater();
    return QJsonDocument::fromJson(body).object();
}

QByteArray CServiceClient::download(const QString &url)
{
    QNetworkReply *reply = m_network.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    // Unlike in finish(), a reply that ended in an error gives an empty array, not the error's
    // body.
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return body;
}
