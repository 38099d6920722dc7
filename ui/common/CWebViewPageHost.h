#ifndef CWEBVIEWPAGEHOST_H
#define CWEBVIEWPAGEHOST_H

#include "ui/common/CWebPageHost.h"

class CWebEnginePage;

// The real host: a web view without a context menu whose page is zoomed to
// the display scale and starts with an empty cache.
class CWebViewPageHost : public CWebPageHost
{
    Q_OBJECT
public:
    // pageParent owns the page object of the feedback page; the statistics
    // page uses the view's default page.
    CWebViewPageHost(int kind, QWidget *parent, QObject *pageParent);

    void load(const QUrl &url) override;
    void runJavaScript(const QString &script) override;
    void setWebChannel(QWebChannel *channel) override;
    QWebEngineView *view() const override { return m_view; }

private:
    QWebEngineView *m_view = nullptr;
};

#endif // CWEBVIEWPAGEHOST_H
