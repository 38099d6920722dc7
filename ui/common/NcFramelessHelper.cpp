/*
 * Lets frameless windows be moved and resized with the mouse. attachTo() saves a widget's flags in
 * a State, removes the frame and installs this object as event filter; eventFilter() finds that
 * State again and routes presses, moves and hovers. A press fixes the edges and the offset that
 * later moves use until the left button is released. The filter returns false throughout, so the
 * widgets still get their events.
 */
#include "ui/common/NcFramelessHelper.h"

#include <QEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QWidget>

NcFramelessHelper::NcFramelessHelper(QObject *parent)
    : QObject(parent)
{
}

NcFramelessHelper::~NcFramelessHelper()
{
    // keys() returns a list of its own, so detachFrom() can erase map entries during the loop.
    const QList<QWidget *> widgets = m_widgets.keys();
    for (QWidget *w : widgets)
        detachFrom(w);
}

void NcFramelessHelper::attachTo(QWidget *w)
{
    // A second attach would save the frameless flags as the ones to restore.
    if (!w || m_widgets.contains(w))
        return;
    State state;
    state.widget = w;
    state.savedFlags = w->windowFlags();
    state.wasVisible = w->isVisible();
    state.cursor = w->cursor();
    w->setMouseTracking(true);
    // The task bar keeps its minimise entry and window menu.
    w->setWindowFlags(w->windowFlags() | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint);
    w->setAttribute(Qt::WA_Hover, true);
    // setWindowFlags() hides the widget, so one that was visible is shown again.
    if (state.wasVisible)
        w->setVisible(true);
    w->setCursor(m_cursor);
    m_widgets.insert(w, state);
    w->installEventFilter(this);
    // A widget destroyed while attached must not be touched again.
    connect(w, &QObject::destroyed, this, [this, w]() { m_widgets.remove(w); });
}

void NcFramelessHelper::detachFrom(QWidget *w)
{
    auto it = m_widgets.find(w);
    if (it == m_widgets.end())
        return;
    // Copied first, because erase() ends the life of the entry that restore() needs.
    State state = it.value();
    m_widgets.erase(it);
    disconnect(w, &QObject::destroyed, this, nullptr);
    restore(state);
}

void NcFramelessHelper::restore(State &state)
{
    QWidget *w = state.widget;
    w->removeEventFilter(this);
    w->setMouseTracking(false);
    w->setAttribute(Qt::WA_Hover, false);
    const bool visible = w->isVisible();
    w->setWindowFlags(state.savedFlags);
    if (visible)
        w->setVisible(true);
}

void NcFramelessHelper::setMovable(bool movable)
{
    m_movable = movable;
}

void NcFramelessHelper::setResizable(bool resizable)
{
    m_resizable = resizable;
}

NcFramelessHelper::Edges NcFramelessHelper::hitTest(const QRect &r, const QPoint &p)
{
    // Each flag tests one axis, so near a corner two are true at once. With x = 100 and w = 400
    // the right strip runs from 500 - kBorder to 500, both ends included.
    Edges e;
    const int x = r.x();
    const int y = r.y();
    const int w = r.width();
    const int h = r.height();
    e.left = p.x() >= x && p.x() <= x + kBorder;
    e.right = p.x() >= x + w - kBorder && p.x() <= x + w;
    e.top = p.y() >= y && p.y() <= y + kBorder;
    e.bottom = p.y() >= y + h - kBorder && p.y() <= y + h;
    return e;
}

bool NcFramelessHelper::eventFilter(QObject *obj, QEvent *event)
{
    if (!obj->isWidgetType())
        return false;
    auto it = m_widgets.find(static_cast<QWidget *>(obj));
    if (it == m_widgets.end())
        return false;
    State &state = it.value();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        handlePress(state, static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            state.leftPressed = false;
            state.pressedEdges = Edges();
        }
        break;
    case QEvent::MouseMove:
        handleMove(state, static_cast<QMouseEvent *>(event)->globalPos());
        break;
    case QEvent::HoverMove:
        if (m_resizable) {
            // Hover positions are local to the widget, while hitTest() compares global ones.
            const QPoint local = static_cast<QHoverEvent *>(event)->pos();
            updateCursor(state, state.widget->mapToGlobal(local));
        }
        break;
    case QEvent::Leave:
        // During a drag the pointer can run ahead of the window, so the cursor stays.
        if (!state.leftPressed)
            state.widget->unsetCursor();
        break;
    default:
        break;
    }
    return false;
}

