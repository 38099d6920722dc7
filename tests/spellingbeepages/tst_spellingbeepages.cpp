// The competition home page and the friend room page in the bookshelf
// window, against a scripted service on 127.0.0.1 and the fake messaging
// library: the status table, the matched-game search, the dark room, the
// invitations, the friend room's invitation, countdown, start and leave.
#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTranslator>
#include <QUrlQuery>

#include "CompetitionFixture.h"
#include "support/CoordinatorReset.h"
#include "support/Waits.h"

#include "common/CDeploySettings.h"
#include "manager/CIMSdkManager.h"
#include "manager/CSystemManager.h"
#include "ui/common/CUiKinds.h"
#include "ui/app/CUiWindows.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/bookshelf/Widget_Bookshelf_Content.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/Widget_ClientTips.h"
#include "ui/spellingbee/Dialog_Invitation.h"
#include "ui/spellingbee/Widget_SpellingBeeV2.h"
#include "ui/spellingbee/Widget_SpellingBee_RoomMember.h"
#include "ui/spellingbee/Widget_SpellingBee_RoomMemberList.h"
#include "ui/spellingbee/Widget_SpellingBee_RuleV2.h"
#include "ui/spellingbee/Widget_Spellingbee_Room.h"

namespace {
// Used both to fill the settings file in initTestCase and to build the expected invitation links,
// so the two sides of those comparisons cannot drift apart.
const char kWebHost[] = "http://127.0.0.1:9/web";

// Data part of an /im/isInRoom reply. An empty room id stands for no room; type 1 is a matched
// game and type 2 a friend room, and inGame tells waiting (0) from playing (1). The word goal is
// the same in each answer.
QJsonObject roomAnswer(const QString &roomId, int inGame, int type)
{
    return {{"roomid", roomId}, {"is_in_game", inGame}, {"room_type", type}, {"over_word", 3000}};
}

// One entry of the member_list message, with owner 1 for the author who opened the room. Level and
// picture are fixed because no case here looks at them.
QJsonObject member(int uid, const QString &name, int owner)
{
    return {{"uid", uid}, {"nicker", name}, {"is_owner", owner}, {"level_id", 1}, {"img", ""}};
}
}

// The cases share one bookshelf window, one scripted server and the application's singletons. Qt
// Test calls initTestCase once, then init before each case and each data row, so whatever a case
// changes in that shared state has to be put back by init or by the case itself. Timer slots are
// mostly called directly instead of waiting seconds for the timers, whose intervals are checked
// separately.
class TestSpellingBeePages : public QObject
{
    Q_OBJECT

private:
    CompetitionFixture f;
    // A member and not a local of initTestCase, because a QTranslator takes itself out of the
    // application when it is destroyed and the texts compared below would lose their translation.
    QTranslator m_catalogue;
    // Both pointers refer to singletons and own nothing. They stay null until initTestCase has
    // written the settings file.
    CUiManager *ui = nullptr;
    CSpellingBeeManager *game = nullptr;

    // Counts exact path matches in the server's log since it was last cleared. Since init clears
    // it, a count covers the current row only, unless the case clears it again.
    int requestsTo(const QByteArray &path) const
    {
        int n = 0;
        for (const RecordedRequest &request : f.server.requests())
            n += request.path == path ? 1 : 0;
        return n;
    }
    // Later matches overwrite earlier ones, so the newest request wins. With no match a default
    // request comes back, and field() then yields an empty string, which fails a comparison with a
    // real value.
    RecordedRequest lastTo(const QByteArray &path) const
    {
        RecordedRequest last;
        for (const RecordedRequest &request : f.server.requests()) {
            if (request.path == path)
                last = request;
        }
        return last;
    }
    // Reads a form field from the query of a GET and from the body of other requests. Full
    // decoding lets the tests compare plain text: a value sent as a%26b reads as a&b.
    static QString field(const RecordedRequest &request, const QString &key)
    {
        const QUrlQuery form(QString::fromUtf8(request.method == "GET" ? request.query : request.body));
        return form.queryItemValue(key, QUrl::FullyDecoded);
    }
    // An empty result means that no tip is on show, whether the window is missing or the label is
    // hidden. Data rows therefore use an empty tipText to say that nothing may be shown.
    QString tip() const
    {
        Widget_Bookshelf *shelf = ui->windows().bookshelf();
        return shelf && shelf->clientTips()->isVisible() ? shelf->clientTips()->text() : QString();
    }
    // Called before a step whose tip is checked, since a tip still visible from an earlier step
    // would be taken for the new one.
    void hideTip()
    {
        if (Widget_Bookshelf *shelf = ui->windows().bookshelf())
            shelf->clientTips()->hide();
    }

