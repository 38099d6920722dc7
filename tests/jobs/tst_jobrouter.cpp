// The queue runner, the reply router and the forwarders' checks, against a
// scripted HTTP server on 127.0.0.1 and a real store in a temporary folder.
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "JobTestSupport.h"
#include "manager/CJobState.h"
#include "support/OpenRequests.h"
#include "support/ScriptedHttpServer.h"
#include "support/Waits.h"

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "ui/app/CUiManager.h"
#include "remote/CInkfarnHttp.h"
#include "remote/CInkfarnUrl.h"
#include "records/DbBookRecords.h"
#include "ui/common/CModalRunner.h"
#include "manager/CJobNotifier.h"

#include <QHostAddress>
#include <QImage>
#include <QUrlQuery>
#include <QHostInfo>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {
constexpr int kUid = 7001;
constexpr int kOtherUid = 7002;
constexpr int kSyncTimeoutMs = 1000;  // answers count as lost after 2 s
constexpr int kWaitMs = 5000;
const QByteArray kNoticePath = "/forum/htmlRed";
} // namespace

class TestJobRouter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void routerCases_data();
    void routerCases();
    void duplicateAnswerIsIgnored();
    void typeRanges_data();
    void typeRanges();

    void oneReplayInFlightAndTransportErrorRetriesAtNextTick();
    void lostAnswerMakesJobSendableAfterTimeout();
    void answerToOlderRequestKeepsLaterFold();
    void lateAnswerToOlderRequestKeepsLaterFold();
    void answerSettlesOnlyTheTextItCarried_data();
    void answerSettlesOnlyTheTextItCarried();
    void additivePointsSubtractWhatWasAcknowledged();
    void unsendableJobsDoNotBlockTheQueue();
    void sendableJobBehindManyWaitingOnesIsFound();
    void emptyQueueStartsOneSynchronisation();

    void missingParameters_data();
    void missingParameters();
    void forwarderIdChecks_data();
    void forwarderIdChecks();
    void accountOperationsSendTheirOwnRequest_data();
    void accountOperationsSendTheirOwnRequest();
    void setBookToTopStampsEvenTheFirstBook();

    void profileEditsFoldAndRefusedReplayIsDropped();
    void signInStopsWithoutValidSession_data();
    void signInStopsWithoutValidSession();
    void signInWithoutAutoLoginForgetsLastAuthor();
    void bindingPoll_data();
    void bindingPoll();
    void updateOfferOpensOnce_data();
    void updateOfferOpensOnce();
    void levelGetters();
    void networkCheckUsesTheServiceHost();
    void dictionariesLoadByVersion_data();
    void dictionariesLoadByVersion();

private:
    enum class BookReplay { Send, NotYet, Never };

    // Returns the new job's id, or 0 when the store did not take it.
    int queue(int jobType, const QString &content = QStringLiteral("{}"), int ext1 = 0);
    T_Http_Custom tagFor(int jobId, int jobType, int runNext) const;
    // Sends any tag through one and the same call; the router picks the owner by the tag's job
    // type, so a case can try a type without building its real request.
    void send(T_Http_Custom tag) { CInkfarnHttp::getInstance()->forum_htmlRed_asyn(tag); }
    // The count runs on from init(), so a case waits for 1, then for 2, and a number already
    // reached returns at once.
    bool waitForReplies(int n) { return QTest::qWaitFor([&] { return m_replies >= n; }, kWaitMs); }
    // Page-usage reports go out on their own timers; the cases here count
    // only the requests of the jobs they drive.
    static bool isUsageReport(const QByteArray &path) { return path == "/authorcount/pvUv"; }
    QList<RecordedRequest> jobRequests() const;
    int requestCount() const { return jobRequests().size(); }
    bool waitForRequests(int n)
    {
        return QTest::qWaitFor([&] { return requestCount() >= n; }, kWaitMs);
    }
    // With no request recorded the index is -1, and value() gives a default-constructed request
    // instead of failing.
    RecordedRequest lastRequest() const { return jobRequests().value(requestCount() - 1); }
    void signIn();
    int scalarCount(int uid) const;

    QTemporaryDir m_root;
    ScriptedHttpServer m_server;
    CJobManager *m_jobs = nullptr;
    CPublicManager *m_model = nullptr;
    CUiManager *m_ui = nullptr;
    // Answers the router has finished with, failed transfers included, usage reports left out.
    int m_replies = 0;
    // One entry for each reply handler call, in order, named after the owner of the type range.
    QStringList m_owners;
    BookReplay m_bookReplay = BookReplay::Send;
    int m_syncStarts = 0;
    int m_synAdvances = 0;
    int m_updateDialogs = 0;
    std::unique_ptr<OpenRequests> m_open;
};

