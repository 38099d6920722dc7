#include "ui/login/Dialog_LoginMain.h"

#include "ui/common/NcFramelessHelper.h"
#include "ui/login/Widget_WeChatLogin.h"

#include <QVBoxLayout>

Dialog_LoginMain::Dialog_LoginMain(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_LoginMain"));
    auto *layout = new QVBoxLayout(this);
    m_weChat = new Widget_WeChatLogin(this);
    m_weChat->hide();
    layout->addWidget(m_weChat);
    m_frameless = new NcFramelessHelper(this);
    m_frameless->setResizable(false);
    m_frameless->attachTo(this);
}
