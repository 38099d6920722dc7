#ifndef DIALOG_UNLOCK_H
#define DIALOG_UNLOCK_H

#include <QDialog>

namespace Ui {
class Dialog_Unlock;
}

class CPublicManager;
class QLabel;
class QLineEdit;
class QPushButton;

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
    ~Dialog_Unlock() override;

    void resetInput();

    // Read after the dialog's run: 0 unlocked, 1 closed, 2 password forgotten.
    int unlockResult = Closed;

    QLineEdit *passwordEdit() const;
    QPushButton *confirmButton() const;
    QPushButton *forgetButton() const;
    QPushButton *closeButton() const;
    QLabel *errorLabel() const;

private:
    void initUI();
    void onConfirm();
    void onForget();

    CPublicManager *m_public = nullptr;
    Ui::Dialog_Unlock *ui;
};

#endif // DIALOG_UNLOCK_H
