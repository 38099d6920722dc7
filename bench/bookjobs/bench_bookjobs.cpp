// Draining the job queue: 1,000 queued chapter saves replayed one at a time
// against the local service on loopback, each answer starting the next.
// Reports jobs per second, and checks the result: the queue is empty, the
// service accepted every save (its request log) and holds each chapter's
// last saved text.
//
// Beside it, in the same run and against the same service, the floor: one
// bare Qt client (one QNetworkAccessManager, its kept connection) saving the
// same texts of the same chapters for the same author in the same strict
// chain, each answer checked before the next save leaves. The program's
// drain is printed as a share of that floor; the program exits non-zero
// when either did not do its work or the drain is below 85 % of the floor.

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
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <time.h>

namespace {

constexpr int kSaves = 1000;
constexpr int kChapters = 10;  // the program's; the floor saves ten others

constexpr double kFloorShareGoal = 0.85;

QTemporaryDir *g_root = nullptr;
QVector<double> g_drainRates;  // jobs per second, each round
QVector<double> g_floorRates;  // saves per second, each round
QString g_failure;
QVector<double> g_drainCpuMs;  // the window's thread, per job
QVector<double> g_floorCpuMs;

// CPU time of this (the window's) thread: less moved by the machine's load
// than the rates.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}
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
    for (int order = 2; order <= 2 * kChapters; ++order) {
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
// The program saves chapters 0 to 9, the floor 10 to 19: a save of the
// floor never meets a version the program's store does not know.
const T_Chapter *savedChapter(int save, bool floor)
{
    return g_book->chapterList.at((floor ? kChapters : 0) + save % kChapters);
}

bool serviceHoldsLastSaves(int round, bool floor, QString *error)
{
    const QString name = QStringLiteral("bench_service_check");
    bool ok = true;
    {
        QSqlDatabase service = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        service.setDatabaseName(g_root->filePath(QStringLiteral("service/service.db")));
        ok = service.open();
        for (int c = 0; ok && c < kChapters; ++c) {
            int last = c;
            while (last + kChapters < kSaves)
                last += kChapters;
            QSqlQuery query(service);
            query.prepare(QStringLiteral("select content from chapters where id = ?"));
            query.addBindValue(savedChapter(c, floor)->chapterId);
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
        const T_Chapter *chapter = savedChapter(i, false);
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

// The floor: the same saves from a bare client, each sent when the answer
// to the one before came back. Returns saves per second, or below 0 when a
// save was not accepted.
double floorSaves(int round, QString *error)
{
    const TS_Author_Info &author = CPublicManager::getInstance()->authorInfo();
    const QUrl address(CDeploySettings::apiBaseUrl() + QStringLiteral("/chapter/newEditChapter"));
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader(QByteArrayLiteral("source"), QByteArrayLiteral("windows"));
    request.setRawHeader(QByteArrayLiteral("token"), author.token.toLatin1());
    request.setRawHeader(QByteArrayLiteral("uniquecode"), author.uniqueCode.toLatin1());
    const QByteArray uniqueCode = QUrl::toPercentEncoding(author.uniqueCode);
    int sent = 0;
    int accepted = 0;
    QEventLoop loop;
    std::function<void()> sendNext = [&]() {
        const T_Chapter *chapter = savedChapter(sent, true);
        const QByteArray body = "unique_code=" + uniqueCode + "&book_id=" + QByteArray::number(g_book->bookId)
                                + "&chapter_id=" + QByteArray::number(chapter->chapterId)
                                + "&update_time=" + QByteArray::number(CCommonHelper::currentServerTime())
                                + "&content=" + QUrl::toPercentEncoding(savedText(round, sent));
        ++sent;
        QNetworkReply *reply = manager.post(request, body);
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply]() {
            reply->deleteLater();
            const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
            if (reply->error() != QNetworkReply::NoError || answer.value(QStringLiteral("code")).toInt() != 200) {
                loop.quit();
                return;
            }
            ++accepted;
            if (sent < kSaves)
                sendNext();
            else
                loop.quit();
        });
    };
    QElapsedTimer timer;
    timer.start();
    sendNext();
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (accepted != kSaves) {
        *error = QStringLiteral("the bare client's save %1 was not accepted").arg(accepted + 1);
        return -1;
    }
    return kSaves / seconds;
}

void failRound(benchmark::State &state, const QString &why)
{
    g_failure = why;
    state.SkipWithError(qPrintable(why));
}

double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void BM_DrainQueuedChapterSaves(benchmark::State &state)
{
    QString error;
    if (!g_book && !prepare(&error)) {
        failRound(state, qPrintable(error));
        return;
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        if (!queueSaves(round)) {
            failRound(state, "the saves could not be queued");
            return;
        }
        const int acceptedBefore = acceptedSaves();
        state.ResumeTiming();
        QElapsedTimer drain;
        drain.start();
        const double cpuBefore = threadCpuMs();
        CJobState::instance()->setSynRunning(true);
        CJobManager::getInstance()->beginManualSyn(false);
        // The runner clears its current job when it finds the queue empty;
        // only then is the store asked, so the check costs the drain nothing.
        if (!waitUntil([] { return CPublicManager::getInstance()->currentJob().jobId == 0 && pendingJobs() == 0; },
                       120000)) {
            failRound(state, "the queue did not drain");
            return;
        }
        state.PauseTiming();
        g_drainRates.append(kSaves / (double(drain.nsecsElapsed()) / 1e9));
        g_drainCpuMs.append((threadCpuMs() - cpuBefore) / kSaves);
        // The service writes its log line right after its answer.
        const bool allAccepted =
            waitUntil([acceptedBefore] { return acceptedSaves() - acceptedBefore >= kSaves; }, 5000);
        state.counters["accepted_saves"] = acceptedSaves() - acceptedBefore;
        if (!allAccepted) {
            failRound(state, "the service did not accept every save");
            return;
        }
        if (!serviceHoldsLastSaves(round, false, &error)) {
            failRound(state, qPrintable(error));
            return;
        }
        // The floor saves the next round's texts, checked the same way.
        ++round;
        const double floorCpuBefore = threadCpuMs();
        const double floorRate = floorSaves(round, &error);
        g_floorCpuMs.append((threadCpuMs() - floorCpuBefore) / kSaves);
        if (floorRate < 0 || !serviceHoldsLastSaves(round, true, &error)) {
            failRound(state, qPrintable(error));
            return;
        }
        g_floorRates.append(floorRate);
        state.ResumeTiming();
    }
    state.counters["jobs_per_s"] = median(g_drainRates);
    state.counters["floor_per_s"] = median(g_floorRates);
    state.counters["of_floor"] = median(g_drainRates) / qMax(median(g_floorRates), 1e-9);
}
BENCHMARK(BM_DrainQueuedChapterSaves)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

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
    // Rounds alternate, so the machine's load weighs on both alike.
    std::printf("\n%-24s %10s %10s %16s %14s\n", "rounds of 1,000 saves", "program/s", "floor/s",
                "program ms CPU", "floor ms CPU");
    for (int i = 0; i < g_drainRates.size(); ++i)
        std::printf("%-24d %10.0f %10.0f %16.3f %14.3f\n", i + 1, g_drainRates.at(i), g_floorRates.value(i),
                    g_drainCpuMs.value(i), g_floorCpuMs.value(i));
    std::printf("(CPU: the window's thread, per save)\n");
    const double share = median(g_drainRates) / qMax(median(g_floorRates), 1e-9);
    std::printf("median: program %.0f jobs/s, floor %.0f saves/s, %.0f %% of the floor (goal %.0f %%)\n",
                median(g_drainRates), median(g_floorRates), 100 * share, 100 * kFloorShareGoal);
    if (g_drainRates.isEmpty() || g_floorRates.size() != g_drainRates.size() || !g_failure.isEmpty()) {
        std::printf("FAILED: %s\n", g_failure.isEmpty() ? "a round did not finish" : qPrintable(g_failure));
        return 1;
    }
    return share >= kFloorShareGoal ? 0 : 1;
}
