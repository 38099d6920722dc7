/*
 * Refuses both hotkey calls and turns any native message into a default-constructed event.
 */
#include "platform/CNullHotkeyBackend.h"

bool CNullHotkeyBackend::registerHotkey(quint32, quint32)
{
    return false;
}

bool CNullHotkeyBackend::unregisterHotkey(quint32, quint32)
{
    return false;
}

T_NativeKeyEvent CNullHotkeyBackend::translate(const QByteArray &, void *)
{
    return T_NativeKeyEvent();
}
