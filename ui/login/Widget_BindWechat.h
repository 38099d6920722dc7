#ifndef WIDGET_BINDWECHAT_H
#define WIDGET_BINDWECHAT_H

#include <QWidget>

namespace Ui {
class Widget_BindWechat;
}

// Binds a phone number to an account that signed in by WeChat without one,
// before the sign-in completes: phone, SMS code, bind.
class Widget_BindWechat : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_BindWechat(QWidget *parent = nullptr);
    ~Widget_BindWechat() override;

private:
    void initConnects();
    void onPhoneChanged(const QString &text);
    void onCodeChanged(const QString &text);
    void requestCode();
    void bindPhone();
    static QString messageOf(int code, const QString &message);

    Ui::Widget_BindWechat *ui = nullptr;
};

#endif // WIDGET_BINDWECHAT_H
