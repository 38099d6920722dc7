#ifndef WIDGET_CLIENTTIPS_H
#define WIDGET_CLIENTTIPS_H

#include <QWidget>

class QLabel;
class QTimer;
class QPropertyAnimation;
class QGraphicsOpacityEffect;

// The toast of a main window: a short message over the top of the window
// that hides itself after a while with a fade.
class Widget_ClientTips : public QWidget
{
    Q_OBJECT
public:
    enum Kind {
        Error = 0,
        Success = 1,
        StateOn = 2,
        StateOff = 3,
        Info = 4,
        InfoLight = 5
    };

    static constexpr int kFadeMs = 300;

    explicit Widget_ClientTips(QWidget *parent = nullptr);

    void showTip(const QString &text, int kind, int msec);

    QString text() const;
    int kind() const { return m_kind; }
    int duration() const { return m_duration; }
    QTimer *hideTimer() const { return m_hideTimer; }
    static QString objectNameForKind(int kind);

private:
    void place();
    void fadeOut();

    QLabel *m_icon = nullptr;
    QLabel *m_label = nullptr;
    QTimer *m_hideTimer = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QPropertyAnimation *m_fade = nullptr;
    double m_scale = 1.0;
    int m_kind = Error;
    int m_duration = 0;
};

#endif // WIDGET_CLIENTTIPS_H
