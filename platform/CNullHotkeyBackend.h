#ifndef CNULLHOTKEYBACKEND_H
#define CNULLHOTKEYBACKEND_H

#include "platform/CGlobalHotkeyBackend.h"

// Desktops without global hotkeys: every registration is refused.
class CNullHotkeyBackend : public CGlobalHotkeyBackend
{
public:
    bool registerHotkey(quint32 nativeKey, quint32 nativeMods) override;
    bool unregisterHotkey(quint32 nativeKey, quint32 nativeMods) override;
    T_NativeKeyEvent translate(const QByteArray &eventType, void *message) override;
};

#endif // CNULLHOTKEYBACKEND_H
