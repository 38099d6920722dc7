#include "CFormDecoder.h"

#include <cstring>

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

void CFormDecoder::decodeComponent(const char *begin, const char *end, QByteArray &out)
{
    out.resize(int(end - begin));
    char *write = out.data();
    const char *read = begin;
    while (read < end) {
        // Copy the run up to the next escape or blank in one go.
        const char *special = read;
        while (special < end && *special != '%' && *special != '+')
            ++special;
        const size_t run = size_t(special - read);
        std::memcpy(write, read, run);
        write += run;
        read = special;
        if (read == end)
            break;
        if (*read == '+') {
            *write++ = ' ';
            ++read;
            continue;
        }
        if (end - read >= 3) {
            const int h = hexValue(read[1]);
            const int l = hexValue(read[2]);
            if (h >= 0 && l >= 0) {
                *write++ = char((h << 4) | l);
                read += 3;
                continue;
            }
        }
        *write++ = *read++;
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
