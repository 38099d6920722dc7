#ifndef WIDGET_CLIENTTIPS_H
#define WIDGET_CLIENTTIPS_H

#include <QWidget>

class QTimer;
class QPropertyAnimation;
class QGraphicsOpacityEffect;
class CQssManager;
namespace Ui {
class Widget_ClientTips;
}

// The toast of a main window: an icon and one line of text on a coloured
// bar that shows at full opacity, holds for 1200 ms, fades out over the time
// the caller chose and hides. The owning window places it.
class Widget_ClientTips : public QWidget
{
    Q_OBJECT
public:
    enum Kind { Error = 0, Success = 1, StateOn = 2, StateOff = 3, Info = 4, InfoLight = 5 };

    static constexpr int kHoldMs = 1200;
    static constexpr int kTopY = 66;
    static const char *const kErrorSheet;
    static const char *const kSuccessSheet;
    static const char *const kNoticeLightSheet;
    static const char *const kNoticeDarkSheet;

    explicit Widget_ClientTips(QWidget *parent = nullptr);
    ~Widget_ClientTips() override;

    void showTip(const QString &text, int kind, int msec);
    void restyle(int variant, bool on);

    // Where the owning window puts the tip: centred, at y = 66.
    void placeIn(const QWidget *window);
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString text() const;
    int fadeDuration() const { return m_fadeMs; }
    int duration() const { return m_fadeMs; }
    int kind() const { return m_kind; }
    QTimer *holdTimer() const { return m_holdTimer; }
    QPropertyAnimation *fadeAnimation() const { return m_fade; }
    QGraphicsOpacityEffect *opacityEffect() const { return m_opacity; }
    QWidget *background() const;
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }

private:
    void setBackgroundSheet(const char *sheet);
    void setNoticeSheet();

    CQssManager *m_qss = nullptr;
    QPropertyAnimation *m_fade = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QTimer *m_holdTimer = nullptr;
    int m_fadeMs = 0;
    int m_kind = Error;
    double m_scale = 1.0;
    Ui::Widget_ClientTips *ui = nullptr;
};

#endif // WIDGET_CLIENTTIPS_H
