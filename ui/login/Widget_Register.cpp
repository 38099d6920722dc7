#include "ui/login/Widget_Register.h"

#include "ui_Widget_Register.h"

#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "manager/CJobManager.h"
#include "records/AuthorRecords.h"
#include "ui/common/CAccountInput.h"

#include <QDesktopServices>
#include <QPointer>
#include <QTimer>
#include <QUrl>

Widget_Register::Widget_Register(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_Register)
{
    ui->setupUi(this);
    initUI();
    initConnects();
}

Widget_Register::~Widget_Register()
{
    delete ui;
}

void Widget_Register::initUI()
{
    ui->lineEditAccount->setPlaceholderText(tr("Please enter account"));
    ui->lineEditCode->setPlaceholderText(tr("Please Enter Verify Code"));
    ui->lineEditPwd->setPlaceholderText(tr("Please enter 8-16 bit password"));
    ui->lineEditPwdV->setPlaceholderText(tr("Please enter 8-16 bit password again"));
    CAccountInput::setUpFields(fields());
    refreshButtons();
}

void Widget_Register::initConnects()
{
    connect(ui->btnGetCode, &QPushButton::clicked, this, &Widget_Register::onGetCode);
    connect(ui->btnRegister, &QPushButton::clicked, this, &Widget_Register::onRegister);
    connect(ui->btnAgreement, &QPushButton::clicked, this, []() {
        QDesktopServices::openUrl(
            QUrl(CDeploySettings::mobileWebSite() + QStringLiteral("/agreement")));
    });
    connect(ui->btnGotoLogin, &QPushButton::clicked, this, [this]() { emit sig_toggle(0); });
    CAccountInput::connectFields(fields(), this, [this]() { refreshButtons(); });
}

CAccountInput::CodePasswordFields Widget_Register::fields() const
{
    return {ui->lineEditAccount, ui->lineEditCode, ui->lineEditPwd, ui->lineEditPwdV,
            ui->btnGetCode, ui->labelError};
}

bool Widget_Register::checkInput() const
{
    return CAccountInput::isFilled(fields());
}

void Widget_Register::refreshButtons()
{
    ui->btnRegister->setEnabled(checkInput());
    CAccountInput::refreshCodeButton(fields());
}

void Widget_Register::showError(const QString &text)
{
    m_errorText = text;
    ui->labelError->setText(m_errorText);
}

void Widget_Register::onGetCode()
{
    CAccountInput::requestSmsCode(ui->lineEditAccount, ui->lineEditCode, ui->btnGetCode,
                                  ui->labelError);
}

void Widget_Register::onRegister()
{
    if (m_requesting)
        return;
    const QString problem =
        CAccountInput::passwordProblem(fields(), tr("The two passwords do not match"));
    if (!problem.isEmpty()) {
        showError(problem);
        return;
    }
    const QString pwd = ui->lineEditPwd->text();

    TC_Author_Register request;
    request.phone = ui->lineEditAccount->text();
    request.code = ui->lineEditCode->text();
    request.password = CCommonHelper::passwordDigest(pwd);
    TS_Author_Register reply;

    QPointer<Widget_Register> self(this);
    m_requesting = true;
    CJobManager::getInstance()->author_register(request, reply);
    if (!self)
        return;
    m_requesting = false;

    if (reply.head.code != HttpCode::Success) {
        showError(CAccountInput::replyMessage(reply.head));
        return;
    }
    ui->labelError->clear();
    emit sig_tips(tr("Registration Successful"));
    // The sign-in page gets the password that was registered, whatever the
    // field holds by the time the page switches.
    const QString account = request.phone;
    QTimer::singleShot(CAccountInput::kPageSwitchDelayMs, this, [this, account, pwd]() {
        if (isVisible())
            emit sig_registerMsg(account, pwd);
    });
}
