#ifndef CX11HOTKEYBACKEND_H
#define CX11HOTKEYBACKEND_H

#include <QHash>
#include <QPair>
#include <QSet>

#include "platform/CGlobalHotkeyBackend.h"

struct xcb_connection_t;

// Global hotkeys on an X11 display: a combination is a passive key grab on
// the root window, made for every state of the Caps Lock and Num Lock
// modifiers so that they do not hide the hotkey. Keys are found through a
// fixed US-layout table from virtual-key code to key symbol; key presses
// in the program's windows are reported with their PC scan code.
class CX11HotkeyBackend : public CGlobalHotkeyBackend
{
public:
    CX11HotkeyBackend();

    bool registerHotkey(quint32 nativeKey, quint32 nativeMods) override;
    bool unregisterHotkey(quint32 nativeKey, quint32 nativeMods) override;
    T_NativeKeyEvent translate(const QByteArray &eventType, void *message) override;
    bool deliversKeyDowns() const override { return true; }

    // The X key symbol of a virtual-key code on a US keyboard; 0 for none.
    static quint32 keysymForVirtualKey(quint32 virtualKey);
    // The PC scan code (bits 0-7) and extended-key flag (bit 8) of an X
    // key code of the evdev driver; 0 for keys without one.
    static quint16 scanCodeForKeycode(quint8 keycode);
    // The key code that carries the key symbol sym in the keyboard mapping
    // of connection, its unshifted position preferred; 0 when none does.
    static quint8 keycodeForKeysym(xcb_connection_t *connection, quint32 sym);
    // X modifier mask of hotkey modifier flags and a key-scan shift state.
    static quint16 x11Modifiers(quint32 nativeMods, quint32 shiftState);

private:
    struct Grab
    {
        quint8 keycode;
        quint16 modifiers;
    };
    using Combo = QPair<quint32, quint32>;

    bool grabAllVariants(quint8 keycode, quint16 modifiers);
    void ungrabAllVariants(quint8 keycode, quint16 modifiers);
    bool isGrabbed(quint8 keycode, quint16 modifiers) const;

    QHash<Combo, Grab> m_grabs;
    QSet<quint8> m_keysDown;
};

#endif // CX11HOTKEYBACKEND_H
