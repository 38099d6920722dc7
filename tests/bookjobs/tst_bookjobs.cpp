// Book jobs against a scripted service on 127.0.0.1: the replay of every
// queued type from its row alone, the chapter-text road with late and
// out-of-order answers, conflict copies, downloads into an open chapter,
// and the structure operations on the book model and the store.
#include <QtTest>

#include "BookJobsTestSupport.h"
#include "manager/CJobState.h"
#include "support/OpenRequests.h"

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookJobManager.h"
#include "manager/CBookModelOps.h"
#include "manager/CBookViewHooks.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/app/CUiManager.h"
#include "remote/CInkfarnHttp.h"
#include "ui/common/CModalRunner.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTemporaryDir>

using namespace BookJobsTest;
using Replay = CJobManager::Replay;
// The expected result is a column of the replay table, and table values travel as QVariant.
Q_DECLARE_METATYPE(CJobManager::Replay)

namespace {

// init() gives this id to the author record and queueRow() to the rows it writes; both must agree,
// because the job to run is fetched by author.
constexpr int kUid = 7;
// An upper limit in milliseconds. The waits end as soon as their condition holds, so a large value
// costs time only in a case that fails.
constexpr int kWaitMs = 5000;

// Takes the program's idea of the server time rather than the computer's clock, so that stamps
// made here can be compared with those the managers set.
int now()
{
    return int(CCommonHelper::currentServerTime());
}

// A service envelope that echoes the request's job tag, as the service does.
ScriptedReply echoed(int code, const QJsonValue &content = QJsonValue::Undefined)
{
    ScriptedReply reply = ScriptedReply::envelope(code, content, QString(), 1700000000);
    reply.echoUserData = true;
    return reply;
}

QString compact(const QJsonValue &value)
{
    return value.isArray()
               ? QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact))
               : QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

} // namespace

// The cases share one service, one store and the same managers. init() resets queue, model, script
// and counters before each of them, but deletes no rows except those of tb_job, so a check on
// another table should name the local id it means.
class TestBookJobs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void replayRebuildsEachTypeFromItsRow_data();
    void replayRebuildsEachTypeFromItsRow();
    void replayWaitsForIdsInsideTheQueue();

    void savesFoldIntoOnePendingEdit();
    void lateAnswerKeepsALaterSave_data();
    void lateAnswerKeepsALaterSave();
    void conflictCopies_data();
    void conflictCopies();
    void downloadIntoOpenChapterKeepsTheAuthorsText_data();
    void downloadIntoOpenChapterKeepsTheAuthorsText();
    void savesNameTheVersionTheyWereBasedOn_data();
    void savesNameTheVersionTheyWereBasedOn();
    void versionsAreQueuedAndUploaded();

    void newBookQueuesItsPartsAndSendsOnlyTheCreation();
    void createAndItsReplayCarryOneStamp_data();
    void createAndItsReplayCarryOneStamp();
    void chapterCreateShiftsLocalChaptersByLocalIds();
    void outlineMoveRotatesOrderNumbers_data();
    void outlineMoveRotatesOrderNumbers();
    void outlineEditsBeforeTheCreateAnswerGetTheId();
    void deletedWhileTheCreateWasUnansweredIsDeletedOnTheService_data();
    void deletedWhileTheCreateWasUnansweredIsDeletedOnTheService();
    void volumeDeleteAndRestore();
    void answersBeforeTheDeleteKeepTheRecycleMoment_data();
    void answersBeforeTheDeleteKeepTheRecycleMoment();
    void serviceChapterOutOfTheBinGetsNoSecondRow_data();
    void serviceChapterOutOfTheBinGetsNoSecondRow();
    void loadMendsStrandedAndDoubledChapterRows();
    void notebookNeverQueues();
    void chapterListAndVolumeListAnswers();
    void renameToTheCurrentNameQueuesNothing();
    void downloadedTextsForUnknownChaptersChangeNothing();
    void renamesAreToldToTheViews();
    void chapterMoveTakesTheTargetOrder_data();
    void chapterMoveTakesTheTargetOrder();
    void chapterMoveTakesTheTreesOrder();
    void newVolumeIsToldToTheViews();
    void bookInfoParentCategory_data();
    void deletedOpenChapterIsReleasedFirst();
    void bookRecycleRestoreAndHardDelete();
    void everyAnswerAdvancesTheBooksSyncProgress();
    void bookInfoParentCategory();
    void windowOperationsSendTheirOwnJob_data();
    void windowOperationsSendTheirOwnJob();

private:
    // Makes a book with volumes and chapters as if the service already knew them, without queueing
    // a job. A volume id of 0 stands for a volume the service has not numbered yet. Returns null
    // at the first insert that is refused.
    T_Book *makeBook(int bookId, const QList<int> &volumeIds, int chaptersPerVolume);
    // Writes a job row by hand, as if left over from an earlier run, and returns its id, or 0 when
    // the insert fails. Nothing is sent.
    int queueRow(int jobType, const T_Book *book, int localVolumeId, int localChapterId,
                 const QString &content, int ext1);
    void answerWith(const QByteArray &path, const QJsonObject &content);
    // Counts the rows waiting in tb_job; type 0 counts them whatever their type.
    int pendingRows(int jobType = 0) const;

    QTemporaryDir m_root;
    ScriptedHttpServer m_server;
    CJobManager *m_jobs = nullptr;
    CBookJobManager *m_books = nullptr;
    CPublicManager *m_model = nullptr;
    // Answers received since init(). Cases wait on this number before they look at the model or
    // the store.
    int m_replies = 0;
    // One entry for each conflictCopyArrived signal, with the names it carried joined by "|". Its
    // size thus tells the number of toasts, not the number of copies.
    QStringList m_tips;
    // The chapter that the isChapterOpen hook reports as open in an editor; null means that none
    // is.
    T_Chapter *m_openChapter = nullptr;
    int m_syncStarts = 0;
    // Sees requests when the client starts them, whereas m_server sees them on arrival. This makes
    // it the better witness for "nothing was sent".
    OpenRequests *m_requests = nullptr;
};

void TestBookJobs::initTestCase()
{
    QVERIFY(m_root.isValid());
    // Comes before the store is opened below, so that the database is made in the temporary
    // directory.
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(m_server.start());
    writeServiceSettings(m_server.baseUrl(), 3000);
    QVERIFY(CInkfarnDb::getInstance()->init());
    // A modal dialog is answered with 0 at once, so no case can hang on one.
    CModalRunner::setHandler([](QDialog *) { return 0; });
    m_jobs = CJobManager::getInstance();
    m_books = CBookJobManager::getInstance();
    m_model = CPublicManager::getInstance();
    // Connected after the managers were fetched above. Slots run in the order of their connection,
    // so the count rises only after whatever they connected before this point.
    connect(CInkfarnHttp::getInstance(), &CHttpBase::sigGetAsynData, this,
            [this](QNetworkReply *) { ++m_replies; });
    m_jobs->hooks().startSynData = [this]() { ++m_syncStarts; };
    m_requests = new OpenRequests;
}

void TestBookJobs::init()
{
    // The answers of the case before land before anything is counted.
    QVERIFY(m_requests->waitUntilNoneOpen(kWaitMs));
    // Follows the wait above: an answer may start a further request, and that one still belongs to
    // the case before.
    m_requests->resetStarted();
    m_server.clearScript();
    // The script of the last case is gone, so a call to a path without a reply of its own now gets
    // a plain 200 with the job tag.
    m_server.setDefaultReply(echoed(200));
    QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("delete from tb_job"));
    // Empties the model, so a case finds only the books it makes. Book pointers must not be
    // carried from one case to the next.
    m_model->dropBooks();
    TS_Author_Info &author = m_model->authorInfo();
    author.uid = kUid;
    author.token = QStringLiteral("session-token");
    CJobState::instance()->setSynRunning(true);  // no synchronisation in these cases
    // Must come before isChapterOpen is set below, or the reset would take that hook away again.
    CBookViewHooks::resetToDefaults();
    m_tips.clear();
    m_openChapter = nullptr;
    // init() runs before each case; without the disconnect the connections would add up and one
    // toast would be recorded several times.
    disconnect(m_books, &CBookJobManager::conflictCopyArrived, this, nullptr);
    connect(m_books, &CBookJobManager::conflictCopyArrived, this,
            [this](int, const QStringList &names) { m_tips << names.join(QLatin1Char('|')); });
    CBookViewHooks::hooks().isChapterOpen = [this](T_Chapter *c) { return c && c == m_openChapter; };
    // Request list and reply counter are cleared at the end, so a case starts counting from zero.
    m_server.clearRequests();
    m_replies = 0;
}

T_Book *TestBookJobs::makeBook(int bookId, const QList<int> &volumeIds, int chaptersPerVolume)
{
    // The local id is not known yet; books_addLocal() fills it into this record, and the book is
    // then looked up by it.
    TC_Books_AddBook record(QStringLiteral("测试之书"), now(), now(), QString());
    record.custom.bookId = bookId;
    if (!m_books->books_addLocal(record))
        return nullptr;
    T_Book *book = m_model->getBookByLocalId(record.custom.localBookId);
    int order = 1;
    // Service ids of chapters derive from the book's: book 11 gets 1101, 1102 and so on, running
    // through all its numbered volumes.
    int chapterId = bookId * 100;
    for (int v = 0; v < volumeIds.size(); ++v) {
        TC_Volume_Add volume(book->localId, bookId, -1, v + 1, now(),
                             QStringLiteral("第%1卷").arg(v + 1), 1);
        volume.custom.volumeId = volumeIds.at(v);
        // Marks the record as coming from the service's side, so that it is stored but not queued.
        // savesFoldIntoOnePendingEdit() would count extra rows without it.
        volume.custom.syn = 1;
        if (!m_books->volume_add(volume))
            return nullptr;
        for (int c = 0; c < chaptersPerVolume; ++c) {
            // The order number runs through the whole book and does not start again with a volume:
            // two volumes of three chapters get 1 to 6.
            TC_Chapter_Create chapter(book->localId, bookId, volume.custom.localVolumeId,
                                      volumeIds.at(v), now(), order, QStringLiteral("第%1章").arg(order));
            // A chapter has a service id only if both its book and its volume have one, and the
            // counter moves only then. Book 11 with volumes {21, 0} and two chapters each gives
            // 1101, 1102, 0, 0.
            chapter.custom.chapterId = volumeIds.at(v) > 0 && bookId > 0 ? ++chapterId : 0;
            chapter.custom.syn = 1;
            if (!m_books->chapter_create(chapter))
                return nullptr;
            ++order;
        }
    }
    return book;
}

int TestBookJobs::queueRow(int jobType, const T_Book *book, int localVolumeId, int localChapterId,
                           const QString &content, int ext1)
{
    // Takes the service ids as they stand in the model at this moment. A replay has to cope with a
    // 0 here, as the id may have been missing when the job was queued.
    T_Http_Custom tag;
    tag.uid = kUid;
    tag.jobType = jobType;
    tag.localBookId = book->localId;
    tag.bookId = book->bookId;
    tag.localVolumeId = localVolumeId;
    tag.volumeId = localVolumeId > 0 ? book->getVolumeServerId(localVolumeId) : 0;
    tag.localChapterId = localChapterId;
    // Local chapter id 0 means a job without a chapter; the lookup may give null, and the service
    // id is then 0.
    const T_Chapter *chapter = book->getChapter(localChapterId);
    tag.chapterId = chapter ? chapter->chapterId : 0;
    // The fixed time becomes the row's own stamp. The 1002 and 1008 rows expect it back as
    // update_time and the 1019 row as create_time, which shows that a replay does not take the
    // current time.
    return CInkfarnDb::getInstance()->insertJob(tag, content, 1700000000, ext1) ? tag.jobId : 0;
}

int TestBookJobs::pendingRows(int jobType) const
{
    return jobType == 0 ? count(QStringLiteral("select count(*) from tb_job"))
                        : count(QStringLiteral("select count(*) from tb_job where jobType = ?"), {jobType});
}

// ---- replay ---------------------------------------------------------------------

