#include "ui/login/Dialog_LoginMain.h"

#include "ui_Dialog_LoginMain.h"

#include "common/CCommonHelper.h"
#include "manager/CJobManager.h"
#include "records/StatisticsRecords.h"
#include "ui/common/widget_tips.h"
#include "ui/login/Widget_Banner.h"
#include "ui/common/CEscapeFilter.h"
#include "ui/login/Widget_ForgetPwd.h"
#include "ui/login/Widget_Login.h"
#include "ui/login/Widget_Register.h"
#include "ui/login/Widget_BindWechat.h"
#include "ui/login/Widget_WeChatLogin.h"
#include "ui/common/CFramelessWindow.h"
#include "ui/common/CDesignScale.h"

#include <QCoreApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

Dialog_LoginMain::Dialog_LoginMain(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Dialog_LoginMain)
{
    ui->setupUi(this);
    initUI();
    initConnects();
    CEscapeFilter::install(this);
}

Dialog_LoginMain::~Dialog_LoginMain()
{
    delete m_weChat;
    delete ui;
}

void Dialog_LoginMain::initUI()
{
    m_closeBtn = new QPushButton(this);
    m_closeBtn->setCursor(Qt::PointingHandCursor);
    m_closeBtn->setObjectName(QStringLiteral("loginCloseBtn"));

    m_login = new Widget_Login(this);
    m_register = new Widget_Register(this);
    m_forgetPwd = new Widget_ForgetPwd(this);

    m_tips = new widget_tips(ui->stackedWidget);
    m_tips->setDuration(kTipMs);

    ui->stackedWidget->addWidget(m_login);
    ui->stackedWidget->addWidget(m_register);
    ui->stackedWidget->addWidget(m_forgetPwd);
    ui->stackedWidget->setCurrentWidget(m_login);

    setWindowTitle(tr("Login"));

    // The sign-in page spaces itself at the display scale; the other pages
    // and every fixed length of the forms follow it here.
    CDesignScale::scaleFixedSizes(this);
    CDesignScale::scaleLayouts(m_register);
    CDesignScale::scaleLayouts(m_forgetPwd);

    m_frameless = CFramelessWindow::frame(this, ui->widget_frame);
    // The banner list is fetched once the dialog shows (showEvent), so that
    // the dialog never waits for the service before it appears.
}

void Dialog_LoginMain::initConnects()
{
    connect(m_closeBtn, &QPushButton::clicked, this, []() { QCoreApplication::quit(); });
    connect(m_login, &Widget_Login::sig_toggle, this, &Dialog_LoginMain::onDealToggle);
    connect(m_register, &Widget_Register::sig_toggle, this, &Dialog_LoginMain::onDealToggle);
    connect(m_forgetPwd, &Widget_ForgetPwd::sig_toggle, this, &Dialog_LoginMain::onDealToggle);
    connect(m_register, &Widget_Register::sig_tips, this, &Dialog_LoginMain::onDealTips);
    connect(m_forgetPwd, &Widget_ForgetPwd::sig_tips, this, &Dialog_LoginMain::onDealTips);
    connect(m_register, &Widget_Register::sig_registerMsg, this,
            [this](const QString &account, const QString &pwd) {
                m_login->setAccount(account, pwd);
                ui->stackedWidget->setCurrentWidget(m_login);
            });
    connect(m_forgetPwd, &Widget_ForgetPwd::sig_forgetpwdMsg, this, [this](const QString &account) {
        m_login->setAccount(account, QString());
        ui->stackedWidget->setCurrentWidget(m_login);
    });
}

Widget_Banner *Dialog_LoginMain::banner() const
{
    return ui->widgetBanner;
}

int Dialog_LoginMain::currentPage() const
{
    return ui->stackedWidget->currentIndex();
}

void Dialog_LoginMain::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_bannerRequested)
        return;
    m_bannerRequested = true;
    // The start-up benchmark measures up to this line.
    qInfo() << "sign-in dialog shown";
    QTimer::singleShot(0, this, &Dialog_LoginMain::fetchBanners);
}

void Dialog_LoginMain::fetchBanners()
{
    TS_Author_BannerList reply;
    QPointer<Dialog_LoginMain> self(this);
    const int result = CJobManager::getInstance()->fetchBanners(reply);
    // The request waits in a nested event loop: a sign-in may have removed
    // the dialog meanwhile.
    if (!self)
        return;
    m_bannerFetched = true;

    Widget_Banner *banner = ui->widgetBanner;
    banner->imageList().clear();
    banner->linkList().clear();
    if (result != HttpCode::Success || reply.head.code != HttpCode::Success) {
        qDebug() << "http bannerList errCode = " << result << reply.head.code << ",msg = " << reply.head.msg;
        return;
    }
    for (int i = 0; i < reply.count && reply.items; ++i) {
        const T_Author_BannerListItem &item = reply.items.data()[i];
        banner->addImage(item.localPath);
        banner->linkList().append(item.link_url);
        qDebug() << "banner image:" << item.localPath;
    }
    banner->startBanner();
    m_login->setFocus(Qt::OtherFocusReason);
}

void Dialog_LoginMain::onDealToggle(int index)
{
    switch (index) {
    case LoginPage:
        ui->stackedWidget->setCurrentWidget(m_login);
        break;
    case RegisterPage:
        ui->stackedWidget->setCurrentWidget(m_register);
        break;
    case ResetPage:
        ui->stackedWidget->setCurrentWidget(m_forgetPwd);
        break;
    case WeChatPage:
        weChatLogin()->show();
        break;
    case BindPage:
        // The phone binding of a WeChat account without a phone covers the
        // page area; the dialog cannot be closed past it.
        ui->stackedWidget->setCurrentWidget(m_login);
        QTimer::singleShot(kBindDelayMs, this, &Dialog_LoginMain::showBindPage);
        break;
    default:
        break;
    }
}

void Dialog_LoginMain::showBindPage()
{
    if (!m_bindPage) {
        m_bindPage = new Widget_BindWechat(ui->stackedWidget->parentWidget());
        m_bindPage->setFixedSize(ui->stackedWidget->size());
        m_bindPage->move(ui->stackedWidget->pos());
    }
    m_bindPage->show();
    m_bindPage->raise();
    m_closeBtn->hide();
}

Widget_WeChatLogin *Dialog_LoginMain::weChatLogin()
{
    if (!m_weChat) {
        m_weChat = new Widget_WeChatLogin(0, nullptr);
        connect(m_weChat, &Widget_WeChatLogin::sig_toggle, this, &Dialog_LoginMain::onDealToggle);
        connect(m_weChat, &Widget_WeChatLogin::sig_quit, this, &Dialog_LoginMain::onWeChatSignedIn);
    }
    return m_weChat;
}

void Dialog_LoginMain::onWeChatSignedIn()
{
    // The window is the sender: it goes once its signal has returned.
    Widget_WeChatLogin *window = m_weChat;
    m_weChat = nullptr;
    if (window) {
        window->hide();
        window->deleteLater();
    }
    // The sign-in load answers its own failures (a refused session signs out,
    // an unreadable store shows an empty shelf); its result is always true.
    (void)CJobManager::getInstance()->loadUserData();
}

void Dialog_LoginMain::onDealTips(QString tips)
{
    if (m_tips)
        m_tips->showTip(tips);
}

void Dialog_LoginMain::resizeEvent(QResizeEvent *event)
{
    if (m_closeBtn)
        m_closeBtn->move(width() - kCloseButtonInset - m_closeBtn->width(), kCloseButtonInset);
    QDialog::resizeEvent(event);
}
