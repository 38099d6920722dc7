#include "common/CDeploySettings.h"

#include "common/CCommonHelper.h"

#include <QSettings>

namespace {
QString localService()
{
    return QStringLiteral("http://127.0.0.1:%1").arg(CDeploySettings::kDefaultServicePort);
}
}

QString CDeploySettings::settingsFilePath()
{
    return CCommonHelper::appDirPath() + QStringLiteral("/data/config/setting.ini");
}

QString CDeploySettings::value(const char *key, const QString &fallback)
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    const QString text = settings.value(QStringLiteral("deploy/") + QLatin1String(key)).toString();
    return text.isEmpty() ? fallback : text;
}

QString CDeploySettings::apiBaseUrl() { return value("apiBase", localService()); }
QString CDeploySettings::webSite() { return value("webSite", localService() + QStringLiteral("/web")); }
QString CDeploySettings::mobileWebSite() { return value("mobileWebSite", localService() + QStringLiteral("/m")); }
QString CDeploySettings::webViewHost() { return value("webViewHost", localService()); }
QString CDeploySettings::probeUrl() { return value("probeUrl", localService() + QStringLiteral("/probe")); }
QString CDeploySettings::passwordSalt() { return value("passwordSalt", QStringLiteral("inkfarnLocal14")); }
QString CDeploySettings::sessionWord() { return value("sessionWord", QStringLiteral("inkfarn")); }

int CDeploySettings::syncTimeoutMs()
{
    bool ok = false;
    const int ms = value("syncTimeoutMs", QString()).toInt(&ok);
    return ok && ms > 0 ? ms : 30000;
}

int CDeploySettings::retryFirstDelayMs()
{
    bool ok = false;
    const int ms = value("retryFirstDelayMs", QString()).toInt(&ok);
    return ok && ms > 0 ? ms : 2000;
}
