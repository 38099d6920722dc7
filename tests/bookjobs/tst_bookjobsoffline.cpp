// A book written while the writing service is away, end to end against the
// local service run as a real process on 127.0.0.1: when the service comes
// back the queue drains in order, each request carries the ids that earlier
// answers brought, and the download synchronisation starts.
#include <QtTest>

#include "BookJobsServiceSession.h"
#include "manager/CJobState.h"
#include "support/LocalServiceSession.h"
#include "support/OpenRequests.h"
#include "BookJobsTestSupport.h"

#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookJobManager.h"
#include "manager/CBookViewHooks.h"
#include "manager/CPublicManager.h"
#include "ui/app/CUiManager.h"
#include "remote/CInkfarnHttp.h"
#include "ui/common/CModalRunner.h"

#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace BookJobsTest;

namespace {

int now()
{
    return int(CCommonHelper::currentServerTime());
}

// The types in jobId order, which the first test later compares with the order of the answers. A
// query that fails gives an empty list, which cannot match the twelve expected types.
QList<int> queuedTypes()
{
    QList<int> types;
    QSqlQuery query(QSqlDatabase::database());
    query.exec(QStringLiteral("select jobType from tb_job order by jobId"));
    while (query.next())
        types << query.value(0).toInt();
    return types;
}

} // namespace

// Both tests share one data root, one service process and one signed-in user. Qt Test runs the
// slots in declaration order, and the second test needs the service that the first one has started
// again. m_answers and m_syncStarts are filled by callbacks from initTestCase, so a test clears
// what it is going to count.
class TestBookJobsOffline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void offlineBookDrainsInOrderWhenTheServiceReturns();
    void removedBooksLeaveNoBookOnTheService();
    void cleanupTestCase();

private:
    void save(T_Book *book, T_Chapter *chapter, const QString &text);
    int serviceBooksNamed(const QString &name) const;
    bool drained() const;

    QTemporaryDir m_root;
    LocalServiceSession m_service;
    CBookJobManager *m_books = nullptr;
    QList<QPair<int, int>> m_answers;  // job type and code of each answer
    QByteArray m_lastChapterText;
    int m_syncStarts = 0;
    int m_uid = 0;
};

