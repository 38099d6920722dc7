// Compiled into every program that links the user interface: the windows
// reach the coordinator's parts through CUiServices, and the coordinator is
// made at the first call.
#include "ui/app/CUiManager.h"
#include "ui/common/CUiServices.h"

namespace {
void makeCoordinator()
{
    CUiManager::getInstance();
}

const bool g_installed = (CUiServices::setProvider(&makeCoordinator), true);
} // namespace
