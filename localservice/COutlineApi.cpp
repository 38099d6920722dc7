/*
 * Serves the outline calls of a book on the outlines table. Handlers vet the ids in the request
 * through CAuthorData before they read or write, since the later statements go by id alone.
 * Creation goes through the ledger so that a repeated request yields the same item, and each
 * writing handler records its change last. Detail and list share outlineObject, so an item looks
 * the same in both replies.
 */
#include "COutlineApi.h"

#include "CApiRouter.h"
#include "CCreateLedger.h"
#include "CAuthorData.h"
#include "CServiceStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>

namespace {

// Does no ownership check of its own: callers must have vetted the item or its book. An id without
// a row gives an empty object.
QJsonObject outlineObject(CServiceStore &store, int outlineId)
{
    QSqlQuery query = store.exec(
        QStringLiteral("SELECT book_id, local_id, order_num, type, title, content, create_time"
                       " FROM outlines WHERE id = ?"),
        {outlineId});
    if (!query.next())
        return QJsonObject();
    return QJsonObject{{QStringLiteral("book_id"), query.value(0).toInt()},
                       {QStringLiteral("local_id"), query.value(1).toInt()},
                       {QStringLiteral("outline_id"), outlineId},
                       {QStringLiteral("order_num"), query.value(2).toInt()},
                       {QStringLiteral("type"), query.value(3).toInt()},
                       {QStringLiteral("title"), query.value(4).toString()},
                       {QStringLiteral("content"), query.value(5).toString()},
                       {QStringLiteral("create_time"), query.value(6).toLongLong()}};
}

// Appends an item at the end of the book, one past the highest order in use: after 1, 2 and 5
// comes 6. In a book without items COALESCE turns the missing maximum into 0, and the first item
// gets 1.
QJsonValue createOutline(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    CAuthorData::requireBook(call, bookId);
    const int localId = call.in.integer("local_id");
    const int type = call.in.integer("type");
    const QString title = call.in.text("title");
    const QString content = call.in.text("content");
    const qint64 time = call.in.timeOrNow("update_time");
    // The time as sent, kept apart from the value above, which may be the clock's: the ledger has
    // to see the same stamp when the request is repeated.
    const qint64 stamp = call.in.integer("update_time");
    const int known = CCreateLedger::find(call, QStringLiteral("outline"), localId, stamp, bookId);
    // Already created: the earlier id is returned before an order is worked out, so the repeat
    // adds neither a row nor a change. The other values in the reply are those of the request.
    if (known > 0)
        return QJsonObject{{QStringLiteral("local_id"), localId}, {QStringLiteral("book_id"), bookId},
                           {QStringLiteral("outline_id"), known}, {QStringLiteral("type"), type}};
    // Items count from 1: order 0 marks an item without a place.
    const int order = call.store.scalar(
        QStringLiteral("SELECT COALESCE(MAX(order_num), 0) + 1 FROM outlines WHERE book_id = ?"), {bookId}).toInt();
    const int outlineId = call.store.insert(
        QStringLiteral("INSERT INTO outlines (book_id, local_id, type, title, content, order_num, create_time,"
                       " update_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {bookId, localId, type, title, content, order, time, time});
    CCreateLedger::remember(call, QStringLiteral("outline"), localId, stamp, outlineId);
    // The change carries the new item's values, including the order worked out here, which the
    // reply to the caller does not contain.
    call.recordChange(kChangeOutlineAdd, bookId, outlineId,
                      QJsonObject{{QStringLiteral("outline_id"), outlineId}, {QStringLiteral("type"), type},
                                  {QStringLiteral("title"), title}, {QStringLiteral("order_num"), order},
                                  {QStringLiteral("content"), content}});
    return QJsonObject{{QStringLiteral("local_id"), localId}, {QStringLiteral("book_id"), bookId},
                       {QStringLiteral("outline_id"), outlineId}, {QStringLiteral("type"), type}};
}

QJsonValue editOutline(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    const int outlineId = call.in.requiredId("outline_id");
    CAuthorData::requireOutline(call, bookId, outlineId);
    // Column names cannot be bound as parameters, so they are put into the statement's text. They
    // come from this fixed list, never from the request, whose values are bound.
    for (const char *field : {"title", "content"})
        if (call.in.has(field))
            call.store.exec(QStringLiteral("UPDATE outlines SET %1 = ? WHERE id = ?").arg(QLatin1String(field)),
                            {call.in.text(field), outlineId});
    // 0 stands for "type unchanged", so an edit cannot set an item's type to 0. The key differs
    // from the one createOutline reads.
    if (call.in.integer("outline_type") != 0)
        call.store.exec(QStringLiteral("UPDATE outlines SET type = ? WHERE id = ?"),
                        {call.in.integer("outline_type"), outlineId});
    // Moves on with every edit, even if no other field was sent.
    call.store.exec(QStringLiteral("UPDATE outlines SET update_time = ? WHERE id = ?"),
                    {call.in.timeOrNow("update_time"), outlineId});
    call.recordChange(kChangeOutlineEdit, bookId, outlineId);
    return QJsonObject();
}

QJsonValue deleteOutline(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    const int outlineId = call.in.requiredId("outline_id");
    CAuthorData::requireOutline(call, bookId, outlineId);
    // The remaining items keep their order numbers, which leaves a gap: deleting 2 from 1, 2, 3
    // leaves 1 and 3. Sorting is not affected.
    call.store.exec(QStringLiteral("DELETE FROM outlines WHERE id = ?"), {outlineId});
    call.recordChange(kChangeOutlineDelete, bookId, outlineId);
    return QJsonObject();
}

QJsonValue outlineDetail(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    const int outlineId = call.in.requiredId("outline_id");
    CAuthorData::requireOutline(call, bookId, outlineId);
    return outlineObject(call.store, outlineId);
}

QJsonValue outlineList(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    CAuthorData::requireBook(call, bookId);
    // The id settles the sequence of items with equal order numbers, so that repeated calls list
    // them alike. Each id is then read in full by a query of its own.
    QSqlQuery query = call.store.exec(
        QStringLiteral("SELECT id FROM outlines WHERE book_id = ? ORDER BY order_num, id"), {bookId});
    QJsonArray items;
    while (query.next())
        items.append(outlineObject(call.store, query.value(0).toInt()));
    return QJsonObject{{QStringLiteral("all_outline"), items}};
}

QJsonValue moveOutline(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    CAuthorData::requireBook(call, bookId);
    CAuthorData::applyMoveOrder(call, bookId, QStringLiteral("outlines"), QStringLiteral("outline"), 1);
    // Recorded for the book without an item id, as a move concerns the order of the book's items
    // as a whole.
    call.recordChange(kChangeOutlineMove, bookId);
    return QJsonObject();
}

} // namespace

// The paths are what clients call, so they must stay as they are even where they differ from the
// handlers' names.
void COutlineApi::registerRoutes(CApiRouter &router)
{
    router.add(QStringLiteral("/bookoutline/newCreateBookOutline"), Access::Session, createOutline);
    router.add(QStringLiteral("/bookoutline/editBookOutline"), Access::Session, editOutline);
    router.add(QStringLiteral("/bookoutline/delBookOutline"), Access::Session, deleteOutline);
    router.add(QStringLiteral("/bookoutline/outlineDetail"), Access::Session, outlineDetail);
    router.add(QStringLiteral("/bookoutline/outlineList"), Access::Session, outlineList);
    router.add(QStringLiteral("/bookoutline/moveBookOutline"), Access::Session, moveOutline);
}
