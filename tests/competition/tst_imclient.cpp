// The messaging client against the fake messaging library and a scripted
// service on 127.0.0.1: initialisation, the sign-in chain, received batches,
// the forced sign-out and signing out.
#include <QCoreApplication>
#include <QMutex>
#include <QSignalSpy>
#include <QtTest>

#include "CompetitionFixture.h"
#include "support/Waits.h"
#include "common/CImDeploySettings.h"
#include "manager/CUserJobManager.h"

namespace {
// Guards g_log, because Qt calls a message handler on whichever thread logs.
QMutex g_logMutex;
QStringList g_log;
// Set while a capture is running. It stays null until the install call has returned, so captureLog
// tests it before forwarding.
QtMessageHandler g_previousHandler = nullptr;

// Keeps a copy of each message and hands it on, so the test's normal output is not lost. The inner
// block releases the mutex before forwarding: a previous handler that logged something itself
// would otherwise block on it.
void captureLog(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker locker(&g_logMutex);
        g_log << text;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

QJsonObject signContent(int uid, const QString &sign)
{
    return {{QStringLiteral("uid"), uid}, {QStringLiteral("sign"), sign}};
}
} // namespace

// The client, the game manager and the fake library live on from test to test, and Qt Test runs
// the slots in declaration order. init() signs out and resets the competition, but it does not
// reset the fake's call counts. Tests after the first therefore note a count beforehand and
// compare with that plus one or two, never with an absolute number.
class TestImClient : public QObject
{
    Q_OBJECT

private:
    CompetitionFixture f;
    // The shared instance, fetched only after the fixture is set up and not owned here.
    CIMSdkManager *client = nullptr;

    // Clearing comes first, so neither replies nor recorded requests of an earlier sign-in leak
    // into this one and request counts start from zero. Paths other than the two named get the
    // default answer.
    void scriptSignIn(const ScriptedReply &imUser, const ScriptedReply &getSign)
    {
        f.server.clearScript();
        f.server.clearRequests();
        f.server.setDefaultReply(CompetitionFixture::answer(200));
        f.server.setPathReply("/im/imUser", imUser);
        f.server.setPathReply("/im/getSign", getSign);
    }
    // Compares the whole path. The query is recorded apart from it, so parameters do not affect
    // the count.
    int requestsTo(const QByteArray &path) const
    {
        int n = 0;
        for (const RecordedRequest &request : f.server.requests())
            n += request.path == path ? 1 : 0;
        return n;
    }
    // Signs in through the whole chain and waits for the library's result.
    void signIn()
    {
        scriptSignIn(CompetitionFixture::answer(200),
                     CompetitionFixture::answer(200, signContent(7001, QStringLiteral("sig-abc"))));
        const int logins = f.im->callCount(QStringLiteral("login"));
        // A result of 0 only means the library is initialised. The two requests and the library
        // login follow while the event loop runs, hence the retrying checks below.
        QCOMPARE(client->initSdk(), 0);
        QTRY_COMPARE(f.im->callCount(QStringLiteral("login")), logins + 1);
        QTRY_VERIFY(client->getIsLogin());
    }
    // The author sits in a waiting friend room.
    void enterRoom(const QString &roomId)
    {
        // Hands the manager an answer directly, without a request to the server. The room id it
        // carries is the one that received group messages are later matched against.
        CSpellingBeeManager::getInstance()->asynBack(
            5005, CompetitionFixture::body(200, QJsonObject{{QStringLiteral("roomid"), roomId}}));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(f.setUp());
        client = CIMSdkManager::getInstance();
    }
    void cleanupTestCase() { f.tearDown(); }
    void init()
    {
        // Comes first, so each test starts signed out whatever the previous one left, even one
        // that stopped at a failed check.
        client->logout();
        CompetitionFixture::resetCompetition();
        f.bridge.events.clear();
        // The kick test's hook captures its local variables by reference, so it must not survive
        // into another test.
        f.bridge.onKickedOut = nullptr;
    }

