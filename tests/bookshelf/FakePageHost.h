#ifndef FAKEPAGEHOST_H
#define FAKEPAGEHOST_H

#include <QStringList>
#include <QUrl>

#include "ui/common/CWebPageHost.h"

// A page host that records what the content pages ask of their web page.
class FakePageHost : public CWebPageHost
{
    Q_OBJECT
public:
    FakePageHost(int kind, QWidget *parent)
        : CWebPageHost(parent)
        , kind(kind)
    {
    }
    void load(const QUrl &url) override { loads << url; }
    void runJavaScript(const QString &script) override { scripts << script; }
    void setWebChannel(QWebChannel *c) override { channel = c; }
    void finish(bool ok) { emit loadFinished(ok); }

    int kind;
    QList<QUrl> loads;
    QStringList scripts;
    QWebChannel *channel = nullptr;
};

#endif // FAKEPAGEHOST_H
