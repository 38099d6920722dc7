#include <QtTest>

#include "ui/app/CUiManager.h"

namespace {
const QString kIdeo(QChar(0x3000));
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
        QCOMPARE(CUiManager::countWords(text), count);
    }

    void splitParagraphs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::newRow("CRLF joins, lone CR removed") << QString("a\r\nb\rc") << QStringList{"a", "bc"};
        QTest::newRow("empty paragraph kept") << QString("a\n\nb") << QStringList{"a", "", "b"};
        QTest::newRow("no line feed") << QString("abc") << QStringList{"abc"};
        QTest::newRow("empty text") << QString() << QStringList{""};
        QTest::newRow("tabs and ideographic spaces removed anywhere")
            << (kIdeo + "a\tb" + kIdeo + "c\n" + kIdeo) << QStringList{"abc", ""};
        QTest::newRow("plain spaces kept") << QString(" a \n b") << QStringList{" a ", " b"};
    }
    void splitParagraphs()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, paragraphs);
        QStringList out{"stale"};
        CUiManager::splitParagraphs(text, out);
        QCOMPARE(out, paragraphs);
    }

    void formatText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("indent");
        QTest::addColumn<bool>("spaces");
        QTest::addColumn<QString>("expected");
        const QString ii = kIdeo + kIdeo;
        QTest::newRow("indent and spacing, untrimmed")
            << QString("  x \n\ny") << true << true << (ii + "  x \n\n" + ii + "y");
        QTest::newRow("no flags") << QString("a\nb") << false << false << QString("a\nb");
        QTest::newRow("spacing only") << QString("a\nb") << false << true << QString("a\n\nb");
        QTest::newRow("blank paragraph of spaces kept and indented")
            << QString("a\n  \nb") << true << false << (ii + "a\n" + ii + "  \n" + ii + "b");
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
        CUiManager::formatText(text, out, indent, spaces);
        QCOMPARE(out, expected);
    }
};

QTEST_GUILESS_MAIN(TestTextRules)
#include "tst_textrules.moc"
