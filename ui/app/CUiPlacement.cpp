/*
 * Places the main windows and the pop-ups and notes around them. Each call asks the coordinator's
 * CUiWindows afresh for the window or mode it works on, and does nothing to a window that has not
 * been made. The author's windowSize picks the layout: 0 means the rectangle remembered on the
 * window, 1 means filling the primary screen. toggleWindowSize, leaving full screen and a change
 * of the screen's free area lead to fitWindowToScreen, which then lets the window redo its frame
 * or panels.
 */
#include "ui/app/CUiPlacement.h"

#include "manager/CPublicManager.h"
#include "records/AuthorRecords.h"
#include "ui/app/CUiManager.h"
#include "ui/app/CUiToasts.h"
#include "ui/app/CUiWindows.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/creation/Widget_Creation.h"
#include "ui/creation/Widget_Creation_Content.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

namespace {
// Dynamic property on a main window that holds its remembered rectangle. It is only read here, so
// the code that sets it must use the same name.
const char *const kGeometryProperty = "CG";
constexpr int kFullScreenTipMs = 3000;
}

// The coordinator makes this part before CUiWindows, so nothing here may reach the windows yet;
// the connected lambda looks them up when the signal comes.
CUiPlacement::CUiPlacement(CUiManager &ui)
    : m_ui(ui)
{
    m_publicManager = CPublicManager::getInstance();
    if (qApp) {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            QObject::connect(screen, &QScreen::availableGeometryChanged, &m_ui,
                             [this]() { onScreenGeometryChanged(); });
    }
}

QPointer<QWidget> CUiPlacement::currentWindow() const
{
    return m_ui.windows().currentWindow();
}

QRect CUiPlacement::currentWindowRect() const
{
    return m_ui.windows().currentWindowRect();
}

bool CUiPlacement::isFullScreen() const
{
    QPointer<QWidget> window = m_ui.windows().currentWindow();
    return window && (window->windowState() & Qt::WindowFullScreen);
}

void CUiPlacement::setWindowFullScreen(bool on)
{
    QPointer<QWidget> window = m_ui.windows().currentWindow();
    if (!window)
        return;
    // Read before showNormal(), which clears the maximised and full screen flags; the new state is
    // worked out from this one.
    const Qt::WindowStates before = window->windowState();
    window->showNormal();
    Qt::WindowStates state;
    if (on) {
        // A maximised window keeps that flag under full screen, so it comes back maximised:
        // Maximized | FullScreen without FullScreen leaves Maximized.
        state = before == Qt::WindowMaximized ? (Qt::WindowMaximized | Qt::WindowFullScreen)
                                              : Qt::WindowStates(Qt::WindowFullScreen);
        QTimer::singleShot(CUiKinds::kDeferMs, &m_ui, [this]() {
            m_ui.toasts().showTip(CUiManager::tr("turn off the full screen by pressing esc key."), CUiKinds::TipSuccess,
                         kFullScreenTipMs);
        });
    } else {
        state = before & ~Qt::WindowFullScreen;
    }
    window->setWindowState(state);
    // Has to follow setWindowState(), because restoreNormalGeometry() leaves a window alone that
    // is still full screen or maximised.
    if (!on)
        restoreNormalGeometry(window);
    qInfo() << "window state" << state;
    if (Widget_Bookshelf *bookshelf = m_ui.windows().bookshelf())
        bookshelf->updateFrameState();
    if (Widget_Creation *creation = m_ui.windows().creation())
        creation->setPanelLayout();
}

void CUiPlacement::restoreNormalGeometry(QWidget *window)
{
    // Out of full screen the window takes back the rectangle it had before
    // (a maximised window is fitted to the screen as ever).
    if (window->windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized))
        return;
    if (m_publicManager->authorInfo().windowSize != 0) {
        fitWindowToScreen();
        return;
    }
    const QRect normal = window->property(kGeometryProperty).toRect();
    // A property that was never set reads as a null rectangle, which is not valid; the window then
    // stays where it is.
    if (normal.isValid())
        window->setGeometry(normal);
}

