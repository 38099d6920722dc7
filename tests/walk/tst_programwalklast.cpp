// The last of the author's walk by pid on a virtual X display with a window
// manager (openbox) and a compositing manager, against the local service run
// as a process: the writing lock started by F9, its full-screen guide's
// spotlight on the button it is about, the lock ended by typing and the
// window back at its size; 替换当前 in the search leaves the current match
// in sight beside the search bar. Every click and key comes from xdotool at
// the place the program's windows (found by its pid) show; what happened is
// read from the program's store, the window geometry and pictures of the
// screen. One sign-in serves every step, in order.
#include <QtTest>

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QX11Info>

#include "CLocalServiceProcess.h"
#include "common/CCommonHelper.h"
#include "support/ProgramWindows.h"
#include "support/ScriptedHttpServer.h"

using namespace programwindows;

namespace {

const QString kSignInTitle = QStringLiteral("登录");
const QString kSearchTitle = QStringLiteral("查找替换");
const QSize kShelfSize(1208, 692);
const QSize kWritingSize(1208, 775);
const QSize kAddMenuSize(132, 101);
const QSize kCreateSize(390, 430);

// Places inside the windows; those of the shelf and the writing window as
// they lie with the shadow margin.
const QPoint kShelfWriting(100, 302);
const QPoint kShelfFirstBook(311, 192);
const QPoint kShelfAddCard(479, 185);
const QPoint kIntoTheText(300, 400);
const QPoint kLockWords(200, 195);
// Inside the search: the fields and 替换当前.
const QPoint kSearchField(210, 85);
const QPoint kSearchReplaceField(206, 123);
const QPoint kSearchReplaceCurrent(158, 173);
const QPoint kSearchClose(390, 33);
// The paint of the current match behind its letters.
const QColor kCurrentMatch(52, 112, 255);
const QPoint kLockConfirm(132, 277);

// The least word goal the writing lock's dialog takes.
const int kLeastLockWords = 1000;
// The full-screen guide's steps: the first, the one about the lock button
// at the left edge, and the step after the last.
const int kGuideFullScreenFirst = 14;
const int kGuideLockButtonStep = 15;
const int kGuideDone = 18;

const QString kPhone = QStringLiteral("13900000531");
const QString kPassword = QStringLiteral("inkfarn2026");
const QString kBookName = QStringLiteral("Lantern Street");

QString shotsDir()
{
    return QDir::temp().filePath(QStringLiteral("inkfarn-programwalk-last"));
}

bool clickScreen(int x, int y)
{
    return xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(x), QString::number(y),
                QStringLiteral("click"), QStringLiteral("1")});
}

QRect screenRect()
{
    return QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->size());
}

// The screen once it holds still, unlike the picture given.
QImage steadyScreen(const QImage &unlike)
{
    QImage last = screenPicture();
    QImage now = last;
    (void)QTest::qWaitFor(
        [&]() {
            now = screenPicture();
            const bool steady = now == last && now != unlike;
            last = now;
            return steady;
        },
        10000);
    return now;
}

// The geometry xdotool reports for the window now.
QRect geometryOf(const QString &id)
{
    const QString shell = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    auto field = [&shell](const char *key) {
        const QRegularExpression line(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(key)),
                                      QRegularExpression::MultilineOption);
        return line.match(shell).captured(1).toInt();
    };
    return QRect(field("X"), field("Y"), field("WIDTH"), field("HEIGHT"));
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The longest run of values, each one above the one before.
QList<int> longestRun(const QList<int> &values)
{
    QList<int> best;
    QList<int> run;
    for (int v : values) {
        if (!run.isEmpty() && v != run.last() + 1) {
            if (run.size() > best.size())
                best = run;
            run.clear();
        }
        run << v;
    }
    return run.size() > best.size() ? run : best;
}

// Rows of the strip where something unlike the strip's own colour shows.
QList<int> rowsShowingSomething(const QImage &image, int stripWidth)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        ++counts[image.pixel(stripWidth / 2, y)];
    QRgb edge = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            edge = it.key();
        }
    }
    QList<int> rows;
    for (int y = 10; y < image.height() - 10; ++y) {
        for (int x = 0; x < stripWidth; ++x) {
            if (image.pixel(x, y) != edge) {
                rows << y;
                break;
            }
        }
    }
    return rows;
}

// Rows of the strip the guide leaves undimmed: every pixel as without it.
QList<int> rowsUndimmed(const QImage &guided, const QImage &plain, int stripWidth)
{
    QList<int> rows;
    for (int y = 0; y < plain.height(); ++y) {
        bool same = true;
        for (int x = 0; x < stripWidth && same; ++x)
            same = guided.pixel(x, y) == plain.pixel(x, y);
        if (same)
            rows << y;
    }
    return rows;
}

