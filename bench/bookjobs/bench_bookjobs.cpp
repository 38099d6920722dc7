// Draining the job queue: 1,000 queued chapter saves replayed one at a time
// against the local service on loopback, each answer starting the next.
// Reports jobs per second.

#include "BookJobsServiceSession.h"

#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/app/CUiManager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace {

constexpr int kSaves = 1000;
constexpr int kChapters = 10;

QTemporaryDir *g_root = nullptr;
CLocalServiceProcess *g_service = nullptr;
T_Book *g_book = nullptr;

bool waitUntil(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

int pendingJobs()
{
    QSqlQuery query(QSqlDatabase::database());
    return query.exec(QStringLiteral("select count(*) from tb_job")) && query.next() ? query.value(0).toInt() : -1;
}

bool prepare(QString *error)
{
    g_root = new QTemporaryDir;
    CCommonHelper::setDataRoot(g_root->path());
    g_service = new CLocalServiceProcess;
    if (!g_service->start(g_root->filePath(QStringLiteral("service")))) {
        *error = QStringLiteral("the local service did not start");
        return false;
    }
    const QString settingsPath = CDeploySettings::settingsFilePath();
    QDir().mkpath(QFileInfo(settingsPath).absolutePath());
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.setValue(QStringLiteral("deploy/apiBase"), g_service->baseUrl());
    settings.sync();
    if (!CInkfarnDb::getInstance()->init()) {
        *error = QStringLiteral("the store did not open");
        return false;
    }
    CJobManager::getInstance()->hooks().startSynData = []() {};
    if (signInOnLocalService(*g_service, QStringLiteral("13700000077")) < 1) {
        *error = QStringLiteral("sign-in failed");
        return false;
    }
    CBookJobManager *books = CBookJobManager::getInstance();
    TC_Books_AddBook record(QStringLiteral("bench"), int(CCommonHelper::currentServerTime()),
                            int(CCommonHelper::currentServerTime()), QString());
    g_book = books->books_add(record, false);
    CUiManager::getInstance()->setSynRunning(true);
    if (!g_book || !waitUntil([] { return pendingJobs() == 0; }, 10000)) {
        *error = QStringLiteral("the book was not created on the service");
        return false;
    }
    const int volume = g_book->volumeList.first()->localId;
    for (int order = 2; order <= kChapters; ++order) {
        TC_Chapter_Create chapter(g_book->localId, g_book->bookId, volume, g_book->volumeList.first()->volumeId,
                                  int(CCommonHelper::currentServerTime()), order, QStringLiteral("c%1").arg(order));
        books->chapter_create(chapter);
    }
    if (!waitUntil([] { return pendingJobs() == 0; }, 10000)) {
        *error = QStringLiteral("the chapters were not created on the service");
        return false;
    }
    return true;
}

void queueSaves()
{
    const QString text = QString(1000, QChar(0x5B57));
    CInkfarnDb *db = CInkfarnDb::getInstance();
    for (int i = 0; i < kSaves; ++i) {
        const T_Chapter *chapter = g_book->chapterList.at(i % g_book->chapterList.size());
        T_Http_Custom tag;
        tag.uid = CPublicManager::getInstance()->authorInfo().uid;
        tag.jobType = 1017;
        tag.localBookId = g_book->localId;
        tag.bookId = g_book->bookId;
        tag.localVolumeId = chapter->localVolumeId;
        tag.volumeId = chapter->volumeId;
        tag.localChapterId = chapter->localId;
        tag.chapterId = chapter->chapterId;
        const QJsonObject edit{{QStringLiteral("content"), text + QString::number(i)}};
        db->insertJob(tag, QString::fromUtf8(QJsonDocument(edit).toJson(QJsonDocument::Compact)),
                      int(CCommonHelper::currentServerTime()), 0);
    }
}

void BM_DrainQueuedChapterSaves(benchmark::State &state)
{
    QString error;
    if (!g_book && !prepare(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        queueSaves();
        state.ResumeTiming();
        CUiManager::getInstance()->setSynRunning(true);
        CJobManager::getInstance()->beginManualSyn(false);
        if (!waitUntil([] { return pendingJobs() == 0; }, 120000)) {
            state.SkipWithError("the queue did not drain");
            return;
        }
    }
    state.counters["jobs_per_s"] =
        benchmark::Counter(double(kSaves) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrainQueuedChapterSaves)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qSetMessagePattern(QString());
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type >= QtCriticalMsg)
            fprintf(stderr, "%s\n", qPrintable(text));
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_service)
        g_service->stop();
    return 0;
}
