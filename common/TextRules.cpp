/*
 * Counts the units of a text that are not layout, and turns a text into cleaned paragraphs, plain
 * or as HTML. The counting subtracts layout units from the length; with SSE2 it works in blocks of
 * eight and leaves the rest to a scalar loop. Both the plain and the HTML output start from the
 * same paragraph split, so they agree on where a paragraph ends. Results go to the caller's output
 * arguments, and nothing is kept between calls.
 */
#include "common/TextRules.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
const QChar kIdeographicSpace(0x3000);
}

namespace TextRules {

bool isLayoutChar(QChar ch)
{
    return isLayoutUnit(ch.unicode());
}

namespace {

#ifdef __SSE2__
// The layout units among the first whole blocks of eight, eight lanes at a
// time; *done tells how many units were looked at.
qint64 countLayoutUnitsWide(const ushort *units, qint64 size, qint64 *done)
{
    const __m128i space = _mm_set1_epi16(' ');
    const __m128i tab = _mm_set1_epi16('\t');
    const __m128i lineFeed = _mm_set1_epi16('\n');
    const __m128i carriageReturn = _mm_set1_epi16('\r');
    const __m128i ideographicSpace = _mm_set1_epi16(short(0x3000));
    const __m128i ones = _mm_set1_epi16(1);
    // Each 16-bit lane counts at most 0x7fff blocks before it is summed up.
    constexpr qint64 kBlocksPerRound = 0x7fff;
    qint64 layout = 0;
    qint64 i = 0;
    // Units past the last whole block are left to the caller: of 20 units, two blocks cover 16 and
    // *done becomes 16.
    const qint64 wholeBlocks = size / 8;
    for (qint64 block = 0; block < wholeBlocks;) {
        const qint64 roundEnd = std::min(wholeBlocks, block + kBlocksPerRound);
        __m128i lanes = _mm_setzero_si128();
        for (; block < roundEnd; ++block, i += 8) {
            // The unaligned load is needed because the text's units need not start on a 16-byte
            // boundary.
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
            const __m128i blank = _mm_or_si128(_mm_cmpeq_epi16(v, space), _mm_cmpeq_epi16(v, tab));
            const __m128i lineEnd =
                _mm_or_si128(_mm_cmpeq_epi16(v, lineFeed), _mm_cmpeq_epi16(v, carriageReturn));
            const __m128i matches =
                _mm_or_si128(_mm_or_si128(blank, lineEnd), _mm_cmpeq_epi16(v, ideographicSpace));
            lanes = _mm_sub_epi16(lanes, matches);  // a match is -1
        }
        // The multiply-add reads lanes as signed, so a count above 0x7fff would turn negative
        // here.
        const __m128i pairs = _mm_madd_epi16(lanes, ones);  // four 32-bit sums
        alignas(16) qint32 sums[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(sums), pairs);
        layout += qint64(sums[0]) + sums[1] + sums[2] + sums[3];
    }
    *done = i;
    return layout;
}
#endif

} // namespace

int countWords(const QString &text)
{
    const ushort *units = reinterpret_cast<const ushort *>(text.constData());
    const qint64 size = text.size();
    qint64 i = 0;
    qint64 layout = 0;
#ifdef __SSE2__
    layout = countLayoutUnitsWide(units, size, &i);
#endif
    // Goes on where the wide count stopped, or covers the whole text from 0 without SSE2.
    for (; i < size; ++i)
        layout += isLayoutUnit(units[i]) ? 1 : 0;
    return int(size - layout);
}

void splitParagraphs(const QString &text, QStringList &out)
{
    QString copy = text;
    copy.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A lone carriage return vanishes without ending a line: "a\rb" becomes the single paragraph
    // "ab".
    copy.remove(QLatin1Char('\r'));
    copy.remove(QLatin1Char('\t'));
    copy.remove(kIdeographicSpace);
    // Empty lines stay in the list, so "a\n\nb" gives three entries and an empty text gives one
    // empty entry.
    out = copy.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
}

void layoutParagraphs(const QString &text, QString &out, bool indent, bool spaces, bool trim)
{
    const QString indentText(2, kIdeographicSpace);
    QStringList paragraphs;
    splitParagraphs(text, paragraphs);
    // Cleared only after the split, so text and out may be the same string.
    out.clear();
    const int last = paragraphs.size() - 1;
    for (int i = 0; i < paragraphs.size(); ++i) {
        const QString paragraph = trim ? paragraphs.at(i).trimmed() : paragraphs.at(i);
        // With trim a line of blanks is dropped too; without it, it stays.
        if (paragraph.isEmpty())
            continue;
        if (indent)
            out += indentText;
        out += paragraph;
        // last also counts empty paragraphs. With spaces, "a\nb" becomes "a\n\nb", with nothing
        // after the final entry.
        if (spaces && i < last)
            out += QLatin1Char('\n');
        if (i < last)
            out += QLatin1Char('\n');
    }
}

void formatText(const QString &text, QString &out, bool indent, bool spaces)
{
    layoutParagraphs(text, out, indent, spaces, false);
}

void textToHtml(const QString &text, QString &html, int fontSize, int lineHeight, int indent,
                bool textIsMarkup)
{
    QStringList paragraphs;
    splitParagraphs(text, paragraphs);
    html = QStringLiteral("<html><body style=''>");
    const QString opening = QStringLiteral("<p style='line-height:%1px;text-indent:%2px;font-size:%3px;'>")
                                .arg(lineHeight)
                                .arg(indent)
                                .arg(fontSize);
    for (const QString &paragraph : qAsConst(paragraphs)) {
        if (paragraph.isEmpty())
            continue;
        const QString trimmed = paragraph.trimmed();
        // Escaping turns "a<b" into "a&lt;b"; markup goes in as it is.
        html += opening + (textIsMarkup ? trimmed : trimmed.toHtmlEscaped()) + QStringLiteral("</p>");
    }
    html += QStringLiteral("</body></html>");
}

} // namespace TextRules
