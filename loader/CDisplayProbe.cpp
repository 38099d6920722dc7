/*
 * Reads the primary screen through Qt and leaves the arithmetic to compute, which needs no screen.
 */
#include "CDisplayProbe.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGlobal>

bool CDisplayProbe::measure(T_DisplayValues *values)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    *values = compute(screen->size(), qApp->devicePixelRatio(), screen->logicalDotsPerInchX());
    return true;
}

T_DisplayValues CDisplayProbe::compute(const QSize &size, double ratio, double logicalDpiX)
{
    T_DisplayValues values;
    // A width of 1536 at ratio 1.25 gives 1920 device pixels.
    values.rwidth = qRound(size.width() * ratio);
    values.rheight = qRound(size.height() * ratio);
    values.dpiScale = logicalDpiX / 96.0;
    return values;
}
