#ifndef CFORMDECODER_H
#define CFORMDECODER_H

#include <QByteArray>
#include <QMultiMap>
#include <QString>

// Decodes an application/x-www-form-urlencoded text (a form body or a query)
// in one pass. Pairs are split at "&", each pair at its FIRST "=" only, so a
// value keeps every further "=" ("content=x=y" gives "x=y"). "+" is a blank,
// "%XX" a byte; a "%" not followed by two hex digits stays as it is. Values
// stay raw bytes (UTF-8 is checked later); keys are taken as UTF-8. Of a
// repeated key the first value counts; keys already in the map are kept.
class CFormDecoder
{
public:
    static void decode(const char *data, int size, QMultiMap<QString, QByteArray> &into);
    static void decode(const QByteArray &text, QMultiMap<QString, QByteArray> &into)
    {
        decode(text.constData(), text.size(), into);
    }

    // Decodes one component ("+" and "%XX") into out, which it replaces.
    static void decodeComponent(const char *begin, const char *end, QByteArray &out);
};

#endif // CFORMDECODER_H