void TestBookJobs::replayRebuildsEachTypeFromItsRow_data()
{
    // The book: service id 11; volume 1 known (21), volume 2 not yet (0);
    // two chapters per volume, those of volume 1 known (1101, 1102).
    QTest::addColumn<int>("jobType");
    // Indexes instead of ids, because the local ids exist only once the case has made its book.
    QTest::addColumn<int>("volumeIndex");   // -1: none
    QTest::addColumn<int>("chapterIndex");  // index into the live list, -1: none
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("ext1");
    // Written into the job row alone, not into the book. Since 0 means "leave it", -2 stands for a
    // stored id of 0; other values go in as they are.
    QTest::addColumn<int>("bookIdOverride");  // 0: the book's
    QTest::addColumn<Replay>("expected");
    QTest::addColumn<QString>("path");
    // A third form, "~key=part", asks only that the parameter contains the part. It serves the
    // JSON lists, where a compare of the whole text would hang on details.
    QTest::addColumn<QStringList>("checks");  // "key=value", "!key" (absent)

    const QString none;
    QTest::newRow("1002 book") << 1002 << -1 << -1 << QStringLiteral("新书") << 0 << 0 << Replay::Sent
                               << "/newbooks/addBook"
                               << QStringList{"book_name=新书", "update_time=1700000000"};
    QTest::newRow("1005 recycle book") << 1005 << -1 << -1 << none << 0 << 0 << Replay::Sent
                                       << "/books/deleteBook" << QStringList{"book_id=11"};
    // The stored id is 0, which an answer to the book's creation can still fill in, so the job
    // waits.
    QTest::newRow("1005 book unknown yet") << 1005 << -1 << -1 << none << 0 << -2 << Replay::NotYet
                                           << none << QStringList();
    // No answer will turn a negative id into a real one, so waiting would be pointless.
    QTest::newRow("1005 negative book id") << 1005 << -1 << -1 << none << 0 << -5 << Replay::Never
                                           << none << QStringList();
    QTest::newRow("1006 book edit")
        << 1006 << -1 << -1 << R"({"bookName":"改名","intro":"简介","channelType":2,"cateId":0,"cateFid":0,"localCover":""})"
        << 0 << 0 << Replay::Sent << "/books/editBook" << QStringList{"book_name=改名", "intro=简介", "book_id=11"};
    QTest::newRow("1008 chapter") << 1008 << 0 << -1 << QStringLiteral("第9章") << 9 << 0 << Replay::Sent
                                  << "/newchapter/createChapter"
                                  << QStringList{"chapter_name=第9章", "volume_id=21", "update_time=1700000000"};
    // Volume index 1 is the one with service id 0: the chapter cannot be created before its volume
    // has a number.
    QTest::newRow("1008 volume unknown yet") << 1008 << 1 << -1 << QStringLiteral("第9章") << 9 << 0
                                             << Replay::NotYet << none << QStringList();
    // V0 becomes the local id of volume 1 and resolves to 21 although the row says 0. Local volume
    // 999 does not exist in the book, and its entry goes out with volume -1 instead of holding up
    // the batch.
    QTest::newRow("1009 batch")
        << 1009 << -1 << -1
        << R"([{"chapter_name":"甲","local_id":90,"local_volume_id":V0,"volume_id":0},{"chapter_name":"乙","local_id":91,"local_volume_id":999,"volume_id":0}])"
        << 0 << 0 << Replay::Sent << "/chapter/batchCreateChapter"
        << QStringList{"~list=\"volume_id\":21", "~list=\"volume_id\":-1"};
    // Unlike the missing volume 999 above, V1 exists and only lacks its number, so the whole batch
    // waits for it.
    QTest::newRow("1009 volume unknown yet")
        << 1009 << -1 << -1 << R"([{"chapter_name":"甲","local_id":90,"local_volume_id":V1,"volume_id":0}])"
        << 0 << 0 << Replay::NotYet << none << QStringList();
    // The content holds the status: "1" takes the chapter out of the bin.
    QTest::newRow("1010 restore") << 1010 << 0 << 0 << QStringLiteral("1") << 0 << 0 << Replay::Sent
                                  << "/chapter/recycle" << QStringList{"status=1", "chapter_id=1101", "volume_id=21"};
    QTest::newRow("1011 delete") << 1011 << 0 << 1 << none << 0 << 0 << Replay::Sent
                                 << "/chapter/delChapter" << QStringList{"chapter_id=1102"};
    // Index 2 is the first chapter of volume 2, which has no service id.
    QTest::newRow("1011 chapter unknown yet") << 1011 << 1 << 2 << none << 0 << 0 << Replay::NotYet
                                              << none << QStringList();
    // Only a field present in the stored JSON is sent. An empty content parameter would be
    // something else than none, hence the check for its absence.
    QTest::newRow("1017 name only") << 1017 << 0 << 0 << R"({"name":"新章名"})" << 0 << 0 << Replay::Sent
                                    << "/chapter/newEditChapter"
                                    << QStringList{"chapter_name=新章名", "!content", "chapter_id=1101"};
    QTest::newRow("1017 text only") << 1017 << 0 << 0 << R"({"content":"正文"})" << 0 << 0 << Replay::Sent
                                    << "/chapter/newEditChapter" << QStringList{"content=正文", "!chapter_name"};
    // With neither name nor text there is nothing to tell the service, now or later.
    QTest::newRow("1017 nothing in it") << 1017 << 0 << 0 << "{}" << 0 << 0 << Replay::Never << none
                                        << QStringList();
    // The row keeps local ids and the replay translates them: C0 to 1101, C1 to 1102 and V0 to 21.
    QTest::newRow("1018 move")
        << 1018 << -1 << -1
        << R"({"localFromVolumeId":V0,"localToVolumeId":V0,"localFromChapterId":C0,"localToChapterId":C1,"direction":0})"
        << 0 << 0 << Replay::Sent << "/newchapter/move"
        << QStringList{"~move_order=\"from_chapter_id\":1101", "~move_order=\"to_chapter_id\":1102",
                       "~move_order=\"to_volume_id\":21"};
    // Local id 9999 is in no list of the book. A chapter that is gone will not get a number, so
    // the answer is Never and not NotYet.
    QTest::newRow("1018 chapter gone")
        << 1018 << -1 << -1
        << R"({"localFromVolumeId":V0,"localToVolumeId":V0,"localFromChapterId":9999,"localToChapterId":C1,"direction":0})"
        << 0 << 0 << Replay::Never << none << QStringList();
    // The row holds only the text; the chapter's name is taken from the book at the time of the
    // replay.
    QTest::newRow("1019 version") << 1019 << 0 << 0 << QStringLiteral("旧版本") << 0 << 0 << Replay::Sent
                                  << "/chapter/contentBlade"
                                  << QStringList{"content=旧版本", "chapter_name=第1章", "create_time=1700000000"};
    QTest::newRow("1021 empty order") << 1021 << -1 << -1 << "[]" << 0 << 0 << Replay::Never << none
                                      << QStringList();
    // The stamp comes from the first entry of the stored list, 1600000000, and not from the row's
    // own time.
    QTest::newRow("1021 order") << 1021 << -1 << -1 << R"([{"update_time":1600000000,"from_chapter_id":1}])"
                                << 0 << 0 << Replay::Sent << "/chapter/appMoveChapter"
                                << QStringList{"update_time=1600000000", "book_id=11"};
    // For outline jobs ext1 carries the entry's local id, which the service gets as local_id; here
    // it is 7.
    QTest::newRow("1022 outline") << 1022 << -1 << -1 << R"({"title":"大纲","content":"内容","type":2,"orderNum":3})"
                                  << 7 << 0 << Replay::Sent << "/bookoutline/newCreateBookOutline"
                                  << QStringList{"local_id=7", "title=大纲", "type=2"};
    // An outlineId of 0 in the stored content means that the creation has not been answered.
    // outlineEditsBeforeTheCreateAnswerGetTheId() shows how the number gets in.
    QTest::newRow("1023 outline id unknown yet") << 1023 << -1 << -1
                                                 << R"({"title":"t","content":"c","type":2,"outlineId":0})"
                                                 << 7 << 0 << Replay::NotYet << none << QStringList();
    QTest::newRow("1023 outline edit") << 1023 << -1 << -1
                                       << R"({"title":"t2","content":"c2","type":2,"outlineId":70})" << 7 << 0
                                       << Replay::Sent << "/bookoutline/editBookOutline"
                                       << QStringList{"outline_id=70", "title=t2", "outline_type=2"};
    QTest::newRow("1024 outline delete") << 1024 << -1 << -1 << R"({"outlineId":70,"type":2})" << 7 << 0
                                         << Replay::Sent << "/bookoutline/delBookOutline"
                                         << QStringList{"outline_id=70", "local_id=7"};
    QTest::newRow("1027 outline move") << 1027 << -1 << -1
                                       << R"({"outlineId_from":70,"outlineId_to":71,"from_localId":7,"to_localId":8})"
                                       << 0 << 0 << Replay::Sent << "/bookoutline/moveBookOutline"
                                       << QStringList{"~move_order=70", "~move_order=71"};
    // One missing number is enough to hold the move back, even though the other entry is known.
    QTest::newRow("1027 outline id unknown yet") << 1027 << -1 << -1
                                                 << R"({"outlineId_from":70,"outlineId_to":0})" << 0 << 0
                                                 << Replay::NotYet << none << QStringList();
    // Volume index 1 has no service id, but this job is the one that asks for it, so only the
    // book's id is needed.
    QTest::newRow("1031 volume") << 1031 << 1 << -1 << QStringLiteral("第三卷") << 3 << 0 << Replay::Sent
                                 << "/volume/addVolume" << QStringList{"volume_name=第三卷", "book_id=11"};
    QTest::newRow("1031 book unknown yet") << 1031 << 1 << -1 << QStringLiteral("第三卷") << 3 << -2
                                           << Replay::NotYet << none << QStringList();
    QTest::newRow("1032 rename volume") << 1032 << 0 << -1 << QStringLiteral("新卷名") << 0 << 0 << Replay::Sent
                                        << "/volume/editVolume" << QStringList{"id=21", "volume_name=新卷名"};
    // The stored text becomes the type parameter: "0" deletes the volume and "1" in the next row
    // restores it.
    QTest::newRow("1033 delete volume") << 1033 << 0 << -1 << QStringLiteral("0") << 0 << 0 << Replay::Sent
                                        << "/volume/delVolume" << QStringList{"id=21", "type=0"};
    QTest::newRow("1033 restore volume") << 1033 << 0 << -1 << QStringLiteral("1") << 0 << 0 << Replay::Sent
                                         << "/volume/delVolume" << QStringList{"type=1"};
    QTest::newRow("1033 volume unknown yet") << 1033 << 1 << -1 << QStringLiteral("0") << 0 << 0
                                             << Replay::NotYet << none << QStringList();
    // The source volume is known and the target is not; both are needed before the move can go.
    QTest::newRow("1034 move volume unknown yet") << 1034 << -1 << -1
                                                  << R"({"localFromVolumeId":V0,"localToVolumeId":V1})" << 0 << 0
                                                  << Replay::NotYet << none << QStringList();
    QTest::newRow("1013 is never replayed") << 1013 << 0 << 0 << none << 0 << 0 << Replay::Never << none
                                            << QStringList();
    QTest::newRow("1004 is never replayed") << 1004 << -1 << -1 << none << 0 << 0 << Replay::Never << none
                                            << QStringList();
    // The chapter has a valid service id in this row, so it is the stored book id alone that keeps
    // the job from being sent.
    QTest::newRow("notebook stays local") << 1017 << 0 << 0 << R"({"content":"x"})" << 0 << -1024
                                          << Replay::Never << none << QStringList();
}

// Takes each row the whole way: written to the store, read back as a job, handed to execUserJob(),
// and, if sent, compared with what the server received. Nothing but the row and the book may feed
// the request.
void TestBookJobs::replayRebuildsEachTypeFromItsRow()
{
    QFETCH(int, jobType);
    QFETCH(int, volumeIndex);
    QFETCH(int, chapterIndex);
    QFETCH(QString, content);
    QFETCH(int, ext1);
    QFETCH(int, bookIdOverride);
    QFETCH(Replay, expected);
    QFETCH(QString, path);
    QFETCH(QStringList, checks);

    T_Book *book = makeBook(11, {21, 0}, 2);
    QVERIFY(book);
    QCOMPARE(book->chapterList.size(), 4);
    const int v0 = book->volumeList.at(0)->localId;
    const int v1 = book->volumeList.at(1)->localId;
    // The table cannot know the local ids, so it writes V0, V1, C0 and C1, which are replaced here
    // by those of the book just made.
    content.replace(QLatin1String("V0"), QString::number(v0))
        .replace(QLatin1String("V1"), QString::number(v1))
        .replace(QLatin1String("C0"), QString::number(book->chapterList.at(0)->localId))
        .replace(QLatin1String("C1"), QString::number(book->chapterList.at(1)->localId));
    const int localVolumeId = volumeIndex < 0 ? 0 : book->volumeList.at(volumeIndex)->localId;
    const int localChapterId = chapterIndex < 0 ? 0 : book->chapterList.at(chapterIndex)->localId;
    const int jobId = queueRow(jobType, book, localVolumeId, localChapterId, content, ext1);
    QVERIFY(jobId > 0);
    // Changed in the table after the insert, so that the row disagrees with the book as a stale
    // job would.
    if (bookIdOverride != 0) {
        QSqlQuery(QSqlDatabase::database())
            .exec(QStringLiteral("update tb_job set bookId = %1").arg(bookIdOverride == -2 ? 0 : bookIdOverride));
    }

    T_JobData job;
    CInkfarnDb::getInstance()->getUserJobData(job, kUid);
    // init() emptied the queue, so the job found must be the one just written.
    QCOMPARE(job.jobId, jobId);
    QCOMPARE(m_books->execUserJob(job), expected);
    if (expected != Replay::Sent) {
        // Gives a send that was only posted the chance to start before the counter is read.
        QCoreApplication::processEvents();
        QCOMPARE(m_requests->started(), 0);
        QCOMPARE(pendingRows(), 1);  // kept or left to the runner, never deleted here
        return;
    }
    QVERIFY(m_server.waitForRequests(1, kWaitMs));
    const RecordedRequest request = m_server.lastRequest();
    QVERIFY2(request.path.endsWith(path.toLatin1()), request.path.constData());
    // The job tag travels in a header. It must name the row the replay came from, or the answer
    // could not be matched with that row.
    T_Http_Custom sentTag;
    sentTag.setUserData(QString::fromLatin1(request.header("userdata")));
    QCOMPARE(sentTag.jobId, jobId);
    QCOMPARE(sentTag.runNext, 1);
    QCOMPARE(sentTag.syn, 0);
    for (const QString &check : checks) {
        if (check.startsWith(QLatin1Char('!'))) {
            QVERIFY2(!parameters(request).hasQueryItem(check.mid(1)), qPrintable(check));
        } else if (check.startsWith(QLatin1Char('~'))) {
            const QString key = check.mid(1).section(QLatin1Char('='), 0, 0);
            // section('=', 1) keeps everything behind the first "=", so the expected part may
            // contain further ones.
            const QString part = check.mid(1).section(QLatin1Char('='), 1);
            QVERIFY2(parameter(request, key).contains(part), qPrintable(check + " in " + parameter(request, key)));
        } else {
            const QString key = check.section(QLatin1Char('='), 0, 0);
            QCOMPARE(parameter(request, key), check.section(QLatin1Char('='), 1));
        }
    }
}

