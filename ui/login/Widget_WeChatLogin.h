#ifndef WIDGET_WECHATLOGIN_H
#define WIDGET_WECHATLOGIN_H

#include <QWidget>

class CWebPageHost;
class QPushButton;
class QTimer;
struct TS_Author_PollingWx;
struct TS_Author_PollingBindWx;

namespace Ui {
class Widget_WeChatLogin;
}

// The WeChat QR window: shows the service's QR page and asks once a second
// whether the code was confirmed. Mode 0 signs in (opened by the sign-in
// dialog), mode 1 binds WeChat to the signed-in account (opened by the
// settings page). A plain top-level window, never modal.
class Widget_WeChatLogin : public QWidget
{
    Q_OBJECT
public:
    enum Mode { SignIn = 0, Bind = 1 };
    static constexpr int kPollMs = 1000;

    explicit Widget_WeChatLogin(int mode, QWidget *parent = nullptr);
    ~Widget_WeChatLogin() override;

    int mode() const { return m_mode; }
    QString nonce() const { return m_nonce; }
    QTimer *pollTimer() const { return m_pollTimer; }
    CWebPageHost *pageHost() const { return m_view; }
    QPushButton *refreshButton() const { return m_refresh; }

    void pollingWx(TS_Author_PollingWx &reply);
    void pollingBindWx(TS_Author_PollingBindWx &reply);

signals:
    // Sign-in: the WeChat account has no phone; 4 asks for the binding page.
    void sig_toggle(int index);
    // Bind: whether the account is now bound.
    void sig_bind(bool bound);
    // Sign-in: the author is signed in.
    void sig_quit();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshCode();
    QString requestAddress();
    void onPollTick();
    void stopWithRefresh();
    void placeRefresh();

    int m_mode = SignIn;
    CWebPageHost *m_view = nullptr;
    QTimer *m_pollTimer = nullptr;
    QString m_nonce;
    QPushButton *m_refresh = nullptr;
    bool m_requesting = false;
    Ui::Widget_WeChatLogin *ui = nullptr;
};

#endif // WIDGET_WECHATLOGIN_H
