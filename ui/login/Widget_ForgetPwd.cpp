/*
 * Resets a forgotten password through a CCodePasswordForm, which is given the page's fields and
 * runs the submission. This class supplies the request itself and reports the outcome through
 * signals.
 */
#include "ui/login/Widget_ForgetPwd.h"

#include "ui_Widget_ForgetPwd.h"

#include "manager/CJobManager.h"
#include "records/AuthorRecords.h"
#include "ui/login/CCodePasswordForm.h"

#include <QDebug>

Widget_ForgetPwd::Widget_ForgetPwd(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_ForgetPwd)
{
    ui->setupUi(this);
    // The braces are positional, and the four line edits share a type: swapping two would still
    // compile but mix up the fields.
    m_form = new CCodePasswordForm({ui->lineEditAccount, ui->lineEditCode, ui->lineEditPwd,
                                    ui->lineEditPwdV, ui->btnGetCode, ui->labelError},
                                   ui->btnResetPwd, this);
    initConnects();
}

Widget_ForgetPwd::~Widget_ForgetPwd()
{
    delete ui;
}

void Widget_ForgetPwd::initConnects()
{
    connect(ui->btnResetPwd, &QPushButton::clicked, this, &Widget_ForgetPwd::onResetPwd);
    connect(ui->btnGotoRegister, &QPushButton::clicked, this, [this]() { emit sig_toggle(1); });
    connect(ui->btnGotoLogin, &QPushButton::clicked, this, [this]() { emit sig_toggle(0); });
}

void Widget_ForgetPwd::onResetPwd()
{
    QString account;
    // This callback writes to a local by reference, so it must run before submit returns. The one
    // given to afterSuccess copies the account instead, so it does not depend on this method's
    // locals.
    const bool done = m_form->submit([&account](const QString &phone, const QString &code,
                                                const QString &passwordDigest) {
        account = phone;
        const T_Http_S answer = CJobManager::getInstance()->resetPassword(phone, code, passwordDigest);
        qDebug() << "editPass code =" << answer.code << ", msg =" << answer.msg;
        return answer;
    });
    if (!done)
        return;
    emit sig_tips(tr("Password reset Successful"));
    m_form->afterSuccess([this, account]() { emit sig_forgetpwdMsg(account); });
}
