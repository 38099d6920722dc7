#ifndef CDEPLOYSETTINGS_H
#define CDEPLOYSETTINGS_H

#include <QString>

// Deployment settings: where the writing service lives and the values shared
// with it. They are read from the group "deploy" of the settings file
// "<data root>/data/config/setting.ini"; every missing key falls back to a
// default that points at the local service on 127.0.0.1. Nothing here is
// compiled into requests directly and none of it is logged.
class CDeploySettings
{
public:
    CDeploySettings() = delete;

    static QString settingsFilePath();

    static QString apiBaseUrl();      // key apiBase
    static QString webSite();         // key webSite
    static QString mobileWebSite();   // key mobileWebSite
    static QString webViewHost();     // key webViewHost
    static QString probeUrl();        // key probeUrl
    static QString passwordSalt();    // key passwordSalt (14 characters)
    static QString sessionWord();     // key sessionWord
    static int syncTimeoutMs();       // key syncTimeoutMs (blocking service calls)
    // key retryFirstDelayMs: the first wait before queued work goes out
    // again after the service could not be reached; it doubles per failure.
    static int retryFirstDelayMs();

    static constexpr int kDefaultServicePort = 17878;

    // While one lives on a thread, the settings file is looked at only by the
    // first read of that thread (a pass of the job queue asks for the same
    // values several times within microseconds).
    class OnePass
    {
    public:
        OnePass();
        ~OnePass();
        OnePass(const OnePass &) = delete;
        OnePass &operator=(const OnePass &) = delete;
    };

private:
    static QString value(const char *key, const QString &fallback);
};

#endif // CDEPLOYSETTINGS_H