void TestBookJobs::replayWaitsForIdsInsideTheQueue()
{
    // A chapter queued in a volume the service does not know yet is passed
    // over by the runner (kept, never sent with id 0); the later job goes.
    T_Book *book = makeBook(11, {21, 0}, 1);
    QVERIFY(book);
    // The older job of the two and therefore first in line, but its volume has no service id.
    const int waiting = queueRow(1008, book, book->volumeList.at(1)->localId, 0, QStringLiteral("第5章"), 5);
    queueRow(1032, book, book->volumeList.at(0)->localId, 0, QStringLiteral("卷名"), 0);
    // init() marks a synchronisation as running to keep the queue still; this case wants the
    // runner to work, so the mark is taken back.
    CJobState::instance()->setSynRunning(false);
    m_jobs->beginManualSyn(false);
    QVERIFY(m_server.waitForRequests(1, kWaitMs));
    QVERIFY(m_server.lastRequest().path.endsWith("/volume/editVolume"));
    // The row of the job that went is deleted only after its answer, so the count falls from 2 to
    // 1 with a delay.
    QVERIFY(QTest::qWaitFor([this] { return pendingRows() == 1; }, kWaitMs));
    // The count alone would not tell which row stayed; it has to be the waiting one.
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job where jobId = ?"), {waiting}), 1);
    QCoreApplication::processEvents();
    // One request in all: passing over the waiting job started nothing for it.
    QCOMPARE(m_requests->started(), 1);
}

// ---- the chapter-text road -------------------------------------------------------

void TestBookJobs::savesFoldIntoOnePendingEdit()
{
    // Book, volume and chapter have id 0, so the save below stays in the queue, where it can be
    // examined at leisure.
    T_Book *book = makeBook(0, {0}, 1);  // nothing known to the service yet
    QVERIFY(book);
    T_Chapter *chapter = book->chapterList.first();
    for (const QString &text : {QStringLiteral("第一稿"), QStringLiteral("第二稿")}) {
        chapter->content = text;
        chapter->calcWordCount();
        TC_Chapter_Edit_Content save;
        save.custom.localBookId = book->localId;
        save.custom.localChapterId = chapter->localId;
        save.content = text;
        save.update_time = now();
        // Asks for sending at once; without the service ids the save is kept all the same.
        save.isSendToSrv = true;
        QVERIFY(m_books->chapter_edit_content(save));
    }
    // The second save rewrites the first one's row. Two rows would send an outdated text to the
    // service first.
    QCOMPARE(pendingRows(1017), 1);
    QCOMPARE(pendingRows(), 1);
    // The row's content is a JSON object with a field for each changed part, so a later rename can
    // be folded into the same row.
    const QJsonObject pending = QJsonDocument::fromJson(
        scalar(QStringLiteral("select content from tb_job where jobType = 1017")).toString().toUtf8()).object();
    QCOMPARE(pending.value(QStringLiteral("content")).toString(), QStringLiteral("第二稿"));
    QCOMPARE(scalar(QStringLiteral("select content from tb_chapter where localId = ?"), {chapter->localId}).toString(),
             QStringLiteral("第二稿"));
    // Saving a text also marks the chapter as the one last worked on in its book.
    QCOMPARE(scalar(QStringLiteral("select lastEditChapterId from tb_book where localId = ?"), {book->localId}).toInt(),
             chapter->localId);
    QCoreApplication::processEvents();
    QCOMPARE(m_requests->started(), 0);  // no ids yet: nothing sent
}

void TestBookJobs::lateAnswerKeepsALaterSave_data()
{
    // Whether the second save asks to go at once, whether the first answer is held back longer,
    // and how many job rows may remain at the end.
    QTest::addColumn<bool>("secondSent");
    QTest::addColumn<bool>("secondAnswerFirst");
    QTest::addColumn<int>("rowsLeft");
    // One request per chapter is open at a time: the later save waits in the
    // folded job whether or not it asked to go at once, and goes after the
    // first answer, so the service applies the texts in the order written.
    QTest::newRow("later save not sent at once") << false << false << 0;
    QTest::newRow("later save asked to go at once") << true << false << 0;
    // The first answer takes 600 instead of 300 milliseconds and the second none. If both requests
    // were open together, the second answer would overtake the first.
    QTest::newRow("later save, slow first answer") << true << true << 0;
}

void TestBookJobs::lateAnswerKeepsALaterSave()
{
    QFETCH(bool, secondSent);
    QFETCH(bool, secondAnswerFirst);
    QFETCH(int, rowsLeft);

    T_Book *book = makeBook(11, {21}, 1);
    QVERIFY(book);
    T_Chapter *chapter = book->chapterList.first();
    // Changes the model and then hands the same text to the manager, as an editor would; `send`
    // decides only whether the save asks to go at once.
    auto save = [&](const QString &text, bool send) {
        chapter->content = text;
        TC_Chapter_Edit_Content record;
        record.custom.localBookId = book->localId;
        record.custom.localChapterId = chapter->localId;
        record.content = text;
        record.update_time = now();
        record.isSendToSrv = send;
        return m_books->chapter_edit_content(record);
    };
    // Replies are used up in the order they are queued: the delayed one answers the first text,
    // the plain one the second.
    m_server.enqueueReply(echoed(200).withDelay(secondAnswerFirst ? 600 : 300));
    m_server.enqueueReply(echoed(200));
    QVERIFY(save(QStringLiteral("早先的字"), true));
    QVERIFY(m_server.waitForRequests(1, kWaitMs));
    // Falls into the delay of the first answer, which must then not delete the row that now holds
    // the newer text.
    QVERIFY(save(QStringLiteral("后来又写的字"), secondSent));
    QCOMPARE(m_requests->started(), 1);  // the first is still open
    QVERIFY(QTest::qWaitFor([&] { return m_replies >= 2; }, kWaitMs));
    // The row goes only with the answer to the second text. If the first answer had removed it,
    // the later words would never have been sent.
    QTRY_COMPARE_WITH_TIMEOUT(pendingRows(), rowsLeft, kWaitMs);
    QCOMPARE(m_server.requestCount(), 2);
    // Both texts arrive, and in the order of writing, so the service ends up with the later one.
    QCOMPARE(parameter(m_server.requests().first(), QStringLiteral("content")), QStringLiteral("早先的字"));
    QCOMPARE(parameter(m_server.requests().last(), QStringLiteral("content")), QStringLiteral("后来又写的字"));
}

void TestBookJobs::conflictCopies_data()
{
    QTest::addColumn<QJsonArray>("copies");
    QTest::addColumn<int>("inserted");
    // Builds a copy as the service reports it, with an id of its own and the place it takes in the
    // book.
    const auto copy = [](int id, int order) {
        return QJsonObject{{"chapter_id", id}, {"chapter_name", QStringLiteral("副本%1").arg(id)},
                           {"content", QStringLiteral("服务上的字")}, {"order_num", order}};
    };
    QJsonObject noOrder = copy(901, 2);
    noOrder.remove(QStringLiteral("order_num"));
    QTest::newRow("no copies") << QJsonArray() << 0;
    // Without an order number the copy has no place in the book, so it is left out and no toast
    // appears.
    QTest::newRow("copy without order_num") << QJsonArray{noOrder} << 0;
    // 1101 is the edited chapter itself; taking it in again would give the book two chapters with
    // one service id.
    QTest::newRow("copy the book already holds") << QJsonArray{copy(1101, 2)} << 0;
    QTest::newRow("one copy at order 3") << QJsonArray{copy(901, 3)} << 1;
    // The second copy's place, 6, counts with the first already in: five chapters and one copy
    // fill 1 to 6.
    QTest::newRow("two copies, one toast") << QJsonArray{copy(901, 3), copy(902, 6)} << 2;
}

void TestBookJobs::conflictCopies()
{
    QFETCH(QJsonArray, copies);
    QFETCH(int, inserted);
    T_Book *book = makeBook(11, {21}, 5);  // chapters 1101..1105 at orders 1..5
    QVERIFY(book);
    T_Chapter *edited = book->chapterList.first();
    // Orders before the answer by local id, to work out afterwards which chapters had to move.
    QMap<int, int> before;
    for (const T_Chapter *c : book->chapterList)
        before.insert(c->localId, c->orderNum);

    // The answer to a text save may list chapters that the service split off because of a
    // conflict. Only this path gets the list; other calls keep the default answer.
    m_server.setPathReply("/chapter/newEditChapter",
                          echoed(200, QJsonObject{{"book_id", 11}, {"chapter_id", 1101},
                                                                   {"volume_id", 21}, {"chapter_copy", copies}}));
    edited->content = QStringLiteral("作者自己的字");
    TC_Chapter_Edit_Content save;
    save.custom.localBookId = book->localId;
    save.custom.localChapterId = edited->localId;
    save.content = edited->content;
    save.update_time = now();
    save.isSendToSrv = true;
    QVERIFY(m_books->chapter_edit_content(save));
    QVERIFY(QTest::qWaitFor([this] { return m_replies >= 1; }, kWaitMs));

    QCOMPARE(book->chapterList.size(), 5 + inserted);
    // One signal for an answer however many copies it brought, and none when nothing was inserted.
    QCOMPARE(m_tips.size(), inserted > 0 ? 1 : 0);
    if (inserted)  // the service names its copies; the toast names them all
        QCOMPARE(m_tips.first(), inserted == 1 ? QStringLiteral("副本901") : QStringLiteral("副本901|副本902"));
    QCOMPARE(edited->content, QStringLiteral("作者自己的字"));  // the author's text stays
    if (inserted >= 1) {
        T_Chapter *copy = book->getChapterById(901);
        QVERIFY(copy);
        QCOMPARE(copy->orderNum, 3);
        QCOMPARE(copy->content, QStringLiteral("服务上的字"));
        // The answer names service volume 21; the copy must get the matching local id, or it would
        // hang in no volume.
        QCOMPARE(copy->localVolumeId, book->volumeList.first()->localId);
        // Checked for a single copy only, as two copies shift in two steps. A copy at 3 pushes
        // orders 3, 4 and 5 to 4, 5 and 6, while 1 and 2 stay.
        for (auto it = before.cbegin(); inserted == 1 && it != before.cend(); ++it) {
            const int expected = it.value() >= 3 ? it.value() + 1 : it.value();
            QCOMPARE(book->getChapter(it.key())->orderNum, expected);
            QCOMPARE(scalar(QStringLiteral("select orderNum from tb_chapter where localId = ?"), {it.key()}).toInt(),
                     expected);
        }
        // Looks for the id and the order together, so neither a missing nor a doubled row can
        // pass.
        QCOMPARE(count(QStringLiteral("select count(*) from tb_chapter where chapterId = 901 and orderNum = 3 and localBookId = ?"), {book->localId}), 1);
    }
}

void TestBookJobs::downloadIntoOpenChapterKeepsTheAuthorsText_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("pendingText");
    QTest::addColumn<bool>("kept");
    // The text would be lost from the editor in front of the author, so the service's version goes
    // into a chapter of its own.
    QTest::newRow("open with unsent text: kept, copy made") << true << true << true;
    QTest::newRow("open, text already accepted: replaced") << true << false << false;
    // The answer in this case names no version. With one, savesNameTheVersionTheyWereBasedOn()
    // expects unsent text to survive in a closed chapter too.
    QTest::newRow("not open: replaced") << false << true << false;
}

void TestBookJobs::downloadIntoOpenChapterKeepsTheAuthorsText()
{
    QFETCH(bool, open);
    QFETCH(bool, pendingText);
    QFETCH(bool, kept);
    T_Book *book = makeBook(11, {21}, 2);
    QVERIFY(book);
    T_Chapter *chapter = book->chapterList.first();
    chapter->content = QStringLiteral("作者正在写");
    // Says that the text in memory is the real one and not a placeholder still to be read.
    chapter->isContentLoaded = true;
    if (pendingText) {
        TC_Chapter_Edit_Content save;
        save.custom.localBookId = book->localId;
        save.custom.localChapterId = chapter->localId;
        save.content = chapter->content;
        save.update_time = now();
        // Queued but not sent: the waiting row is what marks the text as not yet accepted by the
        // service.
        save.isSendToSrv = false;
        QVERIFY(m_books->chapter_edit_content(save));
    }
    if (open)
        m_openChapter = chapter;

    m_server.setPathReply("/chapter/chapter",
                          echoed(200, QJsonObject{{"content", QStringLiteral("服务下发的字")},
                                                                   {"chapter_name", QStringLiteral("第1章")},
                                                                   {"word_count", 6}, {"book_id", 11},
                                                                   {"chapter_id", 1101}, {"order_num", 1},
                                                                   {"status", 1}}));
    TC_Chapter_Chapter request;
    // The request is made here and not by the manager, so its tag has to be filled by hand; the
    // answer is handled by this job type and these ids.
    request.custom.jobType = JobType::ChapterText;
    request.custom.bookId = 11;
    request.custom.chapterId = 1101;
    request.custom.uid = kUid;
    request.book_id = 11;
    request.chapter_id = 1101;
    CInkfarnHttp::getInstance()->chapter_chapter_asyn(request);
    QVERIFY(QTest::qWaitFor([this] { return m_replies >= 1; }, kWaitMs));

    if (kept) {
        QCOMPARE(chapter->content, QStringLiteral("作者正在写"));
        QCOMPARE(book->chapterList.size(), 3);
        // A new chapter is appended to the list whatever its order number, so the copy is found at
        // the end although its place is 2.
        const T_Chapter *copy = book->chapterList.last();
        QCOMPARE(copy->content, QStringLiteral("服务下发的字"));
        // The name goes on with the moment of the conflict, which changes from run to run, so only
        // the start up to the century is compared.
        QVERIFY2(copy->name.startsWith(QStringLiteral("第1章（冲突副本 20")), qPrintable(copy->name));
        QCOMPARE(m_tips.value(0), copy->name);
        QCOMPARE(copy->orderNum, 2);
        QCOMPARE(book->chapterList.at(1)->orderNum, 3);  // the next chapter made room
        QCOMPARE(m_tips.size(), 1);
        // The copy is a chapter of its own on its way to the service.
        QCOMPARE(count(QStringLiteral("select count(*) from tb_job where jobType = 1008 and localChapterId = ?"),
                       {copy->localId}), 1);
    } else {
        QCOMPARE(chapter->content, QStringLiteral("服务下发的字"));
        QCOMPARE(book->chapterList.size(), 2);
        QVERIFY(m_tips.isEmpty());
    }
    // Holds in both branches: what the editor would show and what the store keeps must not drift
    // apart.
    QCOMPARE(scalar(QStringLiteral("select content from tb_chapter where localId = ?"), {chapter->localId}).toString(),
             chapter->content);
}