    // The bookshelf window of a signed-in author whose messaging sign-in is done.
    Widget_Bookshelf *openBookshelf()
    {
        // The window is built on the first call only; later calls hand back the same one. A null
        // result means that initMain failed, so callers check it.
        if (!ui->windows().bookshelf()) {
            CPublicManager *model = CPublicManager::getInstance();
            // These values go into the shared managers before initMain runs, so the window finds
            // them in place while it is being built.
            model->systemConf().isTray = 1;
            CSystemManager::getInstance()->userGuide = 18;
            model->authorInfo().style = Style_Light;
            if (!ui->windows().initMain())
                return nullptr;
        }
        return ui->windows().bookshelf();
    }
    // Returns nothing because the QTRY macros leave the enclosing function with a plain return
    // when they fail.
    void signInMessaging()
    {
        if (CIMSdkManager::getInstance()->getIsLogin())
            return;
        // Both replies have to be scripted before initSdk, which starts the sign-in that asks for
        // them. The sign-in finishes later through the event loop, hence the wait below.
        f.server.setPathReply("/im/imUser", CompetitionFixture::answer(200));
        f.server.setPathReply("/im/getSign", CompetitionFixture::answer(
            200, QJsonObject{{"uid", CompetitionFixture::kUid}, {"sign", "sig-abc"}}));
        CIMSdkManager::getInstance()->initSdk();
        QTRY_VERIFY_WITH_TIMEOUT(CIMSdkManager::getInstance()->getIsLogin(), 10000);
    }
    // Opens the competition tab as the author does, the service answering
    // the room query with `room`.
    Widget_SpellingBeeV2 *openCompetition(const QJsonObject &room)
    {
        // Scripted before the tab is opened, because switching to the page sends the room query.
        // That query is answered before toggleBookShelf returns, so callers can check the page's
        // state straight away.
        f.server.setPathReply("/im/isInRoom", CompetitionFixture::answer(200, room));
        Widget_Bookshelf *shelf = openBookshelf();
        if (!shelf)
            return nullptr;
        shelf->getContent()->toggleBookShelf(CUiKinds::SpellingBeePage);
        // The cast gives null when the page is missing or of another type, so each caller verifies
        // the pointer before using it.
        return qobject_cast<Widget_SpellingBeeV2 *>(shelf->getContent()->page(CUiKinds::SpellingBeePage));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
        QApplication::installTranslator(&m_catalogue);
        QVERIFY(f.setUp());
        {
            // The inner scope destroys the settings object, which writes the value to disk before
            // the managers below are first used and the window is built.
            QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
            settings.setValue("deploy/webViewHost", QString::fromLatin1(kWebHost));
        }
        CQssManager::getInstance()->loadCompiledThemes();
        CQssManager::getInstance()->setStyle(Style_Light);
        // Fetched only after the fixture and the settings file are ready.
        ui = CUiManager::getInstance();
        game = CSpellingBeeManager::getInstance();
        CPublicManager::getInstance()->authorInfo().style = Style_Light;
        QVERIFY(openBookshelf());
        signInMessaging();
    }

    void cleanupTestCase()
    {
        CModalRunner::clearHandler();
        // The window goes first, while the fixture it talks to is still set up; tearDown follows.
        delete ui->windows().bookshelf();
        f.tearDown();
    }

    void init()
    {
        // Answers each modal dialog with 0, so a dialog that a case did not expect cannot block
        // the run waiting for a user. Cases that care about a dialog install their own handler.
        CModalRunner::setHandler([](QDialog *) { return 0; });
        CompetitionFixture::resetCompetition();
        f.server.clearRequests();
        f.server.clearScript();
        // Paths without a script of their own answer 200. The start request of the friend room
        // case relies on this.
        f.server.setDefaultReply(CompetitionFixture::answer(200));
        ui->windows().parseParams(QString());
        // The dark room case sets this to 1, and a failed check there returns before its last
        // line, so the reset here keeps the following cases out of the dark room.
        CPublicManager::getInstance()->lockConf().lockType = 0;
        hideTip();
        CSystemManager::getInstance()->setNetWorkState(CSystemManager::kOnline);
        QVERIFY(openBookshelf());
        // The tip label has to be really visible for tip() to read it, so the window is shown and
        // not just created.
        ui->windows().bookshelf()->show();
    }

    // ---- the home page's status table --------------------------------------

