/*
 * Gives a test its own store on disk. A new temporary folder becomes the program's data root, the
 * CInkfarnDb singleton is started on it, and small helpers then read and write the tables
 * directly. Call open() first, since root() and dbPath() dereference the folder it creates.
 */
#ifndef STOREFIXTURE_H
#define STOREFIXTURE_H

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <QtTest>

#include <memory>

#include "support/StoreQueries.h"
#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"

// A fresh store in a temporary data folder.
class StoreFixture
{
public:
    bool open()
    {
        // The new folder exists before reset() deletes the previous one, so the two paths differ.
        m_dir.reset(new QTemporaryDir);
        if (!m_dir->isValid())
            return false;
        // The data root has to be set before init(), which creates the database below it.
        CCommonHelper::setDataRoot(m_dir->path());
        return CInkfarnDb::getInstance()->init();
    }

    QString root() const { return m_dir->path(); }
    QString dbPath() const { return root() + "/data/db/wrt.db"; }
    CInkfarnDb *db() const { return CInkfarnDb::getInstance(); }

    // One value of a single-row, single-column select.
    static QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        return StoreQueries::scalar(sql, values);
    }

    static bool run(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query;
        query.prepare(sql);
        // Positional binding: the order of values must match the question marks.
        for (const QVariant &value : values)
            query.addBindValue(value);
        return query.exec();
    }

    static int count(const QString &table, const QString &where = QString(),
                     const QVariantList &values = {})
    {
        // Table and condition are pasted into the SQL; only the values are bound.
        return scalar("select count(*) from " + table + (where.isEmpty() ? "" : " where " + where),
                      values).toInt();
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

#endif // STOREFIXTURE_H