void TestJobRouter::initTestCase()
{
    QVERIFY(m_root.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(m_server.start());
    // The settings carry the scripted server's address and the time-out from which
    // answerTimeoutMs() follows, so they are written before the managers are first used.
    writeServiceSettings(m_server.baseUrl(), kSyncTimeoutMs);
    QVERIFY(CInkfarnDb::getInstance()->init());
    // Answers a modal dialog with 0 at once, so none waits for a user and holds up the cases.
    CModalRunner::setHandler([](QDialog *) { return 0; });
    m_open.reset(new OpenRequests);

    m_jobs = CJobManager::getInstance();
    m_model = CPublicManager::getInstance();
    m_ui = CUiManager::getInstance();
    // Connected after the router: runs once the router is done with a reply.
    connect(CInkfarnHttp::getInstance(), &CHttpBase::sigGetAsynData, this,
            [this](QNetworkReply *reply) {
                // The same filter as in jobRequests(), so the counts of answers and of requests
                // speak of the same traffic.
                if (!isUsageReport(reply->request().url().path().toLatin1()))
                    ++m_replies;
            });

    // Stand-ins for the owners of the book, note, synchronisation,
    // messaging and competition job types.
    m_jobs->setReplayHandler(1002, 1035, [this](T_JobData &job) {
        if (m_bookReplay == BookReplay::NotYet)
            return CJobManager::Replay::NotYet;
        if (m_bookReplay == BookReplay::Never)
            return CJobManager::Replay::Never;
        T_Http_Custom tag;
        // The last argument becomes the tag's runNext, so the answer to a replay makes the queue
        // go on; routerCases() reads it back from the request.
        CInkfarnUrl::setHttpCustom(job, tag, 1);
        send(tag);
        return CJobManager::Replay::Sent;
    });
    // Both ends belong to the range. Numbers just outside, such as 1036 or 3009, stay without an
    // owner, and typeRanges() relies on that.
    const QList<QPair<QPair<int, int>, QString>> owners = {
        {{1002, 1035}, QStringLiteral("book")}, {{3002, 3008}, QStringLiteral("memo")},
        {{3010, 3010}, QStringLiteral("sync")}, {{4002, 4003}, QStringLiteral("im")},
        {{5002, 5009}, QStringLiteral("game")}};
    for (const auto &owner : owners) {
        const QString name = owner.second;
        m_jobs->setReplyHandler(owner.first.first, owner.first.second,
                                [this, name](int, int, QByteArray &) { m_owners << name; });
    }
    // The hooks only count. No real synchronisation runs behind them to finish, so the running
    // flag stays set until a case or an answer clears it.
    m_jobs->hooks().startSynData = [this]() { ++m_syncStarts; };
    m_jobs->hooks().nextSynData = [this]() { ++m_synAdvances; };
    CSystemManager::getInstance()->setUpdateDialog([this](TS_UpdateOnline &) { ++m_updateDialogs; });
}

// Puts the session in place by hand, with no sign-in request: the author, the matching user
// settings, the token for the requests and the signed-in state belong together.
void TestJobRouter::signIn()
{
    TS_Author_Info &author = m_model->authorInfo();
    author.uid = kUid;
    author.token = QStringLiteral("session-token");
    m_model->userConf().uid = kUid;
    // Installed as a sign-in installs it: requests carry the session.
    CInkfarnHttp::getInstance()->setToken(author.token);
    CJobState::instance()->setSignInState(CJobState::SignedIn);
}

void TestJobRouter::init()
{
    // Late answers of the previous case land before counting anew.
    QVERIFY(m_open->waitUntilNoneOpen());
    // Takes away what the previous case left of its session; signIn() has to come after it, or the
    // reset would undo it.
    m_jobs->logoutReset();
    JobRows::clear();
    signIn();
    m_server.clearScript();
    m_server.clearRequests();
    m_server.setDefaultReply(ScriptedReply::envelope(200));
    m_replies = 0;
    m_owners.clear();
    m_bookReplay = BookReplay::Send;
    m_syncStarts = 0;
    m_synAdvances = 0;
    m_updateDialogs = 0;
    CJobState::instance()->setSynRunning(false);
}

QList<RecordedRequest> TestJobRouter::jobRequests() const
{
    QList<RecordedRequest> requests;
    for (const RecordedRequest &request : m_server.requests()) {
        if (!isUsageReport(request.path))
            requests << request;
    }
    return requests;
}

// The local and service ids are fixed, yet two jobs of type 1031 get rows of their own, which the
// cases with a bystander or 150 waiting jobs need. addJob() writes the new id into the tag.
int TestJobRouter::queue(int jobType, const QString &content, int ext1)
{
    T_Http_Custom tag;
    tag.uid = m_model->authorInfo().uid;
    tag.jobType = jobType;
    tag.localBookId = 1;
    tag.bookId = 11;
    tag.localVolumeId = 2;
    tag.volumeId = 22;
    return CInkfarnDb::getInstance()->addJob(tag, content, int(CCommonHelper::currentServerTime()), ext1) ? tag.jobId
                                                                                                          : 0;
}

// Builds a tag by hand for a request outside the queue runner. Job id 0 stands for a request with
// no row behind it.
T_Http_Custom TestJobRouter::tagFor(int jobId, int jobType, int runNext) const
{
    T_Http_Custom tag;
    tag.uid = kUid;
    tag.jobId = jobId;
    tag.jobType = jobType;
    tag.runNext = runNext;
    tag.localBookId = 1;
    tag.bookId = 11;
    return tag;
}

// ---- router -----------------------------------------------------------------

void TestJobRouter::routerCases_data()
{
    // rowKept speaks of the first job, nextSent of the second; handlerCalls counts the calls for
    // the first answer alone. syncEnded says whether the answer cleared the running flag that the
    // case sets beforehand.
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<int>("runNext");
    QTest::addColumn<bool>("queued");
    QTest::addColumn<bool>("otherAuthor");
    QTest::addColumn<bool>("rowKept");
    QTest::addColumn<int>("handlerCalls");
    QTest::addColumn<bool>("nextSent");
    QTest::addColumn<bool>("syncEnded");

    const ScriptedReply ok = ScriptedReply::envelope(200);
    // The first row is deleted, its owner is told, and runNext lets the second job go out. That
    // one is answered 200 too, so in the end both rows are gone and the owner was called twice.
    QTest::newRow("200 with runNext") << ok << 1 << true << false << false << 1 << true << false;
    QTest::newRow("200 without runNext") << ok << 0 << true << false << false << 1 << false << false;
    // A refusal is final: the owner is told, the row goes just as with 200, and the queue moves
    // on.
    QTest::newRow("400 refusal deletes")
        << ScriptedReply::envelope(400) << 1 << true << false << false << 1 << true << false;
    // The owner hears of the failure, but the row stays and nothing follows in spite of runNext 1,
    // so the same job is not sent round and round.
    QTest::newRow("500 kept, not resent at once")
        << ScriptedReply::envelope(500) << 1 << true << false << true << 1 << false << false;
    // The row outlives the lost session, the owner is not called and the running flag is cleared.
    QTest::newRow("300 signs out, kept")
        << ScriptedReply::envelope(300) << 1 << true << false << true << 0 << false << true;
    // Compare with the next row: a failed transfer ends the synchronisation only when its tag had
    // runNext 1. In both the row stays and the owner hears nothing.
    QTest::newRow("transport error with runNext")
        << ok.dropped() << 1 << true << false << true << 0 << false << true;
    QTest::newRow("transport error without runNext")
        << ok.dropped() << 0 << true << false << true << 0 << false << false;
    // A page in place of the envelope counts like a failed transfer with runNext 1, and so does
    // the one in the next row, for which no error status is asked.
    QTest::newRow("HTTP 500 page")
        << ScriptedReply::raw("<html>busy</html>", 500) << 1 << true << false << true << 0 << false
        << true;
    QTest::newRow("body is not the envelope")
        << ScriptedReply::raw("<html>hello</html>") << 1 << true << false << true << 0 << false
        << true;
    // The first job is queued but not named by the tag, so its row stays while the owner still
    // gets the answer.
    QTest::newRow("job id 0 is routed, deletes nothing")
        << ok << 0 << false << false << true << 1 << false << false;
    // The tag names author 7002 while 7001 is signed in: rows, handler, queue and running flag are
    // all left as they were.
    QTest::newRow("answer for another author changes nothing")
        << ok << 1 << true << true << true << 0 << false << false;
}

void TestJobRouter::routerCases()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(int, runNext);
    QFETCH(bool, queued);
    QFETCH(bool, otherAuthor);
    QFETCH(bool, rowKept);
    QFETCH(int, handlerCalls);
    QFETCH(bool, nextSent);
    QFETCH(bool, syncEnded);

    const int first = queue(1031);
    const int second = queue(1031);
    QVERIFY(first > 0 && second > first);
    // Set beforehand so that the end of the case can tell whether the router cleared it.
    CJobState::instance()->setSynRunning(true);
    // Every attempt gets the same answer (the network layer may retry a
    // request whose connection was dropped).
    m_server.setDefaultReply(reply);

    T_Http_Custom tag = tagFor(queued ? first : 0, 1031, runNext);
    if (otherAuthor)
        tag.uid = kOtherUid;
    send(tag);
    // A replay brings a second answer. The wait for open requests after it also lets a request
    // sent without need show up in the checks.
    QVERIFY(waitForReplies(nextSent ? 2 : 1));
    // Whatever the router sent after these answers has been answered too.
    QVERIFY(m_open->waitUntilNoneOpen());

    QCOMPARE(JobRows::exists(first), rowKept);
    QCOMPARE(JobRows::exists(second), !nextSent);
    bool secondSent = false;
    // Looks for the second job's id in the tags and does not go by the number of requests, since a
    // retried first request would raise that number too.
    for (const RecordedRequest &request : jobRequests()) {
        T_Http_Custom sent;
        sent.setUserData(QString::fromLatin1(request.header("userdata")));
        secondSent = secondSent || sent.jobId == second;
    }
    QCOMPARE(secondSent, nextSent);
    // The replayed second job adds one owner call to those of the first answer.
    QCOMPARE(m_owners.count(QStringLiteral("book")), handlerCalls + (nextSent ? 1 : 0));
    QCOMPARE(!CJobState::instance()->isSynRunning(), syncEnded);
    if (nextSent) {
        // The replay carried the second job's own tag.
        T_Http_Custom replayed;
        replayed.setUserData(QString::fromLatin1(lastRequest().header("userdata")));
        QCOMPARE(replayed.jobId, second);
        QCOMPARE(replayed.runNext, 1);
    }
}

void TestJobRouter::duplicateAnswerIsIgnored()
{
    // Two answers for one job: the echoed userdata even names another job,
    // which must not matter; only the sent tag does.
    const int job = queue(1031);
    const int bystander = queue(1031);
    // The bystander could not be replayed either, so its row can only vanish through an answer
    // booked on the wrong job.
    m_bookReplay = BookReplay::NotYet;
    T_Http_Custom echoed = tagFor(bystander, 1031, 0);
    QJsonObject envelope{{QStringLiteral("code"), 200},
                         {QStringLiteral("userdata"), QString::fromLatin1(echoed.getUserData())}};
    m_server.setDefaultReply(ScriptedReply::raw(QJsonDocument(envelope).toJson()));

    T_Http_Custom tag = tagFor(job, 1031, 0);
    // With syn 1 an accepted answer calls nextSynData, so a single advance after two answers shows
    // that the second was dropped.
    tag.syn = 1;
    send(tag);
    QVERIFY(waitForReplies(1));
    send(tag);
    QVERIFY(waitForReplies(2));

    QVERIFY(!JobRows::exists(job));
    QVERIFY(JobRows::exists(bystander));
    QCOMPARE(m_owners.count(QStringLiteral("book")), 1);
    QCOMPARE(m_synAdvances, 1);
}

