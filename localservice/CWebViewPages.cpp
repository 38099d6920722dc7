/*
 * Maps three fixed request paths to pages built into the Qt resources and hands back their bytes,
 * so a path from a request is compared but never used as a file name.
 */
#include "CWebViewPages.h"

#include <QFile>

bool CWebViewPages::find(const QString &path, QByteArray *body, QByteArray *contentType)
{
    QString resource;
    if (path == QLatin1String("/webView/feedback.html")) {
        resource = QStringLiteral(":/localservice/webview/feedback.html");
        *contentType = "text/html; charset=utf-8";
    } else if (path == QLatin1String("/webView/callApp.html")) {
        // The competition invitation: hands the room to the program.
        resource = QStringLiteral(":/localservice/webview/callApp.html");
        *contentType = "text/html; charset=utf-8";
    } else if (path == QLatin1String("/webView/inkfarn-channel.js")) {
        resource = QStringLiteral(":/localservice/webview/inkfarn-channel.js");
        *contentType = "application/javascript; charset=utf-8";
    } else {
        return false;
    }
    // The content type is already set here, so both outputs count only when the result is true.
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *body = file.readAll();
    return true;
}
