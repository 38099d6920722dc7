// The launch helpers run as real processes from copies in a temporary program
// folder whose name holds blanks and shell characters; a stand-in program
// takes the place of the programs they start and records how it was started.

#include <QtTest>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "CDisplayProbe.h"
#include "support/Waits.h"

namespace {

const char kMain[] = "InkfarnWriting";
const char kLoader[] = "InkfarnLoader";
const int kStartWaitMs = 5000;
// How long a start that must not happen is given to show up anyway.
const int kNoStartWaitMs = 300;

// What run() learned about one helper process. Look at finished first: after a time-out or a
// failed start the exit code says nothing about how the helper decided.
struct RunResult
{
    bool finished = false;
    int exitCode = -1;
    QString errors;
    qint64 startedMs = 0;
};

class LaunchFolder
{
public:
    // The blanks, semicolon, dollar sign, ampersand and quotes in the folder name would split or
    // change a path that passed through a shell unquoted, so each test that starts a program from
    // here also checks that paths arrive intact.
    LaunchFolder()
        : m_programDir(m_base.path() + QStringLiteral("/Inkfarn Writing; echo $HOME & 'x'"))
    {
        QDir().mkpath(m_programDir);
    }

    QString programDir() const { return m_programDir; }
    QString basePath() const { return m_base.path(); }
    QString program(const QString &name) const { return m_programDir + QLatin1Char('/') + name; }

    bool install(const char *binary, const QString &name) const
    {
        // QFile::copy() does not overwrite, so installing twice under one name in the same folder
        // gives false.
        const QString target = program(name);
        return QFile::copy(QString::fromLocal8Bit(binary), target)
               && QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner
                                                    | QFile::ExeOwner);
    }

    static QString settingsPath(const QString &root)
    {
        return root + QStringLiteral("/data/config/setting.ini");
    }

    static bool writeSettings(const QString &root, const QByteArray &text)
    {
        // Creates the root as well if it does not exist yet. The file is closed when the function
        // returns, so a helper started afterwards reads the whole text.
        QDir().mkpath(root + QStringLiteral("/data/config"));
        QFile file(settingsPath(root));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }

    bool hasRecord(const QString &name) const { return QFile::exists(recordPath(name)); }

