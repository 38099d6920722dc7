#ifndef STOREQUERIES_H
#define STOREQUERIES_H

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

} // namespace StoreQueries

#endif // STOREQUERIES_H
