#ifndef SYNCFIXTUREBOOKS_H
#define SYNCFIXTUREBOOKS_H

// The shelf the change-list tests and the change-list fuzz target start
// from, all of it known to the service: book 42 with volume 5, chapter 77
// and outline entry 88; book 43 in the book recycle bin; note 55.

#include "common/CCommonHelper.h"
#include "manager/CBookJobManager.h"
#include "manager/CMemoManager.h"
#include "manager/CPublicManager.h"

namespace SyncFixture {

constexpr int kBookId = 42;
constexpr int kRecycledBookId = 43;
constexpr int kVolumeId = 5;
constexpr int kChapterId = 77;
constexpr int kOutlineId = 88;
constexpr int kMemoId = 55;

// The model's books, recycled books and notes, gone (the store is emptied
// by the caller).
inline void emptyModel()
{
    CPublicManager::getInstance()->dropBooks();
    CPublicManager::getInstance()->dropMemos();
}

// nullptr once made; otherwise the part that could not be made.
inline const char *makeBooks()
{
    CBookJobManager *books = CBookJobManager::getInstance();
    CPublicManager *model = CPublicManager::getInstance();
    const int now = int(CCommonHelper::currentServerTime());
    for (int bookId : {kBookId, kRecycledBookId}) {
        TC_Books_AddBook add(QStringLiteral("书%1").arg(bookId), now, now, QString());
        add.custom.bookId = bookId;
        add.custom.syn = 1;
        if (!books->books_add(add, true))
            return "book";
    }
    T_Book *book = model->getBookByBookId(kBookId);
    if (!book)
        return "book in the model";
    TC_Volume_Add volume(book->localId, kBookId, 0, 0, now, QStringLiteral("第一卷"), 1);
    volume.custom.volumeId = kVolumeId;
    volume.custom.syn = 1;
    if (!books->volume_add(volume))
        return "volume";
    TC_Chapter_Create chapter(book->localId, kBookId, volume.custom.localVolumeId, kVolumeId, now,
                              1, QStringLiteral("第一章"));
    chapter.custom.chapterId = kChapterId;
    chapter.custom.syn = 1;
    if (!books->chapter_create(chapter))
        return "chapter";
    TC_BookOutline_Create outline;
    outline.localBookId = book->localId;
    outline.book_id = kBookId;
    outline.type = 2;
    outline.order_num = 1;
    outline.outline_id = kOutlineId;
    outline.title = QStringLiteral("大纲");
    outline.custom.localBookId = book->localId;
    outline.custom.bookId = kBookId;
    outline.custom.syn = 1;
    if (!books->outline_create(outline))
        return "outline entry";

    T_Book *recycled = model->getBookByBookId(kRecycledBookId);
    if (!recycled)
        return "recycled book in the model";
    TC_Books_Delete recycle;
    recycle.custom.localBookId = recycled->localId;
    recycle.custom.syn = 1;
    if (!books->books_delete(recycle, true))
        return "recycled book";

    TC_Memo_Add memo;
    memo.content = QStringLiteral("便签");
    memo.custom.memoId = kMemoId;
    memo.custom.syn = 1;
    if (!CMemoManager::getInstance()->memoAdd(memo))
        return "note";
    return nullptr;
}

} // namespace SyncFixture

#endif // SYNCFIXTUREBOOKS_H
