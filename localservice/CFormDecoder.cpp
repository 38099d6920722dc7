/*
 * Splits form text into pairs while it is still encoded and decodes keys and values afterwards, so
 * an encoded "%26" or "%3D" ends up inside a value instead of splitting it. Each component goes
 * through decodeComponent(), which looks hex digits up in a table built at compile time.
 */
#include "CFormDecoder.h"

#include <cstring>

namespace {

// Hex digit values; -1 for every other byte.
struct THexTable
{
    signed char value[256];
    constexpr THexTable() : value()
    {
        for (int i = 0; i < 256; ++i)
            value[i] = -1;
        for (int i = 0; i < 10; ++i)
            value['0' + i] = static_cast<signed char>(i);
        for (int i = 0; i < 6; ++i) {
            value['a' + i] = static_cast<signed char>(10 + i);
            value['A' + i] = static_cast<signed char>(10 + i);
        }
    }
};
constexpr THexTable kHex;

} // namespace

void CFormDecoder::decodeComponent(const char *begin, const char *end, QByteArray &out)
{
    // Decoding never lengthens the text, so one resize is enough; "a%20b" shrinks from 5 bytes to
    // 3 at the end. The input must not lie in out's own buffer, which this may reallocate.
    out.resize(int(end - begin));
    char *write = out.data();
    const char *read = begin;
    while (read < end) {
        const char c = *read;
        if (c == '%' && end - read >= 3) {
            const int high = kHex.value[uchar(read[1])];
            const int low = kHex.value[uchar(read[2])];
            // -1 has every bit set, so the OR is negative if either digit is invalid. "%4A" gives
            // 4 and 10, hence byte 74, "J".
            if ((high | low) >= 0) {
                *write++ = char((high << 4) | low);
                read += 3;
                continue;
            }
        }
        *write++ = c == '+' ? ' ' : c;
        ++read;
    }
    out.resize(int(write - out.constData()));
}

void CFormDecoder::decode(const char *data, int size, QMultiMap<QString, QByteArray> &into)
{
    const char *end = data + size;
    const char *pair = data;
    QByteArray key;
    QByteArray value;
    while (pair < end) {
        const char *pairEnd = static_cast<const char *>(std::memchr(pair, '&', size_t(end - pair)));
        if (!pairEnd)
            pairEnd = end;
        // Empty pairs, as in "a=1&&b=2", are skipped.
        if (pairEnd > pair) {
            const char *equals = static_cast<const char *>(std::memchr(pair, '=', size_t(pairEnd - pair)));
            const char *keyEnd = equals ? equals : pairEnd;
            decodeComponent(pair, keyEnd, key);
            if (equals)
                decodeComponent(equals + 1, pairEnd, value);
            else
                value.clear();
            const QString name = QString::fromUtf8(key);
            if (!name.isEmpty() && !into.contains(name))   // the first of repeated keys counts
                into.insert(name, value);
        }
        pair = pairEnd + 1;
    }
}
