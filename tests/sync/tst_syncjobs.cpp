// Notes, the tutorial notebook, writing statistics, points, levels and usage
// flags against a scripted service on 127.0.0.1 and a real store in a
// temporary folder.
#include <QtTest>

#include "SyncTestSupport.h"
#include "manager/CJobState.h"
#include "support/OpenRequests.h"
#include "support/Waits.h"

#include <memory>

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobManager.h"
#include "manager/CMemoManager.h"
#include "manager/CNoteBookManager.h"
#include "manager/CPublicManager.h"
#include "ui/app/CUiManager.h"
#include "manager/CUserJobManager.h"
#include "remote/CInkfarnHttp.h"
#include "ui/common/CModalRunner.h"
#include "manager/CJobNotifier.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace SyncTest;

namespace {
constexpr int kUid = 8201;
constexpr int kWaitMs = 5000;
constexpr int kMemoId = 700;

// Sends the request's own userdata tag back with the answer. That tag holds the job type and job
// id, which tagOf() reads on the request side.
ScriptedReply echoed(int code, const QJsonValue &content = QJsonValue::Undefined)
{
    ScriptedReply reply = ScriptedReply::envelope(code, content);
    reply.echoUserData = true;
    return reply;
}
} // namespace

// All cases share one store, one server and the program's single manager objects, so what a case
// leaves behind would reach the next one. init() runs before each case, and before each row of a
// case with data, and sets the tables, the model, the sign-in and the server's script back to a
// known start.
class TestSyncJobs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // notes
    void noteChangedAndDeletedBeforeItsCreateIsAnswered();
    void pinFoldKeepsPinAndSize();
    void editAfterFoldSendsTheFoldedChangesToo();
    void replayOfFullEdit_data();
    void replayOfFullEdit();
    void unpinFromDeletedChapterIsStoredAndQueued();
    void emptyColourKeepsTheColourButIsQueuedAndSent();
    void detailNeverUnpins();

    // tutorial notebook
    void notebookFromChapterFiles_data();
    void notebookFromChapterFiles();
    void notebookMadeOncePerAuthor();

    // statistics, points, levels, usage flags
    void statisticsUpdates_data();
    void statisticsUpdates();
    void uploadAnswerTakesOffOnlyWhatItReported();
    void statisticsPage_data();
    void statisticsPage();
    void pointsGatherAndAnswerSetsLevel();
    void uploadAnswerWithStandingSetsLevel();
    void usageFlags_data();
    void usageFlags();
    void levelMessages_data();
    void levelMessages();

private:
    void signIn(int uid);
    T_Memo *newNote(const QString &content);
    int jobsOfType(int type) const;
    QJsonObject jobJson(int type) const;

    // Declared first and so destroyed last of the members: the folder is removed after the server
    // and the request watch are gone.
    QTemporaryDir m_root;
    ScriptedHttpServer m_server;
    CPublicManager *m_model = nullptr;
    CMemoManager *m_memos = nullptr;
    // Made in initTestCase() once the job manager exists. Cases wait on it when they must know
    // that the client, and not just the server, is done with a request.
    std::unique_ptr<OpenRequests> m_open;
};

