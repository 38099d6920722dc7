// The competition manager: its answers, its state, its requests and the game
// messages, against a scripted service on 127.0.0.1 and recording windows.
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTranslator>
#include <QUrlQuery>
#include <QtTest>

#include "CompetitionFixture.h"

namespace {
// Builds one row of a "list" array as rankingList and endGame carry it. It has no total_score or
// score, so tests that need scores insert them afterwards.
QJsonObject entry(int uid, int words, int level = 1)
{
    return {{QStringLiteral("uid"), uid}, {QStringLiteral("nicker"), QStringLiteral("作者%1").arg(uid)},
            {QStringLiteral("img"), QStringLiteral("http://127.0.0.1/%1.png").arg(uid)},
            {QStringLiteral("word_num"), words}, {QStringLiteral("level_id"), level}};
}
// Builds one row for the member cards. is_owner is sent as the number 1 or 0, not as a JSON
// boolean.
QJsonObject member(int uid, bool owner = false)
{
    return {{QStringLiteral("uid"), uid}, {QStringLiteral("nicker"), QStringLiteral("作者%1").arg(uid)},
            {QStringLiteral("img"), QString()}, {QStringLiteral("level_id"), 1},
            {QStringLiteral("is_owner"), owner ? 1 : 0}};
}
// The signed-in author's uid. Rows with this uid are the ones the manager takes as its own for
// rank, word count and scores.
constexpr int kMe = CompetitionFixture::kUid;
} // namespace

// All tests drive the one CSpellingBeeManager instance through asynBack (service answers),
// dispatchImMsg (game messages) or its request methods, then look at its state, the recorded
// signals and the recording windows. Room state carries over from test to test, so a test that
// depends on it starts with setRoom. Qt Test runs the private slots in the order they are
// declared, which the first test relies on.
class TestSpellingBeeManager : public QObject
{
    Q_OBJECT

private:
    CompetitionFixture f;
    CSpellingBeeManager *game = nullptr;
    // One text per signal the manager emitted, in order of emission, with the arguments joined by
    // colons. Booleans appear as 1 or 0, as in "create:1". Comparing the whole list also catches
    // signals that were emitted twice or not expected.
    QStringList signalsSeen;

    // Connects once for the whole run. A second call would connect every lambda again and double
    // each recorded entry.
    void recordSignals()
    {
        connect(game, &CSpellingBeeManager::sig_RecvMatchRoom, this,
                [this](int code, int inGame, int overWord, const QString &msg) {
                    signalsSeen << QStringLiteral("match:%1:%2:%3:%4").arg(code).arg(inGame).arg(overWord).arg(msg);
                });
        connect(game, &CSpellingBeeManager::sig_RecvCancel, this, [this](int code, const QString &msg) {
            signalsSeen << QStringLiteral("cancel:%1:%2").arg(code).arg(msg);
        });
        connect(game, &CSpellingBeeManager::sig_createRoom_T, this,
                [this](bool ok) { signalsSeen << QStringLiteral("create:%1").arg(ok); });
        connect(game, &CSpellingBeeManager::sig_joinRoom_T, this, [this](bool ok, const QString &msg) {
            signalsSeen << QStringLiteral("join:%1:%2").arg(ok).arg(msg);
        });
        connect(game, &CSpellingBeeManager::sig_quitRoom_T, this,
                [this](bool ok) { signalsSeen << QStringLiteral("quit:%1").arg(ok); });
        connect(game, &CSpellingBeeManager::sig_im_startGame, this, [this]() { signalsSeen << QStringLiteral("start"); });
        connect(game, &CSpellingBeeManager::sig_im_endGame, this,
                [this](int overWord, int rank, int writeNum, int passTime, int total, int add, int level) {
                    // The fields stand in the signal's order: word goal, rank, own count, passed
                    // time, total score, added score, level. gameRunsFromStartToEnd expects
                    // "end:300:1:21:100:45:40:2".
                    signalsSeen << QStringLiteral("end:%1:%2:%3:%4:%5:%6:%7")
                                       .arg(overWord).arg(rank).arg(writeNum).arg(passTime)
                                       .arg(total).arg(add).arg(level);
                });
        connect(game, &CSpellingBeeManager::sig_setStartGameBtnEnable, this,
                [this](bool on) { signalsSeen << QStringLiteral("startButton:%1").arg(on); });
    }
    // Hands the content to the manager, which applies it at once but leaves the matching slot
    // queued. Tests use this alone to look at the state between the two steps.
    void message(const char *funcType, const QJsonObject &content)
    {
        game->dispatchImMsg(QLatin1String(funcType), content);
    }
    // Applies the message and runs its slot.
    void play(const char *funcType, const QJsonObject &content)
    {
        message(funcType, content);
        // Delivers only the queued slot calls of the manager, without running an event loop. The
        // slot has therefore finished when play returns, and no timer or network reply gets in
        // between.
        QCoreApplication::sendPostedEvents(game, QEvent::MetaCall);
    }
    // Brings the manager to a starting state through the same answers the service would give. With
    // a room id, a join answer (5007) sets id and type. Without one, a non-zero type only selects
    // the match answer (5002), which itself sets type 1 and status 2, so that form fits the pair 2
    // and 1 only.
    void setRoom(int status, int type, const QString &roomId)
    {
        CompetitionFixture::resetCompetition();
        if (!roomId.isEmpty()) {
            game->asynBack(5007, CompetitionFixture::body(200, QJsonObject{{QStringLiteral("roomid"), roomId},
                                                                         {QStringLiteral("room_type"), type}}));
        }
        // Has to follow the join answer, because a successful join sets the status to 2 and would
        // overwrite a 3 asked for by the caller.
        game->setRoomStatus(SpellingBee_Room_Status(status));
        if (roomId.isEmpty() && type != 0)
            game->asynBack(5002, CompetitionFixture::body(200));
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip all the test functions, so none of them runs with a
        // half-built fixture or a null game pointer.
        QVERIFY(f.setUp());
        game = CSpellingBeeManager::getInstance();
        recordSignals();
    }
    void cleanupTestCase() { f.tearDown(); }
    // Runs before every test function and every data row. It empties the script and the recordings
    // but leaves the manager's room alone. windows.clearRankLists is not reset either, so tests
    // compare it with an earlier reading.
    void init()
    {
        f.server.clearScript();
        f.server.clearRequests();
        // Paths without a scripted reply answer with code 200, so a test scripts only the replies
        // whose content matters to it.
        f.server.setDefaultReply(CompetitionFixture::answer(200));
        signalsSeen.clear();
        f.bridge.events.clear();
        f.windows.refreshes = 0;
        f.windows.results.clear();
        f.windows.endSoons.clear();
        f.windows.rankWordNums.clear();
        f.windows.statusUnavailable = 0;
    }

