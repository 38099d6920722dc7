/*
 * Supplies the settings page with its password dialogs through one replaceable opener. instance()
 * builds the default opener on first use and keeps it in the holder; setInstance() puts another in
 * its place. The default one hands out plain QDialog pointers and casts them back to the concrete
 * type when the page wants the typed text.
 */
#include "ui/bookshelf/CSettingDialogs.h"

#include "ui/account/Dialog_ChangeLockPwd.h"
#include "ui/account/Dialog_ChangePwd.h"

namespace {
// createLockDialog() passes the mode on as a bare int, so the two enums must keep equal values; a
// drift stops the build here.
static_assert(int(CSettingDialogs::LockCreate) == int(Dialog_ChangeLockPwd::Create)
                  && int(CSettingDialogs::LockChange) == int(Dialog_ChangeLockPwd::Change)
                  && int(CSettingDialogs::LockVerify) == int(Dialog_ChangeLockPwd::Verify),
              "the page's lock modes are the lock dialog's modes");

// The program's own dialogs: Dialog_ChangeLockPwd for the lock password,
// Dialog_ChangePwd for the account password.
class CAccountDialogs : public CSettingDialogs
{
public:
    QDialog *createLockDialog(int mode, QWidget *parent) override
    {
        return new Dialog_ChangeLockPwd(mode, parent);
    }
    // A null dialog or one of another type gives an empty string.
    QString lockPassword(const QDialog *dialog) const override
    {
        auto *lock = qobject_cast<const Dialog_ChangeLockPwd *>(dialog);
        return lock ? lock->getPwd() : QString();
    }
    void clearLockInput(QDialog *dialog) override
    {
        if (auto *lock = qobject_cast<Dialog_ChangeLockPwd *>(dialog))
            lock->resetInput();
    }
    QDialog *createAccountPasswordDialog(CWindowToasts &toasts, QWidget *parent) override
    {
        return new Dialog_ChangePwd(toasts, parent);
    }
    QString oldAccountPassword(const QDialog *dialog) const override
    {
        return accountPasswords(dialog).first;
    }
    QString newAccountPassword(const QDialog *dialog) const override
    {
        return accountPasswords(dialog).second;
    }

private:
    // Fetches both passwords in one call, old first and new second; both stay empty when the cast
    // fails.
    static QPair<QString, QString> accountPasswords(const QDialog *dialog)
    {
        QPair<QString, QString> passwords;
        if (auto *change = qobject_cast<const Dialog_ChangePwd *>(dialog))
            change->getPassword(passwords.first, passwords.second);
        return passwords;
    }
};
} // namespace

CSettingDialogs::~CSettingDialogs() = default;

std::unique_ptr<CSettingDialogs> &CSettingDialogs::holder()
{
    static std::unique_ptr<CSettingDialogs> dialogs;
    return dialogs;
}

CSettingDialogs *CSettingDialogs::instance()
{
    std::unique_ptr<CSettingDialogs> &dialogs = holder();
    if (!dialogs)
        dialogs = std::make_unique<CAccountDialogs>();
    return dialogs.get();
}

// Destroys the previous opener, so pointers from instance() must not be kept across this call.
// Passing null makes the next instance() build the default again.
void CSettingDialogs::setInstance(std::unique_ptr<CSettingDialogs> dialogs)
{
    holder() = std::move(dialogs);
}
