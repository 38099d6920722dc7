/*
 * Multiplies the lengths of a built form by the display scale, widgets first and then layouts.
 * Both passes read the current lengths and write the product back, so a second run would scale
 * them again. At scale 1, or with a null widget, they change nothing.
 */
#include "ui/common/CDesignScale.h"

#include "common/DPIAdapter.h"

#include <QLayout>
#include <QWidget>

int CDesignScale::px(int n)
{
    return int(n * DPIAdapter::getInstance()->getScale());
}

void CDesignScale::apply(QWidget *window, QWidget *layoutsFrom)
{
    scaleFixedSizes(window);
    scaleLayouts(layoutsFrom);
}

void CDesignScale::scaleFixedSizes(QWidget *window)
{
    const double s = DPIAdapter::getInstance()->getScale();
    if (s == 1.0 || !window)
        return;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    // Zero and QWIDGETSIZE_MAX are Qt's values for "no limit" and must stay exact. Other lengths
    // are truncated: 25 at scale 1.5 becomes 37.
    auto px = [s](int n) { return n > 0 && n < QWIDGETSIZE_MAX ? int(n * s) : n; };
    for (QWidget *widget : widgets) {
        const QSize min = widget->minimumSize();
        const QSize max = widget->maximumSize();
        widget->setMinimumSize(px(min.width()), px(min.height()));
        widget->setMaximumSize(px(max.width()), px(max.height()));
    }
}

void CDesignScale::scaleLayouts(QWidget *from)
{
    const double s = DPIAdapter::getInstance()->getScale();
    if (s == 1.0 || !from)
        return;
    auto px = [s](int n) { return int(n * s); };
    const QList<QLayout *> layouts = from->findChildren<QLayout *>();
    for (QLayout *layout : layouts) {
        const QMargins m = layout->contentsMargins();
        layout->setContentsMargins(px(m.left()), px(m.top()), px(m.right()), px(m.bottom()));
        // Zero needs no scaling, and a negative spacing is no length.
        if (layout->spacing() > 0)
            layout->setSpacing(px(layout->spacing()));
    }
}
