// Draining the job queue: 1,000 queued chapter saves replayed one at a time
// against the local service on loopback, each answer starting the next.
// Reports jobs per second, and checks the result: the queue is empty, the
// service accepted every save (its request log) and holds each chapter's
// last saved text.

#include "BookJobsServiceSession.h"

#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/app/CUiManager.h"
#include "manager/CJobState.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

constexpr int kSaves = 1000;
constexpr int kChapters = 10;

QTemporaryDir *g_root = nullptr;
CLocalServiceProcess *g_service = nullptr;
T_Book *g_book = nullptr;

// Checked every two milliseconds from the event loop: the drain runs in this
// thread, so polling in a tight loop would slow down what is measured.
bool waitUntil(const std::function<bool()> &done, int ms)
{
    if (done())
        return true;
    const QDeadlineTimer deadline(ms);
    bool reached = false;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&]() {
        reached = done();
        if (reached || deadline.hasExpired())
            loop.quit();
    });
    check.start(2);
    loop.exec();
    return reached;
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
    CJobState::instance()->setSynRunning(true);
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

QString savedText(int round, int i)
{
    return QString(1000, QChar(0x5B57)) + QStringLiteral("%1-%2").arg(round).arg(i);
}

// Saves of chapter texts the service accepted so far (its request log).
int acceptedSaves()
{
    QFile log(g_root->filePath(QStringLiteral("service/logs/service.log")));
    if (!log.open(QIODevice::ReadOnly))
        return -1;
    int saves = 0;
    const QByteArray accepted("/newEditChapter 200");
    while (!log.atEnd()) {
        if (log.readLine().trimmed().endsWith(accepted))
            ++saves;
    }
    return saves;
}

// Every chapter's text on the service is the last save queued for it.
bool serviceHoldsLastSaves(int round, QString *error)
{
    const QString name = QStringLiteral("bench_service_check");
    bool ok = true;
    {
        QSqlDatabase service = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        service.setDatabaseName(g_root->filePath(QStringLiteral("service/service.db")));
        ok = service.open();
        for (int c = 0; ok && c < g_book->chapterList.size(); ++c) {
            int last = c;
            while (last + g_book->chapterList.size() < kSaves)
                last += g_book->chapterList.size();
            QSqlQuery query(service);
            query.prepare(QStringLiteral("select content from chapters where id = ?"));
            query.addBindValue(g_book->chapterList.at(c)->chapterId);
            ok = query.exec() && query.next() && query.value(0).toString() == savedText(round, last);
            if (!ok)
                *error = QStringLiteral("chapter %1 does not hold its last save").arg(c);
        }
        service.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool queueSaves(int round)
{
    CInkfarnDb *db = CInkfarnDb::getInstance();
    for (int i = 0; i < kSaves; ++i) {
        const T_Chapter *chapter = g_book->chapterList.at(i % g_book->chapterList.size());
        T_Http_Custom tag;
        tag.uid = CPublicManager::getInstance()->authorInfo().uid;
        tag.jobType = JobType::ChapterEdit;
        tag.localBookId = g_book->localId;
        tag.bookId = g_book->bookId;
        tag.localVolumeId = chapter->localVolumeId;
        tag.volumeId = chapter->volumeId;
        tag.localChapterId = chapter->localId;
        tag.chapterId = chapter->chapterId;
        const QJsonObject edit{{QStringLiteral("content"), savedText(round, i)}};
        if (!db->insertJob(tag, QString::fromUtf8(QJsonDocument(edit).toJson(QJsonDocument::Compact)),
                           int(CCommonHelper::currentServerTime()), 0))
            return false;
    }
    return true;
}

void BM_DrainQueuedChapterSaves(benchmark::State &state)
{
    QString error;
    if (!g_book && !prepare(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        if (!queueSaves(round)) {
            state.SkipWithError("the saves could not be queued");
            return;
        }
        const int acceptedBefore = acceptedSaves();
        state.ResumeTiming();
        CJobState::instance()->setSynRunning(true);
        CJobManager::getInstance()->beginManualSyn(false);
        if (!waitUntil([] { return pendingJobs() == 0; }, 120000)) {
            state.SkipWithError("the queue did not drain");
            return;
        }
        state.PauseTiming();
        // The service writes its log line right after its answer.
        const bool allAccepted =
            waitUntil([acceptedBefore] { return acceptedSaves() - acceptedBefore >= kSaves; }, 5000);
        state.counters["accepted_saves"] = acceptedSaves() - acceptedBefore;
        if (!allAccepted) {
            state.SkipWithError("the service did not accept every save");
            return;
        }
        if (!serviceHoldsLastSaves(round, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.ResumeTiming();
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
