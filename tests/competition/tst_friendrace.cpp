// Two copies of the program's own executable race each other on one X
// display against one local service and its messaging hub: author A opens
// a friend room from the competition tab and invites; the invitation's room
// reaches author B's running program as a second start's launch string; A
// starts the game, both type into a book of their own, both see the ranking,
// the game ends at the service's small target, and each program shows its
// result and stores the new score and level. Before that game the service
// is killed and started again in the middle of a first one: both programs
// sign in to its hub again, are told the game ended without a result and
// are back on the competition page. B's pen name is markup, shown as text;
// B joins the second room through the service's invitation page and the
// desktop's URL handler; A's win lifts A a level and shows the level card.
// Each copy has its own data root and runtime folder, so the single-instance
// guard keeps them apart.
// Every step is a real pointer or key event from xdotool; the programs are
// read from outside through their logs, their stores and pictures of their
// windows, kept under the build folder.
#include <QtTest>

#include <QClipboard>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QX11Info>

#include "CLocalServiceProcess.h"
#include "CServiceClient.h"
#include "ServiceStoreEdit.h"
#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "support/ProgramWindows.h"
#include "support/ScriptedHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace programwindows;

// A check inside a helper that returns a value.
#define QVERIFY_RETURN(statement)                                                  \
    do {                                                                           \
        if (!QTest::qVerify(static_cast<bool>(statement), #statement, "", __FILE__, __LINE__)) \
            return {};                                                             \
    } while (false)

namespace {

// Small enough for a test: A types a few more characters than this.
constexpr int kTargetWords = 12;
// B's pen name: markup that the cards must show as it stands.
const char kMarkupPenName[] = "<b>Bold</b><font color=red>Red</font>";
const QSize kLoginSize(882, 505);
const QSize kShelfSize(1208, 692);
const QSize kWritingSize(1208, 775);
const QSize kAddMenuSize(132, 101);
const QSize kCreateSize(390, 430);
// Places in the bookshelf window and its competition pages.
const QPoint kCompetitionTab(110, 362);
const QPoint kBookListTab(100, 302);
const QPoint kCreateRoomButton(763, 581);
const QPoint kInviteButton(626, 583);
const QPoint kInvitationClose(195, 204);
const QPoint kStartButton(761, 583);

struct TS_Copy
{
    QString tag;
    QString phone;
    QTemporaryDir root;
    QTemporaryDir home;
    QProcess process;
    XWindow shelf;
    XWindow writing;
    int uid = 0;

    qint64 pid() const { return process.processId(); }
};

// Everything the copy's log files hold so far.
QString logText(const TS_Copy &copy)
{
    return programLog(copy.root.path());
}

// A line that the copy logs within the time; only the log after `from`
// characters counts (what an earlier game logged is passed over).
bool awaitLog(const TS_Copy &copy, const QRegularExpression &line, int timeoutMs, QRegularExpressionMatch *match = nullptr,
              int from = 0)
{
    return QTest::qWaitFor(
        [&]() {
            const QRegularExpressionMatch found = line.match(logText(copy).mid(from));
            if (match)
                *match = found;
            return found.hasMatch();
        },
        timeoutMs);
}

// The signed-in author's uid, score and level in the copy's store file:
// one row per author who signed in there.
struct TS_StoredAuthor
{
    int rows = 0;
    int uid = 0;
    int score = -1;
    int level = -1;
};

TS_StoredAuthor storedAuthor(const TS_Copy &copy)
{
    const QString connection = QStringLiteral("race-") + copy.tag;
    TS_StoredAuthor out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(copy.root.filePath(QStringLiteral("data/db/wrt.db")));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("select uid, userScore, userLevel from tb_user"))) {
                while (query.next()) {
                    ++out.rows;
                    out.uid = query.value(0).toInt();
                    out.score = query.value(1).toInt();
                    out.level = query.value(2).toInt();
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return out;
}

int freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class TestFriendRace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void twoProgramsRaceInAFriendRoom();

private:
    QProcess m_compositor;
    bool startProgram(TS_Copy &copy);
    void signUp(TS_Copy &copy);
    void createBook(TS_Copy &copy, const QString &name);
    void openBookAndType(TS_Copy &copy, const QString &text);
    QString openRoomAndInvite(const QString &pictureTag);
    void joinByInvitationPage(const QString &link);
    void startGameOfTwo();
    void serviceRestartEndsTheGameForBoth();
    void picture(const XWindow &window, const QString &fileName);
    void cardPicture(const XWindow &window, const QString &fileName);
    void stopProgram(TS_Copy &copy);

    QTemporaryDir m_serviceData;
    CLocalServiceProcess m_service;
    QString m_pictures;
    TS_Copy m_a;
    TS_Copy m_b;
};

void TestFriendRace::initTestCase()
{
    QVERIFY2(QX11Info::isPlatformX11(), "needs an X display");
    QVERIFY2(startCompositor(m_compositor), "xcompmgr did not start");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool missing");
    QVERIFY(m_serviceData.isValid() && m_a.root.isValid() && m_a.home.isValid() && m_b.root.isValid()
            && m_b.home.isValid());
    m_a.tag = QStringLiteral("a");
    m_a.phone = QStringLiteral("13900000451");
    m_b.tag = QStringLiteral("b");
    m_b.phone = QStringLiteral("13900000452");
    // The pictures are kept beside the test's executable, in the build folder.
    m_pictures = QCoreApplication::applicationDirPath() + QStringLiteral("/friendrace-pictures");
    QDir(m_pictures).removeRecursively();

    // The game's target is the service's setting; its time limit is long
    // enough that only the target ends the game.
    const int hubPort = freeLoopbackPort();
    QVERIFY(hubPort > 0);
    {
        QSettings ini(m_serviceData.filePath(QStringLiteral("service.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("competition/targetWords"), kTargetWords);
        ini.setValue(QStringLiteral("competition/timeLimitSecs"), 600);
        ini.setValue(QStringLiteral("competition/rankingIntervalMs"), 1000);
        ini.setValue(QStringLiteral("messaging/port"), hubPort);
        ini.sync();
    }
    QVERIFY2(m_service.start(m_serviceData.path()), "the local service did not start");

    // Each copy's data root holds the deployment settings it needs: this
    // service and its messaging hub.
    for (TS_Copy *copy : {&m_a, &m_b}) {
        CCommonHelper::setDataRoot(copy->root.path());
        writeServiceSettings(m_service.baseUrl());
        QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("deploy/imHub"), QStringLiteral("ws://127.0.0.1:%1").arg(hubPort));
    }
}

void TestFriendRace::cleanupTestCase()
{
    stopCompositor(m_compositor);
    stopProgram(m_a);
    stopProgram(m_b);
    m_service.stop();
}

void TestFriendRace::cleanup()
{
    // What the programs wrote last, for the failure's message.
    if (QTest::currentTestFailed()) {
        for (TS_Copy *copy : {&m_a, &m_b})
            qInfo().noquote() << "log of" << copy->tag << ":\n" << logText(*copy).right(4000);
    }
}

void TestFriendRace::stopProgram(TS_Copy &copy)
{
    if (copy.process.state() == QProcess::NotRunning)
        return;
    copy.process.terminate();
    if (!copy.process.waitForFinished(15000)) {
        copy.process.kill();
        copy.process.waitForFinished(5000);
    }
}

bool TestFriendRace::startProgram(TS_Copy &copy)
{
    copy.process.setProcessEnvironment(programEnvironment(copy.home.path()));
    copy.process.setProcessChannelMode(QProcess::MergedChannels);
    copy.process.setStandardOutputFile(copy.root.filePath(QStringLiteral("program-output.txt")));
    copy.process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/InkfarnWriting"),
                       {QStringLiteral("--data-root"), copy.root.path()});
    return copy.process.waitForStarted();
}

void TestFriendRace::picture(const XWindow &window, const QString &fileName)
{
    const QImage image = grab(window);
    const QString file = savePicture(image, m_pictures, fileName);
    QVERIFY2(!file.isEmpty(), qPrintable(QStringLiteral("no picture %1").arg(fileName)));
}

// A rounded card on a display without a compositing manager: its corners
// are drawn opaque, never left black.
void TestFriendRace::cardPicture(const XWindow &window, const QString &fileName)
{
    picture(window, fileName);
    if (QX11Info::isCompositingManagerRunning())
        return;
    const QImage image = grab(window);
    QVERIFY(!image.isNull());
    for (const QPoint corner : {QPoint(0, 0), QPoint(image.width() - 1, 0), QPoint(0, image.height() - 1),
                                QPoint(image.width() - 1, image.height() - 1)}) {
        const QColor colour = image.pixelColor(corner);
        QVERIFY2(colour.red() + colour.green() + colour.blue() > 60,
                 qPrintable(QStringLiteral("%1: a black corner at %2,%3").arg(fileName).arg(corner.x()).arg(corner.y())));
    }
}

// A new author's road to the bookshelf: registered and signed in through
// the sign-in dialog, the first run's theme accepted, the shelf's guide
// skipped.
void TestFriendRace::signUp(TS_Copy &copy)
{
    const QString password = QStringLiteral("inkfarn2026");
    const qint64 pid = copy.pid();
    const XWindow login = awaitWindow(named(QStringLiteral("登录")), 30000, pid);
    QVERIFY2(!login.id.isEmpty(), qPrintable(copy.tag + ": no sign-in dialog"));
    QCOMPARE(login.geometry.size(), kLoginSize);
    // The banner request on showing runs first: it hands the focus to the sign-in page once answered.
    QVERIFY2(awaitLog(copy, QRegularExpression(QStringLiteral("banner image:|bannerList errCode")), 20000),
             qPrintable(copy.tag + ": the sign-in dialog's banners were not fetched"));
    const QString registered = registerOnSignInDialog(
        login, copy.phone, password, [this](const QString &number) { return m_service.smsCodeFor(number); });
    QVERIFY2(registered.isEmpty(), qPrintable(registered));

    // Each author takes a pen name of their own from beside the program, as
    // from their web account, before it signs in: the pictures tell the two
    // apart by it.
    CServiceClient client(m_service.baseUrl());
    QJsonObject reply;
    QVERIFY2(QTest::qWaitFor(
                 [&]() {
                     reply = client.post(QStringLiteral("/author/login"),
                                         {{"phone", copy.phone}, {"password", CServiceClient::passwordDigest(password)}});
                     return reply.value(QStringLiteral("code")).toInt() == 200;
                 },
                 10000),
             qPrintable(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
    const QJsonObject session = reply.value(QStringLiteral("content")).toObject();
    client.setSession(session.value(QStringLiteral("token")).toString().toLatin1(),
                      CServiceClient::sessionCode(session.value(QStringLiteral("uid")).toInt(),
                                                  qint64(reply.value(QStringLiteral("server_time")).toDouble())));
    const QString penName = copy.tag == QLatin1String("b") ? QString::fromLatin1(kMarkupPenName)
                                                            : QStringLiteral("Pen ") + copy.tag.toUpper();
    reply = client.post(QStringLiteral("/author/updateAuthor"), {{"author_name", penName}});
    QVERIFY2(reply.value(QStringLiteral("code")).toInt() == 200,
             qPrintable(QJsonDocument(reply).toJson(QJsonDocument::Compact)));

    // The registration's notice may lie over the page for a moment and take
    // a click (on the register page the same point is a text field): the
    // button is pressed until the dialog goes.
    bool signedIn = false;
    for (int attempt = 0; attempt < 8 && !signedIn; ++attempt) {
        QVERIFY(click(login, 682, 328));
        signedIn = QTest::qWaitFor(
            [&]() {
                for (const XWindow &window : visibleWindows(pid)) {
                    if (window.id == login.id)
                        return false;
                }
                return true;
            },
            3000);
    }
    QVERIFY2(signedIn, qPrintable(copy.tag + ": the sign-in dialog stays"));
    const XWindow theme = awaitWindow(named(QStringLiteral("选择主题")), 20000, pid);
    QVERIFY2(!theme.id.isEmpty(), qPrintable(copy.tag + ": no theme choice"));
    // B writes in the dark theme, A in the light one: the pictures show both.
    if (copy.tag == QLatin1String("b")) {
        const QImage light = steadyPicture(theme);
        QVERIFY(click(theme, 382, 156));  // the dark theme's picture
        steadyPicture(theme, 10000, light);  // the choice draws its pictures
    }
    picture(theme, copy.tag + QStringLiteral("-0-theme-choice.png"));
    QVERIFY(click(theme, 305, 411));  // its confirm button

    copy.shelf = awaitWindow(sized(kShelfSize), 20000, pid);
    QVERIFY2(!copy.shelf.id.isEmpty(), qPrintable(copy.tag + ": no bookshelf"));
    QVERIFY2(awaitGuideStep(copy.root.path(), 1), qPrintable(copy.tag + ": the bookshelf's guide did not come up"));
    QVERIFY(click(copy.shelf, bookshelfGuideSkip().x(), bookshelfGuideSkip().y()));  // skips the guide
}

// The add-book card's menu, "新建书籍", a name and Ok; the new book is the
// first card of the shelf.
void TestFriendRace::createBook(TS_Copy &copy, const QString &name)
{
    const qint64 pid = copy.pid();
    QVERIFY(click(copy.shelf, px(479), px(185)));
    const XWindow menu = awaitWindow(sized(kAddMenuSize), 20000, pid);
    QVERIFY2(!menu.id.isEmpty(), qPrintable(copy.tag + ": no add-book menu"));
    QVERIFY(click(menu, 40, 18));
    const XWindow create = awaitWindow(sized(kCreateSize), 20000, pid);
    QVERIFY2(!create.id.isEmpty(), qPrintable(copy.tag + ": no create dialog"));
    QVERIFY(type(name));
    QVERIFY(click(create, 211, 385));
    QVERIFY2(QTest::qWaitFor([&]() { return awaitWindow(sized(kCreateSize), 0, pid).id.isEmpty(); }, 15000),
             qPrintable(copy.tag + ": the create dialog stays"));
}

// From the shelf's book list: the first card opens the writing window; its
// guide is skipped and the text takes the keys, slowly enough that every
// writing tick counts them for the game.
void TestFriendRace::openBookAndType(TS_Copy &copy, const QString &text)
{
    const qint64 pid = copy.pid();
    if (copy.writing.id.isEmpty()) {
        QVERIFY(click(copy.shelf, px(311), px(192)));
        copy.writing = awaitWindow(sized(kWritingSize), 20000, pid);
        QVERIFY2(!copy.writing.id.isEmpty(), qPrintable(copy.tag + ": no writing window"));
        // The writing window's guide starts at step 6 (the bookshelf's skipped to 5).
        QVERIFY2(awaitGuideStep(copy.root.path(), 6),
                 qPrintable(copy.tag + ": the writing window's guide did not come up"));
        QVERIFY(click(copy.writing, px(139), px(201)));  // skips the writing window's guide
    }
    // The writing window comes back after the book list's tab: the click into
    // the text must find it shown and drawn, or the first keys go elsewhere.
    QVERIFY2(!isBlank(grab(copy.writing)), qPrintable(copy.tag + ": the writing window is not drawn"));
    QVERIFY(click(copy.writing, px(500), px(400)));  // into the text; keys follow the pointer
    QVERIFY(type(text, 300));
}

// A opens the competition tab, creates a friend room and invites: the link
// goes to the clipboard and a notice shows. The link.
QString TestFriendRace::openRoomAndInvite(const QString &pictureTag)
{
    const int mark = logText(m_a).size();
    QVERIFY_RETURN(click(m_a.shelf, kCompetitionTab.x(), kCompetitionTab.y()));
    // The page asks for its room (logged only the first time it opens).
    if (!awaitLog(m_a, QRegularExpression(QStringLiteral("roomStatus : code=")), 20000, nullptr, mark)) {
        QTest::qFail("A's competition page did not ask for its room", __FILE__, __LINE__);
        return QString();
    }
    picture(m_a.shelf, pictureTag + QStringLiteral("-competition-home.png"));
    QVERIFY_RETURN(click(m_a.shelf, kCreateRoomButton.x(), kCreateRoomButton.y()));
    if (!awaitLog(m_a, QRegularExpression(QStringLiteral("room start button false")), 20000, nullptr, mark)) {
        QTest::qFail("A's friend room did not open", __FILE__, __LINE__);
        return QString();
    }
    picture(m_a.shelf, pictureTag + QStringLiteral("-room.png"));  // the member row, once drawn

    QGuiApplication::clipboard()->clear();
    QVERIFY_RETURN(click(m_a.shelf, kInviteButton.x(), kInviteButton.y()));
    QString link;
    if (!QTest::qWaitFor(
            [&]() {
                link = QGuiApplication::clipboard()->text();
                return link.contains(QStringLiteral("game_id="));
            },
            15000)) {
        QTest::qFail(qPrintable(QStringLiteral("the clipboard holds \"%1\"").arg(link)), __FILE__, __LINE__);
        return QString();
    }
    const XWindow invitation = awaitWindow(
        [this](const XWindow &w) { return w.id != m_a.shelf.id && w.geometry.width() < kShelfSize.width(); }, 10000,
        m_a.pid());
    if (invitation.id.isEmpty()) {
        QTest::qFail("no invitation notice", __FILE__, __LINE__);
        return QString();
    }
    cardPicture(invitation, pictureTag + QStringLiteral("-invitation.png"));
    QVERIFY_RETURN(click(invitation, kInvitationClose.x(), kInvitationClose.y()));
    const bool closed = QTest::qWaitFor(
        [&]() {
            for (const XWindow &window : visibleWindows(m_a.pid())) {
                if (window.id == invitation.id)
                    return false;
            }
            return true;
        },
        10000);
    if (!closed)
        QTest::qFail("the invitation notice stays", __FILE__, __LINE__);
    // The link leads to this service's page whatever the web-view host.
    if (!link.contains(m_service.baseUrl() + QStringLiteral("/webView/callApp.html?game_id=")))
        QTest::qFail(qPrintable(QStringLiteral("the link is \"%1\"").arg(link)), __FILE__, __LINE__);
    return link;
}

// B's author follows the invitation's link: the service's page names the
// launch string it hands to the desktop's URL handler, which starts the
// program registered for it in B's data home; that start hands the room
// to B's running program.
void TestFriendRace::joinByInvitationPage(const QString &link)
{
    const QUrl url(link.mid(link.indexOf(QStringLiteral("http"))));
    const QString roomId = QUrlQuery(url).queryItemValue(QStringLiteral("game_id"));
    QVERIFY2(!roomId.isEmpty(), qPrintable(link));
    CServiceClient client(m_service.baseUrl());
    const QByteArray page = client.download(url.toString());
    const QRegularExpressionMatch prefix =
        QRegularExpression(QStringLiteral("data-launch-prefix=\"([^\"]+)\"")).match(QString::fromUtf8(page));
    QVERIFY2(prefix.hasMatch(), page.left(400).constData());
    const QString launch = prefix.captured(1) + roomId;
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty(), "xdg-open missing");

    const int mark = logText(m_b).size();
    QProcess opener;
    QProcessEnvironment env = programEnvironment(m_b.home.path());
    env.insert(QStringLiteral("INKFARN_DATA_ROOT"), m_b.root.path());
    opener.setProcessEnvironment(env);
    opener.setProcessChannelMode(QProcess::MergedChannels);
    opener.start(QStringLiteral("xdg-open"), {launch});
    QVERIFY(opener.waitForStarted());
    if (!opener.waitForFinished(30000)) {
        opener.kill();
        opener.waitForFinished(5000);
        QFAIL("the URL handler did not end");
    }
    QVERIFY2(opener.exitCode() == 0, opener.readAll().constData());
    QVERIFY2(awaitLog(m_b, QRegularExpression(QStringLiteral("parseParams.*game_id=") + roomId), 10000, nullptr, mark),
             "B's program did not take the invitation's launch string");
    QVERIFY2(awaitLog(m_b, QRegularExpression(QStringLiteral("room start button")), 20000, nullptr, mark),
             "B did not join A's room through the invitation page");
    picture(m_b.shelf, QStringLiteral("b-4-joined-by-page.png"));  // the member row, once drawn

    // The room in a window 955 pixels wide: every member card still shows
    // (looked at in the picture); then back to the usual size.
    xdotool({QStringLiteral("windowsize"), m_b.shelf.id, QStringLiteral("955"), QString::number(kShelfSize.height())});
    XWindow narrow;
    QVERIFY2(QTest::qWaitFor(
                 [&]() {
                     narrow = awaitWindow(sized(QSize(955, kShelfSize.height())), 0, m_b.pid());
                     return !narrow.id.isEmpty();
                 },
                 10000),
             "B's bookshelf did not take the width of 955");
    picture(narrow, QStringLiteral("b-5-room-in-955.png"));  // the page laid out again, once drawn
    xdotool({QStringLiteral("windowsize"), m_b.shelf.id, QString::number(kShelfSize.width()),
             QString::number(kShelfSize.height())});
    QVERIFY2(QTest::qWaitFor([&]() { return !awaitWindow(sized(kShelfSize), 0, m_b.pid()).id.isEmpty(); }, 10000),
             "B's bookshelf did not take its size again");
}

// A starts the game once both are in the room: the start button waits for
// the member list, so it is pressed until the game runs.
void TestFriendRace::startGameOfTwo()
{
    const int aMark = logText(m_a).size();
    const int bMark = logText(m_b).size();
    picture(m_a.shelf, QStringLiteral("a-room-of-two-%1.png").arg(aMark));  // the second card, once drawn
    const QRegularExpression runningGameOfTwo(QStringLiteral("rankingList place=\\d+,words=0,players=2"));
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        QVERIFY(click(m_a.shelf, kStartButton.x(), kStartButton.y()));
        started = awaitLog(m_a, runningGameOfTwo, 5000, nullptr, aMark);
    }
    QVERIFY2(started, "a: no ranking of a running game of two");
    QVERIFY2(awaitLog(m_b, runningGameOfTwo, 15000, nullptr, bMark), "b: no ranking of a running game of two");
    picture(m_b.shelf, QStringLiteral("b-game-running-%1.png").arg(bMark));
}

// The service dies mid-game and comes back: both programs sign in to its
// hub again, learn that the game is gone, tell their authors and show the
// competition page's start again.
void TestFriendRace::serviceRestartEndsTheGameForBoth()
{
    const int aMark = logText(m_a).size();
    const int bMark = logText(m_b).size();
    m_service.kill();
    QVERIFY2(m_service.restart(m_serviceData.path()), "the local service did not start again");
    for (TS_Copy *copy : {&m_a, &m_b}) {
        const int mark = copy == &m_a ? aMark : bMark;
        QVERIFY2(awaitLog(*copy, QRegularExpression(QStringLiteral("messaging: signed in again")), 90000, nullptr, mark),
                 qPrintable(copy->tag + ": no new messaging sign-in"));
        QVERIFY2(awaitLog(*copy, QRegularExpression(QStringLiteral("the service no longer has room \\S+ \\(game running\\)")),
                          20000, nullptr, mark),
                 qPrintable(copy->tag + ": not told that the game is gone"));
        picture(copy->shelf, copy->tag + QStringLiteral("-after-restart.png"));  // with the toast, once drawn
    }
}

void TestFriendRace::twoProgramsRaceInAFriendRoom()
{
    // Both copies run side by side, each signed in as a new author with a
    // book of its own.
    for (TS_Copy *copy : {&m_a, &m_b}) {
        QVERIFY(startProgram(*copy));
        signUp(*copy);
        if (QTest::currentTestFailed())
            return;
        createBook(*copy, QStringLiteral("Relay ") + copy->tag.toUpper());
        if (QTest::currentTestFailed())
            return;
        picture(copy->shelf, copy->tag + QStringLiteral("-0-shelf.png"));
        copy->uid = storedAuthor(*copy).uid;
        QVERIFY2(copy->uid > 0, qPrintable(copy->tag + ": no author in the store"));
    }
    QVERIFY(m_a.uid != m_b.uid);
    const TS_StoredAuthor bBefore = storedAuthor(m_b);

    // A first game, killed with the service mid-game: B joins by a launch
    // string handed to its running program by a second start.
    QString link = openRoomAndInvite(QStringLiteral("a-1"));
    if (QTest::currentTestFailed())
        return;
    const QString firstRoom = QUrlQuery(QUrl(link.mid(link.indexOf(QStringLiteral("http"))))).queryItemValue(QStringLiteral("game_id"));
    QProcess second;
    second.setProcessEnvironment(programEnvironment(m_b.home.path()));
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QCoreApplication::applicationDirPath() + QStringLiteral("/InkfarnWriting"),
                 {QStringLiteral("--data-root"), m_b.root.path(),
                  QStringLiteral("inkfarn://join//?game_id=%1").arg(firstRoom)});
    QVERIFY(second.waitForStarted());
    if (!second.waitForFinished(30000)) {
        second.kill();
        second.waitForFinished(5000);
        QFAIL("the second start did not end");
    }
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(awaitLog(m_b, QRegularExpression(QStringLiteral("parseParams.*game_id=") + firstRoom), 10000),
             "B's program did not take the launch string");
    QVERIFY2(awaitLog(m_b, QRegularExpression(QStringLiteral("room start button")), 20000),
             "B did not join A's room");
    picture(m_b.shelf, QStringLiteral("b-1-joined-room.png"));
    startGameOfTwo();
    if (QTest::currentTestFailed())
        return;
    serviceRestartEndsTheGameForBoth();
    if (QTest::currentTestFailed())
        return;

    // One point short of the second level: A's win lifts A to it.
    QVERIFY(setServiceAuthorScore(m_serviceData.path(), m_a.uid, 99));
    const int aScoreBefore = 99;
    const int bScoreBefore = bBefore.score;
    const int aMark = logText(m_a).size();
    const int bMark = logText(m_b).size();

    // The second game: B comes in through the invitation's page.
    link = openRoomAndInvite(QStringLiteral("a-2"));
    if (QTest::currentTestFailed())
        return;
    joinByInvitationPage(link);
    if (QTest::currentTestFailed())
        return;
    startGameOfTwo();
    if (QTest::currentTestFailed())
        return;

    // Both write into their books: B a little, then A a little more.
    for (TS_Copy *copy : {&m_b, &m_a}) {
        QVERIFY(click(copy->shelf, px(kBookListTab.x()), px(kBookListTab.y())));
        openBookAndType(*copy, QString(copy == &m_a ? 7 : 5, copy->tag.at(0)));
        if (QTest::currentTestFailed())
            return;
    }
    // Each sees its place and words in the ranking.
    QVERIFY2(awaitLog(m_a, QRegularExpression(QStringLiteral("rankingList place=1,words=7,players=2")), 20000, nullptr, aMark),
             "A does not lead the ranking");
    QVERIFY2(awaitLog(m_b, QRegularExpression(QStringLiteral("rankingList place=2,words=5,players=2")), 20000, nullptr, bMark),
             "B is not second in the ranking");
    picture(m_a.writing, QStringLiteral("a-5-writing-in-game.png"));
    picture(m_b.writing, QStringLiteral("b-3-writing-in-game.png"));
    // A writes past the target.
    openBookAndType(m_a, QString(kTargetWords, QLatin1Char('a')));

    // The game ends at the target; each program shows its result.
    QRegularExpressionMatch end;
    QVERIFY2(awaitLog(m_a, QRegularExpression(QStringLiteral("endGame (\\{.*\\})")), 30000, &end, aMark),
             "A's game did not end");
    QVERIFY2(awaitLog(m_b, QRegularExpression(QStringLiteral("endGame \\{")), 30000), "B's game did not end");
    const QJsonArray results = QJsonDocument::fromJson(end.captured(1).toUtf8()).object().value("list").toArray();
    QCOMPARE(results.size(), 2);
    QCOMPARE(results.at(0).toObject().value("uid").toInt(), m_a.uid);
    QCOMPARE(results.at(1).toObject().value("uid").toInt(), m_b.uid);
    QRegularExpressionMatch shown;
    QVERIFY2(awaitLog(m_a, QRegularExpression(QStringLiteral("initUi == words=(\\d+),place=(\\d+)")), 15000, &shown),
             "A shows no result");
    QCOMPARE(shown.captured(2).toInt(), 1);
    QVERIFY(shown.captured(1).toInt() >= kTargetWords);
    QVERIFY2(awaitLog(m_b, QRegularExpression(QStringLiteral("initUi == words=(\\d+),place=(\\d+)")), 15000, &shown),
             "B shows no result");
    QCOMPARE(shown.captured(2).toInt(), 2);
    QCOMPARE(shown.captured(1).toInt(), 5);
    for (TS_Copy *copy : {&m_a, &m_b}) {
        const XWindow result = awaitWindow(
            [copy](const XWindow &w) { return w.id != copy->writing.id && w.id != copy->shelf.id; }, 10000,
            copy->pid());
        QVERIFY2(!result.id.isEmpty(), qPrintable(copy->tag + ": no result dialog"));
        cardPicture(result, copy->tag + QStringLiteral("-9-result.png"));
    }

    // A rose from level 1 to 2: the level card shows both levels' medals
    // and names (looked at in the picture).
    QVERIFY2(awaitLog(m_a, QRegularExpression(QStringLiteral("openLevelUpgradeDlg ==  true 1 2")), 20000, nullptr, aMark),
             "A's level card did not open");
    // The result and the level card both show.
    QVERIFY2(QTest::qWaitFor(
                 [&]() {
                     int shown = 0;
                     for (const XWindow &window : visibleWindows(m_a.pid()))
                         shown += window.id != m_a.writing.id && window.id != m_a.shelf.id ? 1 : 0;
                     return shown >= 2;
                 },
                 20000),
             "A shows not both the result and the level card");
    int cards = 0;
    for (const XWindow &window : visibleWindows(m_a.pid())) {
        if (window.id == m_a.writing.id || window.id == m_a.shelf.id)
            continue;
        cardPicture(window, QStringLiteral("a-10-card-%1.png").arg(++cards));
    }
    QVERIFY2(cards >= 2, "A shows not both the result and the level card");

    // Each store holds the author's new score and level as the service
    // gave them: the winner 2 points, the second 1.
    for (int place = 0; place < 2; ++place) {
        const TS_Copy &copy = place == 0 ? m_a : m_b;
        const QJsonObject result = results.at(place).toObject();
        QCOMPARE(result.value("score").toInt(), 2 - place);
        QCOMPARE(result.value("total_score").toInt(), (place == 0 ? aScoreBefore : bScoreBefore) + 2 - place);
        TS_StoredAuthor after;
        QVERIFY2(QTest::qWaitFor(
                     [&]() {
                         after = storedAuthor(copy);
                         return after.score == result.value("total_score").toInt();
                     },
                     10000),
                 qPrintable(QStringLiteral("%1: stored score %2").arg(copy.tag).arg(after.score)));
        QCOMPARE(after.rows, 1);
        QCOMPARE(after.level, result.value("level_id").toInt());
    }
    QCOMPARE(results.at(0).toObject().value("level_id").toInt(), 2);
}

QTEST_MAIN(TestFriendRace)
#include "tst_friendrace.moc"