    void statusTable_data()
    {
        // Each row gives the service's room answer and the look the page must take from it. The
        // enabled and checked columns describe the home page's buttons and are not compared in the
        // friend room rows.
        QTest::addColumn<QJsonObject>("room");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("roomLook");  // friend room page: its stacked page, -1 not shown
        QTest::newRow("no room") << roomAnswer("", 0, 0) << "pageGameHome" << true << false << -1;
        QTest::newRow("waiting, matched") << roomAnswer("r_m1", 0, 1) << "pageGameMatching" << true << false << -1;
        QTest::newRow("waiting, friend") << roomAnswer("r_f1", 0, 2) << "pageGameRoom" << true << false << 0;
        // A matched game in progress has no page of its own here: the home page stays, with both
        // buttons disabled and the start button checked.
        QTest::newRow("playing, matched") << roomAnswer("r_m2", 1, 1) << "pageGameHome" << false << true << -1;
        QTest::newRow("playing, friend") << roomAnswer("r_f2", 1, 2) << "pageGameRoom" << true << false << 2;
    }

    void statusTable()
    {
        QFETCH(QJsonObject, room);
        QFETCH(QString, page);
        QFETCH(bool, enabled);
        QFETCH(bool, checked);
        QFETCH(int, roomLook);
        Widget_SpellingBeeV2 *home = openCompetition(room);
        QVERIFY(home);
        // 6 is the index of the competition page in the bookshelf's content, the same one that
        // invitations() passes to page().
        QCOMPARE(ui->windows().bookshelf()->getContent()->currentPage(), 6);
        // Opening the tab must ask the service exactly once; init has emptied the log, so the
        // count starts from zero.
        QCOMPARE(requestsTo("/im/isInRoom"), 1);
        QCOMPARE(home->stack()->currentWidget()->objectName(), page);
        QVERIFY(!home->startButton()->isHidden());
        QVERIFY(!home->createRoomButton()->isHidden());
        // In a friend room the home page is not the one on show, so its buttons are compared only
        // in the other rows.
        if (page != "pageGameRoom") {
            QCOMPARE(home->startButton()->isEnabled(), enabled);
            QCOMPARE(home->createRoomButton()->isEnabled(), enabled);
            QCOMPARE(home->startButton()->isChecked(), checked);
        }
        if (roomLook == 0)
            QCOMPARE(home->roomPage()->currentPage()->objectName(), QStringLiteral("pageRoom"));
        // The countdown and the running game share the page named pageGame. The picture being
        // shown and the digit being hidden tell a running game from a countdown.
        if (roomLook == 2) {
            QCOMPARE(home->roomPage()->currentPage()->objectName(), QStringLiteral("pageGame"));
            QVERIFY(home->roomPage()->gameRunningPicture()->isVisibleTo(home->roomPage()));
            QVERIFY(!home->roomPage()->secondsLabel()->isVisibleTo(home->roomPage()));
        }
        if (page == "pageGameMatching")
            QVERIFY(home->matchingTimer()->isActive());
        // Ends the row as a cancelled search, so that a matching timer started by the waiting row
        // does not run on into the next one.
        home->onDealMatchingGame(Widget_SpellingBeeV2::Cancelled);
    }

    void statusRefreshIsNotReentered()
    {
        // Opening the page already sends a query of its own, so the log is cleared afterwards and
        // only the refresh under test is counted.
        Widget_SpellingBeeV2 *home = openCompetition(roomAnswer("", 0, 0));
        QVERIFY(home);
        f.server.clearRequests();
        // A slow answer: the page is switched to again while the first query waits.
        f.server.setPathReply("/im/isInRoom",
                              CompetitionFixture::answer(200, roomAnswer("", 0, 0)).withDelay(300));
        // Proves that the timer fired while the first refresh was waiting. The answer takes 300 ms
        // and the timer 50 ms, so the second call falls inside the first one's event loop. Without
        // this count the test could pass with no overlap at all.
        int nested = 0;
        QTimer::singleShot(50, home, [&]() {
            nested += home->isGameStatusRunning() ? 1 : 0;
            home->initGameStatus();  // returns at once
        });
        // Returns only after the delayed answer is in, which is why the checks below need no
        // further waiting and the captured locals are still alive when the timer fires.
        home->initGameStatus();
        QCOMPARE(nested, 1);
        QCOMPARE(requestsTo("/im/isInRoom"), 1);
        QVERIFY(!home->isGameStatusRunning());
        QVERIFY(!home->startButton()->isHidden());
    }

    // ---- invitations ---------------------------------------------------------

    void invitations_data()
    {
        // The room answer decides whether a launch string is followed. Only an author without a
        // room may join; the other two rows expect a tip and no join request.
        QTest::addColumn<QJsonObject>("room");
        QTest::addColumn<QString>("tipText");
        QTest::addColumn<int>("joins");
        QTest::newRow("not in a room: joins") << roomAnswer("", 0, 0) << QString() << 1;
        QTest::newRow("waiting in a room") << roomAnswer("r_w", 0, 2) << QStringLiteral("你已经在比赛房间") << 0;
        QTest::newRow("in a game") << roomAnswer("r_g", 1, 1) << QStringLiteral("已在比赛中，不能进入其它房间") << 0;
    }

