#include "ui/creation/search/CEditorHighlighter.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

CEditorHighlighter::CEditorHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
}

bool CEditorHighlighter::paint(int start, int length, const QColor &background)
{
    QTextDocument *doc = document();
    if (!doc)
        return false;
    // The last position is the document's closing paragraph mark.
    const int end = qMin(start + length, doc->characterCount() - 1);
    start = qMax(start, 0);
    if (length <= 0 || start >= end)
        return false;
    m_ranges.insert(start, Range{end - start, background});
    m_longest = qMax(m_longest, end - start);
    repaintSpan(start, end - start);
    return true;
}

QPair<int, int> CEditorHighlighter::paintedSpan() const
{
    if (m_ranges.isEmpty())
        return qMakePair(0, 0);
    const int from = m_ranges.firstKey();
    int to = from;
    for (auto it = m_ranges.cbegin(); it != m_ranges.cend(); ++it)
        to = qMax(to, it.key() + it.value().length);
    return qMakePair(from, to);
}

void CEditorHighlighter::clearAll(bool relayout)
{
    if (m_ranges.isEmpty())
        return;
    QTextDocument *doc = document();
    const int from = paintedSpan().first;
    int to = paintedSpan().second;
    m_ranges.clear();
    m_longest = 0;
    if (!doc)
        return;
    // The paint goes from every block of the span, and the span is laid out
    // once: block by block, thousands of matches laid a long chapter out
    // thousands of times.
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        if (block.layout() && !block.layout()->formats().isEmpty())
            block.layout()->clearFormats();
    }
    to = qMin(to, doc->characterCount());
    if (relayout && to > from)
        doc->markContentsDirty(from, to - from);
}

QColor CEditorHighlighter::backgroundAt(int position) const
{
    QTextDocument *doc = document();
    if (!doc)
        return QColor();
    const QTextBlock block = doc->findBlock(position);
    if (!block.isValid() || !block.layout())
        return QColor();
    const int offset = position - block.position();
    QColor found;
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (offset >= range.start && offset < range.start + range.length
            && range.format.hasProperty(QTextFormat::BackgroundBrush))
            found = range.format.background().color();
    }
    return found;
}

void CEditorHighlighter::repaintSpan(int start, int length)
{
    QTextDocument *doc = document();
    QTextBlock block = doc->findBlock(start);
    const int end = start + length;
    while (block.isValid() && block.position() < end) {
        rehighlightBlock(block);
        block = block.next();
    }
}

void CEditorHighlighter::highlightBlock(const QString &text)
{
    if (m_ranges.isEmpty())
        return;
    const int blockStart = currentBlock().position();
    const int blockEnd = blockStart + text.length();
    auto it = m_ranges.lowerBound(blockStart - m_longest);
    for (; it != m_ranges.cend() && it.key() < blockEnd; ++it) {
        const int from = qMax(it.key(), blockStart);
        const int to = qMin(it.key() + it.value().length, blockEnd);
        if (from >= to)
            continue;
        QTextCharFormat paint;
        paint.setBackground(it.value().background);
        // Light paint keeps dark letters, so the match reads in dark themes too.
        if (it.value().background.lightness() > 160)
            paint.setForeground(QColor(0x21, 0x21, 0x21));
        setFormat(from - blockStart, to - from, paint);
    }
}
