/*
 * Reads the messaging values through a QSettings object of its own per call, outside the cache
 * that CDeploySettings keeps.
 */
#include "common/CImDeploySettings.h"

#include "common/CDeploySettings.h"

#include <QSettings>

QUrl CImDeploySettings::hubUrl()
{
    QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
    const QString key = QStringLiteral("deploy/imHub");
    // Tests for the key rather than for text: a key that is present but empty yields an empty
    // QUrl, not the default address.
    if (!settings.contains(key))
        return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(kDefaultHubPort));
    return QUrl(settings.value(key).toString().trimmed());
}

quint64 CImDeploySettings::appId()
{
    QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
    bool ok = false;
    const quint64 id = settings.value(QStringLiteral("deploy/imAppId")).toULongLong(&ok);
    // A missing or non-numeric value leaves ok false.
    return ok && id > 0 ? id : kDefaultAppId;
}

QString CImDeploySettings::serviceAccount()
{
    QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
    const QString account = settings.value(QStringLiteral("deploy/imServiceAccount")).toString();
    return account.isEmpty() ? QStringLiteral("inkfarn_service") : account;
}
