// The local writing service: answers the writing service's API on this
// machine so that the program runs end to end without the real service.

#include "CAccountApi.h"
#include "CApiRouter.h"
#include "CWeChatApi.h"
#include "CBookApi.h"
#include "CChapterApi.h"
#include "CDataFolder.h"
#include "CDictionaryApi.h"
#include "CHttpFrontend.h"
#include "CMemoApi.h"
#include "CRequestReader.h"
#include "COutlineApi.h"
#include "CPublicRowExpiry.h"
#include "CServiceConfig.h"
#include "CServiceLog.h"
#include "CServiceStore.h"
#include "CStatisticsApi.h"
#include "CUpdateApi.h"
#include "CSyncApi.h"
#include "CCompetitionApi.h"
#include "CCompetitionRooms.h"
#include "CCompetitionSettings.h"
#include "CLoginSignature.h"
#include "CMessagingHub.h"
#include "CServedHosts.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalSocket[2] = {-1, -1};

void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalSocket[0], &byte, 1);
}

// SIGINT and SIGTERM end the service cleanly through the event loop.
void watchStopSignals(CHttpFrontend &frontend)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalSocket) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalSocket[1], QSocketNotifier::Read, &frontend);
    QObject::connect(notifier, &QSocketNotifier::activated, &frontend, [&frontend, notifier] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(g_signalSocket[1], &byte, 1);
        notifier->setEnabled(false);
        CServiceLog::write(QStringLiteral("stopping"));
        frontend.stop();
    });
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
}

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // The plain event dispatcher: each turn of its loop sends the posted
    // events once and then polls every socket, so a connection that carries
    // its work over to the next turn cannot starve the others.
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        std::fputs(qPrintable(CServiceConfig::usage()), stdout);
        return 0;
    }

    CServiceConfig config;
    QString error;
    if (!config.parse(arguments, &error))
        return fail(error + QStringLiteral("\n") + CServiceConfig::usage());
    if (!CDataFolder::prepare(config.dataDir, &error))
        return fail(error);
    if (!CServiceLog::open(config.dataDir))
        return fail(QStringLiteral("cannot open the log in %1").arg(config.dataDir));
    if (!CDictionaryApi::load(config.dataDir, &error))
        return fail(error);

    CServiceStore store;
    if (!store.open(config.dataDir + QStringLiteral("/service.db"), &error))
        return fail(QStringLiteral("cannot open the store: %1").arg(error));
    CRequestReader::setNoncharactersAllowed(store.keepsNoncharacters());

    CApiRouter router(store, config);
    CAccountApi::registerRoutes(router);
    CWeChatApi::registerRoutes(router);
    CBookApi::registerRoutes(router);
    CChapterApi::registerRoutes(router);
    COutlineApi::registerRoutes(router);
    CMemoApi::registerRoutes(router);
    CSyncApi::registerRoutes(router);
    CDictionaryApi::registerRoutes(router);
    CStatisticsApi::registerRoutes(router);
    CUpdateApi::registerRoutes(router);

    // The competition and the messaging hub its games speak through.
    CCompetitionSettings competition = CCompetitionSettings::read(config.settingsFilePath());
    // A service on a free port (a test's) takes a free port for its hub too,
    // unless the settings name one.
    if (config.port == 0 && !competition.hubPortConfigured)
        competition.hubPort = 0;
    const CLoginSignature signature(competition.signSecret, competition.signLifetimeSecs);
    CMessagingHub hub(competition, signature, CServedHosts::namesFor(config));
    CCompetitionRooms rooms(store, hub, competition);
    rooms.endInterruptedGames();
    CCompetitionApi::registerRoutes(router, rooms, signature);
    // Without its hub the service still serves everything but the games' messages.
    if (hub.start(&error))
        CServiceLog::write(QStringLiteral("messaging hub on 127.0.0.1:%1").arg(hub.port()));
    else
        CServiceLog::write(QStringLiteral("messaging hub not started: %1").arg(error));

    CPublicRowExpiry expiry(store, config);
    expiry.expire();

    CHttpFrontend frontend(router, config);
    if (!frontend.start(&error))
        return fail(error);
    watchStopSignals(frontend);
    CServiceLog::write(QStringLiteral("listening on %1:%2 (data folder %3)")
                           .arg(config.listenAddress).arg(frontend.port()).arg(config.dataDir));
    return app.exec();
}
