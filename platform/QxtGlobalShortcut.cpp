/*
 * The public face of a shortcut, which keeps only its key code and leaves registration, lookup and
 * event handling to its private part.
 */
#include "platform/QxtGlobalShortcut.h"

#include <QChar>

#include "platform/QxtGlobalShortcutPrivate.h"

QxtGlobalShortcut::QxtGlobalShortcut(QObject *parent)
    : QObject(parent)
    , d(new QxtGlobalShortcutPrivate(this))
{
}

QxtGlobalShortcut::~QxtGlobalShortcut()
{
    // Releases the hotkey too, as the private part's destructor unregisters it.
    delete d;
}

bool QxtGlobalShortcut::setShortcut(const QKeySequence &shortcut, int keyCode)
{
    m_keyCode = keyCode;
    return d->setShortcut(shortcut);
}

QKeySequence QxtGlobalShortcut::shortcut() const
{
    // Letter keys are stored as lower-case characters; Qt names them by the
    // upper-case ones.
    return QKeySequence(int(QChar::toUpper(uint(d->key))) | int(d->mods));
}

int QxtGlobalShortcut::keyCode() const
{
    return m_keyCode;
}

bool QxtGlobalShortcut::isEnabled() const
{
    return d->enabled;
}

bool QxtGlobalShortcut::isValid() const
{
    return d->registered;
}

void QxtGlobalShortcut::setEnabled(bool enabled)
{
    // Only mutes activated(); the hotkey stays registered, so isValid() does not change.
    d->enabled = enabled;
}

void QxtGlobalShortcut::setDisabled(bool disabled)
{
    d->enabled = !disabled;
}
