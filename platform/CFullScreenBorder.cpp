#include "platform/CFullScreenBorder.h"

#include <QWidget>

bool CFullScreenBorder::setHasBorderInFullScreen(QWidget *window, bool border)
{
    Q_UNUSED(border)
    if (window)
        window->winId();  // the native window exists either way, as it would there
    return false;
}
