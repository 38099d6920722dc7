/*
 * Keeps the scroll bar transparent until the pointer or the wheel reaches it, and fades it out
 * after a spell without either. fadeIn notes the time of activity and starts a fade only if the
 * bar is not shown; onTimer, which has to be called regularly, compares that time with now.
 * m_shown holds the state being faded to, not the present opacity.
 */
#include "ui/creation/Createtion_TextEdit_VScroll.h"

#include "common/CCommonHelper.h"
#include "ui/common/CQssManager.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace {
constexpr int kFadeMs = 300;
constexpr qint64 kIdleSeconds = 2;
}

Createtion_TextEdit_VScroll::Createtion_TextEdit_VScroll(QWidget *parent)
    : QScrollBar(parent)
    , m_qss(CQssManager::getInstance())
{
    initEffect();
}

Createtion_TextEdit_VScroll::~Createtion_TextEdit_VScroll() = default;

QString Createtion_TextEdit_VScroll::handleColor(int style)
{
    // Tested first and as a bit, so a combined style with the dark bit gets the dark handle
    // whatever else it holds.
    if (style & Style_Dark)
        return QStringLiteral("#525252");
    if (style == Style_Green)
        return QStringLiteral("#255D3C");
    if (style == Style_Geek)
        return QStringLiteral("#2A793C");
    return QStringLiteral("#B9BFCC");
}

void Createtion_TextEdit_VScroll::initEffect()
{
    m_effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(m_effect);
    m_animation = new QPropertyAnimation(m_effect, "opacity", this);
    m_animation->setDuration(kFadeMs);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    setMouseTracking(true);
    clean();
}

void Createtion_TextEdit_VScroll::clean()
{
    m_shown = false;
    m_effect->setOpacity(0.0);
    m_animation->stop();
    setStyleSheet(QStringLiteral("QScrollBar::handle:vertical{background:%1;}")
                      .arg(handleColor(m_qss->currentStyle())));
}

void Createtion_TextEdit_VScroll::fade(double from, double to)
{
    m_animation->setStartValue(from);
    m_animation->setEndValue(to);
    // A running animation keeps its elapsed time and goes on with the new end values.
    if (m_animation->state() != QAbstractAnimation::Running)
        m_animation->start();
}

void Createtion_TextEdit_VScroll::fadeIn()
{
    m_lastActivity = CCommonHelper::currentServerTime();
    if (m_shown)
        return;
    m_shown = true;
    fade(0.0, 1.0);
}

void Createtion_TextEdit_VScroll::enterEvent(QEvent *event)
{
    m_hover = true;
    fadeIn();
    QScrollBar::enterEvent(event);
}

void Createtion_TextEdit_VScroll::leaveEvent(QEvent *event)
{
    // Idle time has to count from leaving, not from entering.
    m_lastActivity = CCommonHelper::currentServerTime();
    m_hover = false;
    QScrollBar::leaveEvent(event);
}

void Createtion_TextEdit_VScroll::wheelEvent(QWheelEvent *event)
{
    fadeIn();
    QScrollBar::wheelEvent(event);
}

void Createtion_TextEdit_VScroll::onTimer()
{
    const qint64 idle = CCommonHelper::currentServerTime() - m_lastActivity;
    // Entered at 100 and left at 160, the bar stays at 161 and fades at 162; while the pointer is
    // on it, it stays.
    if (!m_hover && idle >= kIdleSeconds && m_shown) {
        m_shown = false;
        fade(1.0, 0.0);
    }
}
