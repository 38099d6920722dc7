/*
 * Keeps one SQL text and one query for repeated runs: run() prepares when needed, binds and
 * executes, and done() ends the read while the query stays prepared.
 */
#include "db/CKeptStatement.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>

CKeptStatement::CKeptStatement(const char *sql)
    : m_sql(QString::fromLatin1(sql))
{
}

bool CKeptStatement::prepare()
{
    // The false keeps this lookup from opening a closed connection, so a closed store ends in a
    // plain failure.
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    m_prepared = false;
    if (!db.isOpen())
        return false;
    m_query = QSqlQuery(db);
    m_query.setForwardOnly(true);
    m_prepared = m_query.prepare(m_sql);
    if (!m_prepared)
        qWarning() << "a statement of the store could not be prepared:" << m_query.lastError().text();
    return m_prepared;
}

bool CKeptStatement::bindAndExec(const QVariantList &values)
{
    // Values go in by position from 0, so their order must be that of the statement's
    // placeholders.
    for (int i = 0; i < values.size(); ++i)
        m_query.bindValue(i, values.at(i));
    return m_query.exec();
}

QSqlQuery *CKeptStatement::run(const QVariantList &values)
{
    if (!m_prepared && !prepare())
        return nullptr;
    if (bindAndExec(values))
        return &m_query;
    // Finalised by a close of the store since the last run: once more, fresh.
    if (!prepare() || !bindAndExec(values)) {
        qWarning() << "a statement of the store failed:" << m_query.lastError().text();
        return nullptr;
    }
    return &m_query;
}

void CKeptStatement::done()
{
    if (m_prepared)
        m_query.finish();
}

QSqlError CKeptStatement::lastError() const
{
    return m_query.lastError();
}
