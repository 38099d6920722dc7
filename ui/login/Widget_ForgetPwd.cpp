#include "ui/login/Widget_ForgetPwd.h"

#include "ui_Widget_ForgetPwd.h"

#include "common/CCommonHelper.h"
#include "manager/CJobManager.h"
#include "records/AuthorRecords.h"
#include "ui/common/CAccountInput.h"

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
    CAccountInput::setUpFields(fields());
    refreshButtons();
}

void Widget_ForgetPwd::initConnects()
{
    connect(ui->btnResetPwd, &QPushButton::clicked, this, &Widget_ForgetPwd::onResetPwd);
    connect(ui->btnGetCode, &QPushButton::clicked, this, &Widget_ForgetPwd::onGetCode);
    connect(ui->btnGotoRegister, &QPushButton::clicked, this, [this]() { emit sig_toggle(1); });
    connect(ui->btnGotoLogin, &QPushButton::clicked, this, [this]() { emit sig_toggle(0); });
    CAccountInput::connectFields(fields(), this, [this]() { refreshButtons(); });
}

CAccountInput::CodePasswordFields Widget_ForgetPwd::fields() const
{
    return {ui->lineEditAccount, ui->lineEditCode, ui->lineEditPwd, ui->lineEditPwdV,
            ui->btnGetCode, ui->labelError};
}

bool Widget_ForgetPwd::checkInput() const
{
    return CAccountInput::isFilled(fields());
}

void Widget_ForgetPwd::refreshButtons()
{
    ui->btnResetPwd->setEnabled(checkInput());
    CAccountInput::refreshCodeButton(fields());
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
    const QString problem =
        CAccountInput::passwordProblem(fields(), tr("The two passwords do not match"));
    if (!problem.isEmpty()) {
        showError(problem);
        return;
    }
    const QString pwd = ui->lineEditPwd->text();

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