    QJsonObject record(const QString &name) const
    {
        QFile file(recordPath(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // Runs a program to its end and collects its exit code and error output. It does not wait for
    // a program that the helper starts in turn; tests poll for that one's record.
    RunResult run(const QString &program, const QStringList &arguments,
                  const QMap<QString, QString> &environment = {},
                  const QString &workingDir = QString()) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A data root set in the shell that runs the tests would redirect the helpers, so it is
        // dropped before the test's own variables are added. These come last and can replace the
        // offscreen platform too, as loaderMeasuresTheDisplay() does with xcb.
        env.remove(QStringLiteral("INKFARN_DATA_ROOT"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            env.insert(it.key(), it.value());

        QProcess process;
        process.setProcessEnvironment(env);
        // By default the working folder is not the program folder, so a helper that looked for its
        // neighbours or settings relative to the working folder would not find them.
        process.setWorkingDirectory(workingDir.isEmpty() ? m_base.path() : workingDir);
        RunResult result;
        result.startedMs = QDateTime::currentMSecsSinceEpoch();
        process.start(program, arguments);
        result.finished = process.waitForFinished(10000);
        // A helper that hangs is killed and waited for, so that no process is left running when
        // the QProcess object is destroyed.
        if (!result.finished) {
            process.kill();
            process.waitForFinished();
        }
        result.exitCode = process.exitCode();
        result.errors = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

private:
    QString recordPath(const QString &name) const { return program(name) + QStringLiteral(".started"); }

    // Must stay declared before m_programDir, whose initializer in the constructor already uses
    // its path.
    QTemporaryDir m_base;
    QString m_programDir;
};

QStringList recordedArguments(const QJsonObject &record)
{
    QStringList arguments;
    for (const QJsonValue &value : record.value(QStringLiteral("arguments")).toArray())
        arguments << value.toString();
    return arguments;
}

// Reads one key of the group "system" from the settings file below the root. A missing key or file
// gives an invalid value that converts to 0, so a check for "> 0" also proves that the key was
// written.
QVariant systemValue(const QString &root, const QString &key)
{
    QSettings settings(LaunchFolder::settingsPath(root), QSettings::IniFormat);
    return settings.value(QStringLiteral("system/") + key);
}

} // namespace

class TestLaunchHelpers : public QObject
{
    Q_OBJECT
private slots:
    void displayValuesFromScreen_data();
    void displayValuesFromScreen();

    void loaderWritesSettingsBeforeStartingMain();
    void loaderMeasuresTheDisplay_data();
    void loaderMeasuresTheDisplay();
    void loaderReportsMissingMainProgram();
    void loaderFollowsDataRoot_data();
    void loaderFollowsDataRoot();

    void autorunStartsLoaderOnlyWhenAsked_data();
    void autorunStartsLoaderOnlyWhenAsked();
    void autorunReportsMissingLoader();
    void autorunChainReachesMainProgram();

    void restarterStartsProgramAfterOneSecond_data();
    void restarterStartsProgramAfterOneSecond();
    void restarterEndsWhenItCannotStart_data();
    void restarterEndsWhenItCannotStart();
};

void TestLaunchHelpers::displayValuesFromScreen_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("rwidth");
    QTest::addColumn<int>("rheight");
    QTest::addColumn<double>("dpiScale");
    // The expected size is the given size times the ratio, and the scale is the dpi divided by 96,
    // whatever the ratio: 120 / 96 = 1.25.
    QTest::newRow("1920x1080, ratio 1, 96 dpi") << QSize(1920, 1080) << 1.0 << 96.0 << 1920 << 1080 << 1.0;
    QTest::newRow("1920x1080, ratio 1, 120 dpi") << QSize(1920, 1080) << 1.0 << 120.0 << 1920 << 1080 << 1.25;
    QTest::newRow("144 dpi") << QSize(1920, 1080) << 1.0 << 144.0 << 1920 << 1080 << 1.5;
    // 1366 * 1.25 = 1707.5, which must become 1708, while 768 * 1.25 is exactly 960. The scale
    // stays 1.0 because the dpi is 96.
    QTest::newRow("ratio 1.25 rounds half up") << QSize(1366, 768) << 1.25 << 96.0 << 1708 << 960 << 1.0;
    QTest::newRow("ratio 2 gives device pixels") << QSize(1280, 720) << 2.0 << 192.0 << 2560 << 1440 << 2.0;
}

void TestLaunchHelpers::displayValuesFromScreen()
{
    QFETCH(QSize, size);
    QFETCH(double, ratio);
    QFETCH(double, dpi);
    const T_DisplayValues values = CDisplayProbe::compute(size, ratio, dpi);
    QTEST(values.rwidth, "rwidth");
    QTEST(values.rheight, "rheight");
    QTEST(values.dpiScale, "dpiScale");
}

void TestLaunchHelpers::loaderWritesSettingsBeforeStartingMain()
{
    LaunchFolder folder;
    QVERIFY(folder.install(LOADER_BINARY, kLoader));
    QVERIFY(folder.install(STANDIN_BINARY, kMain));
    // The old display values are ones that no real screen gives, so the checks below can tell that
    // they were replaced. The other keys, in this group and in another one, must survive the
    // write.
    QVERIFY(LaunchFolder::writeSettings(folder.programDir(),
                                        "[system]\nrwidth=1\nrheight=2\ndpiScale=3\nexeAuto=1\nisDX=1\n"
                                        "[deploy]\napiBase=http://127.0.0.1:1/\n"));

    // Its own arguments are ignored.
    const RunResult run = folder.run(folder.program(kLoader), {"--launch", "x y"});
    QVERIFY(run.finished);
    // For the loader 1 is the exit code of a successful start; 2 means that the main program could
    // not be started.
    QCOMPARE(run.exitCode, 1);

    QTRY_VERIFY_WITH_TIMEOUT(folder.hasRecord(kMain), kStartWaitMs);
    const QJsonObject record = folder.record(kMain);
    QCOMPARE(recordedArguments(record), QStringList{folder.program(kMain)});

    const QString root = folder.programDir();
    const int rwidth = systemValue(root, "rwidth").toInt();
    const int rheight = systemValue(root, "rheight").toInt();
    const double dpiScale = systemValue(root, "dpiScale").toDouble();
    QVERIFY2(rwidth > 1 && rheight > 2, qPrintable(QString("%1 x %2").arg(rwidth).arg(rheight)));
    QVERIFY(dpiScale > 0.0 && dpiScale != 3.0);

    // The main program found the new values already on disk.
    const QJsonObject seen = record.value("system").toObject();
    // The record holds the settings as they were when the main program started. Equal values
    // therefore prove the order of steps, which the file on disk alone could not show.
    QCOMPARE(seen.value("rwidth").toString().toInt(), rwidth);
    QCOMPARE(seen.value("rheight").toString().toInt(), rheight);
    QCOMPARE(seen.value("dpiScale").toString().toDouble(), dpiScale);

    // Keys the loader does not write keep their values.
    QCOMPARE(systemValue(root, "exeAuto").toInt(), 1);
    QCOMPARE(systemValue(root, "isDX").toInt(), 1);
    QSettings settings(LaunchFolder::settingsPath(root), QSettings::IniFormat);
    QCOMPARE(settings.value("deploy/apiBase").toString(), QString("http://127.0.0.1:1/"));
}

void TestLaunchHelpers::loaderMeasuresTheDisplay_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("rwidth");
    QTest::addColumn<int>("rheight");
    QTest::addColumn<double>("dpiScale");
    // Here the ratio is 1, so the expected size is that of the virtual screen, and the scale is
    // again the dpi divided by 96: 144 / 96 = 1.5.
    QTest::newRow("1920x1080 at 96 dpi") << "1920x1080x24" << 96 << 1920 << 1080 << 1.0;
    QTest::newRow("1920x1080 at 120 dpi") << "1920x1080x24" << 120 << 1920 << 1080 << 1.25;
    QTest::newRow("1366x768 at 144 dpi") << "1366x768x24" << 144 << 1366 << 768 << 1.5;
}

void TestLaunchHelpers::loaderMeasuresTheDisplay()
{
    QFETCH(QString, screen);
    QFETCH(int, dpi);
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    if (xvfbRun.isEmpty())
        QSKIP("xvfb-run is not installed");

    LaunchFolder folder;
    QVERIFY(folder.install(LOADER_BINARY, kLoader));
    QVERIFY(folder.install(STANDIN_BINARY, kMain));
    const QString serverArgs = QString("-screen 0 %1 -dpi %2").arg(screen).arg(dpi);
    // The option -a picks a free display number, and -s takes all server options as one string.
    // xvfb-run hands on the exit code of its command, hence the loader's 1 below. The platform
    // must be xcb, since the offscreen one would not look at the virtual screen.
    const RunResult run = folder.run(xvfbRun, {"-a", "-s", serverArgs, folder.program(kLoader)},
                                     {{"QT_QPA_PLATFORM", "xcb"}});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);

    const QString root = folder.programDir();
    QTEST(systemValue(root, "rwidth").toInt(), "rwidth");
    QTEST(systemValue(root, "rheight").toInt(), "rheight");
    // The virtual server rounds its screen to whole millimetres.
    QFETCH(double, dpiScale);
    // A width of 1366 pixels at 144 dpi is 240.95 mm; kept as 241 mm it reads back as 143.97 dpi,
    // a scale of 1.4997 in place of 1.5. Hence the tolerance instead of an exact comparison.
    const double written = systemValue(root, "dpiScale").toDouble();
    QVERIFY2(qAbs(written - dpiScale) < 0.005, qPrintable(QString::number(written)));
    QTRY_VERIFY_WITH_TIMEOUT(folder.hasRecord(kMain), kStartWaitMs);
}

void TestLaunchHelpers::loaderReportsMissingMainProgram()
{
    LaunchFolder folder;
    QVERIFY(folder.install(LOADER_BINARY, kLoader));

    const RunResult run = folder.run(folder.program(kLoader), {});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errors.contains("cannot start") && run.errors.contains(folder.program(kMain)),
             qPrintable(run.errors));
    // The display values are recorded all the same.
    QVERIFY(systemValue(folder.programDir(), "rheight").toInt() > 0);
}

