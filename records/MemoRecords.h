#ifndef MEMORECORDS_H
#define MEMORECORDS_H

#include "records/HttpRecords.h"

#include <QList>

// Sticky notes. The note's service id is the tag's memoId, its local id the
// tag's localMemoId.

// ---- requests -------------------------------------------------------------

// Job 3002.
struct TC_Memo_Add
{
    T_Http_Custom custom;
    QString content;
    int update_time = 0;
    QString color;  // "#" and six hexadecimal digits
};

// Job 3003.
struct TC_Memo_Del
{
    T_Http_Custom custom;
    int update_time = 0;
};

// Job 3008.
struct TC_Memo_Detail
{
    T_Http_Custom custom;
};

// Jobs 3004 (colour), 3005 (text), 3006 (attachment, position and size),
// 3007 (full edit): the tag's jobType chooses what is sent.
struct TC_Memo_Edit
{
    T_Http_Custom custom;
    QString content;
    QString color;
    int update_time = 0;
    int localBookId = 0;     // local ids of the book and chapter pinned to
    int localChapterId = 0;
    int book_id = 0;         // their service ids
    int chapter_id = 0;
    float x = 0;
    float y = 0;
    int width = 0;
    int height = 0;
    QString location;        // "x,y,width,height", empty when x and y are 0
    bool contentChanged = false;
    bool holdChanged = false;
    int isHold = 0;          // pinned; never sent
    bool isSendToSrv = true; // false: stored and queued; the queue sends it later

    TC_Memo_Edit() = default;
    TC_Memo_Edit(int localMemoId, int memoId, int updateTime, const QString &text,
                 const QString &colour, int localBook, int localChapter, float posX,
                 float posY, int pinned, int w, int h);
};

// ---- replies --------------------------------------------------------------

struct TS_Memo_Add
{
    T_Http_S head;
    int memo_id = 0;  // the new note's service id
};

struct TS_Memo_List
{
    T_Http_S head;
    QList<int> ids;  // the service ids of the author's notes
};

struct TS_Memo_Detail
{
    T_Http_S head;
    int id = 0;
    int uid = 0;
    QString color;
    QString content;
    int update_time = 0;
    int color_update_time = 0;
    int book_id = 0;
    int chapter_id = 0;
    QString location;
};

#endif // MEMORECORDS_H
