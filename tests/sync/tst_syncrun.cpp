// The download synchronisation against a scripted service on 127.0.0.1 and a
// real store in a temporary folder: both passes, waiting and advancing
// items, confirmations, failures, per-book marks, the completion of old data
// and every change type.
#include <QtTest>

#include "SyncTestSupport.h"
#include "manager/CJobState.h"
#include "support/OpenRequests.h"
#include "support/SyncFixtureBooks.h"
#include "support/Waits.h"

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobManager.h"
#include "manager/CMemoManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSynDataManager.h"
#include "manager/CSystemManager.h"
#include "ui/app/CUiWindows.h"
#include "ui/app/CUiManager.h"
#include "remote/CInkfarnHttp.h"
#include "ui/common/CModalRunner.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/Widget_Creation.h"
#include "ui/creation/Widget_Creation_Content.h"

#include <QNetworkReply>
#include <QTemporaryDir>

#include <memory>

using namespace SyncTest;
using namespace SyncFixture;

namespace {
// The new-note row of changeTypes_data spells this id as 8101 inside its SQL text, so the two have
// to change together.
constexpr int kUid = 8101;
// An upper bound for each polled wait, not a fixed delay: the waits return as soon as their
// condition holds.
constexpr int kWaitMs = 5000;
// Both passes ask this path. The book pass sends no type parameter and the note pass sends type
// "synMemo", which is how the cases tell them apart.
const QByteArray kChangeList = "/synchronization/synBookData";
const QByteArray kConfirm = "/synchronization/synAuthor";
} // namespace

// All cases share one server, one store and the application's singletons, so a case relies on
// init() to undo what the one before it left. Cases that need books call makeBooks() first, then
// startRun() and waitRunEnd(), and finally judge the run by the requests the server recorded and
// by the rows in the store.
class TestSyncRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void passesAndConfirmations_data();
    void passesAndConfirmations();
    void waitingItemAdvancesOnlyOnItsReply();
    void transportErrorOfWaitingItemEndsRun();
    void failedChangeListEndsRunAndNextRunStartsAfresh();
    void importedBookChain();
    void longListOfImmediateItems();
    void fullPagesAreFollowedByTheNext_data();
    void fullPagesAreFollowedByTheNext();
    void changeTypes_data();
    void changeTypes();
    void perBookProgressMarks();
    void oldDataCompletedOncePerAuthor();
    void openChapterIsSavedFirst_data();
    void openChapterIsSavedFirst();

private:
    void signIn(int uid);
    void makeBooks();
    void startRun(const QJsonArray &books, const QJsonArray &memos);
    bool waitRunEnd();
    QList<int> confirmations() const;
    QList<RecordedRequest> completionVolumeLists() const;
    QStringList otherPaths() const;

    // Declared first, so it is destroyed last and the folder outlives the server and the request
    // tracker below.
    QTemporaryDir m_root;
    ScriptedHttpServer m_server;
    // These four point to singletons fetched in initTestCase(); the test does not own or delete
    // them.
    CJobManager *m_jobs = nullptr;
    CSynDataManager *m_syn = nullptr;
    CPublicManager *m_model = nullptr;
    CUiManager *m_ui = nullptr;
    std::unique_ptr<OpenRequests> m_open;
};

