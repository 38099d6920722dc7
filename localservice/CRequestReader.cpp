/*
 * Turns the raw byte parameters of a request into checked values, throwing CRequestRefused when
 * one is missing or malformed. The text readers prefer a conversion already held in the request's
 * texts and otherwise decode the bytes strictly. The number readers build on one another, from
 * integer through requiredInteger to requiredId, and timeOrNow rests on integer too. allUtf8 tests
 * a whole request by the same decoding rules, but reports a bad parameter through its result
 * instead of throwing. Whether noncharacters may pass is one setting shared by every reader in the
 * process.
 */
#include "CRequestReader.h"

#include "CJsonGuard.h"

#include <QDateTime>
#include <QJsonDocument>

namespace {

// Reads the multi-byte sequence starting at in[i]: false for a bad lead or
// continuation byte, a cut-off, overlong or surrogate sequence, or one past
// U+10FFFF.
bool readSequence(const unsigned char *in, int size, int i, int *lengthOut, char32_t *codeOut)
{
    const unsigned char lead = in[i];
    int length;
    char32_t code;
    char32_t least;
    // The lead byte gives the length and the top bits of the code; least is the smallest code that
    // really needs that length, which exposes overlong forms below. A stray continuation byte such
    // as 0x80 matches no pattern and is refused.
    if ((lead & 0xE0) == 0xC0) { length = 2; code = lead & 0x1F; least = 0x80; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; code = lead & 0x0F; least = 0x800; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; code = lead & 0x07; least = 0x10000; }
    else return false;
    // Must come before the loop, which reads up to in[i + length - 1]; a sequence cut off by the
    // end of the input stops here.
    if (i + length > size)
        return false;
    for (int k = 1; k < length; ++k) {
        if ((in[i + k] & 0xC0) != 0x80)
            return false;
        code = (code << 6) | (in[i + k] & 0x3F);
    }
    // C0 80 yields 0, below its least of 0x80; ED A0 80 yields 0xD800, a surrogate; F4 90 80 80
    // yields 0x110000, past the last code. The outputs are written only once all of this has
    // passed.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return false;
    *lengthOut = length;
    *codeOut = code;
    return true;
}

// Strict UTF-8 to UTF-16, every character kept as sent: a NUL, a byte-order
// mark at the start and the noncharacters U+FFFE and U+FFFF are text like
// any other (the library's decoder cuts at a NUL, drops a leading mark and
// replaces noncharacters). Overlong forms, surrogates and values above
// U+10FFFF are refused.
bool decodeUtf8(const QByteArray &bytes, QString *out)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData());
    const int size = bytes.size();
    // One UTF-16 unit per input byte is always enough room: sequences of one to three bytes give
    // one unit and those of four bytes give two. The unused tail is cut off after the loop.
    QString text(size, Qt::Uninitialized);
    QChar *write = text.data();
    int i = 0;
    while (i < size) {
        const unsigned char lead = in[i];
        if (lead < 0x80) {
            *write++ = QChar(ushort(lead));
            ++i;
            continue;
        }
        // The bytes E4 B8 AD, for example, give 0x4000 | 0x0E00 | 0x2D = 0x4E2D. Leads E0 and ED
        // are left out because they can begin overlong forms and surrogates, which need the full
        // check in readSequence.
        if (lead >= 0xE1 && lead <= 0xEC && i + 2 < size && (in[i + 1] & 0xC0) == 0x80
            && (in[i + 2] & 0xC0) == 0x80) {
            // The common case of Chinese text: three bytes, never overlong
            // nor a surrogate with these lead bytes.
            *write++ = QChar(ushort(((lead & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F)));
            i += 3;
            continue;
        }
        int length;
        char32_t code;
        if (!readSequence(in, size, i, &length, &code))
            return false;
        if (code >= 0x10000) {
            *write++ = QChar::highSurrogate(code);
            *write++ = QChar::lowSurrogate(code);
        } else {
            *write++ = QChar(ushort(code));
        }
        i += length;
    }
    text.resize(int(write - text.constData()));
    *out = text;
    return true;
}

// Consulted only by fromUtf8; isUtf8 accepts U+FFFE and U+FFFF whatever it says.
bool g_noncharactersAllowed = true;

// Checks UTF-8 by the same rules without building the text.
bool isUtf8(const QByteArray &bytes)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData());
    const int size = bytes.size();
    int i = 0;
    while (i < size) {
        const unsigned char lead = in[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xE1 && lead <= 0xEC && i + 2 < size && (in[i + 1] & 0xC0) == 0x80
            && (in[i + 2] & 0xC0) == 0x80) {
            i += 3;   // the common case of Chinese text, plainly valid
            continue;
        }
        int length;
        char32_t code;
        if (!readSequence(in, size, i, &length, &code))
            return false;
        i += length;
    }
    return true;
}

