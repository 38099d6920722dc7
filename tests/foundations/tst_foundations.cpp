// The store's and the queue's failures reach the caller, a job the service
// refuses for good is parked without blocking the queue, a failed import
// leaves nothing behind, and request addresses are logged without their
// query. Real store in a temporary folder, scripted service on 127.0.0.1.
#include <QtTest>

#include "manager/CJobState.h"
#include "support/SignedInJobManager.h"

#include "common/JobType.h"
#include "manager/CBookJobManager.h"
#include "manager/CBookTextFile.h"

#include <QFile>
#include <QNetworkReply>
#include <QSignalSpy>

namespace {

int now()
{
    return int(CCommonHelper::currentServerTime());
}

int count(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database());
    return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
}

bool exec(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database());
    return query.exec(sql);
}

// The store refuses every new or changed job row, as a full disk would.
struct QueueRefused
{
    QueueRefused()
    {
        exec(QStringLiteral("create temp trigger refuse_job_insert before insert on tb_job "
                            "begin select raise(fail, 'database or disk is full'); end"));
        exec(QStringLiteral("create temp trigger refuse_job_update before update on tb_job "
                            "begin select raise(fail, 'database or disk is full'); end"));
    }
    ~QueueRefused()
    {
        exec(QStringLiteral("drop trigger if exists refuse_job_insert"));
        exec(QStringLiteral("drop trigger if exists refuse_job_update"));
    }
};

QStringList g_log;
QtMessageHandler g_previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_log << text;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

} // namespace

class TestFoundations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void operationFailsWhenItsJobCannotBeQueued_data();
    void operationFailsWhenItsJobCannotBeQueued();
    void notebookChangesAreLocalOnly();
    void failedSettingsWritesAreReported();

    void refusedJobIsParkedAndReportedOnce_data();
    void refusedJobIsParkedAndReportedOnce();
    void requestAddressesAreLoggedWithoutQuery();

    void failedImportLeavesNoBook();

private:
    T_Book *makeBook(int bookId);
    int jobRows(int jobType) const
    {
        return count(QStringLiteral("select count(*) from tb_job where jobType = %1").arg(jobType));
    }

    SignedInJobManager m_world;
    CBookJobManager *m_books = nullptr;
};

void TestFoundations::initTestCase()
{
    QVERIFY(m_world.setUp());
    m_books = CBookJobManager::getInstance();
}

void TestFoundations::init()
{
    QVERIFY(m_world.reset());
    g_log.clear();
}

void TestFoundations::cleanup()
{
    exec(QStringLiteral("PRAGMA query_only = 0"));
    if (g_previousHandler) {
        qInstallMessageHandler(g_previousHandler);
        g_previousHandler = nullptr;
    }
}

// A book the service knows, with one volume and two chapters.
T_Book *TestFoundations::makeBook(int bookId)
{
    TC_Books_AddBook record(QStringLiteral("测试之书"), now(), now(), QString());
    record.custom.bookId = bookId;
    if (!m_books->books_addLocal(record))
        return nullptr;
    T_Book *book = CPublicManager::getInstance()->getBookByLocalId(record.custom.localBookId);
    if (!book)
        return nullptr;
    book->isChapterLoaded = true;
    TC_Volume_Add volume(book->localId, bookId, -1, 1, now(), QStringLiteral("第一卷"), 1);
    volume.custom.volumeId = bookId + 1;
    volume.custom.syn = 1;
    if (!m_books->volume_add(volume))
        return nullptr;
    for (int order = 1; order <= 2; ++order) {
        TC_Chapter_Create chapter(book->localId, bookId, volume.custom.localVolumeId, bookId + 1, now(), order,
                                  QStringLiteral("第%1章").arg(order));
        chapter.custom.chapterId = bookId * 10 + order;
        chapter.custom.syn = 1;
        if (!m_books->chapter_create(chapter))
            return nullptr;
    }
    return book;
}

// ---- no false success -----------------------------------------------------------

void TestFoundations::operationFailsWhenItsJobCannotBeQueued_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("book to the recycle bin") << "bookDelete";
    QTest::newRow("volume rename") << "volumeRename";
    QTest::newRow("chapter rename") << "chapterRename";
    QTest::newRow("chapter delete") << "chapterDelete";
    QTest::newRow("chapter text") << "chapterText";
}