// The order matters: the data root is set before the database is opened, so that the store lands
// in the temporary folder, and the server is started before its base URL goes into the settings.
void TestSyncRun::initTestCase()
{
    QVERIFY(m_root.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(m_server.start());
    writeServiceSettings(m_server.baseUrl(), 1000);
    QVERIFY(CInkfarnDb::getInstance()->init());
    // Any dialog handed to the runner is answered with 0 at once, so a run does not stop for a
    // user who is not there.
    CModalRunner::setHandler([](QDialog *) { return 0; });
    m_jobs = CJobManager::getInstance();
    m_syn = CSynDataManager::getInstance();
    m_model = CPublicManager::getInstance();
    m_ui = CUiManager::getInstance();
    m_open.reset(new OpenRequests);
    // Each completed run asks for the update check, and its answer must not open a window here.
    CSystemManager::getInstance()->setUpdateDialog([](TS_UpdateOnline &) {});
}

// Puts the same uid into the author and the user settings, then reports the signed-in state last,
// when both are in place. It touches no table, so a case may call it halfway through to change the
// author.
void TestSyncRun::signIn(int uid)
{
    TS_Author_Info &author = m_model->authorInfo();
    author.uid = uid;
    author.token = QStringLiteral("session-token");
    m_model->userConf().uid = uid;
    m_model->systemConf().isNotebook = 1;
    CJobState::instance()->setSignInState(CJobState::SignedIn);
}

// Brings store, model, server script and run flag back to a known start. Waiting comes first
// because an answer that lands after the clearing could write into the fresh store.
void TestSyncRun::init()
{
    // Late answers of the previous case land first.
    QVERIFY(m_open->waitUntilNoneOpen());
    clearTables();
    emptyModel();
    // Has to follow emptyModel(), since it writes the author into the model that was just emptied.
    signIn(kUid);
    m_server.clearScript();
    m_server.clearRequests();
    // Change lists are left out because each case supplies its own, mostly through startRun().
    answerEverythingButChangeLists(m_server);
    // A case that failed halfway may have left the flag set, and waitRunEnd() would then never see
    // it cleared.
    CJobState::instance()->setSynRunning(false);
}

// Book 42 with volume 5, chapter 77 and outline entry 88; book 43 in the
// book recycle bin; note 55.
void TestSyncRun::makeBooks()
{
    // The namespace is needed: a plain makeBooks() would find this member and call itself. The
    // fixture returns null on success, otherwise the text of what failed.
    const char *failed = SyncFixture::makeBooks();
    QVERIFY2(!failed, failed);
    // A leftover job would keep startRun() from starting a synchronisation, and would spoil the
    // later checks that a run queues nothing.
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job")), 0);
    // Requests sent while the books were made must not count as requests of the run.
    m_server.clearRequests();
}

// Queued replies are used in order, so the first answers the book pass and the second the note
// pass. A case that needs more book pages queues them before calling this.
void TestSyncRun::startRun(const QJsonArray &books, const QJsonArray &memos)
{
    m_server.enqueueReply(ScriptedReply::envelope(200, books));
    m_server.enqueueReply(ScriptedReply::envelope(200, memos));
    m_jobs->execUserJob();  // an empty queue starts the synchronisation
}

// Waits until the last pass has ended and the running flag is cleared, and returns false on
// timeout so that the caller can clean up before it fails. The last confirmation may still be on
// its way at this point, which is why the cases poll confirmations() afterwards.
bool TestSyncRun::waitRunEnd()
{
    return QTest::qWaitFor(
        [this] { return m_syn->pass() == CSynDataManager::Ended && !CJobState::instance()->isSynRunning(); },
        kWaitMs);
}

// Lists the confirmed item ids in order of arrival. A confirmation whose syn_type is not 2 becomes
// -1, an id no case expects, so a wrong type fails the same comparison as a wrong id.
QList<int> TestSyncRun::confirmations() const
{
    QList<int> ids;
    for (const RecordedRequest &request : requestsTo(m_server, kConfirm)) {
        if (parameter(request, QStringLiteral("syn_type")) != QLatin1String("2"))
            ids.append(-1);
        else
            ids.append(parameter(request, QStringLiteral("task_id")).toInt());
    }
    return ids;
}

// The volume lists the old data's completion asked for: the first run's own
// comparison of each book's volumes waits for its answer (a syn token).
QList<RecordedRequest> TestSyncRun::completionVolumeLists() const
{
    QList<RecordedRequest> lists;
    for (const RecordedRequest &request : requestsTo(m_server, "/volume/volumeList")) {
        if (tagOf(request).syn == 0)
            lists.append(request);
    }
    return lists;
}

// The paths the run asked for besides the change lists, confirmations and
// the update check, in order.
QStringList TestSyncRun::otherPaths() const
{
    QStringList paths;
    for (const RecordedRequest &request : m_server.requests()) {
        // These three are checked on their own elsewhere, and the update check may or may not have
        // arrived when a case reads this list.
        if (request.path != kChangeList && request.path != kConfirm
            && request.path != "/synchronization/appVersion")
            paths.append(QString::fromLatin1(request.path));
    }
    return paths;
}

// ---- passes -------------------------------------------------------------------

void TestSyncRun::passesAndConfirmations_data()
{
    // The arguments of change() are the item's id, its type and its book. A pass sends one
    // confirmation, with the id of its last item, so items 7 and 9 give {9} rather than {7, 9}.
    QTest::addColumn<QJsonArray>("books");
    QTest::addColumn<QJsonArray>("memos");
    QTest::addColumn<QList<int>>("confirmed");

    QTest::newRow("empty lists confirm nothing") << QJsonArray() << QJsonArray() << QList<int>();
    QTest::newRow("two skipped items confirm the last")
        << QJsonArray{change(7, 14, 0), change(9, 20, 0)} << QJsonArray() << QList<int>{9};
    // One item in each pass gives one confirmation per pass, the book pass first: {3, 8}.
    QTest::newRow("unknown types are skipped and confirmed")
        << QJsonArray{change(3, 99, 0)} << QJsonArray{change(8, 14, 0)} << QList<int>{3, 8};
    QTest::newRow("note pass alone")
        << QJsonArray() << QJsonArray{change(5, 14, 0)} << QList<int>{5};
}

void TestSyncRun::passesAndConfirmations()
{
    QFETCH(QJsonArray, books);
    QFETCH(QJsonArray, memos);
    QFETCH(QList<int>, confirmed);

    startRun(books, memos);
    QVERIFY(waitRunEnd());
    // Polled, because the confirmation of a pass is not waited for and can reach the server after
    // the run has ended.
    QTRY_COMPARE_WITH_TIMEOUT(confirmations(), confirmed, kWaitMs);

    const QList<RecordedRequest> lists = requestsTo(m_server, kChangeList);
    // Both lists are asked for even when the book pass had no items.
    QCOMPARE(lists.size(), 2);
    QVERIFY(parameter(lists.at(0), QStringLiteral("type")).isEmpty());
    QCOMPARE(parameter(lists.at(1), QStringLiteral("type")), QStringLiteral("synMemo"));
    // The tags travel with each request: the job type names the kind of request, and a syn of 0
    // marks one the run does not wait for.
    QCOMPARE(tagOf(lists.at(0)).jobType, 3010);
    QCOMPARE(tagOf(lists.at(0)).syn, 0);
    for (const RecordedRequest &request : requestsTo(m_server, kConfirm)) {
        QCOMPARE(tagOf(request).jobType, 3011);
        QCOMPARE(tagOf(request).syn, 0);
    }
    // The run ends with the update check.
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo(m_server, "/synchronization/appVersion").size(), 1,
                              kWaitMs);
    // The id of the last applied item is back at 0 after the run, whatever ids the items had.
    QCOMPARE(m_syn->lastSynId(), 0);
}

