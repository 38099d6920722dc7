// The sensitive-word engine: bucketing, hit order, own-list rules, the
// pinyin lookup, and the compiled-in pinyin table against its script and
// against GB 2312 itself.
#include <QtTest>

#include "common/CSensitiveWordEngine.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextCodec>

using Hit = std::tuple<int, int, QString>;
Q_DECLARE_METATYPE(QList<Hit>)

namespace {
QList<Hit> hitsOf(const CSensitiveWordEngine &engine)
{
    QList<Hit> hits;
    for (const T_SensitiveHit *hit : engine.hits())
        hits.append(Hit(hit->position, hit->length, hit->word));
    return hits;
}

QByteArray pinyinResource()
{
    QFile file(QStringLiteral(":/res/txt/pinyin.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
} // namespace

class TestSensitiveEngine : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void generalListBuckets();
    void checkDropsTheOldHits();
    void forgetAuthorKeepsTheGeneralList();
    void pinyin_data();
    void pinyin();
    void pinyinTableIsTheScriptsOutput();
    void pinyinTableCoversExactlyGb2312();
};

void TestSensitiveEngine::check_data()
{
    QTest::addColumn<QString>("general");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lists");
    QTest::addColumn<QList<Hit>>("hits");

    const QString zs = QStringLiteral("张三"), zsf = QStringLiteral("张三丰");
    QTest::newRow("contained word reported too")
        << QStringLiteral("张三、 李四 、、张三丰") << QString() << zsf << 1
        << QList<Hit>{Hit(0, 2, zs), Hit(0, 3, zsf)};
    QTest::newRow("own list keeps empty pieces") << QString() << QStringLiteral("a、、b")
                                                 << QStringLiteral("b a") << 2
                                                 << QList<Hit>{Hit(2, 1, QStringLiteral("a")), Hit(0, 1, QStringLiteral("b"))};
    QTest::newRow("own word keeps its space, no match") << QString() << QStringLiteral("a、 b")
                                                        << QStringLiteral("ab") << 2
                                                        << QList<Hit>{Hit(0, 1, QStringLiteral("a"))};
    QTest::newRow("own word keeps its space, match") << QString() << QStringLiteral("a、 b")
                                                     << QStringLiteral("x b") << 2
                                                     << QList<Hit>{Hit(1, 2, QStringLiteral(" b"))};
    QTest::newRow("overlapping occurrences") << QString() << QStringLiteral("aa") << QStringLiteral("aaa") << 2
                                             << QList<Hit>{Hit(0, 2, QStringLiteral("aa")), Hit(1, 2, QStringLiteral("aa"))};
    QTest::newRow("both lists, general first") << QStringLiteral("仙侠") << QStringLiteral("仙侠")
                                               << QStringLiteral("好仙侠") << 3
                                               << QList<Hit>{Hit(1, 2, QStringLiteral("仙侠")), Hit(1, 2, QStringLiteral("仙侠"))};
    QTest::newRow("by key, not by position") << QStringLiteral("甲、乙") << QString() << QStringLiteral("甲乙") << 1
                                             << QList<Hit>{Hit(1, 1, QStringLiteral("乙")), Hit(0, 1, QStringLiteral("甲"))};
    QTest::newRow("lists 0") << QStringLiteral("甲") << QStringLiteral("甲") << QStringLiteral("甲") << 0 << QList<Hit>{};
    QTest::newRow("lists 2 with an empty own list") << QStringLiteral("甲") << QString() << QStringLiteral("甲") << 2
                                                    << QList<Hit>{};
    QTest::newRow("case-sensitive") << QStringLiteral("Ab") << QString() << QStringLiteral("ab AB Ab") << 1
                                    << QList<Hit>{Hit(6, 2, QStringLiteral("Ab"))};
    QTest::newRow("full-width comma is no separator") << QString() << QStringLiteral("词一，词二")
                                                      << QStringLiteral("词一") << 2 << QList<Hit>{};
}

void TestSensitiveEngine::check()
{
    QFETCH(QString, general);
    QFETCH(QString, own);
    QFETCH(QString, text);
    QFETCH(int, lists);
    QFETCH(QList<Hit>, hits);
    CSensitiveWordEngine engine;
    engine.setNormalWords(general);
    engine.setCustomWords(own);
    QCOMPARE(engine.customWordsText(), own);
    // A check before leaves hits that this one must drop.
    engine.checkText(text + general + own, 3);
    QCOMPARE(engine.checkText(text, lists), hits.size());
    QCOMPARE(hitsOf(engine), hits);
}

void TestSensitiveEngine::generalListBuckets()
{
    CSensitiveWordEngine engine;
    engine.setNormalWords(QStringLiteral("张三、 李四 、、张三丰"));
    QCOMPARE(engine.checkText(QStringLiteral("李四张三丰"), 1), 3);
    // 张 (U+5F20) sorts before 李 (U+674E): the 张 bucket first, in stored order.
    QCOMPARE(hitsOf(engine), (QList<Hit>{Hit(2, 2, QStringLiteral("张三")), Hit(2, 3, QStringLiteral("张三丰")),
                                         Hit(0, 2, QStringLiteral("李四"))}));
    // Loading the general list again adds to it: every listing is reported.
    engine.setNormalWords(QStringLiteral("李四"));
    QCOMPARE(engine.checkText(QStringLiteral("李四"), 1), 2);
}

void TestSensitiveEngine::checkDropsTheOldHits()
{
    CSensitiveWordEngine engine;
    engine.setNormalWords(QStringLiteral("甲"));
    QCOMPARE(engine.checkText(QStringLiteral("甲甲"), 1), 2);
    QCOMPARE(engine.checkText(QString(), 1), 0);
    QVERIFY(engine.hits().isEmpty());
}

void TestSensitiveEngine::forgetAuthorKeepsTheGeneralList()
{
    CSensitiveWordEngine engine;
    engine.setNormalWords(QStringLiteral("甲"));
    engine.setCustomWords(QStringLiteral("乙"));
    QCOMPARE(engine.checkText(QStringLiteral("甲乙"), 3), 2);
    engine.forgetAuthor();
    QVERIFY(engine.hits().isEmpty());
    QCOMPARE(engine.customWordsText(), QString());
    QCOMPARE(engine.checkText(QStringLiteral("甲乙"), 2), 0);
    QCOMPARE(engine.checkText(QStringLiteral("甲乙"), 1), 1);
}

void TestSensitiveEngine::pinyin_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("syllable");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("Latin letter") << QStringLiteral("A") << QString();
    QTest::newRow("中") << QStringLiteral("中") << QStringLiteral("zhong");
    QTest::newRow("first character only") << QStringLiteral("中国") << QStringLiteral("zhong");
    QTest::newRow("了 pinned") << QStringLiteral("了") << QStringLiteral("liao");
    QTest::newRow("的") << QStringLiteral("的") << QStringLiteral("de");
    QTest::newRow("啊") << QStringLiteral("啊") << QStringLiteral("a");
    QTest::newRow("traditional form") << QStringLiteral("國") << QString();
    QTest::newRow("u-umlaut") << QStringLiteral("绿") << QStringLiteral("lv");
    QTest::newRow("ue after n") << QStringLiteral("虐") << QStringLiteral("nue");
    QTest::newRow("仙") << QStringLiteral("仙") << QStringLiteral("xian");
    QTest::newRow("nul") << QString(QChar(0)) << QString();
}

void TestSensitiveEngine::pinyin()
{
    QFETCH(QString, character);
    QFETCH(QString, syllable);
    CSensitiveWordEngine engine;
    QCOMPARE(engine.getPinyin(character), syllable);
}

void TestSensitiveEngine::pinyinTableIsTheScriptsOutput()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("pinyin.txt"));
    QProcess script;
    script.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(INKFARN_SOURCE_DIR "/scripts/make_pinyin.py"), out});
    QVERIFY(script.waitForFinished(60000));
    QVERIFY2(script.exitCode() == 0, script.readAllStandardError().constData());
    QFile made(out);
    QVERIFY(made.open(QIODevice::ReadOnly));
    const QByteArray compiled = pinyinResource();
    QVERIFY(!compiled.isEmpty());
    QVERIFY(made.readAll() == compiled);
}

