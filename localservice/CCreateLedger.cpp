/*
 * Lets a repeated create find the object its first run made. Both functions key the row by author,
 * device, kind, local id and stamp, so remember must get the same values that a later find will be
 * asked for. Find then checks the object itself, since a ledger row alone does not prove it still
 * exists.
 */
#include "CCreateLedger.h"

#include "CApiRouter.h"
#include "CServiceStore.h"

#include <QVariant>

namespace {

// The table and the id column of each kind of object.
QString objectTable(const QString &kind)
{
    if (kind == QLatin1String("book"))
        return QStringLiteral("books");
    if (kind == QLatin1String("volume"))
        return QStringLiteral("volumes");
    if (kind == QLatin1String("chapter"))
        return QStringLiteral("chapters");
    if (kind == QLatin1String("outline"))
        return QStringLiteral("outlines");
    // Any other kind ends here, so a new kind needs its own branch above or its ids are looked up
    // among the memos.
    return QStringLiteral("memos");
}

QString deviceOf(TS_CallContext &call)
{
    // COALESCE matters because in SQL a NULL device would never equal anything, and such a row
    // could not be found again.
    return call.store.scalar(QStringLiteral("SELECT COALESCE(unique_code, '') FROM sessions WHERE id = ?"),
                             {call.session.sessionId}).toString();
}

} // namespace

int CCreateLedger::find(TS_CallContext &call, const QString &kind, int localId, qint64 stamp, int bookId)
{
    if (localId < 1)
        return 0;
    const int objectId = call.store.scalar(
        QStringLiteral("SELECT object_id FROM create_ledger WHERE author_id = ? AND device = ? AND kind = ?"
                       " AND local_id = ? AND stamp = ?"),
        {call.session.authorId, deviceOf(call), kind, localId, stamp}).toInt();
    if (objectId < 1)
        return 0;
    // The table name comes from the fixed list above.
    const bool exists = bookId > 0
        ? call.store.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE id = ? AND book_id = ?").arg(objectTable(kind)),
                            {objectId, bookId}).isValid()
        : call.store.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE id = ?").arg(objectTable(kind)), {objectId})
              .isValid();
    // The row may name an object that is gone or sits in another book; both give 0, the same
    // answer as no row.
    return exists ? objectId : 0;
}

void CCreateLedger::remember(TS_CallContext &call, const QString &kind, int localId, qint64 stamp,
                             int objectId)
{
    if (localId < 1 || objectId < 1)
        return;
    // Where the key is already taken, REPLACE puts the new object in its place, so a create
    // repeated after its object was deleted leads to the newer one.
    call.store.exec(
        QStringLiteral("INSERT OR REPLACE INTO create_ledger (author_id, device, kind, local_id, stamp, object_id)"
                       " VALUES (?, ?, ?, ?, ?, ?)"),
        {call.session.authorId, deviceOf(call), kind, localId, stamp, objectId});
}
