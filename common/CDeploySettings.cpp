#include "common/CDeploySettings.h"

#include "common/CCommonHelper.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSettings>

#include <sys/stat.h>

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

namespace {
// What identifies one state of the settings file: a rewrite through QSettings
// replaces the file (a new inode), an edit in place changes its times or size.
QByteArray fileStamp(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QByteArrayLiteral("absent");
    return QByteArray::number(qulonglong(info.st_ino)) + ':' + QByteArray::number(qlonglong(info.st_size)) + ':'
           + QByteArray::number(qlonglong(info.st_mtim.tv_sec)) + '.' + QByteArray::number(qlonglong(info.st_mtim.tv_nsec))
           + ':' + QByteArray::number(qlonglong(info.st_ctim.tv_sec)) + '.'
           + QByteArray::number(qlonglong(info.st_ctim.tv_nsec));
}

struct DeployCache
{
    QMutex mutex;
    QString path;
    QByteArray stamp;
    QHash<QString, QString> values;
};

DeployCache &deployCache()
{
    static DeployCache cache;
    return cache;
}
} // namespace

// The job queue asks for the service address and its time-outs with every
// request: the file is parsed again only when it changed.
QString CDeploySettings::value(const char *key, const QString &fallback)
{
    const QString path = settingsFilePath();
    const QByteArray stamp = fileStamp(path);
    DeployCache &cache = deployCache();
    QMutexLocker locker(&cache.mutex);
    if (cache.path != path || cache.stamp != stamp) {
        QSettings settings(path, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("deploy"));
        cache.values.clear();
        const QStringList keys = settings.childKeys();
        for (const QString &name : keys)
            cache.values.insert(name, settings.value(name).toString());
        cache.path = path;
        cache.stamp = stamp;
    }
    const QString text = cache.values.value(QLatin1String(key));
    return text.isEmpty() ? fallback : text;
}

QString CDeploySettings::apiBaseUrl() { return value("apiBase", localService()); }
QString CDeploySettings::webSite() { return value("webSite", localService() + QStringLiteral("/web")); }
QString CDeploySettings::mobileWebSite() { return value("mobileWebSite", localService() + QStringLiteral("/m")); }
// Without a host of its own the service's pages are where its API is.
QString CDeploySettings::webViewHost() { return value("webViewHost", apiBaseUrl()); }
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
