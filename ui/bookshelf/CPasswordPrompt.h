#ifndef CPASSWORDPROMPT_H
#define CPASSWORDPROMPT_H

#include <QDialog>

class QLabel;
class QLineEdit;

// A plain password prompt: the old password, a new one and its
// confirmation, each shown only when the kind asks for it. It accepts only
// complete, matching input; a lock prompt also checks the old password
// against the stored lock password.
class CPasswordPrompt : public QDialog
{
    Q_OBJECT
public:
    enum Kind { LockCreate = 0, LockChange = 1, LockVerify = 2, AccountChange = 3 };

    explicit CPasswordPrompt(int kind, QWidget *parent = nullptr);

    int kind() const { return m_kind; }
    QString oldPassword() const;
    QString password() const;
    void clearInput();
    QString error() const;

    // The checks of the confirm button; accepts when they pass.
    void confirm();

private:
    bool wantsOld() const { return m_kind != LockCreate; }
    bool wantsNew() const { return m_kind != LockVerify; }
    QString check() const;

    int m_kind = LockCreate;
    QLineEdit *m_old = nullptr;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_confirm = nullptr;
    QLabel *m_error = nullptr;
};

#endif // CPASSWORDPROMPT_H
