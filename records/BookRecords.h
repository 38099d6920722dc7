#ifndef BOOKRECORDS_H
#define BOOKRECORDS_H

#include "records/HttpRecords.h"
#include "common/JobType.h"

// ---- requests -------------------------------------------------------------

// Job 1002: a new book.
struct TC_Books_AddBook
{
    T_Http_Custom custom;
    QString book_name;
    int create_time = 0;
    int update_time = 0;
    char isImport = 0;  // the book comes from a file import
    QString cover;      // the cover chosen at creation; not sent
    // An imported book: 1 while the service lacks chapters of it (it holds
    // import_chapters when complete), 2 when the import ended half-way;
    // 0: no import, not sent.
    int import_state = 0;
    int import_chapters = 0;

    TC_Books_AddBook() = default;
    TC_Books_AddBook(const QString &bookName, int createTime, int updateTime,
                     const QString &coverPath)
        : book_name(bookName), create_time(createTime), update_time(updateTime),
          cover(coverPath)
    {
        custom.jobType = JobType::BookCreate;
        custom.runNext = 1;
    }
};

// Job 1005 (delete into the recycle bin) and 1029 (restore).
struct TC_Books_Delete
{
    T_Http_Custom custom;
    int update_time = 0;
};

// Job 1028: remove a book for good.
struct TC_Books_Delete_Hard
{
    T_Http_Custom custom;
    int update_time = 0;
};

// Job 1006.
struct TC_Books_Edit
{
    T_Http_Custom custom;
    QString book_name;
    QString intro;
    int channel_type = 0;
    int cate_id = 0;
    int cate_fid = 0;  // parent category; not sent
    QString cover;
    int update_time = 0;
};

// Job 1004.
struct TC_Books_Info
{
    T_Http_Custom custom;
    int book_id = 0;
};

// ---- replies --------------------------------------------------------------

struct TS_Books_AddBook
{
    T_Http_S head;
    int book_id = 0;   // the new service id
    int local_id = 0;  // the local id that was sent
    int uid = 0;
};

// One category; its children use the same array form, to any depth.
struct T_Books_CateItem
{
    int cate_id = 0;
    int parent_id = 0;  // the parent's cate_id; 1 or 2 (the channel) on top
    QString cate_name;
    int channel = 0;    // 1 male, 2 female
    int childCount = 0;
    QSharedPointer<T_Books_CateItem> children;  // array of childCount items
};

struct TS_Books_CateList
{
    T_Http_S head;
    int count = 0;
    QSharedPointer<T_Books_CateItem> items;  // array of count items
};

struct TS_Books_Cate
{
    T_Http_S head;
    QSharedPointer<TS_Books_CateList> female;
    QSharedPointer<TS_Books_CateList> male;
    int version = 0;
};

// Every field is read as text, the two ids included.
struct TS_Books_Edit
{
    T_Http_S head;
    QString book_name;
    QString cate_id;
    QString channel_type;
    QString cover;
    QString intro;
};

struct TS_Books_Info
{
    T_Http_S head;
    int author_id = 0;
    int book_id = 0;
    QString book_name;
    int cate_id = 0;
    int channel_type = 0;
    int chapter_count = 0;
    QString cover;
    int create_time = 0;
    int first_cate_id = 0;
    QString intro;
    int update_time = 0;
    int del_time = 0;
    int word_num = 0;
    int import_state = -1;  // 0 complete, 1 importing, 2 import ended half-way; -1: not told
};

struct TS_Books_ListItem
{
    T_Http_S head;
    int book_id = 0;
    QString book_name;
    QString cover;
    int word_num = 0;
};

struct TS_Books_List
{
    T_Http_S head;
    int count = 0;
    QSharedPointer<TS_Books_ListItem> items;  // array of count items
};

#endif // BOOKRECORDS_H
