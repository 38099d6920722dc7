/*
 * Sends HTTP requests blocking or asynchronously; both ways build the request in buildRequest and
 * issue it through send. A blocking call waits in a nested event loop until the reply finishes or
 * a timer fires, then copies the body out and discards its own manager. An asynchronous call
 * passes the network check and the request gate, goes out on the shared manager and ends in
 * onFinished, which forwards the reply unless abortQuietly marked it. The session stamp current at
 * build time travels as a request attribute, so sessionOf can read it back from the reply.
 */
#include "remote/CHttpBase.h"

#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

namespace {

QList<QPointer<QNetworkAccessManager>> &longLivedManagers()
{
    // Held as QPointer because an owner may delete its manager first; such an entry turns null by
    // itself, and deleting it later does nothing.
    static QList<QPointer<QNetworkAccessManager>> managers;
    return managers;
}

void deleteLongLivedManagers()
{
    const QList<QPointer<QNetworkAccessManager>> managers = longLivedManagers();
    longLivedManagers().clear();
    for (const QPointer<QNetworkAccessManager> &manager : managers)
        delete manager.data();
}

} // namespace

QNetworkAccessManager *CHttpBase::newLongLivedManager(QObject *owner)
{
    auto *manager = new QNetworkAccessManager(owner);
    QList<QPointer<QNetworkAccessManager>> &managers = longLivedManagers();
    // Tested before the null entries are removed: a list holding only dead managers is not empty,
    // so the clean-up routine is not registered a second time.
    if (managers.isEmpty())
        qAddPostRoutine(deleteLongLivedManagers);
    managers.removeAll(nullptr);
    managers.append(manager);
    return manager;
}

CHttpBase::CHttpBase(QObject *parent)
    : QObject(parent)
{
}

QNetworkReply::NetworkError CHttpBase::httpGet(const QString &url, const QString &params,
                                               QByteArray &body, const QByteArray &userData)
{
    return syncRequest(Method::Get, url, params, body, userData);
}

QNetworkReply::NetworkError CHttpBase::httpPost(const QString &url, const QString &params,
                                                QByteArray &body, const QByteArray &userData)
{
    return syncRequest(Method::Post, url, params, body, userData);
}

void CHttpBase::httpGet_asyn(const QString &url, const QString &params,
                             const QByteArray &userData)
{
    asynRequest(Method::Get, url, params, userData);
}

void CHttpBase::httpPost_asyn(const QString &url, const QString &params,
                              const QByteArray &userData)
{
    asynRequest(Method::Post, url, params, userData);
}

void CHttpBase::setRawHeaders(QNetworkRequest &request) const
{
    const QUrl url = request.url();
    for (auto it = m_rawHeaders.constBegin(); it != m_rawHeaders.constEnd(); ++it) {
        if (mayCarryHeader(it.key(), url))
            request.setRawHeader(it.key(), it.value());
    }
}

QString CHttpBase::pathForLog(const QUrl &url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

bool CHttpBase::mayCarryHeader(const QByteArray &, const QUrl &) const
{
    return true;
}

namespace {
const char kAbortedQuietly[] = "inkfarnAbortedQuietly";
// Where a request keeps its session stamp (the one user attribute the
// picture downloads use is User itself).
const QNetworkRequest::Attribute kSessionAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);
}

void CHttpBase::beginSession()
{
    // Counts on from the last number handed out, so begin, end, begin gives 1, 0, 2 and a late
    // answer from session 1 cannot match session 2.
    m_sessionStamp = ++m_lastSessionStamp;
}

void CHttpBase::endSession()
{
    m_sessionStamp = 0;
}

quint64 CHttpBase::sessionOf(const QNetworkRequest &request)
{
    // A request without the attribute gives an invalid variant, which converts to 0, the value for
    // no session.
    return request.attribute(kSessionAttribute).toULongLong();
}

quint64 CHttpBase::sessionOf(const QNetworkReply *reply)
{
    return reply ? sessionOf(reply->request()) : 0;
}

void CHttpBase::onFinished(QNetworkReply *reply)
{
    if (reply && reply->property(kAbortedQuietly).toBool())
        return;  // deleted by whoever aborted it
    emit sigGetAsynData(reply);
}

