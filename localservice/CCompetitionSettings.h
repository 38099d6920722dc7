#ifndef CCOMPETITIONSETTINGS_H
#define CCOMPETITIONSETTINGS_H

#include <QByteArray>
#include <QString>

// Settings of the typing competition and its messaging hub, read from the
// groups [competition] and [messaging] of "<data folder>/service.ini". The
// defaults are the published rules of the competition.
struct CCompetitionSettings
{
    static constexpr int kDefaultHubPort = 17879;

    // [competition]
    int matchSize = 8;                 // players of a matched room; its game starts when they are in
    int targetWords = 3000;            // a game ends when one player reaches it
    int timeLimitSecs = 6 * 3600;      // ... or after this long
    int rankingIntervalMs = 5000;      // between two ranking lists of a running game
    int endsSoonLeadSecs = 300;        // "ends soon" this long before the time limit
    // The client counts at most this many words per writing tick and reports
    // every second tick; faster growth than that is refused.
    int maxWordsPerTick = 11;
    int tickMs = 1000;
    int slackTicks = 2;                // ticks of network delay a report may lag behind

    // [messaging]
    int hubPort = kDefaultHubPort;     // on 127.0.0.1 only; 0 picks a free port
    bool hubPortConfigured = false;    // the settings file names the port
    QByteArray signSecret;             // key of the login signatures; random per run when empty
    int signLifetimeSecs = 24 * 3600;
    QString serviceAccount = QStringLiteral("inkfarn_service");   // sender of one-to-one messages
    int loginDeadlineMs = 10000;       // a connection that has not logged in by then is closed

    static CCompetitionSettings read(const QString &settingsFilePath);
};

#endif // CCOMPETITIONSETTINGS_H
