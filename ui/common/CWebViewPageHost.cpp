/*
 * Fills the widget with a QWebEngineView, hands loads, scripts and the web channel on to it or its
 * current page, and passes the view's loadFinished on as the host's own signal.
 */
#include "ui/common/CWebViewPageHost.h"

#include "common/DPIAdapter.h"
#include "ui/common/CWebEnginePage.h"

#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

CWebViewPageHost::CWebViewPageHost(int kind, QWidget *parent, QObject *pageParent)
    : CWebPageHost(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view = new QWebEngineView(this);
    // The page is swapped before the zoom and cache calls, which act on whatever page the view
    // holds at that moment.
    if (kind == FeedbackPage)
        m_view->setPage(new CWebEnginePage(pageParent));
    m_view->page()->setZoomFactor(DPIAdapter::getInstance()->getScale());
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->page()->profile()->clearHttpCache();
    layout->addWidget(m_view);
    connect(m_view, &QWebEngineView::loadFinished, this, &CWebPageHost::loadFinished);
}

void CWebViewPageHost::load(const QUrl &url)
{
    m_view->load(url);
}

void CWebViewPageHost::runJavaScript(const QString &script)
{
    m_view->page()->runJavaScript(script);
}

void CWebViewPageHost::setWebChannel(QWebChannel *channel)
{
    m_view->page()->setWebChannel(channel);
}