void TestSyncJobs::initTestCase()
{
    // The order counts: the data folder is set before settings and store are used, and the server
    // has to be listening before its address can be written into the settings.
    QVERIFY(m_root.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(m_server.start());
    writeServiceSettings(m_server.baseUrl(), 1000);
    QVERIFY(CInkfarnDb::getInstance()->init());
    CModalRunner::setHandler([](QDialog *) { return 0; });
    CJobManager::getInstance();
    m_open.reset(new OpenRequests);
    m_model = CPublicManager::getInstance();
    m_memos = CMemoManager::getInstance();
}

// Puts the program into the signed-in state without a sign-in request. Author and settings start
// from default values, so a level or score of an earlier case is gone, and insertUser() writes the
// tb_user row that the points and level cases read back. isNotebook is 1 so that no tutorial
// notebook is made unless a case sets it to 0.
void TestSyncJobs::signIn(int uid)
{
    TS_Author_Info &author = m_model->authorInfo();
    author = TS_Author_Info();
    author.uid = uid;
    author.token = QStringLiteral("session-token");
    m_model->userConf() = T_UserConf();
    m_model->userConf().uid = uid;
    m_model->systemConf().isNotebook = 1;
    CInkfarnDb::getInstance()->insertUser(author, m_model->userConf());
    CJobState::instance()->setSignInState(CJobState::SignedIn);
}

void TestSyncJobs::init()
{
    // Late answers of the case before land before anything is cleared.
    QVERIFY(m_open->waitUntilNoneOpen());
    // From here the order matters as well: signIn() writes a user row and so has to follow the
    // emptying of tb_user, and the server's script and request list are cleared last, so a case
    // counts only its own requests.
    clearTables();
    // These tables are not among those clearTables() empties.
    for (const char *table : {"tb_user", "tb_system_conf", "tb_creation_conf", "tb_lock"})
        QSqlQuery(QSqlDatabase::database())
            .exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    // qDeleteAll() frees the objects but leaves their pointers in the list, hence the clear()
    // right after it. A T_Book or T_Memo pointer must not be kept from one case to the next.
    qDeleteAll(m_model->bookList());
    m_model->bookList().clear();
    qDeleteAll(m_model->memoList());
    m_model->memoList().clear();
    m_model->clientStatistics() = T_ClientStatistics();
    signIn(kUid);
    m_server.clearScript();
    m_server.clearRequests();
    answerEverythingButChangeLists(m_server);
}

// Returns the model's own note, found through the local id that memoAdd() writes into the request,
// or nullptr when the add fails. A case that needs a special answer to the create has to script it
// before calling this. The note has no service id until that answer names one.
T_Memo *TestSyncJobs::newNote(const QString &content)
{
    TC_Memo_Add add;
    add.content = content;
    add.color = QStringLiteral("#FDF1DB");
    add.update_time = 100;
    add.custom.jobType = JobType::MemoAdd;
    if (!m_memos->memoAdd(add))
        return nullptr;
    return m_model->getMemoByLocalId(add.custom.localMemoId);
}

// Counts rows in the store's queue, so a job whose answer has settled it no longer shows.
int TestSyncJobs::jobsOfType(int type) const
{
    return count(QStringLiteral("select count(*) from tb_job where jobType = ?"), {type});
}

// Meant for a queue with a single job of the type: the query has no order, so with several rows it
// is open which one is read.
QJsonObject TestSyncJobs::jobJson(int type) const
{
    const QString text =
        scalar(QStringLiteral("select content from tb_job where jobType = ?"), {type}).toString();
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// ---- notes --------------------------------------------------------------------

void TestSyncJobs::noteChangedAndDeletedBeforeItsCreateIsAnswered()
{
    // The delay keeps the create unanswered while the edits and the delete below are made; without
    // it the note could get its service id in between and the edits would go out.
    m_server.setPathReply("/memo/addMemo",
                          echoed(200, QJsonObject{{"memo_id", kMemoId}}).withDelay(500));
    T_Memo *memo = newNote(QStringLiteral("初稿"));
    QVERIFY(memo);
    // Copied because the delete takes the note out of the model, after which the pointer must not
    // be used.
    const int localId = memo->localId;

    // Two colours and a text while the note has no service id: one full
    // edit with the last colour and the text, nothing sent yet.
    for (const QString &colour : {QStringLiteral("#FEE1DD"), QStringLiteral("#CFECFF")}) {
        // The 0 after the local id is the service id the note does not have yet. An empty text
        // means that this edit changes only the colour.
        TC_Memo_Edit edit(localId, 0, 101, QString(), colour, 0, 0, 0, 0, 0, 0, 0);
        QVERIFY(m_memos->memoEditColor(edit));
    }
    TC_Memo_Edit text(localId, 0, 102, QStringLiteral("改稿"), QString(), 0, 0, 0, 0, 0, 0, 0);
    QVERIFY(m_memos->memoEditContent(text));
    // Three edits fold into one job: the second colour replaces the first, and the text joins it
    // without wiping the colour, although the text edit itself carries none.
    QCOMPARE(jobsOfType(3007), 1);
    QCOMPARE(jobJson(3007).value("color").toString(), QStringLiteral("#CFECFF"));
    QCOMPARE(jobJson(3007).value("content").toString(), QStringLiteral("改稿"));
    QCOMPARE(requestsTo(m_server, "/memo/editMemo").size(), 0);

    // The delete drops the queued create and edit.
    TC_Memo_Del del;
    del.custom.localMemoId = localId;
    del.update_time = 103;
    QVERIFY(m_memos->memoDel(del));
    // Looks for any job of the note, whatever its type, so a create left in the queue would be
    // found as well as an edit.
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job where localMemoId = ?"), {localId}), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_memo where localId = ?"), {localId}), 0);
    QVERIFY(!m_model->getMemoByLocalId(localId));

    // The create's answer names the note: its delete goes out now.
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo(m_server, "/memo/delMemo").size(), 1, kWaitMs);
    // The delete was asked for by local id alone, so the 700 in its request can only come from the
    // create's late answer.
    QCOMPARE(parameter(requestsTo(m_server, "/memo/delMemo").first(), QStringLiteral("memo_id")).toInt(),
             kMemoId);
    QTRY_COMPARE_WITH_TIMEOUT(count(QStringLiteral("select count(*) from tb_job")), 0, kWaitMs);
}

void TestSyncJobs::pinFoldKeepsPinAndSize()
{
    // With the connection dropped the create gets no answer, so the note keeps having no service
    // id and both edits have to wait in the queue.
    m_server.setPathReply("/memo/addMemo", ScriptedReply::envelope(200).dropped());
    T_Memo *memo = newNote(QStringLiteral("钉住"));
    QVERIFY(memo);
    TC_Memo_Edit colour(memo->localId, 0, 101, QString(), QStringLiteral("#EAE2FE"), 0, 0, 0, 0, 0,
                        0, 0);
    QVERIFY(m_memos->memoEditColor(colour));
    // The pin carries chapter 4, hold 1 and a size of 300 by 200, but an empty colour. The checks
    // below show that the empty colour does not wipe the one queued before.
    TC_Memo_Edit pin(memo->localId, 0, 102, QString(), QString(), 3, 4, 10, 20, 1, 300, 200);
    QVERIFY(m_memos->memoEditHold(pin));

    QCOMPARE(jobsOfType(3007), 1);
    const QJsonObject folded = jobJson(3007);
    QCOMPARE(folded.value("color").toString(), QStringLiteral("#EAE2FE"));
    QCOMPARE(folded.value("localChapterId").toInt(), 4);
    QCOMPARE(folded.value("isHold").toInt(), 1);
    QCOMPARE(folded.value("width").toInt(), 300);
    QCOMPARE(folded.value("height").toInt(), 200);
    // count() serves here to read a single number, the stored width, and not to count rows.
    QCOMPARE(count(QStringLiteral("select width from tb_memo where localId = ?"), {memo->localId}), 300);
}

