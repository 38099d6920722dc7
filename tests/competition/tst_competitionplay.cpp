// Games against the real local service and its messaging hub: the program
// (its job manager, competition manager and loopback messaging backend) plays
// one side, the test plays a second author over HTTP and the hub.
#include <QCoreApplication>
#include <QMutex>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

#include <atomic>

#include "CLocalServiceProcess.h"
#include "CServiceClient.h"
#include "CompetitionFixture.h"
#include "common/JobType.h"
#include "platform/im/CImLoopbackBackend.h"
#include "remote/CInkfarnUrl.h"
#include "records/StatisticsRecords.h"

namespace {
// The constants hang together: 3 seconds hold 30 ticks of 100 ms, and at 11 words a tick that is
// 330 words, below 400. A longer limit or a lower target could let a game end by word count.
constexpr int kTargetWords = 400;     // out of reach: the games end at the time limit
constexpr int kTimeLimitSecs = 3;
constexpr int kTickMs = 100;          // the writing tick, as the service is told
constexpr int kMaxWordsPerTick = 11;  // the program's own counting limit
const QString kPassword = QStringLiteral("secret");

// Listening on port 0 makes the system pick a free port. The probe closes on return and frees it
// again, so that the service can bind it; if listening failed, the result is 0.
int freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A reply without an object in content gives an empty object, so the values read from it become 0
// or an empty string.
QJsonObject contentOf(const QJsonObject &envelope)
{
    return envelope.value(QStringLiteral("content")).toObject();
}

// The second author: the service over HTTP, the hub through its own
// loopback backend; what the hub sends is kept, from the backend's thread.
struct SecondAuthor
{
    std::unique_ptr<CServiceClient> http;
    std::unique_ptr<CImLoopbackBackend> im;
    int uid = 0;
    QString nicker = QStringLiteral("对手");
    // The backend's callbacks hold copies of these shared pointers. Members are destroyed in
    // reverse order, so these go before im does, and the copies keep the mutex, list and code
    // alive for a callback that is still running.
    std::shared_ptr<QMutex> mutex = std::make_shared<QMutex>();
    std::shared_ptr<QStringList> funcTypes = std::make_shared<QStringList>();
    // Starts at a value other than Success, so that the wait in signInSecond() can succeed only
    // after the login callback has run.
    std::shared_ptr<std::atomic<int>> loginCode = std::make_shared<std::atomic<int>>(-999);

    int count(const QString &funcType) const
    {
        QMutexLocker lock(mutex.get());
        return funcTypes->count(funcType);
    }
};

// Every 5003 answer the program got, by result code.
struct WordReportAnswers
{
    QList<int> codes;
    QStringList refusals;  // messages of the answers other than 200
};
// The service's refusal of a count that grew faster than typing allows; a
// report that meets the end of the game is refused for that instead.
const QString kTooFast = QStringLiteral("字数增长过快，本次不计");
} // namespace

// QtTest runs the slots in the order they stand. They share one service, one program account and
// the singletons, so each test has to end with the program in no room and signed in to the hub,
// which is what the next one starts from.
class TestCompetitionPlay : public QObject
{
    Q_OBJECT

private:
    // Only its recording windows are used. setUp() isn't called, since the service, the messaging
    // backend and the author are real here, and the data root is m_programData.
    CompetitionFixture f;
    QTemporaryDir m_serviceData;
    QTemporaryDir m_programData;
    CLocalServiceProcess m_service;
    QUrl m_hubUrl;
    CSpellingBeeManager *game = nullptr;
    CJobManager *jobs = nullptr;
    int m_phones = 0;
    int m_uid = 0;
    WordReportAnswers m_reports;

    // 136 and a counter padded to eight digits: 13600000001, then 13600000002. Each sign-in thus
    // registers a new account, and no second author carries anything over from an earlier test.
    QString nextPhone() { return QStringLiteral("136%1").arg(++m_phones, 8, 10, QLatin1Char('0')); }