// Items 1 and 3 complete at once and item 2 has to wait for the chapter text. While that answer is
// held back the case looks at the list, sends an unrelated request with a foreign token, and
// checks that item 2 is still first.
void TestSyncRun::waitingItemAdvancesOnlyOnItsReply()
{
    makeBooks();
    // The 600 ms must outlast the checks below, including the round trip of the stray request;
    // otherwise the list would have moved on for the right reason.
    ScriptedReply slow = ScriptedReply::envelope(200).withDelay(600);
    // The run knows its answer by the syn token, so this reply is told to echo the data of the
    // request.
    slow.echoUserData = true;
    m_server.setPathReply("/chapter/chapter", slow);
    startRun(QJsonArray{change(1, 14, 0), change(2, 9, kBookId, kChapterId), change(3, 14, 0)},
             QJsonArray());

    // The emptiness test comes first because first() must not be called on an empty list.
    QTRY_VERIFY_WITH_TIMEOUT(!m_syn->synList().isEmpty()
                                 && m_syn->synList().first().changeType == 9,
                             kWaitMs);
    // An item stays in the list while it waits, so items 2 and 3 are left and item 1 is gone.
    QCOMPARE(m_syn->synList().size(), 2);
    QCOMPARE(m_syn->lastSynId(), 1);  // only what was applied
    const int token = m_syn->waitToken();
    QVERIFY(token > 0);

    // A reply with another syn token does not move the list on.
    T_Http_Custom stray;
    stray.jobType = JobType::ForumNotice;
    // Any value other than the awaited token will do; adding 1000 makes sure it differs and is not
    // 0.
    stray.syn = token + 1000;
    // Connected after the router: counts the answer once the router is done with it.
    int strayAnswers = 0;
    // Ends the connection when the function returns. It is declared after strayAnswers and so
    // destroyed before it, which keeps the lambda from using a counter that no longer exists.
    QObject guard;
    connect(CInkfarnHttp::getInstance(), &CHttpBase::sigGetAsynData, &guard, [&strayAnswers](QNetworkReply *reply) {
        if (reply->request().url().path() == QLatin1String("/forum/htmlRed"))
            ++strayAnswers;
    });
    CInkfarnHttp::getInstance()->forum_htmlRed_asyn(stray);
    // The list is compared after the stray answer has been handled; a check made earlier would
    // pass without proving anything.
    QTRY_COMPARE_WITH_TIMEOUT(strayAnswers, 1, kWaitMs);
    QCOMPARE(requestsTo(m_server, "/forum/htmlRed").size(), 1);
    QCOMPARE(m_syn->synList().size(), 2);
    QCOMPARE(m_syn->synList().first().changeType, 9);

    // Now the delayed answer arrives, item 2 is finished and item 3 follows.
    QVERIFY(waitRunEnd());
    const QList<RecordedRequest> texts = requestsTo(m_server, "/chapter/chapter");
    QCOMPARE(texts.size(), 1);
    // The request carried the very token the run was waiting on.
    QCOMPARE(tagOf(texts.first()).syn, token);
    QCOMPARE(parameter(texts.first(), QStringLiteral("chapter_id")).toInt(), kChapterId);
    QTRY_COMPARE_WITH_TIMEOUT(confirmations(), QList<int>{3}, kWaitMs);
}

// Item 1 is applied, item 2 loses its connection, and item 3 and the note pass must not be
// reached.
void TestSyncRun::transportErrorOfWaitingItemEndsRun()
{
    makeBooks();
    T_Book *book = m_model->getBookByBookId(kBookId);
    m_server.setPathReply("/chapter/chapter", ScriptedReply::envelope(200).dropped());
    // The note list is never fetched, so its reply stays queued until init() clears the script.
    // Item 4 would show up as a confirmation if the note pass ran after all.
    startRun(QJsonArray{change(1, 14, 0), change(2, 9, kBookId, kChapterId), change(3, 14, 0)},
             QJsonArray{change(4, 14, 0)});

    QVERIFY(waitRunEnd());
    // Every answer of the run has landed.
    QVERIFY(m_open->waitUntilNoneOpen());
    QCOMPARE(confirmations(), QList<int>());  // nothing confirmed, not even item 1
    QCOMPARE(requestsTo(m_server, kChangeList).size(), 1);  // no note pass
    // The failure also has to drop the remaining items and take the marks off the book, or it
    // would keep showing as being synchronised.
    QVERIFY(m_syn->synList().isEmpty());
    QVERIFY(!book->isSyncing);
    QCOMPARE(book->synCount, 0);
}

void TestSyncRun::failedChangeListEndsRunAndNextRunStartsAfresh()
{
    // Every attempt is cut (the network layer may retry a cut request once).
    m_server.setPathReply(kChangeList, ScriptedReply::envelope(200).dropped());
    m_jobs->execUserJob();
    QVERIFY(waitRunEnd());
    // Every answer of the run has landed.
    QVERIFY(m_open->waitUntilNoneOpen());
    // Checks every request instead of their number, because a retry may have added a second one.
    for (const RecordedRequest &request : requestsTo(m_server, kChangeList))
        QVERIFY(parameter(request, QStringLiteral("type")).isEmpty());  // no note pass
    QCOMPARE(confirmations(), QList<int>());

    // Removes the cut reply, and with it the standard answers, which is why those are installed
    // again.
    m_server.clearScript();
    answerEverythingButChangeLists(m_server);

    startRun(QJsonArray{change(4, 14, 0)}, QJsonArray());
    QVERIFY(waitRunEnd());
    // The recorded requests were not cleared in between, so {4} covers both runs: the failed one
    // added no confirmation.
    QTRY_COMPARE_WITH_TIMEOUT(confirmations(), QList<int>{4}, kWaitMs);
}

