#ifndef CWALCHECKPOINTER_H
#define CWALCHECKPOINTER_H

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// Copies the store's write-ahead log back into the database file on a
// thread and connection of its own, a few times a second. The service's
// own connection then never checkpoints inside a request (where the copy
// and its disk sync would hold up every client queued behind it); a
// passive checkpoint never blocks the writer.
class CWalCheckpointer
{
public:
    explicit CWalCheckpointer(const QString &databasePath, int intervalMs = 250);
    ~CWalCheckpointer();
    CWalCheckpointer(const CWalCheckpointer &) = delete;
    CWalCheckpointer &operator=(const CWalCheckpointer &) = delete;

private:
    void run();

    QString m_path;
    int m_intervalMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

#endif // CWALCHECKPOINTER_H
