/*
 * Keeps a log of each author's changes and tells every session what the author's other sessions
 * did. record adds a row, changeList reads the rows past the session's cursor, and confirm moves
 * that cursor on. Listing alone moves nothing, so a list that was never confirmed is sent again.
 * Books and notes are separate passes with a cursor each in the sessions table.
 */
#include "CChangeLog.h"

#include "CServiceStore.h"
#include "CSessionGuard.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSet>
#include <QSqlQuery>
#include <QVector>

namespace {

// Changes whose handler fetches the object's current data again: only the
// last of several for one object needs to be sent.
bool isRefetch(int changeType)
{
    // Kinds not named here, such as adds and deletes, are sent one by one even when they repeat.
    switch (changeType) {
    case kChangeBookData: case kChangeChapterContent: case kChangeChapterVersions:
    case kChangeStatistics: case kChangeProfile: case kChangeMemoEdit: case kChangeOwnWords:
    case kChangeOutlineEdit: case kChangeVolumeEdit: case kChangeChapterMove:
    case kChangeVolumeMove: case kChangeOutlineMove:
        return true;
    default:
        return false;
    }
}

// The extra text of a change in pure ASCII: every other character written
// as a \u escape, since clients read the text as Latin-1 before parsing it.
QString asciiJson(const QJsonObject &object)
{
    // The loop goes over UTF-16 units, so a character beyond 16 bits becomes two escapes, the
    // surrogate pair that JSON expects. A unit of value 233 is written with the four digits 00e9.
    const QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            escaped += c;
        else
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return escaped;
}

// One listed change; the key stays empty for a change that must not be folded.
struct ChangeRow
{
    QJsonObject item;
    QString key;
};

} // namespace

CChangeLog::CChangeLog(CServiceStore &store)
    : m_store(store)
{
}

int CChangeLog::passOf(int changeType)
{
    // The pass is stored with each row, so confirm can tell from the change's id alone which
    // cursor to move.
    return changeType == kChangeMemoAdd || changeType == kChangeMemoEdit
                   || changeType == kChangeMemoDelete
               ? 1
               : 0;
}

void CChangeLog::record(const TS_Session &session, int changeType, int bookId, int chapterId,
                        const QJsonObject &extra)
{
    const QString extraText = extra.isEmpty() ? QString() : asciiJson(extra);
    m_store.exec(QStringLiteral("INSERT INTO changes (author_id, session_id, pass, change_type, book_id,"
                                " chapter_id, extra, create_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {session.authorId, session.sessionId, passOf(changeType), changeType, bookId,
                  chapterId, extraText, QDateTime::currentSecsSinceEpoch()});
}

QJsonArray CChangeLog::changeList(const TS_Session &session, int pass)
{
    // A column name cannot be bound as a value, so it is chosen from two fixed names.
    const QString cursorColumn = pass == 0 ? QStringLiteral("book_cursor") : QStringLiteral("memo_cursor");
    const int cursor = m_store.scalar(QStringLiteral("SELECT %1 FROM sessions WHERE id = ?").arg(cursorColumn),
                                      {session.sessionId}).toInt();
    QSqlQuery query = m_store.exec(
        QStringLiteral("SELECT id, change_type, book_id, chapter_id, extra FROM changes"
                       " WHERE author_id = ? AND pass = ? AND id > ? AND session_id <> ?"
                       " ORDER BY id LIMIT ?"),
        {session.authorId, pass, cursor, session.sessionId, kListLimit});
    QVector<ChangeRow> rows;
    while (query.next()) {
        ChangeRow row;
        const int type = query.value(1).toInt();
        row.item = QJsonObject{{QStringLiteral("id"), query.value(0).toInt()},
                               {QStringLiteral("change_type"), type},
                               {QStringLiteral("book_id"), query.value(2).toInt()},
                               {QStringLiteral("chapter_id"), query.value(3).toInt()},
                               {QStringLiteral("extra"), query.value(4).toString()}};
        if (isRefetch(type))
            row.key = QStringLiteral("%1/%2/%3").arg(type).arg(query.value(2).toInt()).arg(query.value(3).toInt());
        rows.append(row);
    }

    // A full page is listed as it stands: the program pages on while a page
    // is full, so folding repeats must not make a page look like the last.
    const bool fullPage = rows.size() >= kListLimit;
    QSet<QString> seen;
    QJsonArray list;
    QVector<QJsonObject> kept;
    // Goes from newest to oldest, so the first row met for a key is the last one made. Content of
    // chapter 5, an add, then content of chapter 5 again leaves the add and the second content
    // change; prepend restores the order.
    for (int i = rows.size() - 1; i >= 0; --i) {
        if (!fullPage && !rows.at(i).key.isEmpty()) {
            if (seen.contains(rows.at(i).key))
                continue;
            seen.insert(rows.at(i).key);
        }
        kept.prepend(rows.at(i).item);
    }
    for (const QJsonObject &item : kept)
        list.append(item);
    return list;
}

void CChangeLog::confirm(const TS_Session &session, int taskId)
{
    const QVariant pass = m_store.scalar(
        QStringLiteral("SELECT pass FROM changes WHERE id = ? AND author_id = ?"),
        {taskId, session.authorId});
    if (!pass.isValid())
        throw CRequestRefused(QStringLiteral("task_id 不是该作者的变更"));
    const QString cursorColumn = pass.toInt() == 0 ? QStringLiteral("book_cursor") : QStringLiteral("memo_cursor");
    // MAX keeps a late confirmation from moving the cursor back: at 40, confirming 35 leaves 40.
    m_store.exec(QStringLiteral("UPDATE sessions SET %1 = MAX(%1, ?) WHERE id = ?").arg(cursorColumn),
                 {taskId, session.sessionId});
}
