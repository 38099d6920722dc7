#ifndef CBLANKPAGEHOST_H
#define CBLANKPAGEHOST_H

#include "ui/common/CWebPageHost.h"

// A page host with no web engine behind it, for a display platform that
// cannot render web pages (the offscreen one): it shows nothing, and every
// load reports failure.
class CBlankPageHost : public CWebPageHost
{
    Q_OBJECT
public:
    explicit CBlankPageHost(QWidget *parent = nullptr);

    void load(const QUrl &url) override;
    void runJavaScript(const QString &script) override;
};

#endif // CBLANKPAGEHOST_H
