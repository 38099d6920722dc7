/*
 * When activation leaves the pop-up and its companion, stamps the time and hides both; openers
 * later compare a click's time with that stamp.
 */
#include "ui/creation/Widget_AutoClose.h"

#include "common/CCommonHelper.h"
#include "ui/common/CFramelessWindow.h"

#include <QApplication>
#include <QEvent>

#include <cstdlib>

Widget_AutoClose::Widget_AutoClose(QWidget *parent)
    : QWidget(parent)
{
    CFramelessWindow::framePictured(this, Qt::NoDropShadowWindowHint | Qt::WindowStaysOnTopHint);
}

bool Widget_AutoClose::justClosed(int closeTime, int now)
{
    // Closed at 5000, a click at 5150 gives 150 and counts as the closing one; at 5200 it opens
    // again.
    return std::abs(now - closeTime) < kReopenGuardMs;
}

void Widget_AutoClose::markClosed()
{
    m_closeTime = CCommonHelper::currentTimeMsecs();
}

bool Widget_AutoClose::event(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        QWidget *active = QApplication::activeWindow();
        if (active != this && (!m_companion || active != m_companion)) {
            markClosed();
            if (m_companion)
                m_companion->hide();
            hide();
        }
    }
    return QWidget::event(event);
}
