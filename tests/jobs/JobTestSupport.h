#ifndef JOBTESTSUPPORT_H
#define JOBTESTSUPPORT_H

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "db/CInkfarnDb.h"
#include "records/DbJobRecords.h"
#include "support/StoreQueries.h"

// Reads the store's queue directly, as a check from outside the program.
namespace JobRows {

inline bool exists(int jobId)
{
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(QStringLiteral("select count(*) from tb_job where jobId = ?"));
    query.addBindValue(jobId);
    return query.exec() && query.next() && query.value(0).toInt() == 1;
}

inline T_JobData read(int jobId)
{
    T_JobData job;
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(QStringLiteral("select jobType,content,ext1,uid from tb_job where jobId = ?"));
    query.addBindValue(jobId);
    if (query.exec() && query.next()) {
        job.jobId = jobId;
        job.jobType = query.value(0).toInt();
        job.content = query.value(1).toString();
        job.ext1 = query.value(2).toInt();
        job.uid = query.value(3).toInt();
    }
    return job;
}

inline int count(int uid)
{
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(QStringLiteral("select count(*) from tb_job where uid = ?"));
    query.addBindValue(uid);
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

// A chapter text saved as the book jobs save it: the text stored in the
// chapter's row (made when missing) and its job queued, in one change.
inline bool saveChapterText(CInkfarnDb *db, T_Http_Custom &save, const QString &text, int time)
{
    QSqlDatabase store = QSqlDatabase::database();
    QSqlQuery row(store);
    row.prepare(QStringLiteral("insert or ignore into tb_chapter(localId,localBookId,bookId,chapterId) values(?,?,?,?)"));
    row.addBindValue(save.localChapterId);
    row.addBindValue(save.localBookId);
    row.addBindValue(save.bookId);
    row.addBindValue(save.chapterId);
    if (!row.exec() || !store.transaction())
        return false;
    QSqlQuery stored(store);
    stored.prepare(QStringLiteral("update tb_chapter set content = ? where localId = ?"));
    stored.addBindValue(text);
    stored.addBindValue(save.localChapterId);
    if (!stored.exec() || !db->addJob(save, text, time, 0)) {
        store.rollback();
        return false;
    }
    return store.commit();
}

// The text a chapter's pending edit sends.
inline QString queuedChapterText(int jobId)
{
    return StoreQueries::queuedChapterTextOfJob(QStringLiteral("j.jobId = ?"), jobId);
}

inline void clear()
{
    QSqlQuery query(QSqlDatabase::database());
    query.exec(QStringLiteral("delete from tb_job"));
}

} // namespace JobRows

#endif // JOBTESTSUPPORT_H
