#ifndef BOOKJOBSTESTSUPPORT_H
#define BOOKJOBSTESTSUPPORT_H

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QUrlQuery>
#include <QVariant>
#include <QVariantList>

#include "support/ScriptedHttpServer.h"

namespace BookJobsTest {

// One value of the store, read from outside the program.
inline QVariant scalar(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec() && query.next() ? query.value(0) : QVariant();
}

inline int count(const QString &sql, const QVariantList &values = {})
{
    const QVariant value = scalar(sql, values);
    return value.isValid() ? value.toInt() : -1;
}

// The parameters of a request, from its query and its form body.
inline QUrlQuery parameters(const RecordedRequest &request)
{
    QUrlQuery merged(QString::fromLatin1(request.query));
    const QUrlQuery body(QString::fromLatin1(QByteArray(request.body).replace('+', "%20")));
    for (const auto &item : body.queryItems(QUrl::FullyEncoded))
        merged.addQueryItem(item.first, item.second);
    return merged;
}

inline QString parameter(const RecordedRequest &request, const QString &key)
{
    return parameters(request).queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace BookJobsTest

#endif // BOOKJOBSTESTSUPPORT_H
