#ifndef WIDGET_FORGETPWD_H
#define WIDGET_FORGETPWD_H

#include "ui/common/CAccountInput.h"

#include <QWidget>

namespace Ui {
class Widget_ForgetPwd;
}

// Page 2 of the sign-in dialog: a new password for a forgotten one, from the
// phone number, an SMS code and the new password typed twice.
class Widget_ForgetPwd : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_ForgetPwd(QWidget *parent = nullptr);
    ~Widget_ForgetPwd() override;

signals:
    void sig_toggle(int index);
    void sig_tips(QString tips);
    void sig_forgetpwdMsg(QString account);

private:
    void initUI();
    void initConnects();
    CAccountInput::CodePasswordFields fields() const;
    bool checkInput() const;
    void refreshButtons();
    void onGetCode();
    void onResetPwd();
    void showError(const QString &text);

    Ui::Widget_ForgetPwd *ui;
    QString m_errorText;
    bool m_requesting = false;
};

#endif // WIDGET_FORGETPWD_H
