#ifndef VOLUMERECORDS_H
#define VOLUMERECORDS_H

#include "records/HttpRecords.h"
#include "common/JobType.h"

#include <QList>

// Volumes and outline entries of a book.

// ---- volume requests ------------------------------------------------------

// Job 1031.
struct TC_Volume_Add
{
    T_Http_Custom custom;
    QString volume_name;
    int update_time = 0;
    int order_num = 0;  // not sent
    int status = 1;     // not sent

    TC_Volume_Add() = default;
    TC_Volume_Add(int localBookId, int bookId, int localVolumeId, int orderNum,
                  int time, const QString &volumeName, int volumeStatus)
        : volume_name(volumeName), update_time(time), order_num(orderNum),
          status(volumeStatus)
    {
        custom.localBookId = localBookId;
        custom.bookId = bookId;
        custom.localVolumeId = localVolumeId;
        custom.jobType = JobType::VolumeCreate;
    }
};

// Job 1032.
struct TC_Volume_Edit
{
    T_Http_Custom custom;
    QString volume_name;
    int update_time = 0;
};

// Job 1033: delete or restore.
struct TC_Volume_Delete
{
    T_Http_Custom custom;
    int type = 0;  // the volume's new state, sent also when 0
    int update_time = 0;

    TC_Volume_Delete() = default;
    TC_Volume_Delete(int localBookId, int bookId, int localVolumeId, int volumeId,
                     int newType, int time)
        : type(newType), update_time(time)
    {
        custom.localBookId = localBookId;
        custom.bookId = bookId;
        custom.localVolumeId = localVolumeId;
        custom.volumeId = volumeId;
        custom.jobType = JobType::VolumeDeleteRestore;
    }
};

// Job 1030.
struct TC_Volume_List
{
    T_Http_Custom custom;
    int book_id = 0;
    QString order;
};

// Job 1034.
struct TC_Volume_Move
{
    T_Http_Custom custom;
    int localFromVolumeId = 0;
    int fromVolumeId = 0;
    int localToVolumeId = 0;
    int toVolumeId = 0;
    int update_time = 0;
};

// ---- outline requests -----------------------------------------------------

// Job 1022.
struct TC_BookOutline_Create
{
    T_Http_Custom custom;
    int local_id = 0;     // the local outline id
    int localBookId = 0;  // not sent
    int book_id = 0;
    int type = 0;
    int order_num = 0;    // not sent
    int outline_id = 0;   // not sent; 0 for a new entry
    QString title;
    QString content;
    int update_time = 0;

    TC_BookOutline_Create() = default;
    TC_BookOutline_Create(int bookId, int localBook, int localOutlineId, int outlineId,
                          int outlineType, int orderNum, int time,
                          const QString &outlineTitle, const QString &outlineContent)
        : local_id(localOutlineId), localBookId(localBook), book_id(bookId),
          type(outlineType), order_num(orderNum), outline_id(outlineId),
          title(outlineTitle), content(outlineContent), update_time(time)
    {
        custom.bookId = bookId;
        custom.localBookId = localBook;
        custom.jobType = JobType::OutlineCreate;
    }
};

// Job 1023.
struct TC_BookOutline_Update
{
    T_Http_Custom custom;
    int local_id = 0;
    int outline_id = 0;
    int localBookId = 0;  // not sent
    int book_id = 0;
    int update_time = 0;
    int outline_type = 0;
    QString title;
    QString content;
};

// Job 1024.
struct TC_BookOutline_Delete
{
    T_Http_Custom custom;
    int local_id = 0;
    int outline_id = 0;
    int type = 0;         // not sent
    int localBookId = 0;  // not sent
    int book_id = 0;
    int update_time = 0;
};

// Job 1025.
struct TC_BookOutline_Detail
{
    T_Http_Custom custom;
    int book_id = 0;
    int outline_id = 0;
    int local_id = 0;
};

// Job 1026.
struct TC_BookOutline_List
{
    T_Http_Custom custom;
    int book_id = 0;
};

// Job 1027.
struct TC_BookOutline_Move
{
    T_Http_Custom custom;
    int book_id = 0;
    int localBookId = 0;  // not sent
    int from_localId = 0; // not sent
    int to_localId = 0;   // not sent
    int from_outline_id = 0;
    int to_outline_id = 0;
    int update_time = 0;
};

// ---- replies --------------------------------------------------------------

struct TS_Volume_Add
{
    T_Http_S head;
    int volume_id = 0;  // the new service id
};

struct TS_Volume_ListItem
{
    T_Http_S head;  // left at its defaults
    int book_id = 0;
    int id = 0;     // the volume's service id
    int order_num = 0;
    int status = 0;
    QString volume_name;
};

struct TS_Volume_List
{
    T_Http_S head;
    int book_id = 0;  // book id of the last element read
    QList<TS_Volume_ListItem> list;
};

struct TS_BookOutline_Create
{
    T_Http_S head;
    int local_id = 0;
    int book_id = 0;
    int outline_id = 0;
    int type = 0;
};

struct TS_BookOutline_Detail
{
    T_Http_S head;
    int book_id = 0;
    int local_id = 0;
    int outline_id = 0;
    int order_num = 0;
    int type = 0;
    QString title;
    QString content;
    int create_time = 0;
};

struct TS_BookOutline_List
{
    T_Http_S head;
    QList<TS_BookOutline_Detail> list;  // each with its head left at its defaults
};

#endif // VOLUMERECORDS_H