    // Goes the whole way of a new account: code, registration, login, user data. Each job call
    // fills its reply before it returns, so the result can be checked at once. A failed check
    // leaves only this helper, not the function that called it, though the failure is recorded.
    void signInProgram()
    {
        const QString phone = nextPhone();
        TC_Author_SendCode codeRequest;
        codeRequest.phone = phone;
        TS_Author_SendCode codeReply;
        jobs->author_sendCode(codeRequest, codeReply);
        QCOMPARE(codeReply.head.code, 200);
        TC_Author_Register registration;
        registration.phone = phone;
        registration.code = m_service.smsCodeFor(phone);
        registration.password = CCommonHelper::passwordDigest(kPassword);
        TS_Author_Register registered;
        jobs->author_register(registration, registered);
        QCOMPARE(registered.head.code, 200);
        TC_Author_Login login;
        login.phone = phone;
        login.password = CCommonHelper::passwordDigest(kPassword);
        TS_Author_Login signedIn;
        jobs->author_login(login, signedIn, true);
        QCOMPARE(signedIn.head.code, 200);
        m_uid = signedIn.uid;
        // The sign-in work signs in to the messaging hub too.
        QVERIFY(jobs->loadUserData());
        TS_Author_Info &author = CPublicManager::getInstance()->authorInfo();
        // The tests send this name as nicker, so it must not stay empty.
        if (author.authorName.isEmpty())
            author.authorName = QStringLiteral("程序作者");
        QTRY_VERIFY_WITH_TIMEOUT(CIMSdkManager::getInstance()->getIsLogin(), 10000);
    }

    // The order follows the data: the login yields uid and token, the session made from them goes
    // with the requests for the hub's sign, and with that sign the loopback backend logs in. The
    // login result comes through a callback, hence the wait at the end.
    void signInSecond(SecondAuthor &other)
    {
        const QString phone = nextPhone();
        other.http = std::make_unique<CServiceClient>(m_service.baseUrl());
        QCOMPARE(other.http->post(QStringLiteral("/author/sendCode"), {{"phone", phone}}).value("code").toInt(), 200);
        const QString digest = CServiceClient::passwordDigest(kPassword);
        QCOMPARE(other.http->post(QStringLiteral("/author/register"),
                                  {{"phone", phone}, {"code", m_service.smsCodeFor(phone)},
                                   {"password", digest}, {"source", "web_windows"}}).value("code").toInt(), 200);
        const QJsonObject login = other.http->post(QStringLiteral("/author/login"), {{"phone", phone}, {"password", digest}});
        QCOMPARE(login.value("code").toInt(), 200);
        other.uid = contentOf(login).value(QStringLiteral("uid")).toInt();
        // The session code is made from the time in the login reply, not from the local clock.
        other.http->setSession(contentOf(login).value(QStringLiteral("token")).toString().toLatin1(),
                               CServiceClient::sessionCode(other.uid, qint64(login.value(QStringLiteral("server_time")).toDouble())));
        QCOMPARE(other.http->get(QStringLiteral("/im/imUser")).value("code").toInt(), 200);
        const QString sign = contentOf(other.http->get(QStringLiteral("/im/getSign"))).value(QStringLiteral("sign")).toString();
        other.im = std::make_unique<CImLoopbackBackend>(m_hubUrl);
        QCOMPARE(other.im->init(1, "{}"), int(CImBackend::Success));
        auto mutex = other.mutex;
        auto types = other.funcTypes;
        // JSON within JSON: the batch is an array of messages, each with an array of elements, and
        // an element's text is itself a JSON document that holds funcType. An element without such
        // text adds an empty string, which doesn't disturb the count of a real name.
        other.im->addRecvNewMsgCallback([mutex, types](const QByteArray &batch) {
            for (const QJsonValue &message : QJsonDocument::fromJson(batch).array()) {
                for (const QJsonValue &element : message.toObject().value(QStringLiteral("message_elem_array")).toArray()) {
                    const QJsonObject text = QJsonDocument::fromJson(
                        element.toObject().value(QStringLiteral("text_elem_content")).toString().toUtf8()).object();
                    QMutexLocker lock(mutex.get());
                    types->append(text.value(QStringLiteral("funcType")).toString());
                }
            }
        });
        auto code = other.loginCode;
        other.im->login(QString::number(other.uid), sign, [code](int result, const QString &, const QByteArray &) { *code = result; });
        QTRY_COMPARE_WITH_TIMEOUT(other.loginCode->load(), int(CImBackend::Success), 5000);
    }

