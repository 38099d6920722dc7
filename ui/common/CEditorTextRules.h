#ifndef CEDITORTEXTRULES_H
#define CEDITORTEXTRULES_H

#include <QString>
#include <QTextBlockFormat>

class QTextEdit;

// The text rules that need the editor or the author's writing settings; the
// plain ones are in common/TextRules.
class CEditorTextRules
{
public:
    // One paragraph a line laid out as the author's writing settings say
    // (indent, empty line between paragraphs), each paragraph trimmed.
    static void formatChapterText(const QString &text, QString &out);
    // The paragraph spacing that belongs to a text of the given pixel height.
    static QTextBlockFormat lineHeightFormat(int height);
    // Gives every paragraph of the edit that spacing and puts the cursor at
    // the start of the last paragraph.
    static void setLineHeight(int height, QTextEdit *edit);
};

#endif // CEDITORTEXTRULES_H
