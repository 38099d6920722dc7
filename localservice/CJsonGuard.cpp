/*
 * Refuses JSON in which one object names a key twice, and leaves all other checking to Qt's
 * parser. parse() first has repeatedKeyAt() scan the bytes, keeping a stack of open objects and
 * arrays with the keys each object has shown so far. Only a text without a repeat reaches
 * QJsonDocument.
 */
#include "CJsonGuard.h"

#include <QSet>
#include <QString>

#include <vector>

namespace {

// Qt's parser refuses a document nested deeper than this.
constexpr int kParserDepthLimit = 1024;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the string whose opening quote is at i; on return i is past its
// closing quote (or at the end of a text that never closes it).
QString readString(const QByteArray &json, int &i)
{
    QString text;
    const int size = json.size();
    int run = ++i;  // start of the bytes copied as they are
    while (i < size && json.at(i) != '"') {
        if (json.at(i) != '\\') {
            ++i;
            continue;
        }
        text += QString::fromUtf8(json.constData() + run, i - run);
        if (i + 1 >= size) {
            i = size;
            return text;
        }
        const char escape = json.at(i + 1);
        i += 2;
        switch (escape) {
        case 'b': text += QLatin1Char('\b'); break;
        case 'f': text += QLatin1Char('\f'); break;
        case 'n': text += QLatin1Char('\n'); break;
        case 'r': text += QLatin1Char('\r'); break;
        case 't': text += QLatin1Char('\t'); break;
        case 'u': {
            int code = 0;
            // A bad or missing digit ends the escape and adds nothing. Surrogate halves are added
            // one by one and form their pair in the QString.
            for (int k = 0; k < 4 && code >= 0; ++k) {
                const int digit = i < size ? hexDigit(json.at(i)) : -1;
                code = digit < 0 ? -1 : code * 16 + digit;
                if (digit >= 0)
                    ++i;
            }
            if (code >= 0)
                text += QChar(ushort(code));
            break;
        }
        default: text += QLatin1Char(escape); break;  // \" \\ \/ and the ones the parser refuses
        }
        run = i;
    }
    text += QString::fromUtf8(json.constData() + run, qMin(i, size) - run);
    if (i < size)
        ++i;
    return text;
}

// Moves i past the string whose opening quote is at i.
void skipString(const QByteArray &json, int &i)
{
    const int size = json.size();
    // Steps over the byte after a backslash, or an escaped quote would end the string early. That
    // can carry i past the end, hence the qMin() below.
    for (++i; i < size; ++i) {
        if (json.at(i) == '\\')
            ++i;
        else if (json.at(i) == '"')
            break;
    }
    i = qMin(i + 1, size);
}

// expectKey tells a key from a string value; it is set after "{" and after a comma in an object.
struct Level
{
    bool object = false;
    bool expectKey = false;
    QSet<QString> keys;
};

} // namespace

int CJsonGuard::repeatedKeyAt(const QByteArray &json)
{
    std::vector<Level> levels;
    const int size = json.size();
    int i = 0;
    while (i < size) {
        const char c = json.at(i);
        switch (c) {
        case '{':
        case '[':
            // Too deep for the parser anyway, so the scan stops and leaves the refusal to it, as
            // it does for an unmatched closing bracket.
            if (int(levels.size()) >= kParserDepthLimit)
                return -1;
            levels.emplace_back();
            levels.back().object = c == '{';
            levels.back().expectKey = c == '{';
            ++i;
            break;
        case '}':
        case ']':
            if (levels.empty())
                return -1;
            levels.pop_back();
            ++i;
            break;
        case ',':
            if (!levels.empty() && levels.back().object)
                levels.back().expectKey = true;
            ++i;
            break;
        case '"': {
            if (levels.empty() || !levels.back().object || !levels.back().expectKey) {
                skipString(json, i);
                break;
            }
            const int start = i;
            Level &level = levels.back();
            // The next string is the value, so {"a":"a"} has no repeat, while {"a":1,"a":2}
            // returns 7, the second key's opening quote.
            level.expectKey = false;
            const QString key = readString(json, i);
            if (level.keys.contains(key))
                return start;
            level.keys.insert(key);
            break;
        }
        default:
            ++i;
            break;
        }
    }
    return -1;
}

QJsonDocument CJsonGuard::parse(const QByteArray &json, QJsonParseError *error)
{
    const int repeated = repeatedKeyAt(json);
    if (repeated < 0)
        return QJsonDocument::fromJson(json, error);
    // error may be null; the null document still marks the failure.
    if (error) {
        error->error = QJsonParseError::IllegalValue;
        error->offset = repeated;
    }
    return QJsonDocument();
}
