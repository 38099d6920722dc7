// Books, volumes, chapters, saved versions and outline items of CInkfarnDb.
#include "db/CInkfarnDb.h"

#include <QDebug>
#include <QSqlQuery>
#include <QVariant>

#include "common/CCommonHelper.h"
#include "common/TextRules.h"

namespace {
// Age limit used by getChapterList. The comparison there is strict, so a recycled chapter whose
// age is exactly 2592000 seconds is already left out.
constexpr qint64 kRecycleKeepSeconds = 2592000;  // 30 days

// Row times come from the server's clock, not this computer's, and are narrowed to int because the
// time fields are read back with toInt().
int now()
{
    return int(CCommonHelper::currentServerTime());
}

// The rate as "%g" writes it: at most six significant digits.
double roundedMoney(double money)
{
    // The value makes a round trip through text, so 1234.567 becomes "1234.57" and is stored as
    // 1234.57, while 1234567 becomes "1.23457e+06" and is stored as 1234570.
    return QString::number(money, 'g', 6).toDouble();
}
} // namespace

// ---- books ----------------------------------------------------------------

bool CInkfarnDb::loadBookList(int uid, QList<T_Book *> &bookList, QList<T_Book *> &recycleBookList)
{
    // The query runs before either list is touched, so a failed load returns false and leaves the
    // caller's books as they were. A true result says only that the book rows were read; the
    // volumes, chapters and outline of a single book may still have failed to load.
    QSqlQuery query(m_db);
    if (!exec(query, "select * from tb_book where authorId = ? order by updateTime desc", {uid}))
        return false;

    // Both lists own their books. From here on, each T_Book pointer taken from an earlier load is
    // dangling.
    qDeleteAll(bookList);
    bookList.clear();
    qDeleteAll(recycleBookList);
    recycleBookList.clear();

    while (query.next()) {
        T_Book *book = new T_Book;
        book->localId = query.value("localId").toInt();
        book->bookId = query.value("bookId").toInt();
        book->bookName = query.value("bookName").toString().trimmed();
        book->cateId = query.value("cateId").toInt();
        book->cateFid = query.value("cateFid").toInt();
        book->channelType = query.value("channelType").toInt();
        book->chapterCount = query.value("chapterCount").toInt();
        book->coverUrl = query.value("coverUrl").toString();
        book->localCover = query.value("localCover").toString();
        book->intro = query.value("intro").toString();
        book->wordNum = query.value("wordNum").toInt();
        book->createTime = query.value("createTime").toInt();
        book->updateTime = query.value("updateTime").toInt();
        book->recyleTime = query.value("recyleTime").toInt();
        book->authorId = query.value("authorId").toInt();
        book->lastEditChapterId = query.value("lastEditChapterId").toInt();
        book->orderType = query.value("orderType").toInt();
        book->money = query.value("money").toDouble();
        // Status 1 means a shown book; any other value puts the book in the recycle list.
        book->status = query.value("status").toInt();
        (book->status == 1 ? bookList : recycleBookList).append(book);
    }
    // The book cursor is closed before the loop below, since mendChapterRows may write to the
    // database.
    query.finish();

    // Recycled books get the same full load as shown ones. The order matters: rows are mended
    // before getChapterList reads them, and the word total is refreshed only once the chapters are
    // in place.
    for (QList<T_Book *> *list : {&bookList, &recycleBookList}) {
        for (T_Book *book : *list) {
            getVolumeList(*book);
            // Mending opens a write of its own, so it is skipped while m_writeDepth says another
            // one is open. A failure is only logged, and the chapters are then loaded from the
            // rows as they stand.
            if (m_writeDepth == 0 && !mendChapterRows(book->localId))
                qWarning() << "chapter rows of book" << book->localId << "stay as stored:" << m_lastError;
            getChapterList(*book);
            book->updateWordNum();
            loadOutlineList(book);
        }
    }
    return true;
}

// The pointer overloads here and below only add a null check: null gives false and touches
// nothing.
bool CInkfarnDb::getVolumeList(T_Book *book)
{
    return book && getVolumeList(*book);
}

