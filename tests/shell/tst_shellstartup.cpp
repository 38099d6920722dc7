/*
 * Checks start-up from two sides: real program processes for the hand-over, and direct
 * CProgramStartup calls inside the test process for the probe and the failing store. One first
 * process is started before the tests and stays up through them; each hand-over row starts a
 * second process on the same data root and reads the first one's log to see what arrived. The
 * in-process tests point CCommonHelper at a fresh temporary root, so they leave the running
 * process's data alone.
 */
#include <QtTest>

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <unistd.h>

#include "ShellFixture.h"
#include "support/ScriptedHttpServer.h"
#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "ui/app/CProgramStartup.h"
#include "platform/CSingleApplication.h"
#include "ui/common/ZuMessageBox.h"

using namespace shell;

// Start-up paths: a store that cannot be opened (in this process, the dialog
// answered through the seam) and the hand-over from a second start to a
// running first one (two real processes of the program).
class TestShellStartup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;
    QTemporaryDir m_root;
    QProcess m_first;

    QProcessEnvironment environment() const
    {
        // Both processes get this same environment, built on the inherited one. An inherited
        // INKFARN_DATA_ROOT is dropped so that it cannot compete with the --data-root argument.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        // The program registers its URL handler in the data home: a temporary one.
        env.insert("XDG_DATA_HOME", m_runtime.path() + "/data");
        env.remove("INKFARN_DATA_ROOT");
        // Chromium refuses to start as root while its sandbox is on.
        if (::getuid() == 0)
            env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        return env;
    }

    QString program() const { return QCoreApplication::applicationDirPath() + "/InkfarnWriting"; }

    QStringList logFiles() const { return QDir(m_root.path() + "/logs").entryList({"*.log"}, QDir::Files); }

    // Reads the whole file again on each call, so polling sees new lines. A log that does not
    // exist yet or cannot be opened gives an empty array, which a polling caller simply takes as
    // "not there yet".
    QByteArray firstLog() const
    {
        const QStringList logs = logFiles();
        if (logs.isEmpty())
            return QByteArray();
        QFile file(m_root.path() + "/logs/" + logs.first());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Counts over the whole log, so callers compare a count from before with one from after. The
    // quotes are part of the pattern: "first" does not match a logged "first second".
    static int received(const QByteArray &log, const QString &message)
    {
        return log.count("activeWindows " + ("\"" + message + "\"").toUtf8());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid() && m_root.isValid());
        m_first.setProcessEnvironment(environment());
        m_first.setStandardOutputFile(QProcess::nullDevice());
        m_first.setStandardErrorFile(QProcess::nullDevice());
        m_first.start(program(), {"--data-root", m_root.path()});
        QVERIFY(m_first.waitForStarted());
        // waitForStarted only proves that the process exists. A second start is meaningful only
        // once the first one listens, which this log line reports.
        QTRY_VERIFY_WITH_TIMEOUT(firstLog().contains("start-up done, hand-over connected"), 30000);
    }

    void cleanupTestCase()
    {
        if (m_first.state() == QProcess::NotRunning)
            return;
        // On Unix this sends SIGTERM. A process killed by the signal would show as CrashExit, so
        // the checks below demand an orderly quit with code 0.
        m_first.terminate();
        QVERIFY(m_first.waitForFinished(20000));
        QCOMPARE(m_first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_first.exitCode(), 0);
    }

    // A first argument that is not empty is expected to arrive unchanged; a missing or empty one
    // arrives as "inkfarn-client".
    void secondStartHandsOver_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("launch string") << QStringList{"inkfarn://x//?room=abc"} << "inkfarn://x//?room=abc";
        QTest::newRow("no argument") << QStringList{} << "inkfarn-client";
        QTest::newRow("empty argument") << QStringList{""} << "inkfarn-client";
        QTest::newRow("second of two arguments ignored") << QStringList{"first", "second"} << "first";
    }
    void secondStartHandsOver()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QVERIFY(m_first.state() == QProcess::Running);
        // Taken before the second start because rows share a message: after "no argument" has
        // logged "inkfarn-client" once, "empty argument" begins at 1 and waits for 2.
        const int before = received(firstLog(), message);
        QProcess second;
        second.setProcessEnvironment(environment());
        second.start(program(), QStringList{"--data-root", m_root.path()} + arguments);
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // The second process may exit before the first has written its line, hence the polling.
        QTRY_COMPARE_WITH_TIMEOUT(received(firstLog(), message), before + 1, 10000);
        QCOMPARE(logFiles().size(), 1); // the second start wrote no log
        QVERIFY(m_first.state() == QProcess::Running);
    }

    void startupProbe_data()
    {
        QTest::addColumn<bool>("probeOn");
        QTest::addColumn<int>("answerAfterMs");
        QTest::newRow("answered") << true << 0;
        // 6000 ms lies beyond the 4000 ms the test is ready to wait, so a probe that ends in time
        // cannot owe it to the reply.
        QTest::newRow("never answered in time") << true << 6000;
        QTest::newRow("empty setting: no request") << false << 0;
    }
    void startupProbe()
    {
        QFETCH(bool, probeOn);
        QFETCH(int, answerAfterMs);
        QTemporaryDir root;
        CCommonHelper::setDataRoot(root.path());
        ScriptedHttpServer server;
        QVERIFY(server.start());
        server.setDefaultReply(ScriptedReply::raw("ok").withDelay(answerAfterMs));
        // The temporary QSettings is destroyed at the end of this statement, which writes the
        // value to the file before the probe thread starts.
        QSettings(CDeploySettings::settingsFilePath(), QSettings::IniFormat)
            .setValue("deploy/probeUrl", probeOn ? server.baseUrl() + "/probe" : QString());
        CProgramStartup::startProbeThread();
        // Only waits for the thread to start: a probe the service keeps
        // waiting is still under way.
        if (answerAfterMs > 0)
            QVERIFY(!CProgramStartup::waitForProbe(0));
        // It gives up (after about 2000 ms) before the service answers at 6 s.
        QVERIFY(CProgramStartup::waitForProbe(4000));
        // With an expected count of 0 this passes at the first look, so it means something only
        // because waitForProbe has already returned.
        QTRY_COMPARE(server.requests().size(), probeOn ? 1 : 0);
        if (probeOn) {
            QCOMPARE(server.requests().first().method, QByteArray("GET"));
            QCOMPARE(server.requests().first().path, QByteArray("/probe"));
        }
        server.stop();
    }

    void storeThatCannotOpen()
    {
        QTemporaryDir root;
        CCommonHelper::setDataRoot(root.path());
        // A folder where the database file belongs.
        QVERIFY(QDir().mkpath(root.path() + "/data/db/wrt.db/x"));
        Catalogue catalogue;
        int shown = 0;
        QString title, text;
        int buttons = 0;
        // Stands in for the user and answers Ok. A dialog of another type is still counted, but
        // leaves title and text empty, so the comparisons below fail.
        CModalRunner::setHandler([&](QDialog *dialog) {
            ++shown;
            if (auto *box = qobject_cast<ZuMessageBox *>(dialog)) {
                title = box->title();
                text = box->text();
                // No custom button plus Ok gives 1, the expected sum; one more custom button would
                // give 2.
                buttons = box->customButtons().size() + (box->button(ZuMessageBox::Ok) ? 1 : 0);
            }
            return int(ZuMessageBox::Ok);
        });
        QTimer loopRan;
        loopRan.setSingleShot(true);
        bool ran = false;
        // Should an event loop start after all, this records it and ends the loop, so the test
        // fails instead of hanging.
        connect(&loopRan, &QTimer::timeout, this, [&]() {
            ran = true;
            QCoreApplication::exit(0);
        });
        loopRan.start(0);
        QVERIFY(!CProgramStartup::runJobs(*static_cast<CSingleApplication *>(qApp)));
        // Goes before the comparisons, since a failing one returns at once and the handler refers
        // to locals of this function.
        CModalRunner::clearHandler();
        QCOMPARE(shown, 1);
        QCOMPARE(title, QString("warning"));
        QCOMPARE(text, QString::fromUtf8("客户端初始化失败，请重新打开或者联系开发人员。"));
        QCOMPARE(buttons, 1);
        QVERIFY(!ran); // the event loop never ran
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }
};

// Written out instead of QTEST_MAIN because storeThatCannotOpen casts qApp to CSingleApplication,
// which holds only if the application object really is one.
int main(int argc, char **argv)
{
    CSingleApplication app(argc, argv);
    TestShellStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shellstartup.moc"
