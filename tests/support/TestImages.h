#ifndef TESTIMAGES_H
#define TESTIMAGES_H

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace testimages {

// The bytes of a PNG picture of one colour, as a service would send a head picture.
inline QByteArray pngBytes(const QColor &colour, const QSize &size = QSize(40, 40))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace testimages

#endif // TESTIMAGES_H
