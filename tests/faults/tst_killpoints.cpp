// Deterministic kill points: the client ended inside the store's writes at
// the moment a crash does the most harm (the job insert of a save, the job
// delete of an answered create, the service id write-back), started again
// and drained. Nothing may be lost, made twice or left without its id.
#include <QtTest>

#include "FaultRun.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Chapter texts of the client's store that differ from the service's copy
// and have no queued job to take them there: kept here, never sent.
int textsNotOnTheirWay(const FaultRun &world)
{
    int stuck = 0;
    {
        QSqlDatabase client = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("client"));
        client.setDatabaseName(world.storePath());
        QSqlDatabase service = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("service"));
        service.setDatabaseName(QDir(world.serviceData()).filePath(QStringLiteral("service.db")));
        if (!client.open() || !service.open())
            return -1;
        QSqlQuery chapters(client);
        chapters.exec(QStringLiteral("select localId, chapterId, content from tb_chapter"));
        while (chapters.next()) {
            const QString text = chapters.value(2).toString();
            QSqlQuery onService(service);
            onService.prepare(QStringLiteral("select content from chapters where id = ?"));
            onService.addBindValue(chapters.value(1).toInt());
            if (onService.exec() && onService.next() && onService.value(0).toString() == text)
                continue;
            bool queued = false;
            QSqlQuery jobs(client);
            jobs.prepare(QStringLiteral("select content from tb_job where jobType = 1017 and localChapterId = ?"));
            jobs.addBindValue(chapters.value(0).toInt());
            jobs.exec();
            while (jobs.next()) {
                const QJsonObject edit = QJsonDocument::fromJson(jobs.value(0).toString().toUtf8()).object();
                queued = queued || edit.value(QStringLiteral("content")).toString() == text;
            }
            if (!queued && !text.isEmpty())
                ++stuck;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("client"));
    QSqlDatabase::removeDatabase(QStringLiteral("service"));
    return stuck;
}

} // namespace

class TestKillPoints : public QObject
{
    Q_OBJECT

private slots:
    void endedInsideAStoreWrite_data();
    void endedInsideAStoreWrite();
    void endedBetweenAnEditAndItsJob_data();
    void endedBetweenAnEditAndItsJob();
    void endedDuringAnImport();
    void twoComputersSaveOneChapter();
};

void TestKillPoints::endedInsideAStoreWrite_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("point");
    QTest::newRow("job insert of a save") << "save" << "job-insert";
    QTest::newRow("job delete of an answered create") << "create" << "job-delete";
    QTest::newRow("service id write-back") << "create" << "id-write-back";
}

void TestKillPoints::endedInsideAStoreWrite()
{
    QFETCH(QString, mode);
    QFETCH(QString, point);
    static int serial = 0;
    FaultRun world;
    QVERIFY(world.setUp(QStringLiteral("1370000%1").arg(++serial, 4, 10, QLatin1Char('0'))));

    const QStringList arguments = mode == QLatin1String("save")
                                      ? QStringList{mode, world.journal(), point}
                                      : QStringList{mode, point};
    const int ended = world.runDriver(arguments, 60000);
    QVERIFY2(ended == 86, qPrintable(world.lastOutput()));  // ended at the point
    QCOMPARE(textsNotOnTheirWay(world), 0);

    QCOMPARE(world.runDriver({QStringLiteral("drain")}, 120000), 0);
    const QJsonObject figures = world.figures();
    QVERIFY2(!figures.isEmpty(), qPrintable(world.lastOutput()));
    qInfo().noquote() << QTest::currentDataTag() << QJsonDocument(figures).toJson(QJsonDocument::Compact);
    QCOMPARE(figures.value("clientIntegrity").toString(), QStringLiteral("ok"));
    QCOMPARE(figures.value("serviceIntegrity").toString(), QStringLiteral("ok"));
    QCOMPARE(figures.value("losses").toInt(), 0);
    QCOMPARE(figures.value("duplicates").toInt(), 0);
    QCOMPARE(figures.value("stranded").toInt(), 0);
    QCOMPARE(figures.value("jobs").toInt(), 0);
    QVERIFY(figures.value("chapters").toInt() >= 1);
}

