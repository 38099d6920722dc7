#ifndef DBJOBRECORDS_H
#define DBJOBRECORDS_H

#include "common/JobType.h"

#include <QString>

// One row of the pending-job queue (tb_job).
struct T_JobData
{
    int uid = 0;
    int jobId = 0;          // 0: no job
    int jobType = 0;
    int localBookId = 0;
    int bookId = 0;
    int localVolumeId = 0;
    int volumeId = 0;
    int localChapterId = 0;
    int chapterId = 0;
    int localMemoId = 0;
    int memoId = 0;
    QString content;        // the request data as compact JSON
    int createTime = 0;     // queue time; for chapter-order jobs the source chapter
    int ext1 = 0;           // type-specific extra value

    void clear() { *this = T_JobData(); }
};

// What an answer is checked against before its job is settled.
struct T_JobSettleState
{
    int jobType = 0;
    int createTime = 0;
    int ext1 = 0;
    bool sameContent = false;  // the row still carries the text the request sent
};

#endif // DBJOBRECORDS_H
