/*
 * Lets the synchronisation tests look at the store and at the scripted service's recorded requests
 * without going through the program's managers. A test empties the tables, scripts the server,
 * lets the program act, then picks the requests of one path and reads single parameters or the
 * userdata tag from them. Entries of a change list and compact JSON text are built here too. No
 * state is kept: the store is reached through Qt's default database connection, which has to be
 * open before the tables are cleared.
 */
#ifndef SYNCTESTSUPPORT_H
#define SYNCTESTSUPPORT_H

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QUrlQuery>
#include <QVariant>
#include <QVariantList>

#include "records/HttpRecords.h"
#include "support/ScriptedHttpServer.h"
#include "support/StoreQueries.h"

// Checks from outside the program: the store read directly, the requests
// the scripted service received.
namespace SyncTest {

using StoreQueries::count;
using StoreQueries::scalar;

inline void clearTables()
{
    // SQL cannot bind a table name as a parameter, so the names come from a fixed list. Only rows
    // go: books and notes the model holds in memory have to be dropped by the caller.
    QSqlQuery query(QSqlDatabase::database());
    for (const char *table : {"tb_job", "tb_book", "tb_volume", "tb_chapter", "tb_outline",
                              "tb_memo", "tb_statistics", "tb_client_statistics"})
        query.exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
}

inline QString parameter(const RecordedRequest &request, const QString &key)
{
    // One reader serves both kinds of request: the query string when there is one, else the form
    // body. QUrlQuery leaves '+' as it is, so it is turned into %20 first; a real plus sign
    // arrives as %2B and survives. A missing key reads as an empty string, just like an empty
    // value.
    const QByteArray text = request.hasQuery ? request.query : request.body;
    const QUrlQuery query(QString::fromLatin1(QByteArray(text).replace('+', "%20")));
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

inline T_Http_Custom tagOf(const RecordedRequest &request)
{
    T_Http_Custom tag;
    tag.setUserData(QString::fromLatin1(request.header("userdata")));
    return tag;
}

inline QList<RecordedRequest> requestsTo(const ScriptedHttpServer &server, const QByteArray &path)
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : server.requests()) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

// Every path of the service answers 200 with the request's tag echoed,
// except the change list, whose answers the test queues in order.
inline void answerEverythingButChangeLists(ScriptedHttpServer &server)
{
    static const char *const paths[] = {
        "/synchronization/synAuthor", "/synchronization/appVersion", "/books/bookinfo",
        "/books/deleteBook", "/books/recycleBook", "/newchapter/chapterMenu",
        "/chapter/chapterMenu", "/chapter/chapter", "/chapter/getChapters", "/chapter/timeMachine",
        "/newchapter/getChapterInfo", "/authorcount/userData", "/authorcount/saveData",
        "/authorcount/memoCount", "/authorcount/pvUv", "/author/info", "/sensitive/getSensitive",
        "/bookoutline/outlineDetail", "/bookoutline/outlineList", "/volume/volumeList",
        "/volume/delVolume", "/memo/addMemo", "/memo/editMemo", "/memo/delMemo",
        "/memo/memoDetail", "/im/score", "/newchapter/newEditChapter", "/chapter/recycle",
        "/chapter/delChapter", "/books/booksList", "/memo/memoList"};
    ScriptedReply ok = ScriptedReply::envelope(200);
    ok.echoUserData = true;
    for (const char *path : paths)
        server.setPathReply(QByteArray(path), ok);
}

inline QJsonObject change(int id, int type, int bookId, int chapterId = 0,
                          const QString &extra = QString())
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("change_type"), type},
                       {QStringLiteral("book_id"), bookId},
                       {QStringLiteral("chapter_id"), chapterId},
                       {QStringLiteral("extra"), extra}};
}

inline QString json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace SyncTest

#endif // SYNCTESTSUPPORT_H
