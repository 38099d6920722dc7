#ifndef CFAKEHOTKEYBACKEND_H
#define CFAKEHOTKEYBACKEND_H

#include <QPair>
#include <QSet>

#include "platform/CGlobalHotkeyBackend.h"

// A desktop simulated in memory, for tests: it records registrations,
// refuses combinations that "another program" holds, and delivers hotkey
// presses and key-down reports through the application's native event
// filters like a real desktop does.
class CFakeHotkeyBackend : public CGlobalHotkeyBackend
{
public:
    using Combo = QPair<quint32, quint32>;
    static const QByteArray eventType;

    bool registerHotkey(quint32 nativeKey, quint32 nativeMods) override;
    bool unregisterHotkey(quint32 nativeKey, quint32 nativeMods) override;
    T_NativeKeyEvent translate(const QByteArray &type, void *message) override;
    bool deliversKeyDowns() const override { return true; }

    void holdByOtherProgram(quint32 nativeKey, quint32 nativeMods);
    QSet<Combo> registered() const;

    // A press of a combination: delivered only when this program registered
    // it. Returns whether it was delivered.
    bool pressHotkey(quint32 nativeKey, quint32 nativeMods);
    // A key going down in one of the program's windows.
    void keyDown(quint16 report);

private:
    static void deliver(T_NativeKeyEvent event);

    QSet<Combo> m_registered;
    QSet<Combo> m_heldElsewhere;
};

#endif // CFAKEHOTKEYBACKEND_H
