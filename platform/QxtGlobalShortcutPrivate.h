#ifndef QXTGLOBALSHORTCUTPRIVATE_H
#define QXTGLOBALSHORTCUTPRIVATE_H

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QList>
#include <QPair>
#include <Qt>

class QKeySequence;
class QxtGlobalShortcut;

// The native half of a QxtGlobalShortcut. Keys are identified by Windows
// virtual-key codes and hotkey modifier flags whatever the desktop; the
// hotkey backend turns them into the desktop's own grabs and turns the
// desktop's key events back into them. One live part serves as the
// application's native event filter for all shortcuts.
class QxtGlobalShortcutPrivate : public QAbstractNativeEventFilter
{
public:
    // Hotkey modifier flags.
    enum : quint32 { ModAlt = 1, ModControl = 2, ModShift = 4, ModWin = 8 };

    explicit QxtGlobalShortcutPrivate(QxtGlobalShortcut *owner);
    ~QxtGlobalShortcutPrivate() override;

    bool setShortcut(const QKeySequence &shortcut);
    bool unsetShortcut();

    // Never consumes an event.
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

    static quint32 nativeKeycode(Qt::Key key);
    static quint32 nativeModifiers(Qt::KeyboardModifiers modifiers);
    static quint32 hotkeyId(quint32 nativeKey, quint32 nativeMods);
    static bool registerShortcut(quint32 nativeKey, quint32 nativeMods);
    static bool unregisterShortcut(quint32 nativeKey, quint32 nativeMods);
    static void activateShortcut(quint32 nativeKey, quint32 nativeMods);
    static void activateKeyDown(quint16 report);

    bool enabled = true;
    Qt::Key key = Qt::Key(0);
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    quint32 nativeKey = 0;
    quint32 nativeMods = 0;
    bool registered = false;
    QxtGlobalShortcut *owner;

    // A registered shortcut carries the key-down reports (key code 0).
    static bool hasKeyDownShortcut();

private:
    static void installFilter();

    using NativeCombo = QPair<quint32, quint32>;
    // Process-wide, GUI thread only; never destroyed, so that a shortcut
    // owned by a static object can still be torn down at exit.
    static QHash<NativeCombo, QxtGlobalShortcut *> &shortcuts();
    static QList<QxtGlobalShortcutPrivate *> &liveParts();
    static QxtGlobalShortcutPrivate *s_installedFilter;
};

#endif // QXTGLOBALSHORTCUTPRIVATE_H
