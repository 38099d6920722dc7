#ifndef WIDGET_FORGETPWD_H
#define WIDGET_FORGETPWD_H


#include <QWidget>

class CCodePasswordForm;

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
    void initConnects();
    void onResetPwd();

    Ui::Widget_ForgetPwd *ui;
    CCodePasswordForm *m_form = nullptr;
};

#endif // WIDGET_FORGETPWD_H
