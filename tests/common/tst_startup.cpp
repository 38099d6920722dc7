/*
 * Tests the built program from outside, as a child process with its own temporary data root. Each
 * test makes a root, may seed its settings file with writeSystem(), and only then calls start(),
 * which waits for the first log file, ends the program and hands back its exit code and standard
 * output. The verdict rests on these two values and on the files left under the root.
 */
#include <QtTest>

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

// Runs the program itself against a temporary data root.
class TestStartup : public QObject
{
    Q_OBJECT

    struct Run
    {
        // Stays -1 when the program could not be waited for; start() sets -2 after a crash.
        int exitCode = -1;
        QByteArray out;
    };

    Run start(const QString &root, const QStringList &extra = {})
    {
        QProcess program;
        QTemporaryDir runtime; // no other running copy takes the start over
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        // The program registers its URL handler in the data home: a temporary one.
        env.insert("XDG_DATA_HOME", runtime.path() + "/data");
        env.remove("INKFARN_DATA_ROOT");
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationDirPath() + "/InkfarnWriting",
                      QStringList{"--data-root", root} + extra);
        Run run;
        // The program keeps running in its event loop: once its log exists it
        // is ended the way the desktop session ends it.
        QDeadlineTimer started(60000);
        // Looks every 50 ms and stops early if the program ends by itself. QDir::Files leaves out
        // subfolders, so logs/crashes alone doesn't count as a log.
        while (!started.hasExpired() && program.state() != QProcess::NotRunning
               && QDir(root + "/logs").entryList(QDir::Files).isEmpty())
            program.waitForFinished(50);
        program.terminate();
        // waitForFinished() is also false for a process already known to have ended, so a program
        // that quit by itself during the loop reports -1 here, with no output.
        if (!program.waitForFinished(60000))
            return run;
        run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
        run.out = program.readAllStandardOutput();
        return run;
    }

    static void writeSystem(const QString &root, const QVariantMap &values)
    {
        QSettings ini(root + "/data/config/setting.ini", QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it)
            ini.setValue("system/" + it.key(), it.value());
    }

private slots:
    void startWritesOneNamedLogFile()
    {
        QTemporaryDir root;
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const Run run = start(root.path());
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        QCOMPARE(run.exitCode, 0);
        const QStringList logs = QDir(root.path() + "/logs").entryList(QDir::Files);
        QCOMPARE(logs.size(), 1);
        const QRegularExpressionMatch name =
            QRegularExpression("\\Aclient_(\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d)\\.log\\z").match(logs.first());
        QVERIFY2(name.hasMatch(), qPrintable(logs.first()));
        const QDateTime stamp = QDateTime::fromString(name.captured(1), "yyyy_MM_dd_hh_mm_ss");
        // The name holds whole seconds, so the lower bound loses its milliseconds: a start at
        // 12:00:05.700 gives a bound of 12:00:04.000, and the stamp 12:00:05 passes.
        QVERIFY(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after);
        QVERIFY(QDir(root.path() + "/logs/crashes").exists());
        QVERIFY(!run.out.contains("client dpi")); // no display values written
    }

    void settingsFileDrivesDisplay_data()
    {
        QTest::addColumn<QVariantMap>("system");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("scale from ladder") << QVariantMap{{"rheight", 2160}, {"dpiScale", 3.0}}
                                           << QByteArray("client dpi====================2.250000\n");
        QTest::newRow("OpenGL ES asked") << QVariantMap{{"isDX", 1}} << QByteArray("dx-----\n");
        QTest::newRow("isDX 2 is not 1") << QVariantMap{{"isDX", 2}} << QByteArray();
    }
    void settingsFileDrivesDisplay()
    {
        QFETCH(QVariantMap, system);
        QFETCH(QByteArray, output);
        QTemporaryDir root;
        writeSystem(root.path(), system);
        const Run run = start(root.path(), {"inkfarn://x//?room=1"});
        // Checked first, since a failed start returns empty output, which the last row would
        // accept.
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, output);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
