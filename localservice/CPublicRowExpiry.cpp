#include "CPublicRowExpiry.h"

#include "CServiceConfig.h"
#include "CServiceLog.h"
#include "CServiceStore.h"
#include "T_ServiceTypes.h"

#include <QDate>
#include <QDateTime>

namespace {

// A confirmed QR code's answer is still handed to a program polling just
// after the code's life (a short life, a test's, gets as short a grace).
constexpr qint64 kQrGraceSecs = 60;

} // namespace

CPublicRowExpiry::CPublicRowExpiry(CServiceStore &store, const CServiceConfig &config, QObject *parent)
    : QObject(parent), m_store(store), m_config(config)
{
    connect(&m_timer, &QTimer::timeout, this, &CPublicRowExpiry::expire);
    m_timer.start(kPassIntervalMs);
}

bool CPublicRowExpiry::expire()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    try {
        m_store.begin();
        // The QR code tables are made by the first WeChat call.
        if (hasTable(QStringLiteral("wx_codes"))) {
            dropPastLife(QStringLiteral("wx_codes"), QStringLiteral("created"),
                         now - m_config.wxQrLifetimeSecs - qMin<qint64>(kQrGraceSecs, m_config.wxQrLifetimeSecs));
            dropBeyondCap(QStringLiteral("wx_codes"), m_config.qrCodesKept);
            m_store.exec(QStringLiteral("DELETE FROM wx_pages WHERE rowid IN (SELECT p.rowid FROM wx_pages p"
                                        " WHERE NOT EXISTS (SELECT 1 FROM wx_codes c WHERE c.nonce = p.nonce)"
                                        " LIMIT %1)").arg(kRowsPerPass));
        }
        dropPastLife(QStringLiteral("sms_codes"), QStringLiteral("expires"), now - m_config.smsKeepSecs);
        dropBeyondCap(QStringLiteral("sms_codes"), m_config.smsCodesKept);
        // Wrong tries are counted against a phone's current code only.
        m_store.exec(QStringLiteral("DELETE FROM sms_tries WHERE rowid IN (SELECT t.rowid FROM sms_tries t"
                                    " WHERE NOT EXISTS (SELECT 1 FROM sms_codes c WHERE c.phone = t.phone)"
                                    " LIMIT %1)").arg(kRowsPerPass));
        dropPastLife(QStringLiteral("sms_sends"), QStringLiteral("sent_time"), now - m_config.smsKeepSecs);
        dropBeyondCap(QStringLiteral("sms_sends"), m_config.smsSendsKept);
        m_store.exec(QStringLiteral("DELETE FROM page_usage WHERE rowid IN (SELECT rowid FROM page_usage"
                                    " WHERE day < ? LIMIT %1)").arg(kRowsPerPass),
                     {QDate::currentDate().addDays(-kPageUsageDays).toString(Qt::ISODate)});
        m_store.commit();
        m_failureLogged = false;
        return true;
    } catch (const CStoreFailure &failure) {
        m_store.rollback();
        if (!m_failureLogged)
            CServiceLog::write(QStringLiteral("expiring old public rows failed: %1").arg(failure.message()));
        m_failureLogged = true;
        return false;
    }
}

void CPublicRowExpiry::dropPastLife(const QString &table, const QString &column, qint64 cutoff)
{
    m_store.exec(QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT rowid FROM %1 WHERE %2 < ? LIMIT %3)")
                     .arg(table, column).arg(kRowsPerPass),
                 {cutoff});
}

// Rows are numbered in the order they were written (a replaced row gets a
// new number), so the lowest numbers are the oldest.
void CPublicRowExpiry::dropBeyondCap(const QString &table, int cap)
{
    m_store.exec(QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT rowid FROM %1 ORDER BY rowid"
                                " LIMIT (SELECT MIN(%2, MAX(0, COUNT(*) - ?)) FROM %1))")
                     .arg(table).arg(kRowsPerPass),
                 {cap});
}

bool CPublicRowExpiry::hasTable(const QString &table)
{
    return m_store.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                          {table}).toInt() > 0;
}
