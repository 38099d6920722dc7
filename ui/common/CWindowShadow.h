#ifndef CWINDOWSHADOW_H
#define CWINDOWSHADOW_H

#include <QObject>
#include <QPointer>

class QMenu;
class QWidget;

// The see-through margin of a frameless window, where its shadow is drawn.
// It needs a window system that blends: without one the margin would show as
// a thick black frame. Then the window draws no shadow, is opaque and is cut
// to the pixels its panels cover, so only those show.
class CWindowShadow : public QObject
{
    Q_OBJECT
public:
    // A window whose panel lies inside its margin: the soft shadow goes
    // around the panel.
    static void frame(QWidget *window, QWidget *panel);
    // A window whose pictures carry their own shadow (and arrow).
    static void framePictured(QWidget *window);
    // A pop-up menu whose style sheet rounds its corners.
    static void menu(QMenu *menu);
    // A main window: see-through where it blends; its margin comes from
    // margin() and disappears without blending.
    static void frameMain(QWidget *window);

    // Whether the windows set up now get their see-through margin.
    static bool margined();
    // A margin of so many pixels where there is blending, none otherwise.
    static int margin(int pixels);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CWindowShadow(QWidget *window, QWidget *panel);
    static void leaveOpaque(QWidget *window, QWidget *panel);
    void cutToCoveredParts();

    QWidget *m_window;
    QPointer<QWidget> m_panel; // its moves and resizes cut the window again
    bool m_byPanel;
    bool m_cutting = false;
};

#endif // CWINDOWSHADOW_H
