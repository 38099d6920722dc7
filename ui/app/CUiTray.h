/*
 * Declares the part of the UI coordinator that holds the tray icon, its menu and the global
 * boss-key shortcut. It keeps a reference to the CUiManager it is built with, which must therefore
 * outlive it.
 */
#ifndef CUITRAY_H
#define CUITRAY_H

#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>

#include "ui/common/CUiShell.h"

class QMenu;
class CPublicManager;
class CUiManager;
class QxtGlobalShortcut;

// The coordinator's tray icon, boss key, quitting and start with the
// session.
class CUiTray : public CUiShell
{
public:
    explicit CUiTray(CUiManager &ui);
    ~CUiTray() override;

    void initTray();
    QSystemTrayIcon *trayIcon() const;
    QMenu *trayMenu() const;
    QxtGlobalShortcut *bossKey() const { return m_bossKey; }
    void setUpBossKey();
    bool setBoosKey(const QString &key) override;
    void toggleBossKey();
    void closeMainWindow() override;
    void quitApplication();
    void setPowerboot(bool on);
    static bool readExeAuto();
    static void writeExeAuto(bool on);

private:
    void onTrayActivated(QSystemTrayIcon::ActivationReason reason);
    void saveAndQuit();

    CUiManager &m_ui;
    CPublicManager *m_publicManager = nullptr;
    // QPointer turns null by itself when the icon is deleted elsewhere; m_bossKey below is a raw
    // pointer and does not.
    QPointer<QSystemTrayIcon> m_trayIcon;
    QPointer<QMenu> m_trayMenu;
    QxtGlobalShortcut *m_bossKey = nullptr;
};

#endif // CUITRAY_H
