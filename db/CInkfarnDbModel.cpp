// Where the store meets the shared in-memory model of the signed-in author.
#include "db/CInkfarnDb.h"

#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "common/CSensitiveWordEngine.h"

int CInkfarnDb::signedInAuthorId(int fallback) const
{
    Q_UNUSED(fallback)
    return CPublicManager::getInstance()->authorInfo().uid;
}

void CInkfarnDb::raiseModelMemoCount(int uid)
{
    CPublicManager *model = CPublicManager::getInstance();
    if (model->userConf().uid == uid || model->authorInfo().uid == uid)
        model->systemConf().memoCount += 1;
}

void CInkfarnDb::applySystemRowToModel(const QString &updateType, const QString &updateChannel,
                                       int updateVersion, const QString &updateVersionName,
                                       bool firstRun, int userGuide)
{
    CPublicManager *model = CPublicManager::getInstance();
    model->updateType = updateType;
    model->updateChannel = updateChannel;
    model->updateVersion = updateVersion;
    model->updateVersionName = updateVersionName;
    CSystemManager *system = CSystemManager::getInstance();
    system->isFirstRun = firstRun;
    system->userGuide = userGuide;
}

bool CInkfarnDb::getSensitiveWords(int uid, CSensitiveWordEngine *engine)
{
    if (!engine)
        return false;
    QString normal;
    QString custom;
    const bool ok = getSensitiveWordTexts(uid, normal, custom);
    if (!ok && normal.isNull())
        return false;
    engine->setNormalWords(normal);
    if (!ok)
        return false;
    engine->setCustomWords(custom);
    return true;
}
