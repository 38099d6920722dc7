/*
 * Checks text diffs by fixed examples, by properties that hold for random pairs, and against a
 * Python implementation. The helpers rebuild either side from the pieces, look for broken piece
 * rules, count the changed characters and generate texts. Most tests run with the line mode both
 * off and on, since the result must be valid either way. The random generators have fixed seeds,
 * so a failing round comes back on the next run. The comparison with Python is skipped when its
 * module cannot be loaded.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include "platform/CTextDiff.h"

namespace {

using Diffs = QList<CTextDiff::Diff>;

// What the pieces spell on each side, and whether they keep the piece rules.
QString side(const Diffs &diffs, CTextDiff::Operation skipped)
{
    // Leaving out INSERT spells the first text, leaving out DELETE the second; EQUAL pieces belong
    // to both.
    QString text;
    for (const CTextDiff::Diff &diff : diffs) {
        if (diff.operation != skipped)
            text += diff.text;
    }
    return text;
}

// Returns an empty string when the rules hold, otherwise the first breach and its index. The check
// for an empty piece has to come first, because the surrogate check reads the first and last
// character.
QString ruleBroken(const Diffs &diffs)
{
    for (int i = 0; i < diffs.size(); ++i) {
        const CTextDiff::Diff &diff = diffs.at(i);
        if (diff.text.isEmpty())
            return QStringLiteral("empty piece at %1").arg(i);
        if (i > 0 && diffs.at(i - 1).operation == diff.operation)
            return QStringLiteral("neighbours share an operation at %1").arg(i);
        if (diff.text.at(0).isLowSurrogate() || diff.text.at(diff.text.size() - 1).isHighSurrogate())
            return QStringLiteral("surrogate pair split at %1").arg(i);
    }
    return QString();
}

// Counts code points, not UTF-16 units, because Python's len does so too. Replacing U+20000 by
// U+20001 counts as 2 here, while the sizes of the two pieces would add up to 4.
int changedCodePoints(const Diffs &diffs)
{
    int changed = 0;
    for (const CTextDiff::Diff &diff : diffs) {
        if (diff.operation != CTextDiff::EQUAL)
            changed += diff.text.toUcs4().size();
    }
    return changed;
}

// Random text from a small alphabet, so that the two sides share much.
QString randomText(QRandomGenerator &random, int maxLength)
{
    // The last three entries are surrogate pairs. U+20000 and U+20001 share the high half D840,
    // which tempts a search over single units to split them.
    static const QStringList alphabet = {
        QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁"),
        QStringLiteral("，"), QStringLiteral("\n"), QStringLiteral("a"), QStringLiteral("b"),
        QString::fromUcs4(U"\U00020000"), QString::fromUcs4(U"\U00020001"), QString::fromUcs4(U"\U0001F600"),
    };
    // bounded excludes its limit, so the + 1 lets maxLength itself occur, and 0 gives an empty
    // text. The length counts alphabet entries; in UTF-16 units the text can be up to twice as
    // long.
    const int length = random.bounded(maxLength + 1);
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet.at(random.bounded(alphabet.size()));
    return text;
}

// A variant of a text with a few scattered edits.
QString edited(QRandomGenerator &random, QString text, int edits)
{
    for (int i = 0; i < edits; ++i) {
        // bounded needs a range above zero, so an empty text takes position 0, where the size
        // check below leaves only the insertion.
        const int at = text.isEmpty() ? 0 : random.bounded(text.size());
        // Never cut a pair apart: move to its start.
        const int position = (at > 0 && text.at(at).isLowSurrogate()) ? at - 1 : at;
        // Removes one whole character, two units for a pair, or inserts up to four alphabet
        // entries. Both keep pairs intact, which ruleBroken relies on when it blames the diff for
        // a split.
        if (random.bounded(2) == 0 && position < text.size())
            text.remove(position, text.at(position).isHighSurrogate() ? 2 : 1);
        else
            text.insert(position, randomText(random, 4));
    }
    return text;
}

} // namespace

class TestTextDiff : public QObject
{
    Q_OBJECT
private slots:
    void exactCases_data();
    void exactCases();
    void randomPairsRebuildBothSides();
    void identicalLongTextsAreOneEqualPiece();
    void changedLengthMatchesTheReference();
};

void TestTextDiff::exactCases_data()
{
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("text2");
    // The number is the enum value: 0 deletes, 1 inserts, 2 keeps.
    QTest::addColumn<QStringList>("expected");  // "<op>:<text>" per piece
    QTest::newRow("both empty") << QString() << QString() << QStringList();
    QTest::newRow("insert all") << QString() << QStringLiteral("abc") << QStringList{QStringLiteral("1:abc")};
    QTest::newRow("delete all") << QStringLiteral("abc") << QString() << QStringList{QStringLiteral("0:abc")};
    QTest::newRow("equal") << QStringLiteral("甲乙") << QStringLiteral("甲乙") << QStringList{QStringLiteral("2:甲乙")};
    QTest::newRow("delete and insert")
        << QStringLiteral("甲乙丙\n丁") << QStringLiteral("甲丙\n丁戊")
        << QStringList{QStringLiteral("2:甲"), QStringLiteral("0:乙"), QStringLiteral("2:丙\n丁"),
                       QStringLiteral("1:戊")};
    // The units are D840 DC00 against D840 DC01. A diff by units would keep D840 and change only
    // the low half; expected is one whole character deleted and the other inserted.
    QTest::newRow("pairs sharing a high half")
        << QString::fromUcs4(U"\U00020000") << QString::fromUcs4(U"\U00020001")
        << QStringList{QStringLiteral("0:") + QString::fromUcs4(U"\U00020000"),
                       QStringLiteral("1:") + QString::fromUcs4(U"\U00020001")};
}

void TestTextDiff::exactCases()
{
    QFETCH(QString, text1);
    QFETCH(QString, text2);
    QFETCH(QStringList, expected);
    // These short cases must come out the same with and without the line mode.
    for (bool lines : {false, true}) {
        QStringList got;
        for (const CTextDiff::Diff &diff : CTextDiff().diff_main(text1, text2, lines))
            got << QString::number(diff.operation) + QLatin1Char(':') + diff.text;
        QCOMPARE(got, expected);
    }
}

void TestTextDiff::randomPairsRebuildBothSides()
{
    QRandomGenerator random(20261217);
    CTextDiff normal;
    CTextDiff expired;
    expired.timeoutSeconds = 1e-9;  // the deadline passes before the search starts
    for (int round = 0; round < 600; ++round) {
        // Short pairs, and long ones that take the line road.
        const QString text1 = randomText(random, round % 3 == 0 ? 400 : 40);
        // Odd rounds compare a text with a copy changed by 1 to 6 edits, even rounds with an
        // unrelated text. Round 3 is both long and edited, round 0 long and unrelated.
        const QString text2 = round % 2 ? edited(random, text1, 1 + random.bounded(6)) : randomText(random, 40);
        // Running out of time may make a diff longer but never wrong, so the expired differ has to
        // meet the same checks.
        for (const CTextDiff *differ : {&normal, &expired}) {
            for (bool lines : {false, true}) {
                const Diffs diffs = differ->diff_main(text1, text2, lines);
                QCOMPARE(side(diffs, CTextDiff::INSERT), text1);
                QCOMPARE(side(diffs, CTextDiff::DELETE), text2);
                const QString broken = ruleBroken(diffs);
                QVERIFY2(broken.isEmpty(), qPrintable(broken));
                // An empty result is right only when both texts are empty.
                QVERIFY(!differ->diff_main(text1, text2, lines).isEmpty() || (text1.isEmpty() && text2.isEmpty()));
                QCOMPARE(differ->diff_main(text1, text2, lines), diffs);  // deterministic
            }
        }
    }
}

void TestTextDiff::identicalLongTextsAreOneEqualPiece()
{
    QRandomGenerator random(7);
    // Cutting and then padding gives exactly 30000 units whatever length the generator picked.
    const QString text = randomText(random, 40000).left(30000).leftJustified(30000, QLatin1Char('x'));
    QCOMPARE(text.size(), 30000);
    for (bool lines : {false, true}) {
        const Diffs diffs = CTextDiff().diff_main(text, text, lines);
        QCOMPARE(diffs.size(), 1);
        QCOMPARE(diffs.first().operation, CTextDiff::EQUAL);
        QCOMPARE(diffs.first().text, text);
    }
}

// On small pairs the character mode finds an edit as short as the reference
// kit's search without a time limit.
void TestTextDiff::changedLengthMatchesTheReference()
{
    // Any result but 0 leads to the skip, whether the interpreter cannot be started or the import
    // fails.
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import diff_match_patch")}) != 0)
        QSKIP("python3-diff-match-patch is not installed");
    QRandomGenerator random(99);
    QJsonArray pairs;
    QList<int> ours;
    for (int round = 0; round < 300; ++round) {
        const QString text1 = randomText(random, 30);
        const QString text2 = round % 2 ? edited(random, text1, 3) : randomText(random, 30);
        pairs.append(QJsonArray{text1, text2});
        // Two equally short edits can cut the text differently, so the number of changed
        // characters is compared and not the pieces.
        ours << changedCodePoints(CTextDiff().diff_main(text1, text2, false));
    }
    // A Diff_Timeout of 0 lifts the time limit, and the False argument turns the line mode off, as
    // in the call above. All pairs go through one Python process, which answers with one list of
    // counts.
    const QString script = QStringLiteral(
        "import sys, json\n"
        "from diff_match_patch import diff_match_patch\n"
        "d = diff_match_patch(); d.Diff_Timeout = 0\n"
        "out = []\n"
        "for a, b in json.load(sys.stdin):\n"
        "    out.append(sum(len(t) for op, t in d.diff_main(a, b, False) if op != 0))\n"
        "print(json.dumps(out))\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    QVERIFY(python.waitForStarted());
    python.write(QJsonDocument(pairs).toJson(QJsonDocument::Compact));
    // json.load reads to the end of its input, so the script would wait forever if the channel
    // stayed open.
    python.closeWriteChannel();
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(python.exitCode(), 0);
    const QJsonArray reference = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // Checked before the loop, so that a short or unreadable answer fails here and each index
    // below has a partner.
    QCOMPARE(reference.size(), ours.size());
    for (int i = 0; i < ours.size(); ++i)
        QVERIFY2(ours.at(i) == reference.at(i).toInt(),
                 qPrintable(QStringLiteral("pair %1: %2 against %3").arg(i).arg(ours.at(i)).arg(reference.at(i).toInt())));
}

QTEST_GUILESS_MAIN(TestTextDiff)
#include "tst_textdiff.moc"
