/*
 * Answers a client's question for a newer version and recognises the download path of the
 * installer that goes with the offer. The version, status and texts come from CServiceConfig,
 * while the installer's file and hash come from service.ini through installer(). updateCheck
 * builds the download address from kInstallerPrefix and the file name, and installerFor takes such
 * a path apart again, so the two must keep the same form.
 */
#include "CUpdateApi.h"

#include "CApiRouter.h"
#include "CServiceConfig.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSettings>
#include <QUrl>

namespace {

const QString kInstallerPrefix = QStringLiteral("/update/");

struct TS_Installer
{
    QString path;     // absolute file, empty when none is offered
    QString name;
    QString sha256;   // as the offer gives it
};

// Read at every call: the offer can be changed while the service runs.
TS_Installer installer(const CServiceConfig &config)
{
    TS_Installer found;
    QSettings settings(config.dataDir + QStringLiteral("/service.ini"), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("update"));
    const QString file = settings.value(QStringLiteral("file")).toString();
    // Set before the file checks, so a configured hash is offered even when no installer file is
    // found.
    found.sha256 = settings.value(QStringLiteral("sha256")).toString();
    if (file.isEmpty())
        return found;
    // A relative name resolves against the data folder. "builds/setup.exe" keeps its full path in
    // path, but name is only "setup.exe", which makes the address "/update/setup.exe".
    const QFileInfo info(QDir(config.dataDir), file);
    if (!info.isFile())
        return found;
    found.path = info.absoluteFilePath();
    found.name = info.fileName();
    if (found.sha256.isEmpty()) {
        // The hash reads through the open file, so the installer is never loaded whole. If opening
        // or reading fails, sha256 stays empty and the file is offered all the same.
        QFile bytes(found.path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (bytes.open(QIODevice::ReadOnly) && hash.addData(&bytes))
            found.sha256 = QString::fromLatin1(hash.result().toHex());
    }
    return found;
}

QJsonValue updateCheck(TS_CallContext &call)
{
    // "No update" unless the settings offer a newer version.
    const int clientVersion = call.in.integer("version_code", 0);
    const CServiceConfig &config = call.config;
    // The offered version must be strictly higher: a client at 12 is offered 13 but not 12. A
    // request without version_code counts as version 0.
    const bool offered = config.updateStatus > 0 && config.updateVersionCode > clientVersion;
    const TS_Installer file = offered ? installer(config) : TS_Installer();
    QString url = offered ? config.updateUrl : QString();
    // A configured updateUrl wins; the service's own address is used only when there is none and
    // an installer file exists.
    if (offered && url.isEmpty() && !file.path.isEmpty())
        url = QString::fromUtf8(call.request.baseUrl) + kInstallerPrefix
              + QString::fromLatin1(QUrl::toPercentEncoding(file.name));
    return QJsonObject{{QStringLiteral("status"), offered ? config.updateStatus : 0},
                       {QStringLiteral("name"), offered ? config.updateName : QString()},
                       {QStringLiteral("version_code"), offered ? config.updateVersionCode : clientVersion},
                       {QStringLiteral("url"), url},
                       {QStringLiteral("update_log"), offered ? config.updateLog : QString()},
                       {QStringLiteral("channel"), call.in.text("channel")},
                       {QStringLiteral("sha256"), file.sha256}};
}

} // namespace

void CUpdateApi::registerRoutes(CApiRouter &router)
{
    router.add(QStringLiteral("/synchronization/appVersion"), Access::Public, updateCheck);
}

bool CUpdateApi::installerFor(const CServiceConfig &config, const QString &path, QString *fileName)
{
    if (!path.startsWith(kInstallerPrefix))
        return false;
    // The name is compared in plain form while updateCheck percent-encodes it, so path must arrive
    // decoded. fileName is written only on success.
    const TS_Installer file = installer(config);
    // Only the one file offered, by its exact name.
    if (file.path.isEmpty() || path.mid(kInstallerPrefix.size()) != file.name)
        return false;
    *fileName = file.path;
    return true;
}
