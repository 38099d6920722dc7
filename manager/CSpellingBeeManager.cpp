#include "manager/CSpellingBeeManager.h"

CSpellingBeeManager *CSpellingBeeManager::getInstance()
{
    static CSpellingBeeManager *instance = new CSpellingBeeManager;
    return instance;
}

void CSpellingBeeManager::refreshGameWindow()
{
}
