/*
 * Picks the page host a caller gets: an installed factory comes first, then a blank page on the
 * offscreen platform, otherwise the real web view.
 */
#include "ui/common/CWebPageHost.h"

#include "ui/common/CBlankPageHost.h"
#include "ui/common/CWebViewPageHost.h"

#include <QGuiApplication>

namespace {
CWebPageHost::Factory &factory()
{
    // Built on first use, so a factory can be installed even during static initialisation.
    static CWebPageHost::Factory instance;
    return instance;
}
}

CWebPageHost::CWebPageHost(QWidget *parent)
    : QWidget(parent)
{
}

CWebPageHost *CWebPageHost::create(int kind, QWidget *parent)
{
    if (factory())
        return factory()(kind, parent);
    // The offscreen platform has no graphics context for the web engine.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return new CBlankPageHost(parent);
    return new CWebViewPageHost(kind, parent, parent);
}

void CWebPageHost::setFactory(Factory f)
{
    factory() = std::move(f);
}
