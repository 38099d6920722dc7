#include "db/CStoreDiskSync.h"

#include <QDebug>
#include <QFile>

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

void CStoreDiskSync::run(QString databasePath, int intervalMs)
{
    const QByteArray log = QFile::encodeName(databasePath + QStringLiteral("-wal"));
    FileState synced;
    bool changedAtLastLook = false;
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
                    g_afterSync(databasePath);
            } else {
                qWarning() << "the store's log could not be synced to the disk";
            }
            synced = now;
        }
        changedAtLastLook = changed;
        lock.lock();
    }
}
