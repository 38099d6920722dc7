/*
 * Connects shortcut objects with the hotkey backend. setShortcut() turns a Qt key combination into
 * native codes, registers them and enters the owner in a shared hash, through which a reported
 * combination later finds its shortcut. One live part at a time is the native event filter and
 * serves all shortcuts; the list of live parts supplies a successor when it goes. Each event
 * passes through the backend's translate(), which sorts it into hotkey, key-down report or
 * nothing.
 */
#include "platform/QxtGlobalShortcutPrivate.h"

#include <QAbstractEventDispatcher>
#include <QChar>
#include <QKeySequence>

#include "platform/CGlobalHotkeyBackend.h"
#include "platform/CUsKeyboardLayout.h"
#include "platform/QxtGlobalShortcut.h"

QxtGlobalShortcutPrivate *QxtGlobalShortcutPrivate::s_installedFilter = nullptr;

QHash<QxtGlobalShortcutPrivate::NativeCombo, QxtGlobalShortcut *> &QxtGlobalShortcutPrivate::shortcuts()
{
    // Allocated once and not freed, so that a shortcut destroyed during static destruction still
    // finds the hash.
    static auto *hash = new QHash<NativeCombo, QxtGlobalShortcut *>;
    return *hash;
}

QList<QxtGlobalShortcutPrivate *> &QxtGlobalShortcutPrivate::liveParts()
{
    static auto *list = new QList<QxtGlobalShortcutPrivate *>;
    return *list;
}

namespace {
constexpr int kModifierBits = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
} // namespace

QxtGlobalShortcutPrivate::QxtGlobalShortcutPrivate(QxtGlobalShortcut *owner)
    : owner(owner)
{
    liveParts().append(this);
    installFilter();
}

QxtGlobalShortcutPrivate::~QxtGlobalShortcutPrivate()
{
    unsetShortcut();
    // Must come before installFilter() below, which takes the first part in the list and could
    // otherwise pick the one being destroyed.
    liveParts().removeOne(this);
    if (s_installedFilter == this) {
        if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->removeNativeEventFilter(this);
        s_installedFilter = nullptr;
        // The filter must outlive no shortcut: another live part takes over.
        installFilter();
    }
}

void QxtGlobalShortcutPrivate::installFilter()
{
    // Does nothing when a filter is in place, so it can be called at any time. Without a
    // dispatcher it leaves the pointer null, and a later call tries again.
    if (s_installedFilter || liveParts().isEmpty())
        return;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return;
    s_installedFilter = liveParts().first();
    dispatcher->installNativeEventFilter(s_installedFilter);
}

bool QxtGlobalShortcutPrivate::setShortcut(const QKeySequence &shortcut)
{
    // Has to run first: it finds the old hotkey through nativeKey and nativeMods, which are
    // overwritten below.
    unsetShortcut();
    installFilter(); // in case the shortcut was made before the event loop existed

    const int code = shortcut.isEmpty() ? 0 : shortcut[0];
    // Qt names letters by upper-case codes, which keyScan() would read as typed with Shift. Ctrl+A
    // must become 'a', giving 0x41, and not 'A', giving 0x141. An empty sequence ends up as key 0,
    // for which keyScan() has no key.
    key = Qt::Key(QChar::toLower(uint(code & ~kModifierBits)));
    mods = Qt::KeyboardModifiers(code & kModifierBits);
    nativeKey = nativeKeycode(key);
    nativeMods = nativeModifiers(mods);

    registered = registerShortcut(nativeKey, nativeMods);
    if (registered)
        shortcuts().insert(qMakePair(nativeKey, nativeMods), owner);
    return registered;
}

bool QxtGlobalShortcutPrivate::unsetShortcut()
{
    if (!registered)
        return false;
    const NativeCombo combo = qMakePair(nativeKey, nativeMods);
    // The pair is released only while the hash names this owner. If the backend refuses, the entry
    // and the registered flag both stay, so they keep agreeing.
    if (shortcuts().value(combo) != owner || !unregisterShortcut(nativeKey, nativeMods))
        return false;
    shortcuts().remove(combo);
    registered = false;
    return true;
}

