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
    qint64 maxBodyBytes = 20 * 1024 * 1024;
    int sessionCodeWindowSecs = 3600;
    int requestDeadlineMs = 5000;            // head and body of one request must arrive within it
    int maxConnectionsPerAddress = 32;       // open connections one client address may keep
    int maxConnections = 512;                // open connections in all        // how far a new session code's time may lie from now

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