// A text changed while the note had no service id, then a colour: the
// colour's request carries the text too, since its answer settles both.
void TestSyncJobs::editAfterFoldSendsTheFoldedChangesToo()
{
    m_server.setPathReply("/memo/addMemo",
                          echoed(200, QJsonObject{{"memo_id", kMemoId}}).withDelay(300));
    T_Memo *memo = newNote(QStringLiteral("初稿"));
    QVERIFY(memo);
    TC_Memo_Edit text(memo->localId, 0, 101, QStringLiteral("改稿"), QString(), 0, 0, 0, 0, 0, 0,
                      0);
    QVERIFY(m_memos->memoEditContent(text));
    // The note now has its service id, yet the queued text has not been sent by the create's
    // answer; it waits for the next edit.
    QTRY_COMPARE_WITH_TIMEOUT(memo->memoId, kMemoId, kWaitMs);
    QCOMPARE(requestsTo(m_server, "/memo/editMemo").size(), 0);

    // Carries only a colour. The text checked in the request below therefore comes from the queued
    // job and not from this call.
    TC_Memo_Edit colour(memo->localId, kMemoId, 102, QString(), QStringLiteral("#CFECFF"), 0, 0, 0,
                        0, 0, 0, 0);
    QVERIFY(m_memos->memoEditColor(colour));
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo(m_server, "/memo/editMemo").size(), 1, kWaitMs);
    const RecordedRequest request = requestsTo(m_server, "/memo/editMemo").first();
    QCOMPARE(parameter(request, "color"), QStringLiteral("#CFECFF"));
    QCOMPARE(parameter(request, "content"), QStringLiteral("改稿"));
    QTRY_COMPARE_WITH_TIMEOUT(jobsOfType(3007), 0, kWaitMs);

    // A colour alone on a job that holds only colours stays a colour request.
    m_server.clearRequests();
    // The queue is empty again at this point, so there is no earlier text for the colour to take
    // along.
    TC_Memo_Edit again(memo->localId, kMemoId, 103, QString(), QStringLiteral("#EAE2FE"), 0, 0, 0,
                       0, 0, 0, 0);
    QVERIFY(m_memos->memoEditColor(again));
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo(m_server, "/memo/editMemo").size(), 1, kWaitMs);
    // Searches the raw body because parameter() gives an empty string both for a missing text and
    // for an emptied one.
    QVERIFY(!requestsTo(m_server, "/memo/editMemo").first().body.contains("content="));
    // The tag tells the two kinds of request apart: 3004 for a colour alone, where folded changes
    // are queued as 3007.
    QCOMPARE(tagOf(requestsTo(m_server, "/memo/editMemo").first()).jobType, 3004);
}

void TestSyncJobs::replayOfFullEdit_data()
{
    QTest::addColumn<QJsonObject>("content");
    QTest::addColumn<bool>("sendsContent");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("bookId");

    QTest::newRow("colour only") << QJsonObject{{"color", "#FEE1DD"}} << false << QString()
                                 << QString();
    // What counts is that the key is present: an empty text is still a change the service has to
    // hear of, while the row above has no such key and sends none.
    QTest::newRow("emptied text is sent") << QJsonObject{{"content", ""}} << true << QString()
                                          << QString();
    // The location joins position and size as x, y, width, height, so 1.5, 2, 300 and 200 become
    // "1.5,2,300,200".
    QTest::newRow("pin with position and size")
        << QJsonObject{{"bookId", 3}, {"localBookId", 1}, {"chapterId", 4}, {"localChapterId", 2},
                       {"x", 1.5}, {"y", 2}, {"isHold", 1}, {"width", 300}, {"height", 200}}
        << false << QStringLiteral("1.5,2,300,200") << QStringLiteral("3");
    // A book id of 0 is sent as "0" because the key is in the job. In the first row the key is
    // missing and nothing is read back.
    QTest::newRow("unpinned") << QJsonObject{{"bookId", 0}, {"localBookId", 0}, {"x", 0}, {"y", 0}}
                              << false << QString() << QStringLiteral("0");
}

void TestSyncJobs::replayOfFullEdit()
{
    QFETCH(QJsonObject, content);
    QFETCH(bool, sendsContent);
    QFETCH(QString, location);
    QFETCH(QString, bookId);

    // The job is built by hand and handed straight to the replay; no row for it is written to
    // tb_job.
    T_JobData job;
    job.uid = kUid;
    job.jobId = 0;
    job.jobType = JobType::MemoEdit;
    job.localMemoId = 9;
    job.memoId = kMemoId;
    // The replay sends this as update_time, so the service learns when the change was made and not
    // when it was sent.
    job.createTime = 500;
    job.content = json(content);
    QCOMPARE(m_memos->execUserJob(job), CJobManager::Replay::Sent);
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo(m_server, "/memo/editMemo").size(), 1, kWaitMs);
    const RecordedRequest request = requestsTo(m_server, "/memo/editMemo").first();
    QCOMPARE(parameter(request, "memo_id").toInt(), kMemoId);
    QCOMPARE(parameter(request, "update_time").toInt(), 500);
    // Checked on the raw body, since parameter() could not tell an emptied text from one that was
    // left out.
    QCOMPARE(request.body.contains("content="), sendsContent);
    QCOMPARE(parameter(request, "location"), location);
    QCOMPARE(parameter(request, "book_id"), bookId);
    // Marks the request as part of a replay; the tag travels with it.
    QCOMPARE(tagOf(request).runNext, 1);
}

// A colour edit without a colour stamps the note and is queued and sent, but
// neither the note nor a colour still waiting in the queue loses its colour.
void TestSyncJobs::emptyColourKeepsTheColourButIsQueuedAndSent()
{
    // Leaves 300 ms in which both edits are made on a note without a service id.
    m_server.setPathReply("/memo/addMemo",
                          echoed(200, QJsonObject{{"memo_id", kMemoId}}).withDelay(300));
    T_Memo *memo = newNote(QStringLiteral("颜色"));
    QVERIFY(memo);
    TC_Memo_Edit colour(memo->localId, 0, 101, QString(), QStringLiteral("#CFECFF"), 0, 0, 0, 0,
                        0, 0, 0);
    QVERIFY(m_memos->memoEditColor(colour));
    // Set back by hand so that the stamp of the next edit shows, whatever time the earlier calls
    // left there.
    memo->updateTime = 1;
    TC_Memo_Edit none(memo->localId, 0, 102, QString(), QString(), 0, 0, 0, 0, 0, 0, 0);
    QVERIFY(m_memos->memoEditColor(none));
    QCOMPARE(memo->color, QStringLiteral("#CFECFF"));
    QVERIFY(memo->updateTime > 1);
    // The edit without a colour folds into the waiting job instead of adding a second one, and the
    // job keeps #CFECFF.
    QCOMPARE(jobsOfType(3007), 1);
    QCOMPARE(jobJson(3007).value("color").toString(), QStringLiteral("#CFECFF"));
    QCOMPARE(requestsTo(m_server, "/memo/editMemo").size(), 0);

    // Once the note has its service id the edit goes out at once.
    QTRY_COMPARE_WITH_TIMEOUT(memo->memoId, kMemoId, kWaitMs);
    m_server.clearRequests();
    // The edit holds no colour, yet the request must name one: the program sends the colour the
    // note has, #CFECFF, and leaves the stored row with it.
    TC_Memo_Edit later(memo->localId, kMemoId, 103, QString(), QString(), 0, 0, 0, 0, 0, 0, 0);
    QVERIFY(m_memos->memoEditColor(later));
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo(m_server, "/memo/editMemo").size(), 1, kWaitMs);
    QCOMPARE(parameter(requestsTo(m_server, "/memo/editMemo").first(), "color"),
             QStringLiteral("#CFECFF"));
    QCOMPARE(count(QStringLiteral("select count(*) from tb_memo where localId = ? and color = ?"),
                   {memo->localId, QStringLiteral("#CFECFF")}),
             1);
}

