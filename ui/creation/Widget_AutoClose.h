#ifndef WIDGET_AUTOCLOSE_H
#define WIDGET_AUTOCLOSE_H

#include <QPointer>
#include <QWidget>

// Base of the writing window's tool pop-ups: hides itself, and the companion
// pop-up opened from it, as soon as another window becomes active, and
// remembers when, so that the button that opens it can tell the click that
// closed it from one that should open it again.
class Widget_AutoClose : public QWidget
{
    Q_OBJECT
public:
    // A click on the opener closer than this to the self-hide closed the pop-up.
    static constexpr int kReopenGuardMs = 200;

    explicit Widget_AutoClose(QWidget *parent = nullptr);

    // Time of day in milliseconds of the last self-hide; 0 before the first.
    int closeTime() const { return m_closeTime; }
    // Tests put the close time where the reopen guard can be checked.
    void setCloseTime(int msecs) { m_closeTime = msecs; }
    void setCompanion(QWidget *companion) { m_companion = companion; }
    QWidget *companion() const { return m_companion; }
    // For subclasses.
    void *extra() const { return m_extra; }
    void setExtra(void *extra) { m_extra = extra; }

    // True when a click at `now` is the one that just closed a pop-up hidden
    // at `closeTime`; the clock restarts at midnight, so only the distance counts.
    static bool justClosed(int closeTime, int now);

protected:
    bool event(QEvent *event) override;
    void markClosed();

private:
    QPointer<QWidget> m_companion;
    void *m_extra = nullptr;
    int m_closeTime = 0;
};

#endif // WIDGET_AUTOCLOSE_H
