#ifndef CASIDECALLS_H
#define CASIDECALLS_H

#include "T_ServiceTypes.h"

#include <QMutex>
#include <QObject>
#include <QQueue>
#include <QSet>
#include <QThread>
#include <QWaitCondition>

#include <functional>

struct CServiceConfig;

// Calls that carry a long text (a chapter's, an imported batch's, an
// outline's), run one after another on a thread of their own with a store
// connection of their own: taking the form apart, checking and converting
// the text and writing it hold up nobody served on the event loop. The
// texts are taken apart before the store's writer lock is taken, so writers
// on the loop wait only for the write itself.
class CAsideCalls : public QThread
{
    Q_OBJECT
public:
    // Called on the thread of the receiver given to submit().
    using Done = std::function<void(const TS_ServiceReply &)>;

    CAsideCalls(const QString &storePath, const CServiceConfig &config, QObject *parent = nullptr);
    ~CAsideCalls() override;

    // Whether calls to the path (decoded) may run here.
    bool takes(const QString &path) const { return m_paths.contains(path); }

    // Decodes query and body into the call's parameters and runs it here;
    // done gets the reply on the receiver's thread (not at all once the
    // receiver is gone).
    void submit(const TS_ServiceRequest &call, const QByteArray &query, const QByteArray &body,
                QObject *receiver, const Done &done);

    // Bodies from this size go aside; a smaller one costs the loop less
    // than the hand-over.
    static constexpr int kAsideBodyBytes = 256 * 1024;

protected:
    void run() override;

private:
    struct TJob
    {
        TS_ServiceRequest call;
        QByteArray query;
        QByteArray body;
        QObject *receiver = nullptr;
        Done done;
    };

    bool nextJob(TJob *job);

    const QString m_storePath;
    const CServiceConfig &m_config;
    const QSet<QString> m_paths;
    QMutex m_mutex;
    QWaitCondition m_wake;
    QQueue<TJob> m_jobs;
    bool m_stopping = false;
};

#endif // CASIDECALLS_H