// A book imported elsewhere: 10 appends 1, which makes the book and appends
// 2, which asks for the book's data without waiting and appends the chapter
// list, which waits. The note pass starts only after that reply.
void TestSyncRun::importedBookChain()
{
    // makeBooks() is not called here, so the store does not hold this book before the run.
    const int imported = 420;
    startRun(QJsonArray{change(10, 10, imported)}, QJsonArray{change(11, 14, 0)});
    QVERIFY(waitRunEnd());
    QTRY_COMPARE_WITH_TIMEOUT(confirmations(), (QList<int>{10, 11}), kWaitMs);

    QCOMPARE(count(QStringLiteral("select count(*) from tb_book where bookId = ?"), {imported}), 1);
    // Making the book locally must not queue a job that would send it back to the service.
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job")), 0);
    const QList<RecordedRequest> info = requestsTo(m_server, "/books/bookinfo");
    QCOMPARE(info.size(), 1);
    QCOMPARE(tagOf(info.first()).syn, 0);  // appended item: does not wait
    const QList<RecordedRequest> menus = requestsTo(m_server, "/newchapter/chapterMenu");
    QCOMPARE(menus.size(), 1);
    QVERIFY(tagOf(menus.first()).syn > 0);

    // The note pass was asked for after the chapter list.
    const QList<RecordedRequest> all = m_server.requests();
    // With -1 for "not seen", the final check also fails when either request is missing.
    int menuAt = -1;
    int memoListAt = -1;
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).path == "/newchapter/chapterMenu")
            menuAt = i;
        if (all.at(i).path == kChangeList
            && parameter(all.at(i), QStringLiteral("type")) == QLatin1String("synMemo"))
            memoListAt = i;
    }
    QVERIFY(menuAt >= 0 && memoListAt > menuAt);
}

// Tens of thousands of items that complete at once are worked through in a
// loop: the call depth does not grow with the list.
void TestSyncRun::longListOfImmediateItems()
{
    constexpr int kItems = 20000;
    QJsonArray items;
    // Type 14 completes without a request, so no return to the event loop separates one item from
    // the next.
    for (int id = 1; id <= kItems; ++id)
        items.append(change(id, 14, 0));
    // A full page: the next (empty) page is asked for after its confirmation.
    m_server.enqueueReply(ScriptedReply::envelope(200, items));
    // The run asks for three lists: the full page queued above, then the two empty ones queued
    // here, the next book page and the note pass.
    startRun(QJsonArray(), QJsonArray());
    QVERIFY(waitRunEnd());
    // The empty second page adds no confirmation, so the 20000 items end in a single one with the
    // last id.
    QTRY_COMPARE_WITH_TIMEOUT(confirmations(), QList<int>{kItems}, kWaitMs);
}

namespace {
// Both ends are included, and a last id below the first gives an empty list.
QJsonArray immediateChanges(int firstId, int lastId)
{
    QJsonArray items;
    for (int id = firstId; id <= lastId; ++id)
        items.append(change(id, 14, 0));
    return items;
}
} // namespace

// The service lists a page of changes at a time: while a page is full the
// run confirms it, waits for that answer, and asks for the next page of the
// same pass; a page that lists confirmed changes again applies none of them.
void TestSyncRun::fullPagesAreFollowedByTheNext_data()
{
    // Taken from the class, so the rows still describe full and short pages when the page size
    // changes.
    const int full = CSynDataManager::kChangePageSize;
    QTest::addColumn<QList<QJsonArray>>("bookPages");
    QTest::addColumn<QList<int>>("confirmed");
    // The expected sequence of list and confirmation requests. For "two pages" that is page one,
    // its confirmation, page two, its confirmation and the note list. The waited column counts the
    // confirmations the run has to see answered before it goes on.
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("waited");
    const QString list = QString::fromLatin1(kChangeList);
    const QString confirm = QString::fromLatin1(kConfirm);
    QTest::newRow("two pages") << QList<QJsonArray>{immediateChanges(1, full),
                                                    immediateChanges(full + 1, full + 3)}
                               << QList<int>{full, full + 3}
                               << QStringList{list, confirm, list, confirm, list} << 1;
    // The third page is empty and confirms nothing, so two list requests follow each other at the
    // end: the empty book page and the note list.
    QTest::newRow("three pages") << QList<QJsonArray>{immediateChanges(1, full),
                                                      immediateChanges(full + 1, 2 * full),
                                                      QJsonArray()}
                                 << QList<int>{full, 2 * full}
                                 << QStringList{list, confirm, list, confirm, list, list} << 2;
    // The second page lists full - 1 and full again. Just full + 1 is new, so the second
    // confirmation carries that id.
    QTest::newRow("a page that repeats confirmed changes")
        << QList<QJsonArray>{immediateChanges(1, full), immediateChanges(full - 1, full + 1)}
        << QList<int>{full, full + 1} << QStringList{list, confirm, list, confirm, list} << 1;
    // One item fewer than a page means no further book page is asked for; the second list is the
    // note pass.
    QTest::newRow("one page short of full") << QList<QJsonArray>{immediateChanges(1, full - 1)}
                                            << QList<int>{full - 1}
                                            << QStringList{list, confirm, list} << 0;
}

