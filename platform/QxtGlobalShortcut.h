#ifndef QXTGLOBALSHORTCUT_H
#define QXTGLOBALSHORTCUT_H

#include <QKeySequence>
#include <QObject>

class QxtGlobalShortcutPrivate;

// A key combination registered as a hotkey of the whole desktop session:
// pressing it anywhere emits activated() while the shortcut is enabled.
// A registered shortcut whose key code is 0 also reports every key going
// down in the program's own windows through sig_globalKeyDown().
class QxtGlobalShortcut : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(bool valid READ isValid)
    Q_PROPERTY(QKeySequence shortcut READ shortcut WRITE setShortcut)

public:
    explicit QxtGlobalShortcut(QObject *parent = nullptr);
    ~QxtGlobalShortcut() override;

    // Releases the previous hotkey, then registers the first key of
    // shortcut; returns whether the desktop accepted it.
    bool setShortcut(const QKeySequence &shortcut, int keyCode = -1);
    QKeySequence shortcut() const;
    int keyCode() const;
    // Whether the desktop delivers key-down reports to a registered
    // key-down shortcut (key code 0).
    static bool hasNativeKeyDownReports();

    bool isEnabled() const;
    bool isValid() const;

public slots:
    void setEnabled(bool enabled = true);
    void setDisabled(bool disabled = true);

signals:
    void activated(QxtGlobalShortcut *shortcut);
    // keyCode: the key-down report, bits 0-7 the scan code, bit 8 the
    // extended-key flag, bits 13-15 the context, previous-state and
    // transition flags.
    void sig_globalKeyDown(int keyCode);

private:
    friend class QxtGlobalShortcutPrivate;
    int m_keyCode = -1;
    QxtGlobalShortcutPrivate *d;
};

#endif // QXTGLOBALSHORTCUT_H