    void invitations()
    {
        QFETCH(QJsonObject, room);
        QFETCH(QString, tipText);
        QFETCH(int, joins);
        f.server.setPathReply("/im/isInRoom", CompetitionFixture::answer(200, room));
        // The join is refused on purpose: the row can check the request and the error text and
        // still end outside a room.
        f.server.setPathReply("/im/joinGame", CompetitionFixture::answer(500, QJsonValue::Undefined,
                                                                         QStringLiteral("房间已满")));
        QVERIFY(ui->windows().parseParams(QStringLiteral("inkfarn://?room_id=room_9")));
        // Opens the competition page and uses up the launch string, as the hasLaunchParam check
        // below confirms, so the same invitation is not followed twice.
        ui->windows().writingGame();
        auto *home = qobject_cast<Widget_SpellingBeeV2 *>(ui->windows().bookshelf()->getContent()->page(6));
        QVERIFY(home);
        QCOMPARE(ui->windows().bookshelf()->getContent()->currentPage(), 6);
        QVERIFY(!ui->windows().hasLaunchParam());
        // The join is answered through the event loop, so its request and tip are polled for. The
        // refused rows have their tip as soon as writingGame returns.
        if (joins) {
            QTRY_COMPARE(requestsTo("/im/joinGame"), 1);
            const RecordedRequest join = lastTo("/im/joinGame");
            QCOMPARE(field(join, "room_id"), QStringLiteral("room_9"));
            QCOMPARE(field(join, "nicker"), QStringLiteral("墨田"));
            QCOMPARE(field(join, "img"), QStringLiteral("http://127.0.0.1/head.png"));
            // A refused join gives the buttons back and shows the service's text.
            QTRY_COMPARE(tip(), QStringLiteral("房间已满"));
            QVERIFY(home->startButton()->isEnabled());
            QVERIFY(home->createRoomButton()->isEnabled());
        } else {
            QCOMPARE(tip(), tipText);
            QVERIFY(waits::nothingHappensFor(
                100, [&] { return requestsTo("/im/joinGame") > 0; }, "a join for a refused launch string"));
        }
        home->onDealMatchingGame(Widget_SpellingBeeV2::Cancelled);
    }

    void invitationRoomIdsAreChecked_data()
    {
        // An empty id gets a tip, while the other two are dropped silently. The middle id holds
        // the characters & and =, which separate fields in a form body, and the last one is 65
        // characters long.
        QTest::addColumn<QString>("roomId");
        QTest::addColumn<QString>("tipText");
        QTest::newRow("empty") << QString() << QStringLiteral("比赛房间ID不能为空！");
        QTest::newRow("with a query") << QStringLiteral("r1&uid=9") << QString();
        QTest::newRow("too long") << QString(65, 'a') << QString();
    }

    void invitationRoomIdsAreChecked()
    {
        QFETCH(QString, roomId);
        QFETCH(QString, tipText);
        Widget_SpellingBeeV2 *home = openCompetition(roomAnswer("", 0, 0));
        QVERIFY(home);
        // Clears whatever opening the page may have shown, since two rows expect no tip at all.
        hideTip();
        f.server.clearRequests();
        home->joinInvitedRoom(roomId);
        QCOMPARE(tip(), tipText);
        // A missing request can only be shown by waiting a while, so the log is watched for 100 ms
        // before the row passes.
        QVERIFY(waits::nothingHappensFor(
            100, [&] { return requestsTo("/im/joinGame") > 0; }, "a join for a refused room id"));
        QVERIFY(home->startButton()->isEnabled());
    }

    // An author without a nick name: the manager sends no room request, and
    // the home page's buttons stay usable rather than wait for an answer
    // that never comes.
    void roomRequestsWithoutNickNameLeaveTheButtons()
    {
        Widget_SpellingBeeV2 *home = openCompetition(roomAnswer("", 0, 0));
        QVERIFY(home);
        // A reference into the shared model, so clearing the name below is what the manager sees.
        // The name is put back before the waiting check.
        TS_Author_Info &author = CPublicManager::getInstance()->authorInfo();
        const QString name = author.authorName;
        author.authorName.clear();
        f.server.clearRequests();
        // Creating a room and joining one are tried in turn, and the buttons must be usable
        // directly after each, with no answer to wait for.
        QTest::mouseClick(home->createRoomButton(), Qt::LeftButton);
        QVERIFY(home->startButton()->isEnabled());
        QVERIFY(home->createRoomButton()->isEnabled());
        home->joinInvitedRoom(QStringLiteral("room_77"));
        QVERIFY(home->startButton()->isEnabled());
        QVERIFY(home->createRoomButton()->isEnabled());
        author.authorName = name;
        QVERIFY(waits::nothingHappensFor(
            100, [&] { return requestsTo("/im/friendRoom") + requestsTo("/im/joinGame") > 0; },
            "a room request without a nick name"));
    }

