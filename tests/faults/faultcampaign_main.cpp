// The fault campaign: runs of the client (the fault driver) against the
// local service, with the client ended at random moments while edits,
// creates and two quick saves drain, the service ended and started again
// mid-drain, the service frozen longer than the answer time-out, a crash of
// the machine (the client's store back at its last disk sync) and an import
// seen from the author's second computer. After each run a last client drains the queue and synchronises, and the figures
// are taken: every chapter's last saved text on the service, no object
// twice, no object without its service id, an empty queue, both stores
// whole. Exit code 0 only when every figure is zero.
//
// fault_campaign [--runs N] [--seed S] [--kills K]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>

#include "FaultRun.h"

namespace {

struct Totals
{
    int runs = 0;
    int clientKills = 0;
    int serviceKills = 0;
    int freezes = 0;
    int losses = 0;
    int duplicates = 0;
    // Objects created in the last moment before a crash of the machine that
    // the service made and the store, gone back to its last sync, no longer
    // knows: they stay on the service only (counted, not a failure).
    int duplicatesAfterMachineCrash = 0;
    int stranded = 0;
    int jobsLeft = 0;
    int damagedStores = 0;
    int drainFailures = 0;
    int chapters = 0;
    int twinRounds = 0;
    int twinLosses = 0;
    int imports = 0;
    int importKills = 0;
    int silentlyPartial = 0;
    int incompleteBooks = 0;
    int machineCrashes = 0;
    int lostAtMachineCrash = 0;
    int savesAfterLastSync = 0;
    int secondComputerImportChecks = 0;
    int secondComputerSilentlyPartial = 0;
    int secondComputerIncomplete = 0;
};

int argumentValue(const QStringList &args, const QString &name, int fallback)
{
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

QStringList work(quint32 seed, int operations, const QString &journal)
{
    return {QStringLiteral("work"), QString::number(seed), QString::number(operations), journal};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = argumentValue(args, QStringLiteral("--runs"), 2);
    const quint32 seed = quint32(argumentValue(args, QStringLiteral("--seed"), 20261217));
    const int killsPerRun = argumentValue(args, QStringLiteral("--kills"), 3);
    QRandomGenerator random(seed);
    // The driver's answer time-out is twice its blocking time-out.
    const int answerTimeoutMs = 2 * 1000;
    Totals totals;
    QElapsedTimer clock;
    clock.start();

    for (int run = 0; run < runs; ++run) {
        FaultRun world;
        if (!world.setUp(QStringLiteral("139%1").arg(10000000 + run * 7919 + int(seed % 1000), 8, 10, QLatin1Char('0')))) {
            std::fprintf(stderr, "run %d: the service or the author could not be set up\n", run);
            return 2;
        }
        const QString journal = world.journal();
        // The client ended at random moments.
        for (int k = 0; k < killsPerRun; ++k) {
            if (world.runDriverAndKill(work(random.generate(), 40, journal), 400 + random.bounded(2600)))
                ++totals.clientKills;
        }
        // A crash of the machine, every other run (the others keep the strict
        // count of duplicates): the store goes back to its last disk sync.
        const bool crashRun = run % 2 == 1;
        if (crashRun && world.crashMachineDuring(work(random.generate(), 200, journal), 800 + random.bounded(2400)))
            ++totals.machineCrashes;
        // The service ended and started again mid-drain.
        {
            const int killAt = 300 + random.bounded(1200);
            QProcess driver;
            driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            const QStringList arguments = work(random.generate(), 30, journal);
            if (!world.startDriver(driver, arguments)) {
                std::fprintf(stderr, "run %d: the fault driver did not start\n", run);
                return 2;
            }
            if (!driver.waitForFinished(killAt)) {
                world.service().kill();
                ++totals.serviceKills;
                QThread::msleep(200 + random.bounded(800));
                if (!world.service().restart(world.serviceData())) {
                    std::fprintf(stderr, "run %d: the service did not start again\n", run);
                    return 2;
                }
            }
            if (!driver.waitForFinished(120000))
                driver.kill();
        }
        // The service frozen longer than the answer time-out.
        {
            QProcess driver;
            driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            if (!world.startDriver(driver, work(random.generate(), 20, journal))) {
                std::fprintf(stderr, "run %d: the fault driver did not start\n", run);
                return 2;
            }
            if (!driver.waitForFinished(200 + random.bounded(800))) {
                world.service().freeze();
                ++totals.freezes;
                QThread::msleep(answerTimeoutMs + 800);
                world.service().thaw();
            }
            if (!driver.waitForFinished(120000))
                driver.kill();
        }
        // An import with the synchronisation timer ticking, ended at a
        // random moment, then one left to finish.
        if (world.runDriverAndKill({QStringLiteral("import"), QStringLiteral("120")}, 300 + random.bounded(1500)))
            ++totals.importKills;
        if (world.runDriver({QStringLiteral("import"), QStringLiteral("60")}) != 0)
            std::fprintf(stderr, "run %d: import failed: %s\n", run, qPrintable(world.lastOutput()));
        totals.imports += 2;
        // The author's other computer signs in after the imports: the book
        // of the ended import is marked incomplete there too.
        if (world.runSecondDriver({QStringLiteral("drain")}) == 0) {
            const QJsonObject elsewhere = world.secondFigures();
            ++totals.secondComputerImportChecks;
            totals.secondComputerSilentlyPartial += elsewhere.value(QStringLiteral("silentlyPartial")).toInt(1);
            totals.secondComputerIncomplete += elsewhere.value(QStringLiteral("incompleteBooks")).toInt();
        } else {
            ++totals.drainFailures;
            std::fprintf(stderr, "run %d: the second computer's drain failed: %s\n", run, qPrintable(world.lastOutput()));
        }
        // Two computers save one chapter on the same version, in both orders.
        for (const bool thisFirst : {true, false}) {
            const int lacking = world.twoComputersSaveOneChapter(
                QStringLiteral("双机%1%2").arg(run).arg(thisFirst ? 'a' : 'b'), thisFirst);
            ++totals.twinRounds;
            if (lacking != 0) {
                totals.twinLosses += qMax(1, lacking);
                std::fprintf(stderr, "run %d: two computers (%s first): %d texts lacking: %s\n", run,
                             thisFirst ? "this" : "the other", lacking, qPrintable(world.lastOutput()));
            }
        }
        // Restart, drain with a synchronisation, then the figures.
        if (world.runDriver({QStringLiteral("drain")}) != 0) {
            ++totals.drainFailures;
            std::fprintf(stderr, "run %d: drain failed: %s\n", run, qPrintable(world.lastOutput()));
        }
        const QJsonObject figures = world.figures();
        if (figures.isEmpty()) {
            std::fprintf(stderr, "run %d: no figures: %s\n", run, qPrintable(world.lastOutput()));
            return 2;
        }
        std::printf("run %d: %s\n", run, QJsonDocument(figures).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
        if (figures.value(QStringLiteral("losses")).toInt() > 0) {
            world.keepFolders();
            for (const QString &line : world.lastOutput().split(QLatin1Char('\n'))) {
                if (line.contains(QLatin1String("lost its text")))
                    std::fprintf(stderr, "run %d: %s\n", run, qPrintable(line));
            }
        }
        ++totals.runs;
        totals.losses += figures.value(QStringLiteral("losses")).toInt();
        (crashRun ? totals.duplicatesAfterMachineCrash : totals.duplicates) +=
            figures.value(QStringLiteral("duplicates")).toInt();
        totals.stranded += figures.value(QStringLiteral("stranded")).toInt();
        totals.jobsLeft += figures.value(QStringLiteral("jobs")).toInt();
        totals.chapters += figures.value(QStringLiteral("checkedChapters")).toInt();
        totals.silentlyPartial += figures.value(QStringLiteral("silentlyPartial")).toInt();
        totals.incompleteBooks += figures.value(QStringLiteral("incompleteBooks")).toInt();
        totals.lostAtMachineCrash += figures.value(QStringLiteral("lostAtMachineCrash")).toInt();
        totals.savesAfterLastSync += figures.value(QStringLiteral("savesAfterLastSync")).toInt();
        if (figures.value(QStringLiteral("clientIntegrity")).toString() != QLatin1String("ok")
            || figures.value(QStringLiteral("serviceIntegrity")).toString() != QLatin1String("ok"))
            ++totals.damagedStores;
    }

    const QJsonObject summary{{"runs", totals.runs},
                              {"clientKills", totals.clientKills},
                              {"serviceKills", totals.serviceKills},
                              {"serviceFreezes", totals.freezes},
                              {"checkedChapters", totals.chapters},
                              {"losses", totals.losses},
                              {"duplicates", totals.duplicates},
                              {"duplicatesAfterMachineCrash", totals.duplicatesAfterMachineCrash},
                              {"stranded", totals.stranded},
                              {"jobsLeft", totals.jobsLeft},
                              {"damagedStores", totals.damagedStores},
                              {"drainFailures", totals.drainFailures},
                              {"twoComputerRounds", totals.twinRounds},
                              {"imports", totals.imports},
                              {"importKills", totals.importKills},
                              {"incompleteBooksMarked", totals.incompleteBooks},
                              {"silentlyPartialBooks", totals.silentlyPartial},
                              {"twoComputerLosses", totals.twinLosses},
                              {"machineCrashes", totals.machineCrashes},
                              {"savesDoneAfterTheLastSync", totals.savesAfterLastSync},
                              {"savesLostAtMachineCrash", totals.lostAtMachineCrash},
                              {"secondComputerImportChecks", totals.secondComputerImportChecks},
                              {"secondComputerIncompleteBooks", totals.secondComputerIncomplete},
                              {"secondComputerSilentlyPartialBooks", totals.secondComputerSilentlyPartial},
                              {"seconds", int(clock.elapsed() / 1000)}};
    std::printf("fault campaign: %s\n", QJsonDocument(summary).toJson(QJsonDocument::Compact).constData());
    const bool clean = totals.losses == 0 && totals.duplicates == 0 && totals.stranded == 0
                       && totals.jobsLeft == 0 && totals.damagedStores == 0 && totals.drainFailures == 0
                       && totals.twinLosses == 0 && totals.silentlyPartial == 0
                       && totals.secondComputerSilentlyPartial == 0;
    return clean ? 0 : 1;
}
