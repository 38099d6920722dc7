#ifndef CWINDOWPLACEMENT_H
#define CWINDOWPLACEMENT_H

#include <QPointer>
#include <QRect>

class QWidget;

// The current main window and where pop-ups and notes appear over it; a
// window gets the coordinator's from the one that makes it.
class CWindowPlacement
{
public:
    virtual ~CWindowPlacement() = default;

    virtual QPointer<QWidget> currentWindow() const = 0;
    virtual QRect currentWindowRect() const = 0;
    virtual void setWindowFullScreen(bool on) = 0;
    virtual bool isFullScreen() const = 0;
    virtual void toggleWindowSize() = 0;
    virtual void showMinimized() = 0;
    virtual void moveToCenter(QWidget *w, QWidget *over = nullptr) = 0;
    virtual void moveToCursor(QWidget *w, bool free) = 0;
    virtual void attachMemoWindow(QWidget *memo) = 0;
};

#endif // CWINDOWPLACEMENT_H
