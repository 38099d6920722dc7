/*
 * Turns the raw bytes of a text file into volumes and chapters in separate steps: decode picks the
 * encoding, clearHtml strips markup in place, and splitVolumes cuts the text by heading patterns.
 * splitVolumes applies splitByHeadings first with the volume pattern and then, within each part,
 * with the chapter pattern. Headings and bodies travel as parallel lists, in which an empty
 * heading stands for text found before the first match. No state is kept between calls except the
 * compiled static patterns.
 */
#include "manager/CBookTextFile.h"

#include <QRegExp>
#include <QRegularExpression>
#include <QTextCodec>

namespace {

QString decodeWith(const char *codecName, const QByteArray &bytes, int skip)
{
    QTextCodec *codec = QTextCodec::codecForName(codecName);
    if (!codec)
        return QString();
    return codec->toUnicode(bytes.constData() + skip, bytes.size() - skip);
}

bool startsWith(const QByteArray &bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < int(mark.size()))
        return false;
    int i = 0;
    for (unsigned char byte : mark) {
        // Plain char may be signed, in which case 0xEF would read as negative and never equal the
        // mark without this cast.
        if (static_cast<unsigned char>(bytes.at(i++)) != byte)
            return false;
    }
    return true;
}

const QRegularExpression &tagPattern()
{
    // The closing bracket must directly follow the name, so the order of alternatives does no
    // harm: for img, the shorter i is tried first, fails at the bracket, and the search goes on.
    static const QRegularExpression pattern(QStringLiteral(
        "</*(html|head|meta|link|base|basefont|body|bgsound|title|style|script|noscript|object|"
        "form|select|option|iframe|frame|frameset|applet|button|code|event|id|input|ilayer|layer|"
        "name|xml|userprofile|table|tbody|thead|tfoot|th|tr|td|i|b|u|strong|img|p|br|div|em|ul|"
        "ol|li|dl|dd|dt|a|font|span|embed|hr|blockquote|h1|h2|h3|h4|h5|h6|sub|sup|strike)>"));
    return pattern;
}

// One pass, so that a decoded "&" never starts a second entity.
const QRegularExpression &entityPattern()
{
    // Group 1 holds exactly two decimal digits and group 2 a name; the amp form fills neither,
    // which is how entityText reaches its last return. The semicolon is optional only after the
    // four names in group 2.
    static const QRegularExpression pattern(
        QStringLiteral("&(?:#([0-9][0-9]);|(nbsp|lt|gt|quot);?|amp;)"));
    return pattern;
}

QString entityText(const QRegularExpressionMatch &match)
{
    if (!match.captured(1).isEmpty()) {
        // Control characters (a NUL, a stray carriage return) have no place
        // in a chapter's text: those entities are dropped.
        const int code = match.captured(1).toInt();
        return code < 0x20 ? QString() : QString(QChar(code));
    }
    const QString name = match.captured(2);
    if (name == QLatin1String("lt"))
        return QStringLiteral("<");
    if (name == QLatin1String("gt"))
        return QStringLiteral(">");
    if (name == QLatin1String("quot"))
        return QStringLiteral("\"");
    // A non-breaking space in a novel's text is an ordinary space to the
    // author and to the word count.
    if (name == QLatin1String("nbsp"))
        return QStringLiteral(" ");
    return QStringLiteral("&");
}

// The result is built in a second string because match offsets refer to the unchanged text; last
// marks the end of what has been copied so far.
void decodeEntities(QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return;
    QString out;
    out.reserve(text.size());
    int last = 0;
    QRegularExpressionMatchIterator it = entityPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out.append(text.midRef(last, match.capturedStart() - last));
        out.append(entityText(match));
        last = match.capturedEnd();
    }
    out.append(text.midRef(last));
    text = out;
}

} // namespace

QString CBookTextFile::decode(const QByteArray &bytes)
{
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF}))
        return decodeWith("UTF-8", bytes, 3);
    if (startsWith(bytes, {0xFF, 0xFE}))
        return decodeWith("UTF-16LE", bytes, 2);
    if (startsWith(bytes, {0xFE, 0xFF}))
        return decodeWith("UTF-16BE", bytes, 2);

    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state;
    // Without a byte order mark, UTF-8 is accepted only if the whole input decodes. The bytes C4
    // E3 fail, since E3 cannot continue a sequence begun by C4, and go to GB18030. A sequence cut
    // off at the end shows up in remainingChars and fails as well.
    const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return text;
    // GB18030 covers GBK and every character GBK lacks.
    return decodeWith("GB18030", bytes, 0);
}