    // Runs first, while nothing has been asked yet.
    void roomIdAsksTheServiceWhileNotAsked()
    {
        // This holds only until the first answer about the room. A test placed above this one that
        // calls setRoom would change the status first.
        QCOMPARE(game->roomStatus(), RoomStatus_NotAsked);
        f.server.setPathReply("/im/isInRoom", CompetitionFixture::answer(
            200, QJsonObject{{QStringLiteral("roomid"), QStringLiteral("r_first")},
                             {QStringLiteral("is_in_game"), 0}, {QStringLiteral("room_type"), 2}}));
        // getRoomId asks the service and waits for the answer, as the id comes back from this same
        // call. is_in_game 0 gives the waiting status and room_type 2 the friend type.
        QCOMPARE(game->getRoomId(), QStringLiteral("r_first"));
        QCOMPARE(game->roomStatus(), RoomStatus_Waiting);
        QCOMPARE(game->getRoomType(), RoomType_Friend);
        QCOMPARE(f.server.requestCount(), 1);
        // Known now: no further question.
        QCOMPARE(game->getRoomId(), QStringLiteral("r_first"));
        QCOMPARE(f.server.requestCount(), 1);
    }

    // Each row gives a starting room, one service answer, and the room and signals expected after
    // it. The statuses are 1 for no room, 2 for waiting and 3 for playing; type 0 is none and type
    // 2 a friend room.
    void answersChangeTheRoom_data()
    {
        QTest::addColumn<int>("job");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("room");
        QTest::addColumn<int>("endStatus");
        QTest::addColumn<int>("endType");
        QTest::addColumn<QString>("endRoom");
        QTest::addColumn<QStringList>("emitted");
        const QString r1 = QStringLiteral("r1");
        auto room = [](const QString &id, int inGame, int type) {
            return QJsonObject{{QStringLiteral("roomid"), id}, {QStringLiteral("is_in_game"), inGame},
                               {QStringLiteral("room_type"), type}};
        };
        auto body = [](int code, const QJsonValue &content = QJsonValue::Undefined, const QString &msg = QString()) {
            return CompetitionFixture::body(code, content, msg);
        };
        // In the next three rows is_in_game picks the status: 0 gives 2, 1 gives 3, and another
        // value gives 1. Room id and type are taken over in all three.
        QTest::newRow("in room, waiting") << 5006 << body(200, room(r1, 0, 2)) << 1 << 0 << QString() << 2 << 2 << r1 << QStringList();
        QTest::newRow("in room, playing") << 5006 << body(200, room(r1, 1, 1)) << 1 << 0 << QString() << 3 << 1 << r1 << QStringList();
        QTest::newRow("in room, other state") << 5006 << body(200, room(r1, 2, 2)) << 1 << 0 << QString() << 1 << 2 << r1 << QStringList();
        // Code 200 with an empty room id means the author has no room, so everything is cleared.
        // The next row is the counterpart: a refused query says nothing about the room, so the
        // known one stays.
        QTest::newRow("no room clears the room") << 5006 << body(200, room(QString(), 0, 0)) << 2 << 2 << r1 << 1 << 0 << QString() << QStringList();
        QTest::newRow("room query refused") << 5006 << body(500) << 2 << 2 << r1 << 2 << 2 << r1 << QStringList();
        // The slash makes the id invalid, and the whole answer is dropped with it: type 2 from the
        // same answer is not taken over either.
        QTest::newRow("malformed room id") << 5006 << body(200, room(QStringLiteral("a/b"), 0, 2)) << 1 << 0 << QString() << 1 << 0 << QString() << QStringList();
        // A match puts the author in the waiting state before a room id is known, so the id stays
        // empty here. The signal carries is_in_game before over_word, hence "0:500".
        QTest::newRow("matched") << 5002 << body(200, QJsonObject{{QStringLiteral("over_word"), 500}, {QStringLiteral("is_in_game"), 0}}, QStringLiteral("ok"))
                                 << 1 << 0 << QString() << 2 << 1 << QString() << QStringList({QStringLiteral("match:200:0:500:ok")});
        QTest::newRow("match refused") << 5002 << body(501, QJsonValue::Undefined, QStringLiteral("busy")) << 1 << 0 << QString() << 1 << 0 << QString()
                                       << QStringList({QStringLiteral("match:501:0:0:busy")});
        // Only the status goes back to 1; the type keeps its value 1 from the match.
        QTest::newRow("cancelled") << 5004 << body(200) << 2 << 1 << QString() << 1 << 1 << QString() << QStringList({QStringLiteral("cancel:200:")});
        // The answer names only the room id. Type 2 and the waiting status come from the manager,
        // because job 5005 creates friend rooms.
        QTest::newRow("friend room") << 5005 << body(200, QJsonObject{{QStringLiteral("roomid"), QStringLiteral("f_1")}})
                                     << 1 << 0 << QString() << 2 << 2 << QStringLiteral("f_1") << QStringList({QStringLiteral("create:1")});
        QTest::newRow("friend room refused") << 5005 << body(500) << 1 << 0 << QString() << 1 << 0 << QString() << QStringList({QStringLiteral("create:0")});
        QTest::newRow("joined") << 5007 << body(200, room(QStringLiteral("j-1"), 0, 1)) << 1 << 0 << QString() << 2 << 1 << QStringLiteral("j-1")
                                << QStringList({QStringLiteral("join:1:")});
        QTest::newRow("join refused") << 5007 << body(500, QJsonValue::Undefined, QStringLiteral("full")) << 1 << 0 << QString() << 1 << 0 << QString()
                                      << QStringList({QStringLiteral("join:0:full")});
        QTest::newRow("left") << 5008 << body(200) << 2 << 2 << r1 << 1 << 0 << QString() << QStringList({QStringLiteral("quit:1")});
        // The signal carries just the failure. The service's text "no" goes to the bridge as an
        // info event, which the test body checks.
        QTest::newRow("leave refused") << 5008 << body(500, QJsonValue::Undefined, QStringLiteral("no")) << 2 << 2 << r1 << 2 << 2 << r1
                                       << QStringList({QStringLiteral("quit:0")});
        // A refused start emits none of the recorded signals and leaves the room as it was; the
        // author learns of it from the info event alone.
        QTest::newRow("start refused") << 5009 << body(500, QJsonValue::Undefined, QStringLiteral("too few")) << 2 << 2 << r1 << 2 << 2 << r1 << QStringList();
        // A word count answer must not disturb a running game, so status, type and room all stay.
        // The next row checks the same for a job that is not one of the competition's.
        QTest::newRow("word count") << 5003 << body(200) << 3 << 2 << r1 << 3 << 2 << r1 << QStringList();
        QTest::newRow("outside the competition") << 5010 << body(200) << 2 << 2 << r1 << 2 << 2 << r1 << QStringList();
    }
    void answersChangeTheRoom()
    {
        QFETCH(int, job);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(int, type);
        QFETCH(QString, room);
        setRoom(status, type, room);
        // Checks the starting state first, so a row that setRoom cannot produce fails here and is
        // not mistaken for a wrong reaction to the answer.
        QCOMPARE(int(game->roomStatus()), status);
        QCOMPARE(int(game->roomType()), type);
        QCOMPARE(game->roomId(), room);
        // setRoom works through answers that emit signals themselves, such as "join:1:", so the
        // recordings are emptied again before the answer under test.
        signalsSeen.clear();
        f.bridge.events.clear();
        game->asynBack(job, body);
        QTEST(int(game->roomStatus()), "endStatus");
        QTEST(int(game->roomType()), "endType");
        QTEST(game->roomId(), "endRoom");
        QTEST(signalsSeen, "emitted");
        const QJsonObject envelope = QJsonDocument::fromJson(body).object();
        // Only refused leave (5008) and start (5009) answers show the service's message, for 1000.
        // Refused match and join answers carry their text in the signal, so no event is expected
        // for them.
        const bool toast = (job == 5008 || job == 5009) && envelope.value(QStringLiteral("code")).toInt() != 200;
        // A room the service no longer has is told to the author.
        const bool roomGone = job == 5006 && envelope.value(QStringLiteral("code")).toInt() == 200 && !room.isEmpty()
                              && envelope.value(QStringLiteral("content")).toObject().value(QStringLiteral("roomid")).toString() != room;
        if (roomGone) {
            QCOMPARE(f.bridge.events.size(), 1);
            QVERIFY(f.bridge.events.first().startsWith(QStringLiteral("info:")));
        } else {
            QCOMPARE(f.bridge.events,
                     toast ? QStringList({QStringLiteral("info:%1:1000").arg(envelope.value(QStringLiteral("msg")).toString())})
                           : QStringList());
        }
    }

