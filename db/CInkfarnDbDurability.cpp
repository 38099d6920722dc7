// What the store keeps so that nothing is lost between two computers or in
// an import that ended half-way: the version of the service's text each
// chapter's text was based on (a save names it, so that the service can
// tell a text changed elsewhere since and keep both), and the mark of a
// book whose import has not stored all its chapters yet.
#include "db/CInkfarnDb.h"

#include <QSqlQuery>

int CInkfarnDb::chapterServiceVersion(int localChapterId)
{
    QSqlQuery query(m_db);
    if (!exec(query, "select serviceVersion from tb_chapter where localId = ?", {localChapterId})
        || !query.next())
        return -1;
    return query.value(0).toInt();
}

bool CInkfarnDb::setChapterServiceVersion(int localChapterId, int version)
{
    QSqlQuery query(m_db);
    return exec(query, "update tb_chapter set serviceVersion = ? where localId = ?", {version, localChapterId});
}

bool CInkfarnDb::setBookImportState(int localBookId, int state)
{
    QSqlQuery query(m_db);
    return exec(query, "update tb_book set importState = ? where localId = ?", {state, localBookId});
}

QList<int> CInkfarnDb::booksOfImportState(int state)
{
    QList<int> books;
    QSqlQuery query(m_db);
    if (!exec(query, "select localId from tb_book where importState = ?", {state}))
        return books;
    while (query.next())
        books.append(query.value(0).toInt());
    return books;
}

bool CInkfarnDb::lacksBook(int localBookId)
{
    QSqlQuery query(m_db);
    return exec(query, "select count(*) from tb_book where localId = ?", {localBookId}) && query.next()
           && query.value(0).toInt() == 0;
}
