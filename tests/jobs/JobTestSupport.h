/*
 * Runs plain SQL on tb_job over the default database connection, so a test sees what is really
 * stored and not what the job manager remembers. The connection must be open before the first
 * call. Lookups go by job id or author id, and clear() empties the queue for all authors.
 */
#ifndef JOBTESTSUPPORT_H
#define JOBTESTSUPPORT_H

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "records/DbJobRecords.h"

// Reads the store's queue directly, as a check from outside the program.
namespace JobRows {

inline bool exists(int jobId)
{
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(QStringLiteral("select count(*) from tb_job where jobId = ?"));
    query.addBindValue(jobId);
    return query.exec() && query.next() && query.value(0).toInt() == 1;
}

// A missing row gives a default T_JobData.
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

// A failed query gives -1, so it cannot pass for an empty queue.
inline int count(int uid)
{
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(QStringLiteral("select count(*) from tb_job where uid = ?"));
    query.addBindValue(uid);
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

inline void clear()
{
    QSqlQuery query(QSqlDatabase::database());
    query.exec(QStringLiteral("delete from tb_job"));
}

} // namespace JobRows

#endif // JOBTESTSUPPORT_H
