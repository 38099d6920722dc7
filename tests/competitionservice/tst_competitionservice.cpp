// The typing competition of the local service, played by scripted authors:
// rooms and games over loopback HTTP, their messages through the messaging
// hub, received by the program's own loopback messaging backend.

#include <QtTest>

#include "CLocalServiceProcess.h"
#include "CServiceClient.h"
#include "ServiceStoreEdit.h"
#include "platform/im/CImLoopbackBackend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QTcpServer>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

namespace {

// Written to service.ini for the service and used as the key in signatureWithExpiry. Both sides
// must share it, or the recomputed signature in hubLoginNeedsAValidSignature no longer equals the
// issued one.
const QByteArray kSignSecret = "competition-test-secret";
// The friend game reaches this in five reports of 12 words (12, 24, 36, 48, 60). Changing it also
// shifts the points in that loop where the ranking is checked.
constexpr int kTargetWords = 60;
// Long enough for the friend game's five reports, each of which waits for a ranking 300 ms apart,
// so about 1.5 seconds in all. A shorter limit could end that game by time instead of by target.
constexpr int kTimeLimitSecs = 3;
constexpr int kTickMs = 100;
// Marks a result no callback has written yet. It must differ from every code the backend reports,
// because some tests wait for the value to change from it.
constexpr int kNoAnswer = -999;

// For failure messages. The cut to 600 characters comes after decoding, so it cannot split a
// multi-byte character in the Chinese texts.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)).left(600);
}

// An answer without a content object gives an empty one, so lookups chained on it yield 0 or an
// empty string instead of failing.
QJsonObject content(const QJsonObject &envelope)
{
    return envelope.value(QStringLiteral("content")).toObject();
}

// Listening on port 0 lets the system choose a free port. The probe closes when it goes out of
// scope, which frees the port for the service to bind. If listening fails the result is 0, which
// initTestCase rejects.
int freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// What one author's messaging backend received, from its worker thread.
struct TS_Inbox
{
    // Guards the message list alone; the other fields are atomic. It is mutable so that the const
    // readers can lock it.
    mutable QMutex mutex;
    QList<QJsonObject> messages;   // conv_id, conv_type, sender, sceneType, funcType, content
    // Counts up over the inbox's whole life and is not reset when a player connects again, so
    // tests compare it with totals.
    std::atomic<int> kicks{0};
    std::atomic<int> loginCode{kNoAnswer};
    // Set once a message or login callback runs on the thread that called connectHub, and never
    // cleared, so one late check covers all earlier callbacks.
    std::atomic<bool> calledOnGuiThread{false};

    // Flattens a batch into one entry per message element. The element's text is itself a JSON
    // document stored as a string, hence the second parse. A batch that is not a JSON array adds
    // nothing; an element whose text does not parse is still added, without sceneType, funcType
    // and content.
    void receive(const QByteArray &batch)
    {
        for (const QJsonValue &item : QJsonDocument::fromJson(batch).array()) {
            const QJsonObject message = item.toObject();
            for (const QJsonValue &element : message.value(QStringLiteral("message_elem_array")).toArray()) {
                const QJsonObject text = QJsonDocument::fromJson(
                    element.toObject().value(QStringLiteral("text_elem_content")).toString().toUtf8()).object();
                // Taken after parsing and released at the end of each element, so a reader on the
                // test thread waits only for an append. It may therefore see part of a batch,
                // which is why tests poll for a count.
                QMutexLocker lock(&mutex);
                messages.append(QJsonObject{
                    {QStringLiteral("conv_id"), message.value(QStringLiteral("conv_id"))},
                    {QStringLiteral("conv_type"), message.value(QStringLiteral("conv_type"))},
                    {QStringLiteral("sender"), message.value(QStringLiteral("message_sender"))},
                    {QStringLiteral("sceneType"), text.value(QStringLiteral("sceneType"))},
                    {QStringLiteral("funcType"), text.value(QStringLiteral("funcType"))},
                    {QStringLiteral("content"), text.value(QStringLiteral("content"))}});
            }
        }
    }
    // Entries are never removed, so this is a total since the inbox was made. Tests wait for
    // absolute numbers: after a room is opened and seven authors join, its owner has eight
    // listMember messages.
    int count(const QString &funcType) const
    {
        QMutexLocker lock(&mutex);
        int n = 0;
        for (const QJsonObject &message : messages)
            n += message.value(QStringLiteral("funcType")).toString() == funcType;
        return n;
    }
    // Searches from the newest entry back and returns an empty object if there is none, so callers
    // first wait until count shows the message has come. The result is a copy and stays valid
    // after the lock is released.
    QJsonObject last(const QString &funcType) const
    {
        QMutexLocker lock(&mutex);
        for (int i = messages.size() - 1; i >= 0; --i)
            if (messages.at(i).value(QStringLiteral("funcType")).toString() == funcType)
                return messages.at(i);
        return {};
    }
    // Types in order of arrival, for checks on which message came before another.
    QStringList funcTypes() const
    {
        QMutexLocker lock(&mutex);
        QStringList types;
        for (const QJsonObject &message : messages)
            types << message.value(QStringLiteral("funcType")).toString();
        return types;
    }
};

// One author as the tests see it: an HTTP session, a connection to the messaging hub and what that
// connection received. The unique pointers make it movable but not copyable, so the helpers fill
// in a player passed by reference.
struct TS_Player
{
    std::unique_ptr<CServiceClient> http;
    int uid = 0;
    QString nicker;
    std::unique_ptr<CImLoopbackBackend> im;
    // Shared because the backend's callbacks hold their own reference. They can still write to it
    // from the worker thread while the player is being moved or destroyed.
    std::shared_ptr<TS_Inbox> inbox = std::make_shared<TS_Inbox>();

    QJsonObject get(const char *path, const TS_Params &params = {})
    {
        return http->get(QString::fromLatin1(path), params);
    }
    QJsonObject post(const char *path, const TS_Params &params = {})
    {
        return http->post(QString::fromLatin1(path), params);
    }
};

// Keeps the order of the entries, so comparing the result with an expected list checks the ranking
// and not just who took part. An entry without a uid shows up as 0.
QList<int> uidsOf(const QJsonArray &entries)
{
    QList<int> uids;
    for (const QJsonValue &entry : entries)
        uids << entry.toObject().value(QStringLiteral("uid")).toInt();
    return uids;
}

} // namespace

