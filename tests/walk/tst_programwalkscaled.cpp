// The program's own executable at the display scale 1.5, on a virtual X
// display large enough for its windows, with a window manager (openbox)
// and a compositing manager, against the local service: the sign-in
// dialog, a question box and the sensitive-word check are about one and a
// half times their size at scale 1, as xdotool finds them by the program's
// pid. The same author, started at each scale in turn, gives both sizes.
#include <QtTest>

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QX11Info>

#include "CLocalServiceProcess.h"
#include "common/CCommonHelper.h"
#include "support/DisplayScale.h"
#include "support/ProgramWindows.h"
#include "support/ScriptedHttpServer.h"

using namespace programwindows;

namespace {

const QString kSignInTitle = QStringLiteral("登录");
const QString kPhone = QStringLiteral("13900000522");
const QString kPassword = QStringLiteral("inkfarn2026");

// Places at scale 1 inside the shelf and the writing window, with the
// shadow margin; at another scale they lie that many times as far.
const QString kBookName = QStringLiteral("Quiet Pages");
const QPoint kShelfFirstBook(311, 192);
const QPoint kShelfAddCard(479, 185);
const QPoint kWritingGuideSkip(139, 201);
const QPoint kIntoTheText(300, 400);
const QPoint kSensitiveClose(342, 28);
const int kMenuLastFromBottom = 24;

QString shotsDir()
{
    return QDir::temp().filePath(QStringLiteral("inkfarn-programwalk-scaled"));
}

bool windowManagerRuns()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    xprop.waitForFinished(10000);
    return xprop.readAllStandardOutput().contains("window id");
}

bool rightClick(const XWindow &window, int x, int y)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
                              window.id, QString::number(x), QString::number(y), QStringLiteral("click"),
                              QStringLiteral("3")})
           == 0;
}

// Empty when the size is about scale times the size at scale 1 (the
// shadow margins and rounding aside); else what is wrong.
QString grownFault(const QString &what, const QSize &atOne, const QSize &scaled, double scale)
{
    const double w = double(scaled.width()) / atOne.width();
    const double h = double(scaled.height()) / atOne.height();
    if (qAbs(w - scale) <= 0.08 && qAbs(h - scale) <= 0.08)
        return QString();
    return QStringLiteral("%1: %2x%3 at scale 1, %4x%5 at %6")
        .arg(what)
        .arg(atOne.width())
        .arg(atOne.height())
        .arg(scaled.width())
        .arg(scaled.height())
        .arg(scale);
}

} // namespace

class TestProgramWalkScaled : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void signInDialogAtScaleOneAndAHalf();
    void signInAtScaleOne();
    void questionAndSensitiveWordsAtScaleOne();
    void questionAndSensitiveWordsGrowAtScaleOneAndAHalf();

private:
    bool startAt(double scale);
    void stopProgram() { programwindows::stopProgram(m_program); }
    qint64 pid() const { return m_program.processId(); }
    XWindow awaitOwn(const std::function<bool(const XWindow &)> &wanted, int timeoutMs = 30000) const
    {
        return awaitWindow(wanted, timeoutMs, pid());
    }
    XWindow awaitOther(const QList<XWindow> &known, int timeoutMs = 20000) const;
    bool gone(const XWindow &window, int timeoutMs = 10000) const;
    void measureQuestionAndCheck(double scale, QSize *question, QSize *check);
    int ownBookId() const
    {
        return readStoreValue(m_root.filePath(QStringLiteral("data/db/wrt.db")),
                              QStringLiteral("select localId from tb_book where bookName = ?"), {kBookName})
            .toInt();
    }
    bool writeStore(const QString &sql, const QVariantList &values) const;
    QPoint at(const QPoint &p) const { return QPoint(qRound(p.x() * m_scale), qRound(p.y() * m_scale)); }

    QProcess m_windowManager;
    QProcess m_compositor;
    QTemporaryDir m_root;
    QTemporaryDir m_home;
    QTemporaryDir m_serviceData;
    CLocalServiceProcess m_service;
    QProcess m_program;
    double m_scale = 1.0;
    QSize m_signInScaled;
    QSize m_questionAtOne;
    QSize m_checkAtOne;
    XWindow m_shelf;
};