// Writes the output only on success. Leading zeros are accepted, so "007" gives 7.
bool parseInt(const QByteArray &bytes, int *out)
{
    // Plain decimal only: an optional minus sign and digits, nothing else.
    if (bytes.isEmpty() || bytes.size() > 11)
        return false;
    // toLongLong alone would also take a plus sign or surrounding spaces, so the characters are
    // checked first. A lone "-" is refused here too.
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (!(c >= '0' && c <= '9') && !(i == 0 && c == '-' && bytes.size() > 1))
            return false;
    }
    bool ok = false;
    // Eleven characters are needed for "-2147483648" but also let through "99999999999", so the
    // value is read as 64 bits and then held to the int range.
    const qint64 value = bytes.toLongLong(&ok);
    if (!ok || value < INT_MIN || value > INT_MAX)
        return false;
    *out = int(value);
    return true;
}

} // namespace

// Keeps a reference, not a copy: the request must outlive the reader.
CRequestReader::CRequestReader(const TS_ServiceRequest &request)
    : m_request(request)
{
}

// Stops at the first bad parameter and sets badKey only then; on success badKey is left as it was.
bool CRequestReader::allUtf8(const TS_ServiceRequest &request, QString *badKey)
{
    for (auto it = request.params.constBegin(); it != request.params.constEnd(); ++it) {
        if (!isUtf8(it.key().toUtf8()) || !isUtf8(it.value())) {
            *badKey = it.key();
            return false;
        }
    }
    return true;
}

bool CRequestReader::has(const char *key) const
{
    return m_request.params.contains(QString::fromLatin1(key));
}

// The fallback is for an absent key only: a key sent with an empty value gives an empty text,
// unlike integer, which treats the two alike.
QString CRequestReader::text(const char *key, const QString &fallback) const
{
    const QString name = QString::fromLatin1(key);
    if (!m_request.params.contains(name))
        return fallback;
    const auto converted = m_request.texts.constFind(name);
    if (converted != m_request.texts.constEnd())
        return converted.value();
    return fromUtf8(m_request.params.value(name));
}

QString CRequestReader::fromUtf8(const QByteArray &bytes)
{
    QString text;
    if (!decodeUtf8(bytes, &text))
        throw CRequestRefused(QStringLiteral("请求中含有无效的 UTF-8 文本"));
    if (!g_noncharactersAllowed
        && (text.contains(QChar(ushort(0xFFFE))) || text.contains(QChar(ushort(0xFFFF)))))
        throw CRequestRefused(QStringLiteral("文本中含有 U+FFFE 或 U+FFFF 字符，本服务较早的数据文件无法原样保存，请删去后再试"));
    return text;
}

void CRequestReader::setNoncharactersAllowed(bool allowed)
{
    g_noncharactersAllowed = allowed;
}

QString CRequestReader::requiredText(const char *key) const
{
    if (!has(key))
        throw CRequestRefused(QStringLiteral("缺少 %1").arg(QLatin1String(key)));
    return text(key);
}

// Trimming serves the test alone: a value of blanks is refused, while " a " is returned with its
// spaces.
QString CRequestReader::requiredNonEmptyText(const char *key) const
{
    const QString value = requiredText(key);
    if (value.trimmed().isEmpty())
        throw CRequestRefused(QStringLiteral("%1 不能为空").arg(QLatin1String(key)));
    return value;
}

// A value that is present but not a number is refused rather than replaced by the fallback, so a
// client's mistake doesn't pass as a default.
int CRequestReader::integer(const char *key, int fallback) const
{
    const QString name = QString::fromLatin1(key);
    if (!m_request.params.contains(name))
        return fallback;
    const QByteArray bytes = m_request.params.value(name);
    if (bytes.isEmpty())
        return fallback;
    int value = 0;
    if (!parseInt(bytes, &value))
        throw CRequestRefused(QStringLiteral("%1 须为整数").arg(name));
    return value;
}

int CRequestReader::requiredInteger(const char *key) const
{
    // The empty value has to be caught here, since integer would quietly turn it into its fallback
    // of 0.
    if (!has(key) || m_request.params.value(QString::fromLatin1(key)).isEmpty())
        throw CRequestRefused(QStringLiteral("缺少 %1").arg(QLatin1String(key)));
    return integer(key);
}

int CRequestReader::requiredId(const char *key) const
{
    const int id = requiredInteger(key);
    if (id < 1)
        throw CRequestRefused(QStringLiteral("%1 须为正整数编号").arg(QLatin1String(key)));
    return id;
}

QJsonArray CRequestReader::jsonArray(const char *key) const
{
    const QByteArray bytes = m_request.params.value(QString::fromLatin1(key));
    // A missing key is told apart from bad JSON so that each gets its own message; an object,
    // though valid JSON, is refused below.
    if (!has(key))
        throw CRequestRefused(QStringLiteral("缺少 %1").arg(QLatin1String(key)));
    QJsonParseError error;
    const QJsonDocument document = CJsonGuard::parse(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        throw CRequestRefused(QStringLiteral("%1 须为 JSON 数组").arg(QLatin1String(key)));
    return document.array();
}

// Negative times count as "now" as well. The value passes through integer, so a time above
// 2147483647 is refused.
qint64 CRequestReader::timeOrNow(const char *key) const
{
    const int value = integer(key, 0);
    return value > 0 ? value : QDateTime::currentSecsSinceEpoch();
}