    // ---- the matched-game search -------------------------------------------

    void darkRoomRefusesWithoutRequest()
    {
        Widget_SpellingBeeV2 *home = openCompetition(roomAnswer("", 0, 0));
        QVERIFY(home);
        CPublicManager::getInstance()->lockConf().lockType = 1;
        f.server.clearRequests();
        // Both ways into a game are tried. The tip is hidden before each click, so the second
        // comparison cannot be met by the first click's tip.
        for (QPushButton *button : {home->startButton(), home->createRoomButton()}) {
            hideTip();
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(tip(), QStringLiteral("请先退出小黑屋"));
            QVERIFY(home->startButton()->isEnabled());
            QVERIFY(home->createRoomButton()->isEnabled());
        }
        QVERIFY(waits::nothingHappensFor(
            100, [&] { return requestsTo("/im/matchRoom") + requestsTo("/im/friendRoom") > 0; },
            "a room request from the dark room"));
        CPublicManager::getInstance()->lockConf().lockType = 0;
    }

    void matchingCountsAndCancels()
    {
        // Runs one search from the click through a refused and an accepted cancel. The seconds are
        // advanced by hand through matchingTick, so the case does not wait for the real timer.
        Widget_SpellingBeeV2 *home = openCompetition(roomAnswer("", 0, 0));
        QVERIFY(home);
        f.server.clearRequests();
        f.server.setPathReply("/im/matchRoom", CompetitionFixture::answer(200, QJsonObject{{"is_in_game", 0}}));
        QTest::mouseClick(home->startButton(), Qt::LeftButton);
        // Checked right after the click, before the event loop can deliver the answer: the other
        // button is locked while the request is on its way.
        QVERIFY(!home->createRoomButton()->isEnabled());
        QVERIFY(home->startGuardTimer() && home->startGuardTimer()->interval() == 1000);
        QTRY_COMPARE(home->stack()->currentWidget(), home->matchingPage());
        const RecordedRequest match = lastTo("/im/matchRoom");
        QCOMPARE(field(match, "nicker"), QStringLiteral("墨田"));
        QCOMPARE(field(match, "img"), QStringLiteral("http://127.0.0.1/head.png"));
        // The guard timer only covers the wait for the service's answer, so it must have stopped
        // once the matching page is up.
        QVERIFY(!home->startGuardTimer()->isActive());
        QCOMPARE(home->countdownLabel()->text(), QStringLiteral("1"));
        QVERIFY(home->matchingTimer()->isActive());
        QCOMPARE(home->matchingTimer()->interval(), 1000);
        // The count starts at 1 and each tick adds one, so two ticks bring the label to 3.
        home->matchingTick();
        home->matchingTick();
        QCOMPARE(home->countdownLabel()->text(), QStringLiteral("3"));

        // A refused cancel keeps the search.
        f.server.setPathReply("/im/cancelMember", CompetitionFixture::answer(500));
        hideTip();
        QTest::mouseClick(home->stopButton(), Qt::LeftButton);
        QTRY_COMPARE(tip(), QStringLiteral("取消比赛失败。"));
        QCOMPARE(home->stack()->currentWidget(), home->matchingPage());
        QVERIFY(home->matchingTimer()->isActive());

        f.server.setPathReply("/im/cancelMember", CompetitionFixture::answer(200));
        QTest::mouseClick(home->stopButton(), Qt::LeftButton);
        QTRY_COMPARE(home->stack()->currentWidget(), home->homePage());
        QVERIFY(!home->matchingTimer()->isActive());
        // The count goes back to its starting value and not to 0, so the next search begins at 1
        // again.
        QCOMPARE(home->matchingCount(), 1);
        QVERIFY(home->startButton()->isEnabled());
        QVERIFY(!home->startButton()->isChecked());
    }

    void matchAnswers_data()
    {
        QTest::addColumn<ScriptedReply>("answer");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("checked");
        // The service may report a running game in reply to the match request; the page must then
        // look as it does for the playing, matched row of the status table.
        QTest::newRow("already in a game") << CompetitionFixture::answer(200, QJsonObject{{"is_in_game", 1}})
                                           << "pageGameHome" << false << true;
        QTest::newRow("refused") << CompetitionFixture::answer(500) << "pageGameHome" << true << false;
    }

