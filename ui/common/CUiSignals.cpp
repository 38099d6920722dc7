/*
 * Hands out one shared signal hub, built on first call.
 */
#include "ui/common/CUiSignals.h"

CUiSignals *CUiSignals::instance()
{
    static CUiSignals hub;
    return &hub;
}
