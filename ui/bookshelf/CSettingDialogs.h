#ifndef CSETTINGDIALOGS_H
#define CSETTINGDIALOGS_H

#include <QString>

#include <memory>

class CWindowToasts;
class QDialog;
class QWidget;

// Opens the password dialogs of the settings page: the lock-password dialog
// (create, change, verify) and the account-password dialog. The page asks
// this opener for them so that the dialogs themselves can be exchanged; the
// default opener shows Dialog_ChangeLockPwd and Dialog_ChangePwd.
class CSettingDialogs
{
public:
    enum LockMode { LockCreate = 0, LockChange = 1, LockVerify = 2 };

    virtual ~CSettingDialogs();

    // A lock-password dialog of the mode, owned by the parent.
    virtual QDialog *createLockDialog(int mode, QWidget *parent) = 0;
    // The new password the author typed (create and change).
    virtual QString lockPassword(const QDialog *dialog) const = 0;
    // Empties the fields and the error line.
    virtual void clearLockInput(QDialog *dialog) = 0;

    // The account-password dialog, owned by the parent; it tells a
    // mismatch of the two new passwords in a toast.
    virtual QDialog *createAccountPasswordDialog(CWindowToasts &toasts, QWidget *parent) = 0;
    virtual QString oldAccountPassword(const QDialog *dialog) const = 0;
    virtual QString newAccountPassword(const QDialog *dialog) const = 0;

    static CSettingDialogs *instance();
    static void setInstance(std::unique_ptr<CSettingDialogs> dialogs);

private:
    static std::unique_ptr<CSettingDialogs> &holder();
};

#endif // CSETTINGDIALOGS_H
