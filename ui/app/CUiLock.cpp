/*
 * Keeps the author out behind a password dialog and switches the dark room, which forces full
 * screen, staying on top and starting with the session. The password is asked for by
 * checkPwdLock(), reached from the idle timer and from showMainWindow(); setLock() enters and
 * leaves the dark room, and no password is asked while isLocked() holds. Both password paths share
 * the idle counter, the flag that a dialog is showing and the note that the window was full screen
 * when hidden.
 */
#include "ui/app/CUiLock.h"

#include "common/CDeploySettings.h"
#include "records/DbBookRecords.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/app/CUiManager.h"
#include "ui/app/CUiWindows.h"
#include "ui/app/CUiPlacement.h"
#include "ui/app/CUiToasts.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CWritingLock.h"
#include "ui/login/Dialog_Unlock.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>

namespace {
constexpr int kLockTipMs = 1000;
// The author's own start-with-session choice, kept while the dark room
// forces it on, so leaving restores it even after a restart.
const char *const kExeAutoBeforeLockKey = "system/exeAutoBeforeLock";
}

CUiLock::CUiLock(CUiManager &ui)
    : m_ui(ui)
{
    m_publicManager = CPublicManager::getInstance();
    m_idleTimer = new QTimer(&m_ui);
    m_idleTimer->setInterval(CUiKinds::kIdleTickMs);
    // The timer and the connection belong to m_ui, yet the lambda captures this, which is why the
    // destructor stops the timer.
    QObject::connect(m_idleTimer, &QTimer::timeout, &m_ui, [this]() { onIdleTick(); });
}

CUiLock::~CUiLock()
{
    m_idleTimer->stop();
}

bool CUiLock::isLocked() const
{
    return CWritingLock::isOn();
}

bool CUiLock::isHiddenForRestore(const QWidget *window)
{
    // A minimised window is out of sight as much as a hidden one.
    return window->isHidden() || window->isMinimized();
}

void CUiLock::hideForLock(QWidget *window)
{
    // Only set here, never cleared: the code that brings the window back consumes the flag and
    // resets it.
    if (window->isFullScreen())
        m_fullScreenBeforeHide = true;
    window->hide();
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget *widget : topLevels) {
        if (widget->isVisible())
            widget->hide();
    }
}

// True means the caller must leave the window out of sight: the password was not accepted or is
// still being asked for. False means no lock applies, none is due yet, or the author got in.
bool CUiLock::checkPwdLock(int type)
{
    T_SystemConf &system = m_publicManager->systemConf();
    if (isLocked() || (system.pwdLockType & type) == 0)
        return false;
    // Guarded because the window can go away while the dialog runs, for instance through the
    // log-out after a forgotten password; it is tested again before being shown.
    QPointer<QWidget> window = m_ui.windows().currentWindow();
    if (!window)
        return false;

    if (type == CUiKinds::PwdLockOnIdle) {
        if (window->isHidden()) {
            m_idleCounter = 0;
            return false;
        }
        // A lock after no idle time at all would shut the author out again
        // at every tick.
        if (system.pwdLockTime <= 0)
            return false;
        // The limit counts timer ticks: with pwdLockTime 5, ticks one to four return false and the
        // fifth hides the window. If the password is then not accepted, the window stays hidden
        // and the next tick sets the counter back to 0.
        ++m_idleCounter;
        if (m_idleCounter < system.pwdLockTime)
            return false;
        hideForLock(window);
    } else if (type == CUiKinds::PwdLockOnRestore) {
        if (!isHiddenForRestore(window))
            return false;
    }

    // A second request while the dialog is open must not open another one, and the window has to
    // stay hidden.
    if (m_unlockShowing)
        return true;
    const bool accepted = runUnlockDialog();
    // Only the idle path shows the window here; on restore, showMainWindow() does so after getting
    // false.
    if (accepted && type == CUiKinds::PwdLockOnIdle && window) {
        if (m_fullScreenBeforeHide) {
            qInfo() << "=======lock full";
            m_ui.placement().setWindowFullScreen(true);
            m_fullScreenBeforeHide = false;
        } else {
            // Drops only the minimised bit, so a maximised window comes back maximised.
            window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            window->show();
        }
        m_idleCounter = 0;
    }
    return !accepted;
}