void TestSyncRun::fullPagesAreFollowedByTheNext()
{
    QFETCH(QList<QJsonArray>, bookPages);
    QFETCH(QList<int>, confirmed);
    QFETCH(QStringList, order);
    QFETCH(int, waited);
    // Queues all pages but the last, which startRun() adds in front of the note list. With a
    // single page the loop does nothing.
    for (int i = 0; i + 1 < bookPages.size(); ++i)
        m_server.enqueueReply(ScriptedReply::envelope(200, bookPages.at(i)));
    startRun(bookPages.last(), QJsonArray());
    QVERIFY(waitRunEnd());
    QTRY_COMPARE_WITH_TIMEOUT(confirmations(), confirmed, kWaitMs);
    QStringList seen;
    for (const RecordedRequest &request : m_server.requests()) {
        if (request.path == kChangeList || request.path == kConfirm)
            seen << QString::fromLatin1(request.path);
    }
    // Up to the page after the last waited confirmation the order is fixed;
    // a pass's last confirmation and the next pass's list leave together,
    // in either order.
    const int fixed = 2 * waited + 1;
    QCOMPARE(seen.mid(0, fixed), order.mid(0, fixed));
    // Sorting both tails compares what was sent and ignores the order.
    QStringList rest = seen.mid(fixed), expectedRest = order.mid(fixed);
    rest.sort();
    expectedRest.sort();
    QCOMPARE(rest, expectedRest);
    // Only a full page's confirmation is waited for.
    int waitedFor = 0;
    for (const RecordedRequest &request : requestsTo(m_server, kConfirm))
        waitedFor += tagOf(request).syn != 0 ? 1 : 0;
    QCOMPARE(waitedFor, waited);
}

// ---- change types -------------------------------------------------------------