void TestLaunchHelpers::loaderFollowsDataRoot_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("option with separate value") << "option";
    QTest::newRow("option with joined value") << "joined";
    QTest::newRow("environment variable") << "environment";
}

void TestLaunchHelpers::loaderFollowsDataRoot()
{
    QFETCH(QString, how);
    LaunchFolder folder;
    QVERIFY(folder.install(LOADER_BINARY, kLoader));
    QVERIFY(folder.install(STANDIN_BINARY, kMain));
    // Lies beside the program folder and holds a blank. Only the root itself is made here; the
    // folders below it appear when the loader writes its settings.
    const QString root = folder.basePath() + "/data root";
    QVERIFY(QDir().mkpath(root));

    QStringList arguments;
    QMap<QString, QString> environment;
    if (how == "option")
        arguments << "--data-root" << root;
    else if (how == "joined")
        arguments << "--data-root=" + root;
    else
        environment.insert("INKFARN_DATA_ROOT", root);

    const RunResult run = folder.run(folder.program(kLoader), arguments, environment);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(systemValue(root, "rheight").toInt() > 0);
    // With a data root given, nothing may be written to the default place beside the programs.
    QVERIFY(!QFile::exists(LaunchFolder::settingsPath(folder.programDir())));

    // The main program is pointed at the same data folder and still gets
    // nothing but its own path as argument.
    QTRY_VERIFY_WITH_TIMEOUT(folder.hasRecord(kMain), kStartWaitMs);
    const QJsonObject record = folder.record(kMain);
    QCOMPARE(recordedArguments(record), QStringList{folder.program(kMain)});
    // However the loader learned of the root, it hands it on through the environment variable, so
    // the argument list stays the same in all three cases.
    QCOMPARE(record.value("dataRootVariable").toString(), root);
    QCOMPARE(record.value("system").toObject().value("rheight").toString().toInt(),
             systemValue(root, "rheight").toInt());
}

