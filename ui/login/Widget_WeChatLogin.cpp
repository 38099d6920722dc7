#include "ui/login/Widget_WeChatLogin.h"

#include "remote/AuthorRecords.h"

Widget_WeChatLogin::Widget_WeChatLogin(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_WeChatLogin"));
}

Widget_WeChatLogin::Widget_WeChatLogin(int mode, QWidget *parent)
    : Widget_WeChatLogin(parent)
{
    m_mode = mode;
    setWindowTitle(tr("WeChat Login"));
    setFixedSize(636, 660);
}

void Widget_WeChatLogin::finish(const TS_Author_PollingWx &reply)
{
    if (reply.status != 1)
        return;
    m_polling = false;
    hide();
    emit sig_pollingResult(reply.status, reply.isBindPhone);
}

void Widget_WeChatLogin::pollingWx(TS_Author_PollingWx &reply)
{
    finish(reply);
}

void Widget_WeChatLogin::pollingBindWx(TS_Author_PollingBindWx &reply)
{
    finish(reply);
}
