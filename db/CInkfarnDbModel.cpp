// Where the store meets the shared in-memory model of the signed-in author.
#include "db/CInkfarnDb.h"

int CInkfarnDb::signedInAuthorId(int fallback) const
{
    return fallback;
}

void CInkfarnDb::raiseModelMemoCount(int uid)
{
    Q_UNUSED(uid)
}

void CInkfarnDb::applySystemRowToModel(const QString &updateType, const QString &updateChannel,
                                       int updateVersion, const QString &updateVersionName,
                                       bool firstRun, int userGuide)
{
    Q_UNUSED(updateType)
    Q_UNUSED(updateChannel)
    Q_UNUSED(updateVersion)
    Q_UNUSED(updateVersionName)
    Q_UNUSED(firstRun)
    Q_UNUSED(userGuide)
}
