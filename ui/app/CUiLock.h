#ifndef CUILOCK_H
#define CUILOCK_H

#include <QPointer>

#include "ui/common/CUiSession.h"

class QTimer;
class QWidget;
class CPublicManager;
class CUiManager;
class Dialog_Unlock;

// The coordinator's password lock (on restore and after idle time) and the
// dark room, which keeps the current window full screen on top and the
// program starting with the session.
class CUiLock : public CUiSession
{
public:
    explicit CUiLock(CUiManager &ui);
    ~CUiLock() override;

    bool checkPwdLock(int type);
    void showMainWindow();
    void setLock(bool on, bool tip) override;
    bool isLocked() const override;
    bool isDarkRoomApplied() const { return m_darkRoomApplied; }
    bool isUnlockShowing() const override { return m_unlockShowing; }
    int idleCounter() const { return m_idleCounter; }
    void resetIdleCounter() override { m_idleCounter = 0; }
    QTimer *idleTimer() const { return m_idleTimer; }

private:
    void onIdleTick();
    void hideForLock(QWidget *window);
    bool runUnlockDialog();
    static bool isHiddenForRestore(const QWidget *window);
    void rememberOwnExeAuto();
    void restoreOwnExeAuto();

    CUiManager &m_ui;
    CPublicManager *m_publicManager = nullptr;
    int m_idleCounter = 0;
    QTimer *m_idleTimer = nullptr;
    bool m_darkRoomApplied = false;
    bool m_fullScreenBeforeHide = false;
    QPointer<Dialog_Unlock> m_unlockDialog;
    bool m_unlockShowing = false;
};

#endif // CUILOCK_H
