#ifndef CHTTPFRONTEND_H
#define CHTTPFRONTEND_H

#include <QObject>

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
}

class CApiRouter;
struct CServiceConfig;

// The HTTP side of the service. The HTTP library parses requests on its own
// worker threads; each call is then handed to the router on the thread that
// owns this object (the main thread), one at a time, and answered with the
// envelope {"code","msg","server_time","userdata","content"}.
class CHttpFrontend : public QObject
{
    Q_OBJECT
public:
    CHttpFrontend(CApiRouter &router, const CServiceConfig &config, QObject *parent = nullptr);
    ~CHttpFrontend() override;

    bool start(QString *error);
    int port() const { return m_port; }
    // Stops accepting calls; quits the application once the workers are done.
    void stop();

private:
    void handle(const httplib::Request &request, httplib::Response &response, const std::string &body);
    void answerError(const httplib::Request &request, httplib::Response &response);

    CApiRouter &m_router;
    const CServiceConfig &m_config;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_listenThread;
    int m_port = 0;
};

#endif // CHTTPFRONTEND_H
