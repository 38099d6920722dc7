#ifndef DIALOG_UNLOCK_H
#define DIALOG_UNLOCK_H

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class CBaseTitleBar;
class NcFramelessHelper;

// The password-lock screen. It is accepted with the right password; how it
// ended otherwise is in unlockResult.
class Dialog_Unlock : public QDialog
{
    Q_OBJECT
public:
    enum UnlockResult {
        Unlocked = 0,
        Closed = 1,
        ForgotPassword = 2
    };

    explicit Dialog_Unlock(QWidget *parent = nullptr);

    void resetInput();

    // Read after the dialog's run: 0 unlocked, 1 closed, 2 password forgotten.
    int unlockResult = Closed;

    QLineEdit *passwordEdit() const { return m_password; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *forgetButton() const { return m_forget; }
    QLabel *errorLabel() const { return m_error; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onConfirm();
    void onForget();

    CBaseTitleBar *m_titleBar = nullptr;
    QLabel *m_error = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_forget = nullptr;
    NcFramelessHelper *m_frameless = nullptr;
};

#endif // DIALOG_UNLOCK_H