// Evaluates the envelope once, which matters because the argument is usually a request with side
// effects. The do-while makes it a single statement, usable under an unbraced if or for. On
// failure QVERIFY2 returns from the enclosing function only, so it fits void functions, and
// callers of a helper must check QTest::currentTestFailed() themselves.
#define EXPECT_CODE(envelope, expected)                                                            \
    do {                                                                                           \
        const QJsonObject e_ = (envelope);                                                         \
        QVERIFY2(e_.value(QStringLiteral("code")).toInt() == (expected), qPrintable(compact(e_))); \
    } while (0)

// Runs all tests against one service process with one data directory. Qt Test calls the slots in
// the order declared here. Tests register new authors instead of reusing those of earlier tests,
// so room membership, scores and message counts start fresh for each of them.
class TestCompetitionService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void hubLoginNeedsAValidSignature_data();
    void hubLoginNeedsAValidSignature();
    void secondLoginKicksTheOlderConnection();
    void friendRoomTakesTheKeptPenName();
    void friendRoomMembersOwnerAndLimit();
    void friendGameRanksAndEndsAtTarget();
    void matchedGameStartsAtMatchSizeAndEndsAtTimeLimit();
    void forgedWordCountsAreRefused();
    void aRestartEndsTheRunningGameWithItsResultOnce();
    void invitationPageHandsTheRoomToTheProgram();

private:
    // Registers and signs in over HTTP without touching the hub. It must come before connectHub,
    // which needs the session to fetch a signature.
    void newAuthor(TS_Player &player);
    void connectHub(TS_Player &player);
    // Both players must already be connected to the hub with inboxes that have seen no game,
    // because it waits for exactly one startGame in each.
    void startFriendGame(TS_Player &owner, TS_Player &guest, QString *roomId);
    // Two new authors on the hub, in a friend game the owner started.
    void twoAuthorsInAGame(TS_Player &owner, TS_Player &guest, QString *roomId);
    QString signatureWithExpiry(const QString &uid, qint64 expiry) const;

    // Holds service.ini and is handed to the service again on restart. Declared before m_service,
    // so it is destroyed after it and the directory outlives the process object.
    QTemporaryDir m_dataDir;
    CLocalServiceProcess m_service;
    QUrl m_hubUrl;
    // Raised before use, so every author gets a phone number of their own; it also numbers the pen
    // names.
    int m_phoneCounter = 0;
};

void TestCompetitionService::initTestCase()
{
    QVERIFY(m_dataDir.isValid());
    // Setting this environment variable, to any value, keeps the directory after the run so the
    // service's data can be inspected.
    m_dataDir.setAutoRemove(!qEnvironmentVariableIsSet("INKFARN_KEEP_TEST_DATA"));
    const int hubPort = freeLoopbackPort();
    QVERIFY(hubPort > 0);
    {
        // The enclosing block matters: the settings are written to disk when this object is
        // destroyed, and the service must find the finished file when it starts.
        QSettings ini(m_dataDir.path() + QStringLiteral("/service.ini"), QSettings::IniFormat);
        // Two authors fill a match, so the second call to matchRoom is the one that starts the
        // game.
        ini.setValue(QStringLiteral("competition/matchSize"), 2);
        ini.setValue(QStringLiteral("competition/targetWords"), kTargetWords);
        ini.setValue(QStringLiteral("competition/timeLimitSecs"), kTimeLimitSecs);
        // Three ticks of kTickMs. The friend game paces its word reports by these rankings.
        ini.setValue(QStringLiteral("competition/rankingIntervalMs"), 300);
        // Must stay below the time limit. With 3 seconds and a lead of 2, the notice is due about
        // one second into the game, leaving time to see it before the end.
        ini.setValue(QStringLiteral("competition/endsSoonLeadSecs"), 2);
        ini.setValue(QStringLiteral("competition/tickMs"), kTickMs);
        ini.setValue(QStringLiteral("messaging/port"), hubPort);
        // Stored as text; the secret is plain ASCII, so converting it to a string does not change
        // the key bytes.
        ini.setValue(QStringLiteral("messaging/signSecret"), QString::fromLatin1(kSignSecret));
        ini.setValue(QStringLiteral("messaging/signLifetimeSecs"), 600);
    }
    QVERIFY2(m_service.start(m_dataDir.path()), "the local service did not start");
    m_hubUrl = QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(hubPort));
}

void TestCompetitionService::cleanupTestCase()
{
    m_service.stop();
}

// Goes through the same requests a new user needs: ask for a code, register with it, log in, then
// set the session on the client. The checks return early on failure, leaving the player half
// filled, so callers test QTest::currentTestFailed() before relying on it.
void TestCompetitionService::newAuthor(TS_Player &player)
{
    // Pads the counter to eight digits after 137, so the first author gets 13700000001 and the
    // second 13700000002.
    const QString phone = QStringLiteral("137%1").arg(++m_phoneCounter, 8, 10, QLatin1Char('0'));
    player.http = std::make_unique<CServiceClient>(m_service.baseUrl());
    EXPECT_CODE(player.http->post(QStringLiteral("/author/sendCode"), {{"phone", phone}}), 200);
    // No message is really sent: the process helper supplies the code by phone number, so the
    // request above has to come first.
    const QString code = m_service.smsCodeFor(phone);
    QVERIFY(!code.isEmpty());
    // The same digest goes into registration and login. The plain password is never sent.
    const QString digest = CServiceClient::passwordDigest(QStringLiteral("secret"));
    EXPECT_CODE(player.http->post(QStringLiteral("/author/register"),
                                  {{"phone", phone}, {"code", code}, {"password", digest}, {"source", "web_windows"}}),
                200);
    const QJsonObject login = player.http->post(QStringLiteral("/author/login"), {{"phone", phone}, {"password", digest}});
    EXPECT_CODE(login, 200);
    player.uid = content(login).value(QStringLiteral("uid")).toInt();
    QVERIFY(player.uid > 0);
    // The session code is derived from the uid and the server's own time in the login answer, not
    // from the local clock. The time is read as a double because toInt would give 0 for a value
    // outside the int range.
    player.http->setSession(content(login).value(QStringLiteral("token")).toString().toLatin1(),
                            CServiceClient::sessionCode(player.uid,
                                                        qint64(login.value(QStringLiteral("server_time")).toDouble())));
    // Numbered by the phone counter, whereas the name the service keeps by itself is built from
    // the uid; friendRoomTakesTheKeptPenName depends on that one.
    player.nicker = QStringLiteral("作者%1").arg(m_phoneCounter);
    EXPECT_CODE(player.get("/im/imUser"), 200);
}

