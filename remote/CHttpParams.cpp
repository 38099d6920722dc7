#include "remote/CHttpParams.h"

#include <QUrl>

void CHttpParams::appendQueryItem(const QString &key, const QString &value, bool encode,
                                  bool keepEmpty)
{
    if (value.isEmpty() && !keepEmpty)
        return;
    // QUrl::toPercentEncoding keeps exactly the unreserved set "-._~" and
    // the alphanumerics and writes upper-case hexadecimal digits.
    appendPair(key, encode ? QString::fromLatin1(QUrl::toPercentEncoding(value)) : value);
}

void CHttpParams::appendEscapedItem(const QString &key, const QString &value)
{
    if (value.isEmpty())
        return;
    appendPair(key, QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArrayLiteral("%"))));
}

void CHttpParams::appendQueryInt(const QString &key, qint64 value, bool keepZero)
{
    if (value == 0 && !keepZero)
        return;
    appendPair(key, QString::number(value));
}

void CHttpParams::appendPair(const QString &key, const QString &value)
{
    if (!text.isEmpty())
        text += QLatin1Char('&');
    text += key + QLatin1Char('=') + value;
}