    // Runs first: the library is initialised once per run.
    void initialisesOnceWithTheConfigurationTexts()
    {
        // Both replies refuse, so each sign-in stops after its account request and the counts
        // below stay predictable.
        scriptSignIn(CompetitionFixture::answer(500), CompetitionFixture::answer(500));
        f.im->failNextInit(CImBackend::ErrorNotInitialised);
        QCOMPARE(client->initSdk(), int(CImBackend::ErrorNotInitialised));
        QCOMPARE(f.im->callCount(QStringLiteral("setConfig")), 0);
        // The failed call must not start the chain. Absence can only be shown by waiting a while
        // before counting.
        waits::expectNothingFor(200, "a messaging sign-in after the failed initialisation");
        QCOMPARE(requestsTo("/im/imUser"), 0);

        // The same call again must retry the library, so a failed initialisation may not be
        // remembered as done.
        QCOMPARE(client->initSdk(), 0);
        QVERIFY(f.server.waitForRequests(1));
        // Now the library is ready and must be left alone, yet the sign-in starts afresh. Waiting
        // for one request before this call and for two after it ties each request to its own call.
        QCOMPARE(client->initSdk(), 0);
        QVERIFY(f.server.waitForRequests(2));
        QCOMPARE(f.im->callCount(QStringLiteral("init")), 2);  // the failed one and one more
        QCOMPARE(f.im->callCount(QStringLiteral("setConfig")), 1);
        QCOMPARE(requestsTo("/im/imUser"), 2);  // every sign-in starts at the account request

        const CFakeImBackend::Call init = f.im->lastCall(QStringLiteral("init"));
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/logs/imsdk");
        // Compared as parsed objects, so key order and spacing in the text do not matter.
        QCOMPARE(QJsonDocument::fromJson(init.args.at(1).toUtf8()).object(),
                 QJsonObject({{QStringLiteral("sdk_config_config_file_path"), folder},
                              {QStringLiteral("sdk_config_log_file_path"), folder}}));
        QCOMPARE(init.args.at(0), QStringLiteral("1400000001"));  // the setting's default
        const CFakeImBackend::Call config = f.im->lastCall(QStringLiteral("setConfig"));
        QCOMPARE(QJsonDocument::fromJson(config.args.at(0).toUtf8()).object(),
                 QJsonObject({{QStringLiteral("set_config_log_level"), 0},
                              {QStringLiteral("set_config_callback_log_level"), 0},
                              {QStringLiteral("set_config_is_log_output_console"), false}}));
        // Callbacks: messages first, then the forced sign-out.
        QStringList order;
        // A missing name gives index -1. Without the forced sign-out callback the comparison
        // fails, but a missing message callback would pass as -1, which the count after it
        // catches. That count also shows that repeated calls register no second callback.
        for (const CFakeImBackend::Call &call : f.im->calls())
            order << call.name;
        QVERIFY(order.indexOf(QStringLiteral("addRecvNewMsgCallback"))
                < order.indexOf(QStringLiteral("setKickedOfflineCallback")));
        QCOMPARE(f.im->callCount(QStringLiteral("addRecvNewMsgCallback")), 1);
    }

    void signsInThroughAccountAndSignature()
    {
        // Installed just before the sign-in, so the capture covers the whole chain from the
        // account request to the library's result.
        g_previousHandler = qInstallMessageHandler(captureLog);
        signIn();
        // Put back before any check of this test, since a failing check returns at once and would
        // leave the capture installed.
        qInstallMessageHandler(g_previousHandler);
        const CFakeImBackend::Call login = f.im->lastCall(QStringLiteral("login"));
        QCOMPARE(login.args, QStringList({QStringLiteral("7001"), QStringLiteral("sig-abc")}));
        const QList<RecordedRequest> requests = f.server.requests();
        // Exactly two: the script helper emptied the record, and a finished sign-in asks for
        // nothing more.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).path, QByteArray("/im/imUser"));
        QCOMPARE(requests.at(1).path, QByteArray("/im/getSign"));
        QVERIFY(requests.at(1).query.startsWith("unique_code="));
        // The signature is a credential: nothing logged it.
        QMutexLocker locker(&g_logMutex);
        // An empty log would let the loop below pass without having looked at anything.
        QVERIFY(!g_log.isEmpty());
        for (const QString &line : qAsConst(g_log))
            QVERIFY2(!line.contains(QStringLiteral("sig-abc")), qPrintable(line));
    }

