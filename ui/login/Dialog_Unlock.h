#ifndef DIALOG_UNLOCK_H
#define DIALOG_UNLOCK_H

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class CBaseTitleBar;

// The password-lock dialog. It ends accepted with the right password; its
// end reason tells how it was left otherwise.
class Dialog_Unlock : public QDialog
{
    Q_OBJECT
public:
    enum EndReason {
        Accepted = 0,
        ClosedByTitleBar = 1,
        ForgotPassword = 2
    };

    explicit Dialog_Unlock(QWidget *parent = nullptr);

    void resetInput();
    int endReason() const { return m_endReason; }
    void setEndReason(int reason) { m_endReason = reason; }

    QLineEdit *passwordEdit() const { return m_password; }
    QPushButton *confirmButton() const { return m_confirm; }
    QLabel *messageLabel() const { return m_message; }

private:
    CBaseTitleBar *m_titleBar = nullptr;
    QLabel *m_message = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_confirm = nullptr;
    int m_endReason = Accepted;
};

#endif // DIALOG_UNLOCK_H