void TestSensitiveEngine::pinyinTableCoversExactlyGb2312()
{
    const QByteArray table = pinyinResource();
    // ASCII, CR LF between lines, none after the last.
    for (const char c : table)
        QVERIFY(uchar(c) < 0x80);
    QVERIFY(!table.endsWith('\n') && !table.endsWith('\r'));
    QCOMPARE(table.count('\r'), table.count('\n'));
    QCOMPARE(table.count("\r\n"), table.count('\n'));

    static const QRegularExpression shape(QStringLiteral("^[a-z]+(,0x[0-9a-f]{4})+$"));
    QSet<int> listed;
    QSet<QString> syllables;
    for (const QByteArray &line : table.split('\n')) {
        const QString text = QString::fromLatin1(line).remove(QLatin1Char('\r'));
        QVERIFY2(shape.match(text).hasMatch(), qPrintable(text));
        const QStringList fields = text.split(QLatin1Char(','));
        QVERIFY2(!syllables.contains(fields.first()), qPrintable(fields.first()));
        syllables.insert(fields.first());
        for (int i = 1; i < fields.size(); ++i) {
            const int code = fields.at(i).toInt(nullptr, 16);
            QVERIFY2(!listed.contains(code), qPrintable(fields.at(i)));
            listed.insert(code);
        }
    }

    // GB 2312 levels 1 and 2: first byte B0-F7, second A1-FE, less D7FA-D7FE.
    QTextCodec *gb = QTextCodec::codecForName("GB18030");
    QVERIFY(gb);
    QSet<int> hanzi;
    for (int first = 0xB0; first <= 0xF7; ++first) {
        for (int second = 0xA1; second <= 0xFE; ++second) {
            if (first == 0xD7 && second >= 0xFA)
                continue;
            QByteArray code;
            code.append(char(first)).append(char(second));
            const QString decoded = gb->toUnicode(code);
            QCOMPARE(decoded.size(), 1);
            hanzi.insert(decoded.at(0).unicode());
        }
    }
    QCOMPARE(hanzi.size(), 6763);
    QCOMPARE(listed.size(), 6763);
    QVERIFY(listed == hanzi);
    // And back: every listed character is such a two-byte code.
    for (const int code : qAsConst(listed)) {
        const QByteArray bytes = gb->fromUnicode(QString(QChar(code)));
        QCOMPARE(bytes.size(), 2);
    }
}

QTEST_GUILESS_MAIN(TestSensitiveEngine)
#include "tst_sensitiveengine.moc"