void CUiPlacement::fitWindowToScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    Widget_Bookshelf *bookshelf = m_ui.windows().bookshelf();
    Widget_Creation *creation = m_ui.windows().creation();
    // Every mode other than BookshelfMode counts as the writing window. The target is null while
    // that window is not made.
    QWidget *target = m_ui.windows().windowMode() == CUiKinds::BookshelfMode ? static_cast<QWidget *>(bookshelf)
                                                                     : static_cast<QWidget *>(creation);
    if (!screen || !target)
        return;
    const QRect available = screen->availableGeometry();
    const QRect full = screen->geometry();
    // When panels reserve space, the free area is used. Otherwise the window gets the whole screen
    // less two pixel rows: 1920 x 1080 gives 1920 x 1078.
    if (m_publicManager->authorInfo().windowSize == 1) {
        if (available != full)
            target->setGeometry(available);
        else
            target->setGeometry(0, 0, full.width(), full.height() - 2);
    } else {
        target->setGeometry(target->property(kGeometryProperty).toRect());
    }
    if (target == bookshelf)
        bookshelf->updateFrameState();
    else
        creation->setPanelLayout();
    target->show();
}

void CUiPlacement::onScreenGeometryChanged()
{
    // Neither a full screen window nor one on its remembered rectangle depends on the free area,
    // so a moved panel leaves them alone.
    if (isFullScreen() || m_publicManager->authorInfo().windowSize == 0)
        return;
    fitWindowToScreen();
}

void CUiPlacement::toggleWindowSize()
{
    // A reference into the shared author record, so that fitWindowToScreen() already reads the
    // flipped value. Any size other than 0 goes back to 0.
    int &size = m_publicManager->authorInfo().windowSize;
    size = size != 0 ? 0 : 1;
    fitWindowToScreen();
}

void CUiPlacement::showMinimized()
{
    if (QPointer<QWidget> window = m_ui.windows().currentWindow())
        window->showMinimized();
}

void CUiPlacement::moveToCenter(QWidget *w, QWidget *over)
{
    if (!w)
        return;
    if (over) {
        // The position is relative to the top left corner of `over`, which suits a child of it:
        // 200 x 100 in 800 x 600 lands at (300, 250).
        w->move((over->width() - w->width()) / 2, (over->height() - w->height()) / 2);
        return;
    }
    QPointer<QWidget> window = m_ui.windows().currentWindow();
    if (!window)
        return;
    const QRect main = window->geometry();
    // Here the window's own position is added: for a window at (100, 50) sized 1000 x 700, a 200 x
    // 100 pop-up goes to (500, 350).
    w->move(main.x() + (main.width() - w->width()) / 2, main.y() + (main.height() - w->height()) / 2);
}

void CUiPlacement::moveToCursor(QWidget *w, bool free)
{
    if (!w)
        return;
    QPoint target = QCursor::pos();
    if (!free) {
        QPointer<QWidget> window = m_ui.windows().currentWindow();
        if (!window)
            return;
        const QRect main = window->geometry();
        const int bottom = main.y() + main.height();
        // Only the lower edge is limited: with the bottom at 1000, a pop-up 200 high at y 900
        // moves up to 800.
        if (target.y() + w->height() > bottom)
            target.setY(bottom - w->height());
    }
    w->move(target);
}

void CUiPlacement::attachMemoWindow(QWidget *memo)
{
    if (!memo)
        return;
    Widget_Bookshelf *bookshelf = m_ui.windows().bookshelf();
    Widget_Creation *creation = m_ui.windows().creation();
    Widget_Creation_Content *content = creation ? creation->getContentWidget() : nullptr;
    QWidget *parent = nullptr;
    if (m_ui.windows().windowMode() == CUiKinds::BookshelfMode && bookshelf)
        parent = bookshelf;
    else if (m_ui.windows().windowMode() == CUiKinds::CreationMode && content)
        parent = content->getTextEdit();
    // Re-parenting resets the flags; the note keeps its own and floats.
    const Qt::WindowFlags flags = memo->windowFlags() | Qt::Dialog;
    // Without a parent for the current mode the note keeps the one it has. Changing the parent or
    // the flags hides a widget, so the note needs a show() afterwards.
    if (parent)
        memo->setParent(parent, flags);
    else
        memo->setWindowFlags(flags);
}