void TestJobRouter::typeRanges_data()
{
    // Takes the first and last type of the owned ranges and some of their outer neighbours. Types
    // 7 and 8 have no handler registered here; their results show as notifier signals.
    QTest::addColumn<int>("jobType");
    QTest::addColumn<QString>("owner");
    QTest::newRow("1002") << 1002 << "book";
    QTest::newRow("1035") << 1035 << "book";
    QTest::newRow("1036") << 1036 << "";
    QTest::newRow("3002") << 3002 << "memo";
    QTest::newRow("3008") << 3008 << "memo";
    QTest::newRow("3009") << 3009 << "";
    QTest::newRow("3010") << 3010 << "sync";
    QTest::newRow("3011") << 3011 << "";
    QTest::newRow("4002") << 4002 << "im";
    QTest::newRow("4003") << 4003 << "im";
    QTest::newRow("5002") << 5002 << "game";
    QTest::newRow("5009") << 5009 << "game";
    QTest::newRow("5010") << 5010 << "";
    QTest::newRow("9") << 9 << "";
    QTest::newRow("7 notice marker") << 7 << "notice";
    QTest::newRow("8 check-in") << 8 << "checkin";
}

void TestJobRouter::typeRanges()
{
    QFETCH(int, jobType);
    QFETCH(QString, owner);
    QSignalSpy notices(CJobNotifier::instance(), &CJobNotifier::sig_userNotice);
    QSignalSpy checkIns(CJobNotifier::instance(), &CJobNotifier::sig_userSign);
    // One answer holds the fields of a notice, a check-in and an update offer, so a type led to
    // the wrong place would show up in seen().
    m_server.setDefaultReply(ScriptedReply::envelope(
        200, QJsonObject{{QStringLiteral("is_red"), 1}, {QStringLiteral("num"), 3},
                         {QStringLiteral("is_checkin_today"), 1}, {QStringLiteral("status"), 2}}));
    T_Http_Custom tag = tagFor(0, jobType, 0);
    tag.syn = 1;
    send(tag);
    QVERIFY(waitForReplies(1));

    // Gathers the traces of all owners in one list, so an exact comparison also catches a second
    // owner.
    const auto seen = [&] {
        QStringList names = m_owners;
        if (!notices.isEmpty())
            names << QStringLiteral("notice");
        if (!checkIns.isEmpty())
            names << QStringLiteral("checkin");
        for (int i = 0; i < m_updateDialogs; ++i)
            names << QStringLiteral("update");
        return names;
    };
    // Dialogs open from the event loop: wait for the owner's.
    if (owner.isEmpty())
        QVERIFY(waits::nothingHappensFor(200, [&] { return !seen().isEmpty(); }, "a dialog for a type nobody owns"));
    QTRY_COMPARE(seen(), owner.isEmpty() ? QStringList() : QStringList{owner});
    QCOMPARE(m_synAdvances, 1);  // syn is honoured whoever owns the type
    // The signal passes on is_red 1 and num 3 from the answer, in this order.
    if (jobType == JobType::ForumNotice)
        QCOMPARE(notices.first(), (QList<QVariant>{1, 3}));
}

// ---- life cycle -------------------------------------------------------------

void TestJobRouter::oneReplayInFlightAndTransportErrorRetriesAtNextTick()
{
    const int job = queue(1031);
    m_server.setDefaultReply(ScriptedReply::envelope(200).dropped());
    m_jobs->execUserJob();
    QCOMPARE(m_jobs->inFlightJobId(), job);
    QVERIFY(waitForReplies(1));
    QVERIFY(JobRows::exists(job));
    // A failed transfer keeps the row but frees the runner; otherwise the next tick would find the
    // job still under way and send nothing.
    QCOMPARE(m_jobs->inFlightJobId(), 0);

    // The next tick sends it again; while that answer is under way nothing
    // else goes out.
    m_server.clearRequests();
    // The delay leaves 400 ms in which the two calls after the tick could wrongly send something.
    m_server.setDefaultReply(ScriptedReply::envelope(200).withDelay(400));
    m_jobs->onSynTimer();
    QVERIFY(waitForRequests(1));
    m_jobs->execUserJob();
    m_jobs->beginManualSyn(true);
    // Nothing else may go out while the answer is under way (400 ms); once
    // it is in, the queue may go on.
    QVERIFY(waits::nothingHappensFor(
        150, [&] { return requestCount() > 1 && m_replies < 2; }, "a second request while an answer is under way"));
    // The dropped attempt was the first answer and m_replies was not reset, so this one is the
    // second.
    QVERIFY(waitForReplies(2));
    QVERIFY(!JobRows::exists(job));
}

void TestJobRouter::lostAnswerMakesJobSendableAfterTimeout()
{
    const int job = queue(1031);
    const int timeout = CJobManager::answerTimeoutMs();
    // 2 x 1000 ms = 2000 ms with the settings written at the start.
    QCOMPARE(timeout, 2 * kSyncTimeoutMs);
    // Only the first request gets this answer, due after 2000 + 800 = 2800 ms; the resent one
    // falls back to the default 200 and is answered without delay.
    m_server.enqueueReply(ScriptedReply::envelope(200).withDelay(timeout + 800));
    m_jobs->execUserJob();
    QVERIFY(waitForRequests(1));
    m_jobs->onSynTimer();
    QVERIFY(waits::nothingHappensFor(
        100, [&] { return requestCount() > 1; }, "a request on a tick within the answer's time-out"));

    // Past the time-out the first request is aborted before the job goes
    // again: two requests of one job are never open together. The ticks
    // come until the job goes out again.
    QVERIFY(QTest::qWaitFor(
        [this] {
            m_jobs->onSynTimer();
            return requestCount() >= 2;
        },
        timeout + kWaitMs));
    QCOMPARE(requestCount(), 2);
    // The abort is not counted as an answer, so the one waited for here belongs to the second
    // request.
    QVERIFY(waitForReplies(1));
    QVERIFY(!JobRows::exists(job));
    // The aborted first request's late answer is due at time-out + 800 ms,
    // less than 800 ms from now.
    QVERIFY(waits::nothingHappensFor(
        1000, [&] { return m_replies > 1; }, "the aborted request's late answer counted"));
    QCOMPARE(m_owners.count(QStringLiteral("book")), 1);
}

void TestJobRouter::answerToOlderRequestKeepsLaterFold()
{
    // A chapter text saved and sent, then typed on: the first save's answer
    // must not remove the row that now holds the newer text.
    T_Http_Custom save;
    save.uid = m_model->authorInfo().uid;
    save.jobType = JobType::ChapterEditContent;
    save.localBookId = 1;
    save.bookId = 11;
    save.localChapterId = 5;
    save.chapterId = 55;
    CInkfarnDb *db = CInkfarnDb::getInstance();
    QVERIFY(db->addJob(save, QStringLiteral("first text"), 100, 0));
    const int job = save.jobId;
    QCOMPARE(save.jobType, 1017);
    // Tells the manager which state of the row this request carries. It has to come before the
    // fold below, or the newer text would pass as already sent.
    m_jobs->noteRequestSent(save);
    // 300 ms leave room for the fold while the first request is still out.
    m_server.enqueueReply(ScriptedReply::envelope(200).withDelay(300));
    send(save);

    T_Http_Custom typedOn = save;
    typedOn.jobType = JobType::ChapterEditContent;
    QVERIFY(db->addJob(typedOn, QStringLiteral("first text and more"), 101, 0));
    // The same id shows that the second save went into the waiting row and made no row of its own.
    QCOMPARE(typedOn.jobId, job);
    QVERIFY(waitForReplies(1));
    QVERIFY(JobRows::exists(job));
    QVERIFY(JobRows::read(job).content.contains(QStringLiteral("and more")));

    // The replay sends the current text; its answer removes the row.
    m_jobs->execUserJob();
    QVERIFY(waitForReplies(2));
    QVERIFY(!JobRows::exists(job));
}

