#ifndef CDESKTOPCOMPOSITOR_H
#define CDESKTOPCOMPOSITOR_H

class QWidget;

// Whether the window system blends translucent windows. Without a
// compositing manager on X11 a translucent window's clear pixels show
// black, so rounded cards are drawn opaque with square corners there.
class CDesktopCompositor
{
public:
    CDesktopCompositor() = delete;

    // True off X11 (where the platform blends itself) and on X11 while a
    // compositing manager runs.
    static bool blendsTranslucentWindows();
    // A frameless card window: translucent around its rounded shape when
    // the window system blends, otherwise opaque in the window colour.
    static void prepareCardWindow(QWidget *window);
};

#endif // CDESKTOPCOMPOSITOR_H
