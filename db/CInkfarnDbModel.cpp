// Fills the sensitive-word engine from the stored lists.
#include "db/CInkfarnDb.h"

#include "common/CSensitiveWordEngine.h"

// Loads one user's normal and custom word texts into the engine; a failed read that still
// delivered the normal text installs that one, yet returns false.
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