void TestSyncJobs::unpinFromDeletedChapterIsStoredAndQueued()
{
    m_server.setPathReply("/memo/addMemo", echoed(200, QJsonObject{{"memo_id", kMemoId}}));
    T_Memo *memo = newNote(QStringLiteral("章节便签"));
    QVERIFY(memo);
    // The pin below is made with the service id, so it can be sent at once instead of waiting in
    // the queue.
    QTRY_COMPARE_WITH_TIMEOUT(memo->memoId, kMemoId, kWaitMs);
    TC_Memo_Edit pin(memo->localId, kMemoId, 101, QString(), QString(), 3, 4, 10, 20, 1, 300, 200);
    QVERIFY(m_memos->memoEditHold(pin));
    // Waits until the pin is settled before the requests are cleared; otherwise its own request
    // could be counted as the unpin's.
    QTRY_COMPARE_WITH_TIMEOUT(jobsOfType(3007), 0, kWaitMs);
    m_server.clearRequests();

    // The same pair, 3 and 4, that the note was pinned to above.
    QVERIFY(m_memos->unbindChapter(3, 4));
    QVERIFY(!memo->isHold);
    QCOMPARE(count(QStringLiteral("select isHold from tb_memo where localId = ?"), {memo->localId}), 0);
    QCOMPARE(count(QStringLiteral("select localChapterId from tb_memo where localId = ?"),
                   {memo->localId}),
             0);
    // Being unpinned has to reach the service too: the request names chapter 0, which matches the
    // stored row.
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo(m_server, "/memo/editMemo").size(), 1, kWaitMs);
    QCOMPARE(parameter(requestsTo(m_server, "/memo/editMemo").first(), "chapter_id"),
             QStringLiteral("0"));
}

void TestSyncJobs::detailNeverUnpins()
{
    T_Memo *memo = newNote(QStringLiteral("旧"));
    QVERIFY(memo);
    // The service id and the pin are put into the model by hand, without an edit, so that no pin
    // request takes part in this case.
    memo->memoId = kMemoId;
    memo->isHold = true;
    memo->localBookId = 3;
    memo->localChapterId = 4;
    // The answer differs from the note in every way that matters here: another author, another
    // text, and book and chapter 0, which would unpin the note if they were taken over.
    m_server.setPathReply("/memo/memoDetail",
                          echoed(200, QJsonObject{{"id", kMemoId}, {"uid", 1}, {"content", "新"},
                                                  {"color", "#FEE1DD"}, {"book_id", 0},
                                                  {"chapter_id", 0}}));
    TC_Memo_Detail detail;
    detail.custom.localMemoId = memo->localId;
    detail.custom.memoId = kMemoId;
    detail.custom.syn = 1;
    QVERIFY(m_memos->memoDetail(detail));
    // The new text shows that the answer has been handled. Only then does a pin that is still
    // there prove anything.
    QTRY_COMPARE_WITH_TIMEOUT(memo->content, QStringLiteral("新"), kWaitMs);
    QVERIFY(memo->isHold);
    QCOMPARE(memo->localChapterId, 4);
    // Written as the signed-in author's row, not the author the answer names.
    QCOMPARE(count(QStringLiteral("select count(*) from tb_memo where content = '新' and uid = ?"),
                   {kUid}),
             1);
    QCOMPARE(jobsOfType(3008), 0);
}

// ---- tutorial notebook --------------------------------------------------------

void TestSyncJobs::notebookFromChapterFiles_data()
{
    QTest::addColumn<QStringList>("files");  // empty list: the shipped tutorial
    QTest::addColumn<QStringList>("names");

    // The files are listed out of order on purpose. The chapter names lose the leading digits and
    // the ending, so "01A.txt" becomes "A" and comes before "B".
    QTest::newRow("installed files in name order")
        << QStringList{"02B.txt", "01A.txt"} << QStringList{"A", "B"};
    QTest::newRow("shipped tutorial") << QStringList()
                                      << QStringList{"欢迎使用墨坊写作", "分卷与章节", "便签与大纲",
                                                     "写作小技巧"};
}

