#ifndef CJSONGUARD_H
#define CJSONGUARD_H

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

// JSON text from a request, parsed by Qt after a check for objects that name
// a key twice. Qt 5.15's parser keeps the last value of a repeated key and
// never frees the one it replaces when that is an object or an array: every
// such request would leave its memory behind in the service for good. No
// client of the service repeats a key, so such a text is refused whole.
class CJsonGuard
{
public:
    // QJsonDocument::fromJson, or a null document with error (when given)
    // set to IllegalValue at the repeated key.
    static QJsonDocument parse(const QByteArray &json, QJsonParseError *error = nullptr);

    // The offset of the first key an object of the text names a second time
    // (keys compared as the parser reads them, escapes decoded); -1 when
    // there is none or the text is too deeply nested for the parser.
    static int repeatedKeyAt(const QByteArray &json);
};

#endif // CJSONGUARD_H
