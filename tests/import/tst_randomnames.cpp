// The random-name engine over name tables in a real store, with a scripted
// random source: join modes, fixed surnames and suffixes, counts, empty and
// missing tables, and the table cache.
#include <QtTest>

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"

#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Lets the rows hold Chinese text and the middle dot as UTF-8 literals.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Type 9 has no row at all; type 12's row is empty.
const QMap<int, QString> kTables{
    {1, "Zhao,Qian"}, {2, "Ouyang"}, {3, "Ming"}, {4, "Hua"}, {5, "Tianming"}, {6, "Xiaohua"},
    {7, "Sato,Ito"}, {8, "Taro"}, {10, "Smith"}, {11, "John,Jack"}, {12, ""}, {13, "Avon"},
    {14, "ton"}, {15, "Qing"}, {16, "zhou,,xian"}, {17, "Elda"}, {18, "Fist"}, {19, "Palm"},
    {20, "Sword"}};

} // namespace

// Each row of draws() pins down a whole run: the scripted source supplies the random values and
// notes the range asked for, so both the names and the order of the draws are compared. The other
// two cases look at the program's own generator and at the table cache.
class TestRandomNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void draws_data();
    void draws();
    void everyNameOfTheSelectedTablesCanCome();
    void tablesAreReadOncePerRun();

private:
    void storeTables(const QMap<int, QString> &tables);

    QTemporaryDir m_root;
    // Values still to be handed out, front first; each draw takes one.
    QList<quint32> m_script;
    QList<quint32> m_bounds;
};

// Replaces the whole of tb_people, so a type missing from the map has no row afterwards, while an
// empty string gives a row with nothing in it. The engine keeps what it has read, so the tables
// must be in place before the first draw of the run.
void TestRandomNames::storeTables(const QMap<int, QString> &tables)
{
    QSqlQuery query(QSqlDatabase::database());
    QVERIFY(query.exec(QStringLiteral("delete from tb_people")));
    for (auto it = tables.constBegin(); it != tables.constEnd(); ++it) {
        QVERIFY(query.prepare(QStringLiteral("insert into tb_people(type,name) values(?,?)")));
        query.addBindValue(it.key());
        query.addBindValue(it.value());
        QVERIFY(query.exec());
    }
}

void TestRandomNames::initTestCase()
{
    QVERIFY(m_root.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(CInkfarnDb::getInstance()->init());
    storeTables(kTables);
    CJobManager::getInstance();
}

void TestRandomNames::init()
{
    m_script.clear();
    m_bounds.clear();
    // Notes the range before choosing the value, and answers 0 once the script has run out, which
    // picks the first entry of the pool. Installed before each case because
    // everyNameOfTheSelectedTablesCanCome() takes the scripted source away.
    CSystemManager::setRandomSource([this](quint32 bound) {
        m_bounds << bound;
        return m_script.isEmpty() ? 0u : m_script.takeFirst();
    });
}

void TestRandomNames::draws_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("kinds");
    QTest::addColumn<int>("genders");
    QTest::addColumn<int>("surnameKinds");
    QTest::addColumn<int>("lengths");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<QList<quint32>>("randoms");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<quint32>>("bounds");  // the range of every draw

    using L = QList<quint32>;
    // Both surnames are drawn before the given names. The pool is Zhao, Qian, Ouyang, so 0 and 2
    // give Zhao and Ouyang; the two following draws come from the single entry Ming.
    QTest::newRow("Chinese, surname then given name")
        << "person" << 1 << 1 << 3 << 1 << 2 << QString() << L{0, 2, 0, 0}
        << QStringList{"ZhaoMing", "OuyangMing"} << L{3, 3, 1, 1};
    QTest::newRow("fixed surname before both lengths")
        << "person" << 1 << 2 << 3 << 3 << 2 << u("林") << L{1, 0}
        << QStringList{u("林Xiaohua"), u("林Hua")} << L{2, 2};
    // Kinds 5 is 1 + 4, so two sets of tables share the pools: surnames Zhao, Qian, Smith and
    // given names Ming, John, Jack. The surnames are drawn first although they are printed last: 2
    // is Smith, 0 is Zhao, then 1 is John and 0 is Ming.
    QTest::newRow("Western among the kinds: given name, dot, surname")
        << "person" << 5 << 1 << 1 << 1 << 2 << QString() << L{2, 0, 1, 0}
        << QStringList{u("John·Smith"), u("Ming·Zhao")} << L{3, 3, 3, 3};
    QTest::newRow("Western with a fixed surname")
        << "person" << 4 << 1 << 0 << 0 << 2 << u("Smith") << L{1, 0}
        << QStringList{u("Jack·Smith"), u("John·Smith")} << L{2, 2};
    QTest::newRow("Japanese male") << "person" << 2 << 1 << 0 << 0 << 1 << QString() << L{1, 0}
                                   << QStringList{"ItoTaro"} << L{2, 1};
    QTest::newRow("empty table gives nothing")
        << "person" << 4 << 2 << 0 << 0 << 3 << u("Smith") << L{} << QStringList() << L{};
    // The two surname draws are made before the given-name pool turns out empty, hence two ranges
    // but no names.
    QTest::newRow("missing table gives given names nothing")
        << "person" << 2 << 2 << 0 << 0 << 2 << QString() << L{0, 1} << QStringList() << L{2, 2};
    QTest::newRow("no gender") << "person" << 1 << 0 << 3 << 3 << 2 << QString() << L{}
                               << QStringList() << L{3, 3};
    QTest::newRow("surnames of two kinds")
        << "surname" << 3 << 0 << 2 << 0 << 3 << QString() << L{0, 1, 2}
        << QStringList{"Ouyang", "Sato", "Ito"} << L{3, 3, 3};
    QTest::newRow("place names with a fixed suffix")
        << "toponym" << 5 << 0 << 0 << 0 << 2 << u("城") << L{1, 0}
        << QStringList{u("Elda城"), u("Qing城")} << L{2, 2};
    // Suffixes are drawn before the places. Their pool is zhou, xian, ton, the empty item left
    // out, so 2 is ton and 1 is xian; the place pool is Qing, Avon, so 0 is Qing and 1 is Avon.
    QTest::newRow("place names with drawn suffixes; empty items are no names")
        << "toponym" << 3 << 0 << 0 << 0 << 2 << QString() << L{2, 1, 0, 1}
        << QStringList{"Qington", "Avonxian"} << L{3, 3, 2, 2};
    QTest::newRow("fantasy places stand alone")
        << "toponym" << 4 << 0 << 0 << 0 << 2 << QString() << L{0, 0}
        << QStringList{"Elda", "Elda"} << L{1, 1};
    QTest::newRow("suffixes") << "suffix" << 2 << 0 << 0 << 0 << 2 << QString() << L{0, 0}
                              << QStringList{"ton", "ton"} << L{1, 1};
    QTest::newRow("techniques of three kinds")
        << "gong" << 7 << 0 << 0 << 0 << 2 << QString() << L{2, 0}
        << QStringList{"Sword", "Fist"} << L{3, 3};
    QTest::newRow("count 0") << "gong" << 7 << 0 << 0 << 0 << 0 << QString() << L{} << QStringList()
                             << L{};
    QTest::newRow("negative count") << "person" << 1 << 1 << 3 << 1 << -3 << QString() << L{}
                                    << QStringList() << L{};
    QTest::newRow("no kind") << "gong" << 0 << 0 << 0 << 0 << 5 << QString() << L{} << QStringList()
                             << L{};
}

