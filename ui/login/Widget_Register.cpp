/*
 * Registers a new account through a CCodePasswordForm, which is given the page's fields and runs
 * the submission. This class supplies the request, then passes the account and password on by
 * signal so that they can be used for signing in.
 */
#include "ui/login/Widget_Register.h"

#include "ui_Widget_Register.h"

#include "common/CDeploySettings.h"
#include "manager/CJobManager.h"
#include "records/AuthorRecords.h"
#include "ui/login/CCodePasswordForm.h"

#include <QDesktopServices>
#include <QUrl>

Widget_Register::Widget_Register(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_Register)
{
    ui->setupUi(this);
    // The order inside the braces matters: phone, code, password and repeated password have the
    // same type, so the compiler would not notice a swap.
    m_form = new CCodePasswordForm({ui->lineEditAccount, ui->lineEditCode, ui->lineEditPwd,
                                    ui->lineEditPwdV, ui->btnGetCode, ui->labelError},
                                   ui->btnRegister, this);
    initConnects();
}

Widget_Register::~Widget_Register()
{
    delete ui;
}

void Widget_Register::initConnects()
{
    connect(ui->btnRegister, &QPushButton::clicked, this, &Widget_Register::onRegister);
    connect(ui->btnAgreement, &QPushButton::clicked, this, []() {
        QDesktopServices::openUrl(
            QUrl(CDeploySettings::mobileWebSite() + QStringLiteral("/agreement")));
    });
    connect(ui->btnGotoLogin, &QPushButton::clicked, this, [this]() { emit sig_toggle(0); });
}

void Widget_Register::onRegister()
{
    // The sign-in page gets the password that was registered, whatever the
    // field holds by the time the page switches.
    const QString pwd = ui->lineEditPwd->text();
    QString account;
    // account is filled with the number actually sent. It is captured by reference, so the
    // callback must run inside submit.
    const bool done = m_form->submit([&account](const QString &phone, const QString &code,
                                                const QString &passwordDigest) {
        account = phone;
        return CJobManager::getInstance()->registerAuthor(phone, code, passwordDigest);
    });
    if (!done)
        return;
    emit sig_tips(tr("Registration Successful"));
    // The captures are copies, so the callback does not depend on this method's locals. The
    // service got a digest, while this signal carries the password as typed.
    m_form->afterSuccess([this, account, pwd]() { emit sig_registerMsg(account, pwd); });
}