// Whatever of the row changed while its request was out (the text alone,
// the time alone, the text emptied) keeps the row for the next request; a
// row as it was sent goes.
void TestJobRouter::answerSettlesOnlyTheTextItCarried_data()
{
    // foldedText and foldedTime only matter when fold is true. The first text is saved with time
    // 100, so a fold with 100 can differ only in its text, and the last row differs only in its
    // time.
    QTest::addColumn<bool>("fold");
    QTest::addColumn<QString>("foldedText");
    QTest::addColumn<int>("foldedTime");
    QTest::addColumn<bool>("rowStays");

    QTest::newRow("nothing folded in") << false << QString() << 0 << false;
    // Text and time are equal to what was sent, so nothing is left to send and the answer removes
    // the row.
    QTest::newRow("the same text again") << true << QStringLiteral("\u7B2C\u4E00\u53E5") << 100 << false;
    QTest::newRow("a longer text at the same time") << true << QStringLiteral("\u7B2C\u4E00\u53E5\u3002") << 100
                                                    << true;
    // Same length and same time, one character different: the text itself has to be compared.
    QTest::newRow("one character changed") << true << QStringLiteral("\u7B2C\u4E8C\u53E5") << 100 << true;
    QTest::newRow("the text emptied") << true << QString() << 100 << true;
    QTest::newRow("the same text later") << true << QStringLiteral("\u7B2C\u4E00\u53E5") << 101 << true;
}

void TestJobRouter::answerSettlesOnlyTheTextItCarried()
{
    QFETCH(bool, fold);
    QFETCH(QString, foldedText);
    QFETCH(int, foldedTime);
    QFETCH(bool, rowStays);

    T_Http_Custom save;
    save.uid = m_model->authorInfo().uid;
    save.jobType = JobType::ChapterEditContent;
    save.localBookId = 1;
    save.bookId = 11;
    save.localChapterId = 5;
    save.chapterId = 55;
    CInkfarnDb *db = CInkfarnDb::getInstance();
    QVERIFY(db->addJob(save, QStringLiteral("\u7B2C\u4E00\u53E5"), 100, 0));
    const int job = save.jobId;
    // Noted before the fold, so that the answer is measured against the text saved at time 100.
    m_jobs->noteRequestSent(save);
    m_server.enqueueReply(ScriptedReply::envelope(200).withDelay(300));
    send(save);
    if (fold) {
        T_Http_Custom typedOn = save;
        typedOn.jobType = JobType::ChapterEditContent;
        QVERIFY(db->addJob(typedOn, foldedText, foldedTime, 0));
        QCOMPARE(typedOn.jobId, job);
    }
    QVERIFY(waitForReplies(1));
    QCOMPARE(JobRows::exists(job), rowStays);
    if (rowStays) {
        // The stored content is a JSON object with the text under "content". For the emptied text
        // both sides are empty strings, which compare equal in Qt even if one of them is null.
        const QJsonObject kept = QJsonDocument::fromJson(JobRows::read(job).content.toUtf8()).object();
        QCOMPARE(kept.value(QStringLiteral("content")).toString(), foldedText);
    }
}

void TestJobRouter::lateAnswerToOlderRequestKeepsLaterFold()
{
    // As on a loaded computer: a text is saved and sent, more is typed and
    // folded into its job, and the program gets no turn until the answer
    // of the first request is in and the answer time-out has passed. That
    // answer, handled before the time-out's abort, must still settle only
    // the text it carried: the row keeps the newer text and sends it.
    T_Http_Custom save;
    save.uid = m_model->authorInfo().uid;
    save.jobType = JobType::ChapterEditContent;
    save.localBookId = 1;
    save.bookId = 11;
    save.localChapterId = 5;
    save.chapterId = 55;
    CInkfarnDb *db = CInkfarnDb::getInstance();
    QVERIFY(db->addJob(save, QStringLiteral("first text"), 100, 0));
    const int job = save.jobId;
    m_jobs->noteRequestSent(save);
    m_server.enqueueReply(ScriptedReply::envelope(200).withDelay(100));
    send(save);
    // The request must have reached the server before the stall; otherwise no answer could be
    // lying ready when the program gets its turn.
    QVERIFY(waitForRequests(1));

    T_Http_Custom typedOn = save;
    typedOn.jobType = JobType::ChapterEditContent;
    QVERIFY(db->addJob(typedOn, QStringLiteral("first text and more"), 101, 0));
    QCOMPARE(typedOn.jobId, job);
    // No turn for the program (a stall on purpose, not a wait for anything):
    // the answer arrives and waits past the time-out.
    QThread::msleep(CJobManager::answerTimeoutMs() + 400);
    // The stall lasts 2000 + 400 = 2400 ms and the answer was due after 100 ms, so the answer and
    // the time-out are both waiting when the event loop runs again.
    QVERIFY(waitForReplies(1));
    QVERIFY(JobRows::exists(job));
    QVERIFY(JobRows::read(job).content.contains(QStringLiteral("and more")));

    // The newer text goes out; its answer removes the row.
    QVERIFY(waitForRequests(2));
    // The case makes no call to run the queue: after the first answer the program itself has to
    // send the text that stayed behind.
    QVERIFY(waitForReplies(2));
    QVERIFY(QTest::qWaitFor([&] { return !JobRows::exists(job); }, kWaitMs));
}

// Points add up where texts replace each other: two reports of 1 fold into one row with ext1 2,
// the answer to the first takes away the 1 it carried, and the remaining 1 goes out with the next
// run.
void TestJobRouter::additivePointsSubtractWhatWasAcknowledged()
{
    T_Http_Custom point;
    point.uid = m_model->authorInfo().uid;
    point.jobType = JobType::UserPoints;
    CInkfarnDb *db = CInkfarnDb::getInstance();
    QVERIFY(db->addJob(point, QString(), 100, 1));
    const int job = point.jobId;
    // Notes that this request reports one point, the amount its answer may take off the row. The
    // second point is added after this and so stays owed.
    m_jobs->noteAdditiveSent(point, QJsonObject{{QStringLiteral("points"), 1}});
    m_server.enqueueReply(ScriptedReply::envelope(
        200, QJsonObject{{QStringLiteral("level_id"), 2}, {QStringLiteral("score"), 10}})
                              .withDelay(300));
    send(point);
    T_Http_Custom another;
    another.uid = m_model->authorInfo().uid;
    another.jobType = JobType::UserPoints;
    QVERIFY(db->addJob(another, QString(), 101, 1));
    QCOMPARE(another.jobId, job);
    QCOMPARE(JobRows::read(job).ext1, 2);

    QVERIFY(waitForReplies(1));
    QVERIFY(JobRows::exists(job));
    QCOMPARE(JobRows::read(job).ext1, 1);
    // 10 is the score named in the answer, not a sum of the points sent.
    QCOMPARE(m_model->authorInfo().userScore, 10);

    // The replay reports the one point still owed.
    m_jobs->execUserJob();
    QVERIFY(waitForReplies(2));
    QCOMPARE(lastRequest().path, QByteArray("/im/score"));
    QVERIFY(lastRequest().body.contains("score=1"));
    QVERIFY(!JobRows::exists(job));
}

// Three jobs in three states: 1031 is told to wait, 9999 has no owner and is deleted, and 2003
// behind them is still sent in the same run.
void TestJobRouter::unsendableJobsDoNotBlockTheQueue()
{
    m_bookReplay = BookReplay::NotYet;  // book ids not known yet
    const int waiting = queue(1031);
    const int hopeless = queue(9999);
    const int words = queue(2003, QStringLiteral("敏感、词语"));
    m_jobs->execUserJob();
    QVERIFY(waitForReplies(1));
    QCOMPARE(requestCount(), 1);
    QCOMPARE(lastRequest().path, QByteArray("/sensitive/editSensitive"));
    QVERIFY(JobRows::exists(waiting));
    QVERIFY(!JobRows::exists(hopeless));
    QVERIFY(!JobRows::exists(words));
    // Only the waiting job is left: no synchronisation starts over it.
    QCOMPARE(m_syncStarts, 0);

    m_bookReplay = BookReplay::Never;
    m_jobs->execUserJob();
    // Checked without a wait: a job given up is deleted during execUserJob() itself, and the
    // queue, now empty, starts the synchronisation in the same call.
    QVERIFY(!JobRows::exists(waiting));
    QCOMPARE(m_syncStarts, 1);
}

// 150 jobs that may not go yet stand before the one that can; a search that gave up after the
// first rows would find nothing to send. All 150 must still be there afterwards.
void TestJobRouter::sendableJobBehindManyWaitingOnesIsFound()
{
    m_bookReplay = BookReplay::NotYet;
    for (int i = 0; i < 150; ++i)
        queue(1031);
    const int words = queue(2003, QStringLiteral("词"));
    m_jobs->execUserJob();
    QVERIFY(waitForReplies(1));
    QCOMPARE(lastRequest().path, QByteArray("/sensitive/editSensitive"));
    QVERIFY(!JobRows::exists(words));
    QCOMPARE(JobRows::count(kUid), 150);
}

