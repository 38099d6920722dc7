#ifndef CEDITORHIGHLIGHTER_H
#define CEDITORHIGHLIGHTER_H

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTextEdit>
#include <QVector>

// Paints backgrounds over ranges of the chapter editor: search matches and
// sensitive-word hits. The paint is drawn over the text as the editor's
// extra selections, so it never enters the undo history, never marks the
// chapter modified, never reaches the saved text, and costs no layout of
// the text: a long chapter with thousands of matches is painted as fast as
// the editor can draw the selections.
class CEditorHighlighter : public QObject
{
    Q_OBJECT
public:
    struct Paint
    {
        int start = 0;
        int length = 0;
        QColor background;
    };

    explicit CEditorHighlighter(QTextEdit *edit);

    // Paints [start, start + length) (clamped to the document); a range
    // already painted at the same start gets the new colour.
    // Returns false when nothing of the range lies in the document.
    bool paint(int start, int length, const QColor &background);
    // Paints every range at once. Returns how many lay in the document.
    int paint(const QVector<Paint> &paints);
    // What is painted gives way to these ranges, in one change.
    int repaint(const QVector<Paint> &paints);
    void clearAll();
    bool isEmpty() const { return m_ranges.isEmpty(); }
    // The background painted at a position of the text (invalid: none).
    QColor backgroundAt(int position) const;
    // The editor's own selections (the focus line), drawn under the paint.
    void setLineSelections(const QList<QTextEdit::ExtraSelection> &line);

private:
    struct Range
    {
        int length = 0;
        QColor background;
    };
    int addRanges(const QVector<Paint> &paints);
    void rebuild();
    void show();

    QTextEdit *m_edit;
    QMap<int, Range> m_ranges;  // by start position
    QList<QTextEdit::ExtraSelection> m_line;
    QList<QTextEdit::ExtraSelection> m_paint;  // m_ranges as drawn
};

#endif // CEDITORHIGHLIGHTER_H
