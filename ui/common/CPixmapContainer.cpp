/*
 * Paints a picture that fills its widget, cutting off what does not fit. setPixmap loads the file
 * and enlarges it once through coverScreen; a paint then asks sourceRect for the covering size,
 * scales the stored picture to it and draws the middle part. Without a usable picture only the
 * base class paints.
 */
#include "ui/common/CPixmapContainer.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

CPixmapContainer::CPixmapContainer(QWidget *parent)
    : QWidget(parent)
{
}

CPixmapContainer::~CPixmapContainer() = default;

QPixmap CPixmapContainer::coverScreen(const QPixmap &pixmap, const QSize &screenSize)
{
    QPixmap result = pixmap;
    if (result.isNull())
        return result;
    if (result.width() < screenSize.width())
        result = result.scaledToWidth(screenSize.width(), Qt::SmoothTransformation);
    // Tests the height the width step has left: 800x600 for a 1920x1080 screen is already
    // 1920x1440 here and is not enlarged again.
    if (result.height() < screenSize.height())
        result = result.scaledToHeight(screenSize.height(), Qt::SmoothTransformation);
    return result;
}

void CPixmapContainer::setPixmap(const QString &path)
{
    m_pixmap = QPixmap(path);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (screen)
        m_pixmap = coverScreen(m_pixmap, screen->size());
}

QRect CPixmapContainer::sourceRect(const QSize &pixmapSize, const QSize &widgetSize, QSize *scaledSize)
{
    // Both heights are divisors and must not be zero; paintEvent checks this before calling.
    const double r = double(pixmapSize.width()) / double(pixmapSize.height());
    const double q = double(widgetSize.width()) / double(widgetSize.height());
    const int w = widgetSize.width();
    const int h = widgetSize.height();
    QSize scaled;
    QRect source;
    // A 1920x1080 picture in an 800x800 widget has q = 1 and r = 1.78: it is scaled to 1422x800
    // and drawn from x = 311.
    if (q <= r) {
        scaled = QSize(int(h * r), h);
        source = QRect((scaled.width() - w) / 2, 0, w, h);
    } else {
        scaled = QSize(w, int(w / r));
        source = QRect(0, (scaled.height() - h) / 2, w, h);
    }
    if (scaledSize)
        *scaledSize = scaled;
    return source;
}

void CPixmapContainer::paintEvent(QPaintEvent *event)
{
    if (!m_pixmap.isNull() && width() > 0 && height() > 0) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QSize scaledSize;
        const QRect source = sourceRect(m_pixmap.size(), size(), &scaledSize);
        const QPixmap scaled = m_pixmap.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap(rect(), scaled, source);
    }
    QWidget::paintEvent(event);
}

void CPixmapContainer::resizeEvent(QResizeEvent *event)
{
    update();
    QWidget::resizeEvent(event);
}