bool CUiLock::runUnlockDialog()
{
    if (!m_unlockDialog)
        m_unlockDialog = new Dialog_Unlock(m_ui.windows().currentWindow());
    m_unlockShowing = true;
    // The dialog is kept between locks, so input from the last use has to be cleared.
    m_unlockDialog->resetInput();
    m_unlockDialog->activateWindow();
    const int result = CModalRunner::exec(m_unlockDialog);
    const bool forgotten = m_unlockDialog && m_unlockDialog->unlockResult == Dialog_Unlock::ForgotPassword;
    if (forgotten) {
        T_SystemConf &system = m_publicManager->systemConf();
        system.pwdLockPwd = T_SystemConf().pwdLockPwd;
        // Without a lock type, checkPwdLock() returns false from now on, so the reset password is
        // not asked for.
        system.pwdLockType = 0;
        system.pwdLockTime = 0;
        CJobManager::getInstance()->logoutReset();
        m_ui.windows().logOut();
    }
    m_unlockShowing = false;
    // A forgotten password counts as not accepted even if the dialog was, so the caller does not
    // bring the window back after the log-out.
    return result == QDialog::Accepted && !forgotten;
}

void CUiLock::showMainWindow()
{
    QPointer<QWidget> window = m_ui.windows().currentWindow();
    if (!window)
        return;
    if (checkPwdLock(CUiKinds::PwdLockOnRestore))
        return;
    if (m_fullScreenBeforeHide) {
        m_ui.placement().setWindowFullScreen(true);
        m_fullScreenBeforeHide = false;
    } else {
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->show();
    }
    window->raise();
    window->activateWindow();
    m_idleCounter = 0;
}

void CUiLock::rememberOwnExeAuto()
{
    QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
    // Entered again while it runs (a window switch, a restart at log-on):
    // the value kept from the first entry stays.
    if (!settings.contains(QLatin1String(kExeAutoBeforeLockKey)))
        settings.setValue(QLatin1String(kExeAutoBeforeLockKey), CUiTray::readExeAuto() ? 1 : 0);
}

void CUiLock::restoreOwnExeAuto()
{
    QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
    if (settings.contains(QLatin1String(kExeAutoBeforeLockKey))) {
        const bool own = settings.value(QLatin1String(kExeAutoBeforeLockKey)).toInt() == 1;
        // Removed so that the next entry records the author's choice afresh. A kept 0 makes own
        // false, and the start that the dark room forced on is turned off again.
        settings.remove(QLatin1String(kExeAutoBeforeLockKey));
        settings.sync();
        CUiTray::writeExeAuto(own);
    } else if (!CUiTray::readExeAuto()) {
        CUiTray::writeExeAuto(false);
    }
}

void CUiLock::setLock(bool on, bool tip)
{
    // Without a window nothing changes, not even the start-with-session setting.
    QPointer<QWidget> window = m_ui.windows().currentWindow();
    if (!window)
        return;
    if (on) {
        // Must come before the forced write, or the forced value would be kept as the author's
        // own.
        rememberOwnExeAuto();
        CUiTray::writeExeAuto(true);
    } else {
        restoreOwnExeAuto();
    }
    // Leaving: the window is made an ordinary one first (which makes its
    // native window again) and then leaves full screen, so that the
    // rectangle it takes back is not lost with the old native window.
    if (on)
        m_ui.placement().setWindowFullScreen(true);
    if (window.data() == static_cast<QWidget *>(m_ui.windows().bookshelf()))
        m_darkRoomApplied = on;
    // Qt hides a window when its flags change, so visibility is read first and only a window that
    // was visible is shown again.
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        window->show();
    if (!on)
        m_ui.placement().setWindowFullScreen(false);
    if (tip) {
        const QString text = on ? CUiManager::tr("Client opens locked") : CUiManager::tr("Client close locked");
        QTimer::singleShot(CUiKinds::kDeferMs, &m_ui,
                           [this, text]() { m_ui.toasts().showTip(text, CUiKinds::TipSuccess, kLockTipMs); });
    }
}

void CUiLock::onIdleTick()
{
    checkPwdLock(CUiKinds::PwdLockOnIdle);
}