    // The writing window's rule: at most 11 counted words a tick, a report
    // every second tick when the count grew. Runs until the game ended.
    void typeUntilTheEnd(SecondAuthor &other, int wordsPerTick)
    {
        // The caller first checks that the room is Playing, because at NoRoom the wait below would
        // be over at once. Reports carry the running total: from 0, with 11 words a tick, 22, then
        // 44, then 66, one every 200 ms, so a game of 3 seconds has room for about 15.
        int ticks = 0;
        int otherWords = 0;
        QTimer tick;
        tick.setInterval(kTickMs);
        connect(&tick, &QTimer::timeout, this, [&]() {
            if (game->roomStatus() != RoomStatus_Playing)
                return;
            ++ticks;
            game->m_writeNum += wordsPerTick;
            game->refreshRankWordNum();
            if (ticks % 2 == 0 && game->m_writeNum > game->m_reportedWriteNum) {
                TC_Im_UpdateWordNum report;
                report.custom.jobType = JobType::GameWordCount;
                report.word_num = game->m_writeNum;
                game->spellingBee_updateWordNum(report);
                // Set without waiting for the answer, so a slow reply doesn't make a later tick
                // send the same count.
                game->m_reportedWriteNum = game->m_writeNum;
                // Four words per report against at least 14 from the program keep the second
                // author behind, which checkEnd() needs for rank 0.
                otherWords += 4;
                other.http->post(QStringLiteral("/im/updateWordNum"), {{"word_num", QString::number(otherWords)}});
            }
        });
        tick.start();
        // Waits up to 9 seconds, three times the limit, while the event loop runs the ticks and
        // delivers what ends the game.
        QTRY_COMPARE_WITH_TIMEOUT(game->roomStatus(), RoomStatus_NoRoom, 3 * kTimeLimitSecs * 1000);
        tick.stop();
    }

    // Call it once the game is over. It needs exactly one end signal in the spy and takes it out;
    // finishedGame() still holds the figures although the room is already cleared. The signal's
    // arguments 2, 4 and 6 are the written count, the total score and the level.
    void checkEnd(QSignalSpy &ends, int expectedType)
    {
        Q_UNUSED(expectedType)
        QCOMPARE(ends.count(), 1);
        const QList<QVariant> end = ends.takeFirst();
        const T_SpellingBeeResult &result = game->finishedGame();
        QCOMPARE(end.at(2).toInt(), result.writeNum);
        QVERIFY(result.writeNum > 0);
        QCOMPARE(result.rank, 0);  // the program wrote more
        QCOMPARE(game->roomType(), RoomType_None);
        QVERIFY(game->roomId().isEmpty());
        QCOMPARE(game->panelMode(), PanelMode_Ended);
        QCOMPARE(f.windows.results.size(), 1);
        // The store and the author record hold the service's result.
        const TS_Author_Info &author = CPublicManager::getInstance()->authorInfo();
        QCOMPARE(author.userScore, result.totalScore);
        QCOMPARE(CompetitionFixture::storedScore(m_uid), result.totalScore);
        QCOMPARE(CompetitionFixture::storedLevel(m_uid), result.levelId);
        QCOMPARE(end.at(4).toInt(), result.totalScore);
        QCOMPARE(end.at(6).toInt(), result.levelId);
        // Every report the program sent during the game passed the rate check.
        QVERIFY(m_reports.codes.count(200) >= 3);
        QVERIFY2(!m_reports.refusals.contains(kTooFast), qPrintable(m_reports.refusals.join(QLatin1Char(','))));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_serviceData.isValid() && m_programData.isValid());
        // The port is chosen before the service starts, because both service.ini and m_hubUrl have
        // to name it.
        const int hubPort = freeLoopbackPort();
        {
            // The inner block ends the QSettings object, whose destructor writes the file, before
            // the service starts.
            QSettings ini(m_serviceData.path() + QStringLiteral("/service.ini"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("competition/matchSize"), 2);
            ini.setValue(QStringLiteral("competition/targetWords"), kTargetWords);
            ini.setValue(QStringLiteral("competition/timeLimitSecs"), kTimeLimitSecs);
            ini.setValue(QStringLiteral("competition/rankingIntervalMs"), 300);
            ini.setValue(QStringLiteral("competition/endsSoonLeadSecs"), 2);
            ini.setValue(QStringLiteral("competition/tickMs"), kTickMs);
            ini.setValue(QStringLiteral("competition/maxWordsPerTick"), kMaxWordsPerTick);
            ini.setValue(QStringLiteral("messaging/port"), hubPort);
        }
        QVERIFY2(m_service.start(m_serviceData.path()), "the local service did not start");
        m_hubUrl = QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(hubPort));

