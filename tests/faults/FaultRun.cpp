/*
 * Runs a separate client program through saves, kills and store rollbacks, and reads the results
 * back from what it prints. Once setUp() has started the service and registered the author, a run
 * goes either through runDriverIn(), which waits and leaves the output in m_lastOutput, or through
 * startDriver() and the two killing methods, which forward errors and leave m_lastOutput alone.
 * missingTexts() and figuresOf() parse m_lastOutput straight after their own run, because the next
 * run replaces it.
 */
#include "FaultRun.h"

#include "../localservice/CServiceClient.h"

#include <QDir>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>

#include <cstdio>

bool FaultRun::setUp(const QString &phone)
{
    if (!m_serviceData.isValid() || !m_client.isValid() || !m_service.start(m_serviceData.path()))
        return false;
    m_phone = phone;
    m_password = CServiceClient::passwordDigest(QStringLiteral("fault runs"));
    CServiceClient client(m_service.baseUrl());
    // Success is the code field of the JSON answer, not the transport; an absent field reads as 0
    // and so fails. The SMS code is looked up only after this request has succeeded.
    if (client.post(QStringLiteral("/author/sendCode"), {{"phone", phone}}).value("code").toInt() != 200)
        return false;
    const QString code = m_service.smsCodeFor(phone);
    const QJsonObject registered = client.post(
        QStringLiteral("/author/register"),
        {{"phone", phone}, {"code", code}, {"password", m_password}, {"source", "web_windows"}});
    return registered.value(QStringLiteral("code")).toInt() == 200;
}

// The service is asked for its address on each call, so a run after a restart does not rely on an
// earlier answer.
QStringList FaultRun::driverArguments(const QStringList &modeArguments) const
{
    return QStringList{m_client.path(), m_service.baseUrl(), m_phone, m_password} + modeArguments;
}

int FaultRun::runDriver(const QStringList &modeArguments, int timeoutMs, const QByteArray &faultPoint)
{
    return runDriverIn(m_client.path(), modeArguments, timeoutMs, faultPoint);
}

int FaultRun::runSecondDriver(const QStringList &modeArguments, int timeoutMs)
{
    return runDriverIn(m_secondClient.path(), modeArguments, timeoutMs, QByteArray());
}

int FaultRun::runDriverIn(const QString &clientData, const QStringList &modeArguments, int timeoutMs,
                          const QByteArray &faultPoint)
{
    QProcess driver;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An empty fault point leaves the variable as this program inherited it.
    if (!faultPoint.isEmpty())
        environment.insert(QStringLiteral("INKFARN_FAULT_POINT"), QString::fromLatin1(faultPoint));
    if (m_resumeSession)
        environment.insert(QStringLiteral("INKFARN_FAULT_RESUME_SESSION"), QStringLiteral("1"));
    driver.setProcessEnvironment(environment);
    driver.start(QStringLiteral(INKFARN_FAULT_DRIVER_BIN),
                 QStringList{clientData, m_service.baseUrl(), m_phone, m_password} + modeArguments);
    // This is also false when the program could not be started, so that case returns -1 as well.
    if (!driver.waitForFinished(timeoutMs)) {
        driver.kill();
        driver.waitForFinished(5000);
        m_lastOutput = QString::fromUtf8(driver.readAllStandardError().right(3000));
        return -1;
    }
    // Standard output comes first and uncut because callers search it for a JSON line; only the
    // last 3000 bytes of the errors follow.
    m_lastOutput = QString::fromUtf8(driver.readAllStandardOutput()) + QString::fromUtf8(
                       driver.readAllStandardError().right(3000));
    // A driver ended by CFaultPoint returns 86 here, since _Exit is a normal exit; a crash gives
    // -1.
    return driver.exitStatus() == QProcess::NormalExit ? driver.exitCode() : -1;
}

bool FaultRun::runDriverAndKill(const QStringList &modeArguments, int delayMs)
{
    QProcess driver;
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    driver.start(QStringLiteral(INKFARN_FAULT_DRIVER_BIN), driverArguments(modeArguments));
    if (!driver.waitForStarted(5000)) {
        std::fprintf(stderr, "the fault driver did not start\n");
        return false;
    }
    // A driver that finished within the delay was not interrupted, so it must not count as a kill.
    if (driver.waitForFinished(delayMs))
        return false;
    driver.kill();
    driver.waitForFinished(5000);
    return true;
}