void NcFramelessHelper::handlePress(State &state, QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    state.leftPressed = true;
    const QRect frame = state.widget->frameGeometry();
    state.pressedEdges = hitTest(frame, event->globalPos());
    // A press at (130, 80) on a frame at (100, 50) gives (30, 30); handleMove() subtracts this,
    // which keeps the grabbed point under the pointer.
    state.dragOffset = event->globalPos() - frame.topLeft();
}

void NcFramelessHelper::handleMove(State &state, const QPoint &globalPos)
{
    if (state.leftPressed) {
        // With resizing off, a press on an edge drags the window like any other.
        if (m_resizable && state.pressedEdges.onEdge())
            resizeTo(state, globalPos);
        else if (m_movable)
            state.widget->move(globalPos - state.dragOffset);
    } else if (m_resizable) {
        updateCursor(state, globalPos);
    }
}

void NcFramelessHelper::resizeTo(State &state, const QPoint &p)
{
    QWidget *w = state.widget;
    const QRect frame = w->frameGeometry();
    int left = frame.left();
    int top = frame.top();
    int right = frame.right();
    int bottom = frame.bottom();
    const Edges &e = state.pressedEdges;
    // Corners come before single edges, which would move just one of the two sides.
    if (e.topLeft()) {
        left = p.x();
        top = p.y();
    } else if (e.bottomLeft()) {
        left = p.x();
        bottom = p.y();
    } else if (e.topRight()) {
        right = p.x();
        top = p.y();
    } else if (e.bottomRight()) {
        right = p.x();
        bottom = p.y();
    } else if (e.left) {
        left = p.x();
    } else if (e.right) {
        right = p.x();
    } else if (e.top) {
        top = p.y();
    } else if (e.bottom) {
        bottom = p.y();
    }
    QRect rect(QPoint(left, top), QPoint(right, bottom));
    // A side dragged well past the opposite one gives an invalid rectangle, and the window stays
    // as it is.
    if (!rect.isValid())
        return;
    // Below the minimum the dragged side goes back to where it was: with a minimum of 200 and a
    // frame from 100 to 399, a right side at 250 would leave a width of 151, so it returns to 399.
    if (rect.width() < w->minimumWidth()) {
        if (left == frame.left())
            rect.setRight(frame.right());
        else
            rect.setLeft(frame.left());
    }
    if (rect.height() < w->minimumHeight()) {
        if (top == frame.top())
            rect.setBottom(frame.bottom());
        else
            rect.setTop(frame.top());
    }
    w->setGeometry(rect);
}

void NcFramelessHelper::updateCursor(State &state, const QPoint &globalPos)
{
    QWidget *w = state.widget;
    // A full-screen or maximised window shows no resize cursor, and one set earlier is taken back.
    if (w->isFullScreen() || w->isMaximized()) {
        if (state.cursorChanged) {
            w->unsetCursor();
            state.cursorChanged = false;
        }
        return;
    }
    const Edges e = hitTest(w->frameGeometry(), globalPos);
    state.hoverEdges = e;
    if (e.topLeft() || e.bottomRight()) {
        w->setCursor(Qt::SizeFDiagCursor);
    } else if (e.topRight() || e.bottomLeft()) {
        w->setCursor(Qt::SizeBDiagCursor);
    } else if (e.left || e.right) {
        w->setCursor(Qt::SizeHorCursor);
    } else if (e.top || e.bottom) {
        w->setCursor(Qt::SizeVerCursor);
    } else {
        if (state.cursorChanged) {
            w->unsetCursor();
            state.cursorChanged = false;
        }
        w->setCursor(state.cursor);
        return;
    }
    state.cursorChanged = true;
}