    void matchAnswers()
    {
        QFETCH(ScriptedReply, answer);
        QFETCH(QString, page);
        QFETCH(bool, enabled);
        QFETCH(bool, checked);
        Widget_SpellingBeeV2 *home = openCompetition(roomAnswer("", 0, 0));
        QVERIFY(home);
        f.server.setPathReply("/im/matchRoom", answer);
        // The spy is connected before the click, so the answer cannot be missed. Waiting for the
        // manager's signal also tells a handled answer from the unchanged look of the page before
        // it.
        QSignalSpy answered(game, &CSpellingBeeManager::sig_RecvMatchRoom);
        QTest::mouseClick(home->startButton(), Qt::LeftButton);
        QVERIFY(answered.wait(5000));
        QCOMPARE(home->stack()->currentWidget()->objectName(), page);
        QCOMPARE(home->startButton()->isEnabled(), enabled);
        QCOMPARE(home->createRoomButton()->isEnabled(), enabled);
        QCOMPARE(home->startButton()->isChecked(), checked);
        QVERIFY(!home->startGuardTimer()->isActive());
        home->onDealMatchingGame(Widget_SpellingBeeV2::Cancelled);
    }

    void matchedGameBeginsThenBookList()
    {
        // The room answer describes a matched game still waiting, so the page opens directly in
        // the search and no click is needed.
        Widget_SpellingBeeV2 *home = openCompetition(roomAnswer("r_m", 0, 1));
        QVERIFY(home);
        QCOMPARE(home->stack()->currentWidget(), home->matchingPage());
        // Moves the count from 1 to 2, so the later comparison with 1 shows a real reset.
        home->matchingTick();
        emit game->sig_im_startGame();
        QCOMPARE(home->countdownLabel()->text(), QStringLiteral("比赛开始"));
        QVERIFY(!home->secondsUnitLabel()->isVisibleTo(home));
        QVERIFY(!home->matchingBadge()->isVisibleTo(home));
        QVERIFY(!home->matchingTimer()->isActive());
        QCOMPARE(home->matchingCount(), 1);
        QVERIFY(home->gameBeginTimer()->isActive());
        QCOMPARE(home->gameBeginTimer()->interval(), 2000);
        // Called in place of the 2000 ms timer checked just above. It leaves the home page locked
        // for the running game and switches the bookshelf to page 1, the book list.
        home->showGameBegun();
        QCOMPARE(home->stack()->currentWidget(), home->homePage());
        QVERIFY(!home->startButton()->isEnabled());
        QVERIFY(home->startButton()->isChecked());
        QCOMPARE(ui->windows().bookshelf()->getContent()->currentPage(), 1);
        // The end of the game brings the home page back.
        emit game->sig_im_endGame(0, 0, 0, 0, 0, 0, 0);
        QVERIFY(home->startButton()->isEnabled());
        QVERIFY(!home->startButton()->isChecked());
    }

    void rulesPanelStaysAtTheRightEdge()
    {
        Widget_SpellingBeeV2 *home = openCompetition(roomAnswer("", 0, 0));
        QVERIFY(home);
        QTest::mouseClick(home->ruleButton(), Qt::LeftButton);
        QVERIFY(home->ruleWidget()->isVisible());
        // Two sizes show that the panel follows a resize. QRect::topRight() is the last column
        // inside the rectangle, so a page 1100 wide expects x = 1099, not 1100.
        for (const QSize &size : {QSize(1100, 700), QSize(1400, 800)}) {
            home->resize(size);
            QCOMPARE(home->ruleWidget()->geometry().topRight(), QPoint(size.width() - 1, 0));
        }
        home->ruleWidget()->close();
        QVERIFY(!home->ruleWidget()->isVisible());
    }

    // ---- the friend room -------------------------------------------------------