    void noLoginWithoutAccountOrSignature_data()
    {
        QTest::addColumn<ScriptedReply>("imUser");
        QTest::addColumn<ScriptedReply>("getSign");
        // How many signature requests the row expects: 0 when the chain ends at the account
        // answer, 1 when it ends at the signature answer.
        QTest::addColumn<int>("signRequests");
        // Rows that fail at the account stage still get this usable signature, so a chain that
        // wrongly went on would end in a login and be noticed.
        const ScriptedReply good = CompetitionFixture::answer(200, signContent(7001, QStringLiteral("s")));
        QTest::newRow("account refused") << CompetitionFixture::answer(500) << good << 0;
        QTest::newRow("account request fails") << ScriptedReply::raw("oops", 500) << good << 0;
        // The refusal carries a valid uid and signature, so only its code can stop the login.
        QTest::newRow("signature refused") << CompetitionFixture::answer(200)
                                           << CompetitionFixture::answer(500, signContent(7001, "s")) << 1;
        QTest::newRow("uid 0") << CompetitionFixture::answer(200)
                               << CompetitionFixture::answer(200, signContent(0, "s")) << 1;
        QTest::newRow("empty signature") << CompetitionFixture::answer(200)
                                         << CompetitionFixture::answer(200, signContent(7001, QString())) << 1;
    }
    void noLoginWithoutAccountOrSignature()
    {
        QFETCH(ScriptedReply, imUser);
        QFETCH(ScriptedReply, getSign);
        QFETCH(int, signRequests);
        scriptSignIn(imUser, getSign);
        const int logins = f.im->callCount(QStringLiteral("login"));
        // Still 0 in every row: a sign-in that fails later is not reported through this result.
        QCOMPARE(client->initSdk(), 0);
        // For "uid 0" this waits for 1 + 1 = 2 requests, for "account refused" for 1 + 0 = 1. The
        // count is read again once no request is open, which catches a further one sent in
        // reaction to the last answer.
        QVERIFY(f.server.waitForRequests(1 + signRequests));
        // Every answer is applied and let go; nothing followed the last one.
        QVERIFY(f.requests->waitUntilNoneOpen());
        QCOMPARE(f.server.requestCount(), 1 + signRequests);
        QCOMPARE(f.im->callCount(QStringLiteral("login")), logins);
        QVERIFY(!client->getIsLogin());
    }

    void failedLibraryLoginLeavesSignedOut()
    {
        scriptSignIn(CompetitionFixture::answer(200),
                     CompetitionFixture::answer(200, signContent(7001, QStringLiteral("s"))));
        // Must be set before the sign-in starts, as it applies to the next login. Both service
        // answers are good here, so the library's refusal is the only cause.
        f.im->setNextLoginResult(CImBackend::ErrorSignatureRejected);
        const int logins = f.im->callCount(QStringLiteral("login"));
        client->initSdk();
        QTRY_COMPARE(f.im->callCount(QStringLiteral("login")), logins + 1);
        // The login call is counted when it is made, while its result comes afterwards. Checking
        // straight away could pass merely because the result was still on its way.
        f.im->drain();
        QVERIFY(!client->getIsLogin());
    }

    void loginResultAfterLogoutChangesNothing()
    {
        // Holding the result keeps the login unfinished, so the sign-out below falls between the
        // call and its answer. The success released afterwards belongs to an abandoned sign-in and
        // must not mark the client as signed in.
        f.im->holdLoginResults(true);
        scriptSignIn(CompetitionFixture::answer(200),
                     CompetitionFixture::answer(200, signContent(7001, QStringLiteral("s"))));
        const int logins = f.im->callCount(QStringLiteral("login"));
        client->initSdk();
        QTRY_COMPARE(f.im->callCount(QStringLiteral("login")), logins + 1);
        client->logout();
        f.im->holdLoginResults(false);
        f.im->releaseLogin();
        f.im->drain();
        QVERIFY(!client->getIsLogin());
        // The sign-out reached the library although the sign-in had not
        // finished, so no session is left behind.
        QCOMPARE(f.im->lastCall(QStringLiteral("logout")).name, QStringLiteral("logout"));
    }