void TestBookJobsOffline::initTestCase()
{
    QVERIFY(m_root.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(m_service.start(3000));
    CModalRunner::setHandler([](QDialog *) { return int(QDialog::Accepted); });
    // Seen before the router reads the answer.
    connect(CInkfarnHttp::getInstance(), &CHttpBase::sigGetAsynData, this, [this](QNetworkReply *reply) {
        // The request carries its job's fields in the raw userdata header, and parsing them tells
        // which job type the answer belongs to.
        T_Http_Custom tag;
        tag.setUserData(QString::fromLatin1(reply->request().rawHeader("userdata")));
        // peek leaves the bytes in the reply for the router; readAll here would leave it an empty
        // body.
        const QByteArray body = reply->peek(reply->bytesAvailable());
        const QJsonObject envelope = QJsonDocument::fromJson(body).object();
        // Attempts on a closed port end with a network error, so they leave no entry.
        if (reply->error() == QNetworkReply::NoError)
            m_answers.append({tag.jobType, envelope.value(QStringLiteral("code")).toInt()});
        if (tag.jobType == JobType::ChapterText)
            m_lastChapterText = body;
    });
    CJobManager *jobs = CJobManager::getInstance();
    QVERIFY(CInkfarnDb::getInstance()->init());
    m_books = CBookJobManager::getInstance();
    jobs->hooks().startSynData = [this]() { ++m_syncStarts; };
    m_uid = signInOnLocalService(m_service.process(), QStringLiteral("13900000010"));
    QVERIFY2(m_uid > 0, qPrintable(QString::number(m_uid)));
    QCOMPARE(CPublicManager::getInstance()->authorInfo().uid, m_uid);
}

void TestBookJobsOffline::cleanupTestCase()
{
    m_service.stop();
}

// The chapter object gets the text first, then the record carries the same text under local ids,
// which exist even while the service has given none. A QVERIFY that fails here leaves this helper,
// not the test that called it.
void TestBookJobsOffline::save(T_Book *book, T_Chapter *chapter, const QString &text)
{
    chapter->content = text;
    chapter->calcWordCount();
    TC_Chapter_Edit_Content record;
    record.custom.localBookId = book->localId;
    record.custom.localChapterId = chapter->localId;
    record.content = text;
    record.update_time = now();
    record.isSendToSrv = true;
    QVERIFY(m_books->chapter_edit_content(record));
}

void TestBookJobsOffline::offlineBookDrainsInOrderWhenTheServiceReturns()
{
    m_service.stop();
    OpenRequests attempts;
    CJobState::instance()->setSynRunning(false);

    // Written with the service away.
    TC_Books_AddBook record(QStringLiteral("离线写的书"), now(), now(), QString());
    T_Book *book = m_books->books_add(record, false);
    QVERIFY(book);
    T_Volume *second = m_books->createVolume(book, false);
    QVERIFY(second);
    // One chapter is there before the loop, so the orders start at 2 and the list holds three
    // afterwards. bookId is still 0 here, and the local ids tie each chapter to its book.
    for (int order = 2; order <= 3; ++order) {
        TC_Chapter_Create chapter(book->localId, book->bookId, second->localId, 0, now(), order,
                                  QStringLiteral("第%1章").arg(order));
        QVERIFY(m_books->chapter_create(chapter));
    }
    QCOMPARE(book->chapterList.size(), 3);
    T_Chapter *first = book->chapterList.at(0);
    save(book, first, QStringLiteral("开头写了一段"));
    save(book, first, QStringLiteral("开头写了一段，又补了一句"));
    save(book, book->chapterList.at(1), QStringLiteral("第二章的字"));
    save(book, book->chapterList.at(2), QStringLiteral("第三章的字"));
    TC_Chapter_Edit_Name rename;
    rename.custom.localBookId = book->localId;
    rename.custom.localChapterId = book->chapterList.at(2)->localId;
    rename.chapter_name = QStringLiteral("第3章 重逢");
    QVERIFY(m_books->chapter_edit_name(rename));
    QList<int> outlineIds;
    for (int i = 1; i <= 2; ++i) {
        TC_BookOutline_Create outline(book->bookId, book->localId, 0, 0, 2, i, now(),
                                      QStringLiteral("情节%1").arg(i), QStringLiteral("要点"));
        QVERIFY(m_books->outline_create(outline));
        // Read after outline_create has returned, because the update below finds its outline by
        // this local id.
        outlineIds << outline.local_id;
    }
    TC_BookOutline_Update edit;
    edit.local_id = outlineIds.first();
    edit.localBookId = book->localId;
    edit.outline_type = 2;
    edit.title = QStringLiteral("情节1");
    edit.content = QStringLiteral("要点改了");
    QVERIFY(m_books->outline_update(edit));
    // The immediate attempts fail on the closed port.
    QVERIFY(attempts.waitUntilNoneOpen());

    // Taken when no attempt is open any more, so the queue is at rest. The same list later serves
    // as the expected order of the answers.
    const QList<int> queued = queuedTypes();
    // Four saves and a rename are five edits of three chapters, yet just three 1017 entries stand
    // between the last 1008 and the first 1022: edits of one chapter share a job.
    QCOMPARE(queued, (QList<int>{1002, 1031, 1008, 1031, 1008, 1008, 1017, 1017, 1017, 1022, 1022, 1023}));
    QCOMPARE(book->bookId, 0);

    // The service comes back.
    QVERIFY(m_service.startAgain());
    m_answers.clear();
    m_syncStarts = 0;
    CJobManager::getInstance()->beginManualSyn(false);
    // An empty table is not enough, since the hook may be called a moment after the last row goes.
    QVERIFY(QTest::qWaitFor([this] { return count(QStringLiteral("select count(*) from tb_job")) == 0
                                            && m_syncStarts >= 1; }, 30000));

    QList<int> answeredTypes;
    for (const auto &answer : qAsConst(m_answers)) {
        answeredTypes << answer.first;
        // The code of the JSON envelope, not of the transport: a request can arrive well and still
        // be refused by the service.
        QVERIFY2(answer.second == 200, qPrintable(QStringLiteral("type %1 answered %2").arg(answer.first).arg(answer.second)));
    }
    QCOMPARE(answeredTypes, queued);
    // The wait accepts one start or more; a second one would fail here.
    QCOMPARE(m_syncStarts, 1);

    // Every row and record carries the service's ids.
    QVERIFY(book->bookId >= 1);
    QCOMPARE(scalar(QStringLiteral("select bookId from tb_book where localId = ?"), {book->localId}).toInt(), book->bookId);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_volume where localBookId = ? and (volumeId < 1 or bookId < 1)"),
                   {book->localId}), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_chapter where localBookId = ? and "
                                  "(chapterId < 1 or volumeId < 1 or bookId < 1)"), {book->localId}), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_outline where localBookId = ? and (outlineId < 1 or bookId < 1)"),
                   {book->localId}), 0);
    for (const T_Volume *volume : book->volumeList)
        QVERIFY(volume->volumeId >= 1);
    for (const T_Chapter *chapter : book->chapterList) {
        QVERIFY(chapter->chapterId >= 1);
        QVERIFY(chapter->volumeId >= 1);
        QCOMPARE(chapter->bookId, book->bookId);
    }
    for (const T_Outline *entry : book->outlineList.items)
        QVERIFY(entry->outlineId >= 1);

    // The service holds the last text of the first chapter.
    TC_Chapter_Chapter read;
    // Sent straight through CInkfarnHttp and not through the queue, so the ids are filled in by
    // hand. The job type is what the callback goes by when it keeps the body.
    read.custom.jobType = JobType::ChapterText;
    read.custom.uid = m_uid;
    read.custom.bookId = book->bookId;
    read.custom.chapterId = first->chapterId;
    read.book_id = book->bookId;
    read.chapter_id = first->chapterId;
    CInkfarnHttp::getInstance()->chapter_chapter_asyn(read);
    QVERIFY(QTest::qWaitFor([this] { return !m_lastChapterText.isEmpty(); }, 5000));
    // The envelope's content object has a field of the same name, hence the two look-ups.
    const QJsonObject chapterText = QJsonDocument::fromJson(m_lastChapterText).object()
                                        .value(QStringLiteral("content")).toObject();
    QCOMPARE(chapterText.value(QStringLiteral("content")).toString(), QStringLiteral("开头写了一段，又补了一句"));
}

