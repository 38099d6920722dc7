/*
 * Draws QR codes and checks them in two ways: the external program zbarimg reads the text back,
 * and single pixels show where the symbol lies in the image. Decoding goes through a PNG file in a
 * temporary folder, which is written again for each row. The last case covers text that does not
 * fit and an empty size.
 */
#include <QtTest>

#include "IkQRCodeWriter/IkQRCodeWriter.h"

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

class TestQRCode : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // A decoder needs a quiet zone around the symbol: place the image on a
    // white canvas, as the windows that show it do.
    QString decode(const QImage &image)
    {
        QImage canvas(image.width() + 80, image.height() + 80, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        // The painter is a temporary that ends with this statement, so the drawing is complete
        // before the canvas is saved. An offset of 40 leaves a border of 40 on each side of the 80
        // added above.
        QPainter(&canvas).drawImage(40, 40, image);
        const QString path = m_dir.filePath("qr.png");
        if (!canvas.save(path, "PNG"))
            return "<not saved>";
        QProcess zbar;
        // With --raw the output is the decoded text without a type prefix; -q keeps status lines
        // out of it.
        zbar.start("zbarimg", {"--raw", "-q", path});
        if (!zbar.waitForFinished(20000))
            return "<no answer>";
        QString text = QString::fromUtf8(zbar.readAllStandardOutput());
        // zbarimg ends its output with a line break that is not part of the code.
        if (text.endsWith('\n'))
            text.chop(1);
        return text;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(!QStandardPaths::findExecutable("zbarimg").isEmpty(),
                 "zbarimg (zbar-tools) is needed to read the images back");
    }

    void decodesBackToText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("size");
        QTest::newRow("web site") << "http://127.0.0.1:17878/web/" << QSize(300, 300);
        QTest::newRow("long url") << "http://127.0.0.1:17878/webView/callApp.html?game_id=1234567890&from=client"
                                  << QSize(400, 400);
        QTest::newRow("wide image") << "http://127.0.0.1/a" << QSize(500, 250);
        // 233 is prime, so no symbol size divides it evenly and modules cannot all be a whole
        // number of pixels wide.
        QTest::newRow("fractional modules") << "http://127.0.0.1/" << QSize(233, 233);
    }
    void decodesBackToText()
    {
        QFETCH(QString, text);
        QFETCH(QSize, size);
        const QImage image = IkQRCodeWriter::makeQRcode(text, size, Qt::black);
        QCOMPARE(image.size(), size);
        QCOMPARE(decode(image), text);
    }

    void symbolFillsTheSquare()
    {
        const QColor blue("#1E3A8A");
        const QImage image = IkQRCodeWriter::makeQRcode("http://127.0.0.1/", QSize(74, 74), blue);
        QCOMPARE(image.size(), QSize(74, 74));
        // finder patterns sit in three corners of the whole image
        QCOMPARE(image.pixelColor(0, 0), blue);
        // 73 is the last column and row of 74 pixels. Colour in the corners proves that the image
        // has no quiet zone of its own, which is why decode adds one.
        QCOMPARE(image.pixelColor(73, 0), blue);
        QCOMPARE(image.pixelColor(0, 73), blue);
        int white = 0;
        int dark = 0;
        for (int y = 0; y < 74; ++y) {
            for (int x = 0; x < 74; ++x) {
                const QColor c = image.pixelColor(x, y);
                white += c == Qt::white;
                dark += c == blue;
            }
        }
        QVERIFY(white > 0 && dark > 0);
    }

    void wideImageKeepsWhiteRight()
    {
        // In an image of 200 by 100 the symbol takes the left square of 100, so column 99 still
        // holds its top right corner and columns 100 to 199 must be white.
        const QImage image = IkQRCodeWriter::makeQRcode("http://127.0.0.1/", QSize(200, 100), Qt::black);
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
        QCOMPARE(image.pixelColor(99, 0), QColor(Qt::black));
        for (int y = 0; y < 100; ++y) {
            for (int x = 100; x < 200; ++x)
                QCOMPARE(image.pixelColor(x, y), QColor(Qt::white));
        }
    }

    void failures()
    {
        QTest::ignoreMessage(QtDebugMsg, "IkQRCodeWriter::makeQRcode: empty qrcode");
        // 3000 characters exceed the largest QR code, which holds 2953 bytes. The result is a
        // white image of the requested size, not a null one.
        const QImage tooLong = IkQRCodeWriter::makeQRcode(QString(3000, 'x'), QSize(50, 50), Qt::black);
        QCOMPARE(tooLong.size(), QSize(50, 50));
        QCOMPARE(tooLong.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(tooLong.pixelColor(49, 49), QColor(Qt::white));

        QTest::ignoreMessage(QtDebugMsg, "IkQRCodeWriter::makeQRcode: error");
        // A size of zero gives a null image instead.
        QVERIFY(IkQRCodeWriter::makeQRcode("x", QSize(0, 0), Qt::black).isNull());
    }
};

QTEST_MAIN(TestQRCode)
#include "tst_qrcode.moc"
