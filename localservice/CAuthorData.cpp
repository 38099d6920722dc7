/*
 * Holds the checks and helpers that API handlers share when they touch an author's rows. The
 * require functions throw CRequestRefused, so a handler that gets past them can use the id without
 * another test. Ownership hangs on the book: volumes, chapters and outlines are checked through
 * the author's book, while notes carry an author of their own. The helpers open no transaction
 * themselves and count on the caller's.
 */
#include "CAuthorData.h"

#include "CApiRouter.h"
#include "CServiceStore.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSqlQuery>

// The status is not looked at, so a book in the recycle bin passes, which restoring it needs.
// Another author's book gets the same answer as a missing one.
void CAuthorData::requireBook(TS_CallContext &call, int bookId)
{
    if (!call.store.scalar(QStringLiteral("SELECT 1 FROM books WHERE id = ? AND author_id = ?"),
                           {bookId, call.session.authorId}).isValid())
        throw CRequestRefused(QStringLiteral("book_id %1：作品不存在").arg(bookId));
}

void CAuthorData::requireVolume(TS_CallContext &call, int bookId, int volumeId)
{
    requireBook(call, bookId);
    if (!call.store.scalar(QStringLiteral("SELECT 1 FROM volumes WHERE id = ? AND book_id = ?"),
                           {volumeId, bookId}).isValid())
        throw CRequestRefused(QStringLiteral("volume_id %1：作品 %2 中没有此卷").arg(volumeId).arg(bookId));
}

// For requests that name only the volume: the join finds its book and checks the owner in one
// query.
int CAuthorData::bookOfVolume(TS_CallContext &call, int volumeId)
{
    const QVariant bookId = call.store.scalar(
        QStringLiteral("SELECT v.book_id FROM volumes v JOIN books b ON b.id = v.book_id"
                       " WHERE v.id = ? AND b.author_id = ?"),
        {volumeId, call.session.authorId});
    if (!bookId.isValid())
        throw CRequestRefused(QStringLiteral("volume_id %1：卷不存在").arg(volumeId));
    return bookId.toInt();
}

void CAuthorData::requireChapter(TS_CallContext &call, int bookId, int chapterId)
{
    requireBook(call, bookId);
    if (!call.store.scalar(QStringLiteral("SELECT 1 FROM chapters WHERE id = ? AND book_id = ?"),
                           {chapterId, bookId}).isValid())
        throw CRequestRefused(QStringLiteral("chapter_id %1：作品 %2 中没有此章节").arg(chapterId).arg(bookId));
}

void CAuthorData::requireOutline(TS_CallContext &call, int bookId, int outlineId)
{
    requireBook(call, bookId);
    if (!call.store.scalar(QStringLiteral("SELECT 1 FROM outlines WHERE id = ? AND book_id = ?"),
                           {outlineId, bookId}).isValid())
        throw CRequestRefused(QStringLiteral("outline_id %1：作品 %2 中没有此大纲").arg(outlineId).arg(bookId));
}

// Goes by author rather than book, since a note has book_id 0 once its book is deleted for good.
void CAuthorData::requireMemo(TS_CallContext &call, int memoId)
{
    if (!call.store.scalar(QStringLiteral("SELECT 1 FROM memos WHERE id = ? AND author_id = ?"),
                           {memoId, call.session.authorId}).isValid())
        throw CRequestRefused(QStringLiteral("memo_id %1：笔记不存在").arg(memoId));
}

// Punctuation and digits count too: "第 1 章" gives 3. A character that takes a surrogate pair
// counts as 2.
int CAuthorData::wordCount(const QString &text)
{
    int count = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u != ' ' && u != '\t' && u != '\n' && u != '\r' && u != 0x3000)
            ++count;
    }
    return count;
}

// Adds up the stored counts of live chapters: 1200 and 800 live with 500 recycled gives 2000.
// COALESCE turns the NULL of a book without live chapters into 0.
int CAuthorData::bookWordCount(CServiceStore &store, int bookId)
{
    return store.scalar(QStringLiteral("SELECT COALESCE(SUM(word_count), 0) FROM chapters"
                                       " WHERE book_id = ? AND status = 1"),
                        {bookId}).toInt();
}

