#ifndef SERVICESTOREEDIT_H
#define SERVICESTOREEDIT_H

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// Tests set an author's standing in the running service's store file
// directly: the service hands out points only for its own games, and many
// games would be needed to reach a level's edge.
inline bool setServiceAuthorScore(const QString &dataDir, int uid, int score)
{
    const QString connection = QStringLiteral("service-edit");
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(dataDir + QStringLiteral("/service.db"));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("UPDATE authors SET score = ? WHERE id = ?"));
            query.addBindValue(score);
            query.addBindValue(uid);
            done = query.exec() && query.numRowsAffected() == 1;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return done;
}

#endif // SERVICESTOREEDIT_H
