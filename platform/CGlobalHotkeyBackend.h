#ifndef CGLOBALHOTKEYBACKEND_H
#define CGLOBALHOTKEYBACKEND_H

#include <QByteArray>
#include <QtGlobal>

#include <memory>

// A key event of the desktop, in the neutral identity of the hotkey layer.
struct T_NativeKeyEvent
{
    enum Kind { None, Hotkey, KeyDown };
    Kind kind = None;
    quint32 nativeKey = 0;  // Hotkey: the virtual-key code that was registered
    quint32 nativeMods = 0; // Hotkey: the modifier flags that were registered
    quint16 keyReport = 0;  // KeyDown: scan code and flags
};

// The desktop side of global hotkeys: registers and releases combinations
// given as Windows virtual-key codes and hotkey modifier flags, and reads
// the desktop's native events back into that identity.
class CGlobalHotkeyBackend
{
public:
    virtual ~CGlobalHotkeyBackend();

    virtual bool registerHotkey(quint32 nativeKey, quint32 nativeMods) = 0;
    virtual bool unregisterHotkey(quint32 nativeKey, quint32 nativeMods) = 0;
    virtual T_NativeKeyEvent translate(const QByteArray &eventType, void *message) = 0;
    // Whether translate reports the desktop's key-down events.
    virtual bool deliversKeyDowns() const { return false; }

    // The backend in use: set by setInstance, otherwise chosen on first use
    // (X11 on an X11 display, none elsewhere).
    static CGlobalHotkeyBackend *instance();
    // Replaces the backend; only while no hotkey is registered.
    static void setInstance(std::unique_ptr<CGlobalHotkeyBackend> backend);

private:
    static std::unique_ptr<CGlobalHotkeyBackend> &holder();
};

#endif // CGLOBALHOTKEYBACKEND_H
