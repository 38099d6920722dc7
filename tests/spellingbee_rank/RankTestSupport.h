#ifndef RANKTESTSUPPORT_H
#define RANKTESTSUPPORT_H

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "records/DbLevelRecords.h"
#include "manager/CSystemManager.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

namespace ranktest {

// One ranking entry as a game message carries it.
inline QJsonObject entry(int uid, const QString &nicker, int words, const QString &img = QString(), int level = 3)
{
    QJsonObject e{{"uid", uid}, {"nicker", nicker}, {"word_num", words}, {"level_id", level}};
    if (!img.isEmpty())
        e.insert("img", img);
    return e;
}

// A square picture of one colour written as PNG.
inline bool writePicture(const QString &path, const QColor &colour, int size = 64)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

// A ring of one colour on a transparent square, like a level's photo frame.
inline bool writeRing(const QString &path, const QColor &colour, int size = 100)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, size / 12.0));
    painter.drawEllipse(QRectF(size * 0.1, size * 0.1, size * 0.8, size * 0.8));
    painter.end();
    return image.save(path, "PNG");
}

// The level table as the service would fill it, with pictures in a folder
// whose name holds ")" and a space.
inline void installLevels(const QString &root)
{
    const QString folder = root + "/data/game/lvl (1)";
    QDir().mkpath(folder);
    auto &levels = const_cast<QMap<int, T_LevelItem *> &>(CSystemManager::getInstance()->levelMap());
    CSystemManager::getInstance()->clearLevelMap();
    for (int id = 1; id <= 34; ++id) {
        auto *item = new T_LevelItem;
        item->id = id;
        item->name = QString("level%1").arg(id);
        item->score = id * 100;
        item->img = QString("%1/medal%2.png").arg(folder).arg(id);
        item->photo_frame = QString("%1/frame%2.png").arg(folder).arg(id);
        item->small_photo_frame = QString("%1/small%2.png").arg(folder).arg(id);
        writePicture(item->img, QColor(200, 40, 40));
        writeRing(item->photo_frame, QColor(40, 200, 40));
        writeRing(item->small_photo_frame, QColor(60, 140, 230), 52);
        levels.insert(id, item);
    }
}

// The display scale comes from the settings file in the data folder before
// the application exists.
inline void chooseScale(const QString &root, const char *program)
{
    CCommonHelper::setDataRoot(root);
    const QByteArray scale = qgetenv("INKFARN_TEST_DPI_SCALE");
    if (!scale.isEmpty()) {
        QDir().mkpath(root + "/data/config");
        QSettings settings(root + "/data/config/setting.ini", QSettings::IniFormat);
        settings.setValue("system/dpiScale", QString::fromLatin1(scale));
        settings.setValue("system/rheight", 1300);
        settings.sync();
    }
    DPIAdapter::getInstance()->loadDpiScale(program);
}

} // namespace ranktest

#endif // RANKTESTSUPPORT_H
