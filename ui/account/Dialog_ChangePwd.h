#ifndef DIALOG_CHANGEPWD_H
#define DIALOG_CHANGEPWD_H

#include <QDialog>

namespace Ui {
class Dialog_ChangePwd;
}

class CWindowToasts;

// The current account password and a new one twice. It only checks the
// input; the opener turns the two passwords into digests and sends them.
class Dialog_ChangePwd : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMinLength = 8;
    static constexpr int kMaxLength = 16;

    explicit Dialog_ChangePwd(CWindowToasts &toasts, QWidget *parent = nullptr);
    ~Dialog_ChangePwd() override;

    bool checkInput() const;
    void getPassword(QString &oldPassword, QString &newPassword) const;

private:
    CWindowToasts &m_toasts;
    void onSubmit();

    Ui::Dialog_ChangePwd *ui;
};

#endif // DIALOG_CHANGEPWD_H
