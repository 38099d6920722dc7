#ifndef CUIPLACEMENT_H
#define CUIPLACEMENT_H

class QWidget;
class CPublicManager;
class CUiManager;

// The coordinator's placement of windows: full screen, the author's window
// size on the screen, and where pop-ups and notes appear.
class CUiPlacement
{
public:
    explicit CUiPlacement(CUiManager &ui);

    void setWindowFullScreen(bool on);
    bool isFullScreen() const;
    void fitWindowToScreen();
    // The window's rectangle from before full screen, once it has left it.
    void restoreNormalGeometry(QWidget *window);
    void toggleWindowSize();
    void showMinimized();
    void moveToCenter(QWidget *w, QWidget *over);
    void moveToCursor(QWidget *w, bool free);
    void attachMemoWindow(QWidget *memo);

private:
    void onScreenGeometryChanged();

    CUiManager &m_ui;
    CPublicManager *m_publicManager = nullptr;
};

#endif // CUIPLACEMENT_H
