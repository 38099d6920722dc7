#include "ui/common/Widget_ClientTips.h"

#include "common/DPIAdapter.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>

namespace {
// Default looks; the theme sheets may restyle the toast by its object name.
QString defaultStyle(int kind)
{
    switch (kind) {
    case Widget_ClientTips::Error:
        return QStringLiteral("background:#FDECEC;color:#E5484D;border-radius:4px;");
    case Widget_ClientTips::Success:
        return QStringLiteral("background:#E8F7EE;color:#2E9D5B;border-radius:4px;");
    case Widget_ClientTips::StateOn:
    case Widget_ClientTips::StateOff:
        return QStringLiteral("background:rgba(0,0,0,178);color:#FFFFFF;border-radius:4px;");
    case Widget_ClientTips::InfoLight:
        return QStringLiteral("background:#EAF2FF;color:#2F6FEB;border-radius:4px;");
    default:
        return QStringLiteral("background:#2F6FEB;color:#FFFFFF;border-radius:4px;");
    }
}
}

Widget_ClientTips::Widget_ClientTips(QWidget *parent)
    : QWidget(parent)
    , m_scale(DPIAdapter::getInstance()->getScale())
{
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("ClientTipsIcon"));
    m_icon->hide();
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("ClientTipsText"));
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_icon);
    layout->addWidget(m_label);

    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, this, &Widget_ClientTips::fadeOut);

    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(1.0);
    setGraphicsEffect(m_opacity);
    m_fade = new QPropertyAnimation(m_opacity, "opacity", this);
    m_fade->setDuration(kFadeMs);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    connect(m_fade, &QPropertyAnimation::finished, this, &QWidget::hide);
    hide();
}

QString Widget_ClientTips::objectNameForKind(int kind)
{
    switch (kind) {
    case Error: return QStringLiteral("ClientTipsError");
    case Success: return QStringLiteral("ClientTipsSuccess");
    case StateOn: return QStringLiteral("ClientTipsStateOn");
    case StateOff: return QStringLiteral("ClientTipsStateOff");
    case InfoLight: return QStringLiteral("ClientTipsInfoLight");
    default: return QStringLiteral("ClientTipsInfo");
    }
}

void Widget_ClientTips::showTip(const QString &text, int kind, int msec)
{
    m_kind = kind;
    m_duration = msec;
    setObjectName(objectNameForKind(kind));
    setStyleSheet(defaultStyle(kind));
    m_icon->setVisible(kind == StateOn || kind == StateOff);
    m_icon->setProperty("checked", kind == StateOn);

    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(qMax(1, int(16 * m_scale)));
    m_label->setFont(font);
    m_label->setText(text);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    setFixedSize(textWidth + int(86 * m_scale), int(40 * m_scale));

    m_fade->stop();
    m_opacity->setOpacity(1.0);
    place();
    show();
    raise();
    m_hideTimer->start(msec);
}

QString Widget_ClientTips::text() const
{
    return m_label->text();
}

void Widget_ClientTips::place()
{
    if (QWidget *p = parentWidget())
        move((p->width() - width()) / 2, int(80 * m_scale));
}

void Widget_ClientTips::fadeOut()
{
    m_fade->start();
}