void TestFoundations::operationFailsWhenItsJobCannotBeQueued()
{
    QFETCH(QString, operation);
    T_Book *book = makeBook(500);
    QVERIFY(book);
    QCOMPARE(book->chapterList.size(), 2);
    const int localBookId = book->localId;
    const int localVolumeId = book->volumeList.first()->localId;
    const int localChapterId = book->chapterList.first()->localId;

    auto run = [&]() {
        if (operation == QLatin1String("bookDelete")) {
            TC_Books_Delete request;
            request.custom.localBookId = localBookId;
            request.update_time = now();
            return m_books->books_delete(request, false);
        }
        if (operation == QLatin1String("volumeRename")) {
            TC_Volume_Edit request;
            request.custom.localBookId = localBookId;
            request.custom.localVolumeId = localVolumeId;
            request.volume_name = QStringLiteral("新卷名");
            request.update_time = now();
            return m_books->volume_edit(request);
        }
        if (operation == QLatin1String("chapterRename")) {
            TC_Chapter_Edit_Name request;
            request.custom.localBookId = localBookId;
            request.custom.localChapterId = localChapterId;
            request.chapter_name = QStringLiteral("新章名");
            request.update_time = now();
            return m_books->chapter_edit_name(request);
        }
        if (operation == QLatin1String("chapterDelete")) {
            TC_Chapter_Del request;
            request.custom.localBookId = localBookId;
            request.custom.localChapterId = localChapterId;
            request.update_time = now();
            return m_books->chapter_del(request);
        }
        TC_Chapter_Edit_Content request;
        request.custom.localBookId = localBookId;
        request.custom.localChapterId = localChapterId;
        request.content = QStringLiteral("写下的字");
        request.update_time = now();
        request.isSendToSrv = true;
        return m_books->chapter_edit_content(request);
    };

    {
        QueueRefused full;
        QVERIFY2(!run(), "an operation whose change could not be queued reports failure");
    }
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job")), 0);
    QCOMPARE(m_world.server().requestCount(), 0);  // nothing left without its job
}

// The tutorial notebook queues nothing and that is no failure.
void TestFoundations::notebookChangesAreLocalOnly()
{
    T_Book *book = makeBook(CBookJobManager::kNotebookBookId);
    QVERIFY(book);
    TC_Chapter_Edit_Name request;
    request.custom.localBookId = book->localId;
    request.custom.localChapterId = book->chapterList.first()->localId;
    request.chapter_name = QStringLiteral("教程");
    request.update_time = now();
    QVERIFY(m_books->chapter_edit_name(request));
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job")), 0);
}

void TestFoundations::failedSettingsWritesAreReported()
{
    CJobManager *jobs = CJobManager::getInstance();
    CPublicManager *model = CPublicManager::getInstance();
    QVERIFY(CInkfarnDb::getInstance()->insertUser(model->authorInfo(), model->userConf()));
    QVERIFY(jobs->saveUserData());
    QVERIFY(jobs->updateCreationConf(model->creationConf(), m_world.uid()));

    QVERIFY(exec(QStringLiteral("PRAGMA query_only = 1")));  // a store that takes no write
    QVERIFY(!jobs->saveUserData());
    QVERIFY(!jobs->updateCreationConf(model->creationConf(), m_world.uid()));
    QVERIFY(exec(QStringLiteral("PRAGMA query_only = 0")));
    QVERIFY(jobs->saveUserData());
}

// ---- jobs the service refuses for good ---------------------------------------------

void TestFoundations::refusedJobIsParkedAndReportedOnce_data()
{
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<bool>("parked");
    QTest::newRow("413 too large") << 413 << true;
    QTest::newRow("414 address too long") << 414 << true;
    QTest::newRow("422 unprocessable") << 422 << true;
    QTest::newRow("429 rate limit passes") << 429 << false;
    QTest::newRow("503 busy passes") << 503 << false;
}