// Does not check the owner, so the caller must have done so. The value numbers follow the SELECT's
// column order; change both together. An unknown id gives an empty object.
QJsonObject CAuthorData::chapterObject(CServiceStore &store, int chapterId)
{
    QSqlQuery query = store.exec(
        QStringLiteral("SELECT book_id, volume_id, chapter_name, content, word_count, order_num, status,"
                       " create_time, update_time, del_time, version FROM chapters WHERE id = ?"),
        {chapterId});
    if (!query.next())
        return QJsonObject();
    return QJsonObject{
        {QStringLiteral("book_id"), query.value(0).toInt()},
        {QStringLiteral("chapter_id"), chapterId},
        {QStringLiteral("volume_id"), query.value(1).toInt()},
        {QStringLiteral("chapter_name"), query.value(2).toString()},
        {QStringLiteral("content"), query.value(3).toString()},
        {QStringLiteral("word_count"), query.value(4).toInt()},
        {QStringLiteral("order_num"), query.value(5).toInt()},
        {QStringLiteral("status"), query.value(6).toInt()},
        {QStringLiteral("create_time"), query.value(7).toLongLong()},
        {QStringLiteral("update_time"), query.value(8).toLongLong()},
        {QStringLiteral("del_time"), query.value(9).toLongLong()},
        {QStringLiteral("version"), query.value(10).toInt()},
    };
}

// The item lands on the target's old index whichever way it goes: in 5, 7, 9 moving 5 to the place
// of 9 gives 7, 9, 5, and moving 9 to the place of 5 gives 9, 5, 7.
QList<int> CAuthorData::moveToPlaceOf(QList<int> ids, int from, int to)
{
    const int fromIndex = ids.indexOf(from);
    const int toIndex = ids.indexOf(to);
    if (fromIndex < 0 || toIndex < 0)
        throw CRequestRefused(QStringLiteral("移动的对象不存在（move_order）"));
    ids.move(fromIndex, toIndex);
    return ids;
}

void CAuthorData::applyMoveOrder(TS_CallContext &call, int bookId, const QString &table,
                                 const QString &item, int firstNumber)
{
    const QJsonArray moves = call.in.jsonArray("move_order");
    QSqlQuery query = call.store.exec(
        QStringLiteral("SELECT id FROM %1 WHERE book_id = ? ORDER BY order_num, id").arg(table), {bookId});
    QList<int> ids;
    while (query.next())
        ids.append(query.value(0).toInt());
    const QString fromKey = QStringLiteral("from_%1_id").arg(item);
    const QString toKey = QStringLiteral("to_%1_id").arg(item);
    for (const QJsonValue &move : moves) {
        const QJsonObject fromTo = move.toObject();
        // Works on the result of the move before, so the order of the moves matters.
        ids = moveToPlaceOf(ids, fromTo.value(fromKey).toInt(), fromTo.value(toKey).toInt());
    }
    const QString renumber = QStringLiteral("UPDATE %1 SET order_num = ? WHERE id = ?").arg(table);
    // Every row of the book is numbered again, which also closes gaps and removes duplicates: with
    // firstNumber 0, three rows get 0, 1 and 2.
    for (int i = 0; i < ids.size(); ++i)
        call.store.exec(renumber, {firstNumber + i, ids.at(i)});
}

int CAuthorData::newAuthor(CServiceStore &store, const QString &phone, const QByteArray &passwordVerifier,
                           const QByteArray &salt)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const int uid = store.insert(
        QStringLiteral("INSERT INTO authors (phone, pwd_hash, pwd_salt, create_time, update_time)"
                       " VALUES (?, ?, ?, ?, ?)"),
        {phone, passwordVerifier, salt, now, now});
    // Needs a second statement because the name contains the new row's id: uid 42 becomes 作者42.
    store.exec(QStringLiteral("UPDATE authors SET author_name = ? WHERE id = ?"),
               {QStringLiteral("作者%1").arg(uid), uid});
    return uid;
}

// An imported book is complete once it holds every chapter its import
// announced; the other computers learn it from the book's data.
void CAuthorData::settleImport(TS_CallContext &call, int bookId)
{
    QSqlQuery book = call.store.exec(QStringLiteral("SELECT import_state, import_chapters FROM books WHERE id = ?"),
                                     {bookId});
    // Only state 1 is settled; a complete book (0) or an import that ended half-way (2) is left
    // alone.
    if (!book.next() || book.value(0).toInt() != 1)
        return;
    const int expected = book.value(1).toInt();
    // Ends the read before the same row is updated below.
    book.finish();
    // Chapters in the recycle bin count as well. With 3 announced, 2 held leave the state at 1 and
    // the third sets it to 0.
    const int held = call.store.scalar(QStringLiteral("SELECT COUNT(*) FROM chapters WHERE book_id = ?"),
                                       {bookId}).toInt();
    if (held < expected)
        return;
    call.store.exec(QStringLiteral("UPDATE books SET import_state = 0 WHERE id = ?"), {bookId});
    call.recordChange(kChangeBookData, bookId);
}
