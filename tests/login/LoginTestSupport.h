#ifndef LOGINTESTSUPPORT_H
#define LOGINTESTSUPPORT_H

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace logintest {

// A named child of a page; the pages share object names, so the search
// starts at the page.
template <class T>
T *child(const QWidget *page, const char *name)
{
    return page ? page->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

// A small solid picture written to a file, for the banner.
inline bool writeImage(const QString &path, const QColor &colour, const QSize &size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path);
}

} // namespace logintest

#endif // LOGINTESTSUPPORT_H