// Where the screen shows the colour (give or take a little) inside the
// area: the rectangle around those pixels and their count.
QRect areaOfColour(const QImage &image, const QRect &area, const QColor &colour, int *count)
{
    QRect found;
    *count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor here(image.pixel(x, y));
            if (qAbs(here.red() - colour.red()) + qAbs(here.green() - colour.green())
                    + qAbs(here.blue() - colour.blue())
                <= 12) {
                found |= QRect(x, y, 1, 1);
                ++*count;
            }
        }
    }
    return found;
}

} // namespace

class TestProgramWalkLast : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void signIn();
    void openTheNewBook();
    void replaceCurrentLeavesTheMatchClearOfTheSearch();
    void writingLockGuideSpotlightOnTheLockButton();
    void writingLockEndsAndTheWindowTakesBackItsSize();

private:
    bool startProgram();
    qint64 pid() const { return m_program.processId(); }
    XWindow awaitOwn(const std::function<bool(const XWindow &)> &wanted, int timeoutMs = 20000) const
    {
        return awaitWindow(wanted, timeoutMs, pid());
    }
    QString awaitScreenCovering(const QString &except = QString(), int timeoutMs = 20000) const;
    bool gone(const XWindow &window, int timeoutMs = 10000) const;
    QVariant storeValue(const QString &sql, const QVariantList &values = {}) const;
    bool writeStore(const QString &sql, const QVariantList &values) const;
    void shoot(const QString &name) const;
    void openBook();

    QProcess m_windowManager;
    QProcess m_compositor;
    QTemporaryDir m_root;
    QTemporaryDir m_home;
    QTemporaryDir m_serviceData;
    CLocalServiceProcess m_service;
    QProcess m_program;
    XWindow m_shelf;
    XWindow m_writing;
    QRect m_writingBeforeTheLock;
    bool m_signedIn = false;
    bool m_locked = false;
    int m_localBookId = 0;
};

void TestProgramWalkLast::initTestCase()
{
    QVERIFY2(QX11Info::isPlatformX11(), "needs an X display");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool missing");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty(), "openbox missing");
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY(m_windowManager.waitForStarted(30000));
    QVERIFY2(QTest::qWaitFor(windowManagerRuns, 30000), "openbox did not take the display");
    QVERIFY2(startCompositor(m_compositor), "xcompmgr did not start");
    QVERIFY(m_root.isValid() && m_home.isValid() && m_serviceData.isValid());
    QVERIFY(m_service.start(m_serviceData.path()));
    CCommonHelper::setDataRoot(m_root.path());
    writeServiceSettings(m_service.baseUrl());
    QVERIFY(startProgram());
}

void TestProgramWalkLast::cleanup()
{
    if (QTest::currentTestFailed()) {
        shoot(QStringLiteral("failed-%1.png").arg(QString::fromLatin1(QTest::currentTestFunction())));
        qInfo().noquote() << "program log:\n" << programLog(m_root.path()).right(4000);
    }
}

void TestProgramWalkLast::cleanupTestCase()
{
    programwindows::stopProgram(m_program);
    stopCompositor(m_compositor);
    m_service.stop();
    if (m_windowManager.state() != QProcess::NotRunning) {
        m_windowManager.terminate();
        m_windowManager.waitForFinished(10000);
    }
}

bool TestProgramWalkLast::startProgram()
{
    return programwindows::startProgram(m_program, m_root.path(), m_home.path());
}

