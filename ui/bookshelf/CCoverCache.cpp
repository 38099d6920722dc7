/*
 * Keeps scaled pictures in one hash shared by the whole process and reads a file only on a miss. A
 * failed read is stored as a null pixmap too, so it is not retried until the key changes or the
 * hash is emptied.
 */
#include "ui/bookshelf/CCoverCache.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

namespace {

struct CacheState
{
    QHash<QString, QPixmap> pictures;
    int reads = 0;
};

CacheState &state()
{
    static CacheState cache;
    return cache;
}

constexpr int kMaxEntries = 400;

} // namespace

QPixmap CCoverCache::scaled(const QString &path, const QSize &size)
{
    if (path.isEmpty() || size.isEmpty())
        return QPixmap();
    const QFileInfo info(path);
    // A leading colon marks a Qt resource, which is built into the program and needs no time
    // stamp.
    const qint64 stamp = path.startsWith(QLatin1Char(':')) ? 0 : info.lastModified().toMSecsSinceEpoch();
    const QString key = QStringLiteral("%1|%2|%3x%4")
                            .arg(path)
                            .arg(stamp)
                            .arg(size.width())
                            .arg(size.height());
    CacheState &cache = state();
    auto found = cache.pictures.constFind(key);
    if (found != cache.pictures.constEnd())
        return found.value();
    ++cache.reads;
    QPixmap picture(path);
    if (!picture.isNull())
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // At 400 entries the whole hash is dropped, so covers still in use are read again.
    if (cache.pictures.size() >= kMaxEntries)
        cache.pictures.clear();
    cache.pictures.insert(key, picture);
    return picture;
}

void CCoverCache::clear()
{
    state().pictures.clear();
}

int CCoverCache::diskReads()
{
    return state().reads;
}
