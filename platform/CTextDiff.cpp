/*
 * Computes the equal, deleted and inserted pieces that turn one text into another. Lines or code
 * points become arrays of integer tokens, which diffTokens compares: it strips common ends,
 * settles simple cases and leaves the rest to bisect, which splits the problem and calls
 * diffTokens on both halves. All levels append run lengths to one list in text order, and the
 * callers walk that list to rebuild strings. A single deadline runs through everything; once it
 * has passed the result is coarser but still turns the first text into the second.
 */
#include "platform/CTextDiff.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

constexpr int kLineModeMinimum = 100;

// Splits a text into lines that keep their line feed; the last may lack it.
QStringList splitKeepingFeeds(const QString &text)
{
    // "a\nb" gives "a\n" and "b", and an empty text gives no lines. Joining the lines restores the
    // text exactly, which lineDiff relies on.
    QStringList lines;
    int start = 0;
    while (start < text.size()) {
        int end = text.indexOf(QLatin1Char('\n'), start);
        end = end < 0 ? text.size() : end + 1;
        lines << text.mid(start, end - start);
        start = end;
    }
    return lines;
}

} // namespace

QList<CTextDiff::Diff> CTextDiff::diff_main(const QString &text1, const QString &text2, bool checklines) const
{
    Deadline deadline;
    deadline.clock.start();
    // A timeout of 1.5 gives 1500 ms; zero or less leaves the limit at its initial value.
    if (timeoutSeconds > 0)
        deadline.limitMs = qint64(timeoutSeconds * 1000.0);
    if (text1 == text2) {
        if (text1.isEmpty())
            return {};
        return {Diff{EQUAL, text1}};
    }
    // Both texts must be longer than 100 UTF-16 units; at exactly 100 the character comparison is
    // used.
    if (checklines && text1.size() > kLineModeMinimum && text2.size() > kLineModeMinimum)
        return normalized(lineDiff(text1, text2, deadline));
    return normalized(characterDiff(text1, text2, deadline));
}

// Joins a run to the previous one of the same operation and drops empty runs, so callers may pass
// a count of 0 without checking.
void CTextDiff::append(QVector<Step> &out, int operation, int count)
{
    if (count <= 0)
        return;
    if (!out.isEmpty() && out.last().operation == operation)
        out.last().count += count;
    else
        out.append(Step{operation, count});
}

void CTextDiff::diffTokens(const uint *a, int n, const uint *b, int m, QVector<Step> &out,
                           const Deadline &deadline)
{
    int prefix = 0;
    while (prefix < n && prefix < m && a[prefix] == b[prefix])
        ++prefix;
    int suffix = 0;
    // The bounds leave out what the prefix took, so no token is counted twice. For "aa" and "aaa"
    // the prefix is 2 and the suffix stays 0, which leaves one insertion.
    while (suffix < n - prefix && suffix < m - prefix && a[n - 1 - suffix] == b[m - 1 - suffix])
        ++suffix;
    append(out, EQUAL, prefix);
    const uint *midA = a + prefix;
    const uint *midB = b + prefix;
    const int midN = n - prefix - suffix;
    const int midM = m - prefix - suffix;

    if (midN == 0) {
        append(out, INSERT, midM);
    } else if (midM == 0) {
        append(out, DELETE, midN);
    } else {
        // The shorter run found whole inside the longer one needs no search.
        const bool firstLonger = midN > midM;
        const uint *longer = firstLonger ? midA : midB;
        const uint *shorter = firstLonger ? midB : midA;
        const int longLength = firstLonger ? midN : midM;
        const int shortLength = firstLonger ? midM : midN;
        const uint *found = std::search(longer, longer + longLength, shorter, shorter + shortLength);
        if (found != longer + longLength) {
            const int before = int(found - longer);
            const int after = longLength - before - shortLength;
            // When the first text is the longer one, its surplus is deleted, otherwise inserted.
            // "xaby" against "ab" gives delete 1, equal 2, delete 1.
            const int operation = firstLonger ? DELETE : INSERT;
            append(out, operation, before);
            append(out, EQUAL, shortLength);
            append(out, operation, after);
        } else if (shortLength == 1) {
            // A single token that does not occur in the longer run has nothing to match, so a full
            // replacement is already the shortest answer.
            append(out, DELETE, midN);
            append(out, INSERT, midM);
        } else {
            bisect(midA, midN, midB, midM, out, deadline);
        }
    }
    append(out, EQUAL, suffix);
}

