#include "manager/CSpellingBeeManager.h"

#include "remote/HttpRecords.h"

CSpellingBeeManager *CSpellingBeeManager::getInstance()
{
    static CSpellingBeeManager *instance = new CSpellingBeeManager;
    return instance;
}

void CSpellingBeeManager::refreshGameWindow()
{
}

void CSpellingBeeManager::refreshRankWordNum()
{
    ++m_rankRefreshCount;
}

void CSpellingBeeManager::spellingBee_updateWordNum(T_Http_Custom &custom, int wordNum)
{
    custom.jobType = 5003;
    m_lastReportedWordNum = wordNum;
    ++m_wordNumReportCount;
}
