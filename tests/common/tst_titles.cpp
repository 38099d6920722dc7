/*
 * Pins how CCommonHelper continues chapter and volume titles and converts Chinese numerals. Each
 * _data() function fills a table whose rows QtTest passes one by one to the test of the same name,
 * which fetches the columns and compares the results. initTestCase() runs before them and sets up
 * the numerals.
 */
#include <QtTest>

#include "common/CCommonHelper.h"

#include <QTranslator>

#include <climits>

class TestTitles : public QObject
{
    Q_OBJECT
    QTranslator m_catalogue;

private slots:
    // The translator goes in first, so that whatever initChineseNumbers() translates comes from
    // this catalogue. Qt keeps only a pointer to an installed translator, hence the member, which
    // lives as long as the tests.
    void initTestCase()
    {
        QVERIFY(m_catalogue.load(":/res/client.qm"));
        QCoreApplication::installTranslator(&m_catalogue);
        CCommonHelper::initChineseNumbers();
    }

    // The number between 第 and the unit is raised by one and keeps its script, Arabic or Chinese.
    // Several units are read (章, 话, 回, 节), but the result ends in 章 and a space, and a subtitle is
    // lost. A title that can't be read gives 未命名章节.
    void nextChapterName_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty") << "" << "第1章 ";
        QTest::newRow("arabic") << "第1章" << "第2章 ";
        QTest::newRow("subtitle dropped") << "第9章 开端" << "第10章 ";
        QTest::newRow("other unit") << "第12话" << "第13章 ";
        QTest::newRow("leading zeros") << "第007章" << "第8章 ";
        QTest::newRow("nine") << "第九章" << "第十章 ";
        QTest::newRow("ten") << "第十章" << "第十一章 ";
        QTest::newRow("nineteen") << "第十九回" << "第二十章 ";
        QTest::newRow("ninety-nine") << "第九十九节" << "第一百章 ";
        QTest::newRow("one hundred nine") << "第一百零九章" << "第一百一十章 ";
        QTest::newRow("zero") << "第零章" << "第一章 ";
        QTest::newRow("not a numeral") << "第两章" << "未命名章节";
        QTest::newRow("no opening") << "序章" << "未命名章节";
        QTest::newRow("mixed") << "第12a章" << "未命名章节";
        QTest::newRow("too short") << "第章" << "未命名章节";
        QTest::newRow("no closing") << "第12" << "未命名章节";
        // The limit holds for the number read, not for the result: INT_MAX is accepted, and its
        // successor 2147483648 no longer fits an int, so the sum needs a wider type.
        QTest::newRow("int max") << "第2147483647章" << "第2147483648章 ";
        QTest::newRow("past int range") << "第2147483648章" << "未命名章节";
        QTest::newRow("past 64 bits") << "第99999999999999999999999章" << "未命名章节";
        QTest::newRow("chinese past int range") << "第九千九百亿章" << "未命名章节";
        QTest::newRow("ten thousand") << "第九千九百九十九章" << "第一万章 ";
        QTest::newRow("hundred thousand") << "第九万九千九百九十九章" << "第十万章 ";
    }
    void nextChapterName()
    {
        QFETCH(QString, last);
        QFETCH(QString, next);
        QCOMPARE(CCommonHelper::nextChapterName(last), next);
    }

    // Volumes differ from chapters in two ways: a title closed by 章 isn't read, and the leading 一
    // stays, so 九 is followed by 一十 where a chapter gets 十. An empty title gives 第1卷 without the
    // trailing space.
    void nextVolumeName_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty") << "" << "第1卷";
        QTest::newRow("arabic") << "第3卷 开端" << "第4卷 ";
        QTest::newRow("nine keeps one-ten") << "第九卷" << "第一十卷 ";
        QTest::newRow("ten") << "第十卷" << "第一十一卷 ";
        QTest::newRow("nineteen") << "第十九卷" << "第二十卷 ";
        QTest::newRow("zero") << "第零卷" << "第一卷 ";
        QTest::newRow("no opening") << "卷一" << "默认卷";
        QTest::newRow("no closing") << "第一章" << "默认卷";
        QTest::newRow("not a numeral") << "第两卷" << "默认卷";
        QTest::newRow("past int range") << "第3000000000卷" << "默认卷";
    }
    void nextVolumeName()
    {
        QFETCH(QString, last);
        QFETCH(QString, next);
        QCOMPARE(CCommonHelper::nextVolumeName(last), next);
    }

    // Each row is checked in both directions. 零 marks a gap, once however wide: 10001 is 一万零一,
    // while 110 has no gap and is 一百一十.
    void numerals_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << Q_INT64_C(0) << "零";
        QTest::newRow("7") << Q_INT64_C(7) << "七";
        QTest::newRow("10") << Q_INT64_C(10) << "一十";
        QTest::newRow("15") << Q_INT64_C(15) << "一十五";
        QTest::newRow("101") << Q_INT64_C(101) << "一百零一";
        QTest::newRow("110") << Q_INT64_C(110) << "一百一十";
        QTest::newRow("1010") << Q_INT64_C(1010) << "一千零一十";
        QTest::newRow("10001") << Q_INT64_C(10001) << "一万零一";
        QTest::newRow("100000") << Q_INT64_C(100000) << "一十万";
        QTest::newRow("100000001") << Q_INT64_C(100000001) << "一亿零一";
        QTest::newRow("100010000") << Q_INT64_C(100010000) << "一亿零一万";
        QTest::newRow("int max") << qint64(INT_MAX) << "二十一亿四千七百四十八万三千六百四十七";
    }
    void numerals()
    {
        QFETCH(qint64, number);
        QFETCH(QString, text);
        QCOMPARE(CCommonHelper::numberToChinese(number), text);
        QCOMPARE(CCommonHelper::chineseToNumber(text), number);
    }

    void readingRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("number");
        QTest::newRow("empty") << "" << Q_INT64_C(0);
        // A unit with no digit before it adds nothing, so 十五 reads as 5. The title functions still
        // take 第十章 as ten, so they treat a leading 十 differently.
        QTest::newRow("ten alone") << "十" << Q_INT64_C(0);
        QTest::newRow("ten five") << "十五" << Q_INT64_C(5);
        QTest::newRow("stops at other character") << "三万x五" << Q_INT64_C(30000);
        // Summed in full this would be 2000 times 9000 times 100000000, or 1800000000000000. The
        // expected 10000000000 shows that the value is capped.
        QTest::newRow("huge stays bounded") << QString("九千").repeated(2000) + "亿" << Q_INT64_C(10000000000);
    }
    void readingRules()
    {
        QFETCH(QString, text);
        QFETCH(qint64, number);
        QCOMPARE(CCommonHelper::chineseToNumber(text), number);
    }

    void classifiers()
    {
        // Empty text passes as a Chinese number but not as an Arabic one, so a caller that needs a
        // number has to test for emptiness itself.
        QVERIFY(CCommonHelper::isChineseNumber(""));
        QVERIFY(CCommonHelper::isChineseNumber("一百零九"));
        QVERIFY(!CCommonHelper::isChineseNumber("两"));
        QVERIFY(CCommonHelper::isArabicNumber("007"));
        QVERIFY(!CCommonHelper::isArabicNumber(""));
        QVERIFY(!CCommonHelper::isArabicNumber("12a"));
        QVERIFY(!CCommonHelper::isArabicNumber("１２")); // full-width digits
        QVERIFY(CCommonHelper::numberToChinese(-3).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTitles)
#include "tst_titles.moc"