void TestRandomNames::draws()
{
    QFETCH(QString, entry);
    QFETCH(int, kinds);
    QFETCH(int, genders);
    QFETCH(int, surnameKinds);
    QFETCH(int, lengths);
    QFETCH(int, count);
    QFETCH(QString, fixed);
    QFETCH(QList<quint32>, randoms);
    QFETCH(QStringList, expected);
    QFETCH(QList<quint32>, bounds);

    m_script = randoms;
    CJobManager *jobs = CJobManager::getInstance();
    // A leftover entry shows that the list is emptied by the call, also when the count is 0 or
    // negative or no kind is chosen.
    QStringList names{u("left over")};
    if (entry == "person")
        jobs->getPersonName(kinds, genders, surnameKinds, lengths, names, count, fixed);
    else if (entry == "surname")
        jobs->getRandomSurname(kinds, surnameKinds, names, count);
    else if (entry == "toponym")
        jobs->getToponym(kinds, names, count, fixed);
    else if (entry == "suffix")
        jobs->getToponymSuffix(kinds, names, count);
    else
        jobs->getGongName(kinds, names, count);
    QCOMPARE(names, expected);
    QCOMPARE(m_bounds, bounds);
}

void TestRandomNames::everyNameOfTheSelectedTablesCanCome()
{
    // The program's own generator over tables of 2 and 1 names, in either
    // order: every name comes, and nothing else.
    CSystemManager::setRandomSource(nullptr);
    for (int kinds : {1, 3}) {
        QStringList names;
        // With at most four names in the pool, 300 even draws leave one of them out with a chance
        // far too small to matter.
        CSystemManager::getInstance()->getRandomSurname(kinds, 1, names, 300);
        QCOMPARE(names.size(), 300);
        const QSet<QString> seen(names.begin(), names.end());
        const QSet<QString> expected = kinds == 1 ? QSet<QString>{"Zhao", "Qian"}
                                                  : QSet<QString>{"Zhao", "Qian", "Sato", "Ito"};
        QCOMPARE(seen, expected);
    }
}

void TestRandomNames::tablesAreReadOncePerRun()
{
    QStringList names;
    CSystemManager::getInstance()->getGongName(2, names, 1);
    QCOMPARE(names, QStringList{"Palm"});
    // Newer tables stored during the run are used after the next start.
    QMap<int, QString> newer = kTables;
    newer[19] = QStringLiteral("Kick");
    storeTables(newer);
    // The store now says Kick, yet the answer stays Palm because the table had already been read.
    CSystemManager::getInstance()->getGongName(2, names, 1);
    QCOMPARE(names, QStringList{"Palm"});
    // Puts the rows back to what the engine holds in memory.
    storeTables(kTables);
}

QTEST_MAIN(TestRandomNames)
#include "tst_randomnames.moc"
