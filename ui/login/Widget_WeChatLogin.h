#ifndef WIDGET_WECHATLOGIN_H
#define WIDGET_WECHATLOGIN_H

#include <QWidget>

struct TS_Author_PollingWx;
struct TS_Author_PollingBindWx;

// The WeChat QR view of the sign-in dialog and of the settings page.
class Widget_WeChatLogin : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_WeChatLogin(QWidget *parent = nullptr);
    // mode 0 signs in (opened by the sign-in dialog), 1 binds.
    explicit Widget_WeChatLogin(int mode, QWidget *parent = nullptr);

    int mode() const { return m_mode; }

    void pollingWx(TS_Author_PollingWx &reply);
    void pollingBindWx(TS_Author_PollingBindWx &reply);
    bool isPolling() const { return m_polling; }
    void startPolling() { m_polling = true; }

signals:
    // status 1: the author confirmed on the phone.
    void sig_pollingResult(int status, int isBindPhone);
    // Sign-in mode: 4 asks the sign-in dialog for the phone binding page.
    void sig_toggle(int index);
    // Sign-in mode: the author is signed in.
    void sig_quit();
    // Bind mode: whether the account is now bound.
    void sig_bind(bool bound);

private:
    void finish(const TS_Author_PollingWx &reply);

    int m_mode = 0;
    bool m_polling = false;
};

#endif // WIDGET_WECHATLOGIN_H
