#include "ui/common/CQuickSceneBackend.h"

#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGRendererInterface>

void CQuickSceneBackend::chooseOnce()
{
    static bool chosen = false;
    if (chosen)
        return;
    chosen = true;
    // A backend named by the environment or set earlier stays.
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !QQuickWindow::sceneGraphBackend().isEmpty())
        return;
    QOpenGLContext probe;
    if (!probe.create())
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
}
