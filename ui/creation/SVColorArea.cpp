/*
 * Lets the user pick saturation across and value upward for one hue. The picture is two stacked
 * layers: white to the pure hue from left to right, and above it a fade to black downward. Only
 * the first depends on the hue and is redrawn when that changes. A new colour, a new hue or a
 * mouse pick each sends out all three numbers and asks for a repaint.
 */
#include "ui/creation/SVColorArea.h"

#include <QMouseEvent>
#include <QPainter>

SVColorArea::SVColorArea(QWidget *parent)
    : QWidget(parent)
    , m_hueLayer(kSize, kSize)
    , m_valueLayer(kSize, kSize)
{
    m_hueLayer.fill(Qt::transparent);
    m_valueLayer.fill(Qt::transparent);
    QPainter painter(&m_valueLayer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The same for any hue, so it is drawn only here: clear at the top, solid black at the bottom.
    QLinearGradient gradient(0, 0, 0, kSize);
    gradient.setColorAt(0, QColor(0, 0, 0, 0));
    gradient.setColorAt(1, QColor(0, 0, 0, 255));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRect(0, 0, kSize, kSize);
    painter.end();
    drawHueLayer();
}

void SVColorArea::drawHueLayer()
{
    // Both end colours are opaque, so the new gradient fully covers the previous one.
    QPainter painter(&m_hueLayer);
    QLinearGradient gradient(0, 0, kSize, 0);
    gradient.setColorAt(0, QColor(QStringLiteral("#ffffff")));
    gradient.setColorAt(1, QColor::fromHsv(m_hue, 255, 255, 255));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRect(0, 0, kSize, kSize);
}

void SVColorArea::setColor(const QColor &color)
{
    m_hue = color.hsvHue();
    m_saturation = color.hsvSaturation();
    m_value = color.value();
    drawHueLayer();
    emit svChangedSignal(m_hue, m_saturation, m_value);
    update();
}

void SVColorArea::hueChangedSlot(int hue)
{
    // Saturation and value are kept, so the ring stays where it is while the colour under it
    // changes.
    m_hue = hue;
    drawHueLayer();
    emit svChangedSignal(m_hue, m_saturation, m_value);
    update();
}

void SVColorArea::pick(QMouseEvent *event)
{
    // Clamped so that a drag may leave the area: x = 300 gives saturation 255, y = 55 gives value
    // 200.
    m_saturation = qBound(0, event->pos().x(), 255);
    m_value = qBound(0, 255 - event->pos().y(), 255);
    emit svChangedSignal(m_hue, m_saturation, m_value);
    update();
}

void SVColorArea::mousePressEvent(QMouseEvent *event)
{
    pick(event);
}

void SVColorArea::mouseMoveEvent(QMouseEvent *event)
{
    pick(event);
}

void SVColorArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_hueLayer);
    painter.drawPixmap(0, 0, m_valueLayer);
    // The ring must stand out from the colour below: white up to value 128, black from 129.
    QPen pen(m_value <= 128 ? Qt::white : Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Turns value back into a height as pick does: value 200 lies at y = 55.
    painter.drawEllipse(QPoint(m_saturation, 255 - m_value), 6, 6);
}