void TestSyncJobs::notebookFromChapterFiles()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, names);

    // Files written for an earlier row would otherwise still be found by the row that expects the
    // shipped tutorial.
    QDir(CNoteBookManager::chapterFolder()).removeRecursively();
    if (!files.isEmpty()) {
        QVERIFY(QDir().mkpath(CNoteBookManager::chapterFolder()));
        for (const QString &file : files) {
            QFile out(CNoteBookManager::chapterFolder() + QLatin1Char('/') + file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // Some text is needed in each file, since the checks below want a word count above 0
            // for every chapter.
            out.write(QStringLiteral("正文%1").arg(file).toUtf8());
        }
    }
    // Lifts the mark signIn() has set; with it in place init() would make nothing.
    m_model->systemConf().isNotebook = 0;
    CNoteBookManager::getInstance()->init();

    T_Book *book = m_model->getBookByBookId(CNoteBookManager::kNotebookBookId);
    QVERIFY(book);
    QCOMPARE(book->volumeList.size(), 1);
    QStringList made;
    int sum = 0;
    for (int i = 0; i < book->chapterList.size(); ++i) {
        const T_Chapter *chapter = book->chapterList.at(i);
        made << chapter->name;
        // Order numbers start at 1 and leave no gap, in the same order as the chapter list.
        QCOMPARE(chapter->orderNum, i + 1);
        QVERIFY(chapter->wordCount > 0);
        sum += chapter->wordCount;
    }
    QCOMPARE(made, names);
    // The book's total has to agree with its chapters, so the words are added up from them and not
    // taken from a fixed number.
    QCOMPARE(book->wordNum, sum);
    QVERIFY(QFile::exists(CNoteBookManager::coverPath()));
    QCOMPARE(book->localCover, CNoteBookManager::coverPath());
    QCOMPARE(count(QStringLiteral("select count(*) from tb_chapter where localBookId = ? and "
                                  "length(content) > 0"),
                   {book->localId}),
             names.size());
    // Reads the flag itself: the stored 1 is what keeps the notebook from being made a second
    // time.
    QCOMPARE(count(QStringLiteral("select isNotebook from tb_system_conf where uid = ?"), {kUid}), 1);
    // The notebook belongs to this computer alone: no job is queued for it, and no request goes
    // out in the 100 ms after.
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job")), 0);
    QVERIFY(waits::nothingHappensFor(
        100, [&] { return m_server.requestCount() > 0; }, "a request for the local notebook"));
}

void TestSyncJobs::notebookMadeOncePerAuthor()
{
    m_model->systemConf().isNotebook = 0;
    CNoteBookManager *notebook = CNoteBookManager::getInstance();
    notebook->init();
    T_Book *book = m_model->getBookByBookId(CNoteBookManager::kNotebookBookId);
    QVERIFY(book);

    // Deleted by the author: not made again.
    m_model->bookList().removeOne(book);
    delete book;
    notebook->init();
    QVERIFY(!m_model->getBookByBookId(CNoteBookManager::kNotebookBookId));

    // An author who holds the book already gets no second one, but the mark.
    signIn(kUid + 1);
    m_model->systemConf().isNotebook = 0;
    TC_Books_AddBook existing(QStringLiteral("笔记本"), 1, 1, QString());
    existing.custom.bookId = CNoteBookManager::kNotebookBookId;
    QVERIFY(CBookJobManager::getInstance()->books_addLocal(existing));
    // The number of books is compared, since looking the notebook up by its id would also succeed
    // if there were two of them.
    const int books = m_model->bookList().size();
    notebook->init();
    QCOMPARE(m_model->bookList().size(), books);
    QCOMPARE(m_model->systemConf().isNotebook, 1);
}

// ---- statistics -------------------------------------------------------------------

void TestSyncJobs::statisticsUpdates_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QList<int>>("deltas");  // writeTime, wordCount, wordCountAll, netIncrease, outline, memo
    QTest::addColumn<QByteArray>("path");    // empty: nothing stored or sent
    QTest::addColumn<QList<int>>("stored");  // writeTime, wordCount, netIncrease, outlineNum, memoNum

    const QString today = CCommonHelper::currentDate();
    QTest::newRow("empty date") << 0 << QString() << QList<int>{5, 5, 5, 5, 0, 0} << QByteArray()
                                << QList<int>();
    // Zero is not negative: a record of zeros still makes the day's row and an upload.
    QTest::newRow("writing with nothing new is still sent")
        << 0 << today << QList<int>{0, 0, 0, 0, 0, 0} << QByteArray("/authorcount/saveData")
        << QList<int>{0, 0, 0, 0, 0};
    // With writing time and both word counts below 0 the record is dropped whole, even though its
    // net increase of 3 would be valid.
    QTest::newRow("all three counts negative")
        << 0 << today << QList<int>{-1, -1, -1, 3, 0, 0} << QByteArray() << QList<int>();
    // The net increase may be negative and is stored as -4. The 130 of wordCountAll has no place
    // in the stored columns that are compared.
    QTest::newRow("writing") << 0 << today << QList<int>{60, 120, 130, -4, 0, 0}
                             << QByteArray("/authorcount/saveData")
                             << QList<int>{60, 120, -4, 0, 0};
    // The record's own date is replaced, so its figures are stored and sent under the current day.
    QTest::newRow("yesterday's record moves to today")
        << 0 << "2000-01-01" << QList<int>{10, 20, 20, 20, 0, 0}
        << QByteArray("/authorcount/saveData") << QList<int>{10, 20, 20, 0, 0};
    // Type 1 looks at the outline words only. The 7 note words in the record do not make it worth
    // storing.
    QTest::newRow("outline without outline words")
        << 1 << today << QList<int>{0, 0, 0, 0, 0, 7} << QByteArray() << QList<int>();
    QTest::newRow("outline") << 1 << today << QList<int>{0, 0, 0, 0, 9, 0}
                             << QByteArray("/authorcount/memoCount")
                             << QList<int>{0, 0, 0, 9, 0};
    QTest::newRow("notes") << 2 << today << QList<int>{0, 0, 0, 0, 0, 7}
                           << QByteArray("/authorcount/memoCount") << QList<int>{0, 0, 0, 0, 7};
}

