/*
 * Renders nothing and answers each load with a failure signal posted to the event loop, so it
 * arrives after load returns.
 */
#include "ui/common/CBlankPageHost.h"

#include <QDebug>
#include <QTimer>
#include <QUrl>

CBlankPageHost::CBlankPageHost(QWidget *parent)
    : CWebPageHost(parent)
{
}

void CBlankPageHost::load(const QUrl &url)
{
    qDebug() << "no web engine on this display; not loaded:" << url.toString(QUrl::RemoveQuery);
    QTimer::singleShot(0, this, [this]() { emit loadFinished(false); });
}

void CBlankPageHost::runJavaScript(const QString &)
{
}
