/*
 * Builds a colour from the hue, saturation and value it receives, fills itself with it and passes
 * the same three numbers on.
 */
#include "ui/creation/PreviewColorArea.h"

#include <QPainter>

PreviewColorArea::PreviewColorArea(QWidget *parent)
    : QWidget(parent)
{
}

void PreviewColorArea::svChangedSlot(int h, int s, int v)
{
    m_color = QColor::fromHsv(h, s, v, 255);
    update();
    emit svChangedSignal(h, s, v);
}

void PreviewColorArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
}

void PreviewColorArea::resizeEvent(QResizeEvent *)
{
    update();
}