void CHttpBase::abortQuietly(QNetworkReply *reply)
{
    if (!reply)
        return;
    // Marked, not disconnected: the reply's own signals carry the abort to
    // the manager's network thread, which closes the connection.
    reply->setProperty(kAbortedQuietly, true);
    // abort() emits finished, which may reach onFinished during this very call, so the mark has to
    // be set before it.
    reply->abort();
    reply->deleteLater();
}

QNetworkRequest CHttpBase::buildRequest(Method method, const QString &url,
                                        const QString &params, const QByteArray &userData,
                                        QByteArray &postBody) const
{
    QNetworkRequest request;
    if (method == Method::Get) {
        // The parameter text is already encoded pair by pair; StrictMode
        // keeps QUrl from touching it.
        const QString address = params.isEmpty() ? url : url + QLatin1Char('?') + params;
        request.setUrl(QUrl(address, QUrl::StrictMode));
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/json"));
    } else {
        request.setUrl(QUrl(url, QUrl::StrictMode));
        // Encoded pairs are plain ASCII, so this gives one byte per character. A value appended as
        // it stands must keep to Latin-1, or its other characters are lost here.
        postBody = params.toLatin1();
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        request.setHeader(QNetworkRequest::ContentLengthHeader, postBody.size());
    }
    // Must follow setUrl, because mayCarryHeader judges by the address already stored in the
    // request.
    setRawHeaders(request);
    request.setAttribute(kSessionAttribute, m_sessionStamp);
    if (!userData.isEmpty())
        request.setRawHeader(QByteArrayLiteral("userdata"), userData);
    return request;
}

QNetworkReply *CHttpBase::send(QNetworkAccessManager *manager, Method method,
                               const QNetworkRequest &request,
                               const QByteArray &postBody) const
{
    if (method == Method::Get)
        return manager->get(request);
    return manager->post(request, postBody);
}

QNetworkReply::NetworkError CHttpBase::syncRequest(Method method, const QString &url,
                                                   const QString &params, QByteArray &body,
                                                   const QByteArray &userData)
{
    // The one-call time-out is taken and reset before the network check, so a call that fails at
    // once does not leave it to the next one. With 1500 set, this call waits up to 1500 ms and the
    // following one uses the setting.
    const int timeoutMs = m_nextSyncTimeoutMs > 0 ? m_nextSyncTimeoutMs : CDeploySettings::syncTimeoutMs();
    m_nextSyncTimeoutMs = 0;
    if (!CCommonHelper::isNetworkAvailable())
        return QNetworkReply::UnknownNetworkError;

    QByteArray postBody;
    const QNetworkRequest request = buildRequest(method, url, params, userData, postBody);

    QEventLoop loop;
    QTimer timer;
    auto *manager = new QNetworkAccessManager(this);
    QNetworkReply *reply = send(manager, method, request, postBody);

    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    loop.exec();

    QNetworkReply::NetworkError result = reply->error();
    // Nothing has stopped the single-shot timer yet, so inactive means that it fired. The time-out
    // then overrides whatever error the reply reports.
    if (!timer.isActive()) {
        result = QNetworkReply::InternalServerError;  // timed out
    } else {
        timer.stop();
        if (result == QNetworkReply::NoError)
            body = reply->readAll();
    }

    reply->disconnect(&loop);
    reply->abort();
    reply->close();
    reply->deleteLater();
    manager->deleteLater();
    return result;
}

void CHttpBase::asynRequest(Method method, const QString &url, const QString &params,
                            const QByteArray &userData)
{
    // Without a network nothing is sent and neither sigRequestStarted nor sigGetAsynData follows
    // for this request.
    if (!CCommonHelper::isNetworkAvailable())
        return;

    // Asked with the same tag that goes out as the userdata header; the blocking path does not ask
    // the gate.
    if (m_requestGate && !m_requestGate(userData))
        return;

    QByteArray postBody;
    const QNetworkRequest request = buildRequest(method, url, params, userData, postBody);
    QNetworkReply *reply = send(asynManager(), method, request, postBody);
    emit sigRequestStarted(reply);
}

QNetworkAccessManager *CHttpBase::asynManager()
{
    // One manager: one network thread and kept connections instead of a
    // thread, a connection and its set-up per request.
    if (!m_asynManager) {
        // Reached at the first request and again after the manager was deleted elsewhere. Each new
        // manager needs its own connection to onFinished.
        m_asynManager = newLongLivedManager(this);
        connect(m_asynManager, &QNetworkAccessManager::finished, this, &CHttpBase::onFinished);
    }
    return m_asynManager;
}
