/*
 * Builds the set of function objects through which book code reaches the views and the managers
 * behind them. Four hooks do nothing by default, some work on the T_Book in memory, and the others
 * forward to the UI bridge or to the synchronisation and memo managers. One shared set is kept:
 * hooks() hands it out by reference, and resetToDefaults() overwrites it with a newly built one.
 */
#include "manager/CBookViewHooks.h"

#include "common/CCommonHelper.h"
#include "manager/CBookJobManager.h"
#include "manager/CBookModelOps.h"
#include "manager/CJobManager.h"
#include "manager/CMemoManager.h"
#include "manager/CSynDataManager.h"
#include "manager/CPublicManager.h"
#include "manager/CUiBridge.h"
#include "records/VolumeRecords.h"

#include <QDebug>

namespace {

// Gives nullptr for a null book or when volume_add() refuses the request. Order number and name
// are both worked out before the job runs, so they follow from the volumes the book has without
// the new one.
T_Volume *createVolumeFromModel(T_Book *book, bool syn)
{
    if (!book)
        return nullptr;
    const int orderNum = CBookModelOps::nextVolumeOrder(book);
    const QString lastName = CBookModelOps::lastLiveVolumeName(book);
    qDebug() << "new volume order" << orderNum << "after" << lastName;
    TC_Volume_Add request(book->localId, book->bookId, -1, orderNum,
                          int(CCommonHelper::currentServerTime()),
                          CCommonHelper::nextVolumeName(lastName).trimmed(), 1);
    request.custom.syn = syn ? 1 : 0;
    if (!CBookJobManager::getInstance()->volume_add(request))
        return nullptr;
    // The local id is not set in this function: it is read back from the request after
    // volume_add(), so this lookup must stay behind the successful call.
    return book->getVolume(request.custom.localVolumeId);
}

// The lambdas capture nothing and ask for each manager only when they are called, so building the
// set does not create the managers.
CBookViewHooks::Hooks defaults()
{
    CBookViewHooks::Hooks hooks;
    hooks.createVolume = createVolumeFromModel;
    hooks.chapterOrderMap = [](T_Book *book, int chapter, int toVolume, int reference, int direction) {
        return CBookModelOps::chapterOrderAfterMove(book, chapter, toVolume, reference, direction);
    };
    // Empty lambdas rather than unset members: calling an unset std::function throws, while these
    // can be called without a test.
    hooks.refreshTree = [](T_Book *) {};
    hooks.addTreeChapter = [](T_Book *, T_Chapter *) {};
    hooks.outlineAddItem = [](T_Book *book, T_Outline *entry, bool) {
        // Adding the same entry a second time leaves it in the list once.
        if (book && entry && !book->outlineList.items.contains(entry))
            book->outlineList.items.append(entry);
    };
    hooks.outlineRemoveItem = [](T_Book *book, T_Outline *entry, bool) {
        if (book && entry)
            book->removeOutline(entry->localId);
    };
    hooks.outlineRefreshItem = [](T_Outline *) {};
    hooks.outlineRemoveBook = [](int) {};
    hooks.isChapterOpen = [](T_Chapter *chapter) {
        CUiBridge *ui = CUiBridge::instance();
        // The null test matters because the editor may have no current chapter: two null pointers
        // would compare equal and count as an open chapter.
        if (!chapter || ui->currentChapter() != chapter)
            return false;
        // What is typed so far becomes the pending text; a refusal leaves it
        // in the editor, told, and tried again at the next tick.
        if (!ui->saveChapter())
            qWarning() << "the open chapter's typing is not stored yet";
        // The answer says whether the chapter is open, not whether it was stored, so it stays true
        // after a refused save.
        return true;
    };
    hooks.releaseChapter = [](T_Book *book, T_Chapter *chapter) {
        CUiBridge *ui = CUiBridge::instance();
        if (chapter && ui->currentChapter() == chapter) {
            // The chapter is freed next: the editor cannot keep it open.
            if (!ui->saveChapter())
                qWarning() << "chapter" << chapter->localId << "is released with typing not stored";
            ui->showChapter(book, nullptr);
        }
        // Runs for a chapter that is not the current one too, since it may still have a tab. The
        // local id is read here, so the record must still exist.
        if (chapter)
            ui->closeChapterTabs(chapter->localId);
    };
    hooks.chapterContent = [](T_Book *book, T_Chapter *chapter) {
        CUiBridge::instance()->chapterContent(book, chapter);
    };
    hooks.setBookSynCount = [](T_Book *book) { CSynDataManager::getInstance()->setBookSynCount(book); };
    hooks.addSynItem = [](int changeType, int bookId, int chapterId) {
        CSynDataManager::getInstance()->addSynItem(changeType, bookId, chapterId, 0);
    };
    hooks.hasSynItem = [](int changeType, int bookId, int chapterId) {
        return CSynDataManager::getInstance()->hasSynItem(changeType, bookId, chapterId);
    };
    hooks.unbindChapterNotes = [](int localBookId, int localChapterId) {
        // The notes stay; only their pin to a chapter that is gone is
        // dropped, and a pin left over shows on no chapter.
        if (!CMemoManager::getInstance()->unbindChapter(localBookId, localChapterId))
            qWarning() << "notes of chapter" << localChapterId << "keep their pin";
    };
    hooks.addBookRow = [](TC_Books_AddBook &request) {
        CUiBridge::instance()->addBook(request, 0, request.isImport != 0);
    };
    hooks.removeBookRow = [](T_Book *book) { CUiBridge::instance()->removeBook(book); };
    hooks.insertBookRow = [](T_Book *book) { CUiBridge::instance()->insertBook(book); };
    hooks.refreshBookRow = [](T_Book *book) { CUiBridge::instance()->refreshBook(book); };
    return hooks;
}

} // namespace

// The set is built at the first call and lives until the program ends. An assignment to a member
// through the returned reference changes that hook for every later caller.
CBookViewHooks::Hooks &CBookViewHooks::hooks()
{
    static Hooks current = defaults();
    return current;
}

void CBookViewHooks::resetToDefaults()
{
    // Assigns into the existing object, so a reference taken earlier from hooks() stays valid and
    // sees the defaults too.
    hooks() = defaults();
}
