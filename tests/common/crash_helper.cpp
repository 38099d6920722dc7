// Helper process for the crash-dump tests: opens the log (which installs the
// crash handler) under the data root given as argument 1, then crashes in the
// way named by argument 2.
#include "Log/CLog.h"
#include "common/CCommonHelper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {
void writeThroughNull()
{
    volatile int *nowhere = nullptr;
    *nowhere = 1;
}

int recurseForever(int depth)
{
    volatile char frame[4096];
    frame[depth % sizeof(frame)] = char(depth);
    return recurseForever(depth + 1) + frame[0];
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    CCommonHelper::setDataRoot(QString::fromLocal8Bit(argv[1]));
    CLog::getInstance()->init(CCommonHelper::logDirPath() + QStringLiteral("/client_crash.log"));
    const QByteArray mode(argv[2]);
    if (mode == "segv") {
        writeThroughNull();
    } else if (mode == "abort") {
        std::abort();
    } else if (mode == "thread") {
        std::thread worker(writeThroughNull);
        worker.join();
    } else if (mode == "two-threads") {
        std::atomic<bool> go(false);
        auto faultTogether = [&go] {
            while (!go.load())
                ;
            writeThroughNull();
        };
        std::thread first(faultTogether), second(faultTogether);
        go = true;
        first.join();
        second.join();
    } else if (mode == "stack") {
        return recurseForever(0);
    } else if (mode == "no-folder") {
        const QString folder = CCommonHelper::appDirPath() + QStringLiteral("/logs/crashes");
        QDir(folder).removeRecursively();
        QFile blocker(folder);
        blocker.open(QIODevice::WriteOnly);
        blocker.close();
        writeThroughNull();
    } else if (mode == "exit") {
        return 0;
    } else if (mode == "warn-then-abort") {
        qWarning() << "last words before abort";
        std::abort();
    } else if (mode == "fatal") {
        qFatal("last words of a fatal error");
    } else if (mode == "info-then-quit") {
        // Logged from inside the loop just before it ends, as a session's
        // end is.
        QTimer::singleShot(0, &app, [&app] {
            qInfo() << "last words before quit";
            app.quit();
        });
        return app.exec();
    }
    return 3;
}
