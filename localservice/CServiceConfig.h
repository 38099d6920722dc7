#ifndef CSERVICECONFIG_H
#define CSERVICECONFIG_H

#include <QString>
#include <QStringList>

// The service's settings. Defaults first, then the settings file
// "<data folder>/service.ini" (group "service", group "update"), then the
// command-line flags, each overriding the one before.
struct CServiceConfig
{
    static constexpr int kDefaultPort = 17878;

    QString listenAddress = QStringLiteral("127.0.0.1");
    int port = kDefaultPort;                 // 0 picks a free port
    QString dataDir;
    QString passwordSalt = QStringLiteral("inkfarnLocal14");
    QString sessionWord = QStringLiteral("inkfarn");
    qint64 maxBodyBytes = 20 * 1024 * 1024;  // no body is larger, whatever its path
    // Bodies by path: a chapter's text, an outline or the head picture; any
    // other call of a signed-in author; a public call or an unknown path.
    qint64 maxTextBodyBytes = 8 * 1024 * 1024;
    qint64 maxCallBodyBytes = 1024 * 1024;
    qint64 maxPublicBodyBytes = 64 * 1024;
    // Host names requests may name besides 127.0.0.1, localhost and [::1].
    QStringList hostNames;
    int sessionCodeWindowSecs = 3600;
    int requestDeadlineMs = 5000;            // head and body of one request must arrive within it
    int maxConnectionsPerAddress = 32;       // open connections one client address may keep
    int maxConnections = 512;                // open connections in all
    // Rows public calls leave behind: SMS codes and sends are kept a day,
    // and at most so many of each; QR codes past their life are dropped,
    // and at most so many are kept; a day keeps the counts of so many pages.
    int smsKeepSecs = 86400;
    int smsCodesKept = 10000;
    int smsSendsKept = 50000;
    int qrCodesKept = 10000;
    int pageIdsPerDay = 1000;

    // The update offer of the update check; status 0 means "no update".
    int updateStatus = 0;
    QString updateName;
    int updateVersionCode = 0;
    QString updateUrl;
    QString updateLog;
    QString updateChannel;

    // How long a WeChat QR code waits for its confirmation.
    int wxQrLifetimeSecs = 300;

    // Fills the configuration from the arguments (program name first).
    // Returns false with a message for a bad or unknown flag.
    bool parse(const QStringList &arguments, QString *error);

    QString settingsFilePath() const;
    static QString usage();

private:
    void readSettingsFile();
};

#endif // CSERVICECONFIG_H
