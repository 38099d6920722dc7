#ifndef CDATAFOLDER_H
#define CDATAFOLDER_H

#include <QString>

// The service's data folder holds every author's text, their sessions and a
// log with every SMS code: only the user running the service may read it.
// Whatever the service creates afterwards (the store and its -wal/-shm
// files, the log, head images) is created private as well.
class CDataFolder
{
public:
    CDataFolder() = delete;

    // Makes files and folders the process creates private to its user,
    // creates the folder and makes it and everything in it private (a
    // folder from an older service kept the default modes). False with a
    // message when the folder cannot be made or tightened.
    static bool prepare(const QString &folder, QString *error);
};

#endif // CDATAFOLDER_H