// Volumes are appended and the list is not emptied first, so the book passed in must have an empty
// volumeList, as the fresh books in loadBookList do. The volumes come in rising orderNum, whatever
// their status.
bool CInkfarnDb::getVolumeList(T_Book &book)
{
    // Stored rows have local ids from 1 up; a smaller id means the book has no row yet, so there
    // is nothing to read.
    if (book.localId < 1)
        return false;
    QSqlQuery query(m_db);
    if (!exec(query, "select * from tb_volume where localBookId = ? order by orderNum asc",
              {book.localId}))
        return false;
    while (query.next()) {
        T_Volume *volume = new T_Volume;
        volume->localId = query.value("localId").toInt();
        volume->volumeId = query.value("volumeId").toInt();
        volume->localBookId = query.value("localBookId").toInt();
        volume->bookId = query.value("bookId").toInt();
        volume->orderNum = query.value("orderNum").toInt();
        volume->status = query.value("status").toInt();
        volume->volumeName = query.value("volumeName").toString();
        volume->createTime = query.value("createTime").toInt();
        book.volumeList.append(volume);
    }
    return true;
}

// Only five columns are named, so status, money and the rest take the table's defaults. The new
// local id is not handed back, because the request is const.
bool CInkfarnDb::insertBook(const TC_Books_AddBook &request)
{
    QSqlQuery query(m_db);
    return exec(query,
                "insert into tb_book(authorId,bookName,createTime,bookId,localCover) "
                "values(?,?,?,?,?)",
                {request.custom.uid, request.book_name, now(), request.custom.bookId,
                 request.cover});
}

bool CInkfarnDb::deleteBook(const T_Http_Custom &custom)
{
    // A book deleted for good takes its chapters, volumes, outline entries
    // and saved versions along; notes pinned to it are detached and kept.
    // Of its queued jobs only the move to the recycle bin still means
    // something to the service, and only when the service knows the book.
    const int localBookId = custom.localBookId;
    // All steps share one beginWrite/endWrite pair, and ok carries the first failure through to
    // the end, so later steps are skipped once one has failed.
    beginWrite();
    QSqlQuery known(m_db);
    bool ok = exec(known, "select bookId from tb_book where localId = ?", {localBookId});
    // This must be read before the book row is deleted, because bookId is stored only there as far
    // as this method looks. A missing row, a null or a 0 all count as a book the service does not
    // know.
    const bool serviceKnowsIt = ok && known.next() && known.value(0).toInt() >= 1;
    known.finish();
    ok = ok && deleteRow("tb_book", "localId", localBookId);
    // These tables all name their book in localBookId, which lets one loop clear them. It stops at
    // the first table that fails.
    for (const char *table : {"tb_chapter", "tb_volume", "tb_outline", "tb_contentblade"}) {
        if (!ok)
            break;
        ok = deleteRow(QLatin1String(table), QStringLiteral("localBookId"), localBookId);
    }
    // Notes are updated rather than deleted: their book and chapter ids go to 0, so they no longer
    // point at rows removed above, and isHold is cleared with them.
    if (ok) {
        QSqlQuery notes(m_db);
        ok = exec(notes,
                  "update tb_memo set localBookId = 0,bookId = 0,localChapterId = 0,chapterId = 0,"
                  "isHold = 0 where localBookId = ?",
                  {localBookId});
    }
    // With bookId 57, each queued job of the book goes except those of type JobType::BookDelete.
    // With bookId 0 the service has nothing to be told, so all the jobs go.
    if (ok) {
        QSqlQuery jobs(m_db);
        ok = serviceKnowsIt
                 ? exec(jobs, "delete from tb_job where localBookId = ? and jobType <> ?",
                        {localBookId, JobType::BookDelete})
                 : deleteRow("tb_job", "localBookId", localBookId);
    }
    return endWrite(ok);
}

bool CInkfarnDb::updateBook(const T_Book *book)
{
    return book && updateBook(*book);
}

