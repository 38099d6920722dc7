/*
 * Fills a settings struct from an INI file, starting from the struct's own defaults so that each
 * key may be left out. Most numbers pass through one helper that accepts only values above zero;
 * the port has its own check because 0 is a legal choice. The signing key is settled last, so the
 * returned struct always carries one.
 */
#include "CCompetitionSettings.h"

#include <QRandomGenerator>
#include <QSettings>

namespace {

// A missing key or text that is no integer leaves ok false, so it falls back just as 0 or a
// negative number does.
int positive(const QSettings &settings, const char *key, int fallback)
{
    bool ok = false;
    const int value = settings.value(QLatin1String(key)).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

QByteArray randomSecret()
{
    QByteArray secret(32, Qt::Uninitialized);
    QRandomGenerator *generator = QRandomGenerator::system();
    for (char &byte : secret)
        byte = char(generator->bounded(256));
    return secret;
}

} // namespace

CCompetitionSettings CCompetitionSettings::read(const QString &settingsFilePath)
{
    CCompetitionSettings out;
    QSettings settings(settingsFilePath, QSettings::IniFormat);

    settings.beginGroup(QStringLiteral("competition"));
    // The fallback comes before the bounds: 1 becomes 2 and 20 becomes 8, but 0 is refused first
    // and gives the default 8.
    out.matchSize = qBound(2, positive(settings, "matchSize", out.matchSize), 8);
    out.targetWords = positive(settings, "targetWords", out.targetWords);
    out.timeLimitSecs = positive(settings, "timeLimitSecs", out.timeLimitSecs);
    out.rankingIntervalMs = qMax(100, positive(settings, "rankingIntervalMs", out.rankingIntervalMs));
    out.endsSoonLeadSecs = positive(settings, "endsSoonLeadSecs", out.endsSoonLeadSecs);
    out.maxWordsPerTick = positive(settings, "maxWordsPerTick", out.maxWordsPerTick);
    out.tickMs = positive(settings, "tickMs", out.tickMs);
    out.slackTicks = positive(settings, "slackTicks", out.slackTicks);
    settings.endGroup();

    settings.beginGroup(QStringLiteral("messaging"));
    bool ok = false;
    const int port = settings.value(QStringLiteral("port")).toInt(&ok);
    // An unusable port such as 70000 keeps 17879 and leaves hubPortConfigured false, as if none
    // were named.
    if (ok && port >= 0 && port <= 65535) {
        out.hubPort = port;
        out.hubPortConfigured = true;
    }
    out.signSecret = settings.value(QStringLiteral("signSecret")).toString().toUtf8();
    out.signLifetimeSecs = positive(settings, "signLifetimeSecs", out.signLifetimeSecs);
    const QString account = settings.value(QStringLiteral("serviceAccount")).toString();
    if (!account.isEmpty())
        out.serviceAccount = account;
    out.loginDeadlineMs = positive(settings, "loginDeadlineMs", out.loginDeadlineMs);
    settings.endGroup();

    if (out.signSecret.isEmpty())
        out.signSecret = randomSecret();
    return out;
}
