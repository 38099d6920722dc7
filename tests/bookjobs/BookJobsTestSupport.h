/*
 * Joins a recorded request's query and form body into one list, so a check need not know which of
 * them carried a value; parameter() reads one decoded value from it.
 */
#ifndef BOOKJOBSTESTSUPPORT_H
#define BOOKJOBSTESTSUPPORT_H

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QUrlQuery>
#include <QVariant>
#include <QVariantList>

#include "support/ScriptedHttpServer.h"
#include "support/StoreQueries.h"

namespace BookJobsTest {

using StoreQueries::count;
using StoreQueries::scalar;

// The parameters of a request, from its query and its form body.
inline QUrlQuery parameters(const RecordedRequest &request)
{
    QUrlQuery merged(QString::fromLatin1(request.query));
    // Forms write a blank as "+", which QUrlQuery leaves alone, so it becomes %20 first.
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