// Writes the book's descriptive columns by local id. The money, lastEditChapterId, orderType,
// authorId and createTime columns are left alone, so changes to those fields are not saved here.
// The updateTime comes from the struct, not from the clock, so the caller sets it first if the
// edit should count as recent.
bool CInkfarnDb::updateBook(const T_Book &book)
{
    QSqlQuery query(m_db);
    return exec(query,
                "update tb_book set bookName = ?,cateId = ?,channelType = ?,chapterCount = ?,"
                "coverUrl = ?,localCover = ?,intro = ?,updateTime = ?,wordNum = ?,bookId = ?,"
                "cateFid = ?,status = ?,recyleTime = ? where localId = ?",
                {book.bookName, book.cateId, book.channelType, book.chapterCount, book.coverUrl,
                 book.localCover, book.intro, book.updateTime, book.wordNum, book.bookId,
                 book.cateFid, book.status, book.recyleTime, book.localId});
}

// Since loadBookList sorts by updateTime, newest first, stamping a book moves it towards the top
// at the next load.
bool CInkfarnDb::updateBookTime(int localBookId)
{
    return updateIntColumn("tb_book", "localId", localBookId, "updateTime", now());
}

// The chapter and the time are set in one statement, so the row cannot hold the new chapter with
// the old time.
bool CInkfarnDb::updateBookLastEdit(int localBookId, int localChapterId)
{
    QSqlQuery query(m_db);
    return exec(query, "update tb_book set lastEditChapterId = ?,updateTime = ? where localId = ?",
                {localChapterId, now(), localBookId});
}

// The rate is rounded by roundedMoney before it is stored. The updateTime is not changed, so a new
// rate does not move the book in the list.
bool CInkfarnDb::updateBookMoney(int localBookId, double money)
{
    QSqlQuery query(m_db);
    return exec(query, "update tb_book set money = ? where localId = ?",
                {roundedMoney(money), localBookId});
}

// ---- volumes --------------------------------------------------------------

bool CInkfarnDb::insertVolume(TC_Volume_Add &request)
{
    // The request is not const because the new row's local id is written back into request.custom,
    // where later steps can find it. The row's createTime is taken from request.update_time. On
    // failure the request is unchanged.
    QSqlQuery query(m_db);
    if (!exec(query,
              "insert into tb_volume(localBookId,bookId,volumeName,createTime,orderNum,volumeId,"
              "status) values(?,?,?,?,?,?,?)",
              {request.custom.localBookId, request.custom.bookId, request.volume_name,
               request.update_time, request.order_num, request.custom.volumeId, request.status}))
        return false;
    // When the query reports no usable id, toInt() gives 0 and the lastInsertId helper is asked
    // for the table's last id instead. The other inserts that hand back an id do the same.
    const int id = query.lastInsertId().toInt();
    request.custom.localVolumeId = id > 0 ? id : lastInsertId("tb_volume");
    return true;
}

bool CInkfarnDb::insertVolumeFromServer(T_Volume *volume)
{
    return volume && insertVolumeFromServer(*volume);
}

// Stores a volume with the ids, times, order and status it already carries, then fills in localId,
// which is known only after the insert. On failure localId keeps its old value.
bool CInkfarnDb::insertVolumeFromServer(T_Volume &volume)
{
    QSqlQuery query(m_db);
    if (!exec(query,
              "insert into tb_volume(localBookId,bookId,volumeName,createTime,orderNum,volumeId,"
              "status) values(?,?,?,?,?,?,?)",
              {volume.localBookId, volume.bookId, volume.volumeName, volume.createTime,
               volume.orderNum, volume.volumeId, volume.status}))
        return false;
    const int id = query.lastInsertId().toInt();
    volume.localId = id > 0 ? id : lastInsertId("tb_volume");
    return true;
}

// The search is by the service's volumeId and the column written is localVolumeId. A call with (3,
// 812) gives every chapter whose volumeId is 812 the local volume 3. No book is named in the
// condition, so volumeId must be a real service id, not 0.
bool CInkfarnDb::updateChapterLocalVolumeId(int localVolumeId, int volumeId)
{
    return updateIntColumn("tb_chapter", "volumeId", volumeId, "localVolumeId", localVolumeId);
}

bool CInkfarnDb::updateVolumeName(const T_Volume *volume)
{
    return volume && updateVolumeName(*volume);
}

