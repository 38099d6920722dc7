#include "db/CStoreDiskSync.h"

#include <QDebug>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::mutex g_afterSyncMutex;
std::function<void(const QString &)> g_afterSync;
} // namespace

CStoreDiskSync::~CStoreDiskSync()
{
    stop();
}

void CStoreDiskSync::start(const QString &databasePath, int intervalMs)
{
    stop();
    m_stop = false;
    m_syncs = 0;
    m_checkpoints = 0;
    m_databasePath = databasePath;
    m_thread = std::thread([this, databasePath, intervalMs] { run(databasePath, intervalMs); });
}

void CStoreDiskSync::stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void CStoreDiskSync::setAfterSync(std::function<void(const QString &)> afterSync)
{
    std::lock_guard<std::mutex> lock(g_afterSyncMutex);
    g_afterSync = std::move(afterSync);
}

CStoreDiskSync::FileState CStoreDiskSync::stateOf(const QByteArray &path)
{
    struct stat info;
    FileState state;
    if (::stat(path.constData(), &info) != 0)
        return state;
    state.size = info.st_size;
    state.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    state.inode = info.st_ino;
    return state;
}

bool CStoreDiskSync::syncFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// A log file made since the last look needs its folder's entry on the disk
// too, or the file itself may be gone after a crash.
void CStoreDiskSync::syncFolderOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    syncFile(slash > 0 ? path.left(slash) : QByteArray("."));
}

// A passive checkpoint never holds back the program's writes; a write
// landing meanwhile only leaves the rest of the log for the next round.
//
// The log is started anew only by this thread: a write that finds the whole
// log copied starts it anew and syncs the new log's header inside its commit,
// and on the window's thread that sync is a wait for the disk. So a read
// snapshot of this thread is held from before the checkpoint until this
// thread holds the write lock: while it is held no other connection can
// start the log anew (it appends instead). Then a write that changes
// nothing (the file's application id set to itself) starts the log anew
// here, if the log was still wholly copied when this thread took the lock
// (a lock not had within the busy time leaves the restart to the next
// write, as before).
bool CStoreDiskSync::checkpoint(const QString &connectionName, const QString &pinName)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    QSqlDatabase pinDb = QSqlDatabase::database(pinName, false);
    if ((!db.isOpen() && !db.open()) || (!pinDb.isOpen() && !pinDb.open())) {
        qWarning() << "the store's checkpoint connection did not open" << db.lastError().text();
        return false;
    }
    QSqlQuery pin(pinDb);
    const bool pinned = pin.exec(QStringLiteral("BEGIN"))
                        && pin.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && pin.next();
    pin.finish();
    QSqlQuery query(db);
    bool whole = false;
    if (!query.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")) || !query.next()) {
        qWarning() << "the store's log could not be checkpointed" << query.lastError().text();
    } else {
        const bool busy = query.value(0).toInt() != 0;
        const int logFrames = query.value(1).toInt();
        const int copiedFrames = query.value(2).toInt();
        ++m_checkpoints;
        whole = !busy && logFrames >= 0 && copiedFrames == logFrames;
    }
    query.finish();
    const bool locked = whole && pinned && query.exec(QStringLiteral("BEGIN IMMEDIATE"));
    pin.exec(QStringLiteral("COMMIT"));
    pin.finish();
    if (locked)
        restartLog(query);
    return whole;
}

void CStoreDiskSync::restartLog(QSqlQuery &query)
{
    bool written = query.exec(QStringLiteral("PRAGMA application_id")) && query.next();
    const qint64 applicationId = written ? query.value(0).toLongLong() : 0;
    query.finish();
    written = written && query.exec(QStringLiteral("PRAGMA application_id = %1").arg(applicationId));
    query.finish();
    if (!query.exec(written ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) || !written)
        qWarning() << "the store's log was not started anew" << query.lastError().text();
    query.finish();
}

void CStoreDiskSync::run(QString databasePath, int intervalMs)
{
    const QByteArray log = QFile::encodeName(databasePath + QStringLiteral("-wal"));
    const QString connectionName =
        QStringLiteral("inkfarn_disk_sync_%1").arg(quintptr(this), 0, 16);
    const QString pinName = connectionName + QStringLiteral("_pin");
    for (const QString &name : {connectionName, pinName}) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=200"));
        // Only the rounds of this thread checkpoint: an automatic one after
        // a commit here could copy the whole log outside them.
        if (db.open()) {
            QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
            QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        }
    }
    runLoop(log, connectionName, pinName, intervalMs);
    for (const QString &name : {connectionName, pinName}) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

void CStoreDiskSync::runLoop(const QByteArray &log, const QString &connectionName, const QString &pinName,
                             int intervalMs)
{
    FileState synced;
    bool changedAtLastLook = false;
    int roundsSinceCheckpoint = kRoundsBetweenCheckpoints;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        m_wake.wait_for(lock, std::chrono::milliseconds(intervalMs));
        if (m_stop)
            break;
        lock.unlock();
        const FileState now = stateOf(log);
        const bool changed = !(now == synced);
        if (now.size >= 0 && (changed || changedAtLastLook)) {
            if (now.inode != synced.inode)
                syncFolderOf(log);
            if (syncFile(log)) {
                ++m_syncs;
                std::lock_guard<std::mutex> hook(g_afterSyncMutex);
                if (g_afterSync)
                    g_afterSync(m_databasePath);
            } else {
                qWarning() << "the store's log could not be synced to the disk";
            }
            synced = now;
            // The log's file keeps its size when it starts anew: a few
            // rounds between checkpoints keep the disk from copying each
            // save twice at once.
            if (now.size >= kCheckpointLogBytes && ++roundsSinceCheckpoint >= kRoundsBetweenCheckpoints) {
                checkpoint(connectionName, pinName);
                roundsSinceCheckpoint = 0;
            }
        }
        changedAtLastLook = changed;
        lock.lock();
    }
}
