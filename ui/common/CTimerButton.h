#ifndef CTIMERBUTTON_H
#define CTIMERBUTTON_H

#include <QPushButton>

class QTimer;

// The send-code button: after a click it counts down the seconds until a new
// SMS code may be asked for.
class CTimerButton : public QPushButton
{
    Q_OBJECT
public:
    static constexpr int kCountdownSeconds = 60;
    static constexpr int kTickMs = 1000;

    explicit CTimerButton(QWidget *parent = nullptr);

    int count() const { return m_count; }
    QTimer *timer() const { return m_timer; }

signals:
    void sig_timeout();

private:
    void reset();
    void start();
    void tick();
    void showCount();

    QTimer *m_timer = nullptr;
    int m_count = kCountdownSeconds;
};

#endif // CTIMERBUTTON_H
