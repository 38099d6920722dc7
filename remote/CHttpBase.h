#ifndef CHTTPBASE_H
#define CHTTPBASE_H

#include "remote/CHttpParams.h"

#include <QByteArray>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>

#include <functional>

class QNetworkAccessManager;
class QNetworkRequest;

// The HTTP transport of the service client: GET with the parameters in the
// query or form-encoded POST, blocking (a nested event loop, bounded by the
// synchronous time-out setting) or asynchronous (the finished reply goes out
// through sigGetAsynData). A blocking call gets a network access manager of
// its own; the asynchronous calls share one, which keeps its connections to
// the service open between requests.
class CHttpBase : public QObject
{
    Q_OBJECT

public:
    explicit CHttpBase(QObject *parent = nullptr);

    // Blocking calls: 0 on success and then body holds the reply body; the
    // network layer's error otherwise, 401 (InternalServerError) after the
    // time-out, 99 (UnknownNetworkError) when the network check fails. The
    // body is left untouched on every failure.
    QNetworkReply::NetworkError httpGet(const QString &url, const QString &params,
                                        QByteArray &body, const QByteArray &userData);
    QNetworkReply::NetworkError httpPost(const QString &url, const QString &params,
                                         QByteArray &body, const QByteArray &userData);

    // Asynchronous calls: the reply arrives through sigGetAsynData; its
    // receiver deletes the reply (never its manager, which the next requests
    // use; a manager deleted anyway is replaced at the next request).
    void httpGet_asyn(const QString &url, const QString &params, const QByteArray &userData);
    void httpPost_asyn(const QString &url, const QString &params,
                       const QByteArray &userData);

    // Ends an asynchronous request without an answer: its end never reaches
    // sigGetAsynData, its connection is closed and the reply deleted.
    static void abortQuietly(QNetworkReply *reply);

    // Decides whether an asynchronous request with that tag may leave now
    // (the job manager keeps one request per queued job open). Unset: all.
    using RequestGate = std::function<bool(const QByteArray &userData)>;
    void setRequestGate(RequestGate gate) { m_requestGate = std::move(gate); }

    // Sets every entry of the header map the request's address may carry as
    // a raw header of the request.
    void setRawHeaders(QNetworkRequest &request) const;

    // A network access manager for the life of the program: owned by owner,
    // and deleted with the application object at the latest. Each manager
    // runs a network thread; one left open at exit would still be connecting
    // while the libraries unload.
    static QNetworkAccessManager *newLongLivedManager(QObject *owner);

    // The session the requests belong to. Every request carries the stamp
    // of the session that was installed when it left (kept in the request,
    // never sent), so that an answer can be told from one of an earlier
    // session or of a request sent with none. 0: no session.
    void beginSession();
    void endSession();
    quint64 sessionStamp() const { return m_sessionStamp; }
    static quint64 sessionOf(const QNetworkRequest &request);
    static quint64 sessionOf(const QNetworkReply *reply);

    // An address as the log may show it: scheme, host, port and path, never
    // the query (it carries the author's parameters) nor user information.
    static QString pathForLog(const QUrl &url);

signals:
    void sigGetAsynData(QNetworkReply *reply);
    // An asynchronous request left; its reply arrives later through
    // sigGetAsynData unless it is aborted.
    void sigRequestStarted(QNetworkReply *reply);

public slots:
    void onFinished(QNetworkReply *reply);

protected:
    // Whether a header of the map may go to the address (every one by default).
    virtual bool mayCarryHeader(const QByteArray &name, const QUrl &url) const;

    QMap<QByteArray, QByteArray> m_rawHeaders;  // sent on every request
    CHttpParams m_params;                       // the request being built
    RequestGate m_requestGate;
    // The time-out of the next blocking call only (0: the setting's).
    int m_nextSyncTimeoutMs = 0;

private:
    enum class Method { Get, Post };

    QNetworkRequest buildRequest(Method method, const QString &url, const QString &params,
                                 const QByteArray &userData, QByteArray &postBody) const;
    QNetworkReply *send(QNetworkAccessManager *manager, Method method,
                        const QNetworkRequest &request, const QByteArray &postBody) const;
    QNetworkReply::NetworkError syncRequest(Method method, const QString &url,
                                            const QString &params, QByteArray &body,
                                            const QByteArray &userData);
    void asynRequest(Method method, const QString &url, const QString &params,
                     const QByteArray &userData);
    QNetworkAccessManager *asynManager();

    QPointer<QNetworkAccessManager> m_asynManager;
    quint64 m_sessionStamp = 0;
    quint64 m_lastSessionStamp = 0;
};

#endif // CHTTPBASE_H