bool CInkfarnDb::updateVolumeName(const T_Volume &volume)
{
    return updateTextColumn("tb_volume", "localId", volume.localId, "volumeName", volume.volumeName);
}

bool CInkfarnDb::updateVolumeOrder(const T_Volume *volume)
{
    return volume && updateVolumeOrder(*volume);
}

// Only this volume's own orderNum is written. Neighbours are not shifted, so a move needs one call
// for each volume whose place changes.
bool CInkfarnDb::updateVolumeOrder(const T_Volume &volume)
{
    return updateIntColumn("tb_volume", "localId", volume.localId, "orderNum", volume.orderNum);
}

// The request's type is stored as the status unchanged. The row stays, and so do the chapters that
// name this volume.
bool CInkfarnDb::updateVolumeStatus(const TC_Volume_Delete &request)
{
    return updateIntColumn("tb_volume", "localId", request.custom.localVolumeId, "status",
                           request.type);
}

// ---- chapters -------------------------------------------------------------

bool CInkfarnDb::getChapterList(T_Book *book)
{
    return book && getChapterList(*book);
}

// Rebuilds both chapter lists from the table. The text is not selected, since it can be large and
// getChapterContent fetches it for one chapter at a time.
bool CInkfarnDb::getChapterList(T_Book &book)
{
    if (book.localId < 1)
        return false;
    QSqlQuery query(m_db);
    if (!exec(query,
              "select localId,chapterId,localBookId,bookId,orderNum,name,wordCount,status,"
              "createTime,updateTime,recycleTime,localVolumeId,volumeId from tb_chapter "
              "where localBookId = ? order by orderNum asc",
              {book.localId}))
        return false;  // the lists keep what they held: an unsaved working copy survives

    // The time is read once, so all rows are measured against the same moment.
    const qint64 current = CCommonHelper::currentServerTime();
    // New chapters are gathered in side lists, and the book's own lists are replaced only after
    // the last row is read.
    QList<T_Chapter *> live;
    QList<T_Chapter *> recycled;
    while (query.next()) {
        T_Chapter *chapter = new T_Chapter;
        chapter->name = query.value(5).toString().trimmed();
        chapter->bookId = query.value(3).toInt();
        chapter->orderNum = query.value(4).toInt();
        chapter->chapterId = query.value(1).toInt();
        chapter->createTime = query.value(8).toInt();
        chapter->updateTime = query.value(9).toInt();
        chapter->localBookId = query.value(2).toInt();
        chapter->localId = query.value(0).toInt();
        chapter->status = query.value(7).toInt();
        chapter->wordCount = query.value(6).toInt();
        chapter->recycleTime = query.value(10).toInt();
        chapter->localVolumeId = query.value(11).toInt();
        chapter->volumeId = query.value(12).toInt();
        // A non-zero status is live. A chapter recycled at 1000000 is listed while the time is at
        // most 3591999 and left out from 3592000 on; its row stays in the table. A recycleTime of
        // 0 would look decades old, which is why loadBookList calls mendChapterRows first.
        if (chapter->status != 0)
            live.append(chapter);
        else if (current - qint64(chapter->recycleTime) < kRecycleKeepSeconds)
            recycled.append(chapter);
        else
            delete chapter;
    }
    // The old chapter objects are freed here, so pointers to them must not be used after a
    // successful call, and any text held in them that was not saved is gone.
    qDeleteAll(book.chapterList);
    qDeleteAll(book.recycleChapterList);
    book.chapterList = live;
    book.recycleChapterList = recycled;
    book.isChapterLoaded = true;
    return true;
}

// Three outcomes must be kept apart: a positive id is the row found, 0 means there is no such row,
// and -1 means the query failed. Treating -1 as "not there" could lead a caller to insert a second
// row. With several matches the lowest local id wins, live or not.
int CInkfarnDb::chapterLocalIdByServiceId(int localBookId, int chapterId)
{
    QSqlQuery query(m_db);
    if (!exec(query, "select localId from tb_chapter where localBookId = ? and chapterId = ? "
                     "order by localId asc limit 1",
              {localBookId, chapterId}))
        return -1;
    return query.next() ? query.value(0).toInt() : 0;
}