void TestSyncJobs::statisticsUpdates()
{
    QFETCH(int, type);
    QFETCH(QString, date);
    QFETCH(QList<int>, deltas);
    QFETCH(QByteArray, path);
    QFETCH(QList<int>, stored);

    T_Statistics record;
    record.date = date;
    record.writeTime = deltas.at(0);
    record.wordCount = deltas.at(1);
    record.wordCountAll = deltas.at(2);
    record.netIncrease = deltas.at(3);
    record.outlineNum = deltas.at(4);
    record.memoNum = deltas.at(5);
    record.writeSpeed = 900;
    // The record is changed by the call: its date and its deltas are checked again at the end of
    // the case.
    CJobManager::getInstance()->updateStatictics(kUid, record, type);

    const QString today = CCommonHelper::currentDate();
    // For a record that must be turned down, a quiet window comes first and then a look at the
    // store, as neither a request nor a row may appear.
    if (path.isEmpty()) {
        QVERIFY(waits::nothingHappensFor(
            100, [&] { return m_server.requestCount() > 0; }, "a statistics request for this record"));
        QCOMPARE(count(QStringLiteral("select count(*) from tb_statistics")), 0);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo(m_server, path).size(), 1, kWaitMs);
    // The total over all paths is 1 too, so the figures have not been sent to the other statistics
    // address as well.
    QCOMPARE(m_server.requestCount(), 1);
    const RecordedRequest request = requestsTo(m_server, path).first();
    QCOMPARE(parameter(request, "date"), today);
    QCOMPARE(tagOf(request).jobType, 2006);
    // A positive id shows that the upload belongs to a queued job, which its answer can then
    // settle.
    QVERIFY(tagOf(request).jobId > 0);
    QSqlQuery row(QSqlDatabase::database());
    row.prepare(QStringLiteral("select writeTime,wordCount,netIncrease,outlineNum,memoNum from "
                               "tb_statistics where uid = ? and date = ?"));
    row.addBindValue(kUid);
    row.addBindValue(today);
    QVERIFY(row.exec() && row.next());
    QList<int> actual;
    for (int i = 0; i < 5; ++i)
        actual << row.value(i).toInt();
    QCOMPARE(actual, stored);
    // This is what the row with the old date is for: the caller's record has moved to today as
    // well.
    QCOMPARE(record.date, today);
    // The deltas are reset; the speed is a value and stays.
    QCOMPARE(record.wordCount + record.writeTime + record.outlineNum + record.memoNum, 0);
    QCOMPARE(record.writeSpeed, 900);
}

void TestSyncJobs::uploadAnswerTakesOffOnlyWhatItReported()
{
    CJobManager *jobs = CJobManager::getInstance();
    // The first figures, 30 words and 40 seconds, are sent but never answered, so the program
    // cannot take them off.
    m_server.setPathReply("/authorcount/saveData", ScriptedReply::envelope(200).dropped());
    T_Statistics first;
    first.date = CCommonHelper::currentDate();
    first.wordCount = 30;
    first.writeTime = 40;
    jobs->updateStatictics(kUid, first, StatisticsType_Write);
    QTRY_VERIFY_WITH_TIMEOUT(requestsTo(m_server, "/authorcount/saveData").size() >= 1, kWaitMs);
    // The client has seen the dropped connection.
    QVERIFY(m_open->waitUntilNoneOpen());

    // Changed only after the client has seen the lost connection, so this answer cannot reach the
    // first upload.
    m_server.setPathReply("/authorcount/saveData", echoed(200));
    T_Statistics second;
    second.date = CCommonHelper::currentDate();
    second.wordCount = 5;
    second.writeTime = 6;
    jobs->updateStatictics(kUid, second, StatisticsType_Write);
    // The second figures go out on their own; their answer takes off only
    // those 5, so the lost 30 are sent again by the retry after the transport
    // error, and once that is answered nothing is left.
    QTRY_COMPARE_WITH_TIMEOUT(jobsOfType(2006), 0, kWaitMs);
    const QList<RecordedRequest> uploads = requestsTo(m_server, "/authorcount/saveData");
    bool fiveSent = false;
    for (const RecordedRequest &upload : uploads)
        fiveSent = fiveSent || upload.body.startsWith("pc_word=5&");
    QVERIFY(fiveSent);
    // The last upload has 30 and 40, not 35 and 46: the answer to the second one took off exactly
    // its own 5 words and 6 seconds.
    QVERIFY(uploads.last().body.startsWith("pc_word=30&all_word=0&write_time=40&"));
}

void TestSyncJobs::statisticsPage_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("maxWriteTime");  // minutes in the page

    // Seconds are rounded up to whole minutes: 121 s is just over two and gives 3, and 61 s gives
    // 2.
    QTest::newRow("service answers") << 200 << 3;  // 121 s from the service
    QTest::newRow("service fails, store totals") << 500 << 2;  // 61 s stored
}

void TestSyncJobs::statisticsPage()
{
    QFETCH(int, code);
    QFETCH(int, maxWriteTime);

    const QString today = CCommonHelper::currentDate();
    // Creates the day's row first, because the update below can only change a row that exists.
    QVERIFY(CInkfarnDb::getInstance()->createStatistics(kUid, today));
    QSqlQuery(QSqlDatabase::database())
        .exec(QStringLiteral("update tb_statistics set writeTime = 61, wordCount = 80, "
                             "netIncrease = -5, writeSpeed = 700 where uid = %1")
                  .arg(kUid));
    // The figures are in the answer even when its code is 500. The page must then ignore them and
    // show 2 from the store, not 3.
    m_server.setPathReply("/authorcount/userData",
                          ScriptedReply::envelope(
                              code, QJsonObject{{"historyData",
                                                 QJsonObject{{"max_write_time", 121},
                                                             {"max_word", 1},
                                                             {"max_speed", 2},
                                                             {"sum_word", 3},
                                                             {"sum_write_time", 59}}}}));
    QString text;
    // The text is read right after the call, so the page has to be complete when it returns, with
    // the service's answer already used.
    CUserJobManager::getInstance()->statisticsPageData(text);
    const QJsonObject page = QJsonDocument::fromJson(text.toUtf8()).object();

    QCOMPARE(page.value("historyData").toObject().value("max_write_time").toInt(), maxWriteTime);
    const QJsonArray dates = page.value("timeData").toArray();
    // The page covers seven days and ends with today, so the last entry of each list is the row
    // stored above and the first is a day without one.
    QCOMPARE(dates.size(), 7);
    QCOMPARE(dates.last().toString(), today);
    QCOMPARE(page.value("writeTimeData").toArray().last().toString(), QStringLiteral("2"));
    // The stored net increase is -5; the page shows a loss as 0.
    QCOMPARE(page.value("NetGrowthWord").toArray().last().toString(), QStringLiteral("0"));
    QCOMPARE(page.value("wordData").toArray().last().toString(), QStringLiteral("80"));
    QCOMPARE(page.value("speedData").toArray().first().toString(), QStringLiteral("0"));
    QVERIFY(page.contains("levelName") && page.contains("userScore"));
    // The page must not give away the session token, neither under its own key nor anywhere in the
    // text.
    QVERIFY(!page.contains("token"));
    QVERIFY(!text.contains(QStringLiteral("session-token")));
}