void TestJobRouter::emptyQueueStartsOneSynchronisation()
{
    m_jobs->execUserJob();
    // An empty queue calls startSynData and sets the running flag. The counting hook leaves the
    // flag set, and the second run must then start nothing.
    QCOMPARE(m_syncStarts, 1);
    QVERIFY(CJobState::instance()->isSynRunning());
    m_jobs->execUserJob();
    QCOMPARE(m_syncStarts, 1);

    // Nobody signed in: timer ticks do nothing.
    CJobState::instance()->setSynRunning(false);
    // The flag was cleared first, so only the missing author can be what holds the tick back.
    m_model->authorInfo().uid = 0;
    m_jobs->onSynTimer();
    QCOMPARE(m_syncStarts, 1);
}

// ---- forwarders ---------------------------------------------------------------

void TestJobRouter::missingParameters_data()
{
    // The number is the case label of the switch in missingParameters(), so a new row needs a
    // branch of its own there.
    QTest::addColumn<int>("which");
    QTest::newRow("sendCode without phone") << 0;
    QTest::newRow("register without code") << 1;
    QTest::newRow("login without password") << 2;
    QTest::newRow("editPass without phone") << 3;
    QTest::newRow("setNewPwd without new password") << 4;
    QTest::newRow("wxCodeLogin without nonce") << 5;
    QTest::newRow("wxCodeBind without nonce") << 6;
    QTest::newRow("wxBindPhone without code") << 7;
    QTest::newRow("uploadimg without file") << 8;
}

void TestJobRouter::missingParameters()
{
    QFETCH(int, which);
    // Switched on so that the two sign-in calls made with false can show that a refused call
    // leaves it alone.
    m_model->authorInfo().autoLogin = true;
    // The reply types differ but all have a head, which is copied out for the common checks after
    // the switch.
    T_Http_S head;
    switch (which) {
    case 0: {
        TC_Author_SendCode request;
        TS_Author_SendCode reply;
        m_jobs->author_sendCode(request, reply);
        head = reply.head;
        break;
    }
    case 1: {
        TC_Author_Register request;
        request.phone = QStringLiteral("13800000000");
        request.password = QStringLiteral("secret");
        TS_Author_Register reply;
        m_jobs->author_register(request, reply);
        head = reply.head;
        break;
    }
    case 2: {
        TC_Author_Login request;
        request.phone = QStringLiteral("13800000000");
        TS_Author_Login reply;
        m_jobs->author_login(request, reply, false);
        head = reply.head;
        QVERIFY(m_model->authorInfo().autoLogin);  // untouched
        break;
    }
    case 3: {
        TC_Author_EditPwd request;
        request.code = QStringLiteral("123456");
        request.password = QStringLiteral("secret");
        TS_Author_EditPwd reply;
        m_jobs->author_editPass(request, reply);
        head = reply.head;
        break;
    }
    case 4: {
        TC_Author_SetNewPwd request;
        request.old_pwd = QStringLiteral("old");
        TS_Author_EditPwd reply;
        m_jobs->author_setNewPwd(request, reply);
        head = reply.head;
        break;
    }
    case 5: {
        TC_Author_WxCodeLogin request;
        TS_Author_WxCodeLogin reply;
        m_jobs->author_wxCodeLogin(request, reply, false);
        head = reply.head;
        QVERIFY(m_model->authorInfo().autoLogin);
        break;
    }
    case 6: {
        TC_Author_WxCodeLogin request;
        TS_Author_WxCodeLogin reply;
        m_jobs->author_wxCodeBind(request, reply);
        head = reply.head;
        break;
    }
    case 7: {
        TC_Author_WxBindPhone request;
        request.phone = QStringLiteral("13800000000");
        TS_Author_Login reply;
        m_jobs->author_wxBindPhone(request, reply);
        head = reply.head;
        break;
    }
    case 8: {
        // Picture data alone is not enough here: without the file the call is refused.
        TC_Author_UploadImg request;
        request.img = QStringLiteral("data:image/png;base64,AAAA");
        T_Author_uoloadImg reply;
        m_jobs->author_uploadimg(request, reply);
        head = reply.head;
        break;
    }
    }
    // Code and message must be made on this side, since no request goes out.
    QCOMPARE(head.code, 10004);
    QCOMPARE(head.msg, QStringLiteral("参数不足"));
    waits::expectNothingFor(100, "a request for a call refused before sending");
    QStringList paths;
    for (const RecordedRequest &request : jobRequests())
        paths << QString::fromLatin1(request.path);
    // Fails with the addresses that were asked, which tells more than a count.
    QVERIFY2(paths.isEmpty(), qPrintable(paths.join(QLatin1Char(' '))));
}


// The account operations the windows call build their requests themselves:
// each goes to its own address with the values the window named, and the
// answer's head comes back to the window.
void TestJobRouter::accountOperationsSendTheirOwnRequest_data()
{
    // Names the branch in the test body. The sign-in page and the binding page share an address,
    // and the binding row looks for bind=1; the two polls share one as well and are told apart by
    // the tag's job type.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("field");  // name=value the request carries; a value ending in * is a prefix
    QTest::addColumn<int>("jobType");    // the tag's job type; -1: not looked at
    // The operations are handed the digest ready made; the rows expect it in the request
    // unchanged.
    const QString digest = CCommonHelper::passwordDigest(QStringLiteral("write-2026"));
    QTest::newRow("request code") << "requestCode" << QByteArray("/author/sendCode")
                                  << "phone=13800000007" << -1;
    QTest::newRow("register") << "registerAuthor" << QByteArray("/author/register")
                              << "password=" + digest << -1;
    QTest::newRow("sign in") << "signIn" << QByteArray("/author/login") << "password=" + digest << -1;
    QTest::newRow("reset password") << "resetPassword" << QByteArray("/author/editPass")
                                    << "code=654321" << -1;
    QTest::newRow("change password") << "changePassword" << QByteArray("/author/setNewPwd")
                                     << "new_pwd=" + digest << -1;
    QTest::newRow("bind phone") << "bindPhone" << QByteArray("/author/wxBindPhone")
                                << "code=654321" << -1;
    QTest::newRow("wechat sign-in page") << "weChatSignIn" << QByteArray("/author/wxCodeLogin")
                                         << "nonce_str=nonce-7" << -1;
    QTest::newRow("wechat binding page") << "weChatBind" << QByteArray("/author/wxCodeLogin")
                                         << "bind=1" << -1;
    QTest::newRow("wechat sign-in poll") << "pollSignIn" << QByteArray("/author/pollingWx")
                                         << "nonce_str=nonce-7" << JobType::WeChatLoginPoll;
    QTest::newRow("wechat binding poll") << "pollBind" << QByteArray("/author/pollingWx")
                                         << "nonce_str=nonce-7" << JobType::WeChatBindPoll;
    QTest::newRow("update profile") << "updateProfile" << QByteArray("/author/updateAuthor")
                                    << QStringLiteral("author_name=墨田") << -1;
    QTest::newRow("upload head picture") << "uploadHeadPicture" << QByteArray("/author/uploadimg")
                                         << "img=data:image/png;base64,*" << -1;
    QTest::newRow("refresh profile") << "refreshProfile" << QByteArray("/author/info") << QString()
                                     << JobType::UserEdit;
    QTest::newRow("forum notice") << "askForumNotice" << QByteArray("/forum/htmlRed") << QString()
                                  << JobType::ForumNotice;
}

