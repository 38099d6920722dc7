/*
 * Draws a button from two children, an icon and a count badge, which no layout manages:
 * resizeEvent places them by hand from the scaled offsets. The scale is read once in the
 * constructor and used for all later sizes.
 */
#include "ui/common/CIconButton.h"

#include "common/DPIAdapter.h"

#include <QLabel>

CIconButton::CIconButton(QWidget *parent)
    : QPushButton(parent)
    , m_scale(DPIAdapter::getInstance()->getScale())
{
    m_icon = new QPushButton(this);
    m_icon->setCheckable(true);
    // Clicks pass through to the outer button, whose toggled signal then sets the icon's checked
    // state.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_badge = new QLabel(this);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setFixedSize(int(m_scale * 16), int(m_scale * 16));
    m_badge->setStyleSheet(
        QStringLiteral("background: #FF4446;border-radius: %1px;color:#FFFFFF;font-size:%2px;")
            .arg(int(m_scale * 8))
            .arg(int(m_scale * 11)));
    m_badge->hide();

    connect(this, &QPushButton::toggled, m_icon, &QPushButton::setChecked);
}

void CIconButton::setIconObjectName(const QString &name)
{
    m_icon->setObjectName(name);
}

void CIconButton::setCount(bool visible, int count)
{
    m_badge->setVisible(visible);
    const int n = qBound(0, count, kMaxCount);
    // Two digits need the wider badge. A count of 150 is shown as 99, a negative one as 0.
    m_badge->setFixedWidth(n < 10 ? int(m_scale * 16) : int(m_scale * 20));
    m_badge->setText(QString::number(n));
}

void CIconButton::resizeEvent(QResizeEvent *event)
{
    // A new icon offset or icon height takes effect here, at the next resize.
    m_icon->move(int(m_iconX * m_scale), (height() - m_icon->height()) / 2);
    m_icon->raise();
    m_icon->show();
    m_badge->move(int(m_badgeBaseX * m_scale + 20 + 2 * m_scale), int(2 * m_scale));
    m_badge->raise();
    QPushButton::resizeEvent(event);
}
