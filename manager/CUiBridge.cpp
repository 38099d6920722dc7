/*
 * Hands out the bridge, asking the installed provider on each call; without one, callers share a
 * single silent bridge.
 */
#include "manager/CUiBridge.h"

namespace {
CUiBridge::Provider g_provider = nullptr;
}

CUiBridge *CUiBridge::instance()
{
    if (g_provider)
        return g_provider();
    static CUiBridge silent;
    return &silent;
}

void CUiBridge::setProvider(Provider provider)
{
    g_provider = provider;
}

CUiBridge::~CUiBridge() = default;

