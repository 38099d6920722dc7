#ifndef CHAPTERRECORDS_H
#define CHAPTERRECORDS_H

#include "records/HttpRecords.h"
#include "common/JobType.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// ---- requests -------------------------------------------------------------

// Job 1021: a chapter order change queued as JSON text.
struct TC_Chapter_AppMove
{
    T_Http_Custom custom;
    int book_id = 0;
    int update_time = 0;
    QString move_order;
};

// Job 1009.
struct TC_Chapter_BatchCreate
{
    T_Http_Custom custom;
    int update_time = 0;
    QString list;  // compact JSON array of chapter objects
};

// Job 1013.
struct TC_Chapter_Chapter
{
    T_Http_Custom custom;
    int book_id = 0;
    int chapter_id = 0;
};

// Job 1019: a saved version of a chapter's text.
struct TC_Chapter_ContentBlade
{
    T_Http_Custom custom;
    QString content;
    QString chapter_name;
    int create_time = 0;  // also sent as the update time
};

// Job 1008.
struct TC_Chapter_Create
{
    T_Http_Custom custom;
    QString chapter_name;
    int update_time = 0;
    int order_num = 0;  // position in its volume; not sent

    TC_Chapter_Create() = default;
    TC_Chapter_Create(int localBookId, int bookId, int localVolumeId, int volumeId,
                      int time, int orderNum, const QString &chapterName)
        : chapter_name(chapterName), update_time(time + orderNum), order_num(orderNum)
    {
        custom.localBookId = localBookId;
        custom.bookId = bookId;
        custom.localVolumeId = localVolumeId;
        custom.volumeId = volumeId;
        custom.jobType = JobType::ChapterCreate;
    }
};

// Job 1011.
struct TC_Chapter_Del
{
    T_Http_Custom custom;
    int update_time = 0;
};

// Job 1017: a rename and a text edit folded into one.
struct TC_Chapter_Edit
{
    T_Http_Custom custom;
    QString chapter_name;
    QString content;
    int update_time = 0;
    bool nameChanged = false;
    bool contentChanged = false;
    int base_version = -1;  // the service's version the text was based on; -1: unknown, not sent
    QString save_tokens;    // marks of the texts sent since the last answer, this one's last
};

// Job 1016.
struct TC_Chapter_Edit_Content
{
    T_Http_Custom custom;
    QString content;
    int update_time = 0;
    bool isSendToSrv = false;  // not sent: send at once when the ids are known
    int base_version = -1;     // the service's version the text was based on; -1: unknown, not sent
    QString save_tokens;       // marks of the texts sent since the last answer, this one's last
};

// Job 1015.
struct TC_Chapter_Edit_Name
{
    T_Http_Custom custom;
    QString chapter_name;
    int update_time = 0;
};

// Job 1014.
struct TC_Chapter_GetChapters
{
    T_Http_Custom custom;
    int order_num = 1;
    int limit = 20;
    QString c_ids;
};

// Job 1035: the ids come from the tag.
struct TC_Chapter_Info
{
    T_Http_Custom custom;
};

// Job 1012.
struct TC_Chapter_Menu
{
    T_Http_Custom custom;
    int book_id = 0;
    QString order;  // "asc" for ascending
};

// Job 1018.
struct TC_Chapter_Move
{
    T_Http_Custom custom;
    int localToVolumeId = 0;
    int localFromVolumeId = 0;
    int fromVolumeId = 0;
    int toVolumeId = 0;
    int localFromChapterId = 0;
    int localToChapterId = 0;
    int fromChapterId = 0;
    int toChapterId = 0;
    int update_time = 0;
    int direction = 0;

    TC_Chapter_Move() = default;
    TC_Chapter_Move(int localBookId, int localFromChapter, int localToChapter,
                    int localFromVolume, int localToVolume, int time)
        : localToVolumeId(localToVolume), localFromVolumeId(localFromVolume),
          localFromChapterId(localFromChapter), localToChapterId(localToChapter),
          update_time(time)
    {
        custom.localBookId = localBookId;
        custom.jobType = JobType::ChapterMove;
    }
};

// Job 1010.
struct TC_Chapter_Recycle
{
    T_Http_Custom custom;
    int update_time = 0;
    int status = 0;  // the chapter's new status

    TC_Chapter_Recycle() = default;
    TC_Chapter_Recycle(int localBookId, int localVolumeId, int localChapterId,
                       int newStatus, int time)
        : update_time(time), status(newStatus)
    {
        custom.localBookId = localBookId;
        custom.localVolumeId = localVolumeId;
        custom.localChapterId = localChapterId;
        custom.jobType = JobType::ChapterRecycle;
    }
};

// Job 1020.
struct TC_Chapter_TimeMachine
{
    T_Http_Custom custom;
    int book_id = 0;
    int chapter_id = 0;
};

// ---- replies --------------------------------------------------------------

struct TS_Chapter_BatchCreate
{
    T_Http_S head;
    QList<QJsonObject> list;  // the payload array, one object per element
};

struct TS_Chapter_Chapter
{
    T_Http_S head;
    QString content;
    QString chapter_name;
    int word_count = 0;
    int book_id = 0;
    int chapter_id = 0;
    int order_num = 0;
    int status = 0;
    int create_time = 0;
    int update_time = 0;
    int version = -1;  // the text's version on the service; -1: not told
};

struct TS_Chapter_Create
{
    T_Http_S head;
    int book_id = 0;
    int local_id = 0;    // the local chapter id that was sent
    int chapter_id = 0;  // the new service id
    QString chapter_name;
};

struct TS_Chapter_Edit_Content
{
    T_Http_S head;
    int book_id = 0;
    int chapter_id = 0;
    int volume_id = 0;
    QJsonArray chapter_copy;  // chapters the client must add as copies
    int version = -1;         // the saved text's version on the service; -1: not told
};

struct TS_Chapter_Info
{
    T_Http_S head;
    int book_id = 0;
    int chapter_id = 0;
    QString chapter_name;
    int order_num = 0;
    int status = 0;
    int volume_id = 0;
    int del_time = 0;
};

struct T_Chapter_MenuItem
{
    int book_id = 0;
    int chapter_id = 0;
    QString chapter_name;
    int order_num = 0;
    int status = 0;
    int volume_id = 0;
    int del_time = 0;
    int version = -1;  // the version of the service's text; -1: not told
};

struct TS_Chapter_Menu
{
    T_Http_S head;
    int count = 0;
    QSharedPointer<T_Chapter_MenuItem> items;  // array of count items
    QString order;
    int word_num = 0;
};

struct T_Chapter_TimeMachineItem
{
    int id = 0;
    QString content;
    int create_time = 0;
    int word_num = 0;
};

struct TS_Chapter_TimeMachine
{
    T_Http_S head;
    int book_id = 0;
    int chapter_id = 0;
    QString content;
    QString createTime;
    QString word_count;
    int count = 0;
    QSharedPointer<T_Chapter_TimeMachineItem> items;  // array of count versions
};

#endif // CHAPTERRECORDS_H
