#include "manager/CBookViewHooks.h"

namespace {

CBookViewHooks::Hooks &installedHooks()
{
    static CBookViewHooks::Hooks installed{[](T_Chapter *) { return false; }};
    return installed;
}

} // namespace

CBookViewHooks::Hooks &CBookViewHooks::hooks()
{
    static Hooks current = installedHooks();
    return current;
}

void CBookViewHooks::install(const Hooks &installed)
{
    if (installed.isChapterOpen)
        installedHooks() = installed;
    resetToDefaults();
}

void CBookViewHooks::resetToDefaults()
{
    hooks() = installedHooks();
}
