/*
 * Answers the calls on an author's books and volumes. Handlers read their parameters from call.in,
 * check the ownership of a given id through CAuthorData, change the rows and, after a write,
 * record the change for the author's other sessions. Creating calls first ask CCreateLedger for an
 * id from an earlier run of the same creation. The handlers manage no transaction: they refuse by
 * throwing and rely on the router to undo what was written. In both tables status 1 means live and
 * 0 recycled or deleted.
 */
#include "CBookApi.h"

#include "CApiRouter.h"
#include "CCreateLedger.h"
#include "CAuthorData.h"
#include "CDictionaryApi.h"
#include "CServiceStore.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>

namespace {

qint64 now() { return QDateTime::currentSecsSinceEpoch(); }

// A creation the ledger already knows gets the earlier id back, with no second row and no second
// change record. The import fields are checked before that, so bad values are refused on a repeat
// as well.
QJsonValue addBook(TS_CallContext &call)
{
    const QString name = call.in.requiredNonEmptyText("book_name");
    const int localId = call.in.integer("local_id");
    const qint64 stamp = call.in.integer("update_time");
    const qint64 time = call.in.timeOrNow("update_time");
    // An imported book: 1 while chapters of it are still on their way (it is
    // complete with "import_chapters"), 2 when its import ended half-way.
    const int importState = call.in.integer("import_state", 0);
    const int importChapters = call.in.integer("import_chapters", 0);
    if (importState < 0 || importState > 2)
        throw CRequestRefused(QStringLiteral("import_state must be 0, 1 or 2"));
    if (importChapters < 0)
        throw CRequestRefused(QStringLiteral("import_chapters must not be negative"));
    // localId and stamp must be the same here and in remember below, or a repeat is not
    // recognised; the row itself stores time.
    int bookId = CCreateLedger::find(call, QStringLiteral("book"), localId, stamp);
    if (bookId < 1) {
        bookId = call.store.insert(
            QStringLiteral("INSERT INTO books (author_id, local_id, book_name, create_time, update_time,"
                           " import_state, import_chapters) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {call.session.authorId, localId, name, time, time, importState, importChapters});
        CCreateLedger::remember(call, QStringLiteral("book"), localId, stamp, bookId);
        QJsonObject extra{{QStringLiteral("book_name"), name}, {QStringLiteral("create_time"), time}};
        if (importState != 0)
            extra.insert(QStringLiteral("import_state"), importState);
        call.recordChange(kChangeBookAdd, bookId, 0, extra);
        // An import that announces 0 chapters is complete at once: 0 held is not less than 0, so
        // state 1 becomes 0 here. Comes after the record of the new book, so that the book's data
        // change follows its creation.
        CAuthorData::settleImport(call, bookId);
    }
    return QJsonObject{{QStringLiteral("book_id"), bookId}, {QStringLiteral("local_id"), localId},
                       {QStringLiteral("uid"), call.session.authorId}};
}

// Books in the recycle bin are left out, and the id settles the order of books with the same
// update_time.
QJsonValue bookList(TS_CallContext &call)
{
    QSqlQuery query = call.store.exec(
        QStringLiteral("SELECT id, book_name, cover FROM books WHERE author_id = ? AND status = 1"
                       " ORDER BY update_time DESC, id DESC"),
        {call.session.authorId});
    QJsonArray list;
    while (query.next()) {
        const int bookId = query.value(0).toInt();
        // word_num is summed from the live chapters, which costs one more query for each book.
        list.append(QJsonObject{{QStringLiteral("book_id"), bookId},
                                {QStringLiteral("book_name"), query.value(1).toString()},
                                {QStringLiteral("cover"), query.value(2).toString()},
                                {QStringLiteral("word_num"), CAuthorData::bookWordCount(call.store, bookId)}});
    }
    return list;
}

QJsonValue bookInfo(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    CAuthorData::requireBook(call, bookId);
    QSqlQuery query = call.store.exec(
        QStringLiteral("SELECT book_name, cate_id, channel_type, cover, create_time, first_cate_id, intro,"
                       " update_time, del_time FROM books WHERE id = ?"),
        {bookId});
    // The result needs no test, as requireBook has just found the row in the same transaction.
    query.next();
    const int chapters = call.store.scalar(
        QStringLiteral("SELECT COUNT(*) FROM chapters WHERE book_id = ? AND status = 1"), {bookId}).toInt();
    const int importState = call.store.scalar(
        QStringLiteral("SELECT import_state FROM books WHERE id = ?"), {bookId}).toInt();
    return QJsonObject{
        {QStringLiteral("author_id"), call.session.authorId},
        {QStringLiteral("book_id"), bookId},
        {QStringLiteral("book_name"), query.value(0).toString()},
        {QStringLiteral("cate_id"), query.value(1).toInt()},
        {QStringLiteral("channel_type"), query.value(2).toInt()},
        {QStringLiteral("chapter_count"), chapters},
        {QStringLiteral("cover"), query.value(3).toString()},
        {QStringLiteral("create_time"), query.value(4).toLongLong()},
        {QStringLiteral("first_cate_id"), query.value(5).toInt()},
        {QStringLiteral("intro"), query.value(6).toString()},
        {QStringLiteral("update_time"), query.value(7).toLongLong()},
        {QStringLiteral("del_time"), query.value(8).toLongLong()},
        {QStringLiteral("word_num"), CAuthorData::bookWordCount(call.store, bookId)},
        {QStringLiteral("import_state"), importState},
    };
}

// Moves a book into the recycle bin, or back out of it with "status" 1.
QJsonValue recycleOrRestoreBook(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    CAuthorData::requireBook(call, bookId);
    const int status = call.in.integer("status", 0);
    if (status != 0 && status != 1)
        throw CRequestRefused(QStringLiteral("status must be 1 or left out"));
    const qint64 time = call.in.timeOrNow("update_time");
    // del_time gets the service's clock on recycling and 0 on restoring. The chapters are not
    // touched here, so they come back with the book as they were.
    call.store.exec(QStringLiteral("UPDATE books SET status = ?, del_time = ?, update_time = ? WHERE id = ?"),
                    {status, status == 0 ? now() : 0, time, bookId});
    call.recordChange(status == 0 ? kChangeBookRecycle : kChangeBookRestore, bookId);
    return QJsonObject();
}

// Takes a book of the author whether or not it is in the recycle bin.
QJsonValue deleteBookForGood(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    CAuthorData::requireBook(call, bookId);
    // Notes outlive the book: their links are set to 0, where they would otherwise name a book and
    // chapter that are gone.
    call.store.exec(QStringLiteral("UPDATE memos SET book_id = 0, chapter_id = 0 WHERE book_id = ? AND author_id = ?"),
                    {bookId, call.session.authorId});
    call.store.exec(QStringLiteral("DELETE FROM books WHERE id = ?"), {bookId});
    call.recordChange(kChangeBookDelete, bookId);
    return QJsonObject();
}

// Columns are written one after another, and a bad channel or category shows up only after some of
// them, so this handler depends on the router's rollback.
QJsonValue editBook(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    CAuthorData::requireBook(call, bookId);
    // These names serve both as request keys and as columns. A column cannot be bound with a
    // placeholder, so it must come from this fixed list. An empty value leaves the column as it
    // is, so a title, intro or cover cannot be blanked here.
    for (const char *field : {"book_name", "intro", "cover"}) {
        const QString value = call.in.text(field);
        if (!value.isEmpty())
            call.store.exec(QStringLiteral("UPDATE books SET %1 = ? WHERE id = ?").arg(QLatin1String(field)),
                            {value, bookId});
    }
    const int channel = call.in.integer("channel_type");
    // 0 stands for no change, here and for cate_id below.
    if (channel != 0) {
        if (channel != 1 && channel != 2)
            throw CRequestRefused(QStringLiteral("channel_type must be 1 or 2"));
        call.store.exec(QStringLiteral("UPDATE books SET channel_type = ? WHERE id = ?"), {channel, bookId});
    }
    const int cateId = call.in.integer("cate_id");
    if (cateId != 0) {
        // Both columns are written together so that first_cate_id stays the top category of
        // cate_id.
        const int topId = CDictionaryApi::topCategoryOf(cateId);
        if (topId == 0)
            throw CRequestRefused(QStringLiteral("cate_id %1 is not a category").arg(cateId));
        call.store.exec(QStringLiteral("UPDATE books SET cate_id = ?, first_cate_id = ? WHERE id = ?"),
                        {cateId, topId, bookId});
    }
    // Written even when no other field changed; bookList sorts by it.
    call.store.exec(QStringLiteral("UPDATE books SET update_time = ? WHERE id = ?"),
                    {call.in.timeOrNow("update_time"), bookId});
    call.recordChange(kChangeBookData, bookId);

    // Read back so that the reply also holds the columns the request left alone.
    QSqlQuery query = call.store.exec(
        QStringLiteral("SELECT book_name, cate_id, channel_type, cover, intro FROM books WHERE id = ?"), {bookId});
    query.next();
    // cate_id and channel_type go out as strings here, but as numbers from bookInfo.
    return QJsonObject{{QStringLiteral("book_name"), query.value(0).toString()},
                       {QStringLiteral("cate_id"), query.value(1).toString()},
                       {QStringLiteral("channel_type"), query.value(2).toString()},
                       {QStringLiteral("cover"), query.value(3).toString()},
                       {QStringLiteral("intro"), query.value(4).toString()}};
}

// Deleted volumes are listed too, with status 0, so the receiver has to look at status.
QJsonValue volumeList(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    CAuthorData::requireBook(call, bookId);
    const bool descending = call.in.text("order").compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
    // arg fills both marks with the same word, so volumes with equal order_num follow their id in
    // the same direction.
    QSqlQuery query = call.store.exec(
        QStringLiteral("SELECT id, volume_name, order_num, status FROM volumes WHERE book_id = ?"
                       " ORDER BY order_num %1, id %1").arg(descending ? "DESC" : "ASC"),
        {bookId});
    QJsonArray list;
    while (query.next())
        list.append(QJsonObject{{QStringLiteral("id"), query.value(0).toInt()},
                                {QStringLiteral("book_id"), bookId},
                                {QStringLiteral("volume_name"), query.value(1).toString()},
                                {QStringLiteral("order_num"), query.value(2).toInt()},
                                {QStringLiteral("status"), query.value(3).toInt()}});
    return list;
}

// A new volume goes to the end: with order numbers 0, 1 and 2 in the book it gets 3. In a book
// without volumes MAX is NULL and COALESCE gives 0. Deleted volumes count as well, since the query
// does not look at status.
QJsonValue addVolume(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    CAuthorData::requireBook(call, bookId);
    const QString name = call.in.requiredText("volume_name");
    const qint64 time = call.in.timeOrNow("update_time");
    const int localId = call.in.integer("local_id");
    const qint64 stamp = call.in.integer("update_time");
    // The book's id goes into the lookup too. A hit returns before the insert and the change
    // record.
    const int known = CCreateLedger::find(call, QStringLiteral("volume"), localId, stamp, bookId);
    if (known > 0)
        return QJsonObject{{QStringLiteral("volume_id"), known}};
    // Volumes count from 0, like the client's own numbering.
    const int order = call.store.scalar(QStringLiteral("SELECT COALESCE(MAX(order_num) + 1, 0) FROM volumes WHERE book_id = ?"),
                                        {bookId}).toInt();
    const int volumeId = call.store.insert(
        QStringLiteral("INSERT INTO volumes (book_id, volume_name, order_num, create_time, update_time)"
                       " VALUES (?, ?, ?, ?, ?)"),
        {bookId, name, order, time, time});
    CCreateLedger::remember(call, QStringLiteral("volume"), localId, stamp, volumeId);
    // The volume's id travels in the argument that recordChange calls chapterId; the edit, delete
    // and restore records do the same.
    call.recordChange(kChangeVolumeAdd, bookId, volumeId, QJsonObject{{QStringLiteral("volume_name"), name}});
    return QJsonObject{{QStringLiteral("volume_id"), volumeId}};
}

QJsonValue editVolume(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    const int volumeId = call.in.requiredId("id");
    // Refuses a volume of another book, so the update below can go by the volume's id alone.
    CAuthorData::requireVolume(call, bookId, volumeId);
    const QString name = call.in.requiredText("volume_name");
    call.store.exec(QStringLiteral("UPDATE volumes SET volume_name = ?, update_time = ? WHERE id = ?"),
                    {name, call.in.timeOrNow("update_time"), volumeId});
    call.recordChange(kChangeVolumeEdit, bookId, volumeId, QJsonObject{{QStringLiteral("volume_name"), name}});
    return QJsonObject();
}

// "type" 0 deletes the volume (its live chapters go to the recycle bin),
// 1 restores it.
QJsonValue deleteOrRestoreVolume(TS_CallContext &call)
{
    const int volumeId = call.in.requiredId("id");
    const int bookId = CAuthorData::bookOfVolume(call, volumeId);
    const int type = call.in.requiredInteger("type");
    if (type != 0 && type != 1)
        throw CRequestRefused(QStringLiteral("type must be 0 or 1"));
    const qint64 time = call.in.timeOrNow("update_time");
    // type uses the same values as the status column and is stored as it is.
    call.store.exec(QStringLiteral("UPDATE volumes SET status = ?, update_time = ? WHERE id = ?"),
                    {type, time, volumeId});
    // The status filter keeps the earlier del_time of chapters already in the recycle bin.
    // Restoring the volume changes no chapters, so those sent there with it stay until they are
    // restored themselves.
    if (type == 0)
        call.store.exec(QStringLiteral("UPDATE chapters SET status = 0, del_time = ? WHERE volume_id = ? AND status = 1"),
                        {now(), volumeId});
    call.recordChange(type == 0 ? kChangeVolumeDelete : kChangeVolumeRestore, bookId, volumeId);
    return QJsonObject();
}

QJsonValue moveVolume(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    CAuthorData::requireBook(call, bookId);
    // Numbers start at 0, as in addVolume. With volumes 5, 7, 9 in order, from_volume_id 9 and
    // to_volume_id 5 give 9, 5, 7, numbered 0, 1, 2.
    CAuthorData::applyMoveOrder(call, bookId, QStringLiteral("volumes"), QStringLiteral("volume"), 0);
    call.recordChange(kChangeVolumeMove, bookId);
    return QJsonObject();
}

} // namespace

// The routes ask for Access::Session because the handlers take the author from call.session, which
// the router leaves unfilled on a public path.
void CBookApi::registerRoutes(CApiRouter &router)
{
    router.add(QStringLiteral("/newbooks/addBook"), Access::Session, addBook);
    router.add(QStringLiteral("/books/booksList"), Access::Session, bookList);
    router.add(QStringLiteral("/books/bookinfo"), Access::Session, bookInfo);
    // deleteBook recycles or restores, while recycleBook deletes for good; go by the handler, not
    // by the path.
    router.add(QStringLiteral("/books/deleteBook"), Access::Session, recycleOrRestoreBook);
    router.add(QStringLiteral("/books/recycleBook"), Access::Session, deleteBookForGood);
    router.add(QStringLiteral("/books/editBook"), Access::Session, editBook);
    router.add(QStringLiteral("/volume/volumeList"), Access::Session, volumeList);
    router.add(QStringLiteral("/volume/addVolume"), Access::Session, addVolume);
    router.add(QStringLiteral("/volume/editVolume"), Access::Session, editVolume);
    router.add(QStringLiteral("/volume/delVolume"), Access::Session, deleteOrRestoreVolume);
    router.add(QStringLiteral("/volume/move"), Access::Session, moveVolume);
}
