/*
 * Puts the display scale, the shared book list and picture files into a known state before a shelf
 * test paints, and looks for a colour in the result. The scale and the list live in singletons, so
 * what one test sets stays for the next one until it is set again.
 */
#ifndef BOOKSHELFTESTSUPPORT_H
#define BOOKSHELFTESTSUPPORT_H

#include <QFile>
#include <QImage>
#include <QSettings>
#include <QString>

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "manager/CPublicManager.h"
#include "records/BookRecords.h"

namespace BookshelfTest {

// Sets the display scale the painters read when they are built.
inline void setScale(double scale)
{
    const QString path = DPIAdapter::settingsPath("/opt/inkfarn/InkfarnWriting");
    QFile::remove(path);
    {
        // The block destroys ini, which writes the file out, before loadDpiScale reads it.
        QSettings ini(path, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("system"));
        ini.setValue(QStringLiteral("dpiScale"), scale);
        ini.setValue(QStringLiteral("rheight"), 1300);
        ini.setValue(QStringLiteral("rwidth"), 2400);
    }
    DPIAdapter::getInstance()->loadDpiScale("/opt/inkfarn/InkfarnWriting");
}

// A book of the shared list, made as the grid's add does.
inline T_Book *addShelfBook(int localId, const QString &name, const QString &cover = QString())
{
    TC_Books_AddBook request(name, 1, 1, cover);
    request.custom.localBookId = localId;
    return CPublicManager::getInstance()->addBook(request);
}

inline void clearShelf()
{
    CPublicManager::getInstance()->dropBooks();
}

// A flat picture file of one colour.
inline QString writePicture(const QString &path, const QColor &colour, const QSize &size = QSize(60, 80))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path, "PNG");
    return path;
}

inline bool hasColour(const QImage &image, const QRect &area, const QColor &colour)
{
    // Clipped to the image, so an area wholly outside it gives false and reads no pixel.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            // An exact, opaque match: the blended edge pixels of letters do not count.
            if (QColor(image.pixel(x, y)).rgb() == colour.rgb() && qAlpha(image.pixel(x, y)) == 255)
                return true;
        }
    }
    return false;
}

} // namespace BookshelfTest

#endif // BOOKSHELFTESTSUPPORT_H