// A recycled chapter always has the moment it went into the bin; a service
// chapter's row without one was written from an answer that did not know
// the delete yet.
// It gets a full stay in the bin from now rather than drop out at once.
// Two rows of one service chapter: the shown one (live before recycled,
// then the older row, which the notes and versions name) stays; the other
// goes, unless a job of this computer still waits on it.
bool CInkfarnDb::mendChapterRows(int localBookId)
{
    // Both repairs sit in one write, so endWrite gets a single verdict on them. On healthy rows
    // the update matches nothing and the select returns nothing.
    beginWrite();
    QSqlQuery stranded(m_db);
    bool ok = exec(stranded,
                   "update tb_chapter set recycleTime = ? where localBookId = ? and status = 0 "
                   "and recycleTime = 0 and chapterId > 0",
                   {now(), localBookId});
    QSqlQuery rows(m_db);
    // Rows of one service chapter come out next to each other, the one to keep first. The term
    // c.status = 0 sorts as 0 for live and 1 for recycled. If chapter 40 has row 7 recycled and
    // rows 9 and 12 live, the order is 9, 12, 7, so 9 stays and 12 and 7 are extra.
    ok = ok && exec(rows,
                    "select c.localId, c.chapterId from tb_chapter c where c.localBookId = ? "
                    "and c.chapterId > 0 and (select count(*) from tb_chapter d where "
                    "d.localBookId = c.localBookId and d.chapterId = c.chapterId) > 1 "
                    "order by c.chapterId, c.status = 0, c.localId",
                    {localBookId});
    // The ids are collected first, so no row is deleted while the select over the same table is
    // still being read.
    QList<int> extra;
    // Starting at 0 cannot match the first row, because the query returns only chapter ids above
    // 0.
    int keptChapterId = 0;
    while (ok && rows.next()) {
        const int chapterId = rows.value(1).toInt();
        if (chapterId == keptChapterId)
            extra.append(rows.value(0).toInt());
        keptChapterId = chapterId;
    }
    // Each extra row is checked by its own local id. One that a job still names is left in place
    // and is looked at again the next time the book is mended. After a failure the remaining turns
    // do nothing.
    for (int localId : qAsConst(extra)) {
        QSqlQuery waiting(m_db);
        ok = ok && exec(waiting, "select count(*) from tb_job where localChapterId = ?", {localId})
             && waiting.next();
        if (ok && waiting.value(0).toInt() == 0) {
            qWarning() << "second row" << localId << "of one service chapter removed";
            ok = deleteRow("tb_chapter", "localId", localId);
        }
    }
    return endWrite(ok);
}

bool CInkfarnDb::getChapterContent(T_Chapter *chapter)
{
    return chapter && getChapterContent(*chapter);
}

// True means the query ran, not that text was found. If no row has this id, content and
// isContentLoaded keep their values, so a caller that needs the text should look at
// isContentLoaded.
bool CInkfarnDb::getChapterContent(T_Chapter &chapter)
{
    if (chapter.localId < 1)
        return false;
    QSqlQuery query(m_db);
    if (!exec(query, "select content from tb_chapter where localId = ?", {chapter.localId}))
        return false;
    if (query.next()) {
        chapter.content = query.value(0).toString();
        chapter.isContentLoaded = true;
    }
    return true;
}

// Makes a chapter row without text: content, wordCount and status are left to the table's
// defaults. The request's update_time becomes createTime, and the new local id is not returned.
bool CInkfarnDb::insertChapter(const TC_Chapter_Create &request, int orderNum)
{
    QSqlQuery query(m_db);
    return exec(query,
                "insert into tb_chapter(localBookId,bookId,localVolumeId,volumeId,name,createTime,"
                "orderNum,chapterId) values(?,?,?,?,?,?,?,?)",
                {request.custom.localBookId, request.custom.bookId, request.custom.localVolumeId,
                 request.custom.volumeId, request.chapter_name, request.update_time, orderNum,
                 request.custom.chapterId});
}

bool CInkfarnDb::insertChapterContent(T_Chapter *chapter)
{
    return chapter && insertChapterContent(*chapter);
}

