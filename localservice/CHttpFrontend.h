#ifndef CHTTPFRONTEND_H
#define CHTTPFRONTEND_H

#include "CBodyLimits.h"
#include "CCallRunner.h"
#include "CHttpConnection.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTcpServer>
#include <QTimer>

class CApiRouter;
struct CServiceConfig;

// The HTTP side of the service, on the main thread's event loop: no client
// can hold a worker, however slowly it sends. Every request must arrive
// whole (head and body) within a deadline, bodies (chunked ones too) and
// addresses are limited, and each client address may keep only so many
// connections still sending their first request (all local clients share
// one address: one over the cap that sends a whole request is served).
// Near the cap on all connections, kept connections idle between requests
// give way to new ones, the longest idle first. Only requests naming one of
// the service's host names are served. Every call is handed to the router
// and answered with the envelope {"code","msg","server_time","userdata","content"}, refusals too.
// GET also serves the service's own pages and pictures and the head images.
class CHttpFrontend : public QObject
{
    Q_OBJECT
public:
    CHttpFrontend(CApiRouter &router, const CServiceConfig &config, QObject *parent = nullptr);
    ~CHttpFrontend() override;

    bool start(QString *error);
    int port() const { return m_port; }
    // Stops accepting calls and quits the application.
    void stop();

private:
    void onNewConnection();
    void onRequest(CHttpConnection *connection, const TS_HttpRequest &request);
    void onFailed(CHttpConnection *connection, int status, const QByteArray &target);
    void onClosed(CHttpConnection *connection);
    void sweep();
    void refuseOverCap(CHttpConnection *connection);
    void makeRoom();
    bool hasTooManyFields(CHttpConnection *connection, const TS_HttpRequest &request, const QByteArray &query);

    void answerPage(CHttpConnection *connection, const TS_HttpRequest &request, const QByteArray &path,
                    const QByteArray &query);
    bool serveFile(CHttpConnection *connection, const QByteArray &path);
    void answerApi(CHttpConnection *connection, const TS_HttpRequest &request,
                   const QByteArray &path, const QByteArray &query);

    CCallRunner m_calls;
    const CServiceConfig &m_config;
    QTcpServer m_server;
    QTimer m_sweep;
    TS_HttpLimits m_limits;
    CBodyLimits m_bodyLimits;
    QSet<CHttpConnection *> m_connections;
    QHash<QString, int> m_perAddress;
    QSet<CHttpConnection *> m_overAddressCap;   // waiting for a whole first request
    QByteArray m_baseUrl;
    int m_port = 0;
};

#endif // CHTTPFRONTEND_H
