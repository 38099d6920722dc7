#ifndef TEXTRULES_H
#define TEXTRULES_H

#include <QString>
#include <QStringList>

// The text rules that must be the same everywhere a chapter text is counted,
// laid out or turned into markup. Plain functions without state.
namespace TextRules {

// Spaces, tabs, line breaks and the ideographic space are layout, not words.
inline bool isLayoutUnit(ushort u)
{
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == 0x3000;
}
bool isLayoutChar(QChar ch);
// Every UTF-16 unit that is not layout counts one (a character outside the
// basic plane counts two). One pass over the raw units, eight at a time.
int countWords(const QString &text);
// Lines without carriage returns, tabs and ideographic spaces.
void splitParagraphs(const QString &text, QStringList &out);
// One paragraph a line, empty ones dropped; indent puts two ideographic
// spaces before each, spaces leaves an empty line between them, trim trims them.
void layoutParagraphs(const QString &text, QString &out, bool indent, bool spaces, bool trim);
void formatText(const QString &text, QString &out, bool indent, bool spaces);
// The paragraphs are escaped as text unless textIsMarkup says the caller
// passes markup on purpose.
void textToHtml(const QString &text, QString &html, int fontSize, int lineHeight, int indent,
                bool textIsMarkup = false);

} // namespace TextRules

#endif // TEXTRULES_H
