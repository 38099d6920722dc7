#ifndef WAITS_H
#define WAITS_H

// Waiting in tests without waiting for a fixed time. What a test expects to
// happen it awaits (QTRY_*, a checked QSignalSpy::wait, QTest::qWaitFor);
// these helpers are for the other case, where the point is that something
// must NOT happen: a bounded window gives a faulty program the time to
// misbehave. Every such window names what must not come, so they read alike
// and can be found.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

namespace waits {

// Runs the event loop for ms; the caller checks afterwards that nothing came.
inline void expectNothingFor(int ms, const char *whatMustNotCome)
{
    Q_UNUSED(whatMustNotCome)
    QTest::qWait(ms);
}

// The same window, ending early when `happened` turns true: true when it
// stayed false for the whole window.
inline bool nothingHappensFor(int ms, const std::function<bool()> &happened, const char *whatMustNotCome)
{
    Q_UNUSED(whatMustNotCome)
    return !QTest::qWaitFor(happened, ms);
}

// A window that ends ms after `since` was started (the moment the program
// was asked to act): true unless `happened` is seen true while that time has
// not passed. Seen only later (a loaded machine may starve this thread), it
// proves nothing either way and counts as nothing happened.
inline bool nothingHappensBefore(const QElapsedTimer &since, int ms, const std::function<bool()> &happened,
                                 const char *whatMustNotCome)
{
    Q_UNUSED(whatMustNotCome)
    while (since.elapsed() < ms) {
        if (happened())
            return since.elapsed() >= ms;
        QTest::qWait(qBound(1, int(ms - since.elapsed()), 10));
    }
    return true;
}

// For what the program does on a timer that shows no signal: runs the event
// loop until a timer of delayMs started now has fired. Due timers fire in the
// order they fall due, so every timer the program started before with no
// longer a delay has fired by then (a coarse one, from 2 s, may come up to
// 5 % late: the marker allows for that). False if it never fires.
inline bool pastTimersOf(int delayMs, int timeoutMs = 30000)
{
    QTimer marker;
    marker.setSingleShot(true);
    marker.setTimerType(Qt::PreciseTimer);
    QSignalSpy fired(&marker, &QTimer::timeout);
    marker.start(delayMs >= 2000 ? delayMs * 21 / 20 + 1 : delayMs);
    return fired.wait(qMax(timeoutMs, 2 * delayMs));
}

// Marks the moment ms after `since`, on a precise timer that falls due then.
// Due timers fire in the order they fall due, so when the program acts on a
// timer of its own (ending the event loop, say), hasCome() right after tells
// whether it waited until that moment, however loaded the machine is.
class MomentMarker
{
public:
    MomentMarker(const QElapsedTimer &since, int ms)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_come = true; });
        m_timer.start(int(qMax<qint64>(0, ms - since.elapsed())));
    }
    bool hasCome() const { return m_come; }

private:
    QTimer m_timer;
    bool m_come = false;
};

} // namespace waits

#endif // WAITS_H
