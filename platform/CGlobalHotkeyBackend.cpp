/*
 * Creates the hotkey backend on first use and keeps it until setInstance replaces it.
 */
#include "platform/CGlobalHotkeyBackend.h"

#include <QGuiApplication>
#include <QX11Info>

#include "platform/CNullHotkeyBackend.h"
#include "platform/CX11HotkeyBackend.h"

CGlobalHotkeyBackend::~CGlobalHotkeyBackend() = default;

std::unique_ptr<CGlobalHotkeyBackend> &CGlobalHotkeyBackend::holder()
{
    // Never destroyed: shortcuts of static objects may still be released at exit.
    static auto *backend = new std::unique_ptr<CGlobalHotkeyBackend>;
    return *backend;
}

CGlobalHotkeyBackend *CGlobalHotkeyBackend::instance()
{
    std::unique_ptr<CGlobalHotkeyBackend> &backend = holder();
    if (!backend) {
        // The application type is tested first because the X11 queries need a QGuiApplication.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && QX11Info::isPlatformX11()
            && QX11Info::connection())
            backend = std::make_unique<CX11HotkeyBackend>();
        else
            backend = std::make_unique<CNullHotkeyBackend>();
    }
    return backend.get();
}

// Destroys the previous backend, so pointers from instance() become invalid. Passing null makes
// the next instance() call choose again.
void CGlobalHotkeyBackend::setInstance(std::unique_ptr<CGlobalHotkeyBackend> backend)
{
    holder() = std::move(backend);
}
