// Compiled into every program that links the user interface: the jobs reach
// the coordinator's editor through their bridge, the coordinator created at
// the first call.
#include "manager/CBookViewHooks.h"
#include "manager/CUiBridge.h"
#include "ui/app/CUiManager.h"

namespace {
CUiBridge *coordinatorBridge()
{
    return &CUiManager::getInstance()->editor();
}

const bool g_installed = (CUiBridge::setProvider(&coordinatorBridge), true);

// The editor answers whether it holds a chapter.
const bool g_editorInstalled = (CBookViewHooks::install({[](T_Chapter *chapter) {
                                    return CUiManager::getInstance()->editor().isChapterOpen(chapter);
                                }}),
                                true);
} // namespace
