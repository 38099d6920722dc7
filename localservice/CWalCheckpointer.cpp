/*
 * Runs a background loop that checkpoints the SQLite log through its own connection until the
 * destructor stops it. Each pass makes a passive checkpoint, turns its frame counts into bytes and
 * decides from them whether a truncating one follows and how long to pause. m_mutex guards only
 * m_stop; the loop's other state is local to run().
 */
#include "CWalCheckpointer.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <chrono>

namespace {

// Log sizes in bytes; a frame is a page of the store and a small header.
constexpr qint64 kLargeLogBytes = 16 * 1024 * 1024;   // truncate once nearly copied
constexpr qint64 kHardLogBytes = 40 * 1024 * 1024;    // truncate whatever the wait
constexpr qint64 kNearlyCopiedBytes = 1024 * 1024;    // left to copy under the writer's lock
// Between passes while the checkpoints lag behind the writes.
constexpr int kLaggingPauseMs = 5;

struct Checkpoint
{
    bool ok = false;
    qint64 logFrames = 0;
    qint64 copiedFrames = 0;
};

// Runs one checkpoint and reads its single row: busy flag, frames in the log, frames copied.
// SQLite reports -1 for the counts when there is no log, hence the clamp to 0. A failed call
// leaves ok false and both counts 0.
Checkpoint checkpoint(QSqlQuery &query, const char *mode)
{
    Checkpoint result;
    if (query.exec(QStringLiteral("PRAGMA wal_checkpoint(%1)").arg(QLatin1String(mode))) && query.next()) {
        result.ok = query.value(0).toInt() == 0;
        result.logFrames = qMax<qint64>(0, query.value(1).toLongLong());
        result.copiedFrames = qMax<qint64>(0, query.value(2).toLongLong());
    }
    query.finish();
    return result;
}

} // namespace

CWalCheckpointer::CWalCheckpointer(const QString &databasePath, int intervalMs)
    : m_path(databasePath), m_intervalMs(intervalMs), m_thread([this] { run(); })
{
}

CWalCheckpointer::~CWalCheckpointer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

// Called with the lock held and returns with it held. A spurious wake only starts a pass early.
bool CWalCheckpointer::waitForNextPass(std::unique_lock<std::mutex> &lock, bool lagging)
{
    m_wake.wait_for(lock, std::chrono::milliseconds(lagging ? kLaggingPauseMs : m_intervalMs));
    return !m_stop;
}

void CWalCheckpointer::run()
{
    const QString name = QStringLiteral("checkpoint-") + QUuid::createUuid().toString();
    {
        // The inner scope ends db and query before removeDatabase(), which requires that nothing
        // still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("PRAGMA journal_size_limit=%1").arg(kKeptLogBytes));
            query.finish();
            query.exec(QStringLiteral("PRAGMA page_size"));
            const qint64 pageBytes = query.next() ? qMax(512, query.value(0).toInt()) : 4096;
            query.finish();
            // Each log frame is a page and a 24-byte header: 4096 gives 4120, so the large-log
            // bound is reached at 4073 frames.
            const qint64 frameBytes = pageBytes + 24;
            // No frame count is negative, so the first pass can never look idle.
            qint64 lastLogFrames = -1;
            bool lagging = false;
            std::unique_lock<std::mutex> lock(m_mutex);
            while (waitForNextPass(lock, lagging)) {
                // Unlocked during the disk work, so the destructor can set m_stop without waiting
                // for a checkpoint.
                lock.unlock();
                const Checkpoint passive = checkpoint(query, "PASSIVE");
                const qint64 logBytes = passive.logFrames * frameBytes;
                const qint64 leftBytes = (passive.logFrames - passive.copiedFrames) * frameBytes;
                // Writes have stopped when the log has not moved since the
                // last pass: then it is emptied, however small.
                const bool idle = passive.ok && passive.logFrames > 0 && passive.logFrames == lastLogFrames
                                  && leftBytes == 0;
                const bool nearlyCopied = logBytes >= kLargeLogBytes && leftBytes <= kNearlyCopiedBytes;
                if (idle || nearlyCopied || logBytes >= kHardLogBytes) {
                    const Checkpoint truncate = checkpoint(query, "TRUNCATE");
                    // After success the log is empty, and the logFrames > 0 test keeps idle from
                    // truncating it again. A refused truncation sets lagging, so the next try
                    // follows after the short pause.
                    lastLogFrames = truncate.ok ? 0 : passive.logFrames;
                    lagging = !truncate.ok;
                } else {
                    lastLogFrames = passive.logFrames;
                    lagging = leftBytes > 0;
                }
                lock.lock();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