void TestFoundations::refusedJobIsParkedAndReportedOnce()
{
    QFETCH(int, httpStatus);
    QFETCH(bool, parked);
    T_Book *book = makeBook(700);
    QVERIFY(book);
    ScriptedHttpServer &server = m_world.server();
    server.setPathReply("/chapter/newEditChapter", ScriptedReply::raw("refused", httpStatus));
    CJobManager *jobs = CJobManager::getInstance();
    QSignalSpy refused(jobs, &CJobManager::sig_JobRefused);
    int textRequests = 0;
    const QMetaObject::Connection counting = connect(
        CInkfarnHttp::getInstance(), &CHttpBase::sigRequestStarted, this, [&textRequests](QNetworkReply *reply) {
            if (reply && reply->request().url().path() == QLatin1String("/chapter/newEditChapter"))
                ++textRequests;
        });
    auto textRequestsStarted = [&textRequests]() { return textRequests; };
    struct Disconnect
    {
        QMetaObject::Connection connection;
        ~Disconnect() { QObject::disconnect(connection); }
    } disconnectLater{counting};

    QSignalSpy answered(CInkfarnHttp::getInstance(), &CHttpBase::sigGetAsynData);
    TC_Chapter_Edit_Content text;
    text.custom.localBookId = book->localId;
    text.custom.localChapterId = book->chapterList.first()->localId;
    text.content = QStringLiteral("一段写好的正文");
    text.update_time = now();
    text.isSendToSrv = true;
    QVERIFY(m_books->chapter_edit_content(text));
    QVERIFY(answered.wait(5000));
    QCOMPARE(textRequestsStarted(), 1);
    QCOMPARE(jobRows(1016) + jobRows(1017), 1);  // the local change and its job stay

    if (!parked) {
        // Refused for now: kept for the next retry, nothing reported.
        QCOMPARE(refused.count(), 0);
        return;
    }
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.at(0).at(2).toInt(), httpStatus);

    // The jobs behind it go on.
    TC_Volume_Edit rename;
    rename.custom.localBookId = book->localId;
    rename.custom.localVolumeId = book->volumeList.first()->localId;
    rename.volume_name = QStringLiteral("第一卷改");
    rename.update_time = now();
    QVERIFY(m_books->volume_edit(rename));
    QTRY_COMPARE_WITH_TIMEOUT(jobRows(1032), 0, 5000);

    // Timer ticks do not send it again, and it blocks nothing.
    for (int tick = 0; tick < 3; ++tick)
        jobs->execUserJob();
    QCOMPARE(textRequestsStarted(), 1);
    QCOMPARE(jobRows(1016) + jobRows(1017), 1);

    // A later save changes the job: it may go again; refused again, it is
    // not reported a second time.
    const int answersBefore = answered.count();
    text.content = QStringLiteral("短了");
    text.update_time = now() + 1;
    QVERIFY(m_books->chapter_edit_content(text));
    QCOMPARE(textRequestsStarted(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(answered.count() > answersBefore, 5000);
    QVERIFY(m_world.requests().waitUntilNoneOpen(5000));
    QCOMPARE(refused.count(), 1);
    QCOMPARE(jobRows(1016) + jobRows(1017), 1);
}

void TestFoundations::requestAddressesAreLoggedWithoutQuery()
{
    CInkfarnHttp::getInstance()->setSessionCode(m_world.uid(), QStringLiteral("secret-session-code"));
    m_world.server().setPathReply("/forum/htmlRed", ScriptedReply::raw("<html>busy</html>", 500));
    g_previousHandler = qInstallMessageHandler(recordMessage);
    QSignalSpy answered(CInkfarnHttp::getInstance(), &CHttpBase::sigGetAsynData);
    T_Http_Custom tag;
    tag.uid = m_world.uid();
    tag.jobType = JobType::ForumNotice;
    CInkfarnHttp::getInstance()->forum_htmlRed_asyn(tag);
    QVERIFY(answered.wait(5000));
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;

    QVERIFY(m_world.server().lastRequest().query.contains("secret-session-code"));
    const QString log = g_log.join(QLatin1Char('\n'));
    QVERIFY2(log.contains(QLatin1String("/forum/htmlRed")), qPrintable(log));
    QVERIFY2(!log.contains(QLatin1String("secret-session-code")), qPrintable(log));
    QVERIFY(!log.contains(QLatin1String("unique_code")));
    CInkfarnHttp::getInstance()->setSessionCode(m_world.uid(), QString());
}

// ---- imports ------------------------------------------------------------------

void TestFoundations::failedImportLeavesNoBook()
{
    const QString path = QDir(m_world.dataRoot()).filePath(QStringLiteral("半途.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("第一章 开始\n从前有座山。\n第二章 后来\n山里有座庙。\n").toUtf8());
    }
    QVERIFY(exec(QStringLiteral("create temp trigger refuse_chapters before insert on tb_chapter "
                                "begin select raise(fail, 'database or disk is full'); end")));
    QSignalSpy failed(m_books, &CBookJobManager::sig_ImportFailed);
    const InkfarnError result = m_books->books_import(path);
    QVERIFY(exec(QStringLiteral("drop trigger refuse_chapters")));

    QVERIFY(result != InkfarnSuccess);
    QCOMPARE(failed.count(), 1);  // the author is told
    QCOMPARE(count(QStringLiteral("select count(*) from tb_book where bookName = '半途'")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_volume where localBookId not in "
                                  "(select localId from tb_book)")),
             0);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job")), 0);
    for (const T_Book *book : CPublicManager::getInstance()->bookList())
        QVERIFY(book->bookName != QLatin1String("半途"));
    QVERIFY(!CJobState::instance()->isImportRunning());
}

QTEST_MAIN(TestFoundations)
#include "tst_foundations.moc"