// Inserts a chapter together with its text and writes the new local id back into it. The word
// count is stored as given, so it must match the content beforehand.
bool CInkfarnDb::insertChapterContent(T_Chapter &chapter)
{
    QSqlQuery query(m_db);
    if (!exec(query,
              "insert into tb_chapter(localBookId,bookId,name,createTime,orderNum,chapterId,"
              "content,wordCount,localVolumeId) values(?,?,?,?,?,?,?,?,?)",
              {chapter.localBookId, chapter.bookId, chapter.name, chapter.createTime,
               chapter.orderNum, chapter.chapterId, chapter.content, chapter.wordCount,
               chapter.localVolumeId}))
        return false;
    const int id = query.lastInsertId().toInt();
    chapter.localId = id > 0 ? id : lastInsertId("tb_chapter");
    return true;
}

int CInkfarnDb::insertChapterFromServer(int localBookId, int bookId, int localVolumeId,
                                        int volumeId, int chapterId, int orderNum,
                                        const QString &name, const QString &content)
{
    // Unlike insertChapterContent, this counts the words itself and stamps the current time as
    // createTime.
    QSqlQuery query(m_db);
    if (!exec(query,
              "insert into tb_chapter(localBookId,bookId,chapterId,orderNum,name,content,"
              "wordCount,createTime,localVolumeId,volumeId) values(?,?,?,?,?,?,?,?,?,?)",
              {localBookId, bookId, chapterId, orderNum, name, content,
               TextRules::countWords(content), now(), localVolumeId, volumeId}))
        return 0;
    const int id = query.lastInsertId().toInt();
    // The result is the new local id or 0 for failure. The qMax keeps a negative value from the
    // helper from reaching callers, who need to test only for 0.
    return id > 0 ? id : qMax(0, lastInsertId("tb_chapter"));
}

bool CInkfarnDb::deleteChapter(int localChapterId)
{
    // The chapter's queued jobs go in the same write as its row, so no job is left naming a
    // chapter that is no longer stored. The saved versions are not touched here.
    beginWrite();
    const bool ok = deleteRow("tb_chapter", "localId", localChapterId)
                    && deleteRow("tb_job", "localChapterId", localChapterId);
    return endWrite(ok);
}

bool CInkfarnDb::updateChapterState(const T_Chapter *chapter)
{
    return chapter && updateChapterState(*chapter);
}

// Saves where a chapter stands and whether it is in the bin. Name, text and word count are left
// out, so it can be used on a chapter whose content was never loaded.
bool CInkfarnDb::updateChapterState(const T_Chapter &chapter)
{
    QSqlQuery query(m_db);
    return exec(query,
                "update tb_chapter set orderNum = ?,status = ?,recycleTime = ?,volumeId = ?,"
                "localVolumeId = ? where localId = ?",
                {chapter.orderNum, chapter.status, chapter.recycleTime, chapter.volumeId,
                 chapter.localVolumeId, chapter.localId});
}

bool CInkfarnDb::updateChapter(const T_Chapter *chapter)
{
    return chapter && updateChapter(*chapter);
}

// The text is written too, so the content must be loaded first: a chapter straight from
// getChapterList has none, and saving it here would replace the stored text. The volume ids,
// recycleTime and updateTime are not written; updateChapterState covers the first two.
bool CInkfarnDb::updateChapter(const T_Chapter &chapter)
{
    QSqlQuery query(m_db);
    return exec(query,
                "update tb_chapter set chapterId = ?,localBookId = ?,bookId = ?,orderNum = ?,"
                "name = ?,content = ?,wordCount = ?,status = ?,createTime = ? where localId = ?",
                {chapter.chapterId, chapter.localBookId, chapter.bookId, chapter.orderNum,
                 chapter.name, chapter.content, chapter.wordCount, chapter.status,
                 chapter.createTime, chapter.localId});
}

bool CInkfarnDb::updateChapterContent(const T_Chapter *chapter)
{
    return chapter && updateChapterContent(*chapter);
}