// Fetches a signature over HTTP, then uses it to log in to the hub as the same uid. Calling it
// again for a player replaces the backend but keeps the inbox, so earlier messages and kicks still
// count.
void TestCompetitionService::connectHub(TS_Player &player)
{
    const QJsonObject sign = player.get("/im/getSign");
    EXPECT_CODE(sign, 200);
    QCOMPARE(content(sign).value(QStringLiteral("uid")).toInt(), player.uid);
    const QString signature = content(sign).value(QStringLiteral("sign")).toString();
    QVERIFY(!signature.isEmpty());

    player.im = std::make_unique<CImLoopbackBackend>(m_hubUrl);
    QCOMPARE(player.im->init(1, QByteArrayLiteral("{}")), int(CImBackend::Success));
    // The callbacks capture this copy and not the player, whose address and contents may change
    // while the backend's worker thread is still delivering.
    std::shared_ptr<TS_Inbox> inbox = player.inbox;
    QThread *gui = QThread::currentThread();
    // Registered before login, so that messages delivered right after signing in are not missed.
    player.im->addRecvNewMsgCallback([inbox, gui](const QByteArray &batch) {
        if (QThread::currentThread() == gui)
            inbox->calledOnGuiThread = true;
        inbox->receive(batch);
    });
    player.im->setKickedOfflineCallback([inbox] { ++inbox->kicks; });
    // The return value only tells that the request was accepted. Whether the hub took the
    // signature arrives later, through the callback, hence the wait below.
    QCOMPARE(player.im->login(QString::number(player.uid), signature,
                              [inbox, gui](int code, const QString &, const QByteArray &) {
                                  if (QThread::currentThread() == gui)
                                      inbox->calledOnGuiThread = true;
                                  inbox->loginCode = code;
                              }),
             int(CImBackend::Success));
    QTRY_COMPARE_WITH_TIMEOUT(inbox->loginCode.load(), int(CImBackend::Success), 5000);
}

// Builds the form the service issues: the expiry in seconds, a dot, then the hex HMAC-SHA256 of
// "uid:expiry". The expiry stands in clear text but is covered by the code, so changing it alone
// breaks the signature.
QString TestCompetitionService::signatureWithExpiry(const QString &uid, qint64 expiry) const
{
    const QByteArray mac = QMessageAuthenticationCode::hash(uid.toUtf8() + ':' + QByteArray::number(expiry),
                                                            kSignSecret, QCryptographicHash::Sha256);
    return QString::number(expiry) + QLatin1Char('.') + QString::fromLatin1(mac.toHex());
}

// One accepted signature and five refused ones. Except for the row without any real signature,
// each refused row differs from a valid one in a single respect, so the refusal can be traced to
// it.
void TestCompetitionService::hubLoginNeedsAValidSignature_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("expected");
    QTest::newRow("from getSign") << "issued" << int(CImBackend::Success);
    QTest::newRow("made for another uid") << "otherUid" << int(CImBackend::ErrorSignatureRejected);
    QTest::newRow("one character changed") << "tampered" << int(CImBackend::ErrorSignatureRejected);
    QTest::newRow("expired") << "expired" << int(CImBackend::ErrorSignatureRejected);
    QTest::newRow("under another key") << "otherKey" << int(CImBackend::ErrorSignatureRejected);
    QTest::newRow("no signature at all") << "garbage" << int(CImBackend::ErrorSignatureRejected);
}

// Builds the signature for the row's kind, logs in with a backend of its own and compares the
// code. It then asks to leave a group, to confirm that the hub's view of the connection agrees
// with the login result.
void TestCompetitionService::hubLoginNeedsAValidSignature()
{
    QFETCH(QString, kind);
    QFETCH(int, expected);
    TS_Player author;
    newAuthor(author);
    if (QTest::currentTestFailed())
        return;
    const QString uid = QString::number(author.uid);
    const QString issued = content(author.get("/im/getSign")).value(QStringLiteral("sign")).toString();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QString signature = issued;
    if (kind == QLatin1String("otherUid")) {
        // Correct key and an expiry ten minutes ahead, but made for the next uid while the login
        // below presents the author's own.
        signature = signatureWithExpiry(QString::number(author.uid + 1), now + 600);
    } else if (kind == QLatin1String("tampered")) {
        // The last character is a hex digit: 0 becomes 1 and anything else becomes 0, so the
        // result is sure to differ from the issued signature.
        signature[signature.size() - 1] = signature.endsWith(QLatin1Char('0')) ? QLatin1Char('1') : QLatin1Char('0');
    } else if (kind == QLatin1String("expired")) {
        // Correct key and uid with an expiry one second in the past, so age is the sole ground for
        // refusal.
        signature = signatureWithExpiry(uid, now - 1);
    } else if (kind == QLatin1String("otherKey")) {
        const QByteArray mac = QMessageAuthenticationCode::hash(uid.toUtf8() + ":" + QByteArray::number(now + 600),
                                                                "guessed", QCryptographicHash::Sha256);
        signature = QString::number(now + 600) + QLatin1Char('.') + QString::fromLatin1(mac.toHex());
    } else if (kind == QLatin1String("garbage")) {
        signature = QStringLiteral("not-a-signature");
    }
    // Recomputes the issued signature from its own expiry. This shows that the helper follows the
    // service's format exactly; otherwise the forged rows could be refused merely for being
    // malformed.
    QCOMPARE(signatureWithExpiry(uid, issued.section(QLatin1Char('.'), 0, 0).toLongLong()), issued);

    // Written by the backend's callbacks through references. These four are declared before the
    // backend, so they are destroyed after it.
    std::atomic<int> code{kNoAnswer};
    std::atomic<bool> onGuiThread{false};
    std::atomic<int> quit{kNoAnswer};
    std::atomic<int> loggedOut{kNoAnswer};
    CImLoopbackBackend backend(m_hubUrl);
    QCOMPARE(backend.init(1, "{}"), int(CImBackend::Success));
    QThread *gui = QThread::currentThread();
    backend.login(uid, signature, [&](int result, const QString &, const QByteArray &) {
        onGuiThread = QThread::currentThread() == gui;
        code = result;
    });
    // Waits for any answer before comparing, so a wrong code is reported at once with its value
    // instead of as a timeout.
    QTRY_VERIFY_WITH_TIMEOUT(code.load() != kNoAnswer, 5000);
    QCOMPARE(code.load(), expected);
    QVERIFY(!onGuiThread);

    // Signed in or not decides whether the author may leave a group.
    backend.groupQuit(QStringLiteral("someRoom"), [&](int result, const QString &, const QByteArray &) { quit = result; });
    QTRY_VERIFY_WITH_TIMEOUT(quit.load() != kNoAnswer, 5000);
    // The room need not exist: any result other than ErrorNotLoggedIn counts as signed in. Both
    // sides are booleans, so a refused login must give that error and an accepted one must not.
    QCOMPARE(quit.load() == int(CImBackend::ErrorNotLoggedIn), expected != int(CImBackend::Success));
    backend.logout([&](int result, const QString &, const QByteArray &) { loggedOut = result; });
    // Logging out is expected to succeed in every row, including those whose login was refused.
    QTRY_COMPARE_WITH_TIMEOUT(loggedOut.load(), int(CImBackend::Success), 5000);
}