void TestSyncRun::changeTypes_data()
{
    // Each row holds one item, an SQL check with its expected number, and the exact paths the run
    // may ask for. The SQL spells the fixture's ids as literals (42 and 43 for the books, 77 the
    // chapter, 88 the outline entry, 5 the volume, 55 the note), so they must stay in step with
    // the constants.
    QTest::addColumn<QJsonObject>("item");
    QTest::addColumn<QString>("check");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QStringList>("paths");

    // An empty check skips the query, and the expected number of such a row is then unused.
    const QString none;
    // Turns the object into the JSON text that change() takes as its last argument.
    auto extra = [](const QJsonObject &object) { return json(object); };
    const QJsonObject newChapter{{QStringLiteral("chapter_name"), QStringLiteral("第二章")},
                                 {QStringLiteral("order_num"), 3},
                                 {QStringLiteral("create_time"), 1000},
                                 {QStringLiteral("volume_id"), kVolumeId}};

    QTest::newRow("1 new book with its name")
        << change(1, 1, 430, 0, extra({{"book_name", "远端新书"}, {"create_time", 1000}}))
        << "select count(*) from tb_book where bookId = 430 and bookName = '远端新书'"
        << 1 << QStringList();
    // The bound lies far above the 1000 used by the other rows and below any present clock in Unix
    // seconds, so it tells the current time from a missing one.
    QTest::newRow("1 new book without its time is made now")
        << change(1, 1, 431, 0, extra({{"book_name", "无时之书"}}))
        << "select count(*) from tb_book where bookId = 431 and createTime > 1600000000" << 1
        << QStringList();
    QTest::newRow("1 known book is not made twice")
        << change(1, 1, kBookId, 0, extra({{"book_name", "另一个名字"}}))
        << "select count(*) from tb_book where bookId = 42" << 1 << QStringList();
    QTest::newRow("2 book data waits for its answer")
        << change(1, 2, kBookId) << none << 0 << QStringList{"/books/bookinfo"};
    // The id 999 stands for a book, chapter or note the store does not hold; such an item asks for
    // nothing and is still confirmed.
    QTest::newRow("2 unknown book") << change(1, 2, 999) << none << 0 << QStringList();
    // A status of 1 is a live entry and 0 a recycled one, for chapters, volumes and books alike.
    QTest::newRow("8 live chapter stays live")
        << change(1, 8, kBookId, kChapterId)
        << "select count(*) from tb_chapter where chapterId = 77 and status = 1" << 1
        << QStringList();
    // The expected 1003 equals the create_time 1000 plus the order_num 3 of newChapter.
    QTest::newRow("4 new chapter at its time")
        << change(1, 4, kBookId, 501, extra(newChapter))
        << "select count(*) from tb_chapter where chapterId = 501 and name = '第二章' and createTime = 1003"
        << 1 << QStringList();
    QTest::newRow("4 known chapter is not made twice")
        << change(1, 4, kBookId, kChapterId, extra(newChapter))
        << "select count(*) from tb_chapter where chapterId = 77" << 1 << QStringList();
    QTest::newRow("6 chapter recycled, info asked")
        << change(1, 6, kBookId, kChapterId)
        << "select count(*) from tb_chapter where chapterId = 77 and status = 0" << 1
        << QStringList{"/newchapter/getChapterInfo"};
    QTest::newRow("7 chapter deleted for good")
        << change(1, 7, kBookId, kChapterId) << "select count(*) from tb_chapter where chapterId = 77"
        << 0 << QStringList();
    // Here the expected number is the status itself, not a count of rows.
    QTest::newRow("3 book recycled, data asked")
        << change(1, 3, kBookId) << "select status from tb_book where bookId = 42" << 0
        << QStringList{"/books/bookinfo"};
    QTest::newRow("31 recycled book restored")
        << change(1, 31, kRecycledBookId) << "select status from tb_book where bookId = 43" << 1
        << QStringList();
    QTest::newRow("30 recycled book deleted")
        << change(1, 30, kRecycledBookId) << "select count(*) from tb_book where bookId = 43" << 0
        << QStringList();
    QTest::newRow("21 new outline entry")
        << change(1, 21, kBookId, 0,
                  extra({{"outline_id", 901}, {"type", 2}, {"title", "人物"}, {"order_num", 2},
                         {"content", "主角"}}))
        << "select count(*) from tb_outline where outlineId = 901 and title = '人物' and content = '主角'"
        << 1 << QStringList();
    // Differs from the row above by the missing type, which alone is enough for the item to make
    // nothing.
    QTest::newRow("21 without type makes nothing")
        << change(1, 21, kBookId, 0, extra({{"outline_id", 902}, {"title", "x"}}))
        << "select count(*) from tb_outline where outlineId = 902" << 0 << QStringList();
    QTest::newRow("23 outline entry deleted")
        << change(1, 23, kBookId, kOutlineId) << "select count(*) from tb_outline where outlineId = 88"
        << 0 << QStringList();
    // The service's text is read as UTF-8: a name written without escapes
    // keeps its Chinese characters.
    QTest::newRow("25 new volume after the last")
        << change(1, 25, kBookId, 600, QStringLiteral("{\"volume_name\":\"第二卷\"}"))
        << "select orderNum from tb_volume where volumeId = 600 and volumeName = '第二卷'" << 1
        << QStringList();
    QTest::newRow("26 volume renamed")
        << change(1, 26, kBookId, kVolumeId, extra({{"volume_name", "新卷名"}}))
        << "select count(*) from tb_volume where volumeId = 5 and volumeName = '新卷名'" << 1
        << QStringList();
    QTest::newRow("28 volume deleted here only")
        << change(1, 28, kBookId, kVolumeId) << "select status from tb_volume where volumeId = 5" << 0
        << QStringList{"/newchapter/getChapterInfo"};
    QTest::newRow("29 live volume stays")
        << change(1, 29, kBookId, kVolumeId) << "select status from tb_volume where volumeId = 5" << 1
        << QStringList();
    QTest::newRow("5 chapters moved") << change(1, 5, kBookId) << none << 0
                                      << QStringList{"/newchapter/chapterMenu"};
    QTest::newRow("5 unknown book") << change(1, 5, 999) << none << 0 << QStringList();
    QTest::newRow("9 chapter text") << change(1, 9, kBookId, kChapterId) << none << 0
                                    << QStringList{"/chapter/chapter"};
    QTest::newRow("11 versions") << change(1, 11, kBookId, kChapterId) << none << 0
                                 << QStringList{"/chapter/timeMachine"};
    QTest::newRow("11 unknown chapter") << change(1, 11, kBookId, 999) << none << 0 << QStringList();
    QTest::newRow("12 statistics") << change(1, 12, 0) << none << 0
                                   << QStringList{"/authorcount/userData"};
    QTest::newRow("13 profile") << change(1, 13, 0) << none << 0 << QStringList{"/author/info"};
    QTest::newRow("18 own words") << change(1, 18, 0) << none << 0
                                  << QStringList{"/sensitive/getSensitive"};
    QTest::newRow("22 outline entry changed") << change(1, 22, kBookId, kOutlineId) << none << 0
                                              << QStringList{"/bookoutline/outlineDetail"};
    QTest::newRow("24 outline reordered") << change(1, 24, kBookId) << none << 0
                                          << QStringList{"/bookoutline/outlineList"};
    QTest::newRow("27 volumes reordered") << change(1, 27, kBookId) << none << 0
                                          << QStringList{"/volume/volumeList"};
    // The paths are compared in order: the chapter list has to be asked for before the texts.
    QTest::newRow("19 texts of several chapters")
        << change(1, 19, kBookId, 0, extra({{"cids", "77"}})) << none << 0
        << QStringList{"/newchapter/chapterMenu", "/chapter/getChapters"};
    // The extra data is valid JSON but holds no cids, so there is nothing to ask for.
    QTest::newRow("19 without ids") << change(1, 19, kBookId, 0, extra({{"x", 1}})) << none << 0
                                    << QStringList();
    // A change of a book this store does not hold is passed over: nothing
    // asked, nothing written (each with what would make it act on a known book).
    const QList<QPair<int, QString>> bookChanges{
        {3, QString()}, {4, extra(newChapter)}, {6, QString()}, {7, QString()}, {8, QString()},
        {19, extra({{"cids", "77"}})}, {21, extra({{"outline_id", 903}, {"type", 2}})},
        {23, QString()}, {24, QString()}, {25, extra({{"volume_name", "无书之卷"}})},
        {26, extra({{"volume_name", "无书之卷"}})}, {27, QString()}, {28, QString()},
        {29, QString()}, {30, QString()}, {31, QString()}};
    // Types 2 and 5 have their own "unknown book" rows above and are left out of the list, so each
    // row name stays unique.
    for (const auto &bookChange : bookChanges) {
        QTest::newRow(qPrintable(QStringLiteral("%1 unknown book").arg(bookChange.first)))
            << change(1, bookChange.first, 999, kChapterId, bookChange.second)
            << "select count(*) from tb_book where bookId = 999" << 0 << QStringList();
    }
    // Types 30 and 31 act on books in the recycle bin; a live book must keep its status 1.
    QTest::newRow("30 live book is not taken for a recycled one")
        << change(1, 30, kBookId) << "select status from tb_book where bookId = 42" << 1
        << QStringList();
    QTest::newRow("31 live book is not taken for a recycled one")
        << change(1, 31, kBookId) << "select status from tb_book where bookId = 42" << 1
        << QStringList();
    QTest::newRow("14 quick input") << change(1, 14, 0) << none << 0 << QStringList();
    QTest::newRow("20 unused") << change(1, 20, kBookId) << none << 0 << QStringList();
    QTest::newRow("unknown type") << change(1, 77, kBookId) << none << 0 << QStringList();
    // For note items the note's id takes the place of the book's.
    QTest::newRow("16 note changed") << change(1, 16, kMemoId) << none << 0
                                     << QStringList{"/memo/memoDetail"};
    QTest::newRow("16 unknown note") << change(1, 16, 999) << none << 0 << QStringList();
    QTest::newRow("17 note deleted")
        << change(1, 17, kMemoId) << "select count(*) from tb_memo where memoId = 55" << 0
        << QStringList();
    // The detail names author 999, yet the stored note must belong to the signed-in author, hence
    // the check for uid 8101.
    QTest::newRow("15 new note from its detail")
        << change(1, 15, 56)
        << "select count(*) from tb_memo where memoId = 56 and content = '远端便签' and color = '#DAF6F4' and uid = 8101"
        << 1 << QStringList{"/memo/memoDetail"};
}

