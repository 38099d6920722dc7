#include "ui/bookshelf/CSettingDialogs.h"

#include "ui/bookshelf/CPasswordPrompt.h"

namespace {
class CPromptDialogs : public CSettingDialogs
{
public:
    QDialog *createLockDialog(int mode, QWidget *parent) override
    {
        return new CPasswordPrompt(mode, parent);
    }
    QString lockPassword(const QDialog *dialog) const override
    {
        auto *prompt = qobject_cast<const CPasswordPrompt *>(dialog);
        return prompt ? prompt->password() : QString();
    }
    void clearLockInput(QDialog *dialog) override
    {
        if (auto *prompt = qobject_cast<CPasswordPrompt *>(dialog))
            prompt->clearInput();
    }
    QDialog *createAccountPasswordDialog(QWidget *parent) override
    {
        return new CPasswordPrompt(CPasswordPrompt::AccountChange, parent);
    }
    QString oldAccountPassword(const QDialog *dialog) const override
    {
        auto *prompt = qobject_cast<const CPasswordPrompt *>(dialog);
        return prompt ? prompt->oldPassword() : QString();
    }
    QString newAccountPassword(const QDialog *dialog) const override
    {
        return lockPassword(dialog);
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
        dialogs = std::make_unique<CPromptDialogs>();
    return dialogs.get();
}

void CSettingDialogs::setInstance(std::unique_ptr<CSettingDialogs> dialogs)
{
    holder() = std::move(dialogs);
}