bool FaultRun::crashMachineDuring(const QStringList &modeArguments, int delayMs, int freezeServiceAtMs)
{
    QTemporaryDir copies;
    if (!copies.isValid())
        return false;
    QProcess driver;
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("INKFARN_FAULT_SYNC_COPIES"), copies.path());
    driver.setProcessEnvironment(environment);
    driver.start(QStringLiteral(INKFARN_FAULT_DRIVER_BIN), driverArguments(modeArguments));
    // The freeze point lies inside the total delay: with 2000 and 500 the driver runs 500 ms, the
    // service freezes, and 1500 ms remain. A freeze at or after delayMs is ignored.
    const bool freezes = freezeServiceAtMs >= 0 && freezeServiceAtMs < delayMs;
    if (freezes) {
        if (driver.waitForFinished(freezeServiceAtMs))
            return false;
        m_service.freeze();
    }
    const bool ended = driver.waitForFinished(freezes ? delayMs - freezeServiceAtMs : delayMs);
    if (!ended) {
        driver.kill();
        driver.waitForFinished(5000);
    }
    const qint64 crashedAt = QDateTime::currentMSecsSinceEpoch();
    // Thawed before any further return, so that no outcome leaves the service frozen for the next
    // run.
    if (freezes)
        m_service.thaw();
    if (ended)
        return false;
    // Name order stands in for time order, so last() is the newest copy as long as the numbers
    // after "synced-" have equally many digits.
    const QStringList synced = QDir(copies.path()).entryList({QStringLiteral("synced-*")}, QDir::Dirs, QDir::Name);
    if (synced.isEmpty() || !restoreStoreFrom(QDir(copies.path()).filePath(synced.last())))
        return false;
    // The part between the first and second dash: "synced-1500-2" gives 1500.
    const qint64 syncedAt = synced.last().section(QLatin1Char('-'), 1, 1).toLongLong();
    QFile file(journal());
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return false;
    // Written only once the store is back, so the journal never notes a rollback that did not
    // happen.
    file.write(QStringLiteral("rollback %1 %2\n").arg(syncedAt).arg(crashedAt).toUtf8());
    return true;
}

