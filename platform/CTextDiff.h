#ifndef CTEXTDIFF_H
#define CTEXTDIFF_H

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QVector>

// The difference between two texts as ordered pieces. The delete and equal
// pieces in order spell the first text, the insert and equal pieces the
// second. Pieces are never empty, two neighbours never share an operation,
// and a surrogate pair is never split between pieces. Myers' O(ND)
// bisection in linear space after stripping the common ends; in line mode
// long texts are compared line by line first and each changed run again
// character by character. Past the deadline the rest of a comparison becomes
// one delete and one insert.
class CTextDiff
{
public:
    enum Operation { DELETE = 0, INSERT = 1, EQUAL = 2 };

    struct Diff
    {
        Operation operation;
        QString text;
        bool operator==(const Diff &other) const
        {
            return operation == other.operation && text == other.text;
        }
    };

    // Seconds one comparison may take; 0 or less means no limit.
    double timeoutSeconds = 1.0;

    QList<Diff> diff_main(const QString &text1, const QString &text2, bool checklines = true) const;

private:
    // One operation over a number of tokens of the sequences compared.
    struct Step
    {
        int operation;
        int count;
    };
    using Tokens = QVector<uint>;

    struct Deadline
    {
        QElapsedTimer clock;
        qint64 limitMs = -1;
        bool passed() const { return limitMs >= 0 && clock.elapsed() >= limitMs; }
    };

    static void diffTokens(const uint *a, int n, const uint *b, int m, QVector<Step> &out,
                           const Deadline &deadline);
    static void bisect(const uint *a, int n, const uint *b, int m, QVector<Step> &out,
                       const Deadline &deadline);
    static void append(QVector<Step> &out, int operation, int count);

    static QList<Diff> characterDiff(const QString &text1, const QString &text2, const Deadline &deadline);
    static QList<Diff> lineDiff(const QString &text1, const QString &text2, const Deadline &deadline);
    static QList<Diff> normalized(const QList<Diff> &pieces);
};

#endif // CTEXTDIFF_H