void TestSyncRun::changeTypes()
{
    QFETCH(QJsonObject, item);
    QFETCH(QString, check);
    QFETCH(int, expected);
    QFETCH(QStringList, paths);

    makeBooks();
    // The detail of a new note; its author id is not the signed-in one.
    ScriptedReply detail = ScriptedReply::envelope(
        200, QJsonObject{{"id", 56}, {"uid", 999}, {"color", "#DAF6F4"}, {"content", "远端便签"},
                         {"update_time", 1000}, {"color_update_time", 1000}});
    detail.echoUserData = true;
    // Installed for every row, though just the rows that ask for a note's detail use it.
    m_server.setPathReply("/memo/memoDetail", detail);

    startRun(QJsonArray{item}, QJsonArray());
    QVERIFY(waitRunEnd());
    // Every row uses item id 1, so this also shows that skipped and unknown items are confirmed.
    // The store is read after it, when the item has been dealt with.
    QTRY_COMPARE_WITH_TIMEOUT(confirmations(), QList<int>{1}, kWaitMs + 1000);
    if (!check.isEmpty())
        QCOMPARE(count(check), expected);
    // An exact comparison, so a request too many fails the row as well as one that is missing.
    QCOMPARE(otherPaths(), paths);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job")), 0);  // nothing echoed back
}

// ---- marks and old data ---------------------------------------------------------

void TestSyncRun::perBookProgressMarks()
{
    makeBooks();
    T_Book *book = m_model->getBookByBookId(kBookId);
    // Holds the profile answer back for 500 ms, so that the marks can be read while the run is
    // still going.
    ScriptedReply slow = ScriptedReply::envelope(200).withDelay(500);
    slow.echoUserData = true;
    m_server.setPathReply("/author/info", slow);
    const QString newChapter = json(QJsonObject{{"chapter_name", "新章"}, {"volume_id", kVolumeId}});
    // The profile item (type 13) counts for the book of the item before it.
    startRun(QJsonArray{change(1, 4, kBookId, 502, newChapter), change(2, 13, 0)}, QJsonArray());

    QTRY_VERIFY_WITH_TIMEOUT(!m_syn->synList().isEmpty()
                                 && m_syn->synList().first().changeType == 13,
                             kWaitMs);
    // Item 1 is already finished and still counted: the number covers both items of the book and
    // does not drop as single items complete.
    QCOMPARE(book->synCount, 2);
    QVERIFY(book->isSyncing);

    QVERIFY(waitRunEnd());
    QCOMPARE(book->synCount, 0);
    QVERIFY(!book->isSyncing);
    QTRY_COMPARE_WITH_TIMEOUT(confirmations(), QList<int>{2}, kWaitMs);
}

void TestSyncRun::oldDataCompletedOncePerAuthor()
{
    // The completion is done once per author and earlier cases ran as kUid, so this case needs a
    // uid that has not been used yet.
    signIn(kUid + 10);  // an author whose books were not completed yet
    makeBooks();
    T_Book *book = m_model->getBookByBookId(kBookId);
    // Changed after makeBooks() and in the model alone; the run has to find the chapter there.
    book->chapterList.first()->volumeId = 0;  // an old chapter without its volume

    TC_Books_AddBook notebook(QStringLiteral("笔记本"), 1, 1, QString());
    notebook.custom.bookId = CSynDataManager::kNotebookBookId;
    QVERIFY(CBookJobManager::getInstance()->books_addLocal(notebook));
    T_Book *tutorial = m_model->getBookByBookId(CSynDataManager::kNotebookBookId);
    // The list must start empty for the volume found after the run to prove anything.
    QVERIFY(tutorial && tutorial->volumeList.isEmpty());

    // With both change lists empty, the requests checked below come from the completion and not
    // from an item.
    startRun(QJsonArray(), QJsonArray());
    QVERIFY(waitRunEnd());
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo(m_server, "/newchapter/chapterMenu").size(), 1, kWaitMs);
    const QList<RecordedRequest> volumes = completionVolumeLists();
    QCOMPARE(volumes.size(), 1);
    QCOMPARE(parameter(volumes.first(), QStringLiteral("book_id")).toInt(), kBookId);
    // The notebook only gets its volume; the service is never asked about it.
    QCOMPARE(tutorial->volumeList.size(), 1);
    for (const RecordedRequest &request : m_server.requests())
        QVERIFY(parameter(request, QStringLiteral("book_id")).toInt() != CSynDataManager::kNotebookBookId);

    // Starts the count again, so that the next check sees nothing but the second run.
    m_server.clearRequests();
    startRun(QJsonArray(), QJsonArray());
    QVERIFY(waitRunEnd());
    // No completion is asked for again: every answer of the run has landed.
    QVERIFY(m_open->waitUntilNoneOpen());
    // A request that must not come can only be shown by watching for a while, here 300 ms.
    QVERIFY(waits::nothingHappensFor(
        300, [&] { return !completionVolumeLists().isEmpty(); }, "a second volume completion"));

    // Another author signed in on this computer gets the completion too.
    signIn(kUid + 11);
    m_server.clearRequests();
    startRun(QJsonArray(), QJsonArray());
    QVERIFY(waitRunEnd());
    QCOMPARE(completionVolumeLists().size(), 1);
}