QString FaultRun::storePath() const
{
    // Takes the first database found in any subfolder, so the client folder is expected to hold
    // just one.
    QDirIterator it(m_client.path(), {QStringLiteral("*.db")}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

int FaultRun::missingTexts(bool second, const QStringList &texts)
{
    const QString serviceDb = QDir(m_serviceData.path()).filePath(QStringLiteral("service.db"));
    const QStringList arguments = QStringList{QStringLiteral("holds"), serviceDb} + texts;
    const int ended = second ? runSecondDriver(arguments, 60000) : runDriver(arguments, 60000);
    if (ended != 0)
        return -1;
    for (const QString &line : m_lastOutput.split(QLatin1Char('\n'))) {
        const QJsonObject held = QJsonDocument::fromJson(line.toUtf8()).object();
        // Lines that are not JSON parse to an empty object and are passed over. Without a line
        // holding this key the result is -1, not 0, so silence is not taken for success.
        if (held.contains(QStringLiteral("missingHere")))
            return held.value(QStringLiteral("missingHere")).toInt()
                   + held.value(QStringLiteral("missingOnService")).toInt();
    }
    return -1;
}

int FaultRun::twoComputersSaveOneChapter(const QString &chapterName, bool thisFirst)
{
    const QStringList drain{QStringLiteral("drain")};
    // Both computers hold the chapter at the same version.
    if (runDriver({QStringLiteral("twin-chapter"), chapterName}) != 0 || runDriver(drain) != 0
        || runSecondDriver(drain) != 0)
        return -1;
    // The counter keeps the texts distinct even when a chapter name is used again; otherwise an
    // earlier round's text could hide a loss.
    ++m_twinSaves;
    const QString mine = QStringLiteral("本机稿%1-%2").arg(chapterName).arg(m_twinSaves);
    const QString theirs = QStringLiteral("另机稿%1-%2").arg(chapterName).arg(m_twinSaves);
    const QStringList saveMine{QStringLiteral("twin-save"), chapterName, mine};
    const QStringList saveTheirs{QStringLiteral("twin-save"), chapterName, theirs};
    // The && fixes the order of the saves and skips the second when the first fails.
    const bool saved = thisFirst ? runDriver(saveMine) == 0 && runSecondDriver(saveTheirs) == 0
                                 : runSecondDriver(saveTheirs) == 0 && runDriver(saveMine) == 0;
    // Each drains and synchronises, the first one again after the second.
    if (!saved || runDriver(drain) != 0 || runSecondDriver(drain) != 0 || runDriver(drain) != 0)
        return -1;
    const int here = missingTexts(false, {mine, theirs});
    // The second check overwrites m_lastOutput, so the first output is set aside for the combined
    // message.
    const QString hereOutput = m_lastOutput;
    const int there = missingTexts(true, {mine, theirs});
    if (here != 0 || there != 0)
        m_lastOutput = QStringLiteral("this computer: %1\nthe other computer: %2").arg(hereOutput, m_lastOutput);
    // A failed check outweighs any count: -1 and 2 give -1, while 1 and 2 give 3.
    return here < 0 || there < 0 ? -1 : here + there;
}

QJsonObject FaultRun::figures()
{
    return figuresOf(false);
}

QJsonObject FaultRun::secondFigures()
{
    return figuresOf(true);
}

bool FaultRun::copyStoreTo(const QString &folder) const
{
    const QFileInfo store(storePath());
    if (!store.exists())
        return false;
    QDir target(folder);
    // QFile::copy does not overwrite, and a log left from an earlier copy would be paired with the
    // wrong database.
    for (const QFileInfo &old : target.entryInfoList(QDir::Files))
        QFile::remove(old.filePath());
    // The database file and its log; the shared-memory index is rebuilt
    // by the first connection that opens them.
    for (const QString &name : {store.fileName(), store.fileName() + QStringLiteral("-wal")}) {
        const QString from = store.dir().filePath(name);
        // A missing log is skipped, as a database closed in order may have none.
        if (QFileInfo::exists(from) && !QFile::copy(from, target.filePath(name)))
            return false;
    }
    return true;
}

bool FaultRun::restoreStoreFrom(const QString &folder) const
{
    const QFileInfo store(storePath());
    if (!store.exists())
        return false;
    // The pattern also removes the log and shared-memory files, since a newer log must not be
    // applied to the older database. No driver may have the store open at this point.
    for (const QFileInfo &file : store.dir().entryInfoList({store.fileName() + QLatin1Char('*')}, QDir::Files))
        QFile::remove(file.filePath());
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
        if (!QFile::copy(file.filePath(), store.dir().filePath(file.fileName())))
            return false;
    }
    // The static call looks at the disk again, while store may still hold its answer from before
    // the removal. It is false when the folder held no file of the store's name.
    return QFileInfo::exists(store.filePath());
}

QJsonObject FaultRun::figuresOf(bool second)
{
    const QString serviceDb = QDir(m_serviceData.path()).filePath(QStringLiteral("service.db"));
    const QStringList check{QStringLiteral("check"), serviceDb, journal()};
    // A failed run and output without a JSON object both give an empty object, which callers can
    // test with isEmpty().
    if ((second ? runSecondDriver(check, 60000) : runDriver(check, 60000)) != 0)
        return QJsonObject();
    const QStringList lines = m_lastOutput.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8());
        if (document.isObject())
            return document.object();
    }
    return QJsonObject();
}

bool FaultRun::startDriver(QProcess &driver, const QStringList &modeArguments) const
{
    // Has to be set before start() to take effect. The caller owns the process and must wait for
    // it or end it.
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    driver.start(QStringLiteral(INKFARN_FAULT_DRIVER_BIN), driverArguments(modeArguments));
    return driver.waitForStarted(5000);
}

void FaultRun::keepFolders()
{
    // Without this the folders are deleted together with this object.
    m_serviceData.setAutoRemove(false);
    m_client.setAutoRemove(false);
    m_secondClient.setAutoRemove(false);
    std::fprintf(stderr, "kept: client %s, service %s, second client %s\n", qPrintable(m_client.path()),
                 qPrintable(m_serviceData.path()), qPrintable(m_secondClient.path()));
}
