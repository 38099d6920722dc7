/*
 * Draws a vertical hue strip once into a pixmap and turns clicks and drags on it into a hue. A
 * pick by mouse announces the new hue, while setting it from code only moves the marker.
 */
#include "ui/creation/HColorArea.h"

#include <QMouseEvent>
#include <QPainter>

HColorArea::HColorArea(QWidget *parent)
    : QWidget(parent)
    , m_strip(29, 270)
{
    m_strip.fill(Qt::transparent);
    QPainter painter(&m_strip);
    painter.setRenderHint(QPainter::Antialiasing);
    // Runs from bottom to top, so stop 0 lies at the lower end.
    QLinearGradient gradient(0, kLength, 0, 0);
    for (int i = 0; i < 16; ++i) {
        const double at = i / 16.0;
        gradient.setColorAt(at, QColor::fromHsvF(at, 1, 1, 1));
    }
    // Hue is a circle, so the top closes with the same red as the bottom.
    gradient.setColorAt(1, QColor::fromHsvF(0, 1, 1, 1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRect(0, kTop, kStripWidth, kLength);
}

void HColorArea::setHue(int hue)
{
    m_hue = hue;
    m_hueF = hue / 360.0;
    update();
}

void HColorArea::pickAt(int y)
{
    // At y = 71 this gives 1 - 64/256 = 0.75, hue 270. Drags past either end stay at 0 or 1.
    m_hueF = qBound(0.0, 1.0 - double(y - kTop) / kLength, 1.0);
    update();
    m_hue = int(m_hueF * 360);
    emit hueChangedSignal(m_hue);
}

void HColorArea::mousePressEvent(QMouseEvent *event)
{
    pickAt(event->pos().y());
}

void HColorArea::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton)
        return;
    pickAt(qMin(event->pos().y(), height()));
}

void HColorArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_strip);
    // Reverses pickAt: 0.75 gives m = 64, and the triangle's tip lies at 7 + 64 = 71.
    const int m = int(kLength - m_hueF * kLength);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const QPoint corners[3] = {QPoint(kStripWidth, kTop + m), QPoint(width(), m), QPoint(width(), 13 + m)};
    painter.drawPolygon(corners, 3);
}
