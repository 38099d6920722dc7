#include "ui/creation/search/CEditorHighlighter.h"

#include <QTextBlock>
#include <QTextDocument>

#include <climits>

namespace {
// Every layout of a changed run walks all the document's blocks: past this
// many runs one layout of the span they cover is cheaper.
constexpr int kSeparateLayouts = 16;
}

CEditorHighlighter::CEditorHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
}

bool CEditorHighlighter::paint(int start, int length, const QColor &background)
{
    return paint(QVector<Paint>{Paint{start, length, background}}) == 1;
}

int CEditorHighlighter::paint(const QVector<Paint> &paints)
{
    if (!document())
        return 0;
    int from = INT_MAX;
    int to = -1;
    const int painted = addRanges(paints, &from, &to);
    if (painted > 0)
        applySpan(from, to);
    return painted;
}

int CEditorHighlighter::repaint(const QVector<Paint> &paints)
{
    if (!document())
        return 0;
    int from = INT_MAX;
    int to = -1;
    if (!m_ranges.isEmpty()) {
        from = paintedSpan().first;
        to = paintedSpan().second;
    }
    m_ranges.clear();
    m_longest = 0;
    const int painted = addRanges(paints, &from, &to);
    if (to > from)
        applySpan(from, to);
    return painted;
}

int CEditorHighlighter::addRanges(const QVector<Paint> &paints, int *from, int *to)
{
    // The last position is the document's closing paragraph mark.
    const int documentEnd = document()->characterCount() - 1;
    int painted = 0;
    for (const Paint &paint : paints) {
        const int start = qMax(paint.start, 0);
        const int end = qMin(paint.start + paint.length, documentEnd);
        if (paint.length <= 0 || start >= end)
            continue;
        m_ranges.insert(start, Range{end - start, paint.background});
        m_longest = qMax(m_longest, end - start);
        *from = qMin(*from, start);
        *to = qMax(*to, end);
        ++painted;
    }
    return painted;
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

// Gives every block of [from, to) the formats of its ranges and lays the
// changed blocks out together: a layout per range made thousands of matches
// lay a long chapter out thousands of times.
void CEditorHighlighter::applySpan(int from, int to)
{
    QTextDocument *doc = document();
    QVector<QPair<int, int>> runs;  // changed blocks, neighbours joined
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        const QVector<QTextLayout::FormatRange> formats = formatsOf(block.position(), block.length() - 1);
        if (layout->formats() == formats)
            continue;
        layout->setFormats(formats);
        const int end = block.position() + block.length();
        if (!runs.isEmpty() && runs.last().second == block.position())
            runs.last().second = end;
        else
            runs.append(qMakePair(block.position(), end));
    }
    if (runs.size() > kSeparateLayouts)
        runs = {qMakePair(runs.first().first, runs.last().second)};
    const int documentLength = doc->characterCount();
    for (const QPair<int, int> &run : runs)
        doc->markContentsDirty(run.first, qMin(run.second, documentLength) - run.first);
}

QVector<QTextLayout::FormatRange> CEditorHighlighter::formatsOf(int blockStart, int blockLength) const
{
    QVector<QTextLayout::FormatRange> formats;
    if (m_ranges.isEmpty())
        return formats;
    const int blockEnd = blockStart + blockLength;
    auto it = m_ranges.lowerBound(blockStart - m_longest);
    for (; it != m_ranges.cend() && it.key() < blockEnd; ++it) {
        const int from = qMax(it.key(), blockStart);
        const int to = qMin(it.key() + it.value().length, blockEnd);
        if (from >= to)
            continue;
        QTextLayout::FormatRange range;
        range.start = from - blockStart;
        range.length = to - from;
        range.format.setBackground(it.value().background);
        // Light paint keeps dark letters, so the match reads in dark themes too.
        if (it.value().background.lightness() > 160)
            range.format.setForeground(QColor(0x21, 0x21, 0x21));
        formats.append(range);
    }
    return formats;
}

void CEditorHighlighter::highlightBlock(const QString &text)
{
    for (const QTextLayout::FormatRange &range : formatsOf(currentBlock().position(), text.length()))
        setFormat(range.start, range.length, range.format);
}
