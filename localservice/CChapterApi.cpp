/*
 * Answers the chapter calls: creating, recycling, deleting, listing, fetching, saving and moving
 * chapters, and keeping their older versions. registerRoutes ties the paths to the functions here,
 * which read their fields from call.in, check the ids through CAuthorData before using them, and
 * then work on call.store by SQL. The calls that write also record a change, from which the
 * author's other sessions learn of it. Bad input is refused by throwing CRequestRefused. A save
 * first goes through the conflict check, which may keep the stored text as a chapter of its own
 * before it is overwritten.
 */
#include "CChapterApi.h"

#include "CApiRouter.h"
#include "CCreateLedger.h"
#include "CAuthorData.h"
#include "CServiceStore.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QStringList>

namespace {

constexpr int kMaxBatchChapters = 200;
// Bounds a fetch in two ways: the limit of a slice is cut down to it, while a longer c_ids list is
// refused.
constexpr int kMaxFetchedChapters = 200;
constexpr int kMaxSaveTokens = 64;

qint64 now() { return QDateTime::currentSecsSinceEpoch(); }

QString conflictCopyName(const QString &name, qint64 time)
{
    // Both parts go in with one arg call, so a chapter name that itself holds %2 is left as it is.
    return QStringLiteral("%1（冲突副本 %2）")
        .arg(name, QDateTime::fromSecsSinceEpoch(time).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

// Chapters of a volume in their order; chapters count from 1.
QList<int> chaptersOfVolume(CServiceStore &store, int volumeId)
{
    // Status is not asked, so chapters in the recycle bin are included and keep their places when
    // the volume is renumbered. Equal order numbers fall back to the id.
    QSqlQuery query = store.exec(
        QStringLiteral("SELECT id FROM chapters WHERE volume_id = ? ORDER BY order_num, id"), {volumeId});
    QList<int> ids;
    while (query.next())
        ids.append(query.value(0).toInt());
    return ids;
}

// Writes the places 1, 2, 3 and so on in the order of the list, closing gaps: ids 7, 3, 9 get 1,
// 2, 3. It also sets the volume, which is how placeChapter brings a chapter into another one.
void renumber(CServiceStore &store, const QList<int> &ids, int volumeId)
{
    for (int i = 0; i < ids.size(); ++i)
        store.exec(QStringLiteral("UPDATE chapters SET order_num = ?, volume_id = ? WHERE id = ?"),
                   {i + 1, volumeId, ids.at(i)});
}

int appendChapter(TS_CallContext &call, int bookId, int volumeId, int localId, const QString &name,
                  const QString &content, qint64 time)
{
    // One past the highest number, not the count, since deleting leaves gaps: after 1, 2 and 5
    // comes 6, and in an empty volume 1. Chapters in the recycle bin count too.
    const int order = call.store.scalar(
        QStringLiteral("SELECT COALESCE(MAX(order_num), 0) + 1 FROM chapters WHERE volume_id = ?"),
        {volumeId}).toInt();
    const int chapterId = call.store.insert(
        QStringLiteral("INSERT INTO chapters (book_id, volume_id, local_id, chapter_name, content, word_count,"
                       " order_num, create_time, update_time, last_session) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {bookId, volumeId, localId, name, content, CAuthorData::wordCount(content), order, time, time,
         call.session.sessionId});
    // Carries the name and place but no text; batchCreate, whose chapters may come with a text,
    // records a further change for that.
    call.recordChange(kChangeChapterAdd, bookId, chapterId,
                      QJsonObject{{QStringLiteral("chapter_name"), name},
                                  {QStringLiteral("order_num"), order},
                                  {QStringLiteral("create_time"), time},
                                  {QStringLiteral("volume_id"), volumeId}});
    return chapterId;
}

// For answers that describe a chapter without sending its whole text.
QJsonObject chapterInfo(const QJsonObject &chapter)
{
    QJsonObject info = chapter;
    info.remove(QStringLiteral("content"));
    return info;
}

QJsonValue createChapter(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    const int volumeId = call.in.requiredId("volume_id");
    CAuthorData::requireVolume(call, bookId, volumeId);
    const int localId = call.in.integer("local_id");
    const QString name = call.in.text("chapter_name");
    // The ledger gets update_time as it was sent, not the time that stands in for a missing one:
    // that would differ when the same request is sent again, and the repeat would not be found.
    const qint64 stamp = call.in.integer("update_time");
    int chapterId = CCreateLedger::find(call, QStringLiteral("chapter"), localId, stamp, bookId);
    // An id below 1 means the ledger knows no such chapter. A repeat skips all writing and is
    // answered with the id given the first time.
    if (chapterId < 1) {
        chapterId = appendChapter(call, bookId, volumeId, localId, name, QString(),
                                  call.in.timeOrNow("update_time"));
        CCreateLedger::remember(call, QStringLiteral("chapter"), localId, stamp, chapterId);
        CAuthorData::settleImport(call, bookId);
    }
    return QJsonObject{{QStringLiteral("book_id"), bookId}, {QStringLiteral("local_id"), localId},
                       {QStringLiteral("chapter_id"), chapterId}, {QStringLiteral("chapter_name"), name}};
}

QJsonValue batchCreate(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    CAuthorData::requireBook(call, bookId);
    const QJsonArray list = call.in.jsonArray("list");
    if (list.size() > kMaxBatchChapters)
        throw CRequestRefused(QStringLiteral("list holds more than %1 chapters").arg(kMaxBatchChapters));
    const qint64 time = call.in.timeOrNow("update_time");
    // One stamp serves the whole list, so it is local_id that tells its chapters apart in the
    // ledger.
    const qint64 stamp = call.in.integer("update_time");
    QJsonArray created;
    QStringList ids;
    for (const QJsonValue &value : list) {
        if (!value.isObject())
            throw CRequestRefused(QStringLiteral("list must hold chapter objects"));
        const QJsonObject chapter = value.toObject();
        const int volumeId = chapter.value(QStringLiteral("volume_id")).toInt();
        if (volumeId < 1)
            throw CRequestRefused(QStringLiteral("a chapter of the list has no volume_id"));
        // Checked for each chapter, since one list may fill several volumes of the book.
        CAuthorData::requireVolume(call, bookId, volumeId);
        const int localId = chapter.value(QStringLiteral("local_id")).toInt();
        int chapterId = CCreateLedger::find(call, QStringLiteral("chapter"), localId, stamp, bookId);
        // Already created by an earlier sending of the list: it is answered from the store like a
        // new one, but stays out of ids, so it is not announced again.
        if (chapterId > 0) {
            QJsonObject answer = chapterInfo(CAuthorData::chapterObject(call.store, chapterId));
            answer.insert(QStringLiteral("local_id"), localId);
            created.append(answer);
            continue;
        }
        chapterId = appendChapter(call, bookId, volumeId, localId,
                                  chapter.value(QStringLiteral("chapter_name")).toString(),
                                  chapter.value(QStringLiteral("content")).toString(), time);
        CCreateLedger::remember(call, QStringLiteral("chapter"), localId, stamp, chapterId);
        QJsonObject answer = chapterInfo(CAuthorData::chapterObject(call.store, chapterId));
        // Lets the caller match each answer to the chapter it sent.
        answer.insert(QStringLiteral("local_id"), localId);
        created.append(answer);
        ids.append(QString::number(chapterId));
    }
    // Announces the texts of the new chapters in a single change for the book, with chapter id 0
    // and ids such as "12,13". It is recorded after their adds, so other sessions hear of the
    // chapters first. A list of repeats only records nothing.
    if (!ids.isEmpty())
        call.recordChange(kChangeChapterTexts, bookId, 0,
                          QJsonObject{{QStringLiteral("cids"), ids.join(QLatin1Char(','))}});
    CAuthorData::settleImport(call, bookId);
    return created;
}

// "status" 0 (or left out) moves the chapter into the recycle bin, 1 restores it.
QJsonValue recycleChapter(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    const int chapterId = call.in.requiredId("chapter_id");
    CAuthorData::requireChapter(call, bookId, chapterId);
    const int status = call.in.integer("status", 0);
    if (status != 0 && status != 1)
        throw CRequestRefused(QStringLiteral("status must be 0 or 1"));
    // In the table too, status 0 means in the recycle bin. del_time holds the moment of recycling
    // and goes back to 0 on restoring. The order number is left alone, so a restored chapter
    // returns to its place.
    call.store.exec(QStringLiteral("UPDATE chapters SET status = ?, del_time = ?, update_time = ? WHERE id = ?"),
                    {status, status == 0 ? now() : 0, call.in.timeOrNow("update_time"), chapterId});
    call.recordChange(status == 0 ? kChangeChapterRecycle : kChangeChapterRestore, bookId, chapterId);
    return QJsonObject();
}

QJsonValue deleteChapter(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    const int chapterId = call.in.requiredId("chapter_id");
    CAuthorData::requireChapter(call, bookId, chapterId);
    // Notes on the chapter outlive it: they are tied to chapter 0, that is to none, instead of
    // pointing at a deleted row.
    call.store.exec(QStringLiteral("UPDATE memos SET chapter_id = 0 WHERE chapter_id = ? AND author_id = ?"),
                    {chapterId, call.session.authorId});
    // The chapters after it keep their numbers; the gap does no harm, as only their order matters.
    call.store.exec(QStringLiteral("DELETE FROM chapters WHERE id = ?"), {chapterId});
    call.recordChange(kChangeChapterDelete, bookId, chapterId);
    return QJsonObject();
}

QJsonValue chapterInfoList(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    const int chapterId = call.in.requiredId("chapter_id");
    CAuthorData::requireChapter(call, bookId, chapterId);
    // An array, though it holds just the one chapter.
    return QJsonArray{chapterInfo(CAuthorData::chapterObject(call.store, chapterId))};
}

QJsonValue chapterMenu(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    CAuthorData::requireBook(call, bookId);
    const QString order = call.in.text("order", QStringLiteral("asc"));
    // Whatever is not "desc", in upper or lower case, counts as ascending.
    const bool descending = order.compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
    // The left join keeps a chapter whose volume row is not found, sorted as if that volume had
    // order 0. The volume id comes before the chapter's order number, so that two volumes with the
    // same order number do not mix their chapters. Recycled chapters are listed as well, told
    // apart by status. The direction is one of two fixed words, since it cannot be bound as a
    // value.
    QSqlQuery query = call.store.exec(
        QStringLiteral("SELECT c.id, c.chapter_name, c.order_num, c.status, c.volume_id, c.del_time, c.version"
                       " FROM chapters c LEFT JOIN volumes v ON v.id = c.volume_id WHERE c.book_id = ?"
                       " ORDER BY COALESCE(v.order_num, 0) %1, c.volume_id %1, c.order_num %1, c.id %1")
            .arg(descending ? "DESC" : "ASC"),
        {bookId});
    QJsonArray menu;
    while (query.next())
        menu.append(QJsonObject{{QStringLiteral("book_id"), bookId},
                                {QStringLiteral("chapter_id"), query.value(0).toInt()},
                                {QStringLiteral("chapter_name"), query.value(1).toString()},
                                {QStringLiteral("order_num"), query.value(2).toInt()},
                                {QStringLiteral("status"), query.value(3).toInt()},
                                {QStringLiteral("volume_id"), query.value(4).toInt()},
                                {QStringLiteral("del_time"), query.value(5).toLongLong()},
                                {QStringLiteral("version"), query.value(6).toInt()}});
    return QJsonObject{{QStringLiteral("order"), descending ? QStringLiteral("desc") : QStringLiteral("asc")},
                       {QStringLiteral("word_num"), CAuthorData::bookWordCount(call.store, bookId)},
                       {QStringLiteral("menu"), menu}};
}

QJsonValue chapter(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    const int chapterId = call.in.requiredId("chapter_id");
    CAuthorData::requireChapter(call, bookId, chapterId);
    return CAuthorData::chapterObject(call.store, chapterId);
}

// Several chapters' texts: the ids listed in "c_ids", or else a slice of
// the book's chapters from position "order_num" (counted from 1).
QJsonValue chapters(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    CAuthorData::requireBook(call, bookId);
    QList<int> ids;
    const QString listed = call.in.text("c_ids").trimmed();
    if (!listed.isEmpty()) {
        // Empty parts are skipped and spaces trimmed, so "5, 7,,9" gives 5, 7 and 9, while "5,x"
        // refuses the whole call.
        for (const QString &part : listed.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int id = part.trimmed().toInt(&ok);
            if (!ok || id < 1)
                throw CRequestRefused(QStringLiteral("c_ids must list chapter ids separated by commas"));
            ids.append(id);
        }
    } else {
        // Here order_num is a position in the whole book, counted across volumes, not the
        // chapter's number in its volume. Position 21 with limit 20 skips 20 rows and gives the
        // 21st to the 40th chapter.
        const int first = qMax(1, call.in.integer("order_num", 1));
        int limit = call.in.integer("limit", 20);
        // A limit below 1 becomes 20, one of 500 becomes 200.
        limit = limit < 1 ? 20 : qMin(limit, kMaxFetchedChapters);
        QSqlQuery query = call.store.exec(
            QStringLiteral("SELECT c.id FROM chapters c LEFT JOIN volumes v ON v.id = c.volume_id"
                           " WHERE c.book_id = ? ORDER BY COALESCE(v.order_num, 0), c.volume_id, c.order_num, c.id"
                           " LIMIT ? OFFSET ?"),
            {bookId, limit, first - 1});
        while (query.next())
            ids.append(query.value(0).toInt());
    }
    // Only a c_ids list can be this long, as the slice is limited above.
    if (ids.size() > kMaxFetchedChapters)
        throw CRequestRefused(QStringLiteral("c_ids lists more than %1 chapters").arg(kMaxFetchedChapters));
    QJsonArray list;
    for (int id : ids) {
        // One listed id that fails this check refuses the whole call rather than being left out.
        // The texts come in the order of the ids, and an id listed twice is sent twice.
        CAuthorData::requireChapter(call, bookId, id);
        list.append(CAuthorData::chapterObject(call.store, id));
    }
    return list;
}

// The marks a save carries of itself and of the saves its computer sent
// since its last answered one ("save_tokens", separated by commas, its
// own last).
QStringList saveTokens(const TS_CallContext &call)
{
    QStringList tokens = call.in.text("save_tokens").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &token : tokens)
        token = token.trimmed();
    // A mark of spaces only is empty once trimmed. It must not stay, since editChapter stores the
    // last mark, and an empty one stands for no mark.
    tokens.removeAll(QString());
    if (tokens.size() > kMaxSaveTokens)
        throw CRequestRefused(QStringLiteral("save_tokens lists more than %1 marks").arg(kMaxSaveTokens));
    return tokens;
}

// A save that names the version it was based on changed a text made
// since when that version is not the stored one any more, whichever
// computer or session stored it: a computer whose store went back holds
// an older text than the one it sent before. The stored text is the
// save's own ancestor only when this computer sent it and has not had an
// answer since (the answer was lost), which its marks tell. A save that
// names no version (an older client) conflicts when it is older than a
// text another session stored.
bool overwritesNewerText(const TS_CallContext &call, const QSqlQuery &stored, const QStringList &tokens,
                         qint64 editTime)
{
    // The column numbers are those of the select in keepConflictCopy: 4 update_time, 5
    // last_session, 6 version, 7 save_token. A save based on version 3 passes while 3 is stored.
    // If 4 is stored with the mark b, it still passes when its own marks are a,b, but conflicts
    // when they are only c.
    if (call.in.has("base_version")) {
        if (call.in.integer("base_version", -1) == stored.value(6).toInt())
            return false;
        const QString storedToken = stored.value(7).toString();
        // A stored text without a mark cannot be shown to come from this computer, so it counts as
        // a conflict.
        return storedToken.isEmpty() || !tokens.contains(storedToken);
    }
    const bool otherSession = stored.value(5).toInt() != call.session.sessionId;
    // Without an edit time nothing can be compared and the save goes through. With a stored time
    // of 150 from another session, an edit of 100 conflicts and one of 150 does not.
    return otherSession && editTime > 0 && editTime < stored.value(4).toLongLong();
}

// The stored text is kept as a copy placed right after the chapter, named
// so that the author tells it from the chapter.
QJsonArray keepConflictCopy(TS_CallContext &call, int bookId, int chapterId, const QString &newContent,
                            const QStringList &tokens, qint64 editTime)
{
    // Reads the stored text, so this has to run before editChapter writes the new one.
    QSqlQuery query = call.store.exec(
        QStringLiteral("SELECT volume_id, chapter_name, content, order_num, update_time, last_session, version,"
                       " save_token FROM chapters WHERE id = ?"),
        {chapterId});
    query.next();
    const int volumeId = query.value(0).toInt();
    const QString storedContent = query.value(2).toString();
    // Nothing would be lost when the text is the same or the stored one is empty, so no copy is
    // made.
    if (storedContent == newContent || storedContent.isEmpty()
        || !overwritesNewerText(call, query, tokens, editTime))
        return QJsonArray();

    const qint64 time = now();
    const QString name = conflictCopyName(query.value(1).toString(), time);
    const int order = query.value(3).toInt() + 1;
    // Ends the read before the same table is written; the values needed from the row have been
    // taken out by now.
    query.finish();
    // Makes room behind the chapter: with the chapter at 3, the one at 4 moves to 5 and the copy
    // takes 4.
    call.store.exec(QStringLiteral("UPDATE chapters SET order_num = order_num + 1 WHERE volume_id = ? AND order_num >= ?"),
                    {volumeId, order});
    // The stored text gets a row of its own under a new id, so the chapter being saved keeps its
    // id, and with it its notes and versions.
    const int copyId = call.store.insert(
        QStringLiteral("INSERT INTO chapters (book_id, volume_id, chapter_name, content, word_count, order_num,"
                       " create_time, update_time, last_session) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {bookId, volumeId, name, storedContent, CAuthorData::wordCount(storedContent), order, time, time,
         call.session.sessionId});
    // Announced like any new chapter, with conflict_copy to tell it from one the author made.
    call.recordChange(kChangeChapterAdd, bookId, copyId,
                      QJsonObject{{QStringLiteral("chapter_name"), name}, {QStringLiteral("order_num"), order},
                                  {QStringLiteral("create_time"), time}, {QStringLiteral("volume_id"), volumeId},
                                  {QStringLiteral("conflict_copy"), 1}});
    // The add carries no text, so this second change makes the other sessions fetch it.
    call.recordChange(kChangeChapterContent, bookId, copyId);
    // The saving session is not listed its own changes, so it gets the copy here, text included.
    return QJsonArray{QJsonObject{{QStringLiteral("chapter_id"), copyId},
                                  {QStringLiteral("chapter_name"), name},
                                  {QStringLiteral("content"), storedContent},
                                  {QStringLiteral("order_num"), order},
                                  {QStringLiteral("version"), 0}}};
}

QJsonValue editChapter(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    const int chapterId = call.in.requiredId("chapter_id");
    CAuthorData::requireChapter(call, bookId, chapterId);
    const bool hasName = call.in.has("chapter_name");
    const bool hasContent = call.in.has("content");
    // Either one is enough. A save with a name alone skips the conflict check and leaves the text,
    // its version and its mark as they are.
    if (!hasName && !hasContent)
        throw CRequestRefused(QStringLiteral("chapter_name or content is needed"));
    const int editTime = call.in.integer("update_time");

    QJsonArray copies;
    // The update below can compare content with the new text and replace it in one statement,
    // because SQL works out the right sides from the old row. Version 4 becomes 5 for a new text
    // and stays 4 for the same one.
    if (hasContent) {
        const QString content = call.in.text("content");
        // The last mark is the save's own and is stored with the text, for later saves to be
        // checked against. A save without marks clears the stored one, so an older mark does not
        // vouch for a text it did not bring.
        const QStringList tokens = saveTokens(call);
        copies = keepConflictCopy(call, bookId, chapterId, content, tokens, editTime);
        // Every new text is a new version; the same text again is not.
        call.store.exec(QStringLiteral("UPDATE chapters SET version = version + (content <> ?), content = ?,"
                                       " word_count = ?, save_token = ? WHERE id = ?"),
                        {content, content, CAuthorData::wordCount(content),
                         tokens.isEmpty() ? QString() : tokens.last(), chapterId});
    }
    if (hasName)
        call.store.exec(QStringLiteral("UPDATE chapters SET chapter_name = ? WHERE id = ?"),
                        {call.in.text("chapter_name"), chapterId});
    // The time does not go back: an edit of 150 on a chapter at 200 leaves 200. last_session is
    // what the check for saves without a version compares.
    call.store.exec(QStringLiteral("UPDATE chapters SET update_time = MAX(update_time, ?), last_session = ? WHERE id = ?"),
                    {editTime > 0 ? qint64(editTime) : now(), call.session.sessionId, chapterId});
    call.store.exec(QStringLiteral("UPDATE books SET update_time = ? WHERE id = ?"), {now(), bookId});
    // A new name is announced as a content change as well, since other sessions fetch the chapter
    // again for it.
    call.recordChange(kChangeChapterContent, bookId, chapterId);
    // Read back because the version was worked out inside the update. The client can name it as
    // base_version in its next save.
    QSqlQuery stored = call.store.exec(QStringLiteral("SELECT volume_id, version FROM chapters WHERE id = ?"),
                                       {chapterId});
    stored.next();
    return QJsonObject{{QStringLiteral("book_id"), bookId}, {QStringLiteral("chapter_id"), chapterId},
                       {QStringLiteral("volume_id"), stored.value(0).toInt()},
                       {QStringLiteral("version"), stored.value(1).toInt()},
                       {QStringLiteral("chapter_copy"), copies}};
}

// Places a chapter relative to a reference chapter of the target volume:
// direction 0 (same volume) takes the reference's place, 1 goes before it
// (or to the end without one), 2 goes after it (or to the start).
void placeChapter(TS_CallContext &call, int bookId, const QJsonObject &move)
{
    // A field left out reads as 0: no reference chapter, direction 0, or, for the moved chapter
    // and the target volume, a refusal.
    const int chapterId = move.value(QStringLiteral("from_chapter_id")).toInt();
    const int referenceId = move.value(QStringLiteral("to_chapter_id")).toInt();
    const int targetVolume = move.value(QStringLiteral("to_volume_id")).toInt();
    const int direction = move.value(QStringLiteral("direction")).toInt();
    if (chapterId < 1 || targetVolume < 1 || direction < 0 || direction > 2)
        throw CRequestRefused(QStringLiteral("move_order needs from_chapter_id, to_volume_id and a direction of 0 to 2"));
    CAuthorData::requireChapter(call, bookId, chapterId);
    CAuthorData::requireVolume(call, bookId, targetVolume);
    const int sourceVolume = call.store.scalar(QStringLiteral("SELECT volume_id FROM chapters WHERE id = ?"),
                                               {chapterId}).toInt();

    QList<int> target = chaptersOfVolume(call.store, targetVolume);
    // The place is worked out from the reference's position in the target volume, so a reference
    // from elsewhere is refused.
    if (referenceId > 0 && !target.contains(referenceId))
        throw CRequestRefused(QStringLiteral("to_chapter_id is not in the target volume"));
    // Within one volume, direction 0 without a reference keeps the order and only numbers it anew.
    // Between two volumes direction 0 does not end here: it goes on below and is treated like
    // direction 1.
    if (direction == 0 && sourceVolume == targetVolume) {
        if (referenceId > 0)
            target = CAuthorData::moveToPlaceOf(target, chapterId, referenceId);
        renumber(call.store, target, targetVolume);
        return;
    }
    QList<int> source = chaptersOfVolume(call.store, sourceVolume);
    source.removeAll(chapterId);
    // Taken out before the reference is looked up, so the index fits the list it is inserted into.
    // Moving 5 behind 7 in 5, 6, 7, 8 leaves 6, 7, 8, finds 7 at 1, inserts at 2 and gives 6, 7,
    // 5, 8.
    target.removeAll(chapterId);
    int at = 0;
    if (referenceId > 0)
        at = target.indexOf(referenceId) + (direction == 2 ? 1 : 0);
    else
        at = direction == 2 ? 0 : target.size();
    target.insert(at, chapterId);
    // Closes the gap in the volume the chapter left. Within one volume the list of the target
    // covers it all.
    if (sourceVolume != targetVolume)
        renumber(call.store, source, sourceVolume);
    renumber(call.store, target, targetVolume);
}

QJsonValue moveChapter(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    CAuthorData::requireBook(call, bookId);
    // The moves run one after another, each on the order the one before it left, so their sequence
    // matters.
    for (const QJsonValue &move : call.in.jsonArray("move_order"))
        placeChapter(call, bookId, move.toObject());
    // One change stands for all the moves of the call, with no chapter named.
    call.recordChange(kChangeChapterMove, bookId);
    return QJsonObject();
}

// A whole new order: objects with "chapter_id", "order_num" and optionally
// "volume_id".
QJsonValue reorderChapters(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    CAuthorData::requireBook(call, bookId);
    for (const QJsonValue &value : call.in.jsonArray("move_order")) {
        const QJsonObject item = value.toObject();
        // A queued order change of an older client holds moves as the move
        // path takes them (from_chapter_id, to_chapter_id, to_volume_id,
        // direction); they are placed the same way.
        if (item.contains(QStringLiteral("from_chapter_id"))) {
            QJsonObject move = item;
            if (move.value(QStringLiteral("to_volume_id")).toInt() < 1) {
                // No target volume named: the volume of the chapter it goes
                // next to, else the moved chapter's own.
                const int reference = move.value(QStringLiteral("to_chapter_id")).toInt();
                const int moved = move.value(QStringLiteral("from_chapter_id")).toInt();
                // The search is kept to this book. A chapter not found in it gives volume 0, which
                // placeChapter refuses.
                const QVariant volume = call.store.scalar(
                    QStringLiteral("SELECT volume_id FROM chapters WHERE id = ? AND book_id = ?"),
                    {reference > 0 ? reference : moved, bookId});
                move.insert(QStringLiteral("to_volume_id"), volume.toInt());
            }
            placeChapter(call, bookId, move);
            continue;
        }
        // Numbers are stored just as sent, without renumbering the rest, so the caller has to send
        // a consistent order. Two chapters given the same number are sorted by id.
        const int chapterId = item.value(QStringLiteral("chapter_id")).toInt();
        const int order = item.value(QStringLiteral("order_num")).toInt();
        if (chapterId < 1 || order < 1)
            throw CRequestRefused(QStringLiteral("move_order needs chapter_id and order_num"));
        CAuthorData::requireChapter(call, bookId, chapterId);
        const int volumeId = item.value(QStringLiteral("volume_id")).toInt();
        // Without a volume_id the chapter stays in the volume it is in.
        if (volumeId > 0) {
            CAuthorData::requireVolume(call, bookId, volumeId);
            call.store.exec(QStringLiteral("UPDATE chapters SET volume_id = ? WHERE id = ?"), {volumeId, chapterId});
        }
        call.store.exec(QStringLiteral("UPDATE chapters SET order_num = ? WHERE id = ?"), {order, chapterId});
    }
    call.recordChange(kChangeChapterMove, bookId);
    return QJsonObject();
}

QJsonValue saveVersion(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    const int chapterId = call.in.requiredId("chapter_id");
    CAuthorData::requireChapter(call, bookId, chapterId);
    const QString content = call.in.requiredText("content");
    // Adds a row beside the chapter; the chapter's own text and its version number, which counts
    // saves, are not touched.
    call.store.insert(QStringLiteral("INSERT INTO blades (chapter_id, chapter_name, content, word_num, create_time)"
                                     " VALUES (?, ?, ?, ?, ?)"),
                      {chapterId, call.in.text("chapter_name"), content, CAuthorData::wordCount(content),
                       call.in.timeOrNow("create_time")});
    call.recordChange(kChangeChapterVersions, bookId, chapterId);
    return QJsonObject();
}

QJsonValue versions(TS_CallContext &call)
{
    const int bookId = call.in.requiredId("book_id");
    const int chapterId = call.in.requiredId("chapter_id");
    CAuthorData::requireChapter(call, bookId, chapterId);
    const QJsonObject current = CAuthorData::chapterObject(call.store, chapterId);
    QJsonArray blades;
    // Newest first; the id decides between versions kept in the same second.
    QSqlQuery query = call.store.exec(
        QStringLiteral("SELECT id, content, create_time, word_num FROM blades WHERE chapter_id = ?"
                       " ORDER BY create_time DESC, id DESC"),
        {chapterId});
    while (query.next())
        blades.append(QJsonObject{{QStringLiteral("id"), query.value(0).toInt()},
                                  {QStringLiteral("content"), query.value(1).toString()},
                                  {QStringLiteral("create_time"), query.value(2).toLongLong()},
                                  {QStringLiteral("word_num"), query.value(3).toInt()}});
    // The chapter's current text, set beside the kept versions. Its time and word count are sent
    // as strings, while the entries of blade carry numbers.
    const QJsonObject origin{
        {QStringLiteral("book_id"), bookId},
        {QStringLiteral("chapter_id"), chapterId},
        {QStringLiteral("content"), current.value(QStringLiteral("content"))},
        {QStringLiteral("createTime"), QString::number(current.value(QStringLiteral("update_time")).toVariant().toLongLong())},
        {QStringLiteral("word_count"), QString::number(current.value(QStringLiteral("word_count")).toInt())}};
    return QJsonObject{{QStringLiteral("origin"), origin}, {QStringLiteral("blade"), blades}};
}

} // namespace

// The functions above are local to this file and are reached through these paths. They read
// call.session for the author and the session, so the routes are registered with Access::Session.
// Two paths lead to the same chapterMenu.
void CChapterApi::registerRoutes(CApiRouter &router)
{
    router.add(QStringLiteral("/newchapter/createChapter"), Access::Session, createChapter);
    router.add(QStringLiteral("/chapter/batchCreateChapter"), Access::Session, batchCreate);
    router.add(QStringLiteral("/chapter/recycle"), Access::Session, recycleChapter);
    router.add(QStringLiteral("/chapter/delChapter"), Access::Session, deleteChapter);
    router.add(QStringLiteral("/newchapter/getChapterInfo"), Access::Session, chapterInfoList);
    router.add(QStringLiteral("/chapter/chapterMenu"), Access::Session, chapterMenu);
    router.add(QStringLiteral("/newchapter/chapterMenu"), Access::Session, chapterMenu);
    router.add(QStringLiteral("/chapter/chapter"), Access::Session, chapter);
    router.add(QStringLiteral("/chapter/getChapters"), Access::Session, chapters);
    router.add(QStringLiteral("/chapter/newEditChapter"), Access::Session, editChapter);
    router.add(QStringLiteral("/newchapter/move"), Access::Session, moveChapter);
    router.add(QStringLiteral("/chapter/appMoveChapter"), Access::Session, reorderChapters);
    router.add(QStringLiteral("/chapter/contentBlade"), Access::Session, saveVersion);
    router.add(QStringLiteral("/chapter/timeMachine"), Access::Session, versions);
}
