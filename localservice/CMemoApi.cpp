/*
 * Serves the sticky-note calls on the memos table. A handler takes its arguments from the call and
 * lets CAuthorData::requireMemo vet a note id before it touches the row, because the statements
 * that follow select by id alone. Handlers that write end with recordChange; the two that read do
 * not. A refusal travels as an exception, so code after a check can rely on it having passed.
 */
#include "CMemoApi.h"

#include "CApiRouter.h"
#include "CCreateLedger.h"
#include "CAuthorData.h"
#include "CServiceStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// An empty colour passes the check and is returned as it is: addMemo stores it so, while editMemo
// takes it as "leave the colour alone". Anything else that misses the pattern throws.
QString colorOf(TS_CallContext &call)
{
    static const QRegularExpression shape(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    const QString color = call.in.text("color");
    if (!color.isEmpty() && !shape.match(color).hasMatch())
        throw CRequestRefused(QStringLiteral("color 须为 # 加六位十六进制数字"));
    return color;
}

// A request sent twice creates one note: the ledger is asked first and, if it knows the creation,
// the earlier id is returned with no insert and no recorded change.
QJsonValue addMemo(TS_CallContext &call)
{
    const QString content = call.in.text("content");
    const QString color = colorOf(call);
    const qint64 time = call.in.timeOrNow("update_time");
    const int localId = call.in.integer("local_id");
    // The ledger gets the update_time as sent, not the value from timeOrNow: a clock reading would
    // differ between two sendings of one request, and the second would not be recognised.
    const qint64 stamp = call.in.integer("update_time");
    const int known = CCreateLedger::find(call, QStringLiteral("memo"), localId, stamp);
    if (known > 0)
        return QJsonObject{{QStringLiteral("memo_id"), known}};
    const int memoId = call.store.insert(
        QStringLiteral("INSERT INTO memos (author_id, content, color, create_time, update_time, color_update_time)"
                       " VALUES (?, ?, ?, ?, ?, ?)"),
        {call.session.authorId, content, color, time, time, time});
    // Must use the same kind, local id and stamp as the find above, or a repeated request would
    // insert again.
    CCreateLedger::remember(call, QStringLiteral("memo"), localId, stamp, memoId);
    call.recordChange(kChangeMemoAdd, memoId);
    return QJsonObject{{QStringLiteral("memo_id"), memoId}};
}

QJsonValue deleteMemo(TS_CallContext &call)
{
    const int memoId = call.in.requiredId("memo_id");
    // The DELETE has no author condition, so this check has to come before it.
    CAuthorData::requireMemo(call, memoId);
    call.store.exec(QStringLiteral("DELETE FROM memos WHERE id = ?"), {memoId});
    call.recordChange(kChangeMemoDelete, memoId);
    return QJsonObject();
}

// Changes what the request carries: colour, text, and the attachment to a
// chapter with position and size (book_id and chapter_id 0 detach it).
QJsonValue editMemo(TS_CallContext &call)
{
    const int memoId = call.in.requiredId("memo_id");
    CAuthorData::requireMemo(call, memoId);
    const qint64 time = call.in.timeOrNow("update_time");
    // Read before the first UPDATE, so that a malformed colour is refused with the note still
    // unchanged.
    const QString color = colorOf(call);
    if (!color.isEmpty())
        call.store.exec(QStringLiteral("UPDATE memos SET color = ? WHERE id = ?"), {color, memoId});
    if (call.in.has("content"))
        call.store.exec(QStringLiteral("UPDATE memos SET content = ?, color_update_time = ? WHERE id = ?"),
                        {call.in.text("content"), time, memoId});
    // The three columns are rewritten together from the request, whichever of the keys brought it
    // here; none of them is filled in from the stored row.
    if (call.in.has("book_id") || call.in.has("chapter_id") || call.in.has("location")) {
        const int bookId = call.in.integer("book_id");
        const int chapterId = call.in.integer("chapter_id");
        // A chapter is checked together with its book, a book without a chapter by itself. With
        // neither above 0 the note is being detached and there is nothing to check.
        if (chapterId > 0)
            CAuthorData::requireChapter(call, bookId, chapterId);
        else if (bookId > 0)
            CAuthorData::requireBook(call, bookId);
        // Negative ids are stored as 0, the same as detached: a book_id of -1 becomes 0.
        call.store.exec(QStringLiteral("UPDATE memos SET book_id = ?, chapter_id = ?, location = ? WHERE id = ?"),
                        {qMax(bookId, 0), qMax(chapterId, 0), call.in.text("location"), memoId});
    }
    // Runs for every edit, even one that carried none of the optional fields.
    call.store.exec(QStringLiteral("UPDATE memos SET update_time = ? WHERE id = ?"), {time, memoId});
    call.recordChange(kChangeMemoEdit, memoId);
    return QJsonObject();
}

QJsonValue memoDetail(TS_CallContext &call)
{
    const int memoId = call.in.requiredId("memo_id");
    CAuthorData::requireMemo(call, memoId);
    QSqlQuery query = call.store.exec(
        QStringLiteral("SELECT color, content, update_time, color_update_time, book_id, chapter_id, location"
                       " FROM memos WHERE id = ?"),
        {memoId});
    // The result is not tested because requireMemo has already vetted the id. The value indexes
    // below follow the column order of the SELECT.
    query.next();
    return QJsonObject{{QStringLiteral("id"), memoId},
                       {QStringLiteral("uid"), call.session.authorId},
                       {QStringLiteral("color"), query.value(0).toString()},
                       {QStringLiteral("content"), query.value(1).toString()},
                       {QStringLiteral("update_time"), query.value(2).toLongLong()},
                       {QStringLiteral("color_update_time"), query.value(3).toLongLong()},
                       {QStringLiteral("book_id"), query.value(4).toInt()},
                       {QStringLiteral("chapter_id"), query.value(5).toInt()},
                       {QStringLiteral("location"), query.value(6).toString()}};
}

// The ids of the author's notes, oldest first.
QJsonValue memoList(TS_CallContext &call)
{
    // The author condition in the query takes the place of requireMemo here. An author without
    // notes gets an empty array.
    QSqlQuery query = call.store.exec(
        QStringLiteral("SELECT id FROM memos WHERE author_id = ? ORDER BY id"), {call.session.authorId});
    QJsonArray list;
    while (query.next())
        list.append(QJsonObject{{QStringLiteral("id"), query.value(0).toInt()}});
    return list;
}

} // namespace

// The routes ask for Access::Session because the handlers work with the author in call.session.
void CMemoApi::registerRoutes(CApiRouter &router)
{
    router.add(QStringLiteral("/memo/addMemo"), Access::Session, addMemo);
    router.add(QStringLiteral("/memo/delMemo"), Access::Session, deleteMemo);
    router.add(QStringLiteral("/memo/editMemo"), Access::Session, editMemo);
    router.add(QStringLiteral("/memo/memoDetail"), Access::Session, memoDetail);
    router.add(QStringLiteral("/memo/memoList"), Access::Session, memoList);
}
