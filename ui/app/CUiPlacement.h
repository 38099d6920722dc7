#ifndef CUIPLACEMENT_H
#define CUIPLACEMENT_H

#include "ui/common/CWindowPlacement.h"

class QWidget;
class CPublicManager;
class CUiManager;

// The coordinator's placement of windows: full screen, the author's window
// size on the screen, and where pop-ups and notes appear.
class CUiPlacement : public CWindowPlacement
{
public:
    explicit CUiPlacement(CUiManager &ui);

    QPointer<QWidget> currentWindow() const override;
    QRect currentWindowRect() const override;
    void setWindowFullScreen(bool on) override;
    bool isFullScreen() const override;
    void fitWindowToScreen();
    // The window's rectangle from before full screen, once it has left it.
    void restoreNormalGeometry(QWidget *window);
    void toggleWindowSize() override;
    void showMinimized() override;
    void moveToCenter(QWidget *w, QWidget *over = nullptr) override;
    void moveToCursor(QWidget *w, bool free) override;
    void attachMemoWindow(QWidget *memo) override;

private:
    void onScreenGeometryChanged();

    CUiManager &m_ui;
    CPublicManager *m_publicManager = nullptr;
};

#endif // CUIPLACEMENT_H
