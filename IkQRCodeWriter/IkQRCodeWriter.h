#ifndef IKQRCODEWRITER_H
#define IKQRCODEWRITER_H

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

// Paints a QR code of a text (error correction level H, 8-bit mode) into an
// image of the given size: white background, the symbol in the top-left
// square of side min(width, height), dark modules in the given colour.
class IkQRCodeWriter
{
public:
    IkQRCodeWriter() = delete;

    static QImage makeQRcode(const QString &text, const QSize &size, const QColor &color);
};

#endif // IKQRCODEWRITER_H
