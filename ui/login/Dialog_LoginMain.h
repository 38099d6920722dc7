#ifndef DIALOG_LOGINMAIN_H
#define DIALOG_LOGINMAIN_H

#include <QDialog>

class NcFramelessHelper;
class Widget_WeChatLogin;

// The sign-in dialog shown while nobody is signed in.
class Dialog_LoginMain : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_LoginMain(QWidget *parent = nullptr);

    Widget_WeChatLogin *weChatLogin() const { return m_weChat; }

private:
    Widget_WeChatLogin *m_weChat = nullptr;
    NcFramelessHelper *m_frameless = nullptr;
};

#endif // DIALOG_LOGINMAIN_H