// Asks the service's own database file over a separate read-only connection, so the result does
// not rest on what the client holds. It gives -1 when the file does not open or the query fails,
// which matches neither of the expected counts, 0 and 1.
int TestBookJobsOffline::serviceBooksNamed(const QString &name) const
{
    const QString connection = QStringLiteral("service-readonly");
    int books = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QDir(m_service.dataDir()).filePath(QStringLiteral("service.db")));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("select count(*) from books where book_name = ?"));
            query.addBindValue(name);
            if (query.exec() && query.next())
                books = query.value(0).toInt();
        }
    }
    // Comes after the block, which has destroyed db and query by now; Qt warns about a connection
    // removed while still in use, and its queries stop working.
    QSqlDatabase::removeDatabase(connection);
    return books;
}

bool TestBookJobsOffline::drained() const
{
    return count(QStringLiteral("select count(*) from tb_job")) == 0;
}

// A book removed on this computer after the service made it (the import
// that made it failed) or while its create was on its way (deleted for
// good at once) leaves no empty book on the service.
void TestBookJobsOffline::removedBooksLeaveNoBookOnTheService()
{
    CJobState::instance()->setSynRunning(false);
    m_answers.clear();

    // The create answered, then the import gives the book up.
    const QString imported = QStringLiteral("导入失败的书");
    TC_Books_AddBook record(imported, now(), now(), QString());
    T_Book *book = m_books->books_add(record, false);
    QVERIFY(book);
    // Copied because the T_Book must not be used once abandonImport has given it up.
    const int localBookId = book->localId;
    QVERIFY(QTest::qWaitFor([this, book] { return drained() && book->bookId >= 1; }, 20000));
    QCOMPARE(serviceBooksNamed(imported), 1);
    m_books->abandonImport(localBookId);
    QVERIFY(!CPublicManager::getInstance()->getBookByLocalId(localBookId));
    // abandonImport queues one 1028 job at once, and when that has drained the service no longer
    // counts the book.
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job where jobType = 1028")), 1);
    QVERIFY(QTest::qWaitFor([this] { return drained(); }, 20000));
    QCOMPARE(serviceBooksNamed(imported), 0);

    // Deleted for good while its create was on its way: the answer's book
    // is removed on the service.
    const QString deleted = QStringLiteral("马上删掉的书");
    TC_Books_AddBook second(deleted, now(), now(), QString());
    T_Book *gone = m_books->books_add(second, false);
    QVERIFY(gone);
    QCOMPARE(gone->bookId, 0);
    TC_Books_Delete recycle;
    recycle.custom.localBookId = gone->localId;
    QVERIFY(m_books->books_delete(recycle, false));
    TC_Books_Delete_Hard forGood;
    // Read from the add request, which this test owns, and not through gone, which has been
    // through a delete by now.
    forGood.custom.localBookId = second.custom.localBookId;
    QVERIFY(m_books->books_delete_hard(forGood, false));
    // The create's own job has left the table too, although its answer is still to come.
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job")), 0);
    QVERIFY(QTest::qWaitFor([this] {
        // The table was empty before this wait, so drained() alone would prove nothing. m_answers
        // was cleared at the start of the test, so two 1002 answers mean the imported book's
        // create and this one's; after the second, the queue has to be empty again.
        int bookCreates = 0;
        for (const auto &answer : qAsConst(m_answers))
            bookCreates += answer.first == 1002 ? 1 : 0;
        return bookCreates >= 2 && drained();
    }, 20000));
    QCOMPARE(serviceBooksNamed(deleted), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_book where bookName = ?"), {deleted}), 0);
}

QTEST_MAIN(TestBookJobsOffline)
#include "tst_bookjobsoffline.moc"
