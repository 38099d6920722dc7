/*
 * Keeps coloured ranges keyed by their start and turns them into the editor's extra selections.
 * The painting methods change m_ranges through addRanges, rebuild makes m_paint from it, and show
 * hands the editor the line selections followed by the paint. Since setExtraSelections replaces
 * the editor's whole list, both lists have to go through show.
 */
#include "ui/creation/search/CEditorHighlighter.h"

#include <QTextDocument>

CEditorHighlighter::CEditorHighlighter(QTextEdit *edit)
    : QObject(edit)
    , m_edit(edit)
{
}

bool CEditorHighlighter::paint(int start, int length, const QColor &background)
{
    return paint(QVector<Paint>{Paint{start, length, background}}) == 1;
}

int CEditorHighlighter::paint(const QVector<Paint> &paints)
{
    const int painted = addRanges(paints);
    if (painted > 0)
        rebuild();
    return painted;
}

int CEditorHighlighter::repaint(const QVector<Paint> &paints)
{
    const bool hadPaint = !m_ranges.isEmpty();
    m_ranges.clear();
    const int painted = addRanges(paints);
    // Old paint has to leave the screen even when none of the new ranges lies in the document.
    if (painted > 0 || hadPaint)
        rebuild();
    return painted;
}

void CEditorHighlighter::clearAll()
{
    if (m_ranges.isEmpty())
        return;
    m_ranges.clear();
    rebuild();
}

int CEditorHighlighter::addRanges(const QVector<Paint> &paints)
{
    // The last position is the document's closing paragraph mark.
    const int documentEnd = m_edit->document()->characterCount() - 1;
    int painted = 0;
    for (const Paint &paint : paints) {
        // Only the part inside the document is kept: start -3 with length 5 becomes 0 to 2,
        // because the end is reckoned from the unclamped start.
        const int start = qMax(paint.start, 0);
        const int end = qMin(paint.start + paint.length, documentEnd);
        if (paint.length <= 0 || start >= end)
            continue;
        // A second range with the same start replaces the first in the map, yet both are counted
        // in the result.
        m_ranges.insert(start, Range{end - start, paint.background});
        ++painted;
    }
    return painted;
}

QColor CEditorHighlighter::backgroundAt(int position) const
{
    // What the editor draws, the focus line included.
    QColor found;
    // The last match wins, so paint hides the focus line here just as it does on the screen.
    for (const QTextEdit::ExtraSelection &selection : m_edit->extraSelections()) {
        if (position >= selection.cursor.selectionStart() && position < selection.cursor.selectionEnd()
            && selection.format.hasProperty(QTextFormat::BackgroundBrush))
            found = selection.format.background().color();
    }
    return found;
}

void CEditorHighlighter::setLineSelections(const QList<QTextEdit::ExtraSelection> &line)
{
    m_line = line;
    show();
}

void CEditorHighlighter::rebuild()
{
    m_paint.clear();
    m_paint.reserve(m_ranges.size());
    QTextDocument *document = m_edit->document();
    for (auto it = m_ranges.cbegin(); it != m_ranges.cend(); ++it) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document);
        selection.cursor.setPosition(it.key());
        selection.cursor.setPosition(it.key() + it.value().length, QTextCursor::KeepAnchor);
        selection.format.setBackground(it.value().background);
        // Light paint keeps dark letters, so the match reads in dark themes too.
        if (it.value().background.lightness() > 160)
            selection.format.setForeground(QColor(0x21, 0x21, 0x21));
        m_paint.append(selection);
    }
    show();
}

void CEditorHighlighter::show()
{
    m_edit->setExtraSelections(m_line + m_paint);
}