// A window of the program on the whole screen (which the list of visible
// windows leaves out, as it does the root), other than the one given.
QString TestProgramWalkLast::awaitScreenCovering(const QString &except, int timeoutMs) const
{
    QString found;
    (void)QTest::qWaitFor(
        [&]() {
            const QStringList ids = xdotool({QStringLiteral("search"), QStringLiteral("--all"),
                                             QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                             QString::number(pid()), QStringLiteral("--name"), QString()})
                                        .split('\n', Qt::SkipEmptyParts);
            for (const QString &id : ids) {
                if (id.trimmed() != except && geometryOf(id.trimmed()) == screenRect()) {
                    found = id.trimmed();
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

bool TestProgramWalkLast::gone(const XWindow &window, int timeoutMs) const
{
    return QTest::qWaitFor(
        [&]() {
            for (const XWindow &shown : visibleWindows(pid())) {
                if (shown.id == window.id)
                    return false;
            }
            return true;
        },
        timeoutMs);
}

QVariant TestProgramWalkLast::storeValue(const QString &sql, const QVariantList &values) const
{
    return programwindows::readStoreValue(m_root.filePath(QStringLiteral("data/db/wrt.db")), sql, values);
}

bool TestProgramWalkLast::writeStore(const QString &sql, const QVariantList &values) const
{
    const QString connection = QStringLiteral("walk-last-store-write");
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(m_root.filePath(QStringLiteral("data/db/wrt.db")));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(sql);
            for (const QVariant &bound : values)
                query.addBindValue(bound);
            done = query.exec() && query.numRowsAffected() > 0;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return done;
}

void TestProgramWalkLast::shoot(const QString &name) const
{
    savePicture(screenPicture(), shotsDir(), name);
}

void TestProgramWalkLast::openBook()
{
    QVERIFY(click(m_shelf, px(kShelfWriting.x()), px(kShelfWriting.y())));
    QVERIFY(click(m_shelf, px(kShelfFirstBook.x()), px(kShelfFirstBook.y())));
    m_writing = awaitOwn(sized(kWritingSize));
    QVERIFY2(!m_writing.id.isEmpty(), "no writing window");
}

// ---- the way in ----------------------------------------------------------------------

void TestProgramWalkLast::signIn()
{
    const XWindow login = awaitOwn(named(kSignInTitle));
    QVERIFY2(!login.id.isEmpty(), "no sign-in dialog");
    QVERIFY2(QTest::qWaitFor(
                 [this]() {
                     return programLog(m_root.path())
                         .contains(QRegularExpression(QStringLiteral("banner image:|bannerList errCode")));
                 },
                 30000),
             "the sign-in dialog's banners were not fetched");
    const QString registered = registerOnSignInDialog(
        login, kPhone, kPassword, [this](const QString &number) { return m_service.smsCodeFor(number); });
    QVERIFY2(registered.isEmpty(), qPrintable(registered));
    bool signedIn = false;
    for (int attempt = 0; attempt < 5 && !signedIn; ++attempt) {
        QVERIFY(click(login, 682, 328));
        signedIn = gone(login, 5000);
    }
    QVERIFY2(signedIn, "the sign-in dialog stays");
    const XWindow theme = awaitOwn(named(QStringLiteral("选择主题")));
    QVERIFY2(!theme.id.isEmpty(), "no theme choice");
    QVERIFY(click(theme, 305, 411));  // the light theme, offered first
    m_shelf = awaitOwn(sized(kShelfSize), 30000);
    QVERIFY2(!m_shelf.id.isEmpty(), "no bookshelf");
    QVERIFY2(awaitGuideStep(m_root.path(), 1), "the bookshelf's guide did not come up");
    QVERIFY(click(m_shelf, bookshelfGuideSkip().x(), bookshelfGuideSkip().y()));
    QVERIFY(awaitGuideStep(m_root.path(), 5));
    m_signedIn = true;
}

// A new book through the add card's menu and the create dialog, opened by
// its cover; the writing window's guide skipped.
void TestProgramWalkLast::openTheNewBook()
{
    QVERIFY(m_signedIn);
    QVERIFY(click(m_shelf, px(kShelfWriting.x()), px(kShelfWriting.y())));
    QVERIFY(click(m_shelf, px(kShelfAddCard.x()), px(kShelfAddCard.y())));
    const XWindow menu = awaitOwn(sized(kAddMenuSize));
    QVERIFY2(!menu.id.isEmpty(), "no add-book menu");
    QVERIFY(click(menu, 40, 18));
    const XWindow create = awaitOwn(sized(kCreateSize));
    QVERIFY2(!create.id.isEmpty(), "no create dialog");
    QVERIFY(type(kBookName));
    QVERIFY(click(create, 211, 385));
    QVERIFY2(gone(create, 15000), "the create dialog stays");
    QVERIFY(QTest::qWaitFor(
        [this]() {
            return storeValue(QStringLiteral("select count(*) from tb_book where bookName = ?"), {kBookName}).toInt() == 1;
        },
        15000));
    m_localBookId = storeValue(QStringLiteral("select localId from tb_book where bookName = ?"), {kBookName}).toInt();
    openBook();
    QVERIFY(!m_writing.id.isEmpty());
    QVERIFY2(awaitGuideStep(m_root.path(), 6), "the writing window's guide did not come up");
    QVERIFY(click(m_writing, px(139), px(201)));  // skips the writing window's guide
    QVERIFY(awaitGuideStep(m_root.path(), 13));
}

// ---- search ---------------------------------------------------------------------------

// A chapter of many lines, the last ones with a word twice: the search
// finds it, a replacement is typed and 替换当前 clicked. The next match is
// then the current one; its paint shows on the screen, in the editor, and
// nowhere under the search.
void TestProgramWalkLast::replaceCurrentLeavesTheMatchClearOfTheSearch()
{
    QVERIFY(!m_writing.id.isEmpty());
    QVERIFY(click(m_writing, px(kIntoTheText.x()), px(kIntoTheText.y())));
    for (int line = 0; line < 46; ++line) {
        QVERIFY(type(line < 40 ? QStringLiteral("line") : QStringLiteral("zq and zq"), 4));
        QVERIFY(key(QStringLiteral("Return")));
    }
    QVERIFY(key(QStringLiteral("ctrl+Home")));
    QVERIFY(key(QStringLiteral("ctrl+f")));
    const XWindow search = awaitOwn(named(kSearchTitle));
    QVERIFY2(!search.id.isEmpty(), "Ctrl+F opened no search");
    QVERIFY(click(search, kSearchField.x(), kSearchField.y()));
    QVERIFY(type(QStringLiteral("zq")));
    QVERIFY(click(search, kSearchReplaceField.x(), kSearchReplaceField.y()));
    QVERIFY(type(QStringLiteral("QQ")));
    const QImage before = steadyScreen(QImage());
    savePicture(before, shotsDir(), QStringLiteral("search-found.png"));
    QVERIFY(click(search, kSearchReplaceCurrent.x(), kSearchReplaceCurrent.y()));
    // The replacement reaches the text: the screen changes and holds still.
    const QImage after = steadyScreen(before);
    savePicture(after, shotsDir(), QStringLiteral("search-replaced.png"));
    // xdotool's geometry of the search is its drawn panel with a shadow margin.
    const QRect bar = geometryOf(search.id).adjusted(10, 10, -10, -10);
    const QRect editor = geometryOf(m_writing.id).adjusted(px(14 + 200), px(14 + 50), -px(14 + 10), -px(14 + 60));
    int shown = 0;
    const QRect match = areaOfColour(after, editor, kCurrentMatch, &shown);
    const QString where = QStringLiteral("the current match's paint at %1 (%2 pixels), the search at %3")
                              .arg(describe(match))
                              .arg(shown)
                              .arg(describe(bar));
    qInfo().noquote() << where;
    // Closed before the verdict: the walk goes on in the writing window.
    QVERIFY(click(search, kSearchClose.x(), kSearchClose.y()));
    QVERIFY2(gone(search), "the search stays after its ×");
    QVERIFY2(shown >= 20, qPrintable(where));
    QVERIFY2(!match.intersects(bar), qPrintable(where));
}

// ---- the writing lock ---------------------------------------------------------------

// F9 and the lock's dialog with its least word goal: the window takes the
// screen with the full-screen guide; the spotlight of its second step lies
// over the lock button at the left edge (the rows the guide leaves undimmed
// there are the button's rows, give or take a few pixels), and the guide's
// steps go on to its end. The lock is stored.
void TestProgramWalkLast::writingLockGuideSpotlightOnTheLockButton()
{
    QVERIFY(!m_writing.id.isEmpty());
    m_writingBeforeTheLock = geometryOf(m_writing.id);
    QCOMPARE(m_writingBeforeTheLock.size(), kWritingSize);
    QVERIFY(click(m_writing, px(kIntoTheText.x()), px(kIntoTheText.y())));
    QVERIFY(key(QStringLiteral("F9")));
    const XWindow lock = awaitOwn([this](const XWindow &w) { return w.id != m_writing.id && w.id != m_shelf.id; });
    QVERIFY2(!lock.id.isEmpty(), "F9 opened no writing lock");
    QVERIFY(click(lock, kLockWords.x(), kLockWords.y()));
    QVERIFY(key(QStringLiteral("ctrl+a")));
    QVERIFY(type(QString::number(kLeastLockWords)));
    QVERIFY(click(lock, kLockConfirm.x(), kLockConfirm.y()));
    QVERIFY2(gone(lock), "the writing lock's dialog stays after 确认");
    m_locked = true;
    QVERIFY2(QTest::qWaitFor(
                 [this]() {
                     return storeValue(QStringLiteral("select lockType from tb_lock")).toInt() == 1
                            && storeValue(QStringLiteral("select lockWords from tb_lock")).toInt() == kLeastLockWords;
                 },
                 10000),
             "the lock's goal is not stored");
    QVERIFY2(awaitGuideStep(m_root.path(), kGuideFullScreenFirst), "no guide when the writing lock starts");
    QVERIFY2(!awaitScreenCovering().isEmpty(), "the window did not take the screen");

    const QImage first = steadyScreen(QImage());
    savePicture(first, shotsDir(), QStringLiteral("lock-guide-1.png"));
    // A click anywhere but the left edge (where the tree slides in) goes on.
    QVERIFY(clickScreen(800, 500));
    QVERIFY(awaitGuideStep(m_root.path(), kGuideLockButtonStep));
    const QImage second = steadyScreen(first);
    savePicture(second, shotsDir(), QStringLiteral("lock-guide-2.png"));
    for (int step = kGuideLockButtonStep + 1; step <= kGuideDone; ++step) {
        QVERIFY(clickScreen(800, 500));
        QVERIFY(awaitGuideStep(m_root.path(), step));
    }
    const QImage plain = steadyScreen(second);
    savePicture(plain, shotsDir(), QStringLiteral("lock-plain.png"));

    const int strip = 24;
    const QList<int> button = longestRun(rowsShowingSomething(plain, strip));
    QVERIFY2(button.size() >= 10, "no button at the left edge");
    const QList<int> spot = longestRun(rowsUndimmed(second, plain, strip));
    QVERIFY2(!spot.isEmpty(), "the second step dims the whole left edge");
    const QString where = QStringLiteral("spotlight rows %1..%2, the button's rows %3..%4")
                              .arg(spot.first())
                              .arg(spot.last())
                              .arg(button.first())
                              .arg(button.last());
    qInfo().noquote() << where;
    const int tolerance = 12;
    QVERIFY2(spot.first() <= button.first() && spot.last() >= button.last(), qPrintable(where));
    QVERIFY2(button.first() - spot.first() <= tolerance && spot.last() - button.last() <= tolerance,
             qPrintable(where));
}

// The lock's goal reached by typing: the program started again with the
// lock it stored a few words short of its goal (typing the whole goal at a
// pace the lock counts would take minutes), the book opened on the locked
// shelf, letters typed at a writer's pace until the lock ends; the window
// then has the rectangle it had before the lock, and the stored lock is
// cleared.
void TestProgramWalkLast::writingLockEndsAndTheWindowTakesBackItsSize()
{
    QVERIFY(m_locked);
    programwindows::stopProgram(m_program);
    m_shelf = XWindow();
    m_writing = XWindow();
    QVERIFY(writeStore(QStringLiteral("update tb_lock set writeWords = ?"), {kLeastLockWords - 8}));
    QVERIFY(startProgram());
    // The shelf comes locked, on the whole screen.
    const QString shelf = awaitScreenCovering(QString(), 30000);
    QVERIFY2(!shelf.isEmpty(), "no locked bookshelf after the restart");
    m_shelf.id = shelf;
    (void)steadyScreen(QImage());
    shoot(QStringLiteral("locked-shelf.png"));
    QVERIFY(clickScreen(kShelfFirstBook.x() - 14, kShelfFirstBook.y() - 14));
    const QString writing = awaitScreenCovering(shelf, 20000);
    QVERIFY2(!writing.isEmpty(), "the book did not open on the whole screen");
    m_writing.id = writing;
    shoot(QStringLiteral("locked-writing.png"));
    QVERIFY(clickScreen(800, 400));
    // A few letters at a time, about two a second, until the lock ends; the
    // lock counts words once the pace of the last ten seconds is known and
    // below a typist's top speed (five a second).
    const auto ended = [this]() { return storeValue(QStringLiteral("select lockType from tb_lock")).toInt() == 0; };
    QElapsedTimer typing;
    typing.start();
    while (!ended() && typing.elapsed() < 90000)
        QVERIFY(type(QStringLiteral("abc"), 500));
    QVERIFY2(QTest::qWaitFor(ended, 10000), "the lock did not end");
    // Out of the lock the window may be a new native window: the program's
    // window as it shows now.
    const XWindow after = awaitOwn([this](const XWindow &w) { return w.geometry == m_writingBeforeTheLock; }, 10000);
    const QString covering = awaitScreenCovering(QString(), 0);
    shoot(QStringLiteral("lock-ended.png"));
    QVERIFY2(!after.id.isEmpty(),
             qPrintable(QStringLiteral("no window at %1 after the lock%2")
                            .arg(describe(m_writingBeforeTheLock),
                                 covering.isEmpty() ? QString() : QStringLiteral("; one still covers the screen"))));
    QVERIFY2(covering.isEmpty(), "a window still covers the screen after the lock");
}

QTEST_MAIN(TestProgramWalkLast)
#include "tst_programwalklast.moc"
