// The plain-text import of a generated 10 MB GB18030 novel with 3,000
// chapters, run on its import thread against a real store. Reports the time
// of one import, the process's peak resident memory and the longest time the
// GUI event loop was held (a 1 ms timer measures the gaps).

#include "ImportTestSupport.h"

#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/app/CUiManager.h"
#include "manager/CJobState.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <sys/resource.h>

namespace {

constexpr int kChapters = 3000;
// 3,000 chapters of 1,660 characters are 4.98 million characters, close to 10 MB at the two bytes
// GB18030 uses for a common Chinese character.
constexpr int kCharsPerChapter = 1660;

QTemporaryDir *g_root = nullptr;
// Set by prepare and read by the benchmark, which receives nothing but its state.
QString g_novelPath;

// The kernel keeps this as a high-water mark that never falls, so a difference of two readings
// shows only how far the peak was raised in between.
double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// A loopback address where nothing listens: the creation request fails
// fast and the queue keeps it.
QString closedLoopbackUrl()
{
    // Port 0 lets the system choose a free port. The number has to be read before close, after
    // which the server no longer reports it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// Sets up everything the imports share, once, before any timing. The data root comes first because
// the settings path and the store are asked for after it. On failure the reason goes into error
// and main exits with 1.
bool prepare(QString *error)
{
    g_root = new QTemporaryDir;
    CCommonHelper::setDataRoot(g_root->path());
    const QString settingsPath = CDeploySettings::settingsFilePath();
    QDir().mkpath(QFileInfo(settingsPath).absolutePath());
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.setValue(QStringLiteral("deploy/apiBase"), closedLoopbackUrl());
    // Writes the address to the file now; the settings object itself lives until the function
    // returns.
    settings.sync();
    if (!CInkfarnDb::getInstance()->init()) {
        *error = QStringLiteral("the store did not open");
        return false;
    }
    auto *catalogue = new QTranslator(qApp);
    if (!catalogue->load(QStringLiteral(":/res/client.qm"))) {
        *error = QStringLiteral("no catalogue");
        return false;
    }
    QCoreApplication::installTranslator(catalogue);
    // With an empty hook, a call to start synchronising does nothing during the import.
    CJobManager::getInstance()->hooks().startSynData = []() {};
    CJobState::instance()->setSynRunning(true);
    CPublicManager::getInstance()->authorInfo().uid = 7;

    const ImportTest::Novel novel = ImportTest::makeNovel(kChapters, kCharsPerChapter);
    g_novelPath = g_root->filePath(QStringLiteral("novel.txt"));
    QFile file(g_novelPath);
    const QByteArray bytes = ImportTest::encode("GB18030", novel.text);
    // Comparing the count also catches a partial write. The file is closed when the function
    // returns, before an import opens it.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        *error = QStringLiteral("the novel could not be written");
        return false;
    }
    return true;
}

// Empties the tables and the model together. A book left in the list would sit at index 0, where
// the benchmark looks for the newly imported one. The list holds plain pointers, so the books are
// deleted before it is cleared.
void clearStore()
{
    for (const char *table : {"tb_job", "tb_book", "tb_volume", "tb_chapter"})
        QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("delete from %1").arg(table));
    CPublicManager *model = CPublicManager::getInstance();
    qDeleteAll(model->bookList());
    model->bookList().clear();
}

void BM_ImportNovel(benchmark::State &state)
{
    CBookJobManager *books = CBookJobManager::getInstance();
    const double fileMb = double(QFileInfo(g_novelPath).size()) / (1024.0 * 1024.0);
    const double rssBefore = peakRssMb();
    qint64 longestStallUs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearStore();
        QAtomicInt completed = 0;
        // The direct connection runs the lambda on the thread that emits the signal, hence the
        // atomic flag. It captures a local by reference, so both ways out of the iteration
        // disconnect it.
        const QMetaObject::Connection done = QObject::connect(
            books, &CBookJobManager::sig_ImportBookThreadComplete, books,
            [&](TC_Books_AddBook *) { completed.storeRelease(1); }, Qt::DirectConnection);
        QEventLoop loop;
        QTimer tick;
        tick.setInterval(1);
        QElapsedTimer sinceTick;
        qint64 stallUs = 0;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&]() {
            // The timer's own 1 ms is taken off: a gap of 6,000 µs counts as a stall of 5,000.
            // Shorter gaps go negative and lose to the starting 0.
            stallUs = qMax(stallUs, sinceTick.nsecsElapsed() / 1000 - 1000);
            sinceTick.restart();
            // Completion is noticed at the next tick, which adds about a millisecond at most to an
            // idle loop's time.
            if (completed.loadAcquire() == 1)
                loop.quit();
        });
        state.ResumeTiming();

        // Started before the request, so the first gap also covers the time books_import itself
        // holds this thread.
        sinceTick.start();
        tick.start();
        TC_Books_AddBook request;
        request.book_name = g_novelPath;
        if (!CJobManager::getInstance()->books_import(request)) {
            QObject::disconnect(done);
            state.SkipWithError("the import was refused");
            break;
        }
        loop.exec();

        state.PauseTiming();
        tick.stop();
        QObject::disconnect(done);
        longestStallUs = qMax(longestStallUs, stallUs);
        // value(0) yields a null pointer for an empty list, which the check below reports as an
        // incomplete import.
        T_Book *book = CPublicManager::getInstance()->bookList().value(0);
        if (!book || book->chapterList.size() != kChapters)
            state.SkipWithError("the novel was not imported whole");
        // Delivers events the import left queued while the clock is paused, so they do not burden
        // the next round.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = fileMb;
    state.counters["chapters"] = kChapters;
    state.counters["peak_rss_MB"] = peakRssMb();
    state.counters["rss_growth_MB"] = peakRssMb() - rssBefore;
    state.counters["longest_gui_stall_ms"] = double(longestStallUs) / 1000.0;
}
// Real time, because the work runs on another thread and this thread's processor time would miss
// it. The stall reported is the worst of the three imports.
BENCHMARK(BM_ImportNovel)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString error;
    // Runs after QApplication exists, since the translator is parented to it and installed on it.
    if (!prepare(&error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
