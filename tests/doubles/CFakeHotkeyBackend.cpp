/*
 * Simulates hotkey registration with two sets of key and modifier pairs, one for this program and
 * one for combinations held elsewhere. A press or key-down is packed into a T_NativeKeyEvent and
 * passed to the event dispatcher's native filters under eventType. A filter that hands the type
 * and message to translate() gets the event back as a copy.
 */
#include "doubles/CFakeHotkeyBackend.h"

#include <QAbstractEventDispatcher>

const QByteArray CFakeHotkeyBackend::eventType = QByteArrayLiteral("inkfarn_fake_hotkey_event");

bool CFakeHotkeyBackend::registerHotkey(quint32 nativeKey, quint32 nativeMods)
{
    const Combo combo(nativeKey, nativeMods);
    // Registering the same pair twice fails the second time, until unregisterHotkey removes it.
    if (nativeKey == 0 || m_heldElsewhere.contains(combo) || m_registered.contains(combo))
        return false;
    m_registered.insert(combo);
    return true;
}

bool CFakeHotkeyBackend::unregisterHotkey(quint32 nativeKey, quint32 nativeMods)
{
    return m_registered.remove(Combo(nativeKey, nativeMods));
}

T_NativeKeyEvent CFakeHotkeyBackend::translate(const QByteArray &type, void *message)
{
    // Filters also see messages of other types, and the cast below is valid only for those sent by
    // deliver().
    if (type != eventType || !message)
        return T_NativeKeyEvent();
    return *static_cast<const T_NativeKeyEvent *>(message);
}

void CFakeHotkeyBackend::holdByOtherProgram(quint32 nativeKey, quint32 nativeMods)
{
    m_heldElsewhere.insert(Combo(nativeKey, nativeMods));
}

QSet<CFakeHotkeyBackend::Combo> CFakeHotkeyBackend::registered() const
{
    return m_registered;
}

bool CFakeHotkeyBackend::pressHotkey(quint32 nativeKey, quint32 nativeMods)
{
    if (!m_registered.contains(Combo(nativeKey, nativeMods)))
        return false;
    T_NativeKeyEvent event;
    event.kind = T_NativeKeyEvent::Hotkey;
    event.nativeKey = nativeKey;
    event.nativeMods = nativeMods;
    deliver(event);
    return true;
}

void CFakeHotkeyBackend::keyDown(quint16 report)
{
    T_NativeKeyEvent event;
    event.kind = T_NativeKeyEvent::KeyDown;
    event.keyReport = report;
    deliver(event);
}

void CFakeHotkeyBackend::deliver(T_NativeKeyEvent event)
{
    // The message points at this function's own parameter, so it is valid only during this
    // synchronous call; a filter must copy what it wants to keep.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance()) {
        long result = 0;
        dispatcher->filterNativeEvent(eventType, &event, &result);
    }
}