    // The service went away and came back without the author's room: the
    // game ends without a result, the panels close, the cards empty and
    // the page returns to its start; a room it still has changes nothing.
    void reconnectFindsTheRoomGone_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("serviceRoom");
        QTest::addColumn<bool>("lost");
        // The service's match size, another in every row: its arrival shows the answer applied.
        QTest::addColumn<int>("size");
        QTest::newRow("game gone") << 3 << QString() << true << 3;
        QTest::newRow("waiting room gone") << 2 << QString() << true << 4;
        QTest::newRow("another room") << 3 << QStringLiteral("r_other") << true << 5;
        QTest::newRow("room still there") << 3 << QStringLiteral("r_kept") << false << 6;
    }
    void reconnectFindsTheRoomGone()
    {
        QFETCH(int, status);
        QFETCH(QString, serviceRoom);
        QFETCH(bool, lost);
        QFETCH(int, size);
        // Every row starts in the waiting room, where the member list fills two cards. For status
        // 3 a ranking message then moves the manager on to playing, which the status check below
        // confirms.
        setRoom(2, 2, QStringLiteral("r_kept"));
        play("listMember", {{QStringLiteral("member_list"),
                             QJsonArray{QJsonObject{{QStringLiteral("uid"), 11}}, QJsonObject{{QStringLiteral("uid"), 12}}}}});
        if (status == 3)
            play("rankingList", {{QStringLiteral("list"), QJsonArray{QJsonObject{{QStringLiteral("uid"), 11},
                                                                                 {QStringLiteral("word_num"), 4}}}}});
        QCOMPARE(int(game->roomStatus()), status);
        QCOMPARE(f.windows.filledCards(), 2);
        int gone = 0;
        // Counts the loss signal for this row only. The test expects it once when the room is gone
        // and not at all when it is kept.
        const QMetaObject::Connection watch = connect(game, &CSpellingBeeManager::sig_gameLost, this, [&gone] { ++gone; });
        const int refreshes = f.windows.refreshes;
        f.bridge.events.clear();
        // An empty room id is sent with is_in_game 0 and type 0, a named room as a running friend
        // game. Word goal, match size and time limit come in every row, and the manager takes them
        // over even when the room is lost.
        f.server.setPathReply("/im/isInRoom", CompetitionFixture::answer(
            200, QJsonObject{{QStringLiteral("roomid"), serviceRoom}, {QStringLiteral("is_in_game"), serviceRoom.isEmpty() ? 0 : 1},
                             {QStringLiteral("room_type"), serviceRoom.isEmpty() ? 0 : 2},
                             {QStringLiteral("over_word"), 1200}, {QStringLiteral("match_size"), size},
                             {QStringLiteral("time_limit"), 1800}}));

        game->onMessagingReconnected();
        // The reconnect handler returns before the answer is in, so the event loop has to run
        // here. Once the size has arrived, the remaining values can be compared without waiting.
        QTRY_COMPARE_WITH_TIMEOUT(game->matchSize(), size, 10000);
        // The lambda refers to the local counter, while both objects of the connection live on. A
        // later sig_gameLost would otherwise write to a variable that no longer exists.
        disconnect(watch);
        QCOMPARE(game->overWord(), 1200);
        QCOMPARE(game->timeLimitSecs(), 1800);
        QCOMPARE(gone, lost ? 1 : 0);
        QCOMPARE(f.bridge.events.size(), lost ? 1 : 0);
        if (lost) {
            QVERIFY(f.bridge.events.first().startsWith(QStringLiteral("info:")));
            QCOMPARE(f.windows.filledCards(), 0);
            QCOMPARE(game->rankList().size(), 0);
            // With "another room" the manager drops r_kept and takes over r_other; with an empty
            // answer it ends up without a room.
            QCOMPARE(game->roomId(), serviceRoom);
            if (status == 3)
                QVERIFY(f.windows.refreshes > refreshes);   // the ranking panels close
        } else {
            QCOMPARE(game->roomId(), QStringLiteral("r_kept"));
            QCOMPARE(game->roomStatus(), RoomStatus_Playing);
            QCOMPARE(f.windows.filledCards(), 2);
        }
    }

    void requestsAreCheckedBeforeSending()
    {
        setRoom(1, 0, QString());
        TC_Im_Room noName;
        QVERIFY(!game->spellingBee_friendRoom(noName));
        TC_Im_JoinGame join;
        join.nicker = QStringLiteral("墨田");
        QVERIFY(!game->spellingBee_joinGame(join));  // no room id
        // The space, "&" and "=" are not allowed in a room id. Put into a form unescaped, this
        // text would start a second field named x.
        join.room_id = QStringLiteral("r 1&x=2");
        QVERIFY(!game->spellingBee_joinGame(join));  // not a room id
        // Every character here is an allowed one, so only the length of 65 can be the reason for
        // the refusal.
        join.room_id = QString(65, QLatin1Char('a'));
        QVERIFY(!game->spellingBee_joinGame(join));
        TC_Im_LeaveRoom leave;
        QVERIFY(!game->spellingBee_leaveRoom(leave));
        TC_Im_UpdateWordNum none;
        // This method's result is not looked at, so the request count below is what shows that an
        // empty count was held back.
        game->spellingBee_updateWordNum(none);
        // Waiting first gives the zero below its meaning: a request still on its way would
        // otherwise not be counted yet.
        QVERIFY(f.requests->waitUntilNoneOpen());
        QCOMPARE(f.server.requestCount(), 0);

        join.room_id = QStringLiteral("Room_1-a");
        join.img = QString();
        QVERIFY(game->spellingBee_joinGame(join));
        QVERIFY(f.server.waitForRequests(1));
        const RecordedRequest sent = f.server.lastRequest();
        QCOMPARE(sent.path, QByteArray("/im/joinGame"));
        // The fields are read from the body if there is one and from the query otherwise, so the
        // check does not depend on the HTTP method.
        const QByteArray form = sent.body.isEmpty() ? sent.query : sent.body;
        QVERIFY2(form.startsWith("unique_code="), form.constData());
        // The name is sent as percent-encoded UTF-8: 墨 is E5 A2 A8 and 田 is E7 94 B0. room_id
        // follows directly, because an empty img is left out altogether and not sent as an empty
        // field.
        QVERIFY2(form.contains("&nicker=%E5%A2%A8%E7%94%B0&room_id=Room_1-a"), form.constData());
        QVERIFY(!form.contains("img="));
    }

    // What the competition windows ask for: each request goes to its own
    // address with the signed-in author's name, or the room and count named.
    void windowRequestsCarryTheirValues_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("field");  // name=value; empty: none looked at
        QTest::newRow("match") << "matchRoom" << QByteArray("/im/matchRoom") << QStringLiteral("nicker=墨田");
        QTest::newRow("friend room") << "createFriendRoom" << QByteArray("/im/friendRoom")
                                     << QStringLiteral("img=http://127.0.0.1/head.png");
        QTest::newRow("join") << "joinRoom" << QByteArray("/im/joinGame") << "room_id=Room_2-b";
        QTest::newRow("cancel") << "cancelMatching" << QByteArray("/im/cancelMember") << QString();
        QTest::newRow("start") << "startRoomGame" << QByteArray("/im/startGame") << QString();
        QTest::newRow("leave") << "leaveCurrentRoom" << QByteArray("/im/leaveRoom") << "room_id=f_9";
        QTest::newRow("word count") << "reportWordNum" << QByteArray("/im/updateWordNum") << "word_num=37";
    }

    void windowRequestsCarryTheirValues()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, path);
        QFETCH(QString, field);
        // leaveCurrentRoom takes the id from the manager's own state, so it needs a room first.
        // The other operations start without one.
        if (operation == QLatin1String("leaveCurrentRoom"))
            setRoom(2, 2, QStringLiteral("f_9"));
        else
            setRoom(1, 0, QString());
        f.server.clearRequests();
        if (operation == QLatin1String("matchRoom"))
            game->matchRoom();
        else if (operation == QLatin1String("createFriendRoom"))
            QVERIFY(game->createFriendRoom());
        else if (operation == QLatin1String("joinRoom"))
            QVERIFY(game->joinRoom(QStringLiteral("Room_2-b")));
        else if (operation == QLatin1String("cancelMatching"))
            game->cancelMatching();
        else if (operation == QLatin1String("startRoomGame"))
            game->startRoomGame();
        else if (operation == QLatin1String("leaveCurrentRoom"))
            game->leaveCurrentRoom();
        else if (operation == QLatin1String("reportWordNum"))
            game->reportWordNum(37);
        else
            QFAIL("no such operation");
        QVERIFY(f.server.waitForRequests(1));
        const RecordedRequest sent = f.server.lastRequest();
        QCOMPARE(sent.path, path);
        if (!field.isEmpty()) {
            // Decoding the form lets the rows hold plain values such as 墨田 or an address with
            // slashes.
            const QUrlQuery form(QString::fromLatin1(sent.body.isEmpty() ? sent.query : sent.body));
            // Splits at the first "=" only: "room_id=f_9" gives the name room_id and the value
            // f_9, and a further "=" would stay in the value.
            QCOMPARE(form.queryItemValue(field.section(QLatin1Char('='), 0, 0), QUrl::FullyDecoded),
                     field.section(QLatin1Char('='), 1));
        }
        // Lets the answer arrive within this row; otherwise it could change the manager's state
        // during the next one.
        QVERIFY(f.requests->waitUntilNoneOpen());
    }

    void leavingAtQuitReachesTheServiceBeforeReturning()
    {
        setRoom(2, 2, QStringLiteral("f_9"));
        f.windows.setMember(0, member(kMe, true));
        // The delay makes the order visible. If leaveRoom returned without waiting, the checks
        // right after it would run before the answer and still find the old status.
        f.server.setPathReply("/im/leaveRoom", CompetitionFixture::answer(200).withDelay(100));
        game->leaveRoom();
        // Sent and answered before leaveRoom returned.
        QCOMPARE(f.server.requestCount(), 1);
        QCOMPARE(f.server.lastRequest().path, QByteArray("/im/leaveRoom"));
        QVERIFY(f.server.lastRequest().body.contains("room_id=f_9"));
        QCOMPARE(game->roomStatus(), RoomStatus_NoRoom);
        QCOMPARE(f.windows.filledCards(), 0);

        // While a game runs nothing is sent, but the row and ranking go.
        setRoom(3, 2, QStringLiteral("f_9"));
        play("rankingList", {{QStringLiteral("list"), QJsonArray{entry(kMe, 3)}}});
        f.windows.setMember(0, member(kMe, true));
        f.server.clearRequests();
        game->leaveRoom();
        QVERIFY(f.requests->waitUntilNoneOpen());
        QCOMPARE(f.server.requestCount(), 0);
        QCOMPARE(f.windows.filledCards(), 0);
        QVERIFY(game->rankList().isEmpty());
        QCOMPARE(game->roomStatus(), RoomStatus_Playing);
    }

    // Below 60 the text counts seconds, from there on whole minutes rounded down: 119 gives 1 and
    // 3599 gives 59. There is no step to hours, so 3600 gives 60 minutes.
    void timeTexts_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << QStringLiteral("0 秒");
        QTest::newRow("59") << 59 << QStringLiteral("59 秒");
        QTest::newRow("60") << 60 << QStringLiteral("1 分钟");
        QTest::newRow("119") << 119 << QStringLiteral("1 分钟");
        QTest::newRow("3599") << 3599 << QStringLiteral("59 分钟");
        QTest::newRow("3600") << 3600 << QStringLiteral("60 分钟");
    }
    void timeTexts()
    {
        QFETCH(int, seconds);
        QTranslator catalogue;
        QVERIFY(catalogue.load(QStringLiteral(":/res/client.qm")));
        QCoreApplication::installTranslator(&catalogue);
        // Only the content is applied, which is enough to set the passed time. The catalogue is
        // installed just around this call, so that other tests run without a translation.
        message("rankingList", {{QStringLiteral("pass_time"), seconds}});
        QCoreApplication::removeTranslator(&catalogue);
        QCOMPARE(game->passTime(), seconds);
        QTEST(game->timeText(), "text");
    }

    // The larger of the local and the reported count wins: 40 against 25 stays 40, while 40
    // against 55 becomes 55. A late report from the service thus cannot take words away from the
    // author.
    void rankingKeepsTheOwnCountGoingUp_data()
    {
        QTest::addColumn<int>("counted");
        QTest::addColumn<int>("reported");
        QTest::addColumn<int>("writeNum");
        QTest::newRow("service behind") << 40 << 25 << 40;
        QTest::newRow("service ahead") << 40 << 55 << 55;
        QTest::newRow("equal") << 40 << 40 << 40;
    }
    void rankingKeepsTheOwnCountGoingUp()
    {
        QFETCH(int, counted);
        QFETCH(int, reported);
        setRoom(3, 2, QStringLiteral("f_2"));
        play("startGame", {});
        // Sets the local count directly, in place of words typed by the author.
        game->m_writeNum = counted;
        play("rankingList", {{QStringLiteral("list"), QJsonArray{entry(11, 90), entry(12, 70), entry(kMe, reported)}}});
        QTEST(game->writeNum(), "writeNum");
        // The rank is the position in the list counted from zero, so the third row gives 2.
        // Without a known place it is -1.
        QCOMPARE(game->rank(), 2);
        // A ranking without the author keeps the place.
        play("rankingList", {{QStringLiteral("list"), QJsonArray{entry(11, 95)}}});
        QCOMPARE(game->rank(), 2);
        QTEST(game->writeNum(), "writeNum");
    }

    // Starting needs both the owner flag and at least two members, so the owner alone and the
    // guest in a pair both get false.
    void memberRowShowsAtMostEightCards_data()
    {
        QTest::addColumn<int>("members");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<int>("cards");
        QTest::addColumn<bool>("canStart");
        QTest::newRow("ten") << 10 << true << 8 << true;
        QTest::newRow("owner alone") << 1 << true << 1 << false;
        QTest::newRow("two, owner") << 2 << true << 2 << true;
        QTest::newRow("two, guest") << 2 << false << 2 << false;
    }
    void memberRowShowsAtMostEightCards()
    {
        QFETCH(int, members);
        QFETCH(bool, owner);
        setRoom(2, 2, QStringLiteral("f_3"));
        // Fills all eight cards with strangers, uids 100 to 107, first. With a list of two members
        // the test then passes only if the other six cards are emptied.
        for (int card = 0; card < 8; ++card)
            f.windows.setMember(card, member(100 + card));
        // The flag set here decides about starting. The list below marks the author as owner in
        // every row, yet the guest row expects that starting stays disabled.
        game->setIsOwner(owner);
        QJsonArray list;
        for (int i = 0; i < members; ++i)
            list.append(member(kMe + i, i == 0));
        signalsSeen.clear();
        play("listMember", {{QStringLiteral("member_list"), list}});
        QTEST(f.windows.filledCards(), "cards");
        for (int card = 0; card < qMin(members, 8); ++card)
            QCOMPARE(f.windows.cards[card].value(QStringLiteral("uid")).toInt(), kMe + card);
        QFETCH(bool, canStart);
        QCOMPARE(signalsSeen, QStringList({QStringLiteral("startButton:%1").arg(canStart)}));
        QCOMPARE(game->canStartGame(), canStart);
        QCOMPARE(game->roomStatus(), RoomStatus_Waiting);
    }

    void gameRunsFromStartToEnd()
    {
        // A reference to the manager's own record, not a copy, so the checks after the end of the
        // game see the new level and score through it.
        TS_Author_Info &author = CPublicManager::getInstance()->authorInfo();
        author.userLevel = 1;
        author.userScore = 5;
        // Puts level 1 and score 5 into the database as well, so that the 2 and 45 found there
        // later can only come from the end of the game.
        QVERIFY(CInkfarnDb::getInstance()->updateUser(author));
        setRoom(2, 2, QStringLiteral("f_4"));
        signalsSeen.clear();
        const int clears = f.windows.clearRankLists;

        play("startGame", {{QStringLiteral("over_word"), 300}});
        QCOMPARE(game->roomStatus(), RoomStatus_Playing);
        QCOMPARE(game->panelMode(), PanelMode_RankList);
        QCOMPARE(game->rank(), -1);
        QCOMPARE(game->overWord(), 300);
        QCOMPARE(f.windows.clearRankLists, clears + 1);
        QCOMPARE(f.windows.refreshes, 0);  // no panels before the first ranking
        QCOMPARE(signalsSeen, QStringList({QStringLiteral("start")}));

        play("rankingList", {{QStringLiteral("pass_time"), 30}, {QStringLiteral("list"), QJsonArray{entry(11, 20), entry(kMe, 15)}}});
        QCOMPARE(f.windows.refreshes, 1);
        QCOMPARE(game->rank(), 1);
        // Puts the local count above the 15 last reported, to see which number the final result
        // uses.
        game->m_writeNum = 18;
        play("endGameSoon", {{QStringLiteral("pass_time"), 90}});
        QCOMPARE(f.windows.endSoons, QList<int>({3000}));
        // Every notice is told; the windows decide where the banner shows.
        game->setPanelMode(PanelMode_Rank);
        // The banner is asked for with 3000 again although this message has no pass_time, and the
        // panel mode chosen by the author stays.
        play("endGameSoon", {});
        QCOMPARE(f.windows.endSoons, QList<int>({3000, 3000}));
        QCOMPARE(game->panelMode(), PanelMode_Rank);

        // The author's row has other numbers than the row of uid 11 in every field, so a result
        // taken from the wrong row would show. The total of 45 is the earlier 5 plus the 40
        // gained.
        QJsonObject mine = entry(kMe, 21, 2);
        mine.insert(QStringLiteral("total_score"), 45);
        mine.insert(QStringLiteral("score"), 40);
        QJsonObject other = entry(11, 30, 1);
        other.insert(QStringLiteral("total_score"), 99);
        other.insert(QStringLiteral("score"), 50);
        signalsSeen.clear();
        play("endGame", {{QStringLiteral("list"), QJsonArray{other, mine}}, {QStringLiteral("pass_time"), 100}});
        QCOMPARE(game->roomStatus(), RoomStatus_NoRoom);
        QCOMPARE(game->roomType(), RoomType_None);
        QVERIFY(game->roomId().isEmpty());
        QCOMPARE(game->panelMode(), PanelMode_Ended);
        QCOMPARE(CompetitionFixture::storedLevel(), 2);
        QCOMPARE(CompetitionFixture::storedScore(), 45);
        QCOMPARE(author.userLevel, 2);
        QCOMPARE(author.userScore, 45);
        // The service's final count replaced the local 18.
        QCOMPARE(signalsSeen, QStringList({QStringLiteral("end:300:1:21:100:45:40:2")}));
        // The finished game is kept apart from the live counters. They are reset for the next
        // game, while the dialog still needs rank 1 and 21 words.
        const T_SpellingBeeResult &result = game->finishedGame();
        QCOMPARE(result.rank, 1);
        QCOMPARE(result.writeNum, 21);
        QCOMPARE(result.timeText, CSpellingBeeManager::timeTextOf(100));
        // Reset before the dialog opened.
        QCOMPARE(game->writeNum(), 0);
        QCOMPARE(game->rank(), -1);
        QVERIFY(game->rankList().isEmpty());
        QCOMPARE(f.windows.rankWordNums.last(), 0);
        QCOMPARE(f.windows.results.size(), 1);
        QCOMPARE(f.windows.results.at(0).totalScore, 45);
        QCOMPARE(f.windows.results.at(0).addScore, 40);
        QCOMPARE(f.windows.results.at(0).levelId, 2);
    }

    void endWithoutTheAuthorStoresNothing()
    {
        // Reads what the database holds now, because earlier tests may have changed it; the check
        // is that these values stay.
        const int level = CompetitionFixture::storedLevel();
        const int score = CompetitionFixture::storedScore();
        setRoom(3, 1, QStringLiteral("m_1"));
        signalsSeen.clear();
        // Level 4 and a total of 99 belong to somebody else. They would turn up in the database or
        // the result if the manager used a row without comparing the uid.
        QJsonObject other = entry(11, 30, 4);
        other.insert(QStringLiteral("total_score"), 99);
        play("endGame", {{QStringLiteral("list"), QJsonArray{other}}});
        QCOMPARE(CompetitionFixture::storedLevel(), level);
        QCOMPARE(CompetitionFixture::storedScore(), score);
        // A result without scores: the author took no part in the end.
        QCOMPARE(f.windows.results.size(), 1);
        QCOMPARE(f.windows.results.at(0).totalScore, 0);
        QCOMPARE(f.windows.results.at(0).addScore, 0);
        QCOMPARE(f.windows.results.at(0).levelId, 0);
        QCOMPARE(game->roomStatus(), RoomStatus_NoRoom);
        QCOMPARE(signalsSeen.size(), 1);
        QVERIFY(signalsSeen.at(0).endsWith(QStringLiteral(":0:0:0")));
    }

    void nextGameDuringTheResultDialogKeepsItsCounters()
    {
        setRoom(3, 1, QStringLiteral("m_2"));
        play("rankingList", {{QStringLiteral("list"), QJsonArray{entry(kMe, 50)}}});
        QJsonObject mine = entry(kMe, 60, 1);
        mine.insert(QStringLiteral("total_score"), 10);
        play("endGame", {{QStringLiteral("list"), QJsonArray{mine}}});
        QCOMPARE(f.windows.results.size(), 1);  // the dialog is open
        // The next game starts while it is open.
        play("startGame", {{QStringLiteral("roomid"), QStringLiteral("m_3")}, {QStringLiteral("room_type"), 1}});
        play("rankingList", {{QStringLiteral("list"), QJsonArray{entry(11, 9), entry(kMe, 7)}}});
        game->m_writeNum = 8;
        QCOMPARE(game->roomStatus(), RoomStatus_Playing);
        QCOMPARE(game->roomId(), QStringLiteral("m_3"));
        QCOMPARE(game->writeNum(), 8);
        QCOMPARE(game->rank(), 1);
        QCOMPARE(game->rankList().size(), 2);
        // The new game has already counted to 8, but the open dialog still reads the 60 of the
        // game before.
        QCOMPARE(game->finishedGame().writeNum, 60);
    }

    void contentsOfOneBatchApplyBeforeTheirSlots()
    {
        setRoom(3, 2, QStringLiteral("f_5"));
        QJsonObject mine = entry(kMe, 12);
        mine.insert(QStringLiteral("total_score"), 1);
        // Two messages are handed over before either slot runs. The author is first with 10 words
        // here and second with 12 in the end message, so the rank 1 and count 12 below show that
        // the later content was applied.
        message("rankingList", {{QStringLiteral("list"), QJsonArray{entry(kMe, 10), entry(11, 5)}}});
        message("endGame", {{QStringLiteral("list"), QJsonArray{entry(11, 20), mine}}});
        // Both contents are in before any slot ran.
        QCOMPARE(game->rankList().size(), 2);
        QCOMPARE(game->rank(), 1);
        QCOMPARE(game->writeNum(), 12);
        const int refreshes = f.windows.refreshes;
        // Both queued slots run in this one call, in the order in which their messages came.
        QCoreApplication::sendPostedEvents(game, QEvent::MetaCall);
        // The ranking slot ran first (one refresh with a list), then the end.
        QCOMPARE(f.windows.refreshes, refreshes + 2);
        QCOMPARE(game->roomStatus(), RoomStatus_NoRoom);
        QCOMPARE(game->finishedGame().writeNum, 12);
    }

    void panelModeFollowsTheButtons()
    {
        setRoom(3, 2, QStringLiteral("f_6"));
        game->setPanelMode(PanelMode_Rank);
        // The mode is stored, but the windows are refreshed only once a ranking list exists.
        QCOMPARE(f.windows.refreshes, 0);  // nothing to show without a ranking
        play("rankingList", {{QStringLiteral("list"), QJsonArray{entry(kMe, 1)}}});
        const int refreshes = f.windows.refreshes;
        game->setPanelMode(PanelMode_Tab);
        QCOMPARE(game->panelMode(), PanelMode_Tab);
        QCOMPARE(f.windows.refreshes, refreshes + 1);
    }

    void wordReportsOnlyForCountsAboveZero()
    {
        setRoom(3, 2, QStringLiteral("f_7"));
        TC_Im_UpdateWordNum report;
        // A zero count is dropped without a request. Both reports are made before the wait, so a
        // request count of one shows that only the 14 went out.
        report.word_num = 0;
        game->spellingBee_updateWordNum(report);
        report.word_num = 14;
        game->spellingBee_updateWordNum(report);
        QVERIFY(f.server.waitForRequests(1));
        // Waits for all open requests to finish, so that a wrongly sent zero report would be
        // counted as well.
        QVERIFY(f.requests->waitUntilNoneOpen());
        QCOMPARE(f.server.requestCount(), 1);
        QCOMPARE(f.server.lastRequest().path, QByteArray("/im/updateWordNum"));
        QVERIFY(f.server.lastRequest().body.endsWith("&word_num=14"));
    }
};

QTEST_MAIN(TestSpellingBeeManager)
#include "tst_spellingbeemanager.moc"
