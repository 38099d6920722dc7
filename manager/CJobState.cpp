/*
 * Creates the one shared job state at the first call to instance().
 */
#include "manager/CJobState.h"

CJobState *CJobState::instance()
{
    static CJobState state;
    return &state;
}
