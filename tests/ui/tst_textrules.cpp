/*
 * Checks how TextRules counts, splits and formats text, with Qt's data-driven tests. A slot ending
 * in _data fills a table of named rows, and Qt then runs the slot of the same name once per row.
 * Fixed rows pin exact results, while counting is also compared with countByRule, a plain loop,
 * over texts built from textPieces. The functions that write into an out parameter are handed one
 * that already holds text, so leftovers would show.
 */
#include <QtTest>

#include "common/TextRules.h"
#include "ui/app/CUiManager.h"

namespace {
const QString kIdeo(QChar(0x3000));

// The counting rule as it reads: every UTF-16 unit but the five layout ones.
int countByRule(const QString &text)
{
    int count = 0;
    // Steps through UTF-16 units, not characters, so a surrogate pair adds 2.
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        if (!(u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == 0x3000))
            ++count;
    }
    return count;
}

// The pieces a mixed text is made of: layout, full-width, Latin, a pair of
// surrogates, and neighbours of the layout units that must count.
QStringList textPieces()
{
    // The first five entries must stay the layout ones, because the "layout only" row picks from
    // them by index. 0x0120 and 0x300A share their low bytes with space and line feed, so
    // comparing single bytes would miscount them.
    return {QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("\n"), QStringLiteral("\r\n"),
            kIdeo, QString::fromUtf8("字"), QString::fromUtf8("，"), QString::fromUtf8("Ａ"),
            QStringLiteral("abc"), QString::fromUtf8("\xF0\x9F\x98\x80"), QString(QChar(0x00A0)),
            QString(QChar(0x2000)), QString(QChar(0x3001)), QString(QChar(0x2FFF)),
            QString(QChar(0x0B)), QString(QChar(0x0C)), QString(QChar(0x001F)),
            QString(QChar(0x0120)), QString(QChar(0x300A)), QString(QChar(0xFFFF))};
}
}

