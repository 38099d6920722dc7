#ifndef SYNCRECORDS_H
#define SYNCRECORDS_H

#include "records/HttpRecords.h"

#include <QJsonArray>
#include <QList>

// Download synchronisation, dictionary versions, levels and the update check.

// ---- requests -------------------------------------------------------------

// Job 3011: confirms the last handled change.
struct TC_SynchronizaTion_SynAuthor
{
    T_Http_Custom custom;
    int task_id = 0;
    int syn_type = 0;  // the synchronisation sends 2
};

// Job 2008.
struct TC_UpdateOnline
{
    T_Http_Custom custom;
    QString phone_type;
    QString channel;
    int version_code = 0;
};

// ---- replies --------------------------------------------------------------

struct T_SynchronizaTion_SynBookDataItem
{
    int bookId = 0;      // "book_id"
    int chapterId = 0;   // "chapter_id"
    int changeType = 0;  // "change_type"
    int synId = 0;       // "id"
    QString extra;       // "extra"
};

struct TS_SynchronizaTion_SynBookData
{
    T_Http_S head;
    QList<T_SynchronizaTion_SynBookDataItem> list;  // in the order received
};

struct TS_SynchronizaTion_SynData
{
    T_Http_S head;
    int cateVersion = 0;
    int sensitiveVersion = 0;
    int peopleNameDataVersion = 0;
    int levelVersion = 0;
    int maleCateCount = 0;    // local system row only
    int femaleCateCount = 0;  // local system row only
};

struct TS_Im_AllLevels
{
    T_Http_S head;
    int version = 0;
    QJsonArray data;  // the level table as sent
};

struct TS_UpdateOnline
{
    T_Http_S head;
    int status = 0;
    QString name;
    int version_code = 0;
    QString url;
    QString update_log;
    QString channel;
    QString sha256;   // hex SHA-256 of the installer; nothing runs without it
};

#endif // SYNCRECORDS_H
