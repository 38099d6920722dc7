#ifndef DBJOBRECORDS_H
#define DBJOBRECORDS_H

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

// Job types the store itself treats specially.
namespace JobType {
constexpr int UserEdit = 2;
constexpr int UserPoints = 6;
constexpr int BookCreate = 1002;
constexpr int BookDelete = 1005;
constexpr int BookEdit = 1006;
constexpr int ChapterDelete = 1011;
constexpr int ChapterRename = 1015;
constexpr int ChapterEditContent = 1016;
constexpr int ChapterEdit = 1017;
constexpr int ChapterOrder = 1021;
constexpr int OutlineCreate = 1022;
constexpr int OutlineEdit = 1023;
constexpr int OutlineDelete = 1024;
constexpr int OutlineMove = 1027;
constexpr int BookDeleteHard = 1028;
constexpr int StatisticsUpload = 2006;
constexpr int MemoDelete = 3003;
constexpr int MemoColor = 3004;
constexpr int MemoContent = 3005;
constexpr int MemoHold = 3006;
constexpr int MemoEdit = 3007;
}

#endif // DBJOBRECORDS_H
