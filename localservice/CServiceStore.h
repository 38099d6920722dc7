#ifndef CSERVICESTORE_H
#define CSERVICESTORE_H

#include "CWalCheckpointer.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

// The service's own SQLite store ("<data folder>/service.db"). Every value
// travels as a bound parameter; every request runs in one transaction that
// the router commits or rolls back. Used from the thread that opened it only.
class CServiceStore
{
public:
    CServiceStore() = default;
    ~CServiceStore();
    CServiceStore(const CServiceStore &) = delete;
    CServiceStore &operator=(const CServiceStore &) = delete;

    // Who checkpoints the log: the store's own thread, or another
    // connection's (a second connection to the same file).
    enum class Checkpoints { RunHere, LeftToOthers };
    bool open(const QString &filePath, QString *error, Checkpoints checkpoints = Checkpoints::RunHere);
    // False for a store made before texts were kept as UTF-16: it cannot
    // keep U+FFFE and U+FFFF, which are then refused rather than altered.
    bool keepsNoncharacters() const { return m_keepsNoncharacters; }

    // Run a statement; a failure throws CStoreFailure.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    // First column of the first row, or an invalid value when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    // Run an insert and return the new row id.
    int insert(const QString &sql, const QVariantList &values = {});

    void begin();
    void commit();
    void rollback();

private:
    bool createSchema(QString *error);

    QSqlDatabase m_db;
    QString m_connectionName;
    bool m_keepsNoncharacters = true;
    QHash<QString, QSqlQuery> m_prepared;   // kept write statements
    std::unique_ptr<CWalCheckpointer> m_checkpointer;
};

#endif // CSERVICESTORE_H
