// The day's writing statistics: stored, merged into the day's queued upload
// and sent.
#include "manager/CJobManager.h"

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "manager/CSystemManager.h"
#include "manager/CUserJobManager.h"

#include <QDebug>
#include <QJsonObject>

// Joins five of the values into one log line, with two hyphens between them and a line break at
// the end: 120 words, a net increase of 80, no outline words and 5 memo words read as the date
// followed by --120--80--0--5. Writing time, speed and the overall count are left out.
QString CJobManager::statisticsToString(const T_Statistics &statistics)
{
    return QStringLiteral("%1--%2--%3--%4--%5\n")
        .arg(statistics.date)
        .arg(statistics.wordCount)
        .arg(statistics.netIncrease)
        .arg(statistics.outlineNum)
        .arg(statistics.memoNum);
}

// Works on the caller's own record: the date is replaced and, once the upload is handed over, the
// counters just reported go back to zero, so the next call adds only what came since. An early
// return leaves the counters as they are.
void CJobManager::updateStatictics(int uid, T_Statistics &statistics, int type)
{
    qDebug().noquote() << statisticsToString(statistics);
    // An empty date means there is nothing to record. Any other value only passes this test, since
    // today's date replaces it below.
    if (statistics.date.isEmpty())
        return;
    // A writing update is dropped only when all three values are negative. With a wordCount of -5
    // and a writeTime of 30 it still goes on, so deleted words are counted too.
    if (type == StatisticsType_Write && statistics.wordCount < 0 && statistics.writeTime < 0
        && statistics.wordCountAll < 0)
        return;
    if (type == StatisticsType_Outline && statistics.outlineNum == 0)
        return;
    if (type == StatisticsType_Memo && statistics.memoNum == 0)
        return;

    // The day's row is made sure of every time, not only at a new day: an
    // update before the day was loaded would otherwise add to no row.
    const QString today = CCommonHelper::currentDate();
    statistics.date = today;
    m_db->requireWrite(m_db->createStatistics(uid, today), "createStatistics");
    m_db->requireWrite(m_db->updateStatistics(uid, statistics, type), "updateStatistics");
    // The id of the day's job travels in request.custom, which links the request to its queued
    // job.
    const int jobId = m_db->addStatisticsJob(uid, statistics);

    TC_AuthorCount_Save request;
    request.date = statistics.date;
    request.pc_word = statistics.wordCount;
    request.write_time = statistics.writeTime;
    request.speed = statistics.writeSpeed;
    request.all_word = statistics.wordCountAll;
    request.netIncrease = statistics.netIncrease;
    request.outline_word_num = statistics.outlineNum;
    request.memo_word_num = statistics.memoNum;
    request.update_time = int(CCommonHelper::currentServerTime());
    request.channel = 1;
    request.custom.jobType = JobType::StatisticsUpload;
    request.custom.jobId = jobId;
    request.custom.uid = uid;

    // The answer takes off what this request reported; what the day's job
    // gathered from earlier failed uploads stays queued.
    QJsonObject amounts;
    if (type == StatisticsType_Write) {
        amounts = QJsonObject{{QStringLiteral("wordCount"), request.pc_word},
                              {QStringLiteral("writeTime"), request.write_time},
                              {QStringLiteral("wordCountAll"), request.all_word},
                              {QStringLiteral("netIncrease"), request.netIncrease},
                              {QStringLiteral("writeSpeed"), request.speed}};
    } else {
        amounts = QJsonObject{{QStringLiteral("outlineNum"), request.outline_word_num},
                              {QStringLiteral("memoNum"), request.memo_word_num}};
    }
    if (type == StatisticsType_Write || type == StatisticsType_Outline
        || type == StatisticsType_Memo)
        noteAdditiveSent(request.custom, amounts);
    m_systemManager->authorCount_save(request, type);

    // The request already holds its own copies, so the counters can be cleared here. A writing
    // update leaves the outline and memo counts alone and the other types leave the writing counts
    // alone; writeSpeed is not reset, as it is no running sum.
    if (type == StatisticsType_Write) {
        statistics.wordCount = 0;
        statistics.writeTime = 0;
        statistics.wordCountAll = 0;
        statistics.netIncrease = 0;
    } else {
        statistics.outlineNum = 0;
        statistics.memoNum = 0;
    }
}

void CJobManager::statisticsPageData(QString &pageData)
{
    m_userJobManager->statisticsPageData(pageData);
}
