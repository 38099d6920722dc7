/*
 * Keeps one global set of pointers to the coordinator's parts and hands them out as references.
 * The pointers are not owned, so the parts must outlive their use.
 */
#include "ui/common/CUiServices.h"

#include <QtGlobal>

namespace {
CUiServices::Parts g_parts;
CUiServices::Provider g_provider = nullptr;
} // namespace

void CUiServices::install(const Parts &parts)
{
    g_parts = parts;
}

void CUiServices::setProvider(Provider provider)
{
    g_provider = provider;
}

const CUiServices::Parts &CUiServices::parts()
{
    // The provider has to see to it that install is called; a part still null afterwards ends the
    // program through qFatal.
    if (!g_parts.toasts && g_provider)
        g_provider();
    if (!g_parts.toasts || !g_parts.placement || !g_parts.navigation || !g_parts.session || !g_parts.editor)
        qFatal("The windows were used without the coordinator installed.");
    return g_parts;
}

CWindowToasts &CUiServices::toasts() { return *parts().toasts; }
CWindowPlacement &CUiServices::placement() { return *parts().placement; }
CUiNavigation &CUiServices::navigation() { return *parts().navigation; }
CUiSession &CUiServices::session() { return *parts().session; }
CEditorAccess &CUiServices::editor() { return *parts().editor; }
