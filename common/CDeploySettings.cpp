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
struct FileStamp
{
    bool present = false;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp &other) const
    {
        return present == other.present && inode == other.inode && size == other.size
               && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
               && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
};

FileStamp fileStamp(const QString &path)
{
    FileStamp stamp;
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.present = true;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = info.st_mtim;
    stamp.changed = info.st_ctim;
    return stamp;
}

struct DeployCache
{
    QMutex mutex;
    QString path;
    bool read = false;
    FileStamp stamp;
    QHash<QString, QString> values;
};

DeployCache &deployCache()
{
    static DeployCache cache;
    return cache;
}

// Passes of this thread that look at the file once (CDeploySettings::OnePass),
// and whether the outermost one has looked already.
thread_local int t_passDepth = 0;
thread_local bool t_passLooked = false;
} // namespace

CDeploySettings::OnePass::OnePass()
{
    if (t_passDepth++ == 0)
        t_passLooked = false;
}

CDeploySettings::OnePass::~OnePass()
{
    --t_passDepth;
}

// The job queue asks for the service address and its time-outs with every
// request: the file is parsed again only when it changed, and looked at once
// per pass.
QString CDeploySettings::value(const char *key, const QString &fallback)
{
    const QString path = settingsFilePath();
    DeployCache &cache = deployCache();
    QMutexLocker locker(&cache.mutex);
    const bool trusted = t_passDepth > 0 && t_passLooked && cache.read && cache.path == path;
    if (!trusted) {
        t_passLooked = t_passDepth > 0;
        const FileStamp stamp = fileStamp(path);
        if (!cache.read || cache.path != path || cache.stamp != stamp) {
            QSettings settings(path, QSettings::IniFormat);
            settings.beginGroup(QStringLiteral("deploy"));
            cache.values.clear();
            const QStringList keys = settings.childKeys();
            for (const QString &name : keys)
                cache.values.insert(name, settings.value(name).toString());
            cache.path = path;
            cache.stamp = stamp;
            cache.read = true;
        }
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
