/*
 * Signs an author in with a phone number and password. Each edit re-evaluates the sign-in button
 * and clears the error line; the button and the Enter key both lead to onDealLogin. That method
 * lets one request through at a time, passes on a digest of the password and either loads the
 * author's data or shows the reply's message. Moves to the other pages are requested through
 * sig_toggle.
 */
#include "ui/login/Widget_Login.h"

#include "ui_Widget_Login.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "manager/CJobManager.h"
#include "records/AuthorRecords.h"
#include "ui/common/CAccountInput.h"

#include <QDebug>
#include <QKeyEvent>
#include <QPointer>

namespace {
// The cast drops the fraction: at scale 1.25, 69 gives 86.25 and so 86.
int scaled(double scale, int value)
{
    return int(scale * value);
}
}

Widget_Login::Widget_Login(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_Login)
{
    ui->setupUi(this);
    initUI();
    initConnects();
}

Widget_Login::~Widget_Login()
{
    delete ui;
}

void Widget_Login::initUI()
{
    ui->lineEditAccount->setPlaceholderText(tr("Please enter account"));
    ui->lineEditPwd->setPlaceholderText(tr("Please enter password"));
    ui->lineEditPwd->setEchoMode(QLineEdit::Password);
    CAccountInput::setUpPhoneField(ui->lineEditAccount);
    ui->lineEditPwd->setMaxLength(CAccountInput::kPasswordMaxLength);
    ui->checkBoxAuto->setChecked(true);
    // The edit signals are connected after initUI, so the button's first state has to be set here.
    ui->btnLogin->setEnabled(checkInput());
    // Reply messages land in this label; plain text keeps markup in them from being rendered.
    ui->labelError->setTextFormat(Qt::PlainText);

    const double s = DPIAdapter::getInstance()->getScale();
    ui->verticalLayout_3->setContentsMargins(0, scaled(s, 69), 0, scaled(s, 18));
    ui->verticalLayout->setContentsMargins(0, scaled(s, 42), 0, scaled(s, 6));
    ui->verticalLayout->setSpacing(scaled(s, 12));
    ui->verticalLayout_2->setContentsMargins(0, scaled(s, 10), 0, 0);
    ui->verticalLayout_2->setSpacing(scaled(s, 13));
}

void Widget_Login::initConnects()
{
    connect(ui->btnLogin, &QPushButton::clicked, this, &Widget_Login::onDealLogin);
    connect(ui->btnGotoRegister, &QPushButton::clicked, this, [this]() { emit sig_toggle(1); });
    connect(ui->btnGotoForgetPwd, &QPushButton::clicked, this, [this]() { emit sig_toggle(2); });
    connect(ui->btnWechat, &QPushButton::clicked, this, [this]() { emit sig_toggle(3); });
    connect(ui->lineEditAccount, &QLineEdit::textChanged, this, &Widget_Login::onInputChanged);
    connect(ui->lineEditPwd, &QLineEdit::textChanged, this, &Widget_Login::onInputChanged);
}

// Decides whether the button is enabled. The account need only be non-empty here, while the
// password must reach the minimum length.
bool Widget_Login::checkInput() const
{
    return !ui->lineEditAccount->text().isEmpty()
           && ui->lineEditPwd->text().length() >= CAccountInput::kPasswordMinLength;
}

void Widget_Login::onInputChanged()
{
    ui->btnLogin->setEnabled(checkInput());
    ui->labelError->clear();
}

void Widget_Login::showMessage(const QString &text)
{
    ui->labelError->setText(text);
}

// A setText that changes a field runs onInputChanged, which clears the error line. A message meant
// to stay must therefore be shown after this call.
void Widget_Login::setAccount(const QString &account, const QString &pwd)
{
    ui->lineEditAccount->setText(account);
    ui->lineEditPwd->setText(pwd);
}

void Widget_Login::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (ui->btnLogin->isEnabled())
            onDealLogin();
        // Enter is consumed even while the button is disabled, so the key does not travel on to
        // the parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Widget_Login::onDealLogin()
{
    // A second press while the first request waits for its answer is ignored.
    if (m_requesting)
        return;
    const QString pwd = ui->lineEditPwd->text();
    const QString account = ui->lineEditAccount->text();
    // Checked before m_requesting is set, so this early return cannot leave the page blocked.
    if (!CAccountInput::isSendablePassword(pwd)) {
        ui->labelError->setText(CAccountInput::unsupportedPasswordText());
        return;
    }

    // The page can be destroyed while signIn waits; its members, the flag included, may be touched
    // afterwards only if it still exists.
    QPointer<Widget_Login> self(this);
    m_requesting = true;
    const T_Http_S answer = CJobManager::getInstance()->signIn(
        account, CCommonHelper::passwordDigest(pwd), ui->checkBoxAuto->isChecked());
    if (!self)
        return;
    m_requesting = false;
    qDebug() << "login code =" << answer.code << ", msg =" << answer.msg;

    if (answer.code == HttpCode::Success) {
        // The label is cleared first because nothing may rely on the page once loadUserData has
        // run: no guard follows that call.
        ui->labelError->clear();
        // The sign-in load answers its own failures (a refused session signs out,
        // an unreadable store shows an empty shelf); its result is always true.
        (void)CJobManager::getInstance()->loadUserData();
        return;
    }
    ui->labelError->setText(CAccountInput::replyMessage(answer));
}
