// The part of DPIAdapter that asks the screen: the user interface library's.
#include "common/DPIAdapter.h"

#include <QGuiApplication>
#include <QScreen>

QSize DPIAdapter::getWindowSize() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return windowSizeForScreen(screen ? screen->size() : QSize());
}