// Finds the middle snake of an optimal edit path by walking forward from the
// start and backward from the end at once, then solves both halves.
void CTextDiff::bisect(const uint *a, int n, const uint *b, int m, QVector<Step> &out,
                       const Deadline &deadline)
{
    // Half the largest possible edit length, rounded up: 3 and 4 tokens give 4. Each walk needs no
    // more steps than that, because the two share the path between them.
    const int maxD = (n + m + 1) / 2;
    const int offset = maxD;
    const int length = 2 * maxD + 2;
    // Each array holds the farthest x reached per diagonal k = x - y, shifted by offset so that
    // negative diagonals have an index. -1 marks a diagonal not reached yet.
    std::vector<int> forward(size_t(length), -1);
    std::vector<int> backward(size_t(length), -1);
    // This seed lets the first round, d = 0 and k = 0, take the general branch below and start at
    // x = 0.
    forward[size_t(offset + 1)] = 0;
    backward[size_t(offset + 1)] = 0;
    // After d steps a walk stands on diagonals of the same parity as d. The forward walk moves
    // first and meets the backward state of round d - 1, which fits only an odd delta; the
    // backward walk meets the forward state of the same round, which fits an even one.
    const int delta = n - m;
    // With an odd delta the forward walk meets the backward one, else the reverse.
    const bool forwardMeets = (delta % 2) != 0;
    int forwardStart = 0, forwardEnd = 0, backwardStart = 0, backwardEnd = 0;

    for (int d = 0; d < maxD; ++d) {
        if (deadline.passed())
            break;
        for (int k = -d + forwardStart; k <= d - forwardEnd; k += 2) {
            const int index = offset + k;
            int x;
            // Coming from k + 1 keeps x and inserts a token of b; coming from k - 1 raises x and
            // deletes one of a. The neighbour that got farther wins, and at the two outer
            // diagonals only one neighbour exists.
            if (k == -d || (k != d && forward[size_t(index - 1)] < forward[size_t(index + 1)]))
                x = forward[size_t(index + 1)];
            else
                x = forward[size_t(index - 1)] + 1;
            int y = x - k;
            while (x < n && y < m && a[x] == b[y]) {
                ++x;
                ++y;
            }
            forward[size_t(index)] = x;
            // A diagonal that has run past the right or lower edge can't lead to the end, so later
            // rounds leave it out by narrowing the range of k.
            if (x > n) {
                forwardEnd += 2;
            } else if (y > m) {
                forwardStart += 2;
            } else if (forwardMeets) {
                // The backward walk counts from the end, so forward diagonal k is its diagonal
                // delta - k. With n = 5 and m = 4, forward 0 is backward 1. The paths overlap once
                // x reaches n minus the backward x.
                const int other = offset + delta - k;
                if (other >= 0 && other < length && backward[size_t(other)] != -1) {
                    if (x >= n - backward[size_t(other)]) {
                        // The left half must be solved first, since both append to the same list
                        // and its order is the text order.
                        diffTokens(a, x, b, y, out, deadline);
                        diffTokens(a + x, n - x, b + y, m - y, out, deadline);
                        return;
                    }
                }
            }
        }
        for (int k = -d + backwardStart; k <= d - backwardEnd; k += 2) {
            const int index = offset + k;
            int x;
            if (k == -d || (k != d && backward[size_t(index - 1)] < backward[size_t(index + 1)]))
                x = backward[size_t(index + 1)];
            else
                x = backward[size_t(index - 1)] + 1;
            int y = x - k;
            while (x < n && y < m && a[n - x - 1] == b[m - y - 1]) {
                ++x;
                ++y;
            }
            backward[size_t(index)] = x;
            if (x > n) {
                backwardEnd += 2;
            } else if (y > m) {
                backwardStart += 2;
            } else if (!forwardMeets) {
                const int other = offset + delta - k;
                if (other >= 0 && other < length && forward[size_t(other)] != -1) {
                    const int forwardX = forward[size_t(other)];
                    // other - offset is the forward diagonal, so y is forwardX minus it.
                    const int forwardY = offset + forwardX - other;
                    if (forwardX >= n - x) {
                        diffTokens(a, forwardX, b, forwardY, out, deadline);
                        diffTokens(a + forwardX, n - forwardX, b + forwardY, m - forwardY, out, deadline);
                        return;
                    }
                }
            }
        }
    }
    // Out of time: the rest is replaced whole.
    append(out, DELETE, n);
    append(out, INSERT, m);
}

