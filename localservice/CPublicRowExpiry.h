#ifndef CPUBLICROWEXPIRY_H
#define CPUBLICROWEXPIRY_H

#include <QObject>
#include <QTimer>

class CServiceStore;
struct CServiceConfig;

// Public calls leave rows behind whoever calls them: QR codes nobody polls,
// SMS codes and sends to any phone, the confirmation pages of QR codes. A
// pass a second drops those past their life (a QR code after its life and
// a minute's grace, SMS codes and sends after smsKeepSecs) and, oldest
// first, those beyond their table's cap, a bounded number a pass, so the
// tables stay bounded under a flood and no pass holds up the requests.
class CPublicRowExpiry : public QObject
{
    Q_OBJECT
public:
    CPublicRowExpiry(CServiceStore &store, const CServiceConfig &config, QObject *parent = nullptr);

    // One pass now; false (logged, nothing changed) when the store failed.
    bool expire();

    // Rows one statement of a pass drops at most.
    static constexpr int kRowsPerPass = 5000;
    static constexpr int kPassIntervalMs = 1000;
    // Days the page-view counts are kept.
    static constexpr int kPageUsageDays = 30;

private:
    void dropPastLife(const QString &table, const QString &column, qint64 cutoff);
    void dropBeyondCap(const QString &table, int cap);
    bool hasTable(const QString &table);

    CServiceStore &m_store;
    const CServiceConfig &m_config;
    QTimer m_timer;
    bool m_failureLogged = false;
};

#endif // CPUBLICROWEXPIRY_H
