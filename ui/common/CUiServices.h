#ifndef CUISERVICES_H
#define CUISERVICES_H

class CEditorAccess;
class CUiNavigation;
class CUiSession;
class CWindowPlacement;
class CWindowToasts;

// Where the windows reach what the coordinator offers them at run time. The
// coordinator installs its parts when it is made; the provider, set once by
// the program, makes it at the first call.
class CUiServices
{
public:
    struct Parts
    {
        CWindowToasts *toasts = nullptr;
        CWindowPlacement *placement = nullptr;
        CUiNavigation *navigation = nullptr;
        CUiSession *session = nullptr;
        CEditorAccess *editor = nullptr;
    };

    static CWindowToasts &toasts();
    static CWindowPlacement &placement();
    static CUiNavigation &navigation();
    static CUiSession &session();
    static CEditorAccess &editor();

    static void install(const Parts &parts);
    using Provider = void (*)();
    static void setProvider(Provider provider);

private:
    static const Parts &parts();
};

#endif // CUISERVICES_H
