#ifndef CSTOREDISKSYNC_H
#define CSTOREDISKSYNC_H

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class QSqlQuery;

// Brings the store's write-ahead log to the disk within about a second of
// a commit, on a thread of its own: the store commits with
// synchronous=NORMAL (a commit is with the operating system when it
// returns), and this sync makes a crash of the machine or a power cut take
// back at most the commits of the last moments. It watches the log file
// rather than the commits, so that no write path of the program can be
// left out, and syncs once more after the last change it saw, since a
// write may land in the same clock tick as the sync before.
//
// It also checkpoints the log into the database file here, once the log
// has grown past a few megabytes: the program's own connection has the
// automatic checkpoint off, since it would copy the log and sync the files
// inside a commit on the window's thread. The log is then started anew by a
// small write of this thread, so that the header sync of a new log happens
// here as well and never in a save of the window's thread.
class CStoreDiskSync
{
public:
    CStoreDiskSync() = default;
    ~CStoreDiskSync();
    CStoreDiskSync(const CStoreDiskSync &) = delete;
    CStoreDiskSync &operator=(const CStoreDiskSync &) = delete;

    // Starts watching the log of the database file at the path (a running
    // watch ends first).
    void start(const QString &databasePath, int intervalMs = kDefaultIntervalMs);
    void stop();

    // Syncs done since the start.
    int syncCount() const { return m_syncs.load(); }
    // Called on the sync thread right after each sync (the fault runs keep
    // the store as it stood then).
    static void setAfterSync(std::function<void(const QString &databasePath)> afterSync);

    // Checkpoints done since the start (whole or partial).
    int checkpointCount() const { return m_checkpoints.load(); }

    static constexpr int kDefaultIntervalMs = 250;
    static constexpr qint64 kCheckpointLogBytes = 4 * 1024 * 1024;
    static constexpr int kRoundsBetweenCheckpoints = 8;

private:
    struct FileState
    {
        qint64 size = -1;
        qint64 modifiedNs = -1;
        quint64 inode = 0;
        bool operator==(const FileState &other) const
        {
            return size == other.size && modifiedNs == other.modifiedNs && inode == other.inode;
        }
    };

    void run(QString databasePath, int intervalMs);
    static FileState stateOf(const QByteArray &path);
    static bool syncFile(const QByteArray &path);
    static void syncFolderOf(const QByteArray &path);
    void runLoop(const QByteArray &log, const QString &connectionName, const QString &pinName,
                 int intervalMs);
    bool checkpoint(const QString &connectionName, const QString &pinName);
    static void restartLog(QSqlQuery &query);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
    std::atomic<int> m_syncs{0};
    std::atomic<int> m_checkpoints{0};
    QString m_databasePath;
};

#endif // CSTOREDISKSYNC_H
