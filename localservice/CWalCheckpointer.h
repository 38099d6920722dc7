#ifndef CWALCHECKPOINTER_H
#define CWALCHECKPOINTER_H

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// Copies the store's write-ahead log back into the database file on a
// thread and connection of its own. The service's own connection then never
// checkpoints inside a request (where the copy and its disk sync would hold
// up every client queued behind it): a passive checkpoint never blocks the
// writer, and runs again at once while it lags behind.
//
// A passive checkpoint alone never lets the log start over under steady
// writes (the writer begins again at the log's start only when it finds
// everything copied, which it never does while new frames keep coming), so
// the log would grow without bound. Once the log is large and the passive
// checkpoints have nearly caught up, or the writes have stopped, one
// truncating checkpoint copies the few frames left (holding the writer back
// only that long) and empties the log file; a log that still grows past a
// hard bound is truncated whatever it costs the writer.
class CWalCheckpointer
{
public:
    explicit CWalCheckpointer(const QString &databasePath, int intervalMs = 250);
    ~CWalCheckpointer();
    CWalCheckpointer(const CWalCheckpointer &) = delete;
    CWalCheckpointer &operator=(const CWalCheckpointer &) = delete;

    // The size the log file is cut back to when a writer starts it over.
    static constexpr qint64 kKeptLogBytes = 4 * 1024 * 1024;

private:
    void run();
    bool waitForNextPass(std::unique_lock<std::mutex> &lock, bool lagging);

    QString m_path;
    int m_intervalMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

#endif // CWALCHECKPOINTER_H
