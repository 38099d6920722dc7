#include "ui/login/Widget_ForgetPwd.h"

#include "ui_Widget_ForgetPwd.h"

#include "common/CCommonHelper.h"
#include "manager/CJobManager.h"
#include "remote/AuthorRecords.h"
#include "ui/login/CAccountInput.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

Widget_ForgetPwd::Widget_ForgetPwd(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_ForgetPwd)
{
    ui->setupUi(this);
    initUI();
    initConnects();
}

Widget_ForgetPwd::~Widget_ForgetPwd()
{
    delete ui;
}

void Widget_ForgetPwd::initUI()
{
    ui->lineEditAccount->setPlaceholderText(tr("Please enter account"));
    ui->lineEditCode->setPlaceholderText(tr("Please Enter Verify Code"));
    ui->lineEditPwd->setPlaceholderText(tr("Please enter 8-16 bit password"));
    ui->lineEditPwdV->setPlaceholderText(tr("Please enter 8-16 bit password again"));
    ui->lineEditPwd->setEchoMode(QLineEdit::Password);
    ui->lineEditPwdV->setEchoMode(QLineEdit::Password);
    CAccountInput::setUpPhoneField(ui->lineEditAccount);
    ui->lineEditCode->setMaxLength(CAccountInput::kCodeMaxLength);
    ui->lineEditPwd->setMaxLength(CAccountInput::kPasswordMaxLength);
    ui->lineEditPwdV->setMaxLength(CAccountInput::kPasswordMaxLength);
    refreshButtons();
}

void Widget_ForgetPwd::initConnects()
{
    connect(ui->btnResetPwd, &QPushButton::clicked, this, &Widget_ForgetPwd::onResetPwd);
    connect(ui->btnGetCode, &QPushButton::clicked, this, &Widget_ForgetPwd::onGetCode);
    connect(ui->btnGetCode, &CTimerButton::sig_timeout, this, [this]() {
        ui->btnGetCode->setEnabled(ui->lineEditAccount->text().length()
                                   == CAccountInput::kPhoneLength);
    });
    connect(ui->btnGotoRegister, &QPushButton::clicked, this, [this]() { emit sig_toggle(1); });
    connect(ui->btnGotoLogin, &QPushButton::clicked, this, [this]() { emit sig_toggle(0); });

    const auto edited = [this]() {
        refreshButtons();
        ui->labelError->clear();
    };
    connect(ui->lineEditAccount, &QLineEdit::textChanged, this, edited);
    connect(ui->lineEditCode, &QLineEdit::textChanged, this, edited);
    connect(ui->lineEditPwd, &QLineEdit::textChanged, this, edited);
    connect(ui->lineEditPwdV, &QLineEdit::textChanged, this, edited);
}

bool Widget_ForgetPwd::checkInput() const
{
    return ui->lineEditPwd->text().length() >= CAccountInput::kPasswordMinLength
           && !ui->lineEditCode->text().isEmpty()
           && ui->lineEditPwdV->text().length() >= CAccountInput::kPasswordMinLength
           && !ui->lineEditAccount->text().isEmpty();
}

void Widget_ForgetPwd::refreshButtons()
{
    ui->btnResetPwd->setEnabled(checkInput());
    ui->btnGetCode->setEnabled(CAccountInput::canRequestCode(ui->lineEditAccount, ui->btnGetCode));
}

void Widget_ForgetPwd::showError(const QString &text)
{
    m_errorText = text;
    ui->labelError->setText(m_errorText);
}

void Widget_ForgetPwd::onGetCode()
{
    CAccountInput::requestSmsCode(ui->lineEditAccount, ui->lineEditCode, ui->btnGetCode,
                                  ui->labelError);
}

void Widget_ForgetPwd::onResetPwd()
{
    if (m_requesting)
        return;
    const QString pwd = ui->lineEditPwd->text();
    if (ui->lineEditPwdV->text() != pwd) {
        showError(tr("The two passwords do not match"));
        return;
    }
    if (!CAccountInput::isSendablePassword(pwd)) {
        showError(CAccountInput::unsupportedPasswordText());
        return;
    }

    TC_Author_EditPwd request;
    request.phone = ui->lineEditAccount->text();
    request.code = ui->lineEditCode->text();
    request.password = CCommonHelper::passwordDigest(pwd);
    TS_Author_EditPwd reply;

    QPointer<Widget_ForgetPwd> self(this);
    m_requesting = true;
    CJobManager::getInstance()->author_editPass(request, reply);
    if (!self)
        return;
    m_requesting = false;
    qDebug() << "editPass code =" << reply.head.code << ", msg =" << reply.head.msg;

    if (reply.head.code != HttpCode::Success) {
        showError(CAccountInput::replyMessage(reply.head));
        return;
    }
    ui->labelError->clear();
    emit sig_tips(tr("Password reset Successful"));
    const QString account = request.phone;
    QTimer::singleShot(CAccountInput::kPageSwitchDelayMs, this, [this, account]() {
        if (isVisible())
            emit sig_forgetpwdMsg(account);
    });
}