// ---- points, usage flags, levels ---------------------------------------------------

void TestSyncJobs::pointsGatherAndAnswerSetsLevel()
{
    CUserJobManager *user = CUserJobManager::getInstance();
    QSignalSpy levels(CJobNotifier::instance(), &CJobNotifier::sig_userLevelChanged);
    // Drops the first claim's connection, which leaves its one point in the queue for the second
    // claim to join.
    m_server.setPathReply("/im/score", ScriptedReply::envelope(200).dropped());
    TC_Im_Score lost;
    lost.score = 1;
    user->author_addScore(lost);
    QTRY_VERIFY_WITH_TIMEOUT(requestsTo(m_server, "/im/score").size() >= 1, kWaitMs);
    // The client has seen the dropped connection.
    QVERIFY(m_open->waitUntilNoneOpen());

    m_server.setPathReply("/im/score", echoed(200, QJsonObject{{"level_id", 3}, {"score", 120}}));
    TC_Im_Score answered;
    answered.score = 1;
    user->author_addScore(answered);
    // The lost request is given up at its time-out; the folded points then go
    // out whole and the answer sets the level and takes the points off.
    QTRY_VERIFY_WITH_TIMEOUT(levels.size() >= 1, kWaitMs);
    // More than one answer may have come by now, so every announcement is checked and not only the
    // first.
    for (const QList<QVariant> &level : levels)
        QCOMPARE(level.at(0).toInt(), 3);
    QCOMPARE(m_model->authorInfo().userLevel, 3);
    // The score is the total the answer names, 120, and not a sum made from the points sent.
    QCOMPARE(count(QStringLiteral("select userScore from tb_user where uid = ?"), {kUid}), 120);
    QTRY_COMPARE_WITH_TIMEOUT(jobsOfType(6), 0, kWaitMs);
    // Its score is left as constructed, and such a claim queues nothing.
    TC_Im_Score none;
    user->author_addScore(none);
    QCOMPARE(jobsOfType(6), 0);
}

// Points claimed before their words reached the service are given when the
// words arrive: the upload's answer tells the standing, which the program
// takes; an answer without one (a note upload, an older service) changes
// nothing.
void TestSyncJobs::uploadAnswerWithStandingSetsLevel()
{
    CJobManager *jobs = CJobManager::getInstance();
    QSignalSpy levels(CJobNotifier::instance(), &CJobNotifier::sig_userLevelChanged);
    // A known standing, different from the one sent later, so that both an unwanted change and a
    // missing one show up.
    m_model->authorInfo().userScore = 5;
    m_model->authorInfo().userLevel = 1;
    m_server.setPathReply("/authorcount/memoCount", echoed(200));
    T_Statistics notes;
    notes.date = CCommonHelper::currentDate();
    notes.memoNum = 3;
    jobs->updateStatictics(kUid, notes, StatisticsType_Memo);
    // The job is gone once its answer has been handled, so the unchanged score below is really the
    // result of an answer without a standing.
    QTRY_COMPARE_WITH_TIMEOUT(jobsOfType(2006), 0, kWaitMs);
    QCOMPARE(m_model->authorInfo().userScore, 5);
    QCOMPARE(levels.size(), 0);

    m_server.setPathReply("/authorcount/saveData", echoed(200, QJsonObject{{"level_id", 2}, {"score", 107}}));
    T_Statistics words;
    words.date = CCommonHelper::currentDate();
    words.wordCount = 400;
    jobs->updateStatictics(kUid, words, StatisticsType_Write);
    QTRY_COMPARE_WITH_TIMEOUT(levels.size(), 1, kWaitMs);
    QCOMPARE(levels.first().at(0).toInt(), 2);
    QCOMPARE(levels.first().at(1).toInt(), 107);
    // The score is replaced and not added to: 5 becomes 107, not 112.
    QCOMPARE(m_model->authorInfo().userScore, 107);
    QCOMPARE(count(QStringLiteral("select userScore from tb_user where uid = ?"), {kUid}), 107);
}

void TestSyncJobs::usageFlags_data()
{
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QList<int>>("uniqueViews");
    QTest::addColumn<int>("pageViews");

    QTest::newRow("first use of the day") << QList<int>{2} << true << QList<int>{2} << 1;
    // Two uses of flag 4 on one day make three reports: one unique view and two page views.
    QTest::newRow("second use sends only the page view") << QList<int>{4, 4} << true
                                                         << QList<int>{4} << 2;
    // Flags 14 and 0 have no place among the unique views, yet each still counts as a page view.
    QTest::newRow("flags outside 1 to 13") << QList<int>{14, 0} << true << QList<int>() << 2;
    QTest::newRow("nobody signed in") << QList<int>{2} << false << QList<int>() << 0;
    // The -1 is no count. It sends the case through the sign-out branch, which sets its own
    // expectations.
    QTest::newRow("signed out before the page view is due")
        << QList<int>{3} << true << QList<int>{3} << -1;
}