QList<CTextDiff::Diff> CTextDiff::characterDiff(const QString &text1, const QString &text2,
                                                const Deadline &deadline)
{
    // Code points, not UTF-16 units, so that no piece ends inside a pair.
    const Tokens a = text1.toUcs4();
    const Tokens b = text2.toUcs4();
    QVector<Step> steps;
    diffTokens(a.constData(), a.size(), b.constData(), b.size(), steps, deadline);
    QList<Diff> pieces;
    // The steps hold only lengths, so two positions follow the texts: a deletion moves ia, an
    // insertion ib, and an equal run both.
    int ia = 0, ib = 0;
    for (const Step &step : steps) {
        if (step.operation == INSERT) {
            pieces.append(Diff{INSERT, QString::fromUcs4(b.constData() + ib, step.count)});
            ib += step.count;
        } else {
            pieces.append(Diff{Operation(step.operation), QString::fromUcs4(a.constData() + ia, step.count)});
            ia += step.count;
            if (step.operation == EQUAL)
                ib += step.count;
        }
    }
    return pieces;
}

QList<CTextDiff::Diff> CTextDiff::lineDiff(const QString &text1, const QString &text2, const Deadline &deadline)
{
    // Both texts share this table, so equal lines get equal numbers and comparing tokens compares
    // whole lines. The lines a, b, a become 0, 1, 0, and lineOfId leads back from number to text.
    QHash<QString, uint> ids;
    QStringList lineOfId;
    auto encode = [&](const QStringList &lines) {
        Tokens tokens;
        tokens.reserve(lines.size());
        for (const QString &line : lines) {
            auto it = ids.constFind(line);
            if (it == ids.constEnd()) {
                it = ids.insert(line, uint(lineOfId.size()));
                lineOfId << line;
            }
            tokens << it.value();
        }
        return tokens;
    };
    const Tokens a = encode(splitKeepingFeeds(text1));
    const Tokens b = encode(splitKeepingFeeds(text2));
    QVector<Step> steps;
    diffTokens(a.constData(), a.size(), b.constData(), b.size(), steps, deadline);

    QList<Diff> pieces;
    QString deleted, inserted;
    auto flush = [&]() {
        // A changed block with text on both sides is compared again by characters, so one altered
        // word does not mark its whole line. A block with one side only has nothing to compare.
        if (!deleted.isEmpty() && !inserted.isEmpty())
            pieces += characterDiff(deleted, inserted, deadline);
        else if (!deleted.isEmpty())
            pieces.append(Diff{DELETE, deleted});
        else if (!inserted.isEmpty())
            pieces.append(Diff{INSERT, inserted});
        deleted.clear();
        inserted.clear();
    };
    int ia = 0, ib = 0;
    for (const Step &step : steps) {
        if (step.operation == EQUAL) {
            // The gathered changes lie before this equal run and must be put out first.
            flush();
            QString text;
            for (int i = 0; i < step.count; ++i)
                text += lineOfId.at(int(a.at(ia + i)));
            pieces.append(Diff{EQUAL, text});
            ia += step.count;
            ib += step.count;
        } else if (step.operation == DELETE) {
            for (int i = 0; i < step.count; ++i)
                deleted += lineOfId.at(int(a.at(ia + i)));
            ia += step.count;
        } else {
            for (int i = 0; i < step.count; ++i)
                inserted += lineOfId.at(int(b.at(ib + i)));
            ib += step.count;
        }
    }
    // Puts out changes at the end of the texts, which no equal run follows.
    flush();
    return pieces;
}

// Each run between equal pieces becomes at most one delete then one insert,
// and neighbouring equal pieces join.
QList<CTextDiff::Diff> CTextDiff::normalized(const QList<Diff> &pieces)
{
    QList<Diff> out;
    QString deleted, inserted;
    auto flush = [&]() {
        if (!deleted.isEmpty())
            out.append(Diff{DELETE, deleted});
        if (!inserted.isEmpty())
            out.append(Diff{INSERT, inserted});
        deleted.clear();
        inserted.clear();
    };
    // Insert "x", delete "a", insert "y" becomes delete "a", insert "xy". The reordering is
    // harmless because deletions use only the first text and insertions only the second.
    for (const Diff &piece : pieces) {
        if (piece.text.isEmpty())
            continue;
        if (piece.operation == DELETE) {
            deleted += piece.text;
        } else if (piece.operation == INSERT) {
            inserted += piece.text;
        } else {
            flush();
            // If no change was waiting, the last piece may still be equal, as when a character
            // comparison inside lineDiff ends with an equal piece just before an equal line run.
            if (!out.isEmpty() && out.last().operation == EQUAL)
                out.last().text += piece.text;
            else
                out.append(piece);
        }
    }
    flush();
    return out;
}
