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

struct NotebookFigures
{
    int books = -1;     // tutorial books in the store
    int chapters = -1;  // their chapters
    int texts = -1;     // of which with a text
    int marked = -1;    // the author's "notebook made" mark
};

NotebookFigures notebookFigures(const QString &storePath)
{
    NotebookFigures figures;
    {
        QSqlDatabase client = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("notebook"));
        client.setDatabaseName(storePath);
        if (client.open()) {
            auto scalar = [&client](const QString &sql) {
                QSqlQuery query(client);
                return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
            };
            figures.books = scalar(QStringLiteral("select count(*) from tb_book where bookId = -1024"));
            figures.chapters = scalar(QStringLiteral(
                "select count(*) from tb_chapter where localBookId in (select localId from tb_book where bookId = -1024)"));
            figures.texts = scalar(QStringLiteral(
                "select count(*) from tb_chapter where length(content) > 0 and localBookId in "
                "(select localId from tb_book where bookId = -1024)"));
            figures.marked = scalar(QStringLiteral("select max(isNotebook) from tb_system_conf"));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("notebook"));
    return figures;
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
    void importEndedAtOnceLeavesNoEmptyBook();
    void twoComputersSaveOneChapter();
    void storeThatWentBackLosesNoNewerText_data();
    void storeThatWentBackLosesNoNewerText();
    void machineCrashTakesBackOnlyTheLastMoment_data();
    void machineCrashTakesBackOnlyTheLastMoment();
    void machineCrashLeavesNoBookVolumeOrNoteOnTheServiceOnly();
    void tutorialNotebookIsWholeAfterAKill_data();
    void tutorialNotebookIsWholeAfterAKill();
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

    // The author's other computer shows the partial book marked too.
    QCOMPARE(world.runSecondDriver({QStringLiteral("drain")}, 120000), 0);
    const QJsonObject elsewhere = world.secondFigures();
    QVERIFY2(!elsewhere.isEmpty(), qPrintable(world.lastOutput()));
    qInfo().noquote() << "second computer" << QJsonDocument(elsewhere).toJson(QJsonDocument::Compact);
    QCOMPARE(elsewhere.value("incompleteBooks").toInt(), 1);
    QCOMPARE(elsewhere.value("silentlyPartial").toInt(), 0);

    // An import that is not ended leaves a complete book, unmarked, even
    // with the synchronisation timer ticking throughout; on the other
    // computer too once the service holds all its chapters.
    QCOMPARE(world.runDriver({QStringLiteral("import"), QStringLiteral("45")}, 120000), 0);
    QCOMPARE(world.runDriver({QStringLiteral("drain")}, 120000), 0);
    const QJsonObject after = world.figures();
    QCOMPARE(after.value("incompleteBooks").toInt(), 1);
    QCOMPARE(after.value("silentlyPartial").toInt(), 0);
    QCOMPARE(after.value("duplicates").toInt(), 0);
    QCOMPARE(after.value("stranded").toInt(), 0);
    QCOMPARE(world.runSecondDriver({QStringLiteral("drain")}, 120000), 0);
    const QJsonObject afterElsewhere = world.secondFigures();
    QCOMPARE(afterElsewhere.value("incompleteBooks").toInt(), 1);
    QCOMPARE(afterElsewhere.value("silentlyPartial").toInt(), 0);
}

