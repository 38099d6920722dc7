/*
 * Builds the parameter text of a request as key=value pairs joined by "&", in the order given. The
 * static makers such as encoded() and keptNumber() only describe a pair; append() reads that
 * description and picks appendQueryItem, appendEscapedItem or appendQueryInt to write it. assign()
 * starts the text afresh from a whole list, while the append methods add to what is already there,
 * so an object used again must be cleared first.
 */
#include "remote/CHttpParams.h"

namespace {

bool isUnreserved(uchar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
           || c == '.' || c == '_' || c == '~';
}

// The value as UTF-8 with every byte other than ASCII letters, digits and
// "-._~" (and "%" when keepPercent is set) written as %XX in upper-case
// hexadecimal: what QUrl::toPercentEncoding writes, without its passes over
// a byte array and the copy into a string (a chapter's text goes out with
// every save).
QString percentEncoded(const QString &value, bool keepPercent)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = value.toUtf8();
    // Reserves the worst case of three characters per byte, so the loop needs no space check;
    // truncate() cuts off the surplus. "a é" is 4 bytes in UTF-8: 12 characters are reserved and
    // "a%20%C3%A9" uses 10.
    QString out(bytes.size() * 3, Qt::Uninitialized);
    QChar *write = out.data();
    for (const char byte : bytes) {
        const uchar c = uchar(byte);
        // With keepPercent an existing "%2B" passes unchanged; without it the percent sign itself
        // is encoded and the result is "%252B".
        if (isUnreserved(c) || (keepPercent && c == '%')) {
            *write++ = QLatin1Char(char(c));
        } else {
            *write++ = QLatin1Char('%');
            *write++ = QLatin1Char(hex[c >> 4]);
            *write++ = QLatin1Char(hex[c & 0xF]);
        }
    }
    out.truncate(int(write - out.constData()));
    return out;
}

} // namespace

void CHttpParams::appendQueryItem(const QString &key, const QString &value, bool encode,
                                  bool keepEmpty)
{
    if (value.isEmpty() && !keepEmpty)
        return;
    appendPair(key, encode ? percentEncoded(value, false) : value);
}

void CHttpParams::appendEscapedItem(const QString &key, const QString &value)
{
    if (value.isEmpty())
        return;
    appendPair(key, percentEncoded(value, true));
}

void CHttpParams::appendQueryInt(const QString &key, qint64 value, bool keepZero)
{
    if (value == 0 && !keepZero)
        return;
    // Decimal digits and a minus sign need no encoding.
    appendPair(key, QString::number(value));
}

void CHttpParams::appendPair(const QString &key, const QString &value)
{
    if (!text.isEmpty())
        text += QLatin1Char('&');
    text += key + QLatin1Char('=') + value;
}

namespace {

CHttpParams::Item textItem(const char *key, const QString &value, CHttpParams::Item::Form form,
                           bool keepEmpty)
{
    CHttpParams::Item item;
    item.key = key;
    item.form = form;
    item.text = value;
    item.keepEmpty = keepEmpty;
    return item;
}

CHttpParams::Item numberItem(const char *key, qint64 value, bool keepZero)
{
    CHttpParams::Item item;
    item.key = key;
    item.form = CHttpParams::Item::Form::Number;
    item.number = value;
    // For a number the keepEmpty flag means that a 0 is sent.
    item.keepEmpty = keepZero;
    return item;
}

} // namespace

CHttpParams::Item CHttpParams::encoded(const char *key, const QString &value)
{
    return textItem(key, value, Item::Form::Encoded, false);
}

CHttpParams::Item CHttpParams::keptEncoded(const char *key, const QString &value)
{
    return textItem(key, value, Item::Form::Encoded, true);
}

CHttpParams::Item CHttpParams::asItStands(const char *key, const QString &value)
{
    return textItem(key, value, Item::Form::AsItStands, false);
}

CHttpParams::Item CHttpParams::keptAsItStands(const char *key, const QString &value)
{
    return textItem(key, value, Item::Form::AsItStands, true);
}

CHttpParams::Item CHttpParams::escaped(const char *key, const QString &value)
{
    return textItem(key, value, Item::Form::Escaped, false);
}

CHttpParams::Item CHttpParams::number(const char *key, qint64 value)
{
    return numberItem(key, value, false);
}

CHttpParams::Item CHttpParams::keptNumber(const char *key, qint64 value)
{
    return numberItem(key, value, true);
}

CHttpParams::Item CHttpParams::only(bool condition, Item item)
{
    // The item stays in the list and is only marked, so a condition never shifts the order of the
    // other pairs; append() skips it.
    item.present = condition;
    return item;
}

void CHttpParams::append(const Item &item)
{
    if (!item.present)
        return;
    const QString key = QString::fromLatin1(item.key);
    switch (item.form) {
    case Item::Form::Number:
        appendQueryInt(key, item.number, item.keepEmpty);
        break;
    case Item::Form::Escaped:
        appendEscapedItem(key, item.text);
        break;
    // Both text forms share one call and differ only in its encode flag.
    case Item::Form::Encoded:
    case Item::Form::AsItStands:
        appendQueryItem(key, item.text, item.form == Item::Form::Encoded, item.keepEmpty);
        break;
    }
}

void CHttpParams::assign(const Items &items)
{
    text.clear();
    for (const Item &item : items)
        append(item);
}
