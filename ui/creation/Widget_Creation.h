#ifndef WIDGET_CREATION_H
#define WIDGET_CREATION_H

#include <QPointer>
#include <QWidget>

struct T_Book;
struct T_Chapter;
class CJobManager;
class CPublicManager;
class CQssManager;
class CSystemManager;
class NcFramelessHelper;
class QParallelAnimationGroup;
class QPropertyAnimation;
class QPushButton;
class Widget_ClientTips;
class Widget_Creation_Content;
class Widget_Creation_Left;
class Widget_Creation_Top;
class Widget_NoviceGuide;

namespace Ui {
class Widget_Creation;
}

struct CWindowKit;

// The writing window: one frameless window holding the left bar, the top bar
// and the editor area. It switches between the windowed layout and the
// full-screen layout, where the bars slide in from the edges when the
// pointer comes near and the lock button pins the left bar.
class Widget_Creation : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSlideMs = 200;
    static constexpr int kShadowMargin = 14;
    // Distance of the lock button from the bottom edge, before scaling.
    static constexpr int kLockBottom = 100;
    static constexpr int kTipTop = 66;
    static constexpr int kGuideDelayMs = 500;
    // Guide steps: the windowed phase starts at 6, the full-screen phase at 14
    // after step 13; 18 means the guide is finished.
    static constexpr int kGuideWindowedStart = 6;
    static constexpr int kGuideFullScreenReady = 13;
    static constexpr int kGuideFullScreenStart = 14;
    static constexpr int kGuideFinished = 18;

    explicit Widget_Creation(const CWindowKit &kit, QWidget *parent = nullptr);
    ~Widget_Creation() override;

    void setBook(T_Book *book);
    T_Book *book() const { return m_book; }
    void openChapter(T_Book *book, T_Chapter *chapter);
    void openChapterInTab(T_Book *book, T_Chapter *chapter);
    void renameChapterTab(int localChapterId, const QString &name);
    void replaceSensitiveWords(int mode);
    void setPanelLayout();
    void changeSkin();
    void showTip(const QString &text, int kind, int msec);
    Widget_Creation_Content *getContentWidget() const;
    QString getPlainText() const;
    Widget_Creation_Left *getLeftWidget() const;
    Widget_Creation_Top *getTopWidget() const;
    Widget_ClientTips *clientTips() const { return m_tips; }
    // Shows the outline of the open book over the editor area (F3).
    void openOutline();

    // Window state, for the coordinator and the tests.
    QPushButton *lockButton() const { return m_lockButton; }
    bool isTopShown() const { return m_topShown; }
    bool isLeftShown() const { return m_leftShown; }
    bool isLeftPinned() const { return m_leftPinned; }
    bool isLeftDocked() const { return m_leftDocked; }
    QParallelAnimationGroup *leftGroup() const { return m_leftGroup; }
    QPropertyAnimation *topAnimation() const { return m_topAnimation; }
    Widget_NoviceGuide *guide() const;
    double scale() const { return m_scale; }

    // The top bar's close: the book is closed and the recycle bin with it.
    void on_creation_close();

signals:
    // A key press the window passes on to the editor's actions (Ctrl and
    // the function keys).
    void sig_Creation_HotKey_Press(QKeyEvent *evt);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const CWindowKit *m_kit = nullptr;
    int shadowMargin() const;
    int scaledLockY() const;
    void placeLockButton(int y);
    void onLockClicked(bool checked);
    void syncLockButton();
    void hoverFullScreen(const QPoint &pos);
    void slideLeftIn();
    void slideLeftOut();
    void slideTopOut();
    void showGuide(int step, bool fullScreen);
    void fitGuide();
    QRect guideTarget(int step) const;
    QRect sceneItemArea(const char *name) const;
    void layOutFullScreen();
    void layOutWindowed();
    void rememberGeometry();
    void fitSlidingBars();

    CJobManager *m_jobManager = nullptr;
    CPublicManager *m_publicManager = nullptr;
    CSystemManager *m_systemManager = nullptr;
    CQssManager *m_qssManager = nullptr;
    NcFramelessHelper *m_frameless = nullptr;
    Widget_ClientTips *m_tips = nullptr;
    QPropertyAnimation *m_topAnimation = nullptr;
    QParallelAnimationGroup *m_leftGroup = nullptr;
    QPropertyAnimation *m_leftAnimation = nullptr;
    QPropertyAnimation *m_lockAnimation = nullptr;
    QPushButton *m_lockButton = nullptr;
    bool m_topShown = false;
    bool m_leftShown = false;
    bool m_leftPinned = false;
    bool m_leftDocked = true;
    T_Book *m_book = nullptr;
    QPointer<Widget_NoviceGuide> m_guide;
    bool m_guideFullScreen = false;
    double m_scale = 1.0;
    Ui::Widget_Creation *ui;
};

#endif // WIDGET_CREATION_H
