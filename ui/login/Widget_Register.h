#ifndef WIDGET_REGISTER_H
#define WIDGET_REGISTER_H


#include <QWidget>

class CCodePasswordForm;

namespace Ui {
class Widget_Register;
}

// Page 1 of the sign-in dialog: a new account from a phone number, an SMS
// code and a password typed twice.
class Widget_Register : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Register(QWidget *parent = nullptr);
    ~Widget_Register() override;

signals:
    void sig_toggle(int index);
    void sig_tips(QString tips);
    void sig_registerMsg(QString account, QString pwd);

private:
    void initConnects();
    void onRegister();

    Ui::Widget_Register *ui;
    CCodePasswordForm *m_form = nullptr;
};

#endif // WIDGET_REGISTER_H
