#ifndef CEDITORHIGHLIGHTER_H
#define CEDITORHIGHLIGHTER_H

#include <QColor>
#include <QMap>
#include <QPair>
#include <QSyntaxHighlighter>
#include <QTextLayout>
#include <QVector>

// Paints backgrounds over ranges of the chapter editor: search matches and
// sensitive-word hits. The paint lives in the layout's character formats,
// so it never enters the undo history, never marks the chapter modified and
// never reaches the saved text.
class CEditorHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    struct Paint
    {
        int start = 0;
        int length = 0;
        QColor background;
    };

    explicit CEditorHighlighter(QTextDocument *document);

    // Paints [start, start + length) (clamped to the document); a range
    // already painted at the same start gets the new colour.
    // Returns false when nothing of the range lies in the document.
    bool paint(int start, int length, const QColor &background);
    // Paints every range at once; the text they cover is laid out once,
    // however many there are. Returns how many lay in the document.
    int paint(const QVector<Paint> &paints);
    // What is painted gives way to these ranges, in one layout.
    int repaint(const QVector<Paint> &paints);
    // With relayout false the caller changes the whole painted span in the
    // same turn, which lays it out again anyway.
    void clearAll(bool relayout = true);
    // [from, to) of everything painted; (0, 0) when nothing is.
    QPair<int, int> paintedSpan() const;
    bool isEmpty() const { return m_ranges.isEmpty(); }
    // The background painted at a position of the text (invalid: none).
    QColor backgroundAt(int position) const;

protected:
    void highlightBlock(const QString &text) override;

private:
    struct Range
    {
        int length = 0;
        QColor background;
    };
    // Adds the ranges; [from, to) grows over those that lie in the document.
    int addRanges(const QVector<Paint> &paints, int *from, int *to);
    void applySpan(int from, int to);
    QVector<QTextLayout::FormatRange> formatsOf(int blockStart, int blockLength) const;

    QMap<int, Range> m_ranges;  // by start position
    int m_longest = 0;
};

#endif // CEDITORHIGHLIGHTER_H