void CBookTextFile::clearHtml(QString &text)
{
    text.remove(QLatin1Char('\t'));
    text.remove(QLatin1Char('\r'));
    // Tags go before entities are decoded, so that an escaped tag written as text, with lt and gt
    // entities, survives as visible characters instead of being removed.
    if (text.contains(QLatin1Char('<')))
        text.remove(tagPattern());
    decodeEntities(text);
}

// Without a match both lists return empty and the text is not handed back, so callers must deal
// with that case themselves.
void CBookTextFile::splitByHeadings(QStringList &headings, QStringList &bodies, const QString &text,
                                    const QString &pattern)
{
    headings.clear();
    bodies.clear();
    QRegExp expression(pattern, Qt::CaseSensitive, QRegExp::RegExp2);
    QList<int> bodyStarts;
    QList<int> matchStarts;
    int position = 0;
    while (position <= text.size()) {
        const int found = expression.indexIn(text, position);
        const int length = expression.matchedLength();
        // An empty match would leave position where it was and loop forever, so it ends the
        // search.
        if (found < 0 || length <= 0)
            break;
        QString heading = expression.cap(0);
        heading.remove(QLatin1Char('\n'));
        headings.append(heading.trimmed());
        matchStarts.append(found);
        bodyStarts.append(found + length);
        position = found + length;
    }
    if (headings.isEmpty())
        return;
    for (int i = 0; i < bodyStarts.size(); ++i) {
        // A body runs from the end of its heading to the start of the next: a heading at 10 of
        // length 5 with the next at 40 gives 25 characters from 15.
        const int end = i + 1 < matchStarts.size() ? matchStarts.at(i + 1) : text.size();
        bodies.append(text.mid(bodyStarts.at(i), end - bodyStarts.at(i)));
    }
    const QStringRef preface = text.leftRef(matchStarts.first());
    if (!preface.trimmed().isEmpty()) {
        headings.prepend(QString());
        bodies.prepend(preface.toString());
    }
}

bool CBookTextFile::hasHeading(const QStringList &headings)
{
    for (const QString &heading : headings) {
        if (!heading.isEmpty())
            return true;
    }
    return false;
}

QList<T_ImportVolume> CBookTextFile::splitVolumes(const QString &text, const QString &volumePattern,
                                                  const QString &chapterPattern,
                                                  const QString &defaultVolume,
                                                  const QString &prefaceName, bool *hasVolumes)
{
    // The lists are taken by value because a part without headings replaces them with a single
    // unnamed chapter, which then receives prefaceName.
    auto addChapters = [&](QStringList names, QStringList bodies, const QString &body,
                           T_ImportVolume &volume) {
        if (!hasHeading(names)) {
            // A part without chapter headings is one chapter of its own.
            if (body.trimmed().isEmpty())
                return;
            names = QStringList{QString()};
            bodies = QStringList{body};
        }
        for (QString &name : names) {
            if (name.isEmpty())
                name = prefaceName;
        }
        volume.chapterNames += names;
        volume.chapterBodies += bodies;
    };
    auto splitChapters = [&](const QString &body, T_ImportVolume &volume) {
        QStringList names;
        QStringList bodies;
        splitByHeadings(names, bodies, body, chapterPattern);
        addChapters(names, bodies, body, volume);
    };

    QList<T_ImportVolume> volumes;
    QStringList headings;
    QStringList bodies;
    splitByHeadings(headings, bodies, text, volumePattern);
    const bool byVolumes = hasHeading(headings);
    if (hasVolumes)
        *hasVolumes = byVolumes;

    if (!byVolumes) {
        QStringList names;
        QStringList chapterBodies;
        splitByHeadings(names, chapterBodies, text, chapterPattern);
        // Neither pattern matched: the empty result tells the caller that the text could not be
        // split.
        if (!hasHeading(names))
            return volumes;
        T_ImportVolume volume;
        volume.name = defaultVolume;
        addChapters(names, chapterBodies, text, volume);
        volumes.append(volume);
        return volumes;
    }

    // Chapters found ahead of the first volume heading wait here and open that volume. Resetting
    // it afterwards keeps them from being repeated in the next one.
    T_ImportVolume beforeFirst;
    for (int i = 0; i < qMin(headings.size(), bodies.size()); ++i) {
        if (headings.at(i).isEmpty()) {
            splitChapters(bodies.at(i), beforeFirst);
            continue;
        }
        T_ImportVolume volume;
        volume.name = headings.at(i);
        volume.chapterNames = beforeFirst.chapterNames;
        volume.chapterBodies = beforeFirst.chapterBodies;
        beforeFirst = T_ImportVolume();
        splitChapters(bodies.at(i), volume);
        // A volume is kept even when its body is blank and it has no chapters.
        volumes.append(volume);
    }
    return volumes;
}
