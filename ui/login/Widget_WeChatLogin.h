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

    void pollingWx(TS_Author_PollingWx &reply);
    void pollingBindWx(TS_Author_PollingBindWx &reply);
    bool isPolling() const { return m_polling; }
    void startPolling() { m_polling = true; }

signals:
    // status 1: the author confirmed on the phone.
    void sig_pollingResult(int status, int isBindPhone);

private:
    void finish(const TS_Author_PollingWx &reply);

    bool m_polling = false;
};

#endif // WIDGET_WECHATLOGIN_H