void TestLaunchHelpers::autorunStartsLoaderOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("started");
    // Only the number 1 in the group "system" asks for a start. The row with 2 would catch a test
    // for "not zero", and the row with another group a lookup by key name alone.
    QTest::newRow("exeAuto 1") << true << QByteArray("[system]\nexeAuto=1\n") << true;
    QTest::newRow("exeAuto 0") << true << QByteArray("[system]\nexeAuto=0\n") << false;
    QTest::newRow("exeAuto 2") << true << QByteArray("[system]\nexeAuto=2\n") << false;
    QTest::newRow("exeAuto not a number") << true << QByteArray("[system]\nexeAuto=yes\n") << false;
    QTest::newRow("exeAuto empty") << true << QByteArray("[system]\nexeAuto=\n") << false;
    QTest::newRow("exeAuto absent") << true << QByteArray("[system]\nisDX=1\n") << false;
    QTest::newRow("exeAuto in another group") << true << QByteArray("[deploy]\nexeAuto=1\n") << false;
    QTest::newRow("no settings file") << false << QByteArray() << false;
}

void TestLaunchHelpers::autorunStartsLoaderOnlyWhenAsked()
{
    QFETCH(bool, hasFile);
    QFETCH(QByteArray, settings);
    QFETCH(bool, started);
    LaunchFolder folder;
    QVERIFY(folder.install(AUTORUN_BINARY, "InkfarnAutoRun"));
    QVERIFY(folder.install(STANDIN_BINARY, kLoader));
    if (hasFile)
        QVERIFY(LaunchFolder::writeSettings(folder.programDir(), settings));

    const RunResult run = folder.run(folder.program("InkfarnAutoRun"), {"ignored"});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);

    if (started) {
        QTRY_VERIFY_WITH_TIMEOUT(folder.hasRecord(kLoader), kStartWaitMs);
        QCOMPARE(recordedArguments(folder.record(kLoader)), QStringList{folder.program(kLoader)});
    } else {
        // A started loader runs on its own and may write its record after the helper has ended, so
        // a single look right after run() would prove nothing.
        QVERIFY(waits::nothingHappensFor(
            kNoStartWaitMs, [&] { return folder.hasRecord(kLoader); }, "a start of the loader"));
    }
}

void TestLaunchHelpers::autorunReportsMissingLoader()
{
    LaunchFolder folder;
    QVERIFY(folder.install(AUTORUN_BINARY, "InkfarnAutoRun"));
    QVERIFY(LaunchFolder::writeSettings(folder.programDir(), "[system]\nexeAuto=1\n"));

    const RunResult run = folder.run(folder.program("InkfarnAutoRun"), {});
    QVERIFY(run.finished);
    // The autorun helper reports a failed start with 1, where the loader uses 2.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains("cannot start") && run.errors.contains(folder.program(kLoader)),
             qPrintable(run.errors));
}