void TestProgramWalkScaled::initTestCase()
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
}

void TestProgramWalkScaled::cleanup()
{
    if (QTest::currentTestFailed()) {
        QScreen *screen = QGuiApplication::primaryScreen();
        savePicture(screen->grabWindow(0).toImage(), shotsDir(),
                    QStringLiteral("failed-%1.png").arg(QString::fromLatin1(QTest::currentTestFunction())));
        qInfo().noquote() << "program log:\n" << programLog(m_root.path()).right(3000);
    }
}

void TestProgramWalkScaled::cleanupTestCase()
{
    stopProgram();
    stopCompositor(m_compositor);
    m_service.stop();
    if (m_windowManager.state() != QProcess::NotRunning) {
        m_windowManager.terminate();
        m_windowManager.waitForFinished(10000);
    }
}

// The program started on the settings file with the display scale.
bool TestProgramWalkScaled::startAt(double scale)
{
    stopProgram();
    useDisplayScale(scale);
    m_scale = scale;
    return programwindows::startProgram(m_program, m_root.path(), m_home.path());
}

// A change to the store while the program is not running.
bool TestProgramWalkScaled::writeStore(const QString &sql, const QVariantList &values) const
{
    const QString connection = QStringLiteral("scaled-walk-store-write");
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

XWindow TestProgramWalkScaled::awaitOther(const QList<XWindow> &known, int timeoutMs) const
{
    return awaitOwn(
        [&known](const XWindow &w) {
            for (const XWindow &k : known) {
                if (k.id == w.id)
                    return false;
            }
            return true;
        },
        timeoutMs);
}

bool TestProgramWalkScaled::gone(const XWindow &window, int timeoutMs) const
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

// Before anyone signed in: the sign-in dialog at 1.5.
void TestProgramWalkScaled::signInDialogAtScaleOneAndAHalf()
{
    QVERIFY(startAt(1.5));
    const XWindow login = awaitOwn(named(kSignInTitle));
    QVERIFY2(!login.id.isEmpty(), "no sign-in dialog");
    savePicture(steadyPicture(login), shotsDir(), QStringLiteral("signin-1.5.png"));
    m_signInScaled = login.geometry.size();
}

// At scale 1 the sign-in dialog's size, then the author registers and signs in.
void TestProgramWalkScaled::signInAtScaleOne()
{
    QVERIFY(m_signInScaled.isValid());
    QVERIFY(startAt(1.0));
    const XWindow login = awaitOwn(named(kSignInTitle));
    QVERIFY2(!login.id.isEmpty(), "no sign-in dialog");
    const QString fault = grownFault(QStringLiteral("sign-in"), login.geometry.size(), m_signInScaled, 1.5);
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
    QVERIFY(click(theme, 305, 411));
    m_shelf = awaitOwn(sized(QSize(1208, 692)));
    QVERIFY2(!m_shelf.id.isEmpty(), "no bookshelf");
    QVERIFY2(awaitGuideStep(m_root.path(), 1), "the bookshelf's guide did not come up");
    QVERIFY(click(m_shelf, bookshelfGuideSkip().x(), bookshelfGuideSkip().y()));
    QVERIFY(awaitGuideStep(m_root.path(), 5));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// The question the notebook's delete asks (answered by Escape) and the
// sensitive-word check of the notebook's chapter: their sizes, pictures kept.
void TestProgramWalkScaled::measureQuestionAndCheck(double scale, QSize *question, QSize *check)
{
    const QString tag = QString::number(scale);
    const int books = readStoreValue(m_root.filePath(QStringLiteral("data/db/wrt.db")),
                                     QStringLiteral("select count(*) from tb_book where status = 1"))
                          .toInt();
    const QPoint cover = at(kShelfFirstBook) - QPoint(missingShadowMargin(), missingShadowMargin());
    QVERIFY(rightClick(m_shelf, cover.x(), cover.y()));
    const XWindow menu = awaitOther({m_shelf});
    QVERIFY2(!menu.id.isEmpty(), "no book menu");
    QVERIFY(click(menu, menu.geometry.width() / 2, menu.geometry.height() - int(kMenuLastFromBottom * scale)));
    const XWindow box = awaitOther({m_shelf, menu});
    QVERIFY2(!box.id.isEmpty(), "no question after the book menu's delete");
    savePicture(steadyPicture(box), shotsDir(), QStringLiteral("question-%1.png").arg(tag));
    *question = box.geometry.size();
    QVERIFY(key(QStringLiteral("Escape")));
    QVERIFY2(gone(box), "the question stays after Escape");
    QCOMPARE(readStoreValue(m_root.filePath(QStringLiteral("data/db/wrt.db")),
                            QStringLiteral("select count(*) from tb_book where status = 1"))
                 .toInt(),
             books);

    QVERIFY(click(m_shelf, cover.x(), cover.y()));
    const XWindow writing = awaitOther({m_shelf});
    QVERIFY2(!writing.id.isEmpty(), "the notebook did not open");
    if (storedGuideStep(m_root.path()) < 6) {
        QVERIFY2(awaitGuideStep(m_root.path(), 6), "the writing window's guide did not come up");
        const QPoint skip = at(kWritingGuideSkip) - QPoint(missingShadowMargin(), missingShadowMargin());
        QVERIFY(click(writing, skip.x(), skip.y()));
        QVERIFY(awaitGuideStep(m_root.path(), 13));
    }
    const QPoint text = at(kIntoTheText);
    QVERIFY(click(writing, text.x(), text.y()));
    QVERIFY(key(QStringLiteral("F7")));
    const XWindow found = awaitOwn(named(QStringLiteral("敏感词检测")));
    QVERIFY2(!found.id.isEmpty(), "F7 opened no sensitive-word check");
    savePicture(steadyPicture(found), shotsDir(), QStringLiteral("sensitive-%1.png").arg(tag));
    *check = found.geometry.size();
    const QPoint close = at(kSensitiveClose);
    QVERIFY(click(found, close.x(), close.y()));
    QVERIFY2(gone(found), "the check stays after its ×");
}

// A book of the author's own (the notebook has no check), through the add
// card's menu and the create dialog; then the sizes at scale 1.
void TestProgramWalkScaled::questionAndSensitiveWordsAtScaleOne()
{
    QVERIFY(!m_shelf.id.isEmpty());
    QVERIFY(click(m_shelf, px(kShelfAddCard.x()), px(kShelfAddCard.y())));
    const XWindow menu = awaitOwn(sized(QSize(132, 101)));
    QVERIFY2(!menu.id.isEmpty(), "no add-book menu");
    QVERIFY(click(menu, 40, 18));
    const XWindow create = awaitOwn(sized(QSize(390, 430)));
    QVERIFY2(!create.id.isEmpty(), "no create dialog");
    QVERIFY(type(kBookName));
    QVERIFY(click(create, 211, 385));
    QVERIFY2(gone(create, 15000), "the create dialog stays");
    QVERIFY(QTest::qWaitFor([this]() { return ownBookId() > 0; }, 15000));
    measureQuestionAndCheck(1.0, &m_questionAtOne, &m_checkAtOne);
    if (QTest::currentTestFailed())
        m_questionAtOne = m_checkAtOne = QSize();
}

// Started again at 1.5 (signed in by the stored session): the same windows.
void TestProgramWalkScaled::questionAndSensitiveWordsGrowAtScaleOneAndAHalf()
{
    QVERIFY(m_questionAtOne.isValid() && m_checkAtOne.isValid());
    stopProgram();
    // The author's book first on the shelf, as after the last writing in it.
    QVERIFY(writeStore(QStringLiteral("update tb_book set updateTime = (select max(updateTime) + 60 from tb_book) "
                                      "where localId = ?"),
                       {ownBookId()}));
    QVERIFY(startAt(1.5));
    m_shelf = awaitOwn([](const XWindow &w) { return w.geometry.width() > 1700; });
    QVERIFY2(!m_shelf.id.isEmpty(), "no bookshelf at 1.5");
    QSize question;
    QSize check;
    measureQuestionAndCheck(1.5, &question, &check);
    if (QTest::currentTestFailed())
        return;
    QStringList faults{grownFault(QStringLiteral("question"), m_questionAtOne, question, 1.5),
                       grownFault(QStringLiteral("sensitive words"), m_checkAtOne, check, 1.5)};
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestProgramWalkScaled)
#include "tst_programwalkscaled.moc"