// Plays one author on two connections. It checks that the newer one takes over the room's
// messages, that leaving the group differs from leaving the room, and that the kick also works the
// other way round.
void TestCompetitionService::secondLoginKicksTheOlderConnection()
{
    TS_Player laptop;
    newAuthor(laptop);
    connectHub(laptop);
    if (QTest::currentTestFailed())
        return;
    TS_Player desktop;
    // Hands over the HTTP session, so both players stand for the same uid. The laptop keeps its
    // backend and inbox and can still notice the kick, but must make no HTTP request until the
    // client is moved back.
    desktop.http = std::move(laptop.http);
    desktop.uid = laptop.uid;
    desktop.nicker = laptop.nicker;
    connectHub(desktop);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(laptop.inbox->kicks.load(), 1, 5000);
    QCOMPARE(desktop.inbox->kicks.load(), 0);

    // Only the newer connection hears the author's room.
    EXPECT_CODE(desktop.post("/im/friendRoom", {{"nicker", desktop.nicker}, {"img", ""}}), 200);
    QTRY_COMPARE_WITH_TIMEOUT(desktop.inbox->count(QStringLiteral("listMember")), 1, 5000);
    QCOMPARE(laptop.inbox->count(QStringLiteral("listMember")), 0);
    QVERIFY(!desktop.inbox->calledOnGuiThread);

    // Leaving the room's group stops its messages, though the room keeps the author.
    const QString roomId = desktop.inbox->last(QStringLiteral("listMember")).value(QStringLiteral("conv_id")).toString();
    std::atomic<int> quit{kNoAnswer};
    QCOMPARE(desktop.im->groupQuit(roomId, [&quit](int code, const QString &, const QByteArray &) { quit = code; }),
             int(CImBackend::Success));
    QTRY_COMPARE_WITH_TIMEOUT(quit.load(), int(CImBackend::Success), 5000);
    TS_Player guest;
    newAuthor(guest);
    connectHub(guest);
    if (QTest::currentTestFailed())
        return;
    EXPECT_CODE(guest.post("/im/joinGame", {{"nicker", guest.nicker}, {"room_id", roomId}}), 200);
    // The guest's own member list shows that the join was announced. Only then does an unchanged
    // count on the desktop say that its connection was left out.
    QTRY_COMPARE_WITH_TIMEOUT(guest.inbox->count(QStringLiteral("listMember")), 1, 5000);
    QCOMPARE(desktop.inbox->count(QStringLiteral("listMember")), 1);
    QCOMPARE(content(desktop.get("/im/isInRoom")).value(QStringLiteral("roomid")).toString(), roomId);

    // Signing in again from the kicked one kicks the other in turn.
    laptop.http = std::move(desktop.http);
    connectHub(laptop);
    QTRY_COMPARE_WITH_TIMEOUT(desktop.inbox->kicks.load(), 1, 5000);
}

void TestCompetitionService::friendRoomTakesTheKeptPenName()
{
    // A request without a pen name shows the one the service keeps, which
    // every author has from the start.
    TS_Player author;
    newAuthor(author);
    connectHub(author);
    if (QTest::currentTestFailed())
        return;
    // The pen name is two spaces, which must be treated like a missing one.
    const QJsonObject opened = author.post("/im/friendRoom", {{"nicker", "  "}, {"img", ""}});
    EXPECT_CODE(opened, 200);
    const QString roomId = content(opened).value(QStringLiteral("roomid")).toString();
    QTRY_COMPARE_WITH_TIMEOUT(author.inbox->count(QStringLiteral("listMember")), 1, 5000);
    const QJsonObject entry = author.inbox->last(QStringLiteral("listMember"))
                                  .value(QStringLiteral("content")).toObject()
                                  .value(QStringLiteral("member_list")).toArray().at(0).toObject();
    QCOMPARE(entry.value(QStringLiteral("nicker")).toString(), QStringLiteral("作者%1").arg(author.uid));
    EXPECT_CODE(author.post("/im/leaveRoom", {{"room_id", roomId}}), 200);
}

