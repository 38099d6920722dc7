#ifndef CKEPTSTATEMENT_H
#define CKEPTSTATEMENT_H

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// A statement of the store that runs often (the job queue's reads): prepared
// once on the default connection and run again with new values. After the
// store was closed and opened again (sign-in, rebuild) the first run that
// fails prepares it anew and runs it once more.
class CKeptStatement
{
public:
    explicit CKeptStatement(const char *sql);
    CKeptStatement(const CKeptStatement &) = delete;
    CKeptStatement &operator=(const CKeptStatement &) = delete;

    // The query positioned before its first row, or nullptr when the store is
    // not open or the statement failed. The caller reads it and calls done().
    QSqlQuery *run(const QVariantList &values);
    // Releases the statement's read of the store (kept prepared).
    void done();
    QSqlError lastError() const;

private:
    bool prepare();
    bool bindAndExec(const QVariantList &values);

    QString m_sql;
    QSqlQuery m_query;
    bool m_prepared = false;
};

#endif // CKEPTSTATEMENT_H