    void logoutIsIdempotent()
    {
        signIn();
        // Two sign-outs in a row reach the library once. The hook then needs a new sign-in before
        // it, because a client already signed out makes no library call; that gives before + 2.
        const int before = f.im->callCount(QStringLiteral("logout"));
        client->logout();
        client->logout();
        QCOMPARE(f.im->callCount(QStringLiteral("logout")), before + 1);
        QVERIFY(!client->getIsLogin());
        // Signing out of the writing service goes through the same sign-out.
        signIn();
        CJobManager::getInstance()->hooks().logoutIm();
        QCOMPARE(f.im->callCount(QStringLiteral("logout")), before + 2);
    }

    void batchesReachTheManagerOnTheGuiThreadInOrder()
    {
        signIn();
        // Group messages are matched against this room, so it has to be entered before the first
        // delivery.
        enterRoom(QStringLiteral("room_1"));
        CSpellingBeeManager *game = CSpellingBeeManager::getInstance();
        QStringList seen;
        bool onGuiThread = true;
        // The direct connection runs the lambda on the emitting thread, so the thread check means
        // something. An automatic connection would move the call to this object's thread and hide
        // an emission from the wrong one.
        QMetaObject::Connection connection = connect(
            game, &CSpellingBeeManager::sig_imMsg, this, [&](const QString &funcType, const QJsonObject &content) {
                onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
                seen << funcType + QLatin1Char(':') + content.value(QStringLiteral("note")).toString();
            },
            Qt::DirectConnection);
        auto text = [](const char *funcType, const QString &note) {
            return CFakeImBackend::messageText(QStringLiteral("code"), QLatin1String(funcType),
                                               {{QStringLiteral("note"), note}});
        };
        // Two messages in one batch, then an element of another type, an
        // element without a type and one of a batch that is no JSON.
        f.im->deliverBatch(CFakeImBackend::batch(QStringLiteral("room_1"), 2, QStringLiteral("svc"),
                                                 {text("rankingList", QStringLiteral("一")),
                                                  text("listMember", QStringLiteral("二"))}));
        // The image element carries a well-formed message text, so only its type can be the reason
        // it is dropped. The untyped one next to it is read as text and must arrive.
        QJsonObject image{{QStringLiteral("elem_type"), 1},
                          {QStringLiteral("text_elem_content"), QString::fromUtf8(text("x", "image"))}};
        QJsonObject untyped{{QStringLiteral("text_elem_content"), QString::fromUtf8(text("rankingList", "三"))}};
        QJsonObject message{{QStringLiteral("conv_id"), QStringLiteral("room_1")},
                            {QStringLiteral("conv_type"), 2},
                            {QStringLiteral("message_elem_array"), QJsonArray{image, untyped}}};
        f.im->deliverBatch(QJsonDocument(QJsonArray{message}).toJson());
        f.im->deliverBatch("not json");
        // Another room's group and a one-to-one message are dropped.
        f.im->deliverBatch(CFakeImBackend::batch(QStringLiteral("room_2"), 2, QStringLiteral("svc"),
                                                 {text("rankingList", QStringLiteral("other room"))}));
        // Has the right room id but conversation type 1 instead of 2, so the id alone must not let
        // it through.
        f.im->deliverBatch(CFakeImBackend::batch(QStringLiteral("room_1"), 1, QStringLiteral("svc"),
                                                 {text("rankingList", QStringLiteral("direct"))}));
        // Doubles as an end marker: since order is kept, its arrival means everything delivered
        // before it has been dealt with.
        f.im->deliverBatch(CFakeImBackend::batch(QStringLiteral("room_1"), 2, QStringLiteral("svc"),
                                                 {text("endGameSoon", QStringLiteral("四"))}));
        f.im->drain();
        // Two from the first batch, the untyped element and the end marker make 4. A wrongly
        // accepted message would show up in the exact list compared below.
        QTRY_COMPARE(seen.size(), 4);
        disconnect(connection);
        QCOMPARE(seen, QStringList({QStringLiteral("rankingList:一"), QStringLiteral("listMember:二"),
                                    QStringLiteral("rankingList:三"), QStringLiteral("endGameSoon:四")}));
        QVERIFY(onGuiThread);
    }