void TestBookJobs::versionsAreQueuedAndUploaded()
{
    T_Book *book = makeBook(11, {21}, 1);
    QVERIFY(book);
    T_Chapter *chapter = book->chapterList.first();
    // A kept version is a record beside the chapter; the chapter's own text is not touched by it.
    TC_Chapter_ContentBlade blade;
    blade.custom.localBookId = book->localId;
    blade.custom.localChapterId = chapter->localId;
    blade.content = QStringLiteral("某个版本");
    blade.chapter_name = chapter->name;
    blade.create_time = now();
    QVERIFY(m_books->chapter_contentBlade(blade));
    QCOMPARE(count(QStringLiteral("select count(*) from tb_contentblade where localChapterId = ?"), {chapter->localId}), 1);
    QVERIFY(m_server.waitForRequests(1, kWaitMs));
    QVERIFY(m_server.lastRequest().path.endsWith("/chapter/contentBlade"));
    // The answer clears the queue, while the row in tb_contentblade was already written by the
    // call itself.
    QVERIFY(QTest::qWaitFor([this] { return pendingRows() == 0; }, kWaitMs));

    // A chapter that is not in the book is refused with false and a text saying where it failed.
    TC_Chapter_ContentBlade missing;
    missing.custom.localBookId = book->localId;
    missing.custom.localChapterId = 99999;
    QVERIFY(!m_books->chapter_contentBlade(missing));
    QCOMPARE(m_books->errorText(), QStringLiteral("Blade getChapter error"));
}

// ---- structure ----------------------------------------------------------------------

void TestBookJobs::newBookQueuesItsPartsAndSendsOnlyTheCreation()
{
    // A real image file, because the cover is copied and named by its digest.
    const QString cover = m_root.filePath(QStringLiteral("cover.png"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(cover));

    TC_Books_AddBook record(QStringLiteral("新写的书"), now(), now(), cover);
    // Holds the answer back while the queue is read below; an early one would remove the
    // creation's row and let the next jobs go.
    m_server.setDefaultReply(echoed(200).withDelay(200));
    T_Book *book = m_books->books_add(record, false);
    QVERIFY(book);
    QSqlQuery query(QSqlDatabase::database());
    QVERIFY(query.exec(QStringLiteral("select jobType, content, ext1 from tb_job order by jobId")));
    QList<int> types;
    while (query.next())
        types << query.value(0).toInt();
    // The order of the rows is the order of sending: the book first, then its volume, its first
    // chapter, and the edit that completes the book. Each needs the number of the book before it.
    QCOMPARE(types, (QList<int>{1002, 1031, 1008, 1006}));
    QCOMPARE(book->chapterList.size(), 1);
    QCOMPARE(book->chapterList.first()->name, CBookJobManager::tr("first chapter"));
    QCOMPARE(book->chapterList.first()->orderNum, 1);
    QCOMPARE(book->volumeList.size(), 1);
    QVERIFY(m_server.waitForRequests(1, kWaitMs));
    QCoreApplication::processEvents();
    // The three others are already queued but must not start, since the service has not numbered
    // the book yet.
    QCOMPARE(m_requests->started(), 1);
    QVERIFY(m_server.lastRequest().path.endsWith("/newbooks/addBook"));
    // The cover was copied under its digest.
    QVERIFY(book->localCover.contains(QStringLiteral("/data/bookImg/") + CCommonHelper::fileMd5(cover)));
    // The path alone proves nothing; the copy must also be on disk, as the author's file may
    // vanish later.
    QVERIFY(QFileInfo::exists(book->localCover));
}

// The service knows a create it already made by its local id and its stamp:
// the first send and a replay after a lost answer carry the same stamp, or
// the service makes the object twice.
void TestBookJobs::createAndItsReplayCarryOneStamp_data()
{
    QTest::addColumn<int>("jobType");
    QTest::newRow("book") << int(JobType::BookCreate);
    QTest::newRow("outline entry") << int(JobType::OutlineCreate);
}

// Loses the answer to a create and replays it from the store. The outline entry is also checked on
// its first send, while for the imported book the replay is the first send.
void TestBookJobs::createAndItsReplayCarryOneStamp()
{
    QFETCH(int, jobType);
    // An hour back, so that a stamp taken afresh at storing or sending would differ and be
    // noticed.
    const int stamp = now() - 3600;  // taken well before the create is stored
    // The request reaches the server but the client gets no answer, so the row stays in the queue
    // and can be replayed.
    m_server.setDefaultReply(ScriptedReply::envelope(200).dropped());  // the answer is lost
    if (jobType == JobType::BookCreate) {
        TC_Books_AddBook record(QStringLiteral("导入的书"), stamp, stamp, QString());
        record.isImport = 1;  // the import's road: no parts, the create sent later
        QVERIFY(m_books->books_add(record, false));
    } else {
        T_Book *book = makeBook(11, {21}, 1);
        QVERIFY(book);
        TC_BookOutline_Create entry(book->bookId, book->localId, 0, 0, 2, 1, stamp,
                                    QStringLiteral("人物"), QStringLiteral("内容"));
        QVERIFY(m_books->outline_create(entry));
        QVERIFY(m_server.waitForRequests(1, kWaitMs));
        QCOMPARE(parameters(m_server.lastRequest()).queryItemValue("update_time"), QString::number(stamp));
    }
    // Without this the wait below would be satisfied by the outline's first request instead of its
    // replay.
    m_server.clearRequests();

    // Read back from the store, so the stamp must have been saved with the row and not only kept
    // in memory.
    T_JobData job;
    CInkfarnDb::getInstance()->getUserJobData(job, kUid);
    QCOMPARE(job.jobType, jobType);
    QCOMPARE(m_books->execUserJob(job), Replay::Sent);
    QVERIFY(m_server.waitForRequests(1, kWaitMs));
    QCOMPARE(parameters(m_server.lastRequest()).queryItemValue("update_time"), QString::number(stamp));
}

void TestBookJobs::chapterCreateShiftsLocalChaptersByLocalIds()
{
    // All service ids are 0, so comparing chapters by them would treat them as one; the shift has
    // to go by local ids.
    T_Book *book = makeBook(0, {0}, 3);  // local only: orders 1..3
    QVERIFY(book);
    const int volume = book->volumeList.first()->localId;
    TC_Chapter_Create request(book->localId, 0, volume, 0, now(), 2, QStringLiteral("插入的章"));
    QVERIFY(m_books->chapter_create(request));
    QList<int> orders;
    for (const T_Chapter *c : book->chapterList)
        orders << c->orderNum;
    // The new chapter stands last in the list with order 2; the old 2 and 3 became 3 and 4, and 1
    // kept its place.
    QCOMPARE(orders, (QList<int>{1, 3, 4, 2}));
    QSqlQuery query(QSqlDatabase::database());
    // Sorting by local id gives the order of creation, which is also the order of the list in
    // memory, so the two can be compared directly.
    QVERIFY(query.exec(QStringLiteral("select orderNum from tb_chapter where localBookId = %1 order by localId")
                           .arg(book->localId)));
    QList<int> stored;
    while (query.next())
        stored << query.value(0).toInt();
    QCOMPARE(stored, orders);
    QCOMPARE(pendingRows(1008), 1);
    // The job is queued but cannot go out while the book itself has no number.
    QCOMPARE(m_server.requestCount(), 0);

    // A chapter the book already holds by service id is not made twice.
    T_Book *known = makeBook(12, {31}, 1);
    // makeBook(12, ...) gave its only chapter the service id 1201, which this request names again.
    TC_Chapter_Create again(known->localId, 12, 0, 31, now(), 1, QStringLiteral("x"));
    again.custom.chapterId = 1201;
    QVERIFY(m_books->chapter_create(again));
    // The call succeeds and hands back the existing chapter's local id, so the caller can go on as
    // if it had been made.
    QCOMPARE(again.custom.localChapterId, known->chapterList.first()->localId);
    QCOMPARE(known->chapterList.size(), 1);
}

void TestBookJobs::outlineMoveRotatesOrderNumbers_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("orders");  // by entry, initially 1..6
    // The entry with order 5 takes 2, and those that had 2, 3 and 4 move up by one.
    QTest::newRow("5 to 2") << 4 << 1 << QList<int>{1, 3, 4, 5, 2, 6};
    // The other direction: the entry with order 2 takes 5, and 3, 4 and 5 fall back by one.
    QTest::newRow("2 to 5") << 1 << 4 << QList<int>{1, 5, 2, 3, 4, 6};
}

void TestBookJobs::outlineMoveRotatesOrderNumbers()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, orders);
    T_Book *book = makeBook(0, {0}, 0);
    for (int i = 1; i <= 6; ++i) {
        // Ids of 0 keep the entries local; their order numbers 1 to 6 match the list positions 0
        // to 5 at the start.
        TC_BookOutline_Create create(0, book->localId, 0, 0, 2, i, now(), QStringLiteral("条目%1").arg(i), QString());
        QVERIFY(m_books->outline_create(create));
    }
    TC_BookOutline_Move move;
    move.localBookId = book->localId;
    move.from_localId = book->outlineList.items.at(from)->localId;
    move.to_localId = book->outlineList.items.at(to)->localId;
    QVERIFY(m_books->outline_move(move, from, to));
    QList<int> result;
    // The list stays in the order of creation and only the numbers change, so the result can be
    // read entry by entry and compared with the store.
    for (const T_Outline *entry : book->outlineList.items) {
        result << entry->orderNum;
        QCOMPARE(scalar(QStringLiteral("select orderNum from tb_outline where localId = ?"), {entry->localId}).toInt(),
                 entry->orderNum);
    }
    QCOMPARE(result, orders);
}

void TestBookJobs::outlineEditsBeforeTheCreateAnswerGetTheId()
{
    T_Book *book = makeBook(11, {21}, 0);
    // Leaves the creation unanswered long enough for the two edits to be made without a service
    // id.
    m_server.setPathReply("/bookoutline/newCreateBookOutline", echoed(200).withDelay(300));
    TC_BookOutline_Create create(11, book->localId, 0, 0, 3, 1, now(), QStringLiteral("人物"), QStringLiteral("甲"));
    QVERIFY(m_books->outline_create(create));
    TC_BookOutline_Update edit;
    edit.local_id = create.local_id;
    edit.localBookId = book->localId;
    edit.outline_type = 3;
    edit.title = QStringLiteral("人物");
    edit.content = QStringLiteral("甲乙");
    QVERIFY(m_books->outline_update(edit));
    QVERIFY(m_books->outline_update(edit));
    QCOMPARE(pendingRows(1023), 1);  // two edits, one pending
    // The create answer (scripted with the entry's ids) writes the id into
    // the pending edit.
    m_server.clearScript();
    // Takes the creation out of the queue, as its real answer would, since the answer is handed
    // over by hand below.
    QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("delete from tb_job where jobType = 1022"));
    // Written here because it must name the entry by its local id, which exists only after the
    // create call.
    const QByteArray answer = QJsonDocument(QJsonObject{
        {"code", 200}, {"msg", ""}, {"server_time", now()},
        {"content", QJsonObject{{"local_id", create.local_id}, {"book_id", 11}, {"outline_id", 77}, {"type", 3}}}})
                                  .toJson(QJsonDocument::Compact);
    // Feeds the raw answer straight to the manager with the job type and the local book, without a
    // request.
    m_books->asynBack(1022, book->localId, answer);
    QCOMPARE(book->getOutline(create.local_id)->outlineId, 77);
    const QJsonObject pending = QJsonDocument::fromJson(
        scalar(QStringLiteral("select content from tb_job where jobType = 1023")).toString().toUtf8()).object();
    // Without the number in the waiting row, a later replay would find outlineId 0 and hold the
    // edit back for ever.
    QCOMPARE(pending.value(QStringLiteral("outlineId")).toInt(), 77);
    // Putting the number in must leave the newest text of the edit as it was.
    QCOMPARE(pending.value(QStringLiteral("content")).toString(), QStringLiteral("甲乙"));

    // Created and deleted before the service knew it: nothing left to send.
    TC_BookOutline_Create second(11, book->localId, 0, 0, 3, 2, now(), QStringLiteral("乙"), QString());
    // A refused creation gives the entry no service id, so the delete below finds one that was
    // never made there.
    m_server.setDefaultReply(echoed(500).withDelay(50));
    QVERIFY(m_books->outline_create(second));
    TC_BookOutline_Delete drop;
    drop.local_id = second.local_id;
    drop.localBookId = book->localId;
    drop.type = 3;
    QVERIFY(m_books->outline_delete(drop));
    // Outline rows carry the entry's local id in ext1. Both its creation and possible edits must
    // be gone, or the service would get an entry the author has removed.
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job where ext1 = ? and jobType in (1022, 1023)"),
                   {second.local_id}), 0);
}

