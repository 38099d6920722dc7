/*
 * Creates web page hosts through an installed factory, or as CWebViewPageHost when none is set.
 */
#include "ui/bookshelf/CWebPageHost.h"

#include "ui/bookshelf/CWebViewPageHost.h"

namespace {
// A function-local static exists before its first use, whatever the start-up order.
CWebPageHost::Factory &factory()
{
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
    return new CWebViewPageHost(kind, parent, parent);
}

void CWebPageHost::setFactory(Factory f)
{
    factory() = std::move(f);
}
