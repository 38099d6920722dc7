#ifndef WINDOWKIT_H
#define WINDOWKIT_H

#include "ui/app/CUiManager.h"
#include "ui/common/CWindowKit.h"

// The coordinator's parts, for a test that makes a window itself: it hands
// them over as the coordinator does for its own windows.
inline const CWindowKit &windowKit()
{
    return CUiManager::getInstance()->windowKit();
}

#endif // WINDOWKIT_H
