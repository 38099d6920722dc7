// Uploads of the writing statistics and the request of the day figures.
#include "manager/CSystemManager.h"

#include "common/JobType.h"
#include "remote/CInkfarnHttp.h"

namespace {
constexpr int kStatisticsJob = JobType::StatisticsUpload;
constexpr int kDayStatisticsJob = JobType::DayStatistics;
} // namespace

// The type picks the upload: writing counts have their own request, outline and memo counts share
// another. For any other type nothing is sent, although the request has already been given its job
// type.
void CSystemManager::authorCount_save(TC_AuthorCount_Save &request, int type)
{
    request.custom.jobType = kStatisticsJob;
    if (type == StatisticsType_Write)
        m_http->authorCount_saveData_asyn(request);
    else if (type == StatisticsType_Outline || type == StatisticsType_Memo)
        m_http->authorCount_memoCount_asyn(request);
}

void CSystemManager::authorCount_userData(TC_AuthorCount_UserData &request)
{
    // Overwrites whatever job type the caller had set.
    request.custom.jobType = kDayStatisticsJob;
    m_http->authorCount_userData_asyn(request);
}
