/*
 * Turns a widget into a frameless window in two steps: the window flags and optional drag helper
 * come first, then CWindowShadow does its part for a panel, a pictured window or a menu. Menus get
 * no drag helper.
 */
#include "ui/common/CFramelessWindow.h"

#include "ui/common/CWindowShadow.h"
#include "ui/common/NcFramelessHelper.h"

#include <QMenu>
#include <QWidget>

NcFramelessHelper *CFramelessWindow::frame(QWidget *window, QWidget *panel,
                                           Qt::WindowFlags extraFlags, Drag drag)
{
    NcFramelessHelper *mover = makeFrameless(window, extraFlags, drag);
    CWindowShadow::frame(window, panel);
    return mover;
}

NcFramelessHelper *CFramelessWindow::framePictured(QWidget *window, Qt::WindowFlags extraFlags,
                                                   Drag drag)
{
    NcFramelessHelper *mover = makeFrameless(window, extraFlags, drag);
    CWindowShadow::framePictured(window);
    return mover;
}

void CFramelessWindow::menu(QMenu *menu)
{
    // Replaces the flags outright, so Qt::Popup has to be named again here.
    menu->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    CWindowShadow::menu(menu);
}

NcFramelessHelper *CFramelessWindow::makeFrameless(QWidget *window, Qt::WindowFlags extraFlags,
                                                   Drag drag)
{
    // Existing flags are kept. Qt hides a visible window when its flags change, so this belongs
    // before show.
    window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint | extraFlags);
    if (drag == Drag::None)
        return nullptr;
    auto *mover = new NcFramelessHelper(window);
    mover->setMovable(true);
    mover->setResizable(drag == Drag::MoveAndResize);
    mover->attachTo(window);
    return mover;
}
