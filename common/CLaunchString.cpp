/*
 * Takes the room id from a launch string by splitting it and checks it against a pattern.
 */
#include "common/CLaunchString.h"

#include <QRegularExpression>
#include <QStringList>

bool CLaunchString::isValidRoomId(const QString &value)
{
    static const QRegularExpression roomId(QStringLiteral("^[A-Za-z0-9_-]{1,%1}$").arg(kMaxRoomIdLength));
    return roomId.match(value).hasMatch();
}

QString CLaunchString::roomId(const QString &params)
{
    const QStringList parts = params.split(QStringLiteral("//?"), Qt::KeepEmptyParts);
    // "a//?room=x1&b=2" gives two parts, and the first pair of the second yields "x1"; a second
    // "//?" makes three and is refused.
    if (parts.size() != 2)
        return QString();
    const QStringList pairs = parts.at(1).split(QLatin1Char('&'), Qt::KeepEmptyParts);
    const QStringList keyValue = pairs.first().split(QLatin1Char('='));
    if (keyValue.size() != 2 || !isValidRoomId(keyValue.at(1)))
        return QString();
    return keyValue.at(1);
}
