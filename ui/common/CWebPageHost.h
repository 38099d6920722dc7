#ifndef CWEBPAGEHOST_H
#define CWEBPAGEHOST_H

#include <QWidget>

#include <functional>

class QUrl;
class QWebChannel;
class QWebEngineView;

// Where an embedded web page of the bookshelf lives: load an address, run a
// script in the page, report the end of a load. The program hosts a real web
// view; tests install hosts of their own, since web views need a display.
class CWebPageHost : public QWidget
{
    Q_OBJECT
public:
    enum Kind { StatisticsPage = 0, FeedbackPage = 1 };
    using Factory = std::function<CWebPageHost *(int kind, QWidget *parent)>;

    explicit CWebPageHost(QWidget *parent = nullptr);

    static CWebPageHost *create(int kind, QWidget *parent);
    // Replaces the real web view for every later page (null: the real one).
    static void setFactory(Factory factory);

    virtual void load(const QUrl &url) = 0;
    virtual void runJavaScript(const QString &script) = 0;
    // The channel that carries the page's bridge object.
    virtual void setWebChannel(QWebChannel *channel) { Q_UNUSED(channel) }
    virtual QWebEngineView *view() const { return nullptr; }

signals:
    void loadFinished(bool ok);
};

#endif // CWEBPAGEHOST_H