    void friendRoomInviteStartAndQuit()
    {
        Widget_SpellingBeeV2 *home = openCompetition(roomAnswer("", 0, 0));
        QVERIFY(home);
        // The id given here comes back twice below: in the invitation link and in the leave
        // request.
        f.server.setPathReply("/im/friendRoom", CompetitionFixture::answer(200, QJsonObject{{"roomid", "room_77"}}));
        // The rules panel is opened first so that the check after entering the room can show that
        // it was closed on the way.
        QTest::mouseClick(home->ruleButton(), Qt::LeftButton);
        QTest::mouseClick(home->createRoomButton(), Qt::LeftButton);
        QTRY_COMPARE(home->stack()->currentWidget(), home->roomPage());
        QCOMPARE(field(lastTo("/im/friendRoom"), "nicker"), QStringLiteral("墨田"));
        QVERIFY(!home->ruleWidget()->isVisible());
        Widget_Spellingbee_Room *room = home->roomPage();
        QCOMPARE(room->objectName(), QStringLiteral("pageGameRoom"));
        QCOMPARE(room->currentPage()->objectName(), QStringLiteral("pageRoom"));
        QVERIFY(!room->startButton()->isEnabled());

        // The member row: the author owns the room, alone, then with a friend.
        dispatchMembers({member(CompetitionFixture::kUid, "墨田", 1)});
        // Ownership comes from the member list, not from having created the room, so it is awaited
        // after the message.
        QTRY_VERIFY(game->isOwner());
        // An owner alone cannot start; the button needs a second member and is enabled by the next
        // message.
        QVERIFY(!room->startButton()->isEnabled());
        dispatchMembers({member(CompetitionFixture::kUid, "墨田", 1), member(8, "朋友12345", 0)});
        QTRY_VERIFY(room->startButton()->isEnabled());
        // The row of member cards belongs to the window manager and is placed into the room page,
        // so both its parent and its position inside the room are checked.
        Widget_SpellingBee_RoomMemberList *row = ui->windows().roomMemberList();
        QCOMPARE(row->parentWidget() != nullptr, true);
        QVERIFY(room->isAncestorOf(row));
        // A name of seven characters is cut to its first four plus three dots on the card.
        QCOMPARE(row->card(1)->nameLabel()->text(), QStringLiteral("朋友12..."));
        // Each message carries the full list, so a list without the friend empties the second
        // card, whose uid goes back to 0. The friend returns below because the start step needs an
        // enabled button.
        dispatchMembers({member(CompetitionFixture::kUid, "墨田", 1)});
        QTRY_VERIFY(!room->startButton()->isEnabled());
        QCOMPARE(row->card(1)->uid(), 0);
        dispatchMembers({member(CompetitionFixture::kUid, "墨田", 1), member(8, "朋友", 0)});
        QTRY_VERIFY(room->startButton()->isEnabled());

        // Invite: the clipboard text and the notice centred over the page.
        QPoint noticeAt;
        QSize noticeSize;
        // Stands in for showing the notice: it records position and size at the moment the dialog
        // would run. The pictures of pos and size are captured by reference, so the handler is
        // replaced further down, before these locals go away.
        CModalRunner::setHandler([&](QDialog *dialog) {
            noticeAt = dialog->pos();
            noticeSize = dialog->size();
            return qobject_cast<Dialog_Invitation *>(dialog) ? 1 : -1;
        });
        QTest::mouseClick(room->inviteButton(), Qt::LeftButton);
        const QString expected = QStringLiteral("你的好友邀请你参加，Inkfarn写作，拼字争霸赛，速来加入。\n"
                                                "(复制链接到浏览器打开点击\"立即参赛\"按钮即可加入)\n")
            + QLatin1String(kWebHost) + QStringLiteral("/webView/callApp.html?game_id=room_77");
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard), expected);
        QCOMPARE(noticeSize, QSize(390, 238));
        const QPoint pageAt = room->mapToGlobal(QPoint(0, 0));
        // Centring uses whole-number division: for a page 1100 wide the notice sits (1100 - 390) /
        // 2 = 355 pixels from its left edge. The page's origin is mapped to the screen because the
        // dialog's position is a global one.
        QCOMPARE(noticeAt, pageAt + QPoint((room->width() - 390) / 2, (room->height() - 238) / 2));
        CModalRunner::setHandler([](QDialog *) { return 0; });

        // Start: one request per click, nothing else changes.
        QTest::mouseClick(room->startButton(), Qt::LeftButton);
        // The accepted request alone does not leave the waiting page; the countdown begins with
        // the start message, as friendRoomCountdown shows.
        QTRY_COMPARE(requestsTo("/im/startGame"), 1);
        QVERIFY(room->startButton()->isEnabled());
        QCOMPARE(room->currentPage()->objectName(), QStringLiteral("pageRoom"));

        // Quit refused: the page stays; accepted: the home page comes back.
        QSignalSpy quit(room, &Widget_Spellingbee_Room::quitGameRoom);
        f.server.setPathReply("/im/leaveRoom", CompetitionFixture::answer(500, QJsonValue::Undefined,
                                                                          QStringLiteral("不能退出")));
        // One spy serves both attempts, since each wait() needs a new signal. The manager reports
        // refused and accepted answers alike, while the page's own quit signal may come only after
        // the accepted one.
        QSignalSpy answered(game, &CSpellingBeeManager::sig_quitRoom_T);
        QTest::mouseClick(room->quitButton(), Qt::LeftButton);
        QVERIFY(answered.wait(5000));
        QCOMPARE(field(lastTo("/im/leaveRoom"), "room_id"), QStringLiteral("room_77"));
        QCOMPARE(quit.count(), 0);
        QCOMPARE(home->stack()->currentWidget(), home->roomPage());
        f.server.setPathReply("/im/leaveRoom", CompetitionFixture::answer(200));
        QTest::mouseClick(room->quitButton(), Qt::LeftButton);
        QVERIFY(answered.wait(5000));
        QCOMPARE(quit.count(), 1);
        QCOMPARE(home->stack()->currentWidget(), home->homePage());
        QVERIFY(home->startButton()->isEnabled());
        QVERIFY(home->createRoomButton()->isEnabled());
        QCOMPARE(row->card(0)->uid(), 0);  // the manager emptied the row
    }

    void friendRoomCountdown()
    {
        // Type 2 and not yet in a game, so the page opens in the friend room and the start message
        // below leads to the countdown instead of the matched-game text.
        Widget_SpellingBeeV2 *home = openCompetition(roomAnswer("r_c", 0, 2));
        QVERIFY(home);
        Widget_Spellingbee_Room *room = home->roomPage();
        QCOMPARE(home->stack()->currentWidget(), room);
        emit game->sig_im_startGame();  // a friend room: the countdown
        QStringList shown{room->secondsLabel()->text()};
        QCOMPARE(room->currentPage()->objectName(), QStringLiteral("pageGame"));
        QVERIFY(room->countdownTimer()->isActive());
        QCOMPARE(room->countdownTimer()->interval(), 1000);
        // One tick moves the countdown off its first digit, so the restart that follows has
        // something to undo.
        room->countdownTick();
        shown << room->secondsLabel()->text();
        // Started again from 3 during the countdown.
        room->setGameRoomStatus(1);
        QCOMPARE(room->secondsLabel()->text(), QStringLiteral("3"));
        // The digits seen before the restart are dropped; the list compared below covers the
        // second countdown only.
        shown.clear();
        shown << room->secondsLabel()->text();
        // Two ticks take the label from 3 over 2 to 1, and it must stay visible throughout. The
        // third tick is made separately below because it ends the countdown.
        for (int second = 1; second <= 2; ++second) {
            room->countdownTick();
            QVERIFY(room->secondsLabel()->isVisibleTo(room));
            shown << room->secondsLabel()->text();
        }
        QCOMPARE(shown, QStringList({"3", "2", "1"}));
        QVERIFY(!room->gameBeginPicture()->isVisibleTo(room));
        room->setGameRoomStatus(7);  // changes nothing
        QCOMPARE(room->currentPage()->objectName(), QStringLiteral("pageGame"));
        // Third second: the game-begins picture, the digit 0 never shown.
        room->countdownTick();
        QVERIFY(!room->secondsLabel()->isVisibleTo(room));
        QVERIFY(!room->captionLabel()->isVisibleTo(room));
        QVERIFY(room->gameBeginPicture()->isVisibleTo(room));
        QVERIFY(!room->gameRunningPicture()->isVisibleTo(room));
        QVERIFY(!room->countdownTimer()->isActive());
        QVERIFY(room->gameBeginTimer()->isActive());
        QCOMPARE(room->gameBeginTimer()->interval(), 2000);
        QVERIFY(room->gameBeginTimer()->isSingleShot());
        // Fifth second: the game-in-progress picture and the book list.
        room->showGameRunning();
        QVERIFY(!room->gameBeginPicture()->isVisibleTo(room));
        QVERIFY(room->gameRunningPicture()->isVisibleTo(room));
        QCOMPARE(ui->windows().bookshelf()->getContent()->currentPage(), 1);
        // The slot was called by hand while the single-shot timer was still running. Stopping it
        // keeps it from firing during a later case and switching pages there.
        room->gameBeginTimer()->stop();
    }

    void invitationLinkEncodesTheRoomId()
    {
        // Letters, digits, underscore and hyphen need no escaping in a URL, so a usual room id
        // appears unchanged.
        QCOMPARE(Widget_Spellingbee_Room::invitationLink("r_1-A"),
                 QLatin1String(kWebHost) + QStringLiteral("/webView/callApp.html?game_id=r_1-A"));
        // The & becomes %26, the = becomes %3D and the space %20, so the whole id stays one value
        // of game_id instead of splitting into further parameters.
        QCOMPARE(Widget_Spellingbee_Room::invitationLink("a&b=c d"),
                 QLatin1String(kWebHost) + QStringLiteral("/webView/callApp.html?game_id=a%26b%3Dc%20d"));
        // An empty id still gives a complete link with an empty value; the function does not
        // reject it.
        QVERIFY(Widget_Spellingbee_Room::invitationLink("").endsWith("game_id="));
    }

private:
    // Hands the manager a listMember message directly, as if the messaging library had delivered
    // it. The list stands for the whole room, so members left out of it count as gone.
    void dispatchMembers(const QJsonArray &members)
    {
        game->dispatchImMsg(QStringLiteral("listMember"), {{"member_list", members}});
    }
};

// The application object is made first because the test's members and widgets need it, and as the
// first local it is also destroyed last, after the translator held by the test.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestSpellingBeePages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_spellingbeepages.moc"