    void matchedRoomIsAnnouncedByItsFirstMessage()
    {
        signIn();
        CSpellingBeeManager *game = CSpellingBeeManager::getInstance();
        // This answer names no room, so the author waits without a room id and the first matching
        // message has to supply it.
        game->asynBack(5002, CompetitionFixture::body(200, QJsonObject{{QStringLiteral("over_word"), 300}}));
        QCOMPARE(game->roomStatus(), RoomStatus_Waiting);
        QSignalSpy messages(game, &CSpellingBeeManager::sig_imMsg);
        const QJsonObject announce{{QStringLiteral("roomid"), QStringLiteral("m_9")},
                                   {QStringLiteral("room_type"), 1}};
        // A message naming another room than its conversation is not the author's.
        f.im->deliverBatch(CFakeImBackend::batch(
            QStringLiteral("m_8"), 2, QStringLiteral("svc"),
            {CFakeImBackend::messageText(QStringLiteral("code"), QStringLiteral("startGame"), announce)}));
        // The same content as before, now in the conversation it names. The room is taken over
        // from it, and one signal in total shows that the mismatched message was not passed on.
        f.im->deliverBatch(CFakeImBackend::batch(
            QStringLiteral("m_9"), 2, QStringLiteral("svc"),
            {CFakeImBackend::messageText(QStringLiteral("code"), QStringLiteral("startGame"), announce)}));
        f.im->drain();
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(game->roomId(), QStringLiteral("m_9"));
        QTRY_COMPARE(game->roomStatus(), RoomStatus_Playing);
    }

    void levelMessagesOnlyFromTheServiceAccount()
    {
        signIn();
        // A reference to the shared record, so the later checks read the current level and not a
        // copy.
        TS_Author_Info &author = CPublicManager::getInstance()->authorInfo();
        // Memory and database both start at 2, the level the message gives as the author's own, so
        // the change to 3 fits when it comes from the right sender.
        author.userLevel = 2;
        QVERIFY(CInkfarnDb::getInstance()->updateUser(author));
        const QJsonObject change{{QStringLiteral("own_level_id"), 2}, {QStringLiteral("level_id"), 3}};
        const QByteArray text = CFakeImBackend::messageText(QStringLiteral("level"), QStringLiteral("upgrade"), change);
        // Forged: another author sends the level change.
        f.im->deliverBatch(CFakeImBackend::batch(CImDeploySettings::serviceAccount(), 1, QStringLiteral("mallory"), {text}));
        f.im->drain();
        // Watches the stored level for the whole interval, because a dropped message gives no
        // signal to wait for. The level in memory is checked separately.
        QVERIFY(waits::nothingHappensFor(
            200, [] { return CompetitionFixture::storedLevel() != 2; }, "the forged level change applied"));
        QCOMPARE(author.userLevel, 2);
        // From the service's account it is applied.
        f.im->deliverBatch(CFakeImBackend::batch(CImDeploySettings::serviceAccount(), 1, CImDeploySettings::serviceAccount(), {text}));
        f.im->drain();
        QTRY_COMPARE(CompetitionFixture::storedLevel(), 3);
        QCOMPARE(author.userLevel, 3);
    }