void TestLaunchHelpers::autorunChainReachesMainProgram()
{
    LaunchFolder folder;
    QVERIFY(folder.install(AUTORUN_BINARY, "InkfarnAutoRun"));
    QVERIFY(folder.install(LOADER_BINARY, kLoader));
    QVERIFY(folder.install(STANDIN_BINARY, kMain));
    const QString root = folder.basePath() + "/data root";
    // The program folder gets no settings file, so the loader starts only if the autorun helper
    // reads exeAuto from the given root.
    QVERIFY(LaunchFolder::writeSettings(root, "[system]\nexeAuto=1\n"));

    const RunResult run = folder.run(folder.program("InkfarnAutoRun"), {"--data-root", root});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);

    QTRY_VERIFY_WITH_TIMEOUT(folder.hasRecord(kMain), kStartWaitMs);
    const QJsonObject record = folder.record(kMain);
    QCOMPARE(recordedArguments(record), QStringList{folder.program(kMain)});
    QCOMPARE(record.value("dataRootVariable").toString(), root);
    const QJsonObject seen = record.value("system").toObject();
    QVERIFY(seen.value("rheight").toString().toInt() > 0);
    // The loader has written its display values to the same file by now, and exeAuto must still be
    // there.
    QCOMPARE(seen.value("exeAuto").toString(), QString("1"));
}

void TestLaunchHelpers::restarterStartsProgramAfterOneSecond_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<QStringList>("extra");
    QTest::newRow("full path with blanks, extra arguments ignored")
        << "Inkfarn Writing" << false << QStringList{"--launch", "a b"};
    // A bare name means the file in the working folder, never one on the search path.
    QTest::newRow("bare name of a file in the working folder") << "true" << true << QStringList{};
}

void TestLaunchHelpers::restarterStartsProgramAfterOneSecond()
{
    QFETCH(QString, name);
    QFETCH(bool, relative);
    QFETCH(QStringList, extra);
    LaunchFolder folder;
    QVERIFY(folder.install(STANDIN_BINARY, name));

    const QString given = relative ? name : folder.program(name);
    // The restarter is run from where it was built, with the program folder as working folder, so
    // that the bare name can be resolved there.
    const RunResult run = folder.run(QString::fromLocal8Bit(RESTARTER_BINARY),
                                     QStringList{given} + extra, {}, folder.programDir());
    QVERIFY2(run.finished, "the restarter did not end after starting the program");
    QCOMPARE(run.exitCode, 0);

    QTRY_VERIFY_WITH_TIMEOUT(folder.hasRecord(name), kStartWaitMs);
    const QJsonObject record = folder.record(name);
    // Unlike the loader and the autorun helper, the restarter passes nothing on, not even the
    // program's own path.
    QCOMPARE(recordedArguments(record), QStringList());
    const qint64 delayMs = record.value("startedMs").toString().toLongLong() - run.startedMs;
    // Counted from before the restarter was launched, so process start-up can only lengthen the
    // delay. The limit is 20 ms below one second, which leaves room for slightly inexact timers.
    QVERIFY2(delayMs >= 980, qPrintable(QString("started after %1 ms").arg(delayMs)));
}

void TestLaunchHelpers::restarterEndsWhenItCannotStart_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::newRow("no argument") << "none" << "no program given";
    QTest::newRow("empty argument") << "empty" << "no program given";
    QTest::newRow("no file at the path") << "missing" << "no program file";
    QTest::newRow("file not executable") << "plain file" << "not executable";
    QTest::newRow("a folder") << "folder" << "not a file";
}

void TestLaunchHelpers::restarterEndsWhenItCannotStart()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    LaunchFolder folder;
    // Passed through a shell, this name would run "touch injected" in the working folder, which is
    // the program folder. The last check looks for that file.
    const QString target = folder.program("target; touch injected");

    QStringList arguments;
    // The setup "none" has no branch and leaves the argument list empty, whereas "empty" passes
    // one argument without text.
    if (setup == "empty") {
        arguments << QString();
    } else if (setup == "missing") {
        arguments << target;
    } else if (setup == "plain file") {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A script that a shell could run even though the file has no execute permission. If it
        // ran, it would leave "started" in the program folder.
        file.write("#!/bin/sh\ntouch started\n");
        file.close();
        arguments << target;
    } else if (setup == "folder") {
        QVERIFY(QDir().mkpath(target));
        arguments << target;
    }

    const RunResult run = folder.run(QString::fromLocal8Bit(RESTARTER_BINARY), arguments, {},
                                     folder.programDir());
    QVERIFY2(run.finished, "the restarter kept waiting");
    // Any code but 0 will do; the message tells which of the reasons applied.
    QVERIFY(run.exitCode != 0);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QVERIFY(!QFile::exists(folder.program("started")));
    QVERIFY(!QFile::exists(folder.program("injected")));
}

// The test process itself needs no display: compute() works on plain numbers, and the helpers get
// their platform through their environment.
QTEST_GUILESS_MAIN(TestLaunchHelpers)
#include "tst_launchhelpers.moc"
