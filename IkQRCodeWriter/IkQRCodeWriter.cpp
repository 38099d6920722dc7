/*
 * Has libqrencode turn the text into a square matrix of modules and paints one rectangle per dark
 * module over a white background. When the encoder returns nothing, the caller gets the blank
 * white image.
 */
#include "IkQRCodeWriter/IkQRCodeWriter.h"

#include <QDebug>
#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace {
struct QRcodeDeleter
{
    void operator()(QRcode *code) const { QRcode_free(code); }
};
} // namespace

QImage IkQRCodeWriter::makeQRcode(const QString &text, const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(QStringLiteral("#000000")));
    QPainter painter;
    if (image.isNull() || !painter.begin(&image)) {
        qDebug() << "IkQRCodeWriter::makeQRcode: error";
        return image;
    }
    const QRect whole(QPoint(0, 0), size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#ffffff")));
    painter.drawRect(whole);

    const QByteArray utf8 = text.toUtf8();
    const std::unique_ptr<QRcode, QRcodeDeleter> code(
        QRcode_encodeString(utf8.constData(), 1, QR_ECLEVEL_H, QR_MODE_8, 1));
    if (!code) {
        qDebug() << "IkQRCodeWriter::makeQRcode: empty qrcode";
        return image;
    }

    const int n = qMax(code->width, 1);
    // Kept fractional so that the symbol fills the square: 100 pixels over 21 modules give about
    // 4.76 each, where whole pixels would leave a strip of 16.
    const double module = double(qMin(size.width(), size.height())) / n;
    painter.setBrush(color);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Bit 0 holds the colour, 1 for dark; the other bits describe the module's role.
            if (code->data[y * n + x] & 1)
                painter.drawRect(QRectF(x * module, y * module, module, module));
        }
    }
    painter.end();
    return image;
}
