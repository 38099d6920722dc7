/*
 * Runs a countdown in the button's own text: a click starts the timer, ticks lower the count, and
 * reset restores the initial state.
 */
#include "ui/common/CTimerButton.h"

#include <QTimer>

CTimerButton::CTimerButton(QWidget *parent)
    : QPushButton(parent)
{
    setCheckable(true);
    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);
    reset();
    connect(m_timer, &QTimer::timeout, this, &CTimerButton::tick);
    connect(this, &QPushButton::clicked, this, &CTimerButton::start);
}

void CTimerButton::reset()
{
    if (m_timer->isActive())
        m_timer->stop();
    m_count = kCountdownSeconds;
    setText(tr("Send Code"));
    setChecked(false);
}

void CTimerButton::start()
{
    showCount();
    m_timer->start();
}

void CTimerButton::tick()
{
    // Zero is shown for a whole tick first, so from 60 the reset comes on tick 61.
    if (m_count == 0) {
        reset();
        emit sig_timeout();
        return;
    }
    --m_count;
    showCount();
}

void CTimerButton::showCount()
{
    setText(tr("%1s after").arg(m_count));
}
