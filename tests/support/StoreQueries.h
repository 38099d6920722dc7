#ifndef STOREQUERIES_H
#define STOREQUERIES_H

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Reads the store from outside the program, through its default connection.
namespace StoreQueries {

// The first column of the first row, or an invalid value.
inline QVariant scalar(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec() && query.next() ? query.value(0) : QVariant();
}

// A count; -1 when the statement failed.
inline int count(const QString &sql, const QVariantList &values = {})
{
    const QVariant value = scalar(sql, values);
    return value.isValid() ? value.toInt() : -1;
}

// Every row of the result, each as its list of column values.
inline QList<QVariantList> rows(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    QList<QVariantList> out;
    if (!query.exec())
        return out;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        out << row;
    }
    return out;
}

// The text a chapter's newest pending edit (job 1017) sends: its own (a
// row of an earlier version) or, marked "storedText", the chapter's stored
// one; a null string when no pending edit carries a text.
inline QString queuedChapterTextOfJob(const QString &where, const QVariant &id)
{
    const QList<QVariantList> found =
        rows(QStringLiteral("select j.content, c.content from tb_job j left join tb_chapter c"
                            " on c.localId = j.localChapterId where j.jobType = 1017 and %1"
                            " order by j.jobId desc limit 1").arg(where),
             {id});
    if (found.isEmpty())
        return QString();
    const QJsonObject edit = QJsonDocument::fromJson(found.first().value(0).toString().toUtf8()).object();
    if (edit.contains(QStringLiteral("storedText")))
        return found.first().value(1).toString();
    return edit.contains(QStringLiteral("content")) ? edit.value(QStringLiteral("content")).toString() : QString();
}

inline QString queuedChapterText(int localChapterId)
{
    return queuedChapterTextOfJob(QStringLiteral("j.localChapterId = ?"), localChapterId);
}

} // namespace StoreQueries

#endif // STOREQUERIES_H