void TestBookJobs::deletedWhileTheCreateWasUnansweredIsDeletedOnTheService_data()
{
    QTest::addColumn<bool>("chapter");
    QTest::addColumn<bool>("deleteBeforeAnswer");
    QTest::newRow("chapter deleted") << true << true;
    // The rows with a kept object are the counter-check: an ordinary answer must not set off a
    // delete.
    QTest::newRow("chapter kept") << true << false;
    QTest::newRow("outline entry deleted") << false << true;
    QTest::newRow("outline entry kept") << false << false;
}

void TestBookJobs::deletedWhileTheCreateWasUnansweredIsDeletedOnTheService()
{
    QFETCH(bool, chapter);
    QFETCH(bool, deleteBeforeAnswer);
    T_Book *book = makeBook(11, {21}, 0);
    QVERIFY(book);
    // The same race is played for chapters and outline entries; only the addresses, the ids and
    // the way the answer arrives differ.
    const QByteArray createPath = chapter ? "/newchapter/createChapter" : "/bookoutline/newCreateBookOutline";
    const QByteArray deletePath = chapter ? "/chapter/delChapter" : "/bookoutline/delBookOutline";
    int localId = 0;
    if (chapter) {
        TC_Chapter_Create create(book->localId, 11, book->volumeList.first()->localId, 21, now(), 1,
                                 QStringLiteral("第1章"));
        QVERIFY(m_books->chapter_create(create));
        localId = create.custom.localChapterId;
        // The number 555 arrives 300 milliseconds late, which leaves room for the delete in
        // between.
        m_server.setPathReply(createPath, echoed(200, QJsonObject{{"chapter_id", 555}}).withDelay(300));
    } else {
        // The answer names the entry by its local id: it is handed over below.
        m_server.setPathReply(createPath, echoed(500));
        TC_BookOutline_Create create(11, book->localId, 0, 0, 3, 1, now(), QStringLiteral("人物"), QString());
        QVERIFY(m_books->outline_create(create));
        localId = create.local_id;
    }
    // The creation must have reached the service before the delete. Otherwise the job could simply
    // be dropped, which is another case.
    QVERIFY(m_server.waitForRequests(1));
    QCOMPARE(m_server.requests().first().path, createPath);
    if (deleteBeforeAnswer) {
        if (chapter) {
            TC_Chapter_Del drop;
            drop.custom.localBookId = book->localId;
            drop.custom.localChapterId = localId;
            QVERIFY(m_books->chapter_del(drop));
        } else {
            TC_BookOutline_Delete drop;
            drop.local_id = localId;
            drop.localBookId = book->localId;
            drop.type = 3;
            QVERIFY(m_books->outline_delete(drop));
        }
        QCOMPARE(m_server.requestCount(), 1);  // no delete without the service id
    }
    if (!chapter) {
        // Names the deleted entry by its local id and gives it the number 77, the only way to
        // learn which entry to delete on the service.
        const QByteArray answer = QJsonDocument(QJsonObject{
            {"code", 200}, {"msg", ""}, {"server_time", now()},
            {"content", QJsonObject{{"local_id", localId}, {"book_id", 11}, {"outline_id", 77}, {"type", 3}}}})
                                      .toJson(QJsonDocument::Compact);
        m_books->asynBack(1022, book->localId, answer);
    }
    // The create's answer and whatever it set off have landed.
    QVERIFY(m_requests->waitUntilNoneOpen(kWaitMs));
    // The client counts a request at its start and the server on arrival; once the two agree, none
    // is left on the way.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount(), m_requests->started(), kWaitMs);

    QList<RecordedRequest> deletes;
    for (const RecordedRequest &request : m_server.requests()) {
        if (request.path == deletePath)
            deletes << request;
    }
    // Exactly one delete if the object was gone when the number came. Without it the service would
    // keep something that this computer no longer shows.
    QCOMPARE(deletes.size(), deleteBeforeAnswer ? 1 : 0);
    if (deleteBeforeAnswer) {
        const QString idKey = chapter ? QStringLiteral("chapter_id") : QStringLiteral("outline_id");
        // The number can only come from the late answer, as nothing here knew it when the delete
        // was made.
        QCOMPARE(parameter(deletes.first(), idKey), QString::number(chapter ? 555 : 77));
        QCOMPARE(parameter(deletes.first(), QStringLiteral("book_id")), QStringLiteral("11"));
    }
}

void TestBookJobs::volumeDeleteAndRestore()
{
    T_Book *book = makeBook(11, {21, 22}, 2);
    QVERIFY(book);
    T_Volume *volume = book->volumeList.first();
    const int beforeDelete = now();
    // The argument after the volume's service id chooses the direction: 0 deletes and 1, used
    // further down, restores.
    TC_Volume_Delete del(book->localId, 11, volume->localId, 21, 0, now());
    QVERIFY(m_books->volume_del_restore(del));
    // Of the four chapters the two of the deleted volume move to the bin and the two of the other
    // one stay.
    QCOMPARE(book->chapterList.size(), 2);
    QCOMPARE(book->recycleChapterList.size(), 2);
    for (const T_Chapter *c : book->recycleChapterList) {
        QCOMPARE(c->status, 0);
        QCOMPARE(scalar(QStringLiteral("select status from tb_chapter where localId = ?"), {c->localId}).toInt(), 0);
    }
    QCOMPARE(volume->status, 0);
    // The bin counts from the delete: in memory and in the store.
    for (const T_Chapter *c : book->recycleChapterList) {
        QVERIFY(c->recycleTime >= beforeDelete);
        QCOMPARE(scalar(QStringLiteral("select recycleTime from tb_chapter where localId = ?"), {c->localId}).toInt(),
                 c->recycleTime);
    }
    // Only the delete goes out: the service has nothing to tell about the
    // chapters before it took the delete.
    QVERIFY(m_server.waitForRequests(1, kWaitMs));
    // Waits for the answer and for whatever it might start, so the count below also rules out a
    // follow-up request.
    QVERIFY(m_requests->waitUntilNoneOpen(kWaitMs));
    QCOMPARE(m_requests->started(), 1);
    QVERIFY(m_server.lastRequest().path.endsWith("/volume/delVolume"));
    // Asked again after the answer, which must not have reset the moment.
    for (const T_Chapter *c : book->recycleChapterList)
        QVERIFY(c->recycleTime >= beforeDelete);

    m_server.clearRequests();
    TC_Volume_Delete restore(book->localId, 11, volume->localId, 21, 1, now());
    QVERIFY(m_books->volume_del_restore(restore));
    QCOMPARE(volume->status, 1);
    // The chapters remain in the bin; the author takes them out one at a time.
    QCOMPARE(book->recycleChapterList.size(), 2);  // only the volume comes back
    QVERIFY(m_server.waitForRequests(1, kWaitMs));
    QVERIFY(m_server.lastRequest().path.endsWith("/volume/delVolume"));
    QCOMPARE(parameter(m_server.lastRequest(), QStringLiteral("type")), QStringLiteral("1"));
}

// An answer written before the service took the delete (del_time 0, still
// live there) leaves a recycled chapter's moment as this computer set it.
void TestBookJobs::answersBeforeTheDeleteKeepTheRecycleMoment_data()
{
    QTest::addColumn<QByteArray>("path");
    // Two kinds of answer carry the same chapter record, and both have to leave the moment alone.
    QTest::newRow("chapter information") << QByteArray("/newchapter/getChapterInfo");
    QTest::newRow("chapter list") << QByteArray("/newchapter/chapterMenu");
}

void TestBookJobs::answersBeforeTheDeleteKeepTheRecycleMoment()
{
    QFETCH(QByteArray, path);
    T_Book *book = makeBook(11, {21}, 1);
    QVERIFY(book);
    T_Chapter *chapter = book->chapterList.first();
    TC_Chapter_Recycle recycle(book->localId, chapter->localVolumeId, chapter->localId, 0, now());
    // Keeps the recycling out of the queue, so the only answer that comes is the one scripted
    // below.
    recycle.custom.syn = 1;
    QVERIFY(m_books->chapter_recycle(recycle, true));
    const int recycledAt = chapter->recycleTime;
    QVERIFY(recycledAt > 0);
    // The service still calls the chapter live with del_time 0; copying that 0 would lose the
    // start of its days in the bin.
    const QJsonObject info{{"book_id", 11}, {"chapter_id", chapter->chapterId}, {"chapter_name", chapter->name},
                           {"order_num", chapter->orderNum}, {"status", 1}, {"volume_id", 21}, {"del_time", 0}};
    const int before = m_replies;
    // The two answers differ in shape: the information call returns a bare list, the chapter list
    // puts it under "menu".
    if (path.endsWith("getChapterInfo")) {
        m_server.setPathReply(path, echoed(200, QJsonArray{info}));
        TC_Chapter_Info request;
        request.custom.bookId = 11;
        request.custom.chapterId = chapter->chapterId;
        request.custom.jobType = JobType::ChapterInfo;
        CInkfarnHttp::getInstance()->chapter_getChapterInfo_asyn(request);
    } else {
        m_server.setPathReply(path, echoed(200, QJsonObject{{"menu", QJsonArray{info}}}));
        TC_Chapter_Menu request;
        request.book_id = 11;
        request.order = QStringLiteral("asc");
        request.custom.bookId = 11;
        request.custom.localBookId = book->localId;
        QVERIFY(m_books->chapter_menu(request));
    }
    QVERIFY(QTest::qWaitFor([&] { return m_replies > before; }, kWaitMs));
    QVERIFY(m_requests->waitUntilNoneOpen(kWaitMs));
    // Compared with the value kept before the answer, first in memory and then in the store.
    QCOMPARE(chapter->recycleTime, recycledAt);
    QCOMPARE(scalar(QStringLiteral("select recycleTime from tb_chapter where localId = ?"), {chapter->localId}).toInt(),
             recycledAt);
    // The recycled chapter must be recognised by its service id, or the answer would add it a
    // second time.
    QCOMPARE(count(QStringLiteral("select count(*) from tb_chapter where localBookId = ? and chapterId = ?"),
                   {book->localId, chapter->chapterId}),
             1);
}

// A chapter whose days in the bin are over is not shown, but its row stays;
// the service's list naming it again updates that row rather than adding a
// second one, and a restore on another computer shows it again.
void TestBookJobs::serviceChapterOutOfTheBinGetsNoSecondRow_data()
{
    QTest::addColumn<int>("serviceStatus");
    QTest::addColumn<int>("shownChapters");
    // One chapter of two is shown, as the expired one stays hidden; the next row expects both.
    QTest::newRow("still deleted there") << 0 << 1;
    QTest::newRow("restored there") << 1 << 2;
}

void TestBookJobs::serviceChapterOutOfTheBinGetsNoSecondRow()
{
    QFETCH(int, serviceStatus);
    QFETCH(int, shownChapters);
    T_Book *book = makeBook(11, {21}, 2);
    QVERIFY(book);
    T_Chapter *gone = book->chapterList.last();
    // Ids are copied now, because reloading the list below may replace the chapter objects and
    // leave this pointer useless.
    const int goneId = gone->chapterId;
    const int goneLocalId = gone->localId;
    // A moment of 1000 lies in January 1970, so the days in the bin are long over.
    QSqlQuery(QSqlDatabase::database())
        .exec(QStringLiteral("update tb_chapter set status = 0, recycleTime = 1000 where localId = %1").arg(goneLocalId));
    QVERIFY(m_jobs->getChapterList(book));
    // The expired chapter is in neither list. The later answer can thus find it only through the
    // store.
    QCOMPARE(book->chapterList.size() + book->recycleChapterList.size(), 1);

    m_server.setPathReply("/newchapter/chapterMenu",
                          echoed(200, QJsonObject{{"menu", QJsonArray{QJsonObject{
                              {"book_id", 11}, {"chapter_id", goneId}, {"chapter_name", "第2章"}, {"order_num", 2},
                              {"status", serviceStatus}, {"volume_id", 21},
                              {"del_time", serviceStatus == 0 ? 1000 : 0}}}}}));
    TC_Chapter_Menu request;
    request.book_id = 11;
    request.order = QStringLiteral("asc");
    request.custom.bookId = 11;
    request.custom.localBookId = book->localId;
    QVERIFY(m_books->chapter_menu(request));
    QVERIFY(QTest::qWaitFor([this] { return m_replies >= 1; }, kWaitMs));
    // Still one row for the service's chapter, although the model did not know it when the answer
    // came.
    QCOMPARE(count(QStringLiteral("select count(*) from tb_chapter where localBookId = ? and chapterId = ?"),
                   {book->localId, goneId}), 1);
    QCOMPARE(scalar(QStringLiteral("select status from tb_chapter where localId = ?"), {goneLocalId}).toInt(),
             serviceStatus);
    QCOMPARE(book->chapterList.size(), shownChapters);
    // The same local id proves that the old row was brought back and not replaced by a new one.
    if (serviceStatus == 1)
        QCOMPARE(book->getChapterById(goneId)->localId, goneLocalId);
}

