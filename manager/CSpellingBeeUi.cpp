/*
 * Keeps one process-wide host pointer that install() replaces and instance() reads afresh on each
 * call.
 */
#include "manager/CSpellingBeeUi.h"

namespace {
// Returned by reference so install() can assign it.
CSpellingBeeUi *&installedHost()
{
    static CSpellingBeeUi *host = nullptr;
    return host;
}
} // namespace

CSpellingBeeUi::~CSpellingBeeUi() = default;

CSpellingBeeUi *CSpellingBeeUi::instance()
{
    static CSpellingBeeUi silent;
    CSpellingBeeUi *host = installedHost();
    return host ? host : &silent;
}

void CSpellingBeeUi::install(CSpellingBeeUi *host)
{
    // The replaced host is not deleted.
    installedHost() = host;
}
