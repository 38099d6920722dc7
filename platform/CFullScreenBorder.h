#ifndef CFULLSCREENBORDER_H
#define CFULLSCREENBORDER_H

class QWidget;

// Keeps a one-pixel border around a window in full screen, which one desktop
// needs so that menus and pop-ups of a full-screen window still show. This
// desktop has no such option: the call does nothing and says so.
class CFullScreenBorder
{
public:
    CFullScreenBorder() = delete;

    // True when the desktop took the option for the window.
    static bool setHasBorderInFullScreen(QWidget *window, bool border);
};

#endif // CFULLSCREENBORDER_H
