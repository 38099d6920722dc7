#ifndef CREATIONFIXTURE_H
#define CREATIONFIXTURE_H

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

#include "support/CoordinatorReset.h"
#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "records/DbBookRecords.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "records/BookRecords.h"
#include "ui/app/CUiManager.h"
#include "ui/creation/Widget_Creation.h"
#include "volume/CBookVolumeController.h"

namespace creationtest {

// Chooses the display scale the next writing window is built with, through
// the settings file the loader writes.
inline void useScale(const QString &dataRoot, double scale)
{
    const QString path = dataRoot + QStringLiteral("/data/config/setting.ini");
    QDir().mkpath(QFileInfo(path).path());
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("system"));
        settings.setValue(QStringLiteral("dpiScale"), scale);
        settings.setValue(QStringLiteral("rheight"), int(900 * scale) + 100);
        settings.endGroup();
    }
    DPIAdapter::getInstance()->loadDpiScale("tests");
}

constexpr int kFixtureVolumeId = 1;

inline T_Book *makeBook(int localId, const QString &name)
{
    TC_Books_AddBook request(name, 1, 1, QString());
    request.custom.localBookId = localId;
    T_Book *book = CPublicManager::getInstance()->addBook(request);
    book->isChapterLoaded = true;
    // One live volume holds the chapters, as the tree shows them.
    if (book->volumeList.isEmpty()) {
        auto *volume = new T_Volume;
        volume->localId = kFixtureVolumeId;
        volume->localBookId = book->localId;
        volume->orderNum = 1;
        volume->volumeName = QStringLiteral("正文卷");
        book->volumeList.append(volume);
    }
    return book;
}

inline T_Chapter *makeChapter(T_Book *book, int localId, const QString &name, bool recycled = false)
{
    auto *chapter = new T_Chapter;
    chapter->localId = localId;
    chapter->localBookId = book->localId;
    chapter->localVolumeId = kFixtureVolumeId;
    chapter->orderNum = localId;
    chapter->name = name;
    chapter->content = QStringLiteral("text of ") + name;
    (recycled ? book->recycleChapterList : book->chapterList).append(chapter);
    return chapter;
}

// The volume tree of the writing window: the chapter the tree holds as
// current (0 for none), and the shown chapters of the fixture's volume.
inline int treeChapterId()
{
    T_Chapter *chapter = CBookVolumeController::getInstance()->currentChapter();
    return chapter ? chapter->localId : 0;
}

inline CBookChapterSortModel *treeChapters()
{
    CBookVolumeModel *volumes = CBookVolumeController::getInstance()->volumeModel();
    return volumes ? volumes->findChapterSortModel(kFixtureVolumeId) : nullptr;
}

// The row, as shown, of the tree's selected chapter; -1 for none.
inline int treeSelectedRow()
{
    CBookChapterSortModel *chapters = treeChapters();
    for (int row = 0; chapters && row < chapters->rowCount(); ++row) {
        if (chapters->index(row, 0).data(CBookChapterModel::SelectedRole).toBool())
            return row;
    }
    return -1;
}

inline void dropBooks()
{
    QList<T_Book *> &books = CPublicManager::getInstance()->bookList();
    qDeleteAll(books);
    books.clear();
}

// A signed-in author whose first-use guide is finished, with no windows.
inline void resetAll()
{
    resetCoordinatorState();
    CUiManager::getInstance()->lock().idleTimer()->stop();
    CSystemManager::getInstance()->userGuide = Widget_Creation::kGuideFinished;
    CPublicManager::getInstance()->lockConf().lockType = 0;
    dropBooks();
}

} // namespace creationtest

#endif // CREATIONFIXTURE_H
