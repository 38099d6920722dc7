#ifndef CCOVERCACHE_H
#define CCOVERCACHE_H

#include <QPixmap>
#include <QSize>
#include <QString>

// Cover pictures scaled once and kept, keyed by the file's path, its
// modification time and the size asked for, so that painting a list of books
// does not read every cover file again at every repaint.
class CCoverCache
{
public:
    // The picture of the file scaled to size (aspect ratio ignored, smooth);
    // a null pixmap when the file cannot be read as a picture.
    static QPixmap scaled(const QString &path, const QSize &size);
    static void clear();
    // How many files were read from disk so far (for tests).
    static int diskReads();
};

#endif // CCOVERCACHE_H