void TestJobRouter::accountOperationsSendTheirOwnRequest()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, path);
    QFETCH(QString, field);
    QFETCH(int, jobType);
    // A refusal with its own text shows that the head handed back is the server's.
    m_server.setPathReply(path, ScriptedReply::envelope(400, QJsonValue::Undefined, QStringLiteral("refused")));
    const QString phone = QStringLiteral("13800000007");
    const QString code = QStringLiteral("654321");
    const QString digest = CCommonHelper::passwordDigest(QStringLiteral("write-2026"));
    const QString nonce = QStringLiteral("nonce-7");
    T_Http_S head;
    // Set to false for the calls that hand nothing back; for them only the request is checked.
    bool answered = true;
    QString url;
    if (operation == QLatin1String("requestCode")) {
        head = m_jobs->requestCode(phone);
    } else if (operation == QLatin1String("registerAuthor")) {
        head = m_jobs->registerAuthor(phone, code, digest);
    } else if (operation == QLatin1String("signIn")) {
        head = m_jobs->signIn(phone, digest, false);
    } else if (operation == QLatin1String("resetPassword")) {
        head = m_jobs->resetPassword(phone, code, digest);
    } else if (operation == QLatin1String("changePassword")) {
        head = m_jobs->changePassword(CCommonHelper::passwordDigest(QStringLiteral("old-2026")), digest);
    } else if (operation == QLatin1String("bindPhone")) {
        head = m_jobs->bindPhone(phone, code);
    } else if (operation == QLatin1String("weChatSignIn")) {
        head = m_jobs->weChatAddress(nonce, false, url);
    } else if (operation == QLatin1String("weChatBind")) {
        head = m_jobs->weChatAddress(nonce, true, url);
    } else if (operation == QLatin1String("pollSignIn") || operation == QLatin1String("pollBind")) {
        m_jobs->pollWeChat(nonce, operation == QLatin1String("pollBind"));
        answered = false;
    } else if (operation == QLatin1String("updateProfile")) {
        head = m_jobs->updateProfile(QStringLiteral("墨田"), QStringLiteral("F"));
    } else if (operation == QLatin1String("uploadHeadPicture")) {
        // Writes a real 8 x 8 PNG, since uploadHeadPicture() takes a path and the request is
        // expected to carry the picture as base64 data.
        const QString picture = m_root.filePath(QStringLiteral("head.png"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(picture));
        head = m_jobs->uploadHeadPicture(picture);
    } else if (operation == QLatin1String("refreshProfile")) {
        m_jobs->refreshProfile();
        answered = false;
    } else if (operation == QLatin1String("askForumNotice")) {
        m_jobs->askForumNotice();
        answered = false;
    } else {
        QFAIL("no such operation");
    }

    QVERIFY(QTest::qWaitFor([this] { return !jobRequests().isEmpty(); }, kWaitMs));
    const RecordedRequest sent = jobRequests().last();
    QCOMPARE(sent.path, path);
    if (!field.isEmpty()) {
        // The values are read from the body, or from the query when the body is empty, so the
        // check does not depend on where the request puts them.
        const QUrlQuery form(QString::fromLatin1(sent.body.isEmpty() ? sent.query : sent.body));
        const QString name = field.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first equals sign, so a value may contain more of them.
        const QString value = field.section(QLatin1Char('='), 1);
        // Full decoding turns percent sequences back into characters, as the comparison with the
        // Chinese author name needs.
        const QString carried = form.queryItemValue(name, QUrl::FullyDecoded);
        // chopped(1) takes off the asterisk; the failure message is cut to 40 characters because
        // the picture data would flood it.
        if (value.endsWith(QLatin1Char('*')))
            QVERIFY2(carried.startsWith(value.chopped(1)), qPrintable(carried.left(40)));
        else
            QCOMPARE(carried, value);
    }
    if (jobType >= 0) {
        T_Http_Custom tag;
        tag.setUserData(QString::fromLatin1(sent.header("userdata")));
        QCOMPARE(tag.jobType, jobType);
    }
    if (answered) {
        QCOMPARE(head.code, 400);
        QCOMPARE(head.msg, QStringLiteral("refused"));
    }
}

void TestJobRouter::forwarderIdChecks_data()
{
    // Selects the branch of the switch in the test body. For memoDel the localChapterId column
    // holds the note's id.
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("localBookId");
    QTest::addColumn<int>("localVolumeId");
    QTest::addColumn<int>("localChapterId");
    QTest::addColumn<bool>("forwarded");
    QTest::newRow("chapter_create, volume 0 refused") << 0 << 1 << 0 << 0 << false;
    QTest::newRow("chapter_create") << 0 << 1 << 1 << 0 << true;
    QTest::newRow("chapter_edit_content, chapter 0 refused") << 1 << 1 << 0 << 0 << false;
    QTest::newRow("chapter_edit_content") << 1 << 1 << 0 << 3 << true;
    QTest::newRow("chapter_recycle, volume 0 refused") << 2 << 1 << 0 << 3 << false;
    // volume_add draws its line below 0: book 0 passes and -1 does not, whereas books_edit further
    // down already refuses 0.
    QTest::newRow("volume_add, book 0 forwarded") << 3 << 0 << 0 << 0 << true;
    QTest::newRow("volume_add, book -1 refused") << 3 << -1 << 0 << 0 << false;
    QTest::newRow("books_edit, book 0 refused") << 4 << 0 << 0 << 0 << false;
    QTest::newRow("memoDel, note 0 refused") << 5 << 0 << 0 << 0 << false;
    QTest::newRow("memoDel") << 5 << 0 << 0 << 4 << true;
    QTest::newRow("chapter_contentBlade, chapter 0 refused") << 6 << 1 << 0 << 0 << false;
    QTest::newRow("chapter_contentBlade") << 6 << 1 << 0 << 3 << true;
}

void TestJobRouter::forwarderIdChecks()
{
    QFETCH(int, which);
    QFETCH(int, localBookId);
    QFETCH(int, localVolumeId);
    QFETCH(int, localChapterId);
    QFETCH(bool, forwarded);

    int calls = 0;
    CJobManager::Operations &ops = m_jobs->operations();
    // Takes any request type, so one counter serves the operations with a single argument;
    // chapter_contentBlade has a second one and needs its own.
    auto count = [&calls](auto &) { ++calls; return true; };
    ops.chapter_create = count;
    ops.chapter_edit_content = count;
    ops.chapter_recycle = count;
    ops.volume_add = count;
    ops.books_edit = count;
    ops.memoDel = count;
    ops.chapter_contentBlade = [&calls](TC_Chapter_ContentBlade &, QString &) {
        ++calls;
        return true;
    };
    T_Http_Custom tag;
    tag.localBookId = localBookId;
    tag.localVolumeId = localVolumeId;
    tag.localChapterId = localChapterId;
    // Cleared so that the message checked below can only come from this call.
    m_jobs->setLastError(QString());

    bool result = false;
    switch (which) {
    case 0: { TC_Chapter_Create r; r.custom = tag; result = m_jobs->chapter_create(r); break; }
    case 1: { TC_Chapter_Edit_Content r; r.custom = tag; result = m_jobs->chapter_edit_content(r); break; }
    case 2: { TC_Chapter_Recycle r; r.custom = tag; result = m_jobs->chapter_recycle(r); break; }
    case 3: { TC_Volume_Add r; r.custom = tag; result = m_jobs->volume_add(r); break; }
    case 4: { TC_Books_Edit r; r.custom = tag; result = m_jobs->books_edit(r); break; }
    case 5: { TC_Memo_Del r; r.custom.localMemoId = localChapterId; result = m_jobs->memoDel(r); break; }
    case 6: { TC_Chapter_ContentBlade r; r.custom = tag; result = m_jobs->chapter_contentBlade(r); break; }
    }
    QCOMPARE(result, forwarded);
    // A refused call must not reach the operation at all; its false result alone would not show
    // that.
    QCOMPARE(calls, forwarded ? 1 : 0);
    if (which == 6 && !forwarded)
        QCOMPARE(m_jobs->lastError(), QStringLiteral("Blade localBookId localChapterId error"));
    // ops refers to the manager's own table and the counters point at a local variable, so they
    // are taken out before the method returns.
    ops = CJobManager::Operations();
}

// Moving and stamping are separate effects: the first book is in front already, yet its time must
// rise above 5. Called with false for the second book, the order stays; called with true, that
// book comes to the front.
void TestJobRouter::setBookToTopStampsEvenTheFirstBook()
{
    auto *first = new T_Book;
    first->localId = 1;
    first->updateTime = 5;
    auto *second = new T_Book;
    second->localId = 2;
    m_model->bookList() = {first, second};

    m_jobs->setBookToTop(first, true);
    QCOMPARE(m_model->bookList().first(), first);
    QVERIFY(first->updateTime > 5);
    m_jobs->setBookToTop(second, false);
    QCOMPARE(m_model->bookList().first(), first);
    m_jobs->setBookToTop(second, true);
    QCOMPARE(m_model->bookList().first(), second);

    // qDeleteAll() frees the books but leaves their pointers in the list, so the list is cleared
    // as well before another case uses it.
    qDeleteAll(m_model->bookList());
    m_model->bookList().clear();
}

// ---- account jobs -------------------------------------------------------------

