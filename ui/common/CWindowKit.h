#ifndef CWINDOWKIT_H
#define CWINDOWKIT_H

class CEditorAccess;
class CUiNavigation;
class CUiSession;
class CUiShell;
class CWindowPlacement;
class CWindowToasts;

// What the coordinator lends a main window, handed down by each window to
// the pages and dialogs it makes. A window keeps only the parts it uses.
struct CWindowKit
{
    CWindowToasts &toasts;
    CWindowPlacement &placement;
    CUiNavigation &navigation;
    CUiSession &session;
    CUiShell &shell;
    CEditorAccess &editor;
};

#endif // CWINDOWKIT_H