        f.installWindows();
        CCommonHelper::setDataRoot(m_programData.path());
        writeServiceSettings(m_service.baseUrl(), 5000);
        QVERIFY(CInkfarnDb::getInstance()->init());
        // Set before the sign-in below, which logs in to the hub through this backend.
        CImBackend::setInstance(std::make_unique<CImLoopbackBackend>(m_hubUrl));
        jobs = CJobManager::getInstance();
        game = CSpellingBeeManager::getInstance();
        f.windows.listenTo(game);
        jobs->setReplyHandler(5003, 5003, [this](int, int, QByteArray &body) {
            T_Http_S head;
            CInkfarnUrl::setHttpBase(body, &head);
            m_reports.codes << head.code;
            if (head.code != 200)
                m_reports.refusals << head.msg;
        });
        signInProgram();
    }
    void cleanupTestCase()
    {
        // The recorder goes first, and the logout comes while backend and hub are still there, so
        // the service stops last.
        f.windows.stopListening();
        CIMSdkManager::getInstance()->logout();
        CImBackend::setInstance(nullptr);
        m_service.stop();
    }
    void init()
    {
        // Clears the records only. The account and its score go on from test to test, so
        // checkEnd() compares with the service's total and not with a fixed number.
        m_reports.codes.clear();
        m_reports.refusals.clear();
        f.windows.results.clear();
        f.windows.endSoons.clear();
        f.windows.refreshes = 0;
    }

    void friendRoomGame()
    {
        QCOMPARE(game->getRoomStatus(), RoomStatus_NoRoom);
        SecondAuthor other;
        signInSecond(other);
        // Spies come before the calls they watch, since a spy sees only what is emitted after it
        // was made.
        QSignalSpy created(game, &CSpellingBeeManager::sig_createRoom_T);
        QSignalSpy startButton(game, &CSpellingBeeManager::sig_setStartGameBtnEnable);
        QSignalSpy started(game, &CSpellingBeeManager::sig_im_startGame);
        QSignalSpy ends(game, &CSpellingBeeManager::sig_im_endGame);

        TC_Im_Room room;
        room.nicker = CPublicManager::getInstance()->authorInfo().authorName;
        QVERIFY(game->spellingBee_friendRoom(room));
        QVERIFY(created.wait(5000));
        QCOMPARE(created.takeFirst().at(0).toBool(), true);
        QCOMPARE(game->roomStatus(), RoomStatus_Waiting);
        QCOMPARE(game->roomType(), RoomType_Friend);
        const QString roomId = game->roomId();
        QVERIFY(CSpellingBeeManager::isValidRoomId(roomId));
        // The owner's card tells the manager whose room it is.
        QTRY_VERIFY_WITH_TIMEOUT(f.windows.filled[0], 5000);
        QCOMPARE(f.windows.cards[0].value(QStringLiteral("uid")).toInt(), m_uid);
        game->setIsOwner(f.windows.cards[0].value(QStringLiteral("is_owner")).toInt() != 0);
        // The owner is set by now, so it is the missing second player that prevents the start;
        // after the join below the same call gives true.
        QVERIFY(!game->canStartGame());

        QCOMPARE(other.http->post(QStringLiteral("/im/joinGame"),
                                  {{"nicker", other.nicker}, {"room_id", roomId}}).value("code").toInt(), 200);
        QTRY_VERIFY_WITH_TIMEOUT(f.windows.filled[1], 5000);
        QCOMPARE(f.windows.cards[1].value(QStringLiteral("uid")).toInt(), other.uid);
        QVERIFY(game->canStartGame());
        QTRY_VERIFY(!startButton.isEmpty() && startButton.last().at(0).toBool());

        T_Http_Custom start;
        QVERIFY(game->spellingBee_startGame(start));
        QVERIFY(started.wait(5000));
        QCOMPARE(game->roomStatus(), RoomStatus_Playing);
        QCOMPARE(game->overWord(), kTargetWords);
        QTRY_COMPARE_WITH_TIMEOUT(other.count(QStringLiteral("startGame")), 1, 5000);

        // A forged burst is refused by the service's rate check.
        TC_Im_UpdateWordNum burst;
        // At 11 words a tick, 500 words take 46 ticks or 4.6 seconds, longer than the whole game,
        // so the refusal doesn't depend on when the report arrives. Sent past m_writeNum, it
        // leaves the typing counts alone.
        burst.word_num = 500;
        game->spellingBee_updateWordNum(burst);
        QTRY_COMPARE_WITH_TIMEOUT(m_reports.codes.size(), 1, 5000);
        QCOMPARE(m_reports.refusals, QStringList({kTooFast}));
        // Without this the wanted refusal would still be in the list and fail checkEnd().
        m_reports.codes.clear();
        m_reports.refusals.clear();

        typeUntilTheEnd(other, kMaxWordsPerTick);
        QVERIFY(f.windows.refreshes > 0);                    // rankings came
        QCOMPARE(f.windows.endSoons, QList<int>({3000}));    // ends soon, once
        checkEnd(ends, RoomType_Friend);
        QTRY_COMPARE_WITH_TIMEOUT(other.count(QStringLiteral("endGame")), 1, 5000);

    }

    void matchedGameOfTwo()
    {
        SecondAuthor other;
        signInSecond(other);
        QSignalSpy matched(game, &CSpellingBeeManager::sig_RecvMatchRoom);
        QSignalSpy started(game, &CSpellingBeeManager::sig_im_startGame);
        QSignalSpy ends(game, &CSpellingBeeManager::sig_im_endGame);

        TC_Im_Room room;
        room.nicker = CPublicManager::getInstance()->authorInfo().authorName;
        // The program asks first and gets a room in Waiting. The second author's request makes
        // two, the matchSize set in initTestCase(), and the game starts without a call to
        // spellingBee_startGame().
        game->spellingBee_matchRoom(room);
        QVERIFY(matched.wait(5000));
        QCOMPARE(matched.takeFirst().at(0).toInt(), 200);
        QCOMPARE(game->roomStatus(), RoomStatus_Waiting);
        QCOMPARE(game->roomType(), RoomType_Matched);

        QCOMPARE(other.http->post(QStringLiteral("/im/matchRoom"), {{"nicker", other.nicker}, {"img", ""}})
                     .value("code").toInt(), 200);
        QVERIFY(started.wait(5000));
        QCOMPARE(game->roomStatus(), RoomStatus_Playing);
        QVERIFY(CSpellingBeeManager::isValidRoomId(game->roomId()));
        QCOMPARE(game->roomType(), RoomType_Matched);

        // Seven a tick stays below the limit of 11 and ahead of the other author's two a tick.
        typeUntilTheEnd(other, 7);
        QVERIFY(f.windows.refreshes > 0);
        checkEnd(ends, RoomType_Matched);
    }

    void leavingAWaitingRoomAtQuitReachesTheService()
    {
        TC_Im_Room room;
        room.nicker = CPublicManager::getInstance()->authorInfo().authorName;
        QSignalSpy created(game, &CSpellingBeeManager::sig_createRoom_T);
        QVERIFY(game->spellingBee_friendRoom(room));
        QVERIFY(created.wait(5000));
        QCOMPARE(game->roomStatus(), RoomStatus_Waiting);
        // Quitting saves the author's data, which leaves the room at once.
        QVERIFY(jobs->saveUserData());
        // Compared without a wait: the room has to be left by the time saveUserData() returns,
        // which also signs out of the hub.
        QCOMPARE(game->roomStatus(), RoomStatus_NoRoom);
        QVERIFY(game->roomId().isEmpty());
        QVERIFY(!CIMSdkManager::getInstance()->getIsLogin());
        // The service agrees.
        CIMSdkManager::getInstance()->initSdk();
        // The sign-in finishes in the background, so it is waited for before the room status is
        // asked.
        QTRY_VERIFY_WITH_TIMEOUT(CIMSdkManager::getInstance()->getIsLogin(), 10000);
        QCOMPARE(game->getRoomStatus(), RoomStatus_NoRoom);
    }
};

QTEST_MAIN(TestCompetitionPlay)
#include "tst_competitionplay.moc"
