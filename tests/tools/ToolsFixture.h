/*
 * Prepares a signed-in author for tests and offers helpers that drive the book jobs and the
 * writing window through the application's singletons. Session::start has to succeed first,
 * because the other helpers rely on the store and sign-in it sets up, and the Session must outlive
 * their use. A book from newBook is filled by addChapter and thinned by recycle, while jobs counts
 * what these calls queued. openWritingWindow shows the book, after which lastTip and child read
 * the window's state.
 */
#ifndef TOOLSFIXTURE_H
#define TOOLSFIXTURE_H

// A signed-in author on a real store (the local service stopped after the
// sign-in, so every job stays in the queue where the tests read it), with
// books made through the book jobs and the writing window opened on them.
#include <QtTest>

#include <QApplication>
#include <QTemporaryDir>
#include <QTranslator>

#include "../bookjobs/BookJobsServiceSession.h"
#include "support/CoordinatorReset.h"
#include "support/ScriptedHttpServer.h"
#include "support/StoreQueries.h"

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "records/DbBookRecords.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "records/BookRecords.h"
#include "records/ChapterRecords.h"
#include "ui/app/CUiWindows.h"
#include "ui/app/CUiManager.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/Widget_ClientTips.h"
#include "ui/creation/Widget_Creation.h"
#include "manager/CJobState.h"

namespace toolstest {

inline int now()
{
    return int(CCommonHelper::currentServerTime());
}

struct Session
{
    // Members are destroyed in reverse order, so the translator and the service go before the
    // temporary folders are deleted.
    QTemporaryDir root;
    QTemporaryDir serviceData;
    CLocalServiceProcess service;
    QTranslator catalogue;

    // Stops at the first step that fails and returns false; process-wide settings already made,
    // such as the data root, stay in place.
    bool start()
    {
        qputenv("QT_QUICK_BACKEND", "software");
        if (!root.isValid() || !serviceData.isValid())
            return false;
        CCommonHelper::setDataRoot(root.path());
        if (!catalogue.load(QStringLiteral(":/res/client.qm")))
            return false;
        QCoreApplication::installTranslator(&catalogue);
        if (!service.start(serviceData.path()))
            return false;
        writeServiceSettings(service.baseUrl(), 3000);
        // Dialogs get 0 and menus no chosen action, so a test does not wait for a user.
        CModalRunner::setHandler([](QDialog *) { return 0; });
        CModalRunner::setMenuHandler([](QMenu *, const QPoint &) { return nullptr; });
        if (!CInkfarnDb::getInstance()->init())
            return false;
        // Emptied before the sign-in, so a call through this hook starts nothing.
        CJobManager::getInstance()->hooks().startSynData = []() {};
        const int uid = signInOnLocalService(service, QStringLiteral("13900000028"));
        service.stop();
        CJobState::instance()->setSynRunning(false);
        return uid > 0;
    }
};

// A book without the chapter a new book starts with.
inline T_Book *newBook(const QString &name)
{
    CBookJobManager *books = CBookJobManager::getInstance();
    TC_Books_AddBook record(name, now(), now(), QString());
    T_Book *book = books->books_add(record, false);
    // Walks a copy, so a deletion that changes book->chapterList cannot disturb the loop.
    for (T_Chapter *chapter : QList<T_Chapter *>(book->chapterList)) {
        TC_Chapter_Del drop;
        drop.custom.localBookId = book->localId;
        drop.custom.localChapterId = chapter->localId;
        drop.custom.syn = 1;
        books->chapter_del(drop);
    }
    return book;
}

inline T_Chapter *addChapter(T_Book *book, const QString &name, const QString &text)
{
    CBookJobManager *books = CBookJobManager::getInstance();
    // The book needs at least one volume, as first() must not be called on an empty list.
    T_Volume *volume = book->volumeList.first();
    // The number before the name counts recycled chapters too: two listed and one recycled give 4,
    // not 3.
    TC_Chapter_Create create(book->localId, book->bookId, volume->localId, volume->volumeId, now(),
                             book->chapterList.size() + book->recycleChapterList.size() + 1, name);
    if (!books->chapter_create(create))
        return nullptr;
    T_Chapter *chapter = book->getChapter(create.custom.localChapterId);
    chapter->content = text;
    chapter->isContentLoaded = true;
    chapter->calcWordCount();
    TC_Chapter_Edit_Content edit;
    edit.custom.localBookId = book->localId;
    edit.custom.localChapterId = chapter->localId;
    edit.content = text;
    edit.update_time = now();
    books->chapter_edit_content(edit);
    return chapter;
}

inline void recycle(T_Chapter *chapter)
{
    TC_Chapter_Recycle request(chapter->localBookId, chapter->localVolumeId, chapter->localId, 0, now());
    CBookJobManager::getInstance()->chapter_recycle(request, false);
}

inline int jobs(int type)
{
    return StoreQueries::count(QStringLiteral("select count(*) from tb_job where jobType = ?"), {type});
}

inline Widget_Creation *openWritingWindow(T_Book *book)
{
    CUiManager *ui = CUiManager::getInstance();
    ui->windows().showCreation(book);
    Widget_Creation *window = ui->windows().creation();
    window->resize(1000, 700);
    window->show();
    // Handles the pending show and layout events before the caller inspects the window.
    QCoreApplication::processEvents();
    return window;
}

// An empty result can also mean that there is no window or no tip widget.
inline QString lastTip()
{
    Widget_Creation *window = CUiManager::getInstance()->windows().creation();
    return window && window->clientTips() ? window->clientTips()->text() : QString();
}

// Searches all descendants by object name and gives nullptr when none of type T matches.
template<typename T>
T *child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

} // namespace toolstest

#endif // TOOLSFIXTURE_H
