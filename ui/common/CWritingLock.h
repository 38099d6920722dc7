#ifndef CWRITINGLOCK_H
#define CWRITINGLOCK_H

#include "manager/CPublicManager.h"

// Whether the dark room runs (a writing target keeps the window full screen
// on top): the author's lock settings in the shared model are the truth.
struct CWritingLock
{
    static bool isOn() { return CPublicManager::getInstance()->lockConf().lockType != 0; }
};

#endif // CWRITINGLOCK_H
