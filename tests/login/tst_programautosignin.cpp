// The check from outside: the program's own executable, run as a process of
// its own on a virtual X display against the local service run as a process.
// An author registers and signs in through the sign-in dialog (automatic
// sign-in is on by default) and the program ends; the store's sensitive-word
// version is then lowered below the service's, as happens whenever the
// service's lists change, and the program starts again. It must sign the
// author in on its own: the bookshelf shows, the sign-in dialog never does,
// the first synchronisation ends and the log holds no sign-out.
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
const QSize kBookshelfSize(1208, 692);
const QString kSynEnd = QStringLiteral("syn end ======");

bool setStoredSensitiveVersion(const QString &dataRoot, int version)
{
    const QString connection = QStringLiteral("lower-version");
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(dataRoot + QStringLiteral("/data/db/wrt.db"));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery query(db);
            done = query.exec(QStringLiteral("update tb_sys set sensitiveVersion = %1").arg(version))
                   && query.numRowsAffected() == 1;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return done;
}

bool signInDialogVisible(qint64 pid)
{
    for (const XWindow &window : visibleWindows(pid)) {
        if (window.name == kSignInTitle)
            return true;
    }
    return false;
}

} // namespace

class TestProgramAutoSignIn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void restartWithOlderWordListsStaysSignedIn();

private:
    bool startProgram();
    void stopProgram();
    QString logSince(int offset) const { return programLog(m_root.path()).mid(offset); }

    QProcess m_compositor;
    QTemporaryDir m_root;
    QTemporaryDir m_home;
    QTemporaryDir m_serviceData;
    CLocalServiceProcess m_service;
    QProcess m_program;
};

void TestProgramAutoSignIn::initTestCase()
{
    QVERIFY2(QX11Info::isPlatformX11(), "needs an X display");
    QVERIFY2(startCompositor(m_compositor), "xcompmgr did not start");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool missing");
    QVERIFY(m_root.isValid() && m_home.isValid() && m_serviceData.isValid());
    QVERIFY(m_service.start(m_serviceData.path()));
    CCommonHelper::setDataRoot(m_root.path());
    writeServiceSettings(m_service.baseUrl());
}

void TestProgramAutoSignIn::cleanupTestCase()
{
    if (QTest::currentTestFailed())
        qInfo().noquote() << "program log:\n" << programLog(m_root.path()).right(6000);
    stopProgram();
    stopCompositor(m_compositor);
    m_service.stop();
}

bool TestProgramAutoSignIn::startProgram()
{
    return programwindows::startProgram(m_program, m_root.path(), m_home.path());
}

void TestProgramAutoSignIn::stopProgram()
{
    programwindows::stopProgram(m_program);
}

void TestProgramAutoSignIn::restartWithOlderWordListsStaysSignedIn()
{
    const QString phone = QStringLiteral("13900000531");
    const QString password = QStringLiteral("inkfarn2026");

    // First run: register and sign in through the dialog.
    QVERIFY(startProgram());
    const XWindow login = awaitWindow(named(kSignInTitle));
    QVERIFY2(!login.id.isEmpty(), "no sign-in dialog");
    const QString signedIn =
        signInAsNewAuthor(login, phone, password, [this](const QString &number) { return m_service.smsCodeFor(number); },
                          m_root.path(), m_program.processId(), 20000, 3000);
    QVERIFY2(signedIn.isEmpty(), qPrintable(signedIn));
    const XWindow theme = awaitWindow(named(QStringLiteral("选择主题")));
    QVERIFY2(!theme.id.isEmpty(), "no theme choice");
    QVERIFY(click(theme, 305, 411));
    QVERIFY2(!awaitWindow(sized(kBookshelfSize)).id.isEmpty(), "no bookshelf");
    QVERIFY2(QTest::qWaitFor([this]() { return programLog(m_root.path()).contains(kSynEnd); }, 30000),
             "the first run's synchronisation did not end");
    stopProgram();
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);

    // The service's word lists are newer than the store's now.
    QVERIFY(setStoredSensitiveVersion(m_root.path(), 0));

    const int logOffset = programLog(m_root.path()).size();
    QVERIFY(startProgram());
    const qint64 pid = m_program.processId();
    // Until the first synchronisation has ended the sign-in dialog never shows.
    bool dialogSeen = false;
    const bool ended = QTest::qWaitFor(
        [&]() {
            dialogSeen = dialogSeen || signInDialogVisible(pid);
            return logSince(logOffset).contains(kSynEnd);
        },
        30000);
    QVERIFY2(!dialogSeen, "the sign-in dialog showed at an automatic sign-in");
    QVERIFY2(ended, "the synchronisation after the automatic sign-in did not end");
    const XWindow shelf = awaitWindow(sized(kBookshelfSize), 20000, pid);
    QVERIFY2(!shelf.id.isEmpty(), "no bookshelf after the automatic sign-in");
    QVERIFY(!isBlank(grab(shelf)));
    QVERIFY(!signInDialogVisible(pid));

    // Both word lists are fetched, the author's own one inside the session
    // (its answer may come after the synchronisation's end), and no answer
    // says the session is gone.
    const QRegularExpression wordListAnswer(QStringLiteral("jobType=2004 , jobId=0 , code=200"));
    QTest::qWaitFor([&]() { return logSince(logOffset).count(wordListAnswer) >= 2; }, 20000);
    const QString log = logSince(logOffset);
    QCOMPARE(log.count(wordListAnswer), 2);
    QVERIFY2(!log.contains(QStringLiteral("code=300")), "an answer 300 at the automatic sign-in");
    QVERIFY2(!log.contains(QStringLiteral("the sign-in stops")), "the automatic sign-in stopped");
    QCOMPARE(m_program.state(), QProcess::Running);
}

QTEST_MAIN(TestProgramAutoSignIn)
#include "tst_programautosignin.moc"
