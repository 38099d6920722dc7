#include "CHttpFrontend.h"
#include "CWebViewPages.h"

#include "CApiRouter.h"
#include "CServiceConfig.h"
#include "CServiceLog.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray envelope(const TS_ServiceReply &reply, const std::string &userData)
{
    QJsonObject object{
        {QStringLiteral("code"), reply.code},
        {QStringLiteral("msg"), reply.msg},
        {QStringLiteral("server_time"), QDateTime::currentSecsSinceEpoch()},
        {QStringLiteral("userdata"), QString::fromLatin1(QByteArray::fromStdString(userData))},
        {QStringLiteral("content"), reply.content.isObject() || reply.content.isArray()
                                        ? reply.content
                                        : QJsonValue(QJsonObject())},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void setEnvelope(httplib::Response &response, const TS_ServiceReply &reply, const std::string &userData)
{
    const QByteArray body = envelope(reply, userData);
    response.set_content(body.constData(), size_t(body.size()), "application/json; charset=utf-8");
}

bool isFormOrEmpty(const httplib::Request &request, const std::string &body)
{
    if (body.empty())
        return true;
    return request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
}

} // namespace

CHttpFrontend::CHttpFrontend(CApiRouter &router, const CServiceConfig &config, QObject *parent)
    : QObject(parent), m_router(router), m_config(config), m_server(new httplib::Server)
{
}

CHttpFrontend::~CHttpFrontend()
{
    if (m_server)
        m_server->stop();
    if (m_listenThread.joinable())
        m_listenThread.join();
}

bool CHttpFrontend::start(QString *error)
{
    m_server->set_payload_max_length(size_t(m_config.maxBodyBytes));
    const QString images = m_config.dataDir + QStringLiteral("/img");
    if (!QDir().mkpath(images) || !m_server->set_mount_point("/img", images.toStdString())) {
        *error = QStringLiteral("cannot serve the head images from %1").arg(images);
        return false;
    }
    m_server->set_tcp_nodelay(true);
    m_server->set_keep_alive_max_count(1000);
    // An idle kept connection holds one of the workers: let it go soon.
    m_server->set_keep_alive_timeout(1);
    m_server->Get(R"(/webView/[A-Za-z0-9_.-]+)", [this](const httplib::Request &request, httplib::Response &response) {
        QByteArray page;
        QByteArray type;
        if (CWebViewPages::find(QString::fromStdString(request.path), &page, &type))
            response.set_content(page.toStdString(), type.constData());
        else
            handle(request, response, std::string());
    });
    m_server->Get(".*", [this](const httplib::Request &request, httplib::Response &response) {
        handle(request, response, std::string());
    });
    // The body is read here and its form parsed below, so that the size
    // limit is ours (the library's own form limit is a few kilobytes).
    m_server->Post(".*", [this](const httplib::Request &request, httplib::Response &response,
                                const httplib::ContentReader &reader) {
        std::string body;
        const bool complete = reader([&body](const char *data, size_t length) {
            body.append(data, length);
            return true;
        });
        if (!complete) {
            answerError(request, response);
            return;
        }
        handle(request, response, body);
    });
    m_server->set_error_handler([this](const httplib::Request &request, httplib::Response &response) {
        answerError(request, response);
    });

    const std::string host = m_config.listenAddress.toStdString();
    if (m_config.port == 0) {
        m_port = m_server->bind_to_any_port(host);
    } else if (m_server->bind_to_port(host, m_config.port)) {
        m_port = m_config.port;
    }
    if (m_port <= 0) {
        *error = QStringLiteral("cannot listen on %1:%2").arg(m_config.listenAddress).arg(m_config.port);
        return false;
    }
    m_listenThread = std::thread([this] {
        m_server->listen_after_bind();
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
    return true;
}

void CHttpFrontend::stop()
{
    m_server->stop();
}

void CHttpFrontend::handle(const httplib::Request &request, httplib::Response &response,
                          const std::string &body)
{
    const std::string userData = request.get_header_value("userdata");
    if (!isFormOrEmpty(request, body)) {
        TS_ServiceReply refused;
        refused.code = kCodeRefused;
        refused.msg = QStringLiteral("the body must be a form (application/x-www-form-urlencoded)");
        setEnvelope(response, refused, userData);
        return;
    }

    TS_ServiceRequest call;
    call.method = QString::fromStdString(request.method);
    call.path = QString::fromStdString(request.path);
    httplib::Params params = request.params;   // the query's
    if (!body.empty())
        httplib::detail::parse_query_text(body, params);
    for (const auto &param : params) {
        const QString key = QString::fromUtf8(param.first.data(), int(param.first.size()));
        if (!call.params.contains(key))   // the first of repeated keys counts
            call.params.insert(key, QByteArray::fromStdString(param.second));
    }
    call.token = QByteArray::fromStdString(request.get_header_value("token"));
    call.uniqueCodeHeader = QByteArray::fromStdString(request.get_header_value("uniquecode"));
    call.userData = QByteArray::fromStdString(userData);
    call.baseUrl = QStringLiteral("http://%1:%2").arg(m_config.listenAddress).arg(m_port).toLatin1();

    TS_ServiceReply reply;
    QMetaObject::invokeMethod(this, [this, &call, &reply] { reply = m_router.dispatch(call); },
                              Qt::BlockingQueuedConnection);
    setEnvelope(response, reply, userData);
}

void CHttpFrontend::answerError(const httplib::Request &request, httplib::Response &response)
{
    TS_ServiceReply refused;
    refused.code = kCodeRefused;
    if (response.status == 413)
        refused.msg = QStringLiteral("the request body is larger than %1 bytes").arg(m_config.maxBodyBytes);
    else if (response.status == 404)
        refused.msg = QStringLiteral("unknown path %1").arg(QString::fromStdString(request.path));
    else
        refused.msg = QStringLiteral("malformed request (HTTP %1)").arg(response.status);
    setEnvelope(response, refused, request.get_header_value("userdata"));
}
