// From the start of the program to its sign-in dialog on the screen: the
// real program on a fresh data folder (offscreen), timed until its log says
// the dialog was shown, against the local service on loopback.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include "CLocalServiceProcess.h"

namespace {

// Rereads the logs from the start on every call and joins them in name order. Before the program
// has made its log folder the result is empty, so polling can begin at once.
QByteArray logText(const QString &root)
{
    QByteArray text;
    const QStringList logs = QDir(root + QStringLiteral("/logs")).entryList({QStringLiteral("*.log")}, QDir::Files);
    for (const QString &name : logs) {
        QFile file(root + QStringLiteral("/logs/") + name);
        if (file.open(QIODevice::ReadOnly))
            text += file.readAll();
    }
    return text;
}

// The service is started once for all runs, while each run gets its own data and runtime folders,
// so no run finds files left by an earlier one.
void BM_StartToSignInDialog(benchmark::State &state)
{
    QTemporaryDir serviceData;
    CLocalServiceProcess service;
    if (!service.start(serviceData.path())) {
        state.SkipWithError("the local service did not start");
        return;
    }
    // The program has to lie in the same folder as the benchmark's own executable.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/InkfarnWriting");
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir root;
        QTemporaryDir runtime;
        // The settings file the program reads: every address on the local service.
        const QString settingsPath = root.path() + QStringLiteral("/data/config/setting.ini");
        QDir().mkpath(QFileInfo(settingsPath).absolutePath());
        {
            // The inner scope ends the QSettings object before the program starts; its destructor
            // writes the values to the file the program is about to read.
            QSettings settings(settingsPath, QSettings::IniFormat);
            for (const char *key : {"apiBase", "webViewHost"})
                settings.setValue(QStringLiteral("deploy/") + QLatin1String(key), service.baseUrl());
            settings.setValue(QStringLiteral("deploy/webSite"), service.baseUrl() + QStringLiteral("/web"));
            settings.setValue(QStringLiteral("deploy/mobileWebSite"), service.baseUrl() + QStringLiteral("/m"));
            settings.setValue(QStringLiteral("deploy/probeUrl"), service.baseUrl() + QStringLiteral("/probe"));
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        // An inherited variable is dropped so that the data folder comes from --data-root alone.
        env.remove(QStringLiteral("INKFARN_DATA_ROOT"));
        QProcess process;
        process.setProcessEnvironment(env);
        // Nothing in the loop reads the child's output; left on pipes, enough of it could fill
        // them and block the program.
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        state.ResumeTiming();
        QElapsedTimer started;
        started.start();
        process.start(program, {QStringLiteral("--data-root"), root.path()});
        QDeadlineTimer deadline(30000);
        bool shown = false;
        while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
            if (logText(root.path()).contains("sign-in dialog shown")) {
                shown = true;
                break;
            }
            QThread::msleep(2);
        }
        // Taken before the program is told to stop, so its shutdown is not counted; the 2 ms
        // polling step and the log reading are. The value is in seconds: 1,500,000,000 ns becomes
        // 1.5.
        state.SetIterationTime(double(started.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        process.terminate();
        process.waitForFinished(20000);
        // Checked after the stop request, so a failed run takes the same way out as a good one.
        if (!shown) {
            state.SkipWithError("the sign-in dialog was not shown");
            return;
        }
        state.ResumeTiming();
    }
    service.stop();
}
// With manual time the library reports what SetIterationTime was given. The count is fixed at five
// instead of being worked out from the run time.
BENCHMARK(BM_StartToSignInDialog)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace

// The application object must exist before the benchmarks run, because applicationDirPath depends
// on it.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