void TestSyncJobs::usageFlags()
{
    QFETCH(QList<int>, flags);
    QFETCH(bool, signedIn);
    QFETCH(QList<int>, uniqueViews);
    QFETCH(int, pageViews);

    // A uid of 0 stands for nobody signed in; nothing may be reported then.
    if (!signedIn)
        m_model->authorInfo().uid = 0;
    for (int flag : flags)
        CUserJobManager::getInstance()->client_statistics(flag);
    if (pageViews < 0) {
        // Signed out, and in again, within the second: the earlier
        // session's page view is not reported.
        CJobManager::getInstance()->logoutReset();  // reports flag 1 at once
        signIn(kUid);
        // Two reports go out at once: the unique view of flag 3 and that of flag 1 from the
        // sign-out. They are cleared away, so what is expected from here on is nothing, and the
        // 1300 ms window below runs past the second in which the old page view was due.
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo(m_server, "/authorcount/pvUv").size(), 2, kWaitMs);
        m_server.clearRequests();
        uniqueViews.clear();
        pageViews = 0;
    }
    // The page view goes out a second after the flag: wait for the reports
    // expected.
    const int expected = uniqueViews.size() + pageViews;
    if (expected == 0)
        QVERIFY(waits::nothingHappensFor(
            1300, [&] { return !requestsTo(m_server, "/authorcount/pvUv").isEmpty(); },
            "a usage report, in or past the page view's second"));
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo(m_server, "/authorcount/pvUv").size(), expected, kWaitMs);

    QList<int> unique;
    int pages = 0;
    for (const RecordedRequest &request : requestsTo(m_server, "/authorcount/pvUv")) {
        // Type "2" marks a unique view, whose page_id is the flag; the other requests on this path
        // are counted as page views.
        if (parameter(request, "type") == QLatin1String("2"))
            unique << parameter(request, "page_id").toInt();
        else
            ++pages;
    }
    QCOMPARE(unique, uniqueViews);
    QCOMPARE(pages, pageViews);
    if (signedIn && !uniqueViews.isEmpty()) {
        const QString uv = scalar(QStringLiteral("select uv from tb_client_statistics where uid = ?"),
                                  {kUid})
                               .toString();
        // The flags of the day are stored as a comma-separated list with flag n at index n - 1, so
        // flag 2 is the second entry. value() gives an empty string for a list that is too short,
        // which fails the comparison instead of stopping the program.
        QCOMPARE(uv.split(QLatin1Char(',')).value(uniqueViews.first() - 1), QStringLiteral("1"));
    }
}

void TestSyncJobs::levelMessages_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("funcType");
    QTest::addColumn<QJsonObject>("content");
    QTest::addColumn<int>("storedLevel");  // 1: unchanged
    QTest::addColumn<int>("announced");

    // The author goes from level 2 to level 5. The 2 differs from the 1 the case stores
    // beforehand, so it can only come from the message.
    const QJsonObject ids{{"own_level_id", 2}, {"level_id", 5}};
    QTest::newRow("upgrade from the system sender") << "system" << "upgrade" << ids << 5 << 1;
    QTest::newRow("downgrade") << "system" << "downgrade" << ids << 5 << 1;
    // A message from another sender changes neither the stored level nor announces anything,
    // although its content is complete.
    QTest::newRow("any other sender is ignored") << "someone" << "upgrade" << ids << 1 << 0;
    QTest::newRow("without both ids") << "system" << "upgrade" << QJsonObject{{"level_id", 5}}
                                      << 1 << 0;
    // Here the level is stored, but a function other than an upgrade or downgrade is not
    // announced.
    QTest::newRow("other function stores only") << "system" << "info" << ids << 5 << 0;
}

void TestSyncJobs::levelMessages()
{
    QFETCH(QString, sender);
    QFETCH(QString, funcType);
    QFETCH(QJsonObject, content);
    QFETCH(int, storedLevel);
    QFETCH(int, announced);

    CUserJobManager *user = CUserJobManager::getInstance();
    // The manager outlives the case, so this check stays in force until another one is set.
    user->setLevelSenderCheck([](const QString &from) { return from == QLatin1String("system"); });
    // Model and store both start at 1, which makes an ignored message visible as a level that is
    // still 1.
    m_model->authorInfo().userLevel = 1;
    QVERIFY(CInkfarnDb::getInstance()->updateUser(m_model->authorInfo()));
    QSignalSpy upgrades(CJobNotifier::instance(), &CJobNotifier::sig_levelUpgraded);
    int levelWhenAnnounced = -1;
    // Serves as the connection's context. It is destroyed on leaving the case, even after a failed
    // check, and this ends the connection before the variable the lambda refers to is gone.
    QObject guard;
    connect(CJobNotifier::instance(), &CJobNotifier::sig_levelUpgraded, &guard, [&]() {
        levelWhenAnnounced =
            count(QStringLiteral("select userLevel from tb_user where uid = ?"), {kUid});
    });

    user->onLevelMessage(sender, funcType, content);
    QCOMPARE(upgrades.size(), 0);  // never inside the message handler
    // Announced from the event loop.
    if (!announced)
        QVERIFY(waits::nothingHappensFor(200, [&] { return !upgrades.isEmpty(); }, "a level announcement"));
    // With nothing expected this holds at once, which is why the 200 ms window has to come before
    // it.
    QTRY_COMPARE(upgrades.size(), announced);
    QCOMPARE(count(QStringLiteral("select userLevel from tb_user where uid = ?"), {kUid}),
             storedLevel);
    QCOMPARE(upgrades.size(), announced);
    if (announced) {
        // The signal's arguments are the former level first and the new one second.
        QCOMPARE(upgrades.first().at(0).toInt(), 2);
        QCOMPARE(upgrades.first().at(1).toInt(), 5);
        QCOMPARE(levelWhenAnnounced, 5);  // stored before the announcement
    }
}

// The class with Q_OBJECT is defined in a source file and not in a header, so its generated moc
// code has to be included after it.
QTEST_MAIN(TestSyncJobs)
#include "tst_syncjobs.moc"
