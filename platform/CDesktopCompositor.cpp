/*
 * Chooses a card window's background attributes by whether translucency works.
 */
#include "platform/CDesktopCompositor.h"

#include <QWidget>
#include <QX11Info>

bool CDesktopCompositor::blendsTranslucentWindows()
{
    if (!QX11Info::isPlatformX11())
        return true;
    return QX11Info::isCompositingManagerRunning();
}

void CDesktopCompositor::prepareCardWindow(QWidget *window)
{
    if (blendsTranslucentWindows()) {
        window->setAttribute(Qt::WA_TranslucentBackground, true);
        return;
    }
    // Both attributes are reset so that Qt paints a full background, leaving no pixels unpainted.
    window->setAttribute(Qt::WA_TranslucentBackground, false);
    window->setAttribute(Qt::WA_NoSystemBackground, false);
    window->setAutoFillBackground(true);
}