// ---- the open chapter ------------------------------------------------------------

namespace {
// A Qt message handler is a plain function without a context argument, so its counter and the
// previous handler live outside the class.
int g_chapterSaves = 0;
QtMessageHandler g_previousHandler = nullptr;

void countChapterSaves(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Saves are recognised by the exact text the user interface logs. Changing or removing that
    // message would make the rows with saved = true fail.
    if (text == QLatin1String("CUiManager::saveChapter"))
        ++g_chapterSaves;
    // Passes each message on, so that the normal test output is kept while this handler is
    // installed.
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// Chapters and queued jobs of the store that hold the text.
int storedCopies(const QString &text)
{
    // A text held by both a chapter and a job counts twice and a failed query adds nothing, so
    // callers compare the sum with 0 only.
    int found = 0;
    QSqlQuery chapters(QSqlDatabase::database());
    chapters.prepare(QStringLiteral("select count(*) from tb_chapter where content = ?"));
    chapters.addBindValue(text);
    if (chapters.exec() && chapters.next())
        found += chapters.value(0).toInt();
    QSqlQuery jobs(QSqlDatabase::database());
    // A job's content holds more than the text, so a part match is needed; unlike "like", instr
    // gives % and _ in the text no special meaning.
    jobs.prepare(QStringLiteral("select count(*) from tb_job where instr(content, ?) > 0"));
    jobs.addBindValue(text);
    if (jobs.exec() && jobs.next())
        found += jobs.value(0).toInt();
    return found;
}
} // namespace

void TestSyncRun::openChapterIsSavedFirst_data()
{
    QTest::addColumn<QJsonObject>("item");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("kept");  // the saved text is in the store after the run

    // The saved rows touch the open chapter itself or the book, volume or chapter list it belongs
    // to. The last two rows leave it alone, so its text must stay unsaved in the editor.
    QTest::newRow("chapter recycled") << change(1, 6, kBookId, kChapterId) << true << true;
    // The chapter goes, and its saved text with it.
    QTest::newRow("chapter deleted") << change(1, 7, kBookId, kChapterId) << true << false;
    QTest::newRow("chapters moved") << change(1, 5, kBookId) << true << true;
    QTest::newRow("text replaced") << change(1, 9, kBookId, kChapterId) << true << true;
    QTest::newRow("volume deleted") << change(1, 28, kBookId, kVolumeId) << true << true;
    QTest::newRow("book recycled") << change(1, 3, kBookId) << true << true;
    QTest::newRow("another book's chapter") << change(1, 9, 999, 1) << false << false;
    QTest::newRow("a new volume") << change(1, 25, kBookId, 601) << false << false;
}

// Types into an open chapter without saving, lets one change arrive, and checks whether the
// synchronisation stored the text first. Everything altered for this is put back before the first
// check on the result.
void TestSyncRun::openChapterIsSavedFirst()
{
    QFETCH(QJsonObject, item);
    QFETCH(bool, saved);
    QFETCH(bool, kept);

    makeBooks();
    T_Book *book = m_model->getBookByBookId(kBookId);
    T_Chapter *chapter = book->chapterList.first();
    m_ui->windows().showCreation(book);
    m_ui->editor().showChapter(book, chapter);
    QCOMPARE(m_ui->editor().currentChapter(), chapter);

    // Typed and not saved yet when the synchronisation arrives. The editor's
    // own one-second tick stays off: only the synchronisation may store it.
    Widget_Creation_Content *content = m_ui->windows().creation()->getContentWidget();
    content->tickTimer()->stop();
    // The row's name makes the text unique, so a copy left by another row cannot be counted.
    const QString typed = QStringLiteral("同步之前刚写下的字%1").arg(QTest::currentDataTag());
    content->getTextEdit()->setPlainText(typed);
    QCOMPARE(storedCopies(typed), 0);

    // Reset after the chapter has been opened, so that saves caused by opening it do not count.
    g_chapterSaves = 0;
    g_previousHandler = qInstallMessageHandler(countChapterSaves);
    startRun(QJsonArray{item}, QJsonArray());
    // Kept for later instead of checked here: a failed check returns at once and would leave the
    // handler installed, the timer stopped and the chapter open for the next row.
    const bool ended = waitRunEnd();
    qInstallMessageHandler(g_previousHandler);
    // Read before the tick starts again and the editor leaves the chapter, as either could store
    // the text and hide a missing save.
    const int copies = storedCopies(typed);
    content->tickTimer()->start();
    // Takes the editor off the chapter before the next init() empties the model.
    m_ui->editor().showChapter(book, nullptr);
    m_ui->windows().showBookshelf();
    QVERIFY(ended);
    // One save or several are equally good; the case asks whether there was any.
    QCOMPARE(g_chapterSaves > 0, saved);
    // Saved before the change touched it: the text is in the store (as the
    // chapter, a copy or its queued edit); otherwise still only in the editor.
    QCOMPARE(copies > 0, kept);
}

// The test opens real widgets, so it needs the application object this macro creates. The class is
// declared in a .cpp file, which is why its moc output is included below.
QTEST_MAIN(TestSyncRun)
#include "tst_syncrun.moc"
