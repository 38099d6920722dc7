#ifndef CHTTPPARAMS_H
#define CHTTPPARAMS_H

#include <QString>
#include <QVector>

// The query or form text of one request, built pair by pair in the order the
// service expects ("k1=v1&k2=v2"). QUrlQuery is not used on purpose: it would
// reorder and re-encode the pairs.
class CHttpParams
{
public:
    // Appends key=value. An empty value is skipped unless keepEmpty is set.
    // With encode set the value is written as UTF-8 with every byte other
    // than ASCII letters, digits and "-._~" as %XX (upper-case hex);
    // otherwise it is written as it stands. The key is never encoded.
    void appendQueryItem(const QString &key, const QString &value, bool encode = true,
                         bool keepEmpty = false);
    // Appends key=value where the value may already carry %XX escapes (a
    // data URI): every byte other than ASCII letters, digits, "-._~" and "%"
    // is written as %XX, so escaped text passes unchanged and no raw "&",
    // "=" or "+" can reach the body.
    void appendEscapedItem(const QString &key, const QString &value);
    // Appends key=<decimal value>. 0 is skipped unless keepZero is set.
    void appendQueryInt(const QString &key, qint64 value, bool keepZero = false);

    // One pair of a request written as data, so that an operation's
    // parameters are one list in the order they go out. Keys are ASCII.
    struct Item
    {
        enum class Form { Encoded, AsItStands, Escaped, Number };
        const char *key = nullptr;
        Form form = Form::Encoded;
        QString text;
        qint64 number = 0;
        bool keepEmpty = false;  // an empty text or a 0 is sent too
        bool present = true;     // false: the pair is left out altogether
    };
    // appendQueryItem(key, value): encoded, an empty value left out.
    static Item encoded(const char *key, const QString &value);
    // appendQueryItem(key, value, true, true): encoded, an empty value sent.
    static Item keptEncoded(const char *key, const QString &value);
    // appendQueryItem(key, value, false): as it stands, an empty value left out.
    static Item asItStands(const char *key, const QString &value);
    // appendQueryItem(key, value, false, true): as it stands, an empty value sent.
    static Item keptAsItStands(const char *key, const QString &value);
    // appendEscapedItem(key, value).
    static Item escaped(const char *key, const QString &value);
    // appendQueryInt(key, value): 0 left out.
    static Item number(const char *key, qint64 value);
    // appendQueryInt(key, value, true): 0 sent.
    static Item keptNumber(const char *key, qint64 value);
    // The item, or nothing when the condition does not hold.
    static Item only(bool condition, Item item);

    using Items = QVector<Item>;

    void append(const Item &item);
    // Clears the text and appends the items in their order.
    void assign(const Items &items);

    QString text;  // cleared directly by every operation before it builds

private:
    void appendPair(const QString &key, const QString &value);
};

#endif // CHTTPPARAMS_H
