/*
 * As an event filter on the application, gives a title to untitled top-level widgets when they are
 * shown, tool tips and menus excepted.
 */
#include "ui/common/CWindowTitles.h"

#include "ui/common/CBaseTitleBar.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

void CWindowTitles::install()
{
    static CWindowTitles *filter = nullptr;
    // Without an application object the pointer stays null, so a later call can still install the
    // filter; once it is set, further calls do nothing.
    if (filter || !qApp)
        return;
    filter = new CWindowTitles(qApp);
    qApp->installEventFilter(filter);
}

QString CWindowTitles::programName()
{
    return tr("Inkfarn Writing");
}

void CWindowTitles::name(QWidget *window)
{
    if (!window || !window->isWindow() || !window->windowTitle().isEmpty())
        return;
    for (const CBaseTitleBar *bar : window->findChildren<CBaseTitleBar *>()) {
        // findChildren() also descends into child windows, so a bar that belongs to another window
        // is passed over.
        if (bar->window() == window && !bar->title().isEmpty()) {
            window->setWindowTitle(bar->title());
            return;
        }
    }
    window->setWindowTitle(programName());
}

bool CWindowTitles::eventFilter(QObject *watched, QEvent *event)
{
    // Tool tips and menus never reach a task bar.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow() && widget->windowType() != Qt::ToolTip && !widget->inherits("QMenu"))
            name(widget);
    }
    return QObject::eventFilter(watched, event);
}