void TestJobRouter::profileEditsFoldAndRefusedReplayIsDropped()
{
    // 500 keeps the edit queued, so the second one meets the row of the first and folds into it.
    m_server.setPathReply("/author/updateAuthor", ScriptedReply::envelope(500));
    for (const QString &name : {QStringLiteral("初稿"), QStringLiteral("定稿")}) {
        TC_Author_Update edit;
        edit.author_name = name;
        edit.sex = QStringLiteral("1");
        TS_Author_Update reply;
        m_jobs->author_updateAuthor(edit, reply);
    }
    QCOMPARE(JobRows::count(kUid), 1);
    QSqlQuery query(QSqlDatabase::database());
    QVERIFY(query.exec(QStringLiteral("select jobId from tb_job")) && query.next());
    // The case gets no job id from author_updateAuthor(); with a single row in the table the query
    // finds it.
    const int job = query.value(0).toInt();
    QVERIFY(JobRows::read(job).content.contains(QStringLiteral("定稿")));

    // Refused for good: the replay drops it and the queue moves on.
    m_server.setPathReply("/author/updateAuthor", ScriptedReply::envelope(400));
    m_jobs->beginManualSyn(false);
    // The answer comes through the event loop, so the row is polled until the 400 has removed it.
    QVERIFY(QTest::qWaitFor([job] { return !JobRows::exists(job); }, kWaitMs));
    QCOMPARE(lastRequest().path, QByteArray("/author/updateAuthor"));
    QVERIFY(QTest::qWaitFor([this] { return m_syncStarts == 1; }, kWaitMs));
}

void TestJobRouter::signInStopsWithoutValidSession_data()
{
    QTest::addColumn<QString>("storedToken");
    // Without a token the profile is not even asked for; with an expired one it is asked for once
    // and the 300 ends the attempt.
    QTest::addColumn<int>("profileRequests");
    QTest::newRow("no token stored") << QString() << 0;
    QTest::newRow("profile answer 300") << QStringLiteral("expired") << 1;
}

void TestJobRouter::signInStopsWithoutValidSession()
{
    QFETCH(QString, storedToken);
    QFETCH(int, profileRequests);
    TS_Author_Info author;
    author.uid = kUid;
    author.token = storedToken;
    CInkfarnDb *db = CInkfarnDb::getInstance();
    // An update can succeed without touching a row, so the author is inserted unless the count
    // shows one.
    if (!db->updateUser(author) || scalarCount(kUid) == 0)
        QVERIFY(db->insertUser(author, T_UserConf()));
    QVERIFY(db->updateUserToken(kUid, storedToken));
    m_server.setPathReply("/author/info", ScriptedReply::envelope(300));
    // Undoes the signed-in state from init(). The running flag and the queued job below give a
    // wrong continuation something to show: a flag left set or a request sent.
    CJobState::instance()->setSignInState(CJobState::SignedOut);
    CJobState::instance()->setSynRunning(true);
    queue(1031);

    QVERIFY(m_jobs->loadUserData());
    QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedOut));
    // The profile fetch is answered.
    QVERIFY(m_open->waitUntilNoneOpen());
    waits::expectNothingFor(100, "a queue run or a synchronisation while signed out");
    // Nothing beyond the profile fetch: no queue run, no synchronisation.
    QCOMPARE(requestCount(), profileRequests);
    QCOMPARE(m_syncStarts, 0);
    // The 300 has to clear the flag; the row without a token makes no statement about it.
    if (profileRequests)
        QVERIFY(!CJobState::instance()->isSynRunning());
}

int TestJobRouter::scalarCount(int uid) const
{
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(QStringLiteral("select count(*) from tb_user where uid = ?"));
    query.addBindValue(uid);
    // A failed query reads as 0 here, which the caller treats as no such author.
    return query.exec() && query.next() ? query.value(0).toInt() : 0;
}

void TestJobRouter::signInWithoutAutoLoginForgetsLastAuthor()
{
    m_jobs->logoutReset();
    // Gives lastUid a value first, so the 0 found later must have been written by the sign-in.
    QVERIFY(CInkfarnDb::getInstance()->setLastLogin(kUid));
    m_server.setPathReply("/author/login",
                          ScriptedReply::envelope(200, QJsonObject{{QStringLiteral("uid"), kOtherUid},
                                                                   {QStringLiteral("token"),
                                                                    QStringLiteral("tok")}}));
    m_server.setPathReply("/author/info",
                          ScriptedReply::envelope(200, QJsonObject{{QStringLiteral("author_name"),
                                                                    QStringLiteral("新作者")}}));
    TC_Author_Login login;
    login.phone = QStringLiteral("13800000009");
    login.password = CCommonHelper::passwordDigest(QStringLiteral("pw"));
    TS_Author_Login reply;
    // One call does the whole sign-in: uid and token come from the first answer, the name from the
    // profile, and the author, the settings and the user table are all checked right after it
    // returns.
    m_jobs->author_login(login, reply, false);
    QCOMPARE(reply.head.code, 200);
    QCOMPARE(m_model->authorInfo().uid, kOtherUid);
    QCOMPARE(m_model->authorInfo().authorName, QStringLiteral("新作者"));
    QCOMPARE(m_model->userConf().uid, kOtherUid);
    QSqlQuery query(QSqlDatabase::database());
    QVERIFY(query.exec(QStringLiteral("select lastUid from tb_sys")) && query.next());
    QCOMPARE(query.value(0).toInt(), 0);
    QVERIFY(query.exec(QStringLiteral("select count(*) from tb_user where uid = %1").arg(kOtherUid))
            && query.next());
    QCOMPARE(query.value(0).toInt(), 1);
    // The unique code is made from the author id and the corrected clock.
    QCOMPARE(m_model->authorInfo().uniqueCode.size(), 32);
}

void TestJobRouter::bindingPoll_data()
{
    // A binding is expected only for status 1 together with isBindPhone 4; each of the other rows
    // changes one of the two.
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("isBindPhone");
    QTest::addColumn<bool>("bound");
    QTest::newRow("bound to a phone") << 1 << 4 << true;
    QTest::newRow("succeeded, other phone state") << 1 << 1 << false;
    QTest::newRow("still waiting") << 0 << 4 << false;
}

namespace {
// Kept outside the class because a Qt message handler is a plain function and cannot capture the
// test object.
QStringList g_logLines;
void keepLogLine(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_logLines << text;
}
} // namespace

void TestJobRouter::bindingPoll()
{
    QFETCH(int, status);
    QFETCH(int, isBindPhone);
    QFETCH(bool, bound);
    m_model->authorInfo().isBindWx = false;
    const QString secret = QStringLiteral("poll-secret-token-9f8e");
    m_server.setDefaultReply(ScriptedReply::envelope(
        200, QJsonObject{{QStringLiteral("status"), status},
                         {QStringLiteral("isBindPhone"), isBindPhone},
                         {QStringLiteral("token"), secret},
                         {QStringLiteral("uid"), kUid}}));
    g_logLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepLogLine);
    TC_Author_PollingWx poll;
    poll.custom = tagFor(0, 5, 0);
    poll.nonce_str = QStringLiteral("nonce");
    m_jobs->author_pollingWx(poll);
    // The result is kept and the old handler put back before it is checked, as a failing QVERIFY
    // leaves the method at once.
    const bool answered = waitForReplies(1);
    qInstallMessageHandler(previous);
    QVERIFY(answered);
    QCOMPARE(m_model->authorInfo().isBindWx, bound);
    // The poll answer carries the session token: it never reaches the log.
    QVERIFY(!g_logLines.join('\n').contains(secret));
    // Proves that lines were caught at all; an empty list would pass the check above as well.
    QVERIFY(!g_logLines.isEmpty());
}

void TestJobRouter::updateOfferOpensOnce_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("dialogs");
    QTest::newRow("nothing new") << 0 << 0;
    QTest::newRow("update required") << 2 << 1;
}

