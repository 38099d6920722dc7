/*
 * Paints a head image cut to a circle and, under the pointer, a shade with a caption. event()
 * keeps the hover flag that paintEvent() reads, and QPushButton paints last, over the result.
 * Without a loaded image just the plain button shows.
 */
#include "ui/common/CZuHeadButton.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
const char *const kShadeImage = ":/res/skin/light/left/icon_head_shade.png";
}

CZuHeadButton::CZuHeadButton(QWidget *parent)
    : QPushButton(parent)
{
    setStyleSheet(QStringLiteral("border: none;"));
    // WA_Hover brings the hover events that event() reads and a repaint when the pointer enters or
    // leaves, so the flag needs no update() call.
    setAttribute(Qt::WA_Hover);
}

CZuHeadButton::~CZuHeadButton() = default;

void CZuHeadButton::setHeadImage(const QString &path)
{
    m_headPixmap = QPixmap(path);
    update();
}

void CZuHeadButton::setHeadSize(int diameter)
{
    m_headSize = diameter;
}

bool CZuHeadButton::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        m_hover = true;
        break;
    case QEvent::HoverLeave:
        m_hover = false;
        break;
    default:
        break;
    }
    return QPushButton::event(e);
}

void CZuHeadButton::paintEvent(QPaintEvent *e)
{
    if (!m_headPixmap.isNull()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 51));
        painter.drawEllipse(0, 0, width(), height());

        QPainterPath circle;
        circle.addEllipse(0, 0, m_headSize, m_headSize);
        // Shade and caption are trimmed to this circle too, until clipping is switched off.
        painter.setClipPath(circle);
        m_headPixmap = m_headPixmap.scaled(m_headSize, m_headSize, Qt::IgnoreAspectRatio,
                                           Qt::SmoothTransformation);
        painter.drawPixmap(0, 0, m_headPixmap);

        if (m_hover) {
            painter.drawPixmap(0, 0, QPixmap(kShadeImage).scaled(width(), height()));
            painter.save();
            painter.setPen(QColor(QStringLiteral("#FFFFFF")));
            QFont font(QStringLiteral("微软雅黑"));
            // A pixel size must be above 0; at scale 0.05 the product truncates to 0 and qMax
            // makes it 1.
            font.setPixelSize(qMax(1, int(scale * 11)));
            painter.setFont(font);
            const int bandHeight = int(scale * 16);
            // At scale 1 and height 100 the caption band runs from y 76 to 92.
            const int bandBottom = height() - int(scale * 8);
            painter.drawText(QRect(0, bandBottom - bandHeight, width(), bandHeight),
                             Qt::AlignCenter, tr("Edit"));
            painter.restore();
        }
        painter.setClipping(false);
    }
    QPushButton::paintEvent(e);
}