    void roomStatusWaitsForTheSignInWithoutReentry()
    {
        enterRoom(QStringLiteral("room_5"));
        QCOMPARE(CSpellingBeeManager::getInstance()->roomStatus(), RoomStatus_Waiting);
        scriptSignIn(CompetitionFixture::answer(200),
                     CompetitionFixture::answer(200, signContent(7001, QStringLiteral("s"))));
        // The service names no room, which contradicts the waiting room_5 known locally. The
        // result thus shows whether the service was asked.
        f.server.setPathReply("/im/isInRoom", CompetitionFixture::answer(200, QJsonObject{{QStringLiteral("roomid"), QString()}}));
        QVERIFY(!client->getIsLogin());
        // No status value is expected to be -1, so a timer that never fired fails the comparison
        // below.
        int inner = -1;
        // While the first caller waits for the messaging sign-in, a second
        // one gets the status as known; then the sign-in comes.
        QTimer::singleShot(50, this, [&]() {
            inner = CSpellingBeeManager::getInstance()->getRoomStatus();
            client->initSdk();
        });
        const SpellingBee_Room_Status outer = CSpellingBeeManager::getInstance()->getRoomStatus();
        QCOMPARE(inner, int(RoomStatus_Waiting));
        QCOMPARE(outer, RoomStatus_NoRoom);
        // Only the outer call asked the service; the inner one answered from what was known.
        QCOMPARE(requestsTo("/im/isInRoom"), 1);
        QVERIFY(CSpellingBeeManager::getInstance()->roomId().isEmpty());
    }

    void kickSavesThenTellsTheWindows()
    {
        signIn();
        T_UserConf &conf = CPublicManager::getInstance()->userConf();
        // Flips between 0 and 1 in memory only, so finding the new value in the database proves
        // that the kick saved the settings.
        conf.systemConf.isSound = 1 - conf.systemConf.isSound;
        const int expectedSound = conf.systemConf.isSound;
        int storedSoundAtQuestion = -1;
        // Runs at the moment of the notice. Reading the database here, and not after the sign-out,
        // shows that saving was finished before the windows were told.
        f.bridge.onKickedOut = [&]() {
            storedSoundAtQuestion = StoreQueries::scalar(
                QStringLiteral("select isSound from tb_system_conf where uid = ?"), {CompetitionFixture::kUid}).toInt();
            // A second kick while the windows tell the author joins this sign-out.
            f.im->kick();
            f.im->drain();
            QCoreApplication::processEvents();
        };
        // Together with the one in the hook this makes three kicks, which must lead to a single
        // sign-out and a single notice.
        f.im->kick();
        f.im->kick();
        f.im->drain();
        QTRY_VERIFY(f.bridge.events.contains(QStringLiteral("kickedOut")));
        waits::expectNothingFor(200, "a second sign-out or notice for the joined kicks");
        // A copy, so both positions below come from the same list.
        const QStringList events = f.bridge.events;
        QCOMPARE(events.count(QStringLiteral("kickedOut")), 1);
        const int save = events.indexOf(QStringLiteral("saveChapter"));
        const int told = events.indexOf(QStringLiteral("kickedOut"));
        // Without the first condition a missing save, at index -1, would count as coming before
        // the notice.
        QVERIFY2(save >= 0 && told > save, qPrintable(events.join(QLatin1Char(','))));
        QCOMPARE(storedSoundAtQuestion, expectedSound);
        QVERIFY(!client->getIsLogin());
        // The author is signed out of the writing service too.
        QCOMPARE(CPublicManager::getInstance()->authorInfo().uid, 0);
        TS_Author_Info &author = CPublicManager::getInstance()->authorInfo();
        // Puts back the identity that the sign-out cleared. With an author present again, the
        // quiet after the next kick cannot be explained by a uid of 0.
        author.uid = CompetitionFixture::kUid;
        CPublicManager::getInstance()->userConf().uid = CompetitionFixture::kUid;
        CInkfarnHttp::getInstance()->setSessionCode(CompetitionFixture::kUid, QStringLiteral("session-code"));
        // A kick after the sign-out does nothing.
        f.bridge.events.clear();
        f.im->kick();
        f.im->drain();
        // Any event counts, so a save without a notice would fail this too.
        QVERIFY(waits::nothingHappensFor(
            200, [&] { return !f.bridge.events.isEmpty(); }, "anything done for a kick after the sign-out"));
    }
};

// Creates the application object that the GUI thread check and the log folder path depend on, then
// runs the slots.
QTEST_MAIN(TestImClient)
#include "tst_imclient.moc"