class TestTextRules : public QObject
{
    Q_OBJECT
private slots:
    void countWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("layout characters skipped") << QString("a b\r\n\t") << 2;
        QTest::newRow("indent before chinese") << (kIdeo + kIdeo + QString::fromUtf8("我爱你")) << 3;
        QTest::newRow("only spaces and line feeds") << QString("  \n \n") << 0;
        QTest::newRow("latin word counts letters") << QString("hello world") << 10;
        QTest::newRow("punctuation counts") << QString::fromUtf8("好，的。") << 4;
        QTest::newRow("outside the BMP counts two") << QString::fromUtf8("\xF0\x9F\x98\x80") << 2;
        QTest::newRow("no-break space counts") << QString(QChar(0x00A0)) << 1;
    }
    void countWords()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(TextRules::countWords(text), count);
    }

    // Mixed texts of every length around the width of the counting loop,
    // and one long enough to cross its internal round of 0x7fff blocks.
    void countWordsFollowsTheRule_data()
    {
        QTest::addColumn<QString>("text");
        const QStringList pieces = textPieces();
        quint32 seed = 12345;
        // Unsigned arithmetic wraps without error, and the fixed seed gives the same texts on
        // every run, so a failing row can be repeated.
        auto next = [&seed]() {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 16) % 0x7fff);
        };
        // The last piece may overshoot the wanted length by up to two units, as "abc" does, so the
        // row is named after the real size. Length 0 gives an empty text.
        for (int length = 0; length <= 40; ++length) {
            QString text;
            while (text.size() < length)
                text += pieces.at(next() % pieces.size());
            QTest::addRow("mixed %d units", int(text.size())) << text;
        }
        QString layoutOnly;
        // Seven full cycles and two more pieces make 7 * 6 + 2 = 44 units, since "\r\n" is two.
        // The count must be 0.
        for (int i = 0; i < 37; ++i)
            layoutOnly += pieces.at(i % 5);
        QTest::newRow("layout only") << layoutOnly;
        QString longText;
        // At eight units a block, two rounds are 524272 units; the further 13 leave a tail after
        // them.
        while (longText.size() < 8 * 0x7fff * 2 + 13)
            longText += pieces.at(next() % pieces.size());
        QTest::newRow("longer than two rounds") << longText;
        QString allUnits;
        // The counter is an int because a 16-bit one would wrap at 0xFFFF and never end the loop.
        // The expected count is 65536 - 5 = 65531.
        for (int u = 0; u <= 0xFFFF; ++u)
            allUnits += QChar(ushort(u));
        QTest::newRow("every unit once") << allUnits;
        QTest::newRow("middle of a long text") << longText.mid(3, 1001);
    }
    void countWordsFollowsTheRule()
    {
        QFETCH(QString, text);
        QCOMPARE(TextRules::countWords(text), countByRule(text));
        QCOMPARE(TextRules::countWords(text), countByRule(text));
        // A string over another's data one unit in: not aligned as allocated.
        if (text.size() > 1) {
            // fromRawData copies nothing, so text must stay alive and unchanged while shifted is
            // in use.
            const QString shifted = QString::fromRawData(text.constData() + 1, text.size() - 1);
            QCOMPARE(TextRules::countWords(shifted), countByRule(shifted));
        }
    }

    void splitParagraphs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::newRow("CRLF joins, lone CR removed") << QString("a\r\nb\rc") << QStringList{"a", "bc"};
        QTest::newRow("empty paragraph kept") << QString("a\n\nb") << QStringList{"a", "", "b"};
        QTest::newRow("no line feed") << QString("abc") << QStringList{"abc"};
        // An empty text is one empty paragraph, not an empty list.
        QTest::newRow("empty text") << QString() << QStringList{""};
        QTest::newRow("tabs and ideographic spaces removed anywhere")
            << (kIdeo + "a\tb" + kIdeo + "c\n" + kIdeo) << QStringList{"abc", ""};
        QTest::newRow("plain spaces kept") << QString(" a \n b") << QStringList{" a ", " b"};
    }
    void splitParagraphs()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, paragraphs);
        // The old entry must be gone afterwards: the list is replaced, not appended to.
        QStringList out{"stale"};
        TextRules::splitParagraphs(text, out);
        QCOMPARE(out, paragraphs);
    }

    void formatText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("indent");
        QTest::addColumn<bool>("spaces");
        QTest::addColumn<QString>("expected");
        const QString ii = kIdeo + kIdeo;
        // The empty middle paragraph vanishes and gets no indent; the two line feeds in the result
        // are the spacing between the remaining paragraphs.
        QTest::newRow("indent and spacing, untrimmed")
            << QString("  x \n\ny") << true << true << (ii + "  x \n\n" + ii + "y");
        QTest::newRow("no flags") << QString("a\nb") << false << false << QString("a\nb");
        QTest::newRow("spacing only") << QString("a\nb") << false << true << QString("a\n\nb");
        QTest::newRow("blank paragraph of spaces kept and indented")
            << QString("a\n  \nb") << true << false << (ii + "a\n" + ii + "  \n" + ii + "b");
        // The two empty paragraphs add nothing, but the line feed after "a" stays.
        QTest::newRow("trailing empty lines still followed by line feed")
            << QString("a\n\n") << false << false << QString("a\n");
        QTest::newRow("existing indent replaced") << (kIdeo + "a") << true << false << (ii + "a");
        QTest::newRow("empty") << QString() << true << true << QString();
    }
    void formatText()
    {
        QFETCH(QString, text);
        QFETCH(bool, indent);
        QFETCH(bool, spaces);
        QFETCH(QString, expected);
        QString out = "stale";
        TextRules::formatText(text, out, indent, spaces);
        QCOMPARE(out, expected);
    }
};

// The tests need strings and no widgets, so a QCoreApplication is enough and no display is
// required.
QTEST_GUILESS_MAIN(TestTextRules)
#include "tst_textrules.moc"
