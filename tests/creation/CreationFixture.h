#ifndef CREATIONFIXTURE_H
#define CREATIONFIXTURE_H

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

#include "support/CoordinatorReset.h"
#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "db/DbBookRecords.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "remote/BookRecords.h"
#include "ui/app/CUiManager.h"
#include "ui/creation/Widget_Creation.h"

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

inline T_Book *makeBook(int localId, const QString &name)
{
    TC_Books_AddBook request(name, 1, 1, QString());
    request.custom.localBookId = localId;
    T_Book *book = CPublicManager::getInstance()->addBook(request);
    book->isChapterLoaded = true;
    return book;
}

inline T_Chapter *makeChapter(T_Book *book, int localId, const QString &name, bool recycled = false)
{
    auto *chapter = new T_Chapter;
    chapter->localId = localId;
    chapter->localBookId = book->localId;
    chapter->name = name;
    chapter->content = QStringLiteral("text of ") + name;
    (recycled ? book->recycleChapterList : book->chapterList).append(chapter);
    return chapter;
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
    CUiManager::getInstance()->idleTimer()->stop();
    CSystemManager::getInstance()->userGuide = Widget_Creation::kGuideFinished;
    CPublicManager::getInstance()->lockConf().lockType = 0;
    dropBooks();
}

} // namespace creationtest

#endif // CREATIONFIXTURE_H