// Saves an edit of the text alone. The word count and updateTime are taken from the chapter, so
// the caller refreshes both before the call.
bool CInkfarnDb::updateChapterContent(const T_Chapter &chapter)
{
    QSqlQuery query(m_db);
    return exec(query,
                "update tb_chapter set content = ?,wordCount = ?,updateTime = ? where localId = ?",
                {chapter.content, chapter.wordCount, chapter.updateTime, chapter.localId});
}

bool CInkfarnDb::updateChapterName(const T_Chapter *chapter)
{
    return chapter && updateChapterName(*chapter);
}

bool CInkfarnDb::updateChapterName(const T_Chapter &chapter)
{
    return updateTextColumn("tb_chapter", "localId", chapter.localId, "name", chapter.name);
}

// Shifts a whole tail of one volume, found by service ids. With orderNum 3 and delta 1, chapters
// at 3, 4 and 5 move to 4, 5 and 6 and leave place 3 free; a delta of -1 closes a gap in the same
// way. Recycled chapters in the volume move as well.
bool CInkfarnDb::updateChapterOrder(int bookId, int volumeId, int orderNum, int delta)
{
    QSqlQuery query(m_db);
    return exec(query,
                "update tb_chapter set orderNum = orderNum + ? where bookId = ? and volumeId = ? "
                "and orderNum >= ?",
                {delta, bookId, volumeId, orderNum});
}

// The same shift found by local ids, which also works for rows that have no service ids yet.
bool CInkfarnDb::updateChapterOrderLocal(int localBookId, int localVolumeId, int orderNum,
                                         int delta)
{
    if (localBookId < 1)
        return false;
    QSqlQuery query(m_db);
    return exec(query,
                "update tb_chapter set orderNum = orderNum + ? where localBookId = ? and "
                "localVolumeId = ? and orderNum >= ?",
                {delta, localBookId, localVolumeId, orderNum});
}

// ---- saved versions -------------------------------------------------------

bool CInkfarnDb::insertContentBlade(const TC_Chapter_ContentBlade &request)
{
    // Adds a version stamped with the current time. Earlier versions are kept, and no bladeId is
    // written, unlike the rows updateBladeList stores.
    QSqlQuery query(m_db);
    return exec(query,
                "insert into tb_contentblade(uid,localBookId,localChapterId,bookId,chapterId,"
                "content,wordCount,createTime) values(?,?,?,?,?,?,?,?)",
                {request.custom.uid, request.custom.localBookId, request.custom.localChapterId,
                 request.custom.bookId, request.custom.chapterId, request.content,
                 request.content.size(), now()});
}

// The list is emptied before the query, so after a failure it is empty, not stale as in
// getChapterList. At most the ten newest versions are returned; older ones stay in the table. The
// list owns its items, and the next call with it frees them.
bool CInkfarnDb::getContentBladeList(int localChapterId, QList<T_ContentBlade *> &list)
{
    qDeleteAll(list);
    list.clear();
    QSqlQuery query(m_db);
    if (!exec(query,
              "select localBookId,localChapterId,bookId,chapterId,content,wordCount,createTime "
              "from tb_contentblade where localChapterId = ? order by createTime desc limit 10",
              {localChapterId}))
        return false;
    while (query.next()) {
        T_ContentBlade *blade = new T_ContentBlade;
        blade->localBookId = query.value(0).toInt();
        blade->localChapterId = query.value(1).toInt();
        blade->bookId = query.value(2).toInt();
        blade->chapterId = query.value(3).toInt();
        blade->content = query.value(4).toString();
        blade->wordCount = query.value(5).toInt();
        blade->createTime = query.value(6).toInt();
        list.append(blade);
    }
    return true;
}

