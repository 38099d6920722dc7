#ifndef CHTTPPARAMS_H
#define CHTTPPARAMS_H

#include <QString>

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

    QString text;  // cleared directly by every operation before it builds

private:
    void appendPair(const QString &key, const QString &value);
};

#endif // CHTTPPARAMS_H
