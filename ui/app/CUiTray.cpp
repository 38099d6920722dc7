/*
 * Runs the tray icon and its menu, the boss key, and the ways to close or quit the program.
 * Showing the window again goes through the coordinator's lock first, and closing or quitting is
 * refused while locked. Both ways out meet in saveAndQuit, which stores the open work before it
 * ends the event loop. The icon exists only after initTray, whereas the coordinator sets up the
 * boss key while it is being made, so the code here checks for a missing icon.
 */
#include "ui/app/CUiTray.h"

#include "records/DbBookRecords.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "platform/CSessionAutostart.h"
#include "platform/QxtGlobalShortcut.h"
#include "ui/app/CUiManager.h"
#include "ui/app/CUiWindows.h"
#include "ui/app/CUiToasts.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/common/CExeAutoSetting.h"
#include "ui/common/CFramelessWindow.h"

#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace {
constexpr int kLockTipMs = 1000;
const char *const kTrayIconImage = ":/res/skin/light/main/iinkfarn.ico";
}

CUiTray::CUiTray(CUiManager &ui)
    : m_ui(ui)
{
    m_publicManager = CPublicManager::getInstance();
}

CUiTray::~CUiTray()
{
    // The menu has no parent and setContextMenu() does not take ownership, so it is deleted here.
    // Once the application object is gone, a widget can no longer be destroyed properly, and the
    // menu is left.
    if (qApp)
        delete m_trayMenu;
}

void CUiTray::initTray()
{
    // A second call must not add another icon or menu.
    if (m_trayIcon)
        return;
    m_trayIcon = new QSystemTrayIcon(QApplication::desktop());
    m_trayIcon->setIcon(QIcon(QString::fromLatin1(kTrayIconImage)));
    m_trayIcon->setVisible(true);

    m_trayMenu = new QMenu(nullptr);
    CFramelessWindow::menu(m_trayMenu);
    QAction *mainClient = m_trayMenu->addAction(CUiManager::tr("Main Client"));
    QAction *quit = m_trayMenu->addAction(CUiManager::tr("Quick"));
    QObject::connect(mainClient, &QAction::triggered, &m_ui, [this]() { m_ui.lock().showMainWindow(); });
    QObject::connect(quit, &QAction::triggered, &m_ui, [this]() { quitApplication(); });
    m_trayIcon->setContextMenu(m_trayMenu);
    QObject::connect(m_trayIcon, &QSystemTrayIcon::activated, &m_ui,
                     [this](QSystemTrayIcon::ActivationReason reason) { onTrayActivated(reason); });
}

QSystemTrayIcon *CUiTray::trayIcon() const
{
    return m_trayIcon;
}

QMenu *CUiTray::trayMenu() const
{
    return m_trayMenu;
}

void CUiTray::onTrayActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Other reasons, such as the right click that opens the context menu, must not bring the
    // window up.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        m_ui.lock().showMainWindow();
}

void CUiTray::setUpBossKey()
{
    // The shortcut object and its connections are made once; a later call only registers the
    // configured key again, so one press does not toggle twice.
    if (!m_bossKey) {
        m_bossKey = new QxtGlobalShortcut(&m_ui);
        QObject::connect(m_bossKey, &QxtGlobalShortcut::activated, &m_ui, [this]() { toggleBossKey(); });
        QObject::connect(m_bossKey, &QxtGlobalShortcut::sig_globalKeyDown, &m_ui,
                         &CUiManager::sig_GlobalKeyPressed);
    }
    setBoosKey(m_publicManager->systemConf().hideKey);
}

// Returns whether the new key was registered. False can therefore mean that the previous key is
// still in force.
bool CUiTray::setBoosKey(const QString &key)
{
    if (!m_bossKey)
        return false;
    // Taken before setShortcut() replaces it. It stays empty if no valid key was held, and then
    // there is nothing to put back.
    const QKeySequence previous = m_bossKey->isValid() ? m_bossKey->shortcut() : QKeySequence();
    // Key code 0: the boss key also carries the program's key-down reports.
    const bool registered =
        m_bossKey->setShortcut(QKeySequence::fromString(key, QKeySequence::PortableText), 0);
    qInfo() << "setShortcut:" << key << registered;
    // A refused key must not leave the author without any boss key (and the
    // key-down reports that ride on it): the previous one comes back.
    if (!registered && !previous.isEmpty())
        m_bossKey->setShortcut(previous, 0);
    return registered;
}

// Hides a visible window together with the tray icon, or brings both back. The icon goes too,
// since it would give the program away.
void CUiTray::toggleBossKey()
{
    QPointer<QWidget> window = m_ui.windows().currentWindow();
    if (!window)
        return;
    if (window->isVisible()) {
        window->hide();
        if (m_trayIcon)
            m_trayIcon->hide();
        return;
    }
    // Whoever holds the keyboard gets the window back only past the lock.
    if (m_ui.lock().checkPwdLock(CUiKinds::PwdLockOnRestore))
        return;
    // Clears the minimised flag before show(), or the window would come back only as a taskbar
    // entry.
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    if (m_trayIcon)
        m_trayIcon->show();
}

// The order matters: chapter, notes, then settings. A chapter or note that cannot be put away
// stops the quit, while settings that fail to store only leave a warning. Outside the writing mode
// the chapter is not saved here.
void CUiTray::saveAndQuit()
{
    // A refused text keeps the program open: the author was told, the tick
    // tries again, and quitting again works once the store takes it.
    if (m_ui.windows().windowMode() == CUiKinds::CreationMode && !m_ui.editor().saveChapter())
        return;
    if (!MemoItemManager::getInstance()->closeAll())
        return;
    if (!CJobManager::getInstance()->saveUserData())
        qWarning() << "leaving with settings not stored";
    QCoreApplication::quit();
}

// With isTray at 0 closing means quitting; any other value only hides the window and the program
// runs on.
void CUiTray::closeMainWindow()
{
    if (m_ui.lock().isLocked()) {
        m_ui.toasts().showTip(CUiManager::tr("Currently locked"), CUiKinds::TipError, kLockTipMs);
        return;
    }
    QPointer<QWidget> window = m_ui.windows().currentWindow();
    if (!window)
        return;
    if (m_publicManager->systemConf().isTray == 0) {
        saveAndQuit();
        return;
    }
    window->hide();
}

void CUiTray::quitApplication()
{
    // The same refusal as in closeMainWindow(), but without a tip.
    if (m_ui.lock().isLocked())
        return;
    saveAndQuit();
}

void CUiTray::setPowerboot(bool on)
{
    const QString program = QCoreApplication::applicationFilePath();
    // The entry is made for the path of the running program. The result is only logged, so a
    // caller does not learn of a failure.
    const bool done = CSessionAutostart::setEnabled(program, on);
    qInfo() << "setReg" << QFileInfo(program).completeBaseName() << QDir::toNativeSeparators(program) << on
            << CSessionAutostart::entryPath(program) << done;
}

bool CUiTray::readExeAuto()
{
    return CExeAutoSetting::read();
}

void CUiTray::writeExeAuto(bool on)
{
    CExeAutoSetting::write(on);
}