// A store written by the old volume delete: a recycled row without its
// moment, and a second row of the same service chapter that the
// synchronisation made for it. Loading the books mends both.
void TestBookJobs::loadMendsStrandedAndDoubledChapterRows()
{
    T_Book *book = makeBook(11, {21}, 1);
    QVERIFY(book);
    // Plain values are copied because dropBooks() below empties the model, and the pointers must
    // not be used after that.
    const int localBookId = book->localId;
    const T_Chapter *original = book->chapterList.first();
    const int chapterId = original->chapterId;
    const int originalLocalId = original->localId;
    QSqlQuery raw(QSqlDatabase::database());
    // A recycled row without a moment: nothing tells when its days in the bin began.
    QVERIFY(raw.exec(QStringLiteral("update tb_chapter set status = 0, recycleTime = 0 where localId = %1")
                         .arg(originalLocalId)));
    // Copies the row inside the database and leaves out localId, so the copy gets one of its own.
    // Its moment lies a minute back, which makes it look like the better row of the two.
    QVERIFY(raw.exec(QStringLiteral("insert into tb_chapter(localBookId,bookId,chapterId,orderNum,name,content,"
                                    "status,recycleTime,localVolumeId,volumeId) select localBookId,bookId,"
                                    "chapterId,orderNum,name,content,0,%1,localVolumeId,volumeId from tb_chapter "
                                    "where localId = %2")
                         .arg(now() - 60)
                         .arg(originalLocalId)));
    QCOMPARE(count(QStringLiteral("select count(*) from tb_chapter where localBookId = ? and chapterId = ?"),
                   {localBookId, chapterId}), 2);

    // With the model empty, the lists loaded below come from the store alone.
    m_model->dropBooks();
    const int beforeLoad = now();
    QList<T_Book *> books;
    QList<T_Book *> binned;
    QVERIFY(CInkfarnDb::getInstance()->loadBookList(kUid, books, binned));
    QCOMPARE(count(QStringLiteral("select count(*) from tb_chapter where localBookId = ? and chapterId = ?"),
                   {localBookId, chapterId}), 1);
    // The row that survives must be the original, since its local id is the one other records may
    // refer to.
    QCOMPARE(scalar(QStringLiteral("select localId from tb_chapter where localBookId = ? and chapterId = ?"),
                    {localBookId, chapterId}).toInt(),
             originalLocalId);
    const int mendedAt =
        scalar(QStringLiteral("select recycleTime from tb_chapter where localId = ?"), {originalLocalId}).toInt();
    // The moment is set at loading. It is later than the copy's, which was a minute old, so it was
    // not taken from there.
    QVERIFY2(mendedAt >= beforeLoad, qPrintable(QStringLiteral("%1 before %2").arg(mendedAt).arg(beforeLoad)));
    T_Book *loaded = nullptr;
    for (T_Book *b : books)
        loaded = b->localId == localBookId ? b : loaded;
    QVERIFY(loaded);
    QCOMPARE(loaded->recycleChapterList.size(), 1);
    QCOMPARE(loaded->recycleChapterList.first()->localId, originalLocalId);
    // The loaded books were never given to the model, so this case has to delete them itself.
    qDeleteAll(books);
    qDeleteAll(binned);
}

// A rename here and a name that comes with a downloaded chapter (renamed on
// another computer) are told, so the chapter's tab follows; a download that
// keeps the name tells nothing.
void TestBookJobs::renamesAreToldToTheViews()
{
    T_Book *book = makeBook(14, {41}, 1);
    QVERIFY(book);
    T_Chapter *chapter = book->chapterList.first();
    // Counts the signals from here on: one for the local rename, one for the first download, none
    // for the second.
    QSignalSpy renamed(m_books, &CBookJobManager::chapterRenamed);
    TC_Chapter_Edit_Name rename;
    rename.custom.localBookId = book->localId;
    rename.custom.localChapterId = chapter->localId;
    rename.chapter_name = QStringLiteral("这里改的名");
    QVERIFY(m_books->chapter_edit_name(rename));
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(renamed.last().at(0).toInt(), chapter->localId);
    QCOMPARE(renamed.last().at(1).toString(), QStringLiteral("这里改的名"));
    // The rename has been sent; its answer must be in before the downloads, so that no pending
    // edit mixes with them.
    QVERIFY(m_requests->waitUntilNoneOpen(kWaitMs));

    // Sends back the chapter's present text and order, so the name is the only thing that can
    // differ.
    auto download = [&](const QString &name) {
        const QJsonObject object{{"chapter_id", chapter->chapterId}, {"content", chapter->content},
                                 {"chapter_name", name}, {"book_id", 14}, {"status", 1},
                                 {"order_num", chapter->orderNum}, {"word_count", chapter->content.size()},
                                 {"create_time", 1700000000}, {"update_time", 1700000001}};
        m_server.setPathReply("/chapter/chapter", echoed(200, object));
        TC_Chapter_Chapter one;
        one.custom.jobType = JobType::ChapterText;
        one.custom.bookId = 14;
        one.custom.chapterId = chapter->chapterId;
        one.custom.uid = kUid;
        one.book_id = 14;
        one.chapter_id = chapter->chapterId;
        // Compared with the count before the request, because the lambda is called more than once
        // in this case.
        const int before = m_replies;
        CInkfarnHttp::getInstance()->chapter_chapter_asyn(one);
        return QTest::qWaitFor([&] { return m_replies > before; }, kWaitMs);
    };
    QVERIFY(download(QStringLiteral("另一台电脑改的名")));
    QCOMPARE(renamed.count(), 2);
    QCOMPARE(renamed.last().at(1).toString(), QStringLiteral("另一台电脑改的名"));
    // The same answer again: the name is already the chapter's own, so nothing is told.
    QVERIFY(download(QStringLiteral("另一台电脑改的名")));
    QCOMPARE(renamed.count(), 2);
}

