/*
 * Takes a phone number, requests an SMS code for it, then sends both to bind the phone. The two
 * text handlers switch the buttons according to what is typed and clear the last error. Both
 * requests go through CJobManager and the widget may be destroyed while they wait, so each is
 * followed by a check before the form is touched again. A successful bind goes straight on to
 * loading the author's data.
 */
#include "ui/login/Widget_BindWechat.h"

#include "ui_Widget_BindWechat.h"

#include "common/CCommonHelper.h"
#include "manager/CJobManager.h"
#include "records/AuthorRecords.h"
#include "records/HttpRecords.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace {
constexpr int kPhoneLength = 11;
constexpr int kCodeLength = 6;
}

Widget_BindWechat::Widget_BindWechat(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_BindWechat)
{
    ui->setupUi(this);
    ui->lineEditAccount->setPlaceholderText(tr("Please enter account"));
    ui->lineEditCode->setPlaceholderText(tr("Please Enter Verify Code"));
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), this);
    // Both fields share one validator, owned by this widget. The values stay digit strings
    // throughout, so leading zeros survive.
    ui->lineEditAccount->setValidator(digits);
    ui->lineEditCode->setValidator(digits);
    ui->lineEditAccount->setMaxLength(kPhoneLength);
    ui->lineEditCode->setMaxLength(kCodeLength);
    ui->btnConfirm->setEnabled(false);
    ui->btnGetCode->setEnabled(false);
    CCommonHelper::addShadow(ui->widgetContent);
    ui->widgetContent->setAttribute(Qt::WA_StyledBackground);
    ui->widgetContent->setStyleSheet(QStringLiteral(
        "#widgetContent { background: #FFFFFF; border-radius: 6px; }"
        " #labelBind { font-size: 15px; font-weight: 600; }"
        " QLineEdit { min-width: 216px; max-width: 216px; min-height: 34px; max-height: 34px;"
        " border: none; border-bottom: 1px solid #E1E3E8; border-radius: 0; }"
        " #lineEditCode { min-width: 140px; max-width: 140px; }"
        " #btnConfirm { border: none; border-radius: 4px; }"
        " CTimerButton { border: 1px solid #3A7FF6; border-radius: 4px; background: #FFFFFF; font-size: 12px; }"
        " CTimerButton:disabled { color: #AAB0BC; border-color: #D5D8DE; }"
        " #btnConfirm:disabled { background: #A9C5FA; }"));
    initConnects();
}

Widget_BindWechat::~Widget_BindWechat()
{
    delete ui;
}

void Widget_BindWechat::initConnects()
{
    connect(ui->lineEditAccount, &QLineEdit::textChanged, this, &Widget_BindWechat::onPhoneChanged);
    connect(ui->lineEditCode, &QLineEdit::textChanged, this, &Widget_BindWechat::onCodeChanged);
    connect(ui->btnGetCode, &QPushButton::clicked, this, &Widget_BindWechat::requestCode);
    // The number may have been edited while the button's timer ran, so its length is looked at
    // again when sig_timeout arrives.
    connect(ui->btnGetCode, &CTimerButton::sig_timeout, this, [this]() {
        ui->btnGetCode->setEnabled(ui->lineEditAccount->text().size() == kPhoneLength);
    });
    connect(ui->btnConfirm, &QPushButton::clicked, this, &Widget_BindWechat::bindPhone);
}

void Widget_BindWechat::onPhoneChanged(const QString &text)
{
    // Confirming needs some text in both fields, not their full lengths; 3 digits in each are
    // enough to enable the button.
    ui->btnConfirm->setEnabled(!text.isEmpty() && !ui->lineEditCode->text().isEmpty());
    // A running timer keeps the button disabled, so retyping the number cannot bring the next code
    // request forward.
    ui->btnGetCode->setEnabled(text.size() == kPhoneLength && !ui->btnGetCode->timer()->isActive());
    ui->labelError->clear();
}

void Widget_BindWechat::onCodeChanged(const QString &text)
{
    ui->btnConfirm->setEnabled(!text.isEmpty() && !ui->lineEditAccount->text().isEmpty());
    ui->labelError->clear();
}

// A request that got no answer keeps code 0 and no message: say what
// happened rather than showing an empty line.
QString Widget_BindWechat::messageOf(int code, const QString &message)
{
    if (code == 0 && message.isEmpty())
        return tr("Network error, please try again later");
    // A non-zero code keeps its message even when that is empty, and a message that came with code
    // 0 is shown as it is.
    return message;
}

void Widget_BindWechat::requestCode()
{
    // Disabled before the call, since a second press could otherwise start another request while
    // this one waits.
    ui->btnGetCode->setEnabled(false);
    ui->lineEditCode->setFocus();
    QPointer<Widget_BindWechat> self(this);
    const T_Http_S answer = CJobManager::getInstance()->requestCode(ui->lineEditAccount->text());
    if (!self)
        return;
    qDebug() << "bind phone code" << answer.code << answer.msg;
    ui->labelError->setText(answer.code == HttpCode::Success ? QString()
                                                             : messageOf(answer.code, answer.msg));
}

void Widget_BindWechat::bindPhone()
{
    QPointer<Widget_BindWechat> self(this);
    const T_Http_S answer = CJobManager::getInstance()->bindPhone(ui->lineEditAccount->text(),
                                                                  ui->lineEditCode->text());
    if (!self)
        return;
    if (answer.code != HttpCode::Success) {
        ui->labelError->setText(messageOf(answer.code, answer.msg));
        return;
    }
    // Nothing here uses the widget after loadUserData, so that call has no guard of its own. Code
    // added below it would need one.
    ui->labelError->clear();
    // The sign-in load answers its own failures (a refused session signs out,
    // an unreadable store shows an empty shelf); its result is always true.
    (void)CJobManager::getInstance()->loadUserData();
}