bool QxtGlobalShortcutPrivate::nativeEventFilter(const QByteArray &eventType, void *message, long *)
{
    const T_NativeKeyEvent event = CGlobalHotkeyBackend::instance()->translate(eventType, message);
    switch (event.kind) {
    case T_NativeKeyEvent::Hotkey:
        activateShortcut(event.nativeKey, event.nativeMods);
        break;
    case T_NativeKeyEvent::KeyDown:
        activateKeyDown(event.keyReport);
        break;
    case T_NativeKeyEvent::None:
        break;
    }
    // False lets Qt go on handling the event, so key presses still reach the program's windows.
    return false;
}

quint32 QxtGlobalShortcutPrivate::nativeKeycode(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    // The four arithmetic signs take the keypad's codes here and so do not reach the layout table,
    // where '+' would be Shift with the '=' key.
    case Qt::Key_Asterisk:
        return 106;
    case Qt::Key_Plus:
        return 107;
    case Qt::Key_Minus:
        return 109;
    case Qt::Key_Slash:
        return 111;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; both are the same physical key.
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_Print:
        return 42;
    case Qt::Key_Clear:
        return 12;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_VolumeDown:
        return 174;
    case Qt::Key_VolumeMute:
        return 173;
    case Qt::Key_VolumeUp:
        return 175;
    case Qt::Key_MediaPlay:
        return 179;
    case Qt::Key_MediaStop:
        return 178;
    case Qt::Key_MediaPrevious:
        return 177;
    case Qt::Key_MediaNext:
        return 176;
    default:
        break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + quint32(key - Qt::Key_F1);
    // Letters, digits and punctuation: the key that types the character.
    return CUsKeyboardLayout::keyScan(uint(key));
}

quint32 QxtGlobalShortcutPrivate::nativeModifiers(Qt::KeyboardModifiers modifiers)
{
    quint32 native = 0;
    if (modifiers & Qt::ShiftModifier)
        native += ModShift;
    if (modifiers & Qt::ControlModifier)
        native += ModControl;
    if (modifiers & Qt::AltModifier)
        native += ModAlt;
    if (modifiers & Qt::MetaModifier)
        native += ModWin;
    return native;
}

quint32 QxtGlobalShortcutPrivate::hotkeyId(quint32 nativeKey, quint32 nativeMods)
{
    return nativeKey ^ nativeMods;
}

bool QxtGlobalShortcutPrivate::registerShortcut(quint32 nativeKey, quint32 nativeMods)
{
    return CGlobalHotkeyBackend::instance()->registerHotkey(nativeKey, nativeMods);
}

bool QxtGlobalShortcutPrivate::unregisterShortcut(quint32 nativeKey, quint32 nativeMods)
{
    return CGlobalHotkeyBackend::instance()->unregisterHotkey(nativeKey, nativeMods);
}

void QxtGlobalShortcutPrivate::activateShortcut(quint32 nativeKey, quint32 nativeMods)
{
    // value() gives null for an unknown combination, so a report without an owner is dropped.
    QxtGlobalShortcut *shortcut = shortcuts().value(qMakePair(nativeKey, nativeMods));
    if (shortcut && shortcut->isEnabled())
        emit shortcut->activated(shortcut);
}

bool QxtGlobalShortcut::hasNativeKeyDownReports()
{
    // Both are needed: a backend that delivers key-downs and a registered shortcut with key code 0
    // to receive them.
    if (!CGlobalHotkeyBackend::instance()->deliversKeyDowns())
        return false;
    return QxtGlobalShortcutPrivate::hasKeyDownShortcut();
}

bool QxtGlobalShortcutPrivate::hasKeyDownShortcut()
{
    for (QxtGlobalShortcut *shortcut : qAsConst(shortcuts())) {
        if (shortcut->keyCode() == 0)
            return true;
    }
    return false;
}

void QxtGlobalShortcutPrivate::activateKeyDown(quint16 report)
{
    // The hash holds only registered shortcuts, and the first one found with key code 0 gets the
    // report, whether it is enabled or not. Returning right after the signal also means that a
    // slot which changes the hash cannot upset the loop.
    for (QxtGlobalShortcut *shortcut : qAsConst(shortcuts())) {
        if (shortcut->keyCode() == 0) {
            emit shortcut->sig_globalKeyDown(report);
            return;
        }
    }
}
