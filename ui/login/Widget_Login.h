#ifndef WIDGET_LOGIN_H
#define WIDGET_LOGIN_H

#include <QWidget>

namespace Ui {
class Widget_Login;
}

// Page 0 of the sign-in dialog: phone number and password.
class Widget_Login : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Login(QWidget *parent = nullptr);
    ~Widget_Login() override;

    void setAccount(const QString &account, const QString &pwd);
    void onDealLogin();
    // Why the author is asked to sign in again (shown as plain text).
    void showMessage(const QString &text);

signals:
    // 1 registration, 2 password reset, 3 WeChat QR sign-in.
    void sig_toggle(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void initUI();
    void initConnects();
    bool checkInput() const;
    void onInputChanged();

    Ui::Widget_Login *ui;
    bool m_requesting = false;
};

#endif // WIDGET_LOGIN_H
