#ifndef DICTIONARYRECORDS_H
#define DICTIONARYRECORDS_H

#include "records/HttpRecords.h"

#include <QMap>
#include <QStringList>

// Sensitive-word lists and the name lists of the random-name tool.

// ---- requests -------------------------------------------------------------

// Job 2003: the author's own list.
struct TC_Sensitive_Edit
{
    T_Http_Custom custom;
    QString words;  // joined with U+3001
    int update_time = 0;
};

// Job 2004.
struct TC_Sensitive_Get
{
    T_Http_Custom custom;
    int sensitive_type = 0;  // 1 general list, 2 the author's own list
};

// ---- replies --------------------------------------------------------------

struct TS_Sensitive_Edit
{
    T_Http_S head;
};

struct TS_Sensitive_Get
{
    T_Http_S head;
    QString words;    // "sensitiveWords", joined with U+3001
    int type = 0;     // "sensitive_type": 1 general, 2 own
    int version = 0;  // version of the general list
};

struct TS_Sensitive_NameData
{
    T_Http_S head;
    int version = 0;
    QMap<int, QString> textMap;      // list type -> names joined with ","
    QMap<int, QStringList> listMap;  // list type -> names
};

#endif // DICTIONARYRECORDS_H
