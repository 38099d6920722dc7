#ifndef DIALOG_CHANGELOCKPWD_H
#define DIALOG_CHANGELOCKPWD_H

#include <QDialog>

namespace Ui {
class Dialog_ChangeLockPwd;
}

class CPublicManager;

// Sets (mode 0), changes (1) or confirms (2) the password of the program's
// password lock. It only checks what is typed against the kept lock
// password; the caller stores what getPwd hands back.
class Dialog_ChangeLockPwd : public QDialog
{
    Q_OBJECT
public:
    enum Mode { Create = 0, Change = 1, Verify = 2 };
    static constexpr int kMaxLength = 8;

    explicit Dialog_ChangeLockPwd(int mode, QWidget *parent = nullptr);
    ~Dialog_ChangeLockPwd() override;

    QString getPwd() const;
    void resetInput();

private:
    void onConfirm();
    QString checkMessage() const;

    CPublicManager *m_public = nullptr;
    int m_mode = Create;
    double m_scale = 1.0;
    Ui::Dialog_ChangeLockPwd *ui;
};

#endif // DIALOG_CHANGELOCKPWD_H
