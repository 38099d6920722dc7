#ifndef DIALOG_LOGINMAIN_H
#define DIALOG_LOGINMAIN_H

#include <QDialog>

class NcFramelessHelper;
class QPushButton;
class Widget_Banner;
class Widget_ForgetPwd;
class Widget_Login;
class Widget_Register;
class Widget_WeChatLogin;
class Widget_BindWechat;
class widget_tips;

namespace Ui {
class Dialog_LoginMain;
}

// The sign-in dialog shown while nobody is signed in: the banner on the left,
// the sign-in, registration and reset pages on the right.
class Dialog_LoginMain : public QDialog
{
    Q_OBJECT
public:
    enum Page { LoginPage = 0, RegisterPage = 1, ResetPage = 2, WeChatPage = 3, BindPage = 4 };
    static constexpr int kTipMs = 1000;
    static constexpr int kBindDelayMs = 20;
    static constexpr int kCloseButtonInset = 28;

    explicit Dialog_LoginMain(QWidget *parent = nullptr);
    ~Dialog_LoginMain() override;

    // The WeChat QR window, created on first use (top-level, no parent).
    Widget_WeChatLogin *weChatLogin();
    Widget_WeChatLogin *existingWeChatLogin() const { return m_weChat; }
    // The phone binding page of a WeChat sign-in, once shown.
    Widget_BindWechat *bindPage() const { return m_bindPage; }

    Widget_Login *loginPage() const { return m_login; }
    Widget_Register *registerPage() const { return m_register; }
    Widget_ForgetPwd *resetPage() const { return m_forgetPwd; }
    Widget_Banner *banner() const;
    widget_tips *tips() const { return m_tips; }
    QPushButton *closeButton() const { return m_closeBtn; }
    int currentPage() const;
    // True once the banner list request has come back (answered or not).
    bool bannerListFetched() const { return m_bannerFetched; }

public slots:
    void onDealToggle(int index);
    void onDealTips(QString tips);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void initUI();
    void initConnects();
    void fetchBanners();
    void onWeChatSignedIn();
    void showBindPage();

    Ui::Dialog_LoginMain *ui;
    QPushButton *m_closeBtn = nullptr;
    Widget_Login *m_login = nullptr;
    Widget_Register *m_register = nullptr;
    Widget_ForgetPwd *m_forgetPwd = nullptr;
    widget_tips *m_tips = nullptr;
    Widget_WeChatLogin *m_weChat = nullptr;
    Widget_BindWechat *m_bindPage = nullptr;
    NcFramelessHelper *m_frameless = nullptr;
    bool m_bannerRequested = false;
    bool m_bannerFetched = false;
};

#endif // DIALOG_LOGINMAIN_H
