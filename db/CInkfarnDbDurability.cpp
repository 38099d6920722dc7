// What the store keeps so that nothing is lost between two computers or in
// an import that ended half-way: the version of the service's text each
// chapter's text was based on (a save names it, so that the service can
// tell a text changed elsewhere since and keep both), the marks of the
// texts sent since the last answer, and the mark of a
// book whose import has not stored all its chapters yet.
#include "db/CInkfarnDb.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringList>

namespace {
// Marks kept of texts sent without an answer; an older one can only have
// been stored by the service before a newer one, which answers for it.
constexpr int kKeptSendMarks = 32;
} // namespace

int CInkfarnDb::chapterServiceVersion(int localChapterId)
{
    QSqlQuery *query = runKept(m_serviceVersionRead, {localChapterId});
    const int version = query && query->next() ? query->value(0).toInt() : -1;
    m_serviceVersionRead.done();
    return version;
}

bool CInkfarnDb::setChapterServiceVersion(int localChapterId, int version)
{
    // An answered save settles every text sent before it.
    const bool stored = runKept(m_serviceVersionWrite, {version, localChapterId});
    m_serviceVersionWrite.done();
    return stored;
}

QString CInkfarnDb::markChapterSend(int localChapterId)
{
    QSqlQuery *query = runKept(m_sendMarksRead, {localChapterId});
    const bool found = query && query->next();
    QStringList marks = found ? query->value(0).toString().split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList();
    m_sendMarksRead.done();
    if (!found)
        return QString();
    marks.append(QString::number(QRandomGenerator::system()->generate64(), 36));
    while (marks.size() > kKeptSendMarks)
        marks.removeFirst();
    const QString kept = marks.join(QLatin1Char(','));
    const bool stored = runKept(m_sendMarksWrite, {kept, localChapterId});
    m_sendMarksWrite.done();
    return stored ? kept : QString();
}

QSqlQuery *CInkfarnDb::runKept(CKeptStatement &statement, const QVariantList &values)
{
    QSqlQuery *query = statement.run(values);
    if (!query)
        recordError(statement.lastError(), QStringLiteral("kept statement"));
    return query;
}

bool CInkfarnDb::setBookImportState(int localBookId, int state)
{
    QSqlQuery query(m_db);
    return exec(query, "update tb_book set importState = ? where localId = ?", {state, localBookId});
}

int CInkfarnDb::bookImportState(int localBookId)
{
    QSqlQuery query(m_db);
    if (!exec(query, "select importState from tb_book where localId = ?", {localBookId}) || !query.next())
        return -1;
    return query.value(0).toInt();
}

int CInkfarnDb::chapterCountOfBook(int localBookId)
{
    QSqlQuery query(m_db);
    if (!exec(query, "select count(*) from tb_chapter where localBookId = ?", {localBookId}) || !query.next())
        return -1;
    return query.value(0).toInt();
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
