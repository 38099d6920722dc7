#ifndef CFRAMELESSWINDOW_H
#define CFRAMELESSWINDOW_H

#include <Qt>

class NcFramelessHelper;
class QMenu;
class QWidget;

// The set-up every frameless pop-up shares: no window frame, the see-through
// margin with its shadow (see CWindowShadow) and, where the window may be
// moved, dragging it anywhere in place of a title bar.
class CFramelessWindow
{
public:
    enum class Drag {
        None,          // stays where it was put
        Move,          // dragged anywhere, not resized at its edges
        MoveAndResize, // dragged anywhere and resized at its edges
    };

    // A window whose panel lies inside its margin: the soft shadow goes
    // around the panel. extraFlags are added to the window's flags. Returns
    // the helper that moves the window (it lives as long as the window), or
    // nullptr with Drag::None.
    static NcFramelessHelper *frame(QWidget *window, QWidget *panel,
                                    Qt::WindowFlags extraFlags = {}, Drag drag = Drag::Move);
    // A window whose pictures carry their own shadow (and arrow).
    static NcFramelessHelper *framePictured(QWidget *window, Qt::WindowFlags extraFlags = {},
                                            Drag drag = Drag::None);
    // A pop-up menu without the system's shadow, whose style sheet rounds
    // its corners.
    static void menu(QMenu *menu);

private:
    static NcFramelessHelper *makeFrameless(QWidget *window, Qt::WindowFlags extraFlags,
                                            Drag drag);
};

#endif // CFRAMELESSWINDOW_H