// The service's list replaces every stored version of the chapter asked
// about, named by its local id.
bool CInkfarnDb::updateBladeList(int uid, int localBookId, int localChapterId, int bookId,
                                 int chapterId, const TS_Chapter_TimeMachine &reply)
{
    // Both ids are needed: the local one picks the rows to replace, and the service one is written
    // into the new rows.
    if (chapterId < 1 || localChapterId < 1)
        return false;
    beginWrite();
    bool ok = deleteRow("tb_contentblade", "localChapterId", localChapterId);
    // The null check on items keeps a reply with a count but no array from being read. A reply
    // without items ends with the old versions removed and none added. A failed insert stops the
    // loop, and endWrite is told.
    for (int i = 0; ok && i < reply.count && reply.items; ++i) {
        const T_Chapter_TimeMachineItem &item = reply.items.data()[i];
        QSqlQuery query(m_db);
        ok = exec(query,
                  "insert into tb_contentblade(uid,localBookId,localChapterId,bookId,chapterId,"
                  "bladeId,content,createTime,wordCount) values(?,?,?,?,?,?,?,?,?)",
                  {uid, localBookId, localChapterId, bookId, chapterId, item.id, item.content,
                   item.create_time, TextRules::countWords(item.content)});
    }
    return endWrite(ok);
}

// ---- outline items --------------------------------------------------------

bool CInkfarnDb::loadOutlineList(T_Book *book)
{
    if (!book)
        return false;
    // The list takes its book's ids before the query, so they are set even when the book has no
    // outline rows or the read fails.
    book->outlineList.localBookId = book->localId;
    book->outlineList.bookId = book->bookId;
    QSqlQuery query(m_db);
    if (!exec(query, "select * from tb_outline where localBookId = ?", {book->localId}))
        return false;
    // Items are appended, so the outline list must be empty beforehand. The query asks for no
    // order; anything that shows the items has to sort by orderNum itself.
    while (query.next()) {
        T_Outline *item = new T_Outline;
        item->localId = query.value("localId").toInt();
        item->outlineId = query.value("outlineId").toInt();
        item->type = query.value("type").toInt();
        item->orderNum = query.value("orderNum").toInt();
        item->title = query.value("title").toString();
        item->content = query.value("content").toString();
        item->createTime = query.value("createTime").toInt();
        book->outlineList.items.append(item);
    }
    return true;
}

// Inserts an item and writes its row id into request.local_id. Success requires a positive id,
// because later edits, moves and deletes find the item by it.
bool CInkfarnDb::outline_create(TC_BookOutline_Create &request)
{
    QSqlQuery query(m_db);
    if (!exec(query,
              "insert into tb_outline(localBookId,bookId,type,title,content,createTime,outlineId,"
              "orderNum) values(?,?,?,?,?,?,?,?)",
              {request.localBookId, request.book_id, request.type, request.title, request.content,
               now(), request.outline_id, request.order_num}))
        return false;
    const int id = query.lastInsertId().toInt();
    request.local_id = id > 0 ? id : lastInsertId("tb_outline");
    return request.local_id > 0;
}

bool CInkfarnDb::outline_delete(const TC_BookOutline_Delete &request)
{
    return deleteRow("tb_outline", "localId", request.local_id);
}

// Changes title, text and type only; the position is changed through outline_move.
bool CInkfarnDb::outline_update(const TC_BookOutline_Update &request)
{
    QSqlQuery query(m_db);
    return exec(query, "update tb_outline set title = ?,content = ?,type = ? where localId = ?",
                {request.title, request.content, request.outline_type, request.local_id});
}

// Records the service's id on a local row. Until that is done, outline_updateFromServer cannot
// match the row, since it searches by outlineId.
bool CInkfarnDb::outline_id(int localId, int outlineId)
{
    return updateIntColumn("tb_outline", "localId", localId, "outlineId", outlineId);
}

// Writes one item's position and does not renumber the others.
bool CInkfarnDb::outline_move(int localId, int orderNum)
{
    return updateIntColumn("tb_outline", "localId", localId, "orderNum", orderNum);
}

bool CInkfarnDb::outline_updateFromServer(const T_Outline *item)
{
    return item && outline_updateFromServer(*item);
}

// The row is found by the service's ids, not by localId, so both bookId and outlineId must be set
// in the item. An item with no stored row is not inserted: the update simply matches nothing.
bool CInkfarnDb::outline_updateFromServer(const T_Outline &item)
{
    QSqlQuery query(m_db);
    return exec(query,
                "update tb_outline set title = ?,content = ?,type = ?,orderNum = ? "
                "where bookId = ? and outlineId = ?",
                {item.title, item.content, item.type, item.orderNum, item.bookId, item.outlineId});
}