void TestCompetitionService::friendRoomMembersOwnerAndLimit()
{
    // Eight fill the room and the ninth is turned away. The vector keeps its size from here on, so
    // the references and pointers to its elements stay valid.
    std::vector<TS_Player> authors(9);
    for (TS_Player &author : authors) {
        newAuthor(author);
        if (QTest::currentTestFailed())
            return;
    }
    TS_Player &owner = authors[0];
    TS_Player &first = authors[1];
    connectHub(owner);
    connectHub(first);
    if (QTest::currentTestFailed())
        return;

    const QJsonObject opened = owner.post("/im/friendRoom", {{"nicker", owner.nicker}, {"img", "http://img/1.png"}});
    EXPECT_CODE(opened, 200);
    const QString roomId = content(opened).value(QStringLiteral("roomid")).toString();
    QVERIFY(!roomId.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(owner.inbox->count(QStringLiteral("listMember")), 1, 5000);
    QJsonObject members = owner.inbox->last(QStringLiteral("listMember"));
    QCOMPARE(members.value(QStringLiteral("conv_id")).toString(), roomId);
    // 2 marks a group conversation, whose conv_id is the room id. The level notice, sent to one
    // author, has 1 instead.
    QCOMPARE(members.value(QStringLiteral("conv_type")).toInt(), 2);
    QJsonObject list = members.value(QStringLiteral("content")).toObject();
    QCOMPARE(list.value(QStringLiteral("roomid")).toString(), roomId);
    // 2 is a room opened for friends; rooms made by matchRoom report 1.
    QCOMPARE(list.value(QStringLiteral("room_type")).toInt(), 2);
    QJsonObject entry = list.value(QStringLiteral("member_list")).toArray().at(0).toObject();
    QCOMPARE(entry.value(QStringLiteral("uid")).toInt(), owner.uid);
    QCOMPARE(entry.value(QStringLiteral("nicker")).toString(), owner.nicker);
    QCOMPARE(entry.value(QStringLiteral("img")).toString(), QStringLiteral("http://img/1.png"));
    QCOMPARE(entry.value(QStringLiteral("is_owner")).toInt(), 1);
    QCOMPARE(entry.value(QStringLiteral("level_id")).toInt(), 1);

    const QJsonObject inRoom = owner.get("/im/isInRoom");
    EXPECT_CODE(inRoom, 200);
    QCOMPARE(content(inRoom).value(QStringLiteral("roomid")).toString(), roomId);
    QCOMPARE(content(inRoom).value(QStringLiteral("is_in_game")).toInt(), 0);
    QCOMPARE(content(inRoom).value(QStringLiteral("room_type")).toInt(), 2);
    QCOMPARE(content(inRoom).value(QStringLiteral("over_word")).toInt(), kTargetWords);

    // Refusals while the room waits, table-wise.
    struct TS_Refusal { TS_Player *who; const char *path; TS_Params params; };
    const QList<TS_Refusal> refusals = {
        {&owner, "/im/startGame", {}},                                                  // alone
        {&owner, "/im/friendRoom", {{"nicker", owner.nicker}}},                         // already in one
        {&first, "/im/joinGame", {{"nicker", first.nicker}, {"room_id", "no such room"}}},
        {&first, "/im/joinGame", {{"nicker", first.nicker}, {"room_id", "Zz9_unknown"}}},
        {&first, "/im/leaveRoom", {{"room_id", roomId}}},                                // not in it
        {&first, "/im/startGame", {}},                                                   // in no room
    };
    for (const TS_Refusal &refusal : refusals) {
        // startGame is a GET request while the other paths in the table are POST.
        const QJsonObject answer = QByteArray(refusal.path).startsWith("/im/startGame")
                                       ? refusal.who->get(refusal.path, refusal.params)
                                       : refusal.who->post(refusal.path, refusal.params);
        QVERIFY2(answer.value(QStringLiteral("code")).toInt() == 400,
                 qPrintable(QString::fromLatin1(refusal.path) + QLatin1Char(' ') + compact(answer)));
    }

    const QJsonObject joined = first.post("/im/joinGame", {{"img", ""}, {"nicker", first.nicker}, {"room_id", roomId}});
    EXPECT_CODE(joined, 200);
    QCOMPARE(content(joined).value(QStringLiteral("roomid")).toString(), roomId);
    QCOMPARE(content(joined).value(QStringLiteral("room_type")).toInt(), 2);
    QCOMPARE(content(joined).value(QStringLiteral("is_in_game")).toInt(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(owner.inbox->count(QStringLiteral("listMember")), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(first.inbox->count(QStringLiteral("listMember")), 1, 5000);
    // With two members the room is no longer too small, so this refusal can only concern who is
    // asking.
    EXPECT_CODE(first.get("/im/startGame"), 400);   // not the owner

    // Authors 2 to 7 bring the room from two members to its limit of eight.
    for (int i = 2; i < 8; ++i)
        EXPECT_CODE(authors[i].post("/im/joinGame", {{"nicker", authors[i].nicker}, {"room_id", roomId}}), 200);
    const QJsonObject full = authors[8].post("/im/joinGame", {{"nicker", authors[8].nicker}, {"room_id", roomId}});
    EXPECT_CODE(full, 400);
    QCOMPARE(full.value(QStringLiteral("msg")).toString(), QStringLiteral("房间已满"));
    // One list for opening the room and seven for the joins.
    QTRY_COMPARE_WITH_TIMEOUT(owner.inbox->count(QStringLiteral("listMember")), 8, 5000);
    list = owner.inbox->last(QStringLiteral("listMember")).value(QStringLiteral("content")).toObject();
    QCOMPARE(list.value(QStringLiteral("member_list")).toArray().size(), 8);

    // The owner leaves: the member invited earliest owns the room now.
    EXPECT_CODE(owner.post("/im/leaveRoom", {{"room_id", roomId}}), 200);
    QCOMPARE(content(owner.get("/im/isInRoom")).value(QStringLiteral("roomid")).toString(), QString());
    // One list for its own join, six for the later joins and one for the owner's leaving.
    QTRY_COMPARE_WITH_TIMEOUT(first.inbox->count(QStringLiteral("listMember")), 8, 5000);
    list = first.inbox->last(QStringLiteral("listMember")).value(QStringLiteral("content")).toObject();
    const QJsonArray after = list.value(QStringLiteral("member_list")).toArray();
    QCOMPARE(after.size(), 7);
    QVERIFY(!uidsOf(after).contains(owner.uid));
    for (const QJsonValue &member : after) {
        const QJsonObject m = member.toObject();
        // Exactly one member may be marked as owner, so every other entry must say 0 and not
        // merely lack the mark.
        QCOMPARE(m.value(QStringLiteral("is_owner")).toInt(),
                 m.value(QStringLiteral("uid")).toInt() == first.uid ? 1 : 0);
    }
    QCOMPARE(owner.inbox->count(QStringLiteral("listMember")), 8);   // the leaver hears no more

    // Room for one again; the new owner may start.
    EXPECT_CODE(authors[8].post("/im/joinGame", {{"nicker", authors[8].nicker}, {"room_id", roomId}}), 200);
    // A member who is not the owner must still be refused after ownership has moved, even though
    // the room is full again.
    EXPECT_CODE(authors[2].get("/im/startGame"), 400);
    EXPECT_CODE(first.get("/im/startGame"), 200);
    QTRY_COMPARE_WITH_TIMEOUT(first.inbox->count(QStringLiteral("startGame")), 1, 5000);
    QCOMPARE(content(first.get("/im/isInRoom")).value(QStringLiteral("is_in_game")).toInt(), 1);
    EXPECT_CODE(authors[3].post("/im/leaveRoom", {{"room_id", roomId}}), 400);   // not during the game
}

void TestCompetitionService::startFriendGame(TS_Player &owner, TS_Player &guest, QString *roomId)
{
    const QJsonObject opened = owner.post("/im/friendRoom", {{"nicker", owner.nicker}, {"img", ""}});
    EXPECT_CODE(opened, 200);
    *roomId = content(opened).value(QStringLiteral("roomid")).toString();
    EXPECT_CODE(guest.post("/im/joinGame", {{"nicker", guest.nicker}, {"room_id", *roomId}}), 200);
    // Word counts are refused while the room waits, although the guest is already a member.
    EXPECT_CODE(guest.post("/im/updateWordNum", {{"word_num", "5"}}), 400);   // no game yet
    EXPECT_CODE(owner.get("/im/startGame"), 200);
    // Waiting for both inboxes means the caller can read the startGame message of either player
    // straight away.
    QTRY_COMPARE_WITH_TIMEOUT(owner.inbox->count(QStringLiteral("startGame")), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(guest.inbox->count(QStringLiteral("startGame")), 1, 5000);
}

void TestCompetitionService::twoAuthorsInAGame(TS_Player &owner, TS_Player &guest, QString *roomId)
{
    newAuthor(owner);
    newAuthor(guest);
    connectHub(owner);
    connectHub(guest);
    // A failed check in the helpers above returns only from them, so the failure must be caught
    // here before a game is started with incomplete players.
    if (QTest::currentTestFailed())
        return;
    startFriendGame(owner, guest, roomId);
}

void TestCompetitionService::friendGameRanksAndEndsAtTarget()
{
    TS_Player owner;
    TS_Player guest;
    newAuthor(owner);
    newAuthor(guest);
    connectHub(owner);
    connectHub(guest);
    if (QTest::currentTestFailed())
        return;
    // One point short of the second level: the win lifts the owner to it.
    QVERIFY(setServiceAuthorScore(m_dataDir.path(), owner.uid, 99));

    QString roomId;
    startFriendGame(owner, guest, &roomId);
    if (QTest::currentTestFailed())
        return;
    const QJsonObject start = owner.inbox->last(QStringLiteral("startGame")).value(QStringLiteral("content")).toObject();
    QCOMPARE(start.value(QStringLiteral("roomid")).toString(), roomId);
    QCOMPARE(start.value(QStringLiteral("over_word")).toInt(), kTargetWords);
    QCOMPARE(start.value(QStringLiteral("pass_time")).toInt(), 0);
    QCOMPARE(start.value(QStringLiteral("list")).toArray().size(), 2);

    // Both type at a pace the program's own counting allows: the service's
    // next ranking (every 300 ms, three ticks) comes between reports. The
    // guest lags.
    int ownerWords = 0;
    int guestWords = 0;
    while (ownerWords < kTargetWords) {
        // Read at the start of each round, so the wait below needs a ranking that is newer than
        // the previous report. That spaces the reports far enough apart for the service to accept
        // 12 more words.
        const int rankings = owner.inbox->count(QStringLiteral("rankingList"));
        QTRY_VERIFY_WITH_TIMEOUT(owner.inbox->count(QStringLiteral("rankingList")) > rankings, 5000);
        ownerWords = qMin(kTargetWords, ownerWords + 12);
        // Raised in the last round too, although that value is not sent: it ends at 30 while the
        // last reported count is 24.
        guestWords += 6;
        EXPECT_CODE(owner.post("/im/updateWordNum", {{"word_num", QString::number(ownerWords)}}), 200);
        // The owner's last report ends the game, after which a report from the guest may be
        // refused, so none is sent.
        if (ownerWords < kTargetWords)
            EXPECT_CODE(guest.post("/im/updateWordNum", {{"word_num", QString::number(guestWords)}}), 200);
        // Checked midway, to see the reported words reach the other player's ranking while the
        // game is still running.
        if (ownerWords == 36)
            QTRY_VERIFY_WITH_TIMEOUT(guest.inbox->last(QStringLiteral("rankingList"))
                                             .value(QStringLiteral("content")).toObject()
                                             .value(QStringLiteral("list")).toArray().at(0).toObject()
                                             .value(QStringLiteral("word_num")).toInt() >= 36, 5000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(guest.inbox->count(QStringLiteral("endGame")), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(owner.inbox->count(QStringLiteral("endGame")), 1, 5000);

    const QJsonObject ranking = guest.inbox->last(QStringLiteral("rankingList")).value(QStringLiteral("content")).toObject();
    QCOMPARE(uidsOf(ranking.value(QStringLiteral("list")).toArray()), (QList<int>{owner.uid, guest.uid}));
    QVERIFY(ranking.value(QStringLiteral("pass_time")).toInt() >= 0);

    const QJsonObject end = guest.inbox->last(QStringLiteral("endGame")).value(QStringLiteral("content")).toObject();
    const QJsonArray results = end.value(QStringLiteral("list")).toArray();
    QCOMPARE(uidsOf(results), (QList<int>{owner.uid, guest.uid}));
    const QJsonObject winner = results.at(0).toObject();
    const QJsonObject second = results.at(1).toObject();
    QCOMPARE(winner.value(QStringLiteral("word_num")).toInt(), kTargetWords);
    QCOMPARE(winner.value(QStringLiteral("score")).toInt(), 2);
    // The 99 points set before the game plus 2 for the win. This passes 100, where the second
    // level starts.
    QCOMPARE(winner.value(QStringLiteral("total_score")).toInt(), 101);
    QCOMPARE(winner.value(QStringLiteral("level_id")).toInt(), 2);
    // Takes back the step that was counted but not sent: 30 less 6 gives 24.
    QCOMPARE(second.value(QStringLiteral("word_num")).toInt(), guestWords - 6 >= 0 ? guestWords - 6 : 0);
    QCOMPARE(second.value(QStringLiteral("score")).toInt(), 1);
    QCOMPARE(second.value(QStringLiteral("total_score")).toInt(), 1);
    QCOMPARE(second.value(QStringLiteral("level_id")).toInt(), 1);

    // The owner's new level is kept and told one-to-one from the service account.
    const QJsonObject info = content(owner.get("/author/info"));
    QCOMPARE(info.value(QStringLiteral("level_id")).toInt(), 2);
    QCOMPARE(info.value(QStringLiteral("score")).toInt(), 101);
    QTRY_COMPARE_WITH_TIMEOUT(owner.inbox->count(QStringLiteral("upgrade")), 1, 5000);
    const QJsonObject level = owner.inbox->last(QStringLiteral("upgrade"));
    QCOMPARE(level.value(QStringLiteral("sceneType")).toString(), QStringLiteral("level"));
    QCOMPARE(level.value(QStringLiteral("conv_type")).toInt(), 1);
    QCOMPARE(level.value(QStringLiteral("sender")).toString(), QStringLiteral("inkfarn_service"));
    // own_level_id is the level before the game and level_id the one reached. Comparing whole
    // objects also rules out extra fields.
    QCOMPARE(level.value(QStringLiteral("content")).toObject(),
             (QJsonObject{{QStringLiteral("own_level_id"), 1}, {QStringLiteral("level_id"), 2}}));
    QCOMPARE(guest.inbox->count(QStringLiteral("upgrade")), 0);

    // The room is gone once the game ended.
    QCOMPARE(content(guest.get("/im/isInRoom")).value(QStringLiteral("roomid")).toString(), QString());
    EXPECT_CODE(guest.post("/im/updateWordNum", {{"word_num", "70"}}), 400);
    // A game that ran out of time would report about 3 seconds, so a smaller value shows that the
    // target ended it.
    QVERIFY(end.value(QStringLiteral("pass_time")).toInt() < kTimeLimitSecs);   // ended by the target
}

// Covers matched rooms: cancelling while waiting, starting by itself once two have joined, and
// ending by time when nobody reaches the target. The quitter needs no hub connection because its
// part is checked over HTTP alone.
void TestCompetitionService::matchedGameStartsAtMatchSizeAndEndsAtTimeLimit()
{
    TS_Player quitter;
    TS_Player first;
    TS_Player second;
    newAuthor(quitter);
    newAuthor(first);
    newAuthor(second);
    connectHub(first);
    connectHub(second);
    if (QTest::currentTestFailed())
        return;

    // A match can be cancelled while it waits.
    EXPECT_CODE(quitter.post("/im/matchRoom", {{"nicker", quitter.nicker}, {"img", ""}}), 200);
    QCOMPARE(content(quitter.get("/im/isInRoom")).value(QStringLiteral("room_type")).toInt(), 1);
    EXPECT_CODE(quitter.get("/im/cancelMember"), 200);
    QCOMPARE(content(quitter.get("/im/isInRoom")).value(QStringLiteral("roomid")).toString(), QString());

    const QJsonObject matched = first.post("/im/matchRoom", {{"nicker", first.nicker}, {"img", ""}});
    EXPECT_CODE(matched, 200);
    // Also shows that the cancelled author gave up the seat: had it stayed, this call would have
    // made two and started a game.
    QCOMPARE(content(matched).value(QStringLiteral("is_in_game")).toInt(), 0);
    QCOMPARE(content(matched).value(QStringLiteral("over_word")).toInt(), kTargetWords);
    QVERIFY(!content(matched).value(QStringLiteral("msg")).toString().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(first.inbox->count(QStringLiteral("listMember")), 1, 5000);
    // Taken from the member list's conversation, then compared with the second author's startGame
    // message to prove that both were put in the same room.
    const QString roomId = first.inbox->last(QStringLiteral("listMember")).value(QStringLiteral("conv_id")).toString();
    EXPECT_CODE(first.get("/im/startGame"), 400);   // a matched room starts by itself

    EXPECT_CODE(second.post("/im/matchRoom", {{"nicker", second.nicker}, {"img", ""}}), 200);
    QTRY_COMPARE_WITH_TIMEOUT(first.inbox->count(QStringLiteral("startGame")), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(second.inbox->count(QStringLiteral("startGame")), 1, 5000);
    const QJsonObject start = second.inbox->last(QStringLiteral("startGame"));
    QCOMPARE(start.value(QStringLiteral("conv_id")).toString(), roomId);
    QCOMPARE(start.value(QStringLiteral("content")).toObject().value(QStringLiteral("room_type")).toInt(), 1);
    const QJsonObject inRoom = content(second.get("/im/isInRoom"));
    QCOMPARE(inRoom.value(QStringLiteral("roomid")).toString(), roomId);
    QCOMPARE(inRoom.value(QStringLiteral("is_in_game")).toInt(), 1);
    EXPECT_CODE(second.get("/im/cancelMember"), 400);   // too late to cancel

    // Words come once the game's clock runs: its first ranking is out.
    QTRY_VERIFY_WITH_TIMEOUT(second.inbox->count(QStringLiteral("rankingList")) > 0, 5000);
    EXPECT_CODE(second.post("/im/updateWordNum", {{"word_num", "10"}}), 200);

    // Nobody reaches the target: ends soon, then ends at the time limit.
    QTRY_COMPARE_WITH_TIMEOUT(first.inbox->count(QStringLiteral("endGameSoon")), 1, 5000);
    // The notice comes about two seconds before the end, so the final result must not have arrived
    // yet.
    QCOMPARE(first.inbox->count(QStringLiteral("endGame")), 0);
    QTRY_COMPARE_WITH_TIMEOUT(first.inbox->count(QStringLiteral("endGame")), 1, 2 * kTimeLimitSecs * 1000);
    // indexOf gives -1 for a missing type, which would pass the first comparison; the waits above
    // make sure that all three types are present.
    const QStringList order = first.inbox->funcTypes();
    QVERIFY(order.indexOf(QStringLiteral("startGame")) < order.indexOf(QStringLiteral("endGameSoon")));
    QVERIFY(order.indexOf(QStringLiteral("endGameSoon")) < order.indexOf(QStringLiteral("endGame")));
    QVERIFY(order.contains(QStringLiteral("rankingList")));

    const QJsonObject end = first.inbox->last(QStringLiteral("endGame")).value(QStringLiteral("content")).toObject();
    // Allows one second less than the limit, as the time is given in whole seconds.
    QVERIFY(end.value(QStringLiteral("pass_time")).toInt() >= kTimeLimitSecs - 1);
    const QJsonArray results = end.value(QStringLiteral("list")).toArray();
    QCOMPARE(uidsOf(results), (QList<int>{second.uid, first.uid}));
    QCOMPARE(results.at(0).toObject().value(QStringLiteral("score")).toInt(), 2);
    // Second place alone earns nothing: with no words the score is 0, while the guest in the
    // friend game got 1 point for 24 words.
    QCOMPARE(results.at(1).toObject().value(QStringLiteral("score")).toInt(), 0);   // wrote nothing
    QCOMPARE(results.at(1).toObject().value(QStringLiteral("total_score")).toInt(), 0);
    QCOMPARE(content(first.get("/im/isInRoom")).value(QStringLiteral("roomid")).toString(), QString());
}

void TestCompetitionService::forgedWordCountsAreRefused()
{
    TS_Player owner;
    TS_Player guest;
    QString roomId;
    twoAuthorsInAGame(owner, guest, &roomId);
    if (QTest::currentTestFailed())
        return;

    // A burst at the start: more than two ticks' worth of words.
    EXPECT_CODE(guest.post("/im/updateWordNum", {{"word_num", "100"}}), 400);
    // A count of zero is refused as well, unlike a positive count that is merely lower than the
    // kept one.
    EXPECT_CODE(guest.post("/im/updateWordNum", {{"word_num", "0"}}), 400);
    EXPECT_CODE(guest.post("/im/updateWordNum", {{"word_num", "20"}}), 200);
    // A lower count than the kept one changes nothing and is no fault.
    EXPECT_CODE(guest.post("/im/updateWordNum", {{"word_num", "10"}}), 200);
    // Back-to-back reports, each with three ticks' worth of words: the count
    // soon runs ahead of what could have been typed.
    int refused = 0;
    // Follows the count the service should hold, starting from the 20 accepted above and not from
    // the lower 10.
    int words = 20;
    for (int i = 0; i < 6; ++i) {
        words += 33;
        const QJsonObject answer = guest.post("/im/updateWordNum", {{"word_num", QString::number(words)}});
        if (answer.value(QStringLiteral("code")).toInt() == 400) {
            ++refused;
            // Takes the step back after a refusal, so the next round tries the same count again.
            // If 53 is accepted and 86 refused, words returns to 53 and 86 is sent once more.
            words -= 33;
        }
    }
    // Which reports pass depends on timing, so only a minimum is required: at least three of the
    // six.
    QVERIFY2(refused >= 3, qPrintable(QString::number(refused)));

    // Only the accepted reports count: the next list shows exactly them.
    const int listsBefore = owner.inbox->count(QStringLiteral("rankingList")) + owner.inbox->count(QStringLiteral("endGame"));
    QTRY_VERIFY_WITH_TIMEOUT(owner.inbox->count(QStringLiteral("rankingList"))
                                 + owner.inbox->count(QStringLiteral("endGame")) > listsBefore, 5000);
    // Once the game has ended, its final list is the one that holds the last accepted count.
    const QString kind = owner.inbox->count(QStringLiteral("endGame")) ? QStringLiteral("endGame")
                                                                        : QStringLiteral("rankingList");
    const QJsonObject ranking = owner.inbox->last(kind).value(QStringLiteral("content")).toObject();
    const QJsonObject leader = ranking.value(QStringLiteral("list")).toArray().at(0).toObject();
    // The owner reported no words, so the guest must lead however many reports were accepted.
    QCOMPARE(leader.value(QStringLiteral("uid")).toInt(), guest.uid);
    QCOMPARE(leader.value(QStringLiteral("word_num")).toInt(), words);
}

// Kills the service in the middle of a game and starts it twice on the same data. The unfinished
// game must be closed with the words reached, 10 against 4, and its points given a single time.
void TestCompetitionService::aRestartEndsTheRunningGameWithItsResultOnce()
{
    TS_Player owner;
    TS_Player guest;
    QString roomId;
    twoAuthorsInAGame(owner, guest, &roomId);
    if (QTest::currentTestFailed())
        return;
    // Words come once the game's clock runs: its first ranking is out.
    QTRY_VERIFY_WITH_TIMEOUT(guest.inbox->count(QStringLiteral("rankingList")) > 0, 5000);
    EXPECT_CODE(guest.post("/im/updateWordNum", {{"word_num", "10"}}), 200);
    EXPECT_CODE(owner.post("/im/updateWordNum", {{"word_num", "4"}}), 200);

    // A signed-in client hears that its hub went away (a signed-out one does not).
    // (Counters shared with the callbacks: the clients outlive this scope's locals.)
    auto lost = std::make_shared<std::atomic<int>>(0);
    QCOMPARE(owner.im->setConnectionLostCallback([lost] { ++*lost; }), int(CImBackend::Success));
    auto lostSignedOut = std::make_shared<std::atomic<int>>(0);
    // Initialised but never logged in, as a contrast to the owner's connection: it must stay
    // silent when the hub goes away.
    CImLoopbackBackend signedOut(m_hubUrl);
    QCOMPARE(signedOut.init(1, "{}"), int(CImBackend::Success));
    signedOut.setConnectionLostCallback([lostSignedOut] { ++*lostSignedOut; });

    // Ended as a crash would, mid-game: the started service ends the game
    // it had with the words reached, and gives its points once, however
    // often it starts again.
    for (int restart = 0; restart < 2; ++restart) {
        m_service.kill();
        // Checked in the first round only, since the players do not sign in to the hub again after
        // the restart.
        if (restart == 0) {
            QTRY_COMPARE_WITH_TIMEOUT(lost->load(), 1, 10000);
            QCOMPARE(lostSignedOut->load(), 0);
        }
        QVERIFY2(m_service.restart(m_dataDir.path()), "the local service did not start again");
        // These clients still carry the sessions from before the kill, so the score checks below
        // also need the service to accept those sessions after a restart.
        for (TS_Player *player : {&owner, &guest}) {
            const QJsonObject inRoom = content(player->get("/im/isInRoom"));
            QCOMPARE(inRoom.value(QStringLiteral("roomid")).toString(), QString());
            QCOMPARE(inRoom.value(QStringLiteral("is_in_game")).toInt(), 0);
        }
        // 2 points for first place and 1 for second. If the second start gave them again, the
        // scores would be 4 and 2.
        QCOMPARE(content(guest.get("/author/info")).value(QStringLiteral("score")).toInt(), 2);
        QCOMPARE(content(owner.get("/author/info")).value(QStringLiteral("score")).toInt(), 1);
    }
    // Both may play again at once.
    const QJsonObject reopened = owner.post("/im/friendRoom", {{"nicker", owner.nicker}, {"img", ""}});
    EXPECT_CODE(reopened, 200);
    EXPECT_CODE(owner.post("/im/leaveRoom", {{"room_id", content(reopened).value(QStringLiteral("roomid")).toString()}}), 200);
}

void TestCompetitionService::invitationPageHandsTheRoomToTheProgram()
{
    // The page builds the launch string from its own prefix and the link's
    // room id, which it checks before use.
    CServiceClient client(m_service.baseUrl());
    // Fetched without signing in. The id mixes capitals, small letters, a digit, an underscore and
    // a hyphen, which are all the kinds of character the page's pattern allows.
    const QByteArray page = client.download(m_service.baseUrl() + QStringLiteral("/webView/callApp.html?game_id=Ab3_x-9"));
    QVERIFY2(page.contains("data-launch-prefix=\"inkfarnwriting://?game_id=\""), page.constData());
    // The script is not run: this looks for its exact text, so rewording the check in the page
    // means changing this line too. The pattern takes 1 to 64 characters and refuses an empty id.
    QVERIFY(page.contains("/^[A-Za-z0-9_-]{1,64}$/.test(room)"));
    QVERIFY(page.contains("window.location.href = launch"));
}

// Runs on a core application without a GUI. The thread called gui in the tests is simply the main
// one, on which the test functions run.
QTEST_GUILESS_MAIN(TestCompetitionService)
#include "tst_competitionservice.moc"
