#ifndef NCFRAMELESSHELPER_H
#define NCFRAMELESSHELPER_H

#include <QCursor>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QRect>

class QWidget;
class QMouseEvent;

// Makes attached widgets frameless and gives back what the window frame did:
// moving by dragging anywhere and resizing at the edges and corners.
class NcFramelessHelper : public QObject
{
public:
    // Width of the edge zone in pixels (not scaled by the display scale).
    static constexpr int kBorder = 10;

    struct Edges
    {
        bool left = false;
        bool right = false;
        bool top = false;
        bool bottom = false;
        bool topLeft() const { return top && left; }
        bool bottomLeft() const { return bottom && left; }
        bool topRight() const { return top && right; }
        bool bottomRight() const { return bottom && right; }
        bool onEdge() const { return left || right || top || bottom; }
    };

    explicit NcFramelessHelper(QObject *parent = nullptr);
    ~NcFramelessHelper() override;

    void attachTo(QWidget *w);
    void detachFrom(QWidget *w);
    void setMovable(bool movable);
    void setResizable(bool resizable);
    bool isMovable() const { return m_movable; }
    bool isResizable() const { return m_resizable; }
    bool isAttached(QWidget *w) const { return m_widgets.contains(w); }

    // Which edges of r the global point p lies on (right and bottom bounds
    // are one pixel beyond the last column and row).
    static Edges hitTest(const QRect &r, const QPoint &p);

    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    struct State
    {
        QWidget *widget = nullptr;
        bool leftPressed = false;
        QPoint dragOffset;
        Edges pressedEdges;
        Edges hoverEdges;
        bool cursorChanged = false;
        Qt::WindowFlags savedFlags;
        bool wasVisible = false;
        QCursor cursor;
    };

    void restore(State &state);
    void handlePress(State &state, QMouseEvent *event);
    void handleMove(State &state, const QPoint &globalPos);
    void resizeTo(State &state, const QPoint &globalPos);
    void updateCursor(State &state, const QPoint &globalPos);

    QHash<QWidget *, State> m_widgets;
    bool m_movable = true;
    bool m_resizable = true;
    QCursor m_cursor;
};

#endif // NCFRAMELESSHELPER_H
