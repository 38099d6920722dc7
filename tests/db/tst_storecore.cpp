/*
 * Tests the SQLite store from its first start to its disk sync: schema and seeds, rebuild and
 * upgrade at start, folding of queued jobs, and the spreading of service ids to local rows. Queue
 * tests build a JobStep with step() and the on...() wrappers, and queue() passes it to addJob,
 * which writes the resulting job id and type back into the tag. The outcome is then mostly read
 * back with plain SQL through StoreFixture, so the store's own getters are not the only witness.
 * Each test function and each data row starts from a fresh store, so ids and counts begin anew.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

#include <atomic>
#include <mutex>
#include <thread>

#include "StoreFixture.h"
#include "common/JobType.h"

namespace {
// One change handed to CInkfarnDb::addJob.
struct JobStep
{
    // Ids left at 0 mean "none". A local id with a service id of 0, such as localBookId 1 with
    // bookId 0, stands for an object the service has not numbered yet, and several delete rules
    // depend on that.
    int type = 0;
    int localBookId = 0;
    int bookId = 0;
    int localChapterId = 0;
    int chapterId = 0;
    int localMemoId = 0;
    int memoId = 0;
    QString content;
    int createTime = 0;
    int ext1 = 0;
};

// Differs from uid 8, which the queue tests use for another author's rows.
constexpr int kAuthor = 7;

// Leaves all ids at 0. The wrappers below take the step by value, fill in ids and return it, so
// calls nest: onBook(step(1002, "name", 90), 1, 0) is a job for local book 1 without a service id.
JobStep step(int type, const QString &content, int createTime, int ext1 = 0)
{
    JobStep s;
    s.type = type;
    s.content = content;
    s.createTime = createTime;
    s.ext1 = ext1;
    return s;
}

JobStep onBook(JobStep s, int localBookId, int bookId)
{
    s.localBookId = localBookId;
    s.bookId = bookId;
    return s;
}

// Puts the chapter into local book 1, the book used by the folding cases, so that a job deleting
// that book also has chapter jobs to deal with.
JobStep onChapter(JobStep s, int localChapterId, int chapterId)
{
    s.localBookId = 1;
    s.localChapterId = localChapterId;
    s.chapterId = chapterId;
    return s;
}

JobStep onMemo(JobStep s, int localMemoId, int memoId)
{
    s.localMemoId = localMemoId;
    s.memoId = memoId;
    return s;
}

// Returns the tag as addJob left it. jobId is the row that now holds the change, 0 when nothing
// had to be queued, and -1, set here, when addJob failed. jobType may differ from s.type, since
// some types are stored as another one.
T_Http_Custom queue(const JobStep &s)
{
    T_Http_Custom tag;
    tag.uid = kAuthor;
    tag.jobType = s.type;
    tag.localBookId = s.localBookId;
    tag.bookId = s.bookId;
    tag.localChapterId = s.localChapterId;
    tag.chapterId = s.chapterId;
    tag.localMemoId = s.localMemoId;
    tag.memoId = s.memoId;
    if (!CInkfarnDb::getInstance()->addJob(tag, s.content, s.createTime, s.ext1))
        tag.jobId = -1;
    return tag;
}

// QJsonObject keeps its keys sorted and the compact form has no spaces, so equal objects give
// equal strings and can be compared as text.
QString json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QStringList columnsOf(const QString &table)
{
    QStringList names;
    QSqlQuery query("pragma table_info(" + table + ")");
    while (query.next())
        names << query.value(1).toString();
    return names;
}
} // namespace

// QTest::addColumn and QFETCH need these types known to QVariant. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(JobStep)
Q_DECLARE_METATYPE(QList<JobStep>)

class TestStoreCore : public QObject
{
    Q_OBJECT
    StoreFixture store;

private slots:
    // Qt Test calls this before each test function and again before each data row. If the check
    // fails, the test function itself is skipped.
    void init()
    {
        QVERIFY(store.open());
    }

    // ---- life cycle ------------------------------------------------------

    void firstStartBuildsSchemaWithSeeds()
    {
        QVERIFY(QFile::exists(store.dbPath()));
        // SQLite's own tables, such as sqlite_sequence, do not match the pattern and stay out of
        // the count.
        QCOMPARE(store.count("sqlite_master", "type = 'table' and name like 'tb_%'"), 18);
        for (const char *index : {"bookId", "chapterId", "getLocalChapter", "localBookId", "type",
                                  "date"})
            QCOMPARE(store.count("sqlite_master", "type = 'index' and name = ?", {index}), 1);
        QCOMPARE(store.count("tb_cate"), 76);
        QCOMPARE(store.count("tb_cate", "fId = 1"), 12);
        QCOMPARE(store.count("tb_cate", "fId = 2"), 10);
        // The 76 rows less the 12 and 10 counted above leave 54, and the child counts have to add
        // up to the same number.
        QCOMPARE(store.scalar("select sum(childCount) from tb_cate").toInt(), 54);
        QCOMPARE(store.scalar("select cateName from tb_cate where cateId = 50221").toString(),
                 QString::fromUtf8("职场生涯"));
        QCOMPARE(store.count("tb_people"), 12);
        // Position type - 1 holds the expected length of that type's list: type 3 has 1648 names.
        // The row ids run on from 73, so type 1 is row 73 and type 12 is row 84.
        const QList<int> sizes{99, 28, 1648, 328, 559, 938, 582, 166, 161, 103, 495, 495};
        for (int type = 1; type <= 12; ++type) {
            QCOMPARE(store.scalar("select id from tb_people where type = ?", {type}).toInt(),
                     72 + type);
            QStringList names;
            store.db()->getPeopleNames(type, names);
            QCOMPARE(names.size(), sizes.at(type - 1));
        }
        const QString words =
            store.scalar("select words from tb_sensitive_words where id = 1 and uid = 0 and type = 1")
                .toString();
        // U+3001, the ideographic comma, separates the words. split() keeps empty parts, so a
        // doubled or trailing separator would change the count too.
        QCOMPARE(words.split(QChar(0x3001)).size(), 1517);
        QSqlQuery sys("select * from tb_sys");
        QVERIFY(sys.next());
        QCOMPARE(sys.value("cateVersion").toInt(), 1);
        QCOMPARE(sys.value("sensitiveVersion").toInt(), 3);
        QCOMPARE(sys.value("peopleNameVersion").toInt(), 1);
        QCOMPARE(sys.value("maleCateCount").toInt(), 12);
        QCOMPARE(sys.value("femaleCateCount").toInt(), 10);
        // The column's declared default is pc, as schemaScriptAndDeclarations checks, so this
        // value has to come from the seed row itself.
        QCOMPARE(sys.value("updateType").toString(), QString("windows"));
        QCOMPARE(sys.value("updateVersionName").toString(), QString("v2.0.0"));
        QCOMPARE(sys.value("isFirstRun").toInt(), 1);
        QCOMPARE(sys.value("userGuide").toInt(), 0);
        // There must be exactly one settings row; a second one would make the unfiltered select
        // above ambiguous.
        QVERIFY(!sys.next());
    }

    // One row per table with its full column list. The lists are compared in order and with case,
    // so a column that is added, moved or respelled in the schema must be changed here as well.
    void schemaColumns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("tb_book") << "tb_book" << QStringList{
            "localId", "bookId", "authorId", "bookName", "cateFid", "cateId", "channelType",
            "chapterCount", "coverUrl", "localCover", "createTime", "intro", "updateTime",
            "wordNum", "lastEditChapterId", "orderType", "money", "status", "recyleTime",
            "importState"};
        QTest::newRow("tb_volume") << "tb_volume" << QStringList{
            "localId", "volumeId", "localBookId", "bookId", "volumeName", "status", "createTime",
            "orderNum"};
        QTest::newRow("tb_chapter") << "tb_chapter" << QStringList{
            "localId", "chapterId", "localBookId", "bookId", "orderNum", "name", "content",
            "wordCount", "status", "createTime", "updateTime", "recycleTime", "localVolumeId",
            "volumeId", "serviceVersion", "sentTokens"};
        QTest::newRow("tb_contentblade") << "tb_contentblade" << QStringList{
            "localId", "uid", "localBookId", "localChapterId", "bookId", "chapterId", "bladeId",
            "content", "wordCount", "createTime"};
        QTest::newRow("tb_outline") << "tb_outline" << QStringList{
            "localId", "outlineId", "localBookId", "bookId", "type", "title", "content",
            "createTime", "orderNum"};
        QTest::newRow("tb_memo") << "tb_memo" << QStringList{
            "localId", "memoId", "color", "content", "updateTIme", "colorUpdateTime", "uid",
            "bookId", "chapterId", "localBookId", "localChapterId", "x", "y", "isHold", "width",
            "height"};
        QTest::newRow("tb_job") << "tb_job" << QStringList{
            "jobId", "uid", "jobType", "localBookId", "bookId", "localChapterId", "chapterId",
            "localMemoId", "memoId", "content", "createTime", "ext1", "localVolumeId", "volumeId"};
        QTest::newRow("tb_user") << "tb_user" << QStringList{
            "uid", "authorName", "sex", "sign", "birthday", "isBindWx", "headImgUrl",
            "localHeadImg", "token", "uniqueCode", "style", "windowSize", "userLevel",
            "userScore", "isFollow"};
        QTest::newRow("tb_creation_conf") << "tb_creation_conf" << QStringList{
            "uid", "fontSize", "fontFamily", "isBlod", "isItalics", "isUnderLine", "isFocusing",
            "isFocusLine", "isCenter", "isAutoPunctuation", "fontColor", "isIndent", "isSpaces"};
        QTest::newRow("tb_system_conf") << "tb_system_conf" << QStringList{
            "uid", "isAutoOpen", "isShowMsgPt", "isRecvMsg", "isTray", "isSound", "hideKey",
            "isAutoUpdate", "sensitiveStatus", "isLock", "memoCount", "pwdLockType",
            "pwdLockTime", "pwdLockPwd", "isNotebook"};
        QTest::newRow("tb_lock") << "tb_lock" << QStringList{
            "uid", "lockType", "lockWords", "lockTime", "writeWords", "writeTime"};
        QTest::newRow("tb_statistics") << "tb_statistics" << QStringList{
            "id", "uid", "date", "writeTime", "wordCount", "writeSpeed", "wordCountAll",
            "netIncrease", "outlineNum", "memoNum"};
        QTest::newRow("tb_client_statistics") << "tb_client_statistics" << QStringList{
            "id", "uid", "date", "uv"};
        QTest::newRow("tb_sys") << "tb_sys" << QStringList{
            "lastUid", "lastLoginTime", "cateVersion", "sensitiveVersion", "peopleNameVersion",
            "levelVersion", "maleCateCount", "femaleCateCount", "updateType", "updateChannel",
            "updateVersion", "updateVersionName", "isFirstRun", "userGuide"};
        QTest::newRow("tb_cate") << "tb_cate" << QStringList{
            "cateId", "fId", "cateName", "channelType", "childCount"};
        QTest::newRow("tb_level") << "tb_level" << QStringList{
            "id", "name", "score", "img", "photo_frame", "small_img", "small_photo_frame",
            "small_medal"};
        QTest::newRow("tb_people") << "tb_people" << QStringList{"id", "type", "name"};
        QTest::newRow("tb_sensitive_words") << "tb_sensitive_words" << QStringList{
            "id", "uid", "type", "words"};
    }
    void schemaColumns()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QCOMPARE(columnsOf(table), columns);
    }

    // Checks the script as text, then the declarations SQLite derived from it in the running
    // store. The text part guards the form of the script, the second part the types, not-null
    // flags and defaults of selected columns.
    void schemaScriptAndDeclarations()
    {
        QFile script(":/res/db/new.sql");
        QVERIFY(script.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(script.readAll());
        QVERIFY(text.startsWith("PRAGMA foreign_keys = OFF;\r\n"));
        QCOMPARE(text.count("CREATE TABLE \"tb_"), 18);
        QCOMPARE(text.count(QRegularExpression("CREATE (UNIQUE )?INDEX")), 6);
        // Once its line breaks are removed, as schemaScriptHasNoFailingStatement does, a line
        // comment would swallow the rest of its statement.
        QVERIFY(!text.contains("--"));

        // defaultValue is the text of the default expression as SQLite reports it, so quotation
        // marks written in the schema show up: updateVersionName has them, updateType has none. A
        // column without a default reports null, which reads as an empty string.
        struct Decl { const char *table; const char *column; const char *type; int notNull;
                      const char *defaultValue; };
        const Decl decls[] = {
            {"tb_book", "money", "REAL", 1, "0.00"},
            {"tb_book", "status", "INTEGER", 1, "1"},
            {"tb_chapter", "status", "INTEGER", 1, "1"},
            {"tb_creation_conf", "fontSize", "INTEGER", 1, "14"},
            {"tb_creation_conf", "isIndent", "INTEGER", 1, "1"},
            {"tb_system_conf", "sensitiveStatus", "INTEGER", 1, "3"},
            {"tb_system_conf", "pwdLockPwd", "TEXT", 0, ""},
            {"tb_sys", "updateType", "TEXT", 1, "pc"},
            {"tb_sys", "updateVersionName", "TEXT", 1, "\"v2.0.0\""},
            {"tb_memo", "x", "REAL", 1, "0.0"},
            {"tb_statistics", "memoNum", "INTEGER", 1, "0"},
        };
        for (const Decl &d : decls) {
            QSqlQuery info(QString("pragma table_info(%1)").arg(d.table));
            bool found = false;
            while (info.next()) {
                if (info.value(1).toString() != QLatin1String(d.column))
                    continue;
                found = true;
                QCOMPARE(info.value(2).toString(), QString(d.type));
                QCOMPARE(info.value(3).toInt(), d.notNull);
                QCOMPARE(info.value(4).toString(), QString(d.defaultValue));
            }
            // Without this check a missing column would pass unnoticed, because the loop would
            // compare nothing.
            QVERIFY2(found, d.column);
        }
        QSqlQuery keys("pragma table_info(tb_volume)");
        QVERIFY(keys.next());
        // Column 5 is the position within the primary key, counted from 1; 0 would mean the column
        // is not part of it.
        QCOMPARE(keys.value(5).toInt(), 1);  // localId is the row id
    }

    void addedColumnsBehave()
    {
        // A new book is on the shelf; quoted numbers sort as numbers.
        QVERIFY(store.run("insert into tb_book(authorId,bookName) values(1,'b')"));
        QCOMPARE(store.scalar("select status from tb_book").toInt(), 1);
        // The number is quoted on purpose. With a numeric column type SQLite turns '10' into 10;
        // as text, '10' would sort before '2' and the select below would return 10.
        QVERIFY(store.run("insert into tb_volume(localBookId,orderNum,status) values(1,'10',1)"));
        QVERIFY(store.run("insert into tb_volume(localBookId,orderNum,status) values(1,'2',1)"));
        QCOMPARE(store.scalar("select orderNum from tb_volume order by orderNum limit 1").toInt(), 2);
        // A day row inserted without the added counters starts them at 0.
        QVERIFY(store.run("insert into tb_statistics(uid,date) values(1,'2026-01-01')"));
        // In SQL null + 5 is still null, which would read as 0 below. The result is 5 only if the
        // column started at 0.
        QVERIFY(store.run("update tb_statistics set wordCountAll = wordCountAll + 5"));
        QCOMPARE(store.scalar("select wordCountAll from tb_statistics").toInt(), 5);
        // The name-list type is unique.
        QVERIFY(!store.run("insert into tb_people(type,name) values(3,'x')"));
    }

    // An empty file named isCoverDb.txt asks the next start for a new store. init() then moves the
    // old database aside under a backup name, removes the marker and builds the schema and seeds
    // again.
    void rebuildMarkerKeepsBackup()
    {
        QVERIFY(store.run("insert into tb_book(authorId,bookName) values(1,'old book')"));
        QFile marker(store.root() + "/data/db/isCoverDb.txt");
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        QVERIFY(store.db()->init());
        QVERIFY(!marker.exists());
        QCOMPARE(store.count("tb_book"), 0);
        QCOMPARE(store.count("tb_cate"), 76);
        const QStringList backups =
            QDir(store.root() + "/data/db").entryList({"wrt.db.bak-*"}, QDir::Files);
        QCOMPARE(backups.size(), 1);
        // A connection name of its own leaves the default connection, which the fixture's run()
        // uses, on the new store.
        QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "backup_check");
        old.setDatabaseName(store.root() + "/data/db/" + backups.first());
        QVERIFY(old.open());
        {
            // The inner block destroys the query first. removeDatabase() below expects that
            // neither a query nor a QSqlDatabase copy still uses the connection, which is also why
            // old is overwritten with an empty object.
            QSqlQuery q(old);
            QVERIFY(q.exec("select bookName from tb_book") && q.next());
            QCOMPARE(q.value(0).toString(), QString("old book"));
        }
        old.close();
        old = QSqlDatabase();
        QSqlDatabase::removeDatabase("backup_check");
    }

    // If the old store cannot be moved aside, the start has to fail instead of building a new
    // store over it. Both the database and the marker must still be there afterwards, so the next
    // start can try the rebuild again.
    void failedBackupRenameFailsStartAndKeepsStore()
    {
        QVERIFY(store.run("insert into tb_book(authorId,bookName) values(1,'kept book')"));
        const QString folder = store.root() + "/data/db";
        // A dangling link at every backup name of the next seconds: the move
        // aside cannot take that name, even for the super-user.
        const QDateTime now = QDateTime::currentDateTime();
        // The backup name carries the time in seconds, so one link per second is laid for the half
        // minute from now: a start at 12:00:00 finds the names up to 12:00:29 taken. init() has to
        // run within that time.
        for (int s = 0; s < 30; ++s) {
            const QString name = folder + "/wrt.db.bak-" + now.addSecs(s).toString("yyyyMMdd-hhmmss");
            QVERIFY(QFile::link("/nonexistent-folder/none/backup", name));
        }
        QFile marker(folder + "/isCoverDb.txt");
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        QVERIFY(!store.db()->init());
        QVERIFY(marker.exists());
        QVERIFY(QFile::exists(store.dbPath()));
        // Reads the file through a separate connection, so the check does not depend on the state
        // in which the failed init() left the default one.
        QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "kept_check");
        old.setDatabaseName(store.dbPath());
        QVERIFY(old.open());
        {
            QSqlQuery q(old);
            QVERIFY(q.exec("select bookName from tb_book") && q.next());
            QCOMPARE(q.value(0).toString(), QString("kept book"));
        }
        old.close();
        old = QSqlDatabase();
        QSqlDatabase::removeDatabase("kept_check");
    }

    // Runs the schema script statement by statement on an empty in-memory database and collects
    // every error, so one run reports all failing statements together.
    void schemaScriptHasNoFailingStatement()
    {
        QFile script(":/res/db/new.sql");
        QVERIFY(script.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(script.readAll());
        // The line breaks are dropped and not replaced by a space, so words on two lines stay
        // apart only if the script has a space or punctuation there. Splitting at each semicolon
        // likewise requires that no string in the script contains one.
        text.remove("\r\n");
        QSqlDatabase fresh = QSqlDatabase::addDatabase("QSQLITE", "fresh_schema");
        fresh.setDatabaseName(":memory:");
        QVERIFY(fresh.open());
        QStringList failed;
        {
            for (const QString &piece : text.split(';')) {
                if (piece.trimmed().isEmpty())
                    continue;
                QSqlQuery q(fresh);
                if (!q.exec(piece + ';'))
                    failed << piece.trimmed().left(80) + ": " + q.lastError().text();
            }
        }
        fresh.close();
        fresh = QSqlDatabase();
        QSqlDatabase::removeDatabase("fresh_schema");
        // Checked only after the connection is gone: a failing QVERIFY2 returns at once and would
        // leave fresh_schema registered.
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join('\n')));
        // The first start records no error either.
        QVERIFY2(store.db()->lastError().isEmpty(), qPrintable(store.db()->lastError()));
    }

    void storeIsReadableByTheAuthorOnly()
    {
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Masking with the group and other bits must leave nothing. The owner's bits are not
        // compared.
        QCOMPARE(QFile::permissions(store.dbPath()) & others, QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(store.root() + "/data/db") & others, QFileDevice::Permissions());
        // A store made readable by others earlier is tightened at the next start.
        QVERIFY(QFile::setPermissions(store.dbPath(), QFile::permissions(store.dbPath()) | others));
        QVERIFY(store.db()->init());
        QCOMPARE(QFile::permissions(store.dbPath()) & others, QFileDevice::Permissions());
    }

    // A file named update.sql beside the database is run at the next start and then deleted. A
    // failing statement is recorded in lastError() but stops neither the statements after it nor
    // the start.
    void upgradeScriptRunsOnce()
    {
        const QString path = store.root() + "/data/db/update.sql";
        QFile script(path);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The middle line fails and ends in two semicolons, so the runner also meets an empty
        // statement. Rows 1 and 2 must both arrive, which gives the count of 2 below.
        script.write("insert into tb_level(id,name) values(1,'a');\r\n"
                     "insert into no_such_table values(1);;\r\n"
                     "insert into tb_level(id,name) values(2,'b');\r\n");
        script.close();
        QVERIFY(store.db()->init());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(store.count("tb_level"), 2);
        QVERIFY(store.db()->lastError().contains("no_such_table"));
        // The second start finds no script, so the count stays at 2.
        QVERIFY(store.db()->init());
        QCOMPARE(store.count("tb_level"), 2);
    }

    void unreadableUpgradeScriptFailsStart()
    {
        // A folder with the script's name exists but cannot be opened as a file. The start must
        // then fail and not go on as if there were no upgrade to run.
        QVERIFY(QDir().mkpath(store.root() + "/data/db/update.sql"));
        QVERIFY(!store.db()->init());
    }

    // Turns the fresh store into an older one by dropping tb_volume and removing two columns from
    // tb_job. The next init() has to add what is missing.
    void olderDatabaseGainsTablesAndColumns()
    {
        QVERIFY(store.run("drop table tb_volume"));
        // The select copies twelve of the fourteen columns, leaving out localVolumeId and
        // volumeId. Dropping tb_job and renaming the copy then puts the shorter table in its
        // place.
        QVERIFY(store.run("create table tb_job2 as select jobId,uid,jobType,localBookId,bookId,"
                          "localChapterId,chapterId,localMemoId,memoId,content,createTime,ext1 "
                          "from tb_job"));
        QVERIFY(store.run("drop table tb_job"));
        QVERIFY(store.run("alter table tb_job2 rename to tb_job"));
        QVERIFY(!columnsOf("tb_job").contains("localVolumeId"));
        QVERIFY(store.db()->init());
        QVERIFY(columnsOf("tb_job").contains("localVolumeId"));
        QVERIFY(columnsOf("tb_job").contains("volumeId"));
        QCOMPARE(columnsOf("tb_volume").size(), 8);
        // Writing a volume job proves that the regained columns can be used by insertJob, not just
        // that they are listed.
        T_Http_Custom tag;
        tag.jobType = JobType::VolumeCreate;
        tag.localVolumeId = 3;
        QVERIFY(store.db()->insertJob(tag, "{}", 1, 0));
        QVERIFY(tag.jobId >= 1);
    }

    // ---- statement execution ---------------------------------------------

    void genericOperationsCheckNames_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("schema names") << "tb_book" << "bookName" << true;
        QTest::newRow("unknown table") << "tb_book; drop table tb_job" << "bookName" << false;
        QTest::newRow("unknown column") << "tb_book" << "bookName = 1 or 1" << false;
    }
    // Names cannot be bound as values, so these operations take a table or column only if the
    // schema has it. Otherwise they return false, and the table named in the crafted text must
    // still exist at the end.
    void genericOperationsCheckNames()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(bool, accepted);
        QVERIFY(store.run("insert into tb_book(authorId,bookName) values(1,'b')"));
        QCOMPARE(store.db()->updateTextColumn(table, "localId", 1, column, "x"), accepted);
        // In the accepted case no book is named 5, so nothing is deleted and the result is still
        // true. It tells that the statement ran, not that a row matched.
        QCOMPARE(store.db()->deleteRow(table, column, 5), accepted);
        QCOMPARE(store.count("sqlite_master", "name = 'tb_job'"), 1);
    }

    void lastInsertIdAndErrors()
    {
        // An empty table and an unknown one both give -1, so a caller cannot tell them apart by
        // the result.
        QCOMPARE(store.db()->lastInsertId("tb_job"), -1);
        QCOMPARE(store.db()->lastInsertId("no_table"), -1);
        QSqlQuery bad;
        QVERIFY(!store.db()->sqlExec(bad, "insert into tb_missing values(1)"));
        // This update succeeds after the failed insert, and the error text below still has to name
        // tb_missing. A later success therefore does not clear the last error.
        QVERIFY(store.db()->updateIntColumn("tb_sys", "lastUid", 0, "userGuide", 2));
        T_Http_S head;
        store.db()->dbErrorResult(head);
        QCOMPARE(head.code, 10001);
        QVERIFY(head.msg.startsWith(QString::fromUtf8("数据库错误\n")));
        QVERIFY(head.msg.contains("tb_missing"));
    }

    // The lambda given to callInStoreThread has to run on the thread that opened the store, here
    // the test's own, although a worker thread makes the call.
    void otherThreadsHandWorkToTheStoreThread()
    {
        std::atomic<bool> done{false};
        QThread *ranOn = nullptr;
        bool inserted = false;
        std::thread worker([&] {
            store.db()->callInStoreThread([&] {
                ranOn = QThread::currentThread();
                TC_Books_AddBook request;
                request.book_name = "imported";
                inserted = store.db()->insertBook(request);
            });
            done = true;
        });
        // Waiting this way keeps the event loop of this thread running, which the handed-over call
        // needs. Joining at once would block the very thread that has to do the work.
        QTRY_VERIFY(done);
        // The lambdas capture locals by reference, so the worker has to end before this function
        // does. The join also makes inserted and ranOn safe to read here.
        worker.join();
        QVERIFY(inserted);
        QCOMPARE(ranOn, QThread::currentThread());
        QCOMPARE(store.count("tb_book"), 1);
    }

    // ---- job queue -------------------------------------------------------

    void folding_data()
    {
        QTest::addColumn<QList<JobStep>>("steps");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<bool>("keepsFirstJobId");  // the last tag points at the first row
        QTest::addColumn<int>("tagJobType");        // of the last tag; 0 = nothing queued
        QTest::addColumn<QString>("content");       // of the last tag's row
        QTest::addColumn<int>("createTime");
        QTest::addColumn<int>("ext1");

        const QString a = "{\"p\":1}";
        const QString b = "{\"p\":2}";
        // The pending row takes the new content, keeps its first time of 100 and adds up ext1: 5 +
        // 7 = 12.
        QTest::newRow("points add up (6)")
            << QList<JobStep>{step(6, a, 100, 5), step(6, b, 200, 7)} << 1 << true << 6 << b
            << 100 << 12;
        QTest::newRow("profile edits fold (2)")
            << QList<JobStep>{step(2, a, 100, 0), step(2, b, 200, 0)} << 1 << true << 2 << b
            << 100 << 0;
        // bookName is replaced, while cateId and intro stay from the pending row. The key named
        // other, which the pending row does not have, is not taken over. Unlike types 2 and 6, the
        // row takes the newer time.
        QTest::newRow("book edit keeps keys the change lacks (1006)")
            << QList<JobStep>{onBook(step(1006, "{\"bookName\":\"A\",\"cateId\":3,\"intro\":\"I\"}", 100), 1, 0),
                              onBook(step(1006, "{\"bookName\":\"B\",\"other\":1}", 200), 1, 0)}
            << 1 << true << 1006 << "{\"bookName\":\"B\",\"cateId\":3,\"intro\":\"I\"}" << 200 << 0;
        // The recycle bin can be undone, so the create and text jobs stay and the new row is the
        // third.
        QTest::newRow("book to recycle bin keeps its pending jobs (1005)")
            << QList<JobStep>{onBook(step(1002, "name", 90), 1, 0),
                              onChapter(step(1016, "text", 100), 4, 0),
                              onBook(step(1005, "", 200), 1, 0)}
            << 3 << false << 1005 << "" << 200 << 0;
        // With service id 5 the deletion must be sent, but the edits before it have become
        // pointless. Chapter jobs of the same local book go too, so only the new row is left.
        QTest::newRow("book deleted for good drops its jobs (1028)")
            << QList<JobStep>{onBook(step(1006, "{\"intro\":\"x\"}", 90), 1, 5),
                              onChapter(step(1016, "text", 100), 4, 9),
                              onBook(step(1028, "", 200), 1, 5)}
            << 1 << false << 1028 << "" << 200 << 0;
        // bookId is 0, so the create job was still pending. Dropping it leaves nothing to tell the
        // service, and the tag comes back with jobId 0.
        QTest::newRow("book the service never had: nothing queued (1028)")
            << QList<JobStep>{onBook(step(1002, "name", 90), 1, 0), onBook(step(1028, "", 200), 1, 0)}
            << 0 << false << 0 << "" << 0 << 0;
        // All three changes end in the row of the first, with the title under name and the latest
        // text under content. The tag keeps type 1016 when it merges into a pending row; the next
        // case shows it becoming 1017 when it gets a row of its own.
        QTest::newRow("rename and two text edits merge (1015,1016,1016)")
            << QList<JobStep>{onChapter(step(1015, "Title", 100), 4, 0),
                              onChapter(step(1016, "one", 150), 4, 0),
                              onChapter(step(1016, "two", 200), 4, 0)}
            << 1 << true << 1016 << "{\"content\":\"two\",\"name\":\"Title\"}" << 200 << 0;
        // The plain text is wrapped into a JSON object before it is stored. The apostrophe checks
        // that it passes through the SQL unchanged.
        QTest::newRow("text edit without pending row becomes 1017")
            << QList<JobStep>{onChapter(step(1016, "it's", 100), 4, 0)} << 1 << true << 1017
            << "{\"content\":\"it's\"}" << 100 << 0;
        // Jobs merge only within one chapter: the edit of chapter 5 must not touch the pending
        // text of chapter 4.
        QTest::newRow("edits of another chapter stay apart")
            << QList<JobStep>{onChapter(step(1016, "a", 100), 4, 0),
                              onChapter(step(1016, "b", 200), 5, 0)}
            << 2 << false << 1017 << "{\"content\":\"b\"}" << 200 << 0;
        QTest::newRow("chapter deleted drops its jobs (1011)")
            << QList<JobStep>{onChapter(step(1016, "a", 100), 4, 9),
                              onChapter(step(1010, "", 110), 4, 9),
                              onChapter(step(1011, "", 200), 4, 9)}
            << 1 << false << 1011 << "" << 200 << 0;
        QTest::newRow("chapter the service never had: nothing queued (1011)")
            << QList<JobStep>{onChapter(step(1008, "name", 100), 4, 0),
                              onChapter(step(1011, "", 200), 4, 0)}
            << 0 << false << 0 << "" << 0 << 0;
        // For outline jobs ext1 holds the local id of the outline, here 4, which is how a pending
        // edit of the same outline is found.
        QTest::newRow("outline edit folds and hands back its row (1023)")
            << QList<JobStep>{step(1023, "{\"title\":\"a\"}", 100, 4),
                              step(1023, "{\"title\":\"b\"}", 200, 4)}
            << 1 << true << 1023 << "{\"title\":\"b\"}" << 200 << 4;
        QTest::newRow("outline delete drops create and edit (1024)")
            << QList<JobStep>{step(1022, "{\"type\":1}", 100, 4), step(1023, "{\"x\":1}", 110, 4),
                              step(1024, "{\"outlineId\":12,\"type\":1}", 200, 4)}
            << 1 << false << 1024 << "{\"outlineId\":12,\"type\":1}" << 200 << 4;
        // A step has no field for an outline's service id, so the id is read from the JSON. The
        // outlineId of 0 here means the create job was not sent yet; with 12, as in the case
        // above, the deletion is queued.
        QTest::newRow("outline the service never had: nothing queued (1024)")
            << QList<JobStep>{step(1022, "{\"type\":1}", 100, 4),
                              step(1024, "{\"outlineId\":0,\"type\":1}", 200, 4)}
            << 0 << false << 0 << "" << 0 << 0;
        QTest::newRow("note deleted drops its jobs (3003)")
            << QList<JobStep>{onMemo(step(3005, "t", 100), 2, 3), onMemo(step(3003, "", 200), 2, 3)}
            << 1 << false << 3003 << "" << 200 << 0;
        QTest::newRow("note the service never had: nothing queued (3003)")
            << QList<JobStep>{onMemo(step(3002, "t", 100), 2, 0), onMemo(step(3003, "", 200), 2, 0)}
            << 0 << false << 0 << "" << 0 << 0;
        // The pending colour, stored as plain text, becomes the key color of the merged object.
        // Position and ids come from the move, but its height, width and isHold do not appear,
        // because the pending row had none.
        QTest::newRow("colour then move of a pinned note (3004,3006)")
            << QList<JobStep>{onMemo(step(3004, "#ff0000", 100), 2, 0),
                              onMemo(step(3006, "{\"bookId\":1,\"chapterId\":3,\"height\":8,\"isHold\":1,"
                                                "\"localBookId\":2,\"localChapterId\":4,\"width\":7,"
                                                "\"x\":5,\"y\":6}", 200), 2, 0)}
            << 1 << true << 3006
            << "{\"bookId\":1,\"chapterId\":3,\"color\":\"#ff0000\",\"localBookId\":2,"
               "\"localChapterId\":4,\"x\":5,\"y\":6}"
            << 200 << 0;
        // Here the pending row does have height, width and isHold, and they stay. The position
        // follows the change alone: y becomes 9, and x is dropped because the change has no x.
        QTest::newRow("move drops keys the change lacks, keeps size (3006,3006)")
            << QList<JobStep>{onMemo(step(3006, "{\"height\":8,\"isHold\":1,\"width\":7,\"x\":5,\"y\":6}", 100), 2, 0),
                              onMemo(step(3006, "{\"y\":9}", 200), 2, 0)}
            << 1 << true << 3006 << "{\"height\":8,\"isHold\":1,\"width\":7,\"y\":9}" << 200 << 0;
        QTest::newRow("note text without pending row becomes 3007")
            << QList<JobStep>{onMemo(step(3005, "hello", 100), 2, 0)} << 1 << true << 3007
            << "{\"content\":\"hello\"}" << 100 << 0;
        // Two jobs of the same type stay two rows, each with its own content and time.
        QTest::newRow("statistics jobs are inserted (2006)")
            << QList<JobStep>{step(2006, a, 100), step(2006, b, 200)} << 2 << false << 2006 << b
            << 200 << 0;
        QTest::newRow("other types are inserted (1022)")
            << QList<JobStep>{step(1022, a, 100, 4), step(1022, b, 200, 4)} << 2 << false << 1022
            << b << 200 << 4;
    }
    // Replays the steps of a data row in order, then checks the number of rows, the last tag and
    // the row that tag points at.
    void folding()
    {
        QFETCH(QList<JobStep>, steps);
        QFETCH(int, rowsLeft);
        QFETCH(bool, keepsFirstJobId);
        QFETCH(int, tagJobType);
        QFETCH(QString, content);
        QFETCH(int, createTime);
        QFETCH(int, ext1);

        int firstJobId = 0;
        T_Http_Custom last;
        for (const JobStep &s : steps) {
            last = queue(s);
            // queue() reports a failure as -1, while 0 is valid and means that nothing had to be
            // queued.
            QVERIFY(last.jobId >= 0);
            if (firstJobId == 0)
                firstJobId = last.jobId;
        }
        QCOMPARE(store.count("tb_job"), rowsLeft);
        QCOMPARE(last.uid, kAuthor);
        // There is no row to look at when nothing was queued, so the remaining checks are left
        // out.
        if (tagJobType == 0) {
            QCOMPARE(last.jobId, 0);
            return;
        }
        QVERIFY(last.jobId >= 1);
        QCOMPARE(last.jobType, tagJobType);
        // A false flag makes no claim: such cases are covered by the row count and the content.
        if (keepsFirstJobId)
            QCOMPARE(last.jobId, firstJobId);
        QSqlQuery row;
        row.prepare("select content,createTime,ext1,uid from tb_job where jobId = ?");
        row.addBindValue(last.jobId);
        QVERIFY(row.exec() && row.next());
        QCOMPARE(row.value(0).toString(), content);
        QCOMPARE(row.value(1).toInt(), createTime);
        QCOMPARE(row.value(2).toInt(), ext1);
        QCOMPARE(row.value(3).toInt(), kAuthor);
    }

    void queueReadsOldestOfTheAuthor()
    {
        T_JobData job;
        // A stale id is set first to show that an empty queue resets it to 0 and does not leave
        // the struct as it was.
        job.jobId = 99;
        store.db()->getUserJobData(job, kAuthor);
        QCOMPARE(job.jobId, 0);

        JobStep other = step(1022, "{}", 5);
        T_Http_Custom foreign;
        foreign.uid = 8;
        foreign.jobType = JobType::OutlineCreate;
        // The other author's row goes in first and so is the oldest of all. Reading without a
        // filter on uid would return it in place of the job named first.
        QVERIFY(store.db()->insertJob(foreign, "{}", 1, 0));
        const T_Http_Custom first = queue(onBook(step(1002, "first", 10), 3, 0));
        queue(other);
        store.db()->getUserJobData(job, kAuthor);
        QCOMPARE(job.jobId, first.jobId);
        QCOMPARE(job.jobType, 1002);
        QCOMPARE(job.localBookId, 3);
        QCOMPARE(job.content, QString("first"));
        QCOMPARE(job.uid, kAuthor);

        QVERIFY(store.db()->deleteJob(first.jobId));
        store.db()->getUserJobData(job, kAuthor);
        QCOMPARE(job.jobType, 1022);
        // Clears the whole queue, including the row of uid 8 that the reads for kAuthor skipped.
        QVERIFY(store.db()->clearAllData());
        QCOMPARE(store.count("tb_job"), 0);
    }

    void queueRunnerReadsPendingIdsAndRows()
    {
        T_Http_Custom foreign;
        foreign.uid = 8;
        foreign.jobType = JobType::BookCreate;
        QVERIFY(store.db()->insertJob(foreign, "{}", 1, 0));
        QList<int> mine;
        // Book creations do not fold, so five calls for the same local book give five rows with
        // rising ids.
        for (const char *content : {"a", "b", "c", "d", "e"})
            mine << queue(onBook(step(JobType::BookCreate, content, 10, 4), 3, 0)).jobId;

        // Ids are read in pages: those above afterJobId, at most limit of them. After mine[1] the
        // third, fourth and fifth id remain; after mine[4] the list is empty and the call still
        // returns true.
        struct Case { int afterJobId; int limit; QList<int> expected; };
        const Case cases[] = {
            {0, 4, mine.mid(0, 4)},       // oldest first, the author's only
            {mine[1], 64, mine.mid(2)},   // past the jobs already seen
            {mine[4], 64, {}},
        };
        for (const Case &c : cases) {
            QList<int> ids;
            QVERIFY(store.db()->pendingJobIds(kAuthor, c.afterJobId, c.limit, ids));
            QCOMPARE(ids, c.expected);
        }

        T_JobData job;
        QVERIFY(store.db()->readJob(mine[2], job));
        QCOMPARE(job.jobId, mine[2]);
        QCOMPARE(job.uid, kAuthor);
        QCOMPARE(job.jobType, int(JobType::BookCreate));
        QCOMPARE(job.localBookId, 3);
        QCOMPARE(job.content, QString("c"));
        QCOMPARE(job.createTime, 10);
        QCOMPARE(job.ext1, 4);
        QVERIFY(store.db()->deleteJob(mine[2]));
        QVERIFY(!store.db()->readJob(mine[2], job));

        // A failed read is no empty queue.
        QVERIFY(store.run("drop table tb_job"));
        // The false result is what separates a failed read from an empty queue, so callers have to
        // check it and not just the list.
        QList<int> ids;
        QVERIFY(!store.db()->pendingJobIds(kAuthor, 0, 4, ids));
        QVERIFY(!store.db()->readJob(mine[0], job));
    }

    // A pending edit counts as text only if its JSON has the key content. The rename holds just
    // name, so it does not count until the second job is there. insertJob is used because addJob
    // would merge the two into one row.
    void pendingChapterTextIsSeen()
    {
        T_Http_Custom rename;
        rename.uid = kAuthor;
        rename.jobType = JobType::ChapterEdit;
        rename.localChapterId = 5;
        QVERIFY(store.db()->insertJob(rename, json({{"name", "New"}}), 1, 0));
        QVERIFY(!store.db()->hasPendingChapterText(5));

        T_Http_Custom edit = rename;
        QVERIFY(store.db()->insertJob(edit, json({{"content", "text"}}), 2, 0));
        QVERIFY(store.db()->hasPendingChapterText(5));
        QVERIFY(!store.db()->hasPendingChapterText(6));
    }

    // With the table gone both calls must fail visibly. The -1 keeps this apart from the 0 of a
    // change that needs no job; mixing them up would lose the change silently.
    void failedQueueIsReported()
    {
        QVERIFY(store.run("drop table tb_job"));
        T_Http_Custom tag = queue(onChapter(step(1016, "text", 100), 4, 0));
        QCOMPARE(tag.jobId, -1);
        tag = queue(step(1099, "x", 100));
        QCOMPARE(tag.jobId, -1);
    }

    // ---- service id write-back ---------------------------------------------

    void bookIdReachesEveryRow()
    {
        QVERIFY(store.run("insert into tb_book(authorId,bookName) values(1,'b')"));
        const int book = store.scalar("select localId from tb_book").toInt();
        for (const char *sql : {"insert into tb_volume(localBookId) values(?)",
                                "insert into tb_chapter(localBookId,bookId) values(?,0)",
                                "insert into tb_contentblade(localBookId) values(?)",
                                "insert into tb_memo(localBookId) values(?)",
                                "insert into tb_outline(localBookId) values(?)"})
            QVERIFY(store.run(sql, {book}));
        queue(onBook(step(1006, "{\"intro\":\"a\"}", 1), book, 0));
        // This edit folds into the one before, so tb_job also holds a single row for the book.
        queue(onBook(step(1006, "{\"intro\":\"b\"}", 2), book, 0));
        QVERIFY(store.db()->updateBookId(book, 555));
        for (const char *table : {"tb_book", "tb_volume", "tb_chapter", "tb_contentblade",
                                  "tb_memo", "tb_outline", "tb_job"})
            QCOMPARE(store.count(table, "bookId = 555"), 1);
    }

    void chapterAndVolumeIdsReachPendingRows()
    {
        QVERIFY(store.run("insert into tb_chapter(localBookId,bookId,localVolumeId) values(1,0,6)"));
        const int chapter = store.scalar("select localId from tb_chapter").toInt();
        queue(onChapter(step(1015, "New title", 1), chapter, 0));
        QVERIFY(store.db()->updateChapterId(chapter, 321));
        // The rename was queued as 1015 but is stored as 1017, so the row is looked up under that
        // type.
        QCOMPARE(store.count("tb_job", "jobType = 1017 and chapterId = 321"), 1);
        QCOMPARE(store.count("tb_chapter", "chapterId = 321"), 1);

        T_Http_Custom tag;
        tag.jobType = JobType::VolumeRename;
        tag.localVolumeId = 6;
        // JobStep has no volume ids, so this job goes in through insertJob.
        QVERIFY(store.db()->insertJob(tag, "{}", 1, 0));
        QVERIFY(store.run("insert into tb_volume(localBookId) values(1)"));
        // Moves the volume to local id 6, the id that the chapter and the job above already refer
        // to.
        QVERIFY(store.run("update tb_volume set localId = 6"));
        QVERIFY(store.db()->updateVolumeId(6, 77));
        QCOMPARE(store.count("tb_volume", "volumeId = 77"), 1);
        QCOMPARE(store.count("tb_chapter", "volumeId = 77"), 1);
        QCOMPARE(store.count("tb_job", "volumeId = 77"), 1);

        // No note with local id 9 exists in tb_memo. The call still has to succeed and update the
        // pending job.
        queue(onMemo(step(3005, "t", 1), 9, 0));
        QVERIFY(store.db()->updateMemoId(9, 44));
        QCOMPARE(store.count("tb_job", "memoId = 44"), 1);
    }

    void chapterOrderJobsGainServiceIds_data()
    {
        QTest::addColumn<int>("from");  // createTime of the 1021 row
        QTest::addColumn<int>("to");    // its ext1
        QTest::addColumn<QString>("expected");
        QTest::newRow("from") << 5 << 6 << "[{\"from_chapter_id\":900,\"k\":1},{\"k\":2}]";
        QTest::newRow("to") << 6 << 5 << "[{\"k\":1,\"to_chapter_id\":900},{\"k\":2}]";
        QTest::newRow("both: only to") << 5 << 5 << "[{\"k\":1,\"to_chapter_id\":900},{\"k\":2}]";
    }
    // In a 1021 job createTime and ext1 hold local chapter ids, not a time or a count. When
    // chapter 5 gets service id 900, a match in createTime adds from_chapter_id and a match in
    // ext1 adds to_chapter_id, in the first array element only. If both match, only the second key
    // is added.
    void chapterOrderJobsGainServiceIds()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, expected);
        T_Http_Custom tag;
        tag.jobType = JobType::ChapterOrder;
        QVERIFY(store.db()->insertJob(tag, "[ {\"k\": 1}, {\"k\": 2} ]", from, to));
        // An empty array has no first element to extend and must come through unchanged, although
        // both its ids match.
        T_Http_Custom empty;
        empty.jobType = JobType::ChapterOrder;
        QVERIFY(store.db()->insertJob(empty, "[]", 5, 5));
        QVERIFY(store.db()->updateMoveJobChapterId(5, 900));
        QCOMPARE(store.scalar("select content from tb_job where jobId = ?", {tag.jobId}).toString(),
                 expected);
        QCOMPARE(store.scalar("select content from tb_job where jobId = ?", {empty.jobId}).toString(),
                 QString("[]"));
    }

    // Outline jobs carry ids inside their JSON, so a new service id means rewriting the content.
    // An edit gets its outlineId replaced, and a move gets outlineId_from or outlineId_to
    // depending on which side names the outline.
    void outlineIdReachesPendingJson()
    {
        QVERIFY(store.run("insert into tb_outline(localBookId,title) values(1,'t')"));
        const int outline = store.scalar("select localId from tb_outline").toInt();
        // The text contains escaped double quotes and an apostrophe, which must survive both the
        // JSON rewrite and the SQL.
        const T_Http_Custom edit = queue(step(1023, "{\"content\":\"he said \\\"it's\\\"\",\"outlineId\":0}", 1, outline));
        T_Http_Custom move;
        move.jobType = JobType::OutlineMove;
        QVERIFY(store.db()->insertJob(move, json({{"from_localId", outline}, {"to_localId", 99}}), 1, 0));
        T_Http_Custom moveTo;
        moveTo.jobType = JobType::OutlineMove;
        QVERIFY(store.db()->insertJob(moveTo, json({{"from_localId", 98}, {"to_localId", outline}}), 1, 0));
        T_Http_Custom unrelated;
        unrelated.jobType = JobType::OutlineMove;
        QVERIFY(store.db()->insertJob(unrelated, "{ \"from_localId\" : 98 }", 1, 0));

        QVERIFY(store.db()->updateAllOfOutline(outline, 4242));
        auto contentOf = [](int jobId) {
            return StoreFixture::scalar("select content from tb_job where jobId = ?", {jobId}).toString();
        };
        QCOMPARE(store.count("tb_outline", "outlineId = 4242"), 1);
        QCOMPARE(contentOf(edit.jobId), QString("{\"content\":\"he said \\\"it's\\\"\",\"outlineId\":4242}"));
        QCOMPARE(contentOf(move.jobId),
                 json({{"from_localId", outline}, {"outlineId_from", 4242}, {"to_localId", 99}}));
        QCOMPARE(contentOf(moveTo.jobId),
                 json({{"from_localId", 98}, {"outlineId_to", 4242}, {"to_localId", outline}}));
        // No id is added, since 98 is another outline, but the text is still written back in
        // compact form, without its spaces.
        QCOMPARE(contentOf(unrelated.jobId), QString("{\"from_localId\":98}"));
    }

    // ---- the log on the disk ---------------------------------------------

    // Every commit reaches the disk from the sync thread: the store as it
    // stood at a later sync (copied right after it, as a crash of the
    // machine would leave it) holds the commit.
    void commitsReachTheDisk_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("a single statement") << false;
        QTest::newRow("a transaction of several writes") << true;
    }

    void commitsReachTheDisk()
    {
        QFETCH(bool, inTransaction);
        QTemporaryDir synced;
        QVERIFY(synced.isValid());
        // The hook copies on the sync thread while copyHolds() reads on this one. The lock keeps a
        // reader from seeing a half-copied pair of files.
        std::mutex copying;
        // The hook refers to locals of this function, so it has to be removed however the function
        // ends, including by a failed check. Declared after synced and copying, this object is
        // destroyed before them.
        struct HookReset
        {
            ~HookReset() { CStoreDiskSync::setAfterSync(nullptr); }
        } hookReset;
        CStoreDiskSync::setAfterSync([&](const QString &databasePath) {
            std::lock_guard<std::mutex> lock(copying);
            // In write-ahead mode a commit may still be only in the -wal file, so both files make
            // up the store. The old target is removed first because QFile::copy does not
            // overwrite.
            for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
                const QString target = synced.filePath(QStringLiteral("wrt.db") + suffix);
                QFile::remove(target);
                QFile::copy(databasePath + suffix, target);
            }
        });
        // Taken before the write, so that a higher value later shows a sync that came after this
        // point.
        const int before = store.db()->diskSyncCount();
        const QString name = QStringLiteral("synced %1").arg(int(inTransaction));
        if (inTransaction) {
            store.db()->beginWrite();
            QVERIFY(store.run("insert into tb_book(authorId,bookName) values(1,?)", {name}));
            QVERIFY(store.run("insert into tb_book(authorId,bookName) values(2,?)", {name}));
            QVERIFY(store.db()->endWrite(true));
        } else {
            QVERIFY(store.run("insert into tb_book(authorId,bookName) values(1,?)", {name}));
        }
        // Counts the rows with this run's name in the latest synced copy. It returns -1 if the
        // copy cannot be opened or read, which matches neither expected count, so the retry below
        // goes on.
        const auto copyHolds = [&]() {
            std::lock_guard<std::mutex> lock(copying);
            QTemporaryDir look;  // SQLite may write beside the copy it opens
            for (const QString &suffix : {QString(), QStringLiteral("-wal")})
                QFile::copy(synced.filePath(QStringLiteral("wrt.db") + suffix),
                            look.filePath(QStringLiteral("wrt.db") + suffix));
            int held = -1;
            {
                // The block ends the life of the query and the connection object before
                // removeDatabase() is called.
                QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("synced"));
                copy.setDatabaseName(look.filePath(QStringLiteral("wrt.db")));
                if (copy.open()) {
                    QSqlQuery query(copy);
                    if (query.exec(QStringLiteral("select count(*) from tb_book where bookName = '%1'").arg(name))
                        && query.next())
                        held = query.value(0).toInt();
                }
            }
            QSqlDatabase::removeDatabase(QStringLiteral("synced"));
            return held;
        };
        QTRY_VERIFY_WITH_TIMEOUT(store.db()->diskSyncCount() > before, 20000);
        // The sync counted above may belong to an earlier commit, so the content itself is polled
        // for up to 20 seconds. The transaction has to show both of its rows.
        QTRY_COMPARE_WITH_TIMEOUT(copyHolds(), inTransaction ? 2 : 1, 20000);
    }

    // The trigger makes the update of tb_memo fail in the middle of the id write-back.
    // updateBookId must then return false and undo its change to tb_book as well.
    void failedWriteBackLeavesNothingHalfDone()
    {
        QVERIFY(store.run("insert into tb_book(authorId,bookName) values(1,'b')"));
        QVERIFY(store.run("create trigger no_memo_ids before update on tb_memo "
                          "begin select raise(abort, 'refused'); end"));
        // The trigger fires per updated row, so without a note of this book nothing would be
        // refused.
        QVERIFY(store.run("insert into tb_memo(localBookId) values(1)"));
        QVERIFY(!store.db()->updateBookId(1, 555));
        QCOMPARE(store.count("tb_book", "bookId = 555"), 0);
    }
};

// Creates a QCoreApplication without a GUI, which still provides the event loop that the QTRY
// checks and the cross-thread call rely on.
QTEST_GUILESS_MAIN(TestStoreCore)
#include "tst_storecore.moc"