void TestBookJobs::notebookNeverQueues()
{
    // The notebook has a fixed book id and never belongs to the service, so its changes must stay
    // on this computer.
    T_Book *book = makeBook(CBookJobManager::kNotebookBookId, {0}, 1);
    QVERIFY(book);
    T_Chapter *chapter = book->chapterList.first();
    chapter->content = QStringLiteral("教程里的字");
    TC_Chapter_Edit_Content save;
    save.custom.localBookId = book->localId;
    save.custom.localChapterId = chapter->localId;
    save.content = chapter->content;
    save.update_time = now();
    // Asks for sending on purpose: the book's id has to win over the caller's wish.
    save.isSendToSrv = true;
    QVERIFY(m_books->chapter_edit_content(save));
    TC_Chapter_Edit_Name rename;
    rename.custom.localBookId = book->localId;
    rename.custom.localChapterId = chapter->localId;
    rename.chapter_name = QStringLiteral("新名");
    QVERIFY(m_books->chapter_edit_name(rename));
    TC_BookOutline_Create outline(CBookJobManager::kNotebookBookId, book->localId, 0, 0, 2, 1, now(),
                                  QStringLiteral("t"), QString());
    QVERIFY(m_books->outline_create(outline));
    // Text, name, outline entry and volume were all changed by now, and the single count below
    // covers the four.
    QVERIFY(m_books->createVolume(book, false));
    QCOMPARE(pendingRows(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(m_requests->started(), 0);
    // Not queueing must not mean not saving: the text still reaches the store.
    QCOMPARE(scalar(QStringLiteral("select content from tb_chapter where localId = ?"), {chapter->localId}).toString(),
             save.content);
}

// Renaming a chapter to the name it has writes and queues nothing; a real
// rename queues the folded edit and goes out at once.
void TestBookJobs::renameToTheCurrentNameQueuesNothing()
{
    T_Book *book = makeBook(13, {31}, 1);
    QVERIFY(book);
    T_Chapter *chapter = book->chapterList.first();
    const QString name = chapter->name;

    TC_Chapter_Edit_Name same;
    same.custom.localBookId = book->localId;
    same.custom.localChapterId = chapter->localId;
    same.chapter_name = name;
    // Reports success although nothing was done, since the name is as the caller wants it.
    QVERIFY(m_books->chapter_edit_name(same));
    QCOMPARE(pendingRows(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(m_requests->started(), 0);

    TC_Chapter_Edit_Name renamed = same;
    renamed.chapter_name = QStringLiteral("新的章名");
    QVERIFY(m_books->chapter_edit_name(renamed));
    QCOMPARE(chapter->name, QStringLiteral("新的章名"));
    QCOMPARE(scalar(QStringLiteral("select name from tb_chapter where localId = ?"),
                    {chapter->localId}).toString(),
             QStringLiteral("新的章名"));
    // A rename goes into the same type of row as a text save, so both fold into one job.
    QCOMPARE(pendingRows(1017), 1);
    QVERIFY(m_server.waitForRequests(1, kWaitMs));
    QCOMPARE(parameter(m_server.requests().first(), QStringLiteral("chapter_name")),
             QStringLiteral("新的章名"));
}

// A downloaded text for a chapter the book lacks changes nothing; in a list
// of texts the others are still applied.
void TestBookJobs::downloadedTextsForUnknownChaptersChangeNothing()
{
    T_Book *book = makeBook(14, {41}, 2);
    QVERIFY(book);
    T_Chapter *first = book->chapterList.at(0);
    T_Chapter *second = book->chapterList.at(1);
    const QString secondText = second->content;
    // Builds a complete chapter record, so that the unknown id is the only reason to turn it down.
    auto chapterObject = [](int chapterId, const QString &text) {
        return QJsonObject{{"chapter_id", chapterId}, {"content", text},
                           {"chapter_name", QStringLiteral("第%1章").arg(chapterId)},
                           {"book_id", 14}, {"status", 1}, {"order_num", 1},
                           {"word_count", text.size()}, {"create_time", 1700000000},
                           {"update_time", 1700000001}};
    };

    m_server.setPathReply("/chapter/chapter", echoed(200, chapterObject(9999, QStringLiteral("无主之文"))));
    TC_Chapter_Chapter one;
    one.custom.jobType = JobType::ChapterText;
    one.custom.bookId = 14;
    one.custom.chapterId = 9999;
    one.custom.uid = kUid;
    one.book_id = 14;
    one.chapter_id = 9999;
    CInkfarnHttp::getInstance()->chapter_chapter_asyn(one);
    QVERIFY(QTest::qWaitFor([this] { return m_replies >= 1; }, kWaitMs));
    QCOMPARE(book->chapterList.size(), 2);
    // Searches the whole table by text, because a stray row could have landed under another book.
    QCOMPARE(count(QStringLiteral("select count(*) from tb_chapter where content = ?"),
                   {QStringLiteral("无主之文")}),
             0);

    // The unknown chapter stands first in the list on purpose: stopping at it would leave the
    // known one without its text.
    m_server.setPathReply("/chapter/getChapters",
                          echoed(200, QJsonArray{chapterObject(9999, QStringLiteral("无主之文")),
                                                 chapterObject(first->chapterId,
                                                               QStringLiteral("服务的第一章"))}));
    TC_Chapter_GetChapters list;
    list.custom.jobType = JobType::ChapterTexts;
    list.custom.localBookId = book->localId;
    list.custom.bookId = 14;
    list.custom.uid = kUid;
    list.c_ids = QStringLiteral("9999,%1").arg(first->chapterId);
    CInkfarnHttp::getInstance()->chapter_getChapters_asyn(list);
    QVERIFY(QTest::qWaitFor([this] { return m_replies >= 2; }, kWaitMs));
    QCOMPARE(first->content, QStringLiteral("服务的第一章"));
    QCOMPARE(scalar(QStringLiteral("select content from tb_chapter where localId = ?"),
                    {first->localId}).toString(),
             QStringLiteral("服务的第一章"));
    // The second chapter was not in the answer and keeps what it had.
    QCOMPARE(second->content, secondText);
    QCOMPARE(book->chapterList.size(), 2);
}

void TestBookJobs::chapterListAndVolumeListAnswers()
{
    T_Book *book = makeBook(11, {21}, 1);
    QVERIFY(book);
    // The list names a chapter of a volume the book lacks: it comes in with
    // local volume -1, and the volume list asked for gives it its volume.
    m_server.setPathReply("/volume/volumeList",
                          echoed(200, QJsonArray{QJsonObject{{"id", 23}, {"book_id", 11},
                                                                              {"order_num", 2}, {"status", 1},
                                                                              {"volume_name", "第二卷"}}}));
    TC_Chapter_Menu request;
    request.book_id = 11;
    request.order = QStringLiteral("asc");
    request.custom.bookId = 11;
    request.custom.localBookId = book->localId;
    m_server.setPathReply("/newchapter/chapterMenu",
                          echoed(200, QJsonObject{{"menu", QJsonArray{QJsonObject{
                              {"book_id", 11}, {"chapter_id", 1150}, {"chapter_name", "新来的章"}, {"order_num", 2},
                              {"status", 1}, {"volume_id", 23}, {"del_time", 0}}}}}));
    QVERIFY(m_books->chapter_menu(request));
    // Two answers are needed: the chapter list, and the volume list that the manager asks for
    // because volume 23 is unknown.
    QVERIFY(QTest::qWaitFor([this] { return m_replies >= 2; }, kWaitMs));
    T_Chapter *arrived = book->getChapterById(1150);
    QVERIFY(arrived);
    T_Volume *volume = book->getVolumeById(23);
    QVERIFY(volume);
    // The chapter came before its volume. Once the volume is there the chapter must point to its
    // new local id, in memory and in the store.
    QCOMPARE(arrived->localVolumeId, volume->localId);
    QCOMPARE(scalar(QStringLiteral("select localVolumeId from tb_chapter where chapterId = 1150")).toInt(),
             volume->localId);
}

void TestBookJobs::chapterMoveTakesTheTargetOrder_data()
{
    QTest::addColumn<int>("fromIndex");    // chapter moved, index in volume 1 (orders 1..3)
    QTest::addColumn<int>("toVolume");     // 0 or 1
    QTest::addColumn<int>("referenceIndex");  // -1: none; else index in the target volume
    QTest::addColumn<int>("direction");
    QTest::addColumn<QList<int>>("targetOrder");  // chapter names' numbers of the target, by order
    // Chapter 1 goes to the place of chapter 3 and the two in between close up: 2, 3, 1.
    QTest::newRow("inside, first to third") << 0 << 0 << 2 << 0 << QList<int>{2, 3, 1};
    QTest::newRow("inside, third to first") << 2 << 0 << 0 << 0 << QList<int>{3, 1, 2};
    // Chapter 2 leaves the first volume and lands behind chapter 4, the first of the second
    // volume.
    QTest::newRow("to the later volume, after its first") << 1 << 1 << 0 << 2 << QList<int>{4, 2, 5, 6};
    // Without a reference chapter the moved one goes to the front of the target volume.
    QTest::newRow("to the later volume, at its start") << 1 << 1 << -1 << 2 << QList<int>{2, 4, 5, 6};
}

void TestBookJobs::chapterMoveTakesTheTargetOrder()
{
    QFETCH(int, fromIndex);
    QFETCH(int, toVolume);
    QFETCH(int, referenceIndex);
    QFETCH(int, direction);
    QFETCH(QList<int>, targetOrder);
    T_Book *book = makeBook(11, {21, 22}, 3);  // chapters 1..3 in volume 1, 4..6 in volume 2
    QVERIFY(book);
    // A copy of the list, so that the indexes of the table keep their meaning after the move.
    const QList<T_Chapter *> chapters = book->chapterList;
    T_Chapter *moved = chapters.at(fromIndex);
    const int targetVolume = book->volumeList.at(toVolume)->localId;
    // Each volume has three chapters, so volume 1 with reference 0 is index 1 * 3 + 0 = 3, the
    // chapter named 4. A reference of 0 says that there is none.
    const int reference = referenceIndex < 0 ? 0 : chapters.at(toVolume * 3 + referenceIndex)->localId;
    TC_Chapter_Move move(book->localId, moved->localId, reference, moved->localVolumeId, targetVolume, now());
    move.direction = direction;
    QVERIFY(m_books->chapter_move(move));

    QList<T_Chapter *> target;
    for (T_Chapter *c : book->chapterList) {
        if (c->localVolumeId == targetVolume)
            target << c;
        QCOMPARE(scalar(QStringLiteral("select orderNum from tb_chapter where localId = ?"), {c->localId}).toInt(),
                 c->orderNum);
    }
    // The list in memory is not sorted by order number, so the target volume has to be put in
    // order before the names are read.
    std::sort(target.begin(), target.end(), [](T_Chapter *a, T_Chapter *b) { return a->orderNum < b->orderNum; });
    QList<int> names;
    // Cuts the first and the last character from the name, which leaves the number in between; it
    // tells the chapters apart after they have moved.
    for (const T_Chapter *c : target)
        names << c->name.mid(1, c->name.size() - 2).toInt();
    QCOMPARE(names, targetOrder);
    // The service's volume id must follow the local one, or later jobs of the chapter would name
    // the old volume.
    QCOMPARE(moved->volumeId, book->volumeList.at(toVolume)->volumeId);
    QVERIFY(m_server.waitForRequests(1, kWaitMs));
    const RecordedRequest sent = m_server.lastRequest();
    QVERIFY(sent.path.endsWith("/newchapter/move"));
    QVERIFY(parameter(sent, QStringLiteral("move_order")).contains(QStringLiteral("\"from_chapter_id\":%1").arg(moved->chapterId)));
}

// The tree moves its rows first and hands its numbers down: those are
// stored, not numbers worked out again from the book.
void TestBookJobs::chapterMoveTakesTheTreesOrder()
{
    T_Book *book = makeBook(11, {21}, 3);
    QVERIFY(book);
    const QList<T_Chapter *> chapters = book->chapterList;
    // Orders that the book would not reach itself: moving the first chapter to the second's place
    // would give 2, 1, 3, whereas the tree says 3, 1, 2.
    const QMap<int, int> treeOrders{{chapters.at(0)->localId, 3},
                                    {chapters.at(1)->localId, 1},
                                    {chapters.at(2)->localId, 2}};
    const int volume = chapters.at(0)->localVolumeId;
    TC_Chapter_Move move(book->localId, chapters.at(0)->localId, chapters.at(1)->localId, volume, volume, now());
    move.direction = 0;
    QVERIFY(m_books->chapter_move(move, treeOrders));
    for (T_Chapter *c : chapters) {
        QCOMPARE(c->orderNum, treeOrders.value(c->localId));
        QCOMPARE(scalar(QStringLiteral("select orderNum from tb_chapter where localId = ?"), {c->localId}).toInt(),
                 c->orderNum);
    }
}

// A view that shows the book learns of a new volume before the call
// returns, with the record the book now holds.
void TestBookJobs::newVolumeIsToldToTheViews()
{
    T_Book *book = makeBook(11, {21, 22}, 0);
    QVERIFY(book);
    const int lastOrder = book->volumeList.last()->orderNum;
    // Collects the volumes in the order they are reported; a second report of the same volume
    // would show up as a second entry.
    QList<T_Volume *> told;
    const QMetaObject::Connection created =
        connect(m_books, &CBookJobManager::volumeCreated, this, [&](T_Book *b, T_Volume *v) {
            QCOMPARE(b, book);
            told << v;
        });
    QSignalSpy refused(m_books, &CBookJobManager::volumeRefused);
    T_Volume *volume = m_books->createVolume(book, false);
    // The lambda holds references to locals of this function, so the connection must not outlive
    // it.
    disconnect(created);
    QVERIFY(volume);
    // Exactly one report, and with the very object the call returns. A view may therefore keep
    // that pointer.
    QCOMPARE(told, QList<T_Volume *>{volume});
    QCOMPARE(refused.count(), 0);
    QVERIFY(book->volumeList.contains(volume));
    // The new volume goes behind the last one.
    QCOMPARE(volume->orderNum, lastOrder + 1);
    QCOMPARE(scalar(QStringLiteral("select volumeName from tb_volume where localId = ?"), {volume->localId}).toString(),
             volume->volumeName);
    QCOMPARE(pendingRows(1031), 1);
}

void TestBookJobs::bookInfoParentCategory_data()
{
    QTest::addColumn<int>("cateId");
    QTest::addColumn<int>("parent");
    // The parent is the tree's own entry for 120301, which the case builds below.
    QTest::newRow("in the tree") << 120301 << 1203;
    // Without an entry the parent is cut from the number: the first four digits of 987654 are
    // 9876.
    QTest::newRow("not in the tree: its first four digits") << 987654 << 9876;
}

void TestBookJobs::bookInfoParentCategory()
{
    QFETCH(int, cateId);
    QFETCH(int, parent);
    TS_Books_Cate &cate = m_model->cateData();
    cate.male = QSharedPointer<TS_Books_CateList>::create();
    cate.male->count = 1;
    // The items are allocated as an array, so the pointer needs a deleter with delete[]; the
    // default one would use plain delete.
    cate.male->items = QSharedPointer<T_Books_CateItem>(new T_Books_CateItem[1], [](T_Books_CateItem *p) { delete[] p; });
    T_Books_CateItem &top = cate.male->items.data()[0];
    top.cate_id = 1203;
    top.childCount = 1;
    top.children = QSharedPointer<T_Books_CateItem>(new T_Books_CateItem[1], [](T_Books_CateItem *p) { delete[] p; });
    top.children.data()[0].cate_id = 120301;
    top.children.data()[0].parent_id = 1203;

    T_Book *book = makeBook(11, {21}, 0);
    T_Http_Custom tag;
    tag.localBookId = book->localId;
    tag.bookId = 11;
    tag.jobType = JobType::BookInfo;
    // The tag stands inside the answer, as an echoing service would return it, since no request
    // exists here that could supply the book.
    const QByteArray answer = QJsonDocument(QJsonObject{
        {"code", 200}, {"msg", ""}, {"server_time", now()},
        {"userdata", QString::fromLatin1(tag.getUserData())},
        {"content", QJsonObject{{"book_id", 11}, {"book_name", QStringLiteral("服务上的名")}, {"cate_id", cateId},
                                {"channel_type", 1}, {"intro", QStringLiteral("简介")}, {"word_num", 321},
                                {"author_id", kUid}, {"cover", ""}}}}).toJson(QJsonDocument::Compact);
    m_books->asynBack(1004, book->localId, answer);
    QCOMPARE(book->cateId, cateId);
    QCOMPARE(book->cateFid, parent);
    QCOMPARE(book->bookName, QStringLiteral("服务上的名"));
    QCOMPARE(book->wordNum, 321);
    // The name from the service must also be stored, or it would be gone after the next start.
    QCOMPARE(scalar(QStringLiteral("select bookName from tb_book where localId = ?"), {book->localId}).toString(),
             book->bookName);
}

void TestBookJobs::deletedOpenChapterIsReleasedFirst()
{
    T_Book *book = makeBook(11, {21}, 2);
    QVERIFY(book);
    T_Chapter *chapter = book->chapterList.first();
    const int localId = chapter->localId;
    bool heldWhenReleased = false;
    int releases = 0;
    const QMetaObject::Connection released =
        connect(m_books, &CBookJobManager::chapterReleasing, this, [&](T_Book *b, T_Chapter *c) {
            ++releases;
            // At the moment of the signal the book must still hold the chapter, so that a view
            // showing it can let go of an object that exists.
            heldWhenReleased = c == chapter && b->getChapter(localId) == c;
        });
    TC_Chapter_Del del;
    del.custom.localBookId = book->localId;
    del.custom.localChapterId = localId;
    del.update_time = now();
    const bool deleted = m_books->chapter_del(del);
    // Comes before the checks, because a failed check returns from the function and would leave
    // the lambda with dead references.
    disconnect(released);
    QVERIFY(deleted);
    QCOMPARE(releases, 1);
    QVERIFY(heldWhenReleased);
    QVERIFY(!book->getChapter(localId));
    QCOMPARE(count(QStringLiteral("select count(*) from tb_chapter where localId = ?"), {localId}), 0);
    QCOMPARE(pendingRows(1011), 1);
    QVERIFY(m_server.waitForRequests(1, kWaitMs));
    // The delete names the service id although the row is gone by now, so the id must have been
    // taken over into the job beforehand.
    QCOMPARE(parameter(m_server.lastRequest(), QStringLiteral("chapter_id")), QStringLiteral("1101"));
}

void TestBookJobs::bookRecycleRestoreAndHardDelete()
{
    T_Book *book = makeBook(11, {21}, 1);
    QVERIFY(book);
    const int localId = book->localId;
    TC_Books_Delete_Hard hard;
    hard.custom.localBookId = localId;
    // The book is still on the shelf, so deleting it for good is refused; it has to pass through
    // the recycle bin first.
    QVERIFY(!m_books->books_delete_hard(hard, false));  // only a recycled book

    TC_Books_Delete recycle;
    recycle.custom.localBookId = localId;
    recycle.update_time = now();
    QVERIFY(m_books->books_delete(recycle, false));
    QVERIFY(!m_model->getBookByLocalId(localId));
    // The same object moves from one list to the other, so pointers to the book stay good while it
    // is in the bin.
    QCOMPARE(m_model->getRecycledBookByLocalId(localId), book);
    QCOMPARE(book->status, 0);
    QCOMPARE(pendingRows(1005), 1);

    TC_Books_Delete restore;
    restore.custom.localBookId = localId;
    QVERIFY(m_books->books_restore(restore, false));
    QCOMPARE(m_model->getBookByLocalId(localId), book);
    QCOMPARE(book->status, 1);
    QCOMPARE(pendingRows(1029), 1);

    // The book has to be in the bin again for the final delete, and the first request can be used
    // a second time.
    QVERIFY(m_books->books_delete(recycle, false));
    QVERIFY(m_books->books_delete_hard(hard, false));
    QVERIFY(!m_model->getRecycledBookByLocalId(localId));
    QCOMPARE(count(QStringLiteral("select count(*) from tb_book where localId = ?"), {localId}), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_chapter where localBookId = ?"), {localId}), 0);
    QCOMPARE(pendingRows(1028), 1);
    // The earlier recycle and restore jobs of the book are gone from the queue as well, since only
    // the final delete still matters to the service.
    QCOMPARE(pendingRows(), 1);  // nothing else about the book is left to send
}

void TestBookJobs::everyAnswerAdvancesTheBooksSyncProgress()
{
    T_Book *book = makeBook(11, {21}, 0);
    QVERIFY(book);
    book->isSyncing = true;
    // Two answers are expected before the book counts as synchronised.
    book->synCount = 2;
    const QByteArray answer = QJsonDocument(QJsonObject{{"code", 200}, {"msg", ""}}).toJson();
    m_books->asynBack(1010, book->localId, answer);  // a type without a handler
    QCOMPARE(book->synBackCount, 1);
    QVERIFY(book->isSyncing);
    // The second answer completes the count: the mark is taken off and both counters return to
    // zero for the next run.
    m_books->asynBack(1033, book->localId, answer);
    QVERIFY(!book->isSyncing);
    QCOMPARE(book->synCount, 0);
    QCOMPARE(book->synBackCount, 0);
}

// A service that names its text's version: a download while a text of
// this computer is on its way leaves that text in place and the base
// version as it was, so that the save reaches the service as based on the
// older version (the service then keeps both); a save names its base, and
// its answer moves the base on.
void TestBookJobs::savesNameTheVersionTheyWereBasedOn_data()
{
    // Whether a text of this computer is waiting in the queue, and whether the chapter is open.
    // The first alone decides what is expected below.
    QTest::addColumn<bool>("pendingText");
    QTest::addColumn<bool>("open");
    QTest::newRow("unsent text in the open chapter") << true << true;
    QTest::newRow("unsent text, chapter not open") << true << false;
    QTest::newRow("nothing unsent") << false << false;
}

void TestBookJobs::savesNameTheVersionTheyWereBasedOn()
{
    QFETCH(bool, pendingText);
    QFETCH(bool, open);
    T_Book *book = makeBook(12, {22}, 2);
    QVERIFY(book);
    T_Chapter *chapter = book->chapterList.first();
    CInkfarnDb *store = CInkfarnDb::getInstance();
    // 0 stands for a chapter whose version the service has not named yet.
    QCOMPARE(store->chapterServiceVersion(chapter->localId), 0);  // reported by the service
    // Sets a base older than the 5 that the download brings, so that one can see whether the base
    // moved.
    QVERIFY(store->setChapterServiceVersion(chapter->localId, 3));
    chapter->content = QStringLiteral("作者正在写");
    chapter->isContentLoaded = true;
    if (pendingText) {
        TC_Chapter_Edit_Content save;
        save.custom.localBookId = book->localId;
        save.custom.localChapterId = chapter->localId;
        save.content = chapter->content;
        save.update_time = now();
        save.isSendToSrv = false;
        QVERIFY(m_books->chapter_edit_content(save));
    }
    if (open)
        m_openChapter = chapter;

    // The download carries a version, unlike the one in
    // downloadIntoOpenChapterKeepsTheAuthorsText(), so the service can sort out the conflict
    // itself.
    m_server.setPathReply("/chapter/chapter",
                          echoed(200, QJsonObject{{"content", QStringLiteral("另一台电脑的字")},
                                                  {"chapter_name", QStringLiteral("第1章")}, {"word_count", 7},
                                                  {"book_id", 12}, {"chapter_id", 1201}, {"order_num", 1},
                                                  {"status", 1}, {"version", 5}}));
    TC_Chapter_Chapter request;
    request.custom.jobType = JobType::ChapterText;
    request.custom.bookId = 12;
    request.custom.chapterId = 1201;
    request.custom.uid = kUid;
    request.book_id = 12;
    request.chapter_id = 1201;
    CInkfarnHttp::getInstance()->chapter_chapter_asyn(request);
    QVERIFY(QTest::qWaitFor([this] { return m_replies >= 1; }, kWaitMs));

    QCOMPARE(book->chapterList.size(), 2);  // no copy of this computer's own
    QVERIFY(m_tips.isEmpty());
    QCOMPARE(chapter->content, pendingText ? QStringLiteral("作者正在写") : QStringLiteral("另一台电脑的字"));
    QCOMPARE(scalar(QStringLiteral("select content from tb_chapter where localId = ?"), {chapter->localId}).toString(),
             chapter->content);
    // With unsent text the base stays at 3. Moving it to 5 would claim that the author had seen
    // the other computer's text, and the save would then overwrite it unnoticed.
    QCOMPARE(store->chapterServiceVersion(chapter->localId), pendingText ? 3 : 5);

    // The next save names its base; the answer's version becomes the base.
    m_server.clearRequests();
    m_server.setPathReply("/chapter/newEditChapter",
                          echoed(200, QJsonObject{{"book_id", 12}, {"chapter_id", 1201}, {"volume_id", 22},
                                                  {"version", 9}, {"chapter_copy", QJsonArray()}}));
    TC_Chapter_Edit_Content save;
    save.custom.localBookId = book->localId;
    save.custom.localChapterId = chapter->localId;
    save.content = QStringLiteral("作者写完了");
    save.update_time = now();
    save.isSendToSrv = true;
    QVERIFY(m_books->chapter_edit_content(save));
    QVERIFY(m_server.waitForRequests(1, kWaitMs));
    // The version goes out with the text: 3 if the download was held off, 5 if it was taken over.
    QCOMPARE(parameter(m_server.requests().first(), QStringLiteral("base_version")),
             QString::number(pendingText ? 3 : 5));
    // The server has the request before the client has handled its answer, so the new base 9 is
    // waited for.
    QTRY_COMPARE_WITH_TIMEOUT(store->chapterServiceVersion(chapter->localId), 9, kWaitMs);
}

// The operations the windows call build their requests themselves: each
// change leaves under its own job type, to its own address, for the ids
// the window named. A prepared change (into a recycle bin) goes first.
void TestBookJobs::windowOperationsSendTheirOwnJob_data()
{
    // The operation is a name that the case turns into a call, because the calls take quite
    // different arguments.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("jobType");
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("create chapter") << "createChapter" << JobType::ChapterCreate
                                    << QByteArray("/newchapter/createChapter");
    QTest::newRow("rename chapter") << "renameChapter" << JobType::ChapterRename
                                    << QByteArray("/chapter/newEditChapter");
    QTest::newRow("recycle chapter") << "recycleChapter" << JobType::ChapterRecycle
                                     << QByteArray("/chapter/recycle");
    // Recycling and restoring a chapter share one job type and one address; what differs is the
    // status they carry.
    QTest::newRow("restore chapter") << "restoreChapter" << JobType::ChapterRecycle
                                     << QByteArray("/chapter/recycle");
    QTest::newRow("delete chapter") << "deleteChapter" << JobType::ChapterDelete
                                    << QByteArray("/chapter/delChapter");
    QTest::newRow("move chapter") << "moveChapter" << JobType::ChapterMove
                                  << QByteArray("/newchapter/move");
    QTest::newRow("rename volume") << "renameVolume" << JobType::VolumeRename
                                   << QByteArray("/volume/editVolume");
    QTest::newRow("delete volume") << "deleteVolume" << JobType::VolumeDeleteRestore
                                   << QByteArray("/volume/delVolume");
    QTest::newRow("restore volume") << "restoreVolume" << JobType::VolumeDeleteRestore
                                    << QByteArray("/volume/delVolume");
    QTest::newRow("move volume") << "moveVolume" << JobType::VolumeMove
                                 << QByteArray("/volume/move");
    QTest::newRow("edit book") << "editBook" << JobType::BookEdit << QByteArray("/books/editBook");
    QTest::newRow("recycle book") << "recycleBook" << JobType::BookDelete
                                  << QByteArray("/books/deleteBook");
    // Uses the same address as recycling the book but has a job type of its own, so the tag has to
    // tell the two apart.
    QTest::newRow("restore book") << "restoreBook" << JobType::BookRestore
                                  << QByteArray("/books/deleteBook");
    QTest::newRow("delete book for good") << "deleteBookForGood" << JobType::BookDeleteHard
                                          << QByteArray("/books/recycleBook");
    QTest::newRow("keep chapter version") << "keepChapterVersion" << JobType::ChapterVersionSave
                                          << QByteArray("/chapter/contentBlade");
    QTest::newRow("create outline") << "createOutline" << JobType::OutlineCreate
                                    << QByteArray("/bookoutline/newCreateBookOutline");
    QTest::newRow("update outline") << "updateOutline" << JobType::OutlineEdit
                                    << QByteArray("/bookoutline/editBookOutline");
    QTest::newRow("delete outline") << "deleteOutline" << JobType::OutlineDelete
                                    << QByteArray("/bookoutline/delBookOutline");
    QTest::newRow("move outline") << "moveOutline" << JobType::OutlineMove
                                  << QByteArray("/bookoutline/moveBookOutline");
}

void TestBookJobs::windowOperationsSendTheirOwnJob()
{
    QFETCH(QString, operation);
    QFETCH(int, jobType);
    QFETCH(QByteArray, path);
    T_Book *book = makeBook(11, {21, 22}, 2);
    QVERIFY(book);
    const int bookId = book->localId;
    const int volume = book->volumeList.at(0)->localId;
    const int otherVolume = book->volumeList.at(1)->localId;
    const int chapter = book->chapterList.at(0)->localId;
    const int otherChapter = book->chapterList.at(1)->localId;

    // Two outline entries the service already knows.
    for (int i = 1; i <= 2; ++i) {
        // The entries get the service ids 501 and 502. With a number in place, the outline
        // operations can leave at once.
        TC_BookOutline_Create known(11, bookId, 0, 500 + i, 2, i, now(), QStringLiteral("条目%1").arg(i),
                                    QString());
        known.custom.syn = 1;
        QVERIFY(m_books->outline_create(known));
    }
    const int outline = book->outlineList.items.at(0)->localId;
    const int outlineId = book->outlineList.items.at(0)->outlineId;
    QVERIFY(outlineId > 500);

    // Restoring and deleting for good start from the bin, so the chapter, volume or book is put
    // there first.
    bool prepared = true;
    if (operation == QLatin1String("restoreChapter") || operation == QLatin1String("deleteChapter"))
        prepared = m_jobs->recycleChapter(bookId, volume, chapter);
    else if (operation == QLatin1String("restoreVolume"))
        prepared = m_jobs->deleteVolume(bookId, volume);
    else if (operation == QLatin1String("restoreBook") || operation == QLatin1String("deleteBookForGood"))
        prepared = m_jobs->recycleBook(bookId);
    QVERIFY(prepared);
    // The preparing request must be answered and then cleared away, or it would be taken for the
    // one under test.
    QVERIFY(m_requests->waitUntilNoneOpen(kWaitMs));
    m_server.clearRequests();

    // Filled only by createChapter, which reports the local id of the new chapter this way.
    int chapterId = 0;
    const QString name = QStringLiteral("新的名字");
    bool done = false;
    if (operation == QLatin1String("createChapter"))
        done = m_jobs->createChapter(bookId, volume, 9, name, chapterId);
    else if (operation == QLatin1String("renameChapter"))
        done = m_jobs->renameChapter(bookId, chapter, name);
    else if (operation == QLatin1String("recycleChapter"))
        done = m_jobs->recycleChapter(bookId, volume, chapter);
    else if (operation == QLatin1String("restoreChapter"))
        done = m_jobs->restoreChapter(bookId, volume, chapter);
    else if (operation == QLatin1String("deleteChapter"))
        done = m_jobs->deleteChapter(bookId, chapter);
    else if (operation == QLatin1String("moveChapter"))
        done = m_jobs->moveChapter(bookId, chapter, otherChapter, volume, volume, 0, {});
    else if (operation == QLatin1String("renameVolume"))
        done = m_jobs->renameVolume(bookId, volume, name);
    else if (operation == QLatin1String("deleteVolume"))
        done = m_jobs->deleteVolume(bookId, volume);
    else if (operation == QLatin1String("restoreVolume"))
        done = m_jobs->restoreVolume(bookId, volume);
    else if (operation == QLatin1String("moveVolume"))
        done = m_jobs->moveVolume(bookId, volume, otherVolume, {{volume, 2}, {otherVolume, 1}});
    else if (operation == QLatin1String("editBook"))
        done = m_jobs->editBook(bookId, name, QStringLiteral("简介"), 1, 0, 0, QString());
    else if (operation == QLatin1String("recycleBook"))
        done = m_jobs->recycleBook(bookId);
    else if (operation == QLatin1String("restoreBook"))
        done = m_jobs->restoreBook(bookId);
    else if (operation == QLatin1String("deleteBookForGood"))
        done = m_jobs->deleteBookForGood(bookId);
    else if (operation == QLatin1String("keepChapterVersion"))
        done = m_jobs->keepChapterVersion(bookId, chapter, QStringLiteral("旧的字"), now());
    else if (operation == QLatin1String("createOutline"))
        done = m_jobs->createOutline(bookId, 3, 3, name);
    else if (operation == QLatin1String("updateOutline"))
        done = m_jobs->updateOutline(bookId, outline, 4, name);
    else if (operation == QLatin1String("deleteOutline"))
        done = m_jobs->deleteOutline(bookId, outline);
    else if (operation == QLatin1String("moveOutline"))
        done = m_jobs->moveOutline(bookId, 0, 1);
    else
        QFAIL("no such operation");
    QVERIFY(done);
    if (operation == QLatin1String("createChapter"))
        QVERIFY(chapterId >= 1);

    QVERIFY(m_server.waitForRequests(1, kWaitMs));
    const RecordedRequest sent = m_server.lastRequest();
    QVERIFY2(sent.path.endsWith(path), sent.path.constData());
    T_Http_Custom tag;
    tag.setUserData(QString::fromLatin1(sent.header("userdata")));
    QCOMPARE(tag.jobType, jobType);
    QCOMPARE(tag.localBookId, bookId);
    QCOMPARE(tag.bookId, 11);
    // Matches the capital C in names such as renameChapter and keepChapterVersion. A move is left
    // out, and for a creation the expected id is the one just handed back.
    if (operation.contains(QLatin1String("Chapter")) && operation != QLatin1String("moveChapter"))
        QCOMPARE(tag.localChapterId, operation == QLatin1String("createChapter") ? chapterId : chapter);
    if (operation == QLatin1String("keepChapterVersion")) {
        // The caller gave only local ids and a text; the service id and the name were looked up in
        // the book.
        QCOMPARE(parameter(sent, QStringLiteral("chapter_id")),
                 QString::number(book->getChapter(chapter)->chapterId));
        QCOMPARE(parameter(sent, QStringLiteral("chapter_name")), book->getChapter(chapter)->name);
    }
    if (operation == QLatin1String("updateOutline") || operation == QLatin1String("deleteOutline")) {
        QCOMPARE(parameter(sent, QStringLiteral("outline_id")), QString::number(outlineId));
        QCOMPARE(parameter(sent, QStringLiteral("local_id")), QString::number(outline));
    }
    // The entry was stored with type 2, so a 4 can only come from the call itself.
    if (operation == QLatin1String("updateOutline"))
        QCOMPARE(parameter(sent, QStringLiteral("outline_type")), QStringLiteral("4"));
    if (operation == QLatin1String("createOutline"))
        QCOMPARE(parameter(sent, QStringLiteral("type")), QStringLiteral("3"));
}

// Runs init() before each case and before each row of a data table, so the rows too start from an
// empty queue and an empty model.
QTEST_MAIN(TestBookJobs)
#include "tst_bookjobs.moc"