void TestJobRouter::updateOfferOpensOnce()
{
    QFETCH(int, status);
    QFETCH(int, dialogs);
    CSystemManager *system = CSystemManager::getInstance();
    // The case must start in a run without an offer; the row that makes one stands last.
    QVERIFY(!system->updateOffered());
    m_server.setDefaultReply(
        ScriptedReply::envelope(200, QJsonObject{{QStringLiteral("status"), status}}));
    TC_UpdateOnline check;
    check.phone_type = QStringLiteral("pc");
    check.channel = QStringLiteral("1");
    check.version_code = 3;
    system->updateOnline(check);
    QVERIFY(waitForReplies(1));
    // The offer opens from the event loop.
    if (!dialogs)
        QVERIFY(waits::nothingHappensFor(200, [&] { return m_updateDialogs > 0; }, "an offer for this status"));
    QTRY_COMPARE(m_updateDialogs, dialogs);
    // After an offer no further check is sent in this run.
    system->updateOnline(check);
    if (!dialogs)
        QVERIFY(waitForRequests(2));
    waits::expectNothingFor(100, "an update check after an offer, or a third one");
    // Status 0 lets both checks through, which makes 2 requests. Status 2 makes the offer after
    // the first, so the second call sends nothing and the count stays at 1.
    QCOMPARE(requestCount(), dialogs ? 1 : 2);
}

void TestJobRouter::levelGetters()
{
    CSystemManager *system = CSystemManager::getInstance();
    TS_Im_AllLevels levels;
    levels.head.code = 200;
    levels.version = 3;
    levels.data.append(QJsonObject{{QStringLiteral("id"), 2}, {QStringLiteral("name"), QStringLiteral("青铜")},
                                   {QStringLiteral("score"), 100}, {QStringLiteral("img"), QStringLiteral("a.png")},
                                   {QStringLiteral("small_medal"), QStringLiteral("m.png")}});
    m_server.setDefaultReply(ScriptedReply::raw(
        QJsonDocument(QJsonObject{{QStringLiteral("code"), 200},
                                  {QStringLiteral("content"),
                                   QJsonObject{{QStringLiteral("version"), 3},
                                               {QStringLiteral("data"), levels.data}}}})
            .toJson()));
    // The answer to type 2009 is what fills the levels the getters read.
    send(tagFor(0, 2009, 0));
    QVERIFY(waitForReplies(1));
    QCOMPARE(system->getLevelName(2), QStringLiteral("青铜"));
    QCOMPARE(system->getLevelScore(2), 100);
    // The second argument selects the picture: 1 gives img and 5 gives small_medal. 0 and 6 lie
    // outside the range and give an empty string, as does a level that is not in the list.
    QVERIFY(system->getLevelImg(2, 1).endsWith(QStringLiteral("a.png")));
    QVERIFY(system->getLevelImg(2, 5).endsWith(QStringLiteral("m.png")));
    QVERIFY(system->getLevelImg(2, 0).isEmpty());
    QVERIFY(system->getLevelImg(2, 6).isEmpty());
    QVERIFY(system->getLevelName(99).isEmpty());
    QCOMPARE(system->getLevelScore(99), 0);
    QVERIFY(system->getLevelImg(99, 1).isEmpty());
}

void TestJobRouter::networkCheckUsesTheServiceHost()
{
    // The service's own host from the settings, never a public one.
    QCOMPARE(CSystemManager::networkCheckHost(), QStringLiteral("127.0.0.1"));
    CSystemManager *system = CSystemManager::getInstance();
    system->checkNetWork();
    QVERIFY(QTest::qWaitFor([system] { return system->getNetWorkState() != 0; }, kWaitMs));
    QCOMPARE(system->getNetWorkState(), int(CSystemManager::kOnline));

    // Hands the slot a lookup result made here, so failure and success are both tried without
    // asking a name server.
    QHostInfo failed;
    failed.setError(QHostInfo::HostNotFound);
    system->onLookupHost(failed);
    QCOMPARE(system->getNetWorkState(), int(CSystemManager::kNoNetwork));
    QHostInfo found;
    found.setAddresses({QHostAddress(QHostAddress::LocalHost)});
    system->onLookupHost(found);
    QCOMPARE(system->getNetWorkState(), int(CSystemManager::kOnline));
}

// ---- system data --------------------------------------------------------------

void TestJobRouter::dictionariesLoadByVersion_data()
{
    QTest::addColumn<bool>("serviceUp");
    QTest::addColumn<int>("cateVersion");
    QTest::addColumn<int>("sensitiveVersion");
    QTest::addColumn<int>("nameVersion");
    QTest::addColumn<int>("cateRequests");
    QTest::addColumn<int>("sensitiveRequests");
    QTest::addColumn<int>("nameRequests");
    // Stored versions are 5, 6 and 7.
    QTest::newRow("all current") << true << 5 << 6 << 7 << 0 << 0 << 0;
    // Only a number higher than the stored one loads a list; a lower one, though different, does
    // not.
    QTest::newRow("older on the service") << true << 4 << 1 << 0 << 0 << 0 << 0;
    QTest::newRow("newer categories") << true << 6 << 6 << 7 << 1 << 0 << 0;
    // Two requests: the list of type 1 goes out at once, the author's own list of type 2 only
    // after requestOwnWordsIfDue().
    QTest::newRow("newer sensitive words") << true << 5 << 7 << 7 << 0 << 2 << 0;
    QTest::newRow("newer names") << true << 5 << 6 << 8 << 0 << 0 << 1;
    // Versions of 9 are above all three stored ones and would load the lists, but the answer is
    // dropped, so none is asked for.
    QTest::newRow("no service") << false << 9 << 9 << 9 << 0 << 0 << 0;
}

void TestJobRouter::dictionariesLoadByVersion()
{
    QFETCH(bool, serviceUp);
    QFETCH(int, cateVersion);
    QFETCH(int, sensitiveVersion);
    QFETCH(int, nameVersion);
    QFETCH(int, cateRequests);
    QFETCH(int, sensitiveRequests);
    QFETCH(int, nameRequests);

    const QJsonObject versions{{QStringLiteral("cateVersion"), cateVersion},
                               {QStringLiteral("sensitiveVersion"), sensitiveVersion},
                               {QStringLiteral("peopleNameDataVersion"), nameVersion}};
    ScriptedReply reply = ScriptedReply::envelope(200, versions);
    m_server.setPathReply("/synchronization/synData", serviceUp ? reply : reply.dropped());

    TS_SynchronizaTion_SynData stored;
    stored.cateVersion = 5;
    stored.sensitiveVersion = 6;
    stored.peopleNameDataVersion = 7;
    // 200 is expected in each row, also when the version request is dropped.
    QCOMPARE(CSystemManager::getInstance()->initSysData(stored), 200);
    // The own list needs the session: it is asked for once that is there.
    QVERIFY(waitForRequests(1 + cateRequests + qMin(sensitiveRequests, 1) + nameRequests));
    QVERIFY(m_open->waitUntilNoneOpen());
    for (const RecordedRequest &request : jobRequests())
        QVERIFY(!(request.body + request.query).contains("sensitive_type=2"));
    CSystemManager::getInstance()->requestOwnWordsIfDue();
    // For the newer sensitive words this is 1 + 0 + 2 + 0 = 3, where the wait above stopped at 2
    // because the own list had not been asked for yet.
    const int expected = 1 + cateRequests + sensitiveRequests + nameRequests;
    QVERIFY(waitForRequests(expected));
    // No request beyond the expected ones.
    QVERIFY(m_open->waitUntilNoneOpen());
    waits::expectNothingFor(100, "a list request beyond the versions that changed");

    int cate = 0, sensitive = 0, names = 0;
    QList<QByteArray> types;
    for (const RecordedRequest &request : jobRequests()) {
        // Counted by address, so the version request itself, even if repeated, does not enter the
        // sums.
        cate += request.path == "/books/getCate";
        names += request.path == "/sensitive/nameData";
        if (request.path == "/sensitive/getSensitive") {
            ++sensitive;
            types << (request.body + request.query);
        }
    }
    QCOMPARE(cate, cateRequests);
    QCOMPARE(sensitive, sensitiveRequests);
    QCOMPARE(names, nameRequests);
    if (sensitiveRequests == 2) {
        // The two lists are asked for separately (arrival order is free).
        const QByteArray both = types.join('&');
        QVERIFY(both.contains("sensitive_type=1"));
        QVERIFY(both.contains("sensitive_type=2"));
        // The own list is the last, asked for the signed-in author.
        T_Http_Custom own;
        own.setUserData(QString::fromLatin1(lastRequest().header("userdata")));
        QVERIFY((lastRequest().body + lastRequest().query).contains("sensitive_type=2"));
        QCOMPARE(own.uid, kUid);
    }
}

QTEST_MAIN(TestJobRouter)
#include "tst_jobrouter.moc"