// A rename or a recycle ended at its job insert: after a restart and a
// drain, the store and the service agree (the change was either kept with
// its job or not kept at all).
void TestKillPoints::endedBetweenAnEditAndItsJob_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("chapter rename") << "chapter-name";
    QTest::newRow("volume rename") << "volume-name";
    QTest::newRow("chapter recycle") << "chapter-recycle";
}

void TestKillPoints::endedBetweenAnEditAndItsJob()
{
    QFETCH(QString, change);
    static int serial = 0;
    FaultRun world;
    QVERIFY(world.setUp(QStringLiteral("1371000%1").arg(++serial, 4, 10, QLatin1Char('0'))));
    const int ended = world.runDriver({QStringLiteral("edit"), change, QStringLiteral("job-insert")}, 60000);
    QVERIFY2(ended == 86, qPrintable(world.lastOutput()));  // ended at the point

    QCOMPARE(world.runDriver({QStringLiteral("drain")}, 120000), 0);
    const QJsonObject figures = world.figures();
    QVERIFY2(!figures.isEmpty(), qPrintable(world.lastOutput()));
    qInfo().noquote() << QTest::currentDataTag() << QJsonDocument(figures).toJson(QJsonDocument::Compact);
    QCOMPARE(figures.value("clientIntegrity").toString(), QStringLiteral("ok"));
    QCOMPARE(figures.value("mismatches").toInt(), 0);
    QCOMPARE(figures.value("jobs").toInt(), 0);
    QCOMPARE(figures.value("stranded").toInt(), 0);
}

// An import ended inside the store's write of one of its chapter batches:
// after a restart the book is marked incomplete (the author is told), and
// what it holds reaches the service whole.
void TestKillPoints::endedDuringAnImport()
{
    FaultRun world;
    QVERIFY(world.setUp(QStringLiteral("13720000001")));
    // Jobs: the book, its volume, then one per twenty chapters.
    const int ended = world.runDriver({QStringLiteral("import"), QStringLiteral("100")}, 60000, "job-insert:4");
    QVERIFY2(ended == 86, qPrintable(world.lastOutput()));

    QCOMPARE(world.runDriver({QStringLiteral("drain")}, 120000), 0);
    const QJsonObject figures = world.figures();
    QVERIFY2(!figures.isEmpty(), qPrintable(world.lastOutput()));
    qInfo().noquote() << QJsonDocument(figures).toJson(QJsonDocument::Compact);
    QCOMPARE(figures.value("incompleteBooks").toInt(), 1);
    QCOMPARE(figures.value("silentlyPartial").toInt(), 0);
    QCOMPARE(figures.value("duplicates").toInt(), 0);
    QCOMPARE(figures.value("stranded").toInt(), 0);
    QCOMPARE(figures.value("jobs").toInt(), 0);

    // An import that is not ended leaves a complete book, unmarked, even
    // with the synchronisation timer ticking throughout.
    QCOMPARE(world.runDriver({QStringLiteral("import"), QStringLiteral("45")}, 120000), 0);
    QCOMPARE(world.runDriver({QStringLiteral("drain")}, 120000), 0);
    const QJsonObject after = world.figures();
    QCOMPARE(after.value("incompleteBooks").toInt(), 1);
    QCOMPARE(after.value("silentlyPartial").toInt(), 0);
    QCOMPARE(after.value("duplicates").toInt(), 0);
    QCOMPARE(after.value("stranded").toInt(), 0);
}

// Two computers of one author save one chapter, each on the version it
// last had, in both orders: both texts end on the service and on both.
void TestKillPoints::twoComputersSaveOneChapter()
{
    FaultRun world;
    QVERIFY(world.setUp(QStringLiteral("13730000001")));
    QVERIFY2(world.twoComputersSaveOneChapter(QStringLiteral("双机甲"), true) == 0, qPrintable(world.lastOutput()));
    QVERIFY2(world.twoComputersSaveOneChapter(QStringLiteral("双机乙"), false) == 0, qPrintable(world.lastOutput()));
    QCOMPARE(world.runDriver({QStringLiteral("drain")}, 120000), 0);
    const QJsonObject figures = world.figures();
    QCOMPARE(figures.value("duplicates").toInt(), 0);
    QCOMPARE(figures.value("stranded").toInt(), 0);
    QCOMPARE(figures.value("jobs").toInt(), 0);
}

QTEST_GUILESS_MAIN(TestKillPoints)
#include "tst_killpoints.moc"