// An import ended before it stored a chapter leaves no empty book behind,
// on this computer, the service or the other computer.
void TestKillPoints::importEndedAtOnceLeavesNoEmptyBook()
{
    FaultRun world;
    QVERIFY(world.setUp(QStringLiteral("13720000002")));
    // Jobs: the book, its volume, then the chapters: ended at the volume.
    const int ended = world.runDriver({QStringLiteral("import"), QStringLiteral("100")}, 60000, "job-insert:2");
    QVERIFY2(ended == 86, qPrintable(world.lastOutput()));
    QCOMPARE(world.runDriver({QStringLiteral("drain")}, 120000), 0);
    QCOMPARE(world.runSecondDriver({QStringLiteral("drain")}, 120000), 0);
    QCOMPARE(world.runDriver({QStringLiteral("drain")}, 120000), 0);
    const QJsonObject here = world.figures();
    const QJsonObject elsewhere = world.secondFigures();
    QVERIFY2(!here.isEmpty() && !elsewhere.isEmpty(), qPrintable(world.lastOutput()));
    qInfo().noquote() << QJsonDocument(here).toJson(QJsonDocument::Compact)
                      << QJsonDocument(elsewhere).toJson(QJsonDocument::Compact);
    QCOMPARE(here.value("importedBooks").toInt(), 0);
    QCOMPARE(elsewhere.value("importedBooks").toInt(), 0);
    QCOMPARE(here.value("serviceImportedBooks").toInt(), 0);
    QCOMPARE(here.value("jobs").toInt(), 0);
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

// The client's store goes back to an earlier copy (a crash of the machine
// before the log reached the disk, a copy put back) after the service took
// a newer text of a chapter from it. A synchronisation brings the newer
// text back; a save made on the old text keeps it as a conflict copy.
void TestKillPoints::storeThatWentBackLosesNoNewerText_data()
{
    QTest::addColumn<bool>("saveFirst");
    QTest::newRow("synchronised after it went back") << false;
    QTest::newRow("saved on the old text") << true;
}

void TestKillPoints::storeThatWentBackLosesNoNewerText()
{
    QFETCH(bool, saveFirst);
    static int serial = 0;
    FaultRun world;
    QVERIFY(world.setUp(QStringLiteral("1374000%1").arg(++serial, 4, 10, QLatin1Char('0'))));
    world.setResumeSession(true);  // one session throughout, as the program keeps it
    const QString chapter = QStringLiteral("回退章");
    QCOMPARE(world.runDriver({QStringLiteral("twin-chapter"), chapter}), 0);
    QCOMPARE(world.runDriver({QStringLiteral("twin-save"), chapter, QStringLiteral("早先的稿子")}), 0);
    QTemporaryDir earlier;
    QVERIFY(world.copyStoreTo(earlier.path()));
    const QString newer = QStringLiteral("后来写的稿子");
    QCOMPARE(world.runDriver({QStringLiteral("twin-save"), chapter, newer}), 0);
    QVERIFY(world.restoreStoreFrom(earlier.path()));

    QStringList texts{newer};
    if (saveFirst) {
        const QString after = QStringLiteral("回退以后写的稿子");
        QCOMPARE(world.runDriver({QStringLiteral("twin-save"), chapter, after}), 0);
        texts << after;
    }
    QCOMPARE(world.runDriver({QStringLiteral("drain")}, 120000), 0);
    QCOMPARE(world.missingTexts(texts), 0);
    const QJsonObject figures = world.figures();
    QCOMPARE(figures.value("duplicates").toInt(), 0);
    QCOMPARE(figures.value("stranded").toInt(), 0);
    QCOMPARE(figures.value("jobs").toInt(), 0);
}

// A crash of the machine mid-work: the store goes back to its last disk
// sync. Every save done before that sync is kept; one done after it is
// either kept (it reached the service) or counted apart.
void TestKillPoints::machineCrashTakesBackOnlyTheLastMoment_data()
{
    QTest::addColumn<bool>("serviceAway");
    QTest::newRow("service reachable") << false;
    QTest::newRow("service frozen: every save still queued") << true;
}

void TestKillPoints::machineCrashTakesBackOnlyTheLastMoment()
{
    QFETCH(bool, serviceAway);
    static int serial = 0;
    FaultRun world;
    QVERIFY(world.setUp(QStringLiteral("1375000%1").arg(++serial, 4, 10, QLatin1Char('0'))));
    const QStringList work{QStringLiteral("work"), QStringLiteral("4242"), QStringLiteral("400"), world.journal()};
    QVERIFY2(world.crashMachineDuring(work, 4000, serviceAway ? 1500 : -1),
             "the driver ended before the crash or never synced");
    QCOMPARE(world.runDriver({QStringLiteral("drain")}, 120000), 0);
    const QJsonObject figures = world.figures();
    QVERIFY2(!figures.isEmpty(), qPrintable(world.lastOutput()));
    qInfo().noquote() << QJsonDocument(figures).toJson(QJsonDocument::Compact);
    QCOMPARE(figures.value("clientIntegrity").toString(), QStringLiteral("ok"));
    QVERIFY2(figures.value("losses").toInt() == 0, qPrintable(world.lastOutput()));
    QCOMPARE(figures.value("duplicates").toInt(), 0);
    QCOMPARE(figures.value("stranded").toInt(), 0);
    QCOMPARE(figures.value("jobs").toInt(), 0);
}

// A book, a volume and a note the service made in the moment before a
// crash of the machine took the store back: the next run's first synchronisation brings
// them back (the download lists no computer its own changes), once each.
void TestKillPoints::machineCrashLeavesNoBookVolumeOrNoteOnTheServiceOnly()
{
    FaultRun world;
    QVERIFY(world.setUp(QStringLiteral("13760000001")));
    world.setResumeSession(true);  // one session throughout, as the program keeps it
    QCOMPARE(world.runDriver({QStringLiteral("twin-chapter"), QStringLiteral("先有的章")}), 0);
    QTemporaryDir earlier;
    QVERIFY(world.copyStoreTo(earlier.path()));
    QCOMPARE(world.runDriver({QStringLiteral("new-book-volume-and-note")}), 0);
    QVERIFY(world.restoreStoreFrom(earlier.path()));

    QCOMPARE(world.runDriver({QStringLiteral("drain")}, 120000), 0);
    const QJsonObject figures = world.figures();
    QVERIFY2(!figures.isEmpty(), qPrintable(world.lastOutput()));
    QCOMPARE(figures.value("duplicates").toInt(), 0);
    QCOMPARE(figures.value("stranded").toInt(), 0);
    QCOMPARE(figures.value("jobs").toInt(), 0);

    // A second run adds nothing more.
    QCOMPARE(world.runDriver({QStringLiteral("drain")}, 120000), 0);
    QCOMPARE(world.figures().value("duplicates").toInt(), 0);
}

void TestKillPoints::tutorialNotebookIsWholeAfterAKill_data()
{
    QTest::addColumn<QString>("point");
    QTest::newRow("after the first chapter") << "notebook-chapter:1";
    QTest::newRow("after the third chapter") << "notebook-chapter:3";
    QTest::newRow("before the change commits") << "notebook-marked";
}

// The first sign-in makes the tutorial notebook; the program ended at a
// moment of it leaves nothing of it, and the next sign-in makes it whole.
void TestKillPoints::tutorialNotebookIsWholeAfterAKill()
{
    QFETCH(QString, point);
    static int serial = 0;
    FaultRun world;
    QVERIFY(world.setUp(QStringLiteral("1374000%1").arg(++serial, 4, 10, QLatin1Char('0'))));

    QVERIFY2(world.runDriver({QStringLiteral("notebook"), point}, 60000) == 86, qPrintable(world.lastOutput()));
    const NotebookFigures ended = notebookFigures(world.storePath());
    QCOMPARE(ended.books, 0);
    QCOMPARE(ended.chapters, 0);
    QCOMPARE(ended.marked, 0);

    QVERIFY2(world.runDriver({QStringLiteral("notebook")}, 60000) == 0, qPrintable(world.lastOutput()));
    const NotebookFigures whole = notebookFigures(world.storePath());
    QCOMPARE(whole.books, 1);
    QCOMPARE(whole.chapters, 4);  // every chapter the program ships
    QCOMPARE(whole.texts, 4);
    QCOMPARE(whole.marked, 1);

    // Made once: a later sign-in leaves it as it is.
    QVERIFY2(world.runDriver({QStringLiteral("notebook")}, 60000) == 0, qPrintable(world.lastOutput()));
    QCOMPARE(notebookFigures(world.storePath()).books, 1);
}

QTEST_GUILESS_MAIN(TestKillPoints)
#include "tst_killpoints.moc"
