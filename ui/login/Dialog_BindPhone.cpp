/*
 * Shows a fixed-size dialog that takes a phone number and an SMS code and closes as accepted once
 * the bind request succeeds. Changes in either field refresh the confirm button and clear the
 * error line, while the phone field also decides whether a code can be requested. A failed bind
 * leaves the dialog open with the reason on the error line, ready for another try.
 */
#include "ui/login/Dialog_BindPhone.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "manager/CJobManager.h"
#include "records/AuthorRecords.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CEscapeFilter.h"
#include "ui/common/CTimerButton.h"
#include "ui/common/CToolWindowSkin.h"
#include "ui/common/CAccountInput.h"
#include "ui_Dialog_BindPhone.h"
#include "ui/common/CFramelessWindow.h"

#include <QDebug>
#include <QPointer>
#include <QRegExpValidator>

Dialog_BindPhone::Dialog_BindPhone(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Dialog_BindPhone)
{
    // setupUi creates the widgets that the two init steps use, so it must come first.
    ui->setupUi(this);
    initUI();
    initConnects();
}

Dialog_BindPhone::~Dialog_BindPhone()
{
    // Frees only the struct of pointers; the widgets are children of the dialog and go with it.
    delete ui;
}

void Dialog_BindPhone::initUI()
{
    setObjectName(QStringLiteral("Dialog_BindPhone"));
    setWindowTitle(tr("Bind Phone"));
    const double scale = DPIAdapter::getInstance()->getScale();
    // The cast drops fractions: at a scale of 1.25 the size is 465 by 337, from 337.5.
    setFixedSize(int(372 * scale), int(270 * scale));
    CFramelessWindow::frame(this, ui->Dialog_BindPhoneBg);
    ui->lineEditAccount->setPlaceholderText(tr("Please enter account"));
    ui->lineEditCode->setPlaceholderText(tr("Please Enter Verify Code"));
    CAccountInput::setUpPhoneField(ui->lineEditAccount);
    // The validator accepts digits only and belongs to the field, which deletes it.
    ui->lineEditCode->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), ui->lineEditCode));
    ui->lineEditCode->setMaxLength(kCodeLength);
    ui->btnGetCode->setText(tr("Get Code"));
    // Both fields start empty and the change signals are not connected yet, so the buttons are
    // disabled by hand.
    ui->btnConfirm->setEnabled(false);
    ui->btnGetCode->setEnabled(false);
    // Style sheet selectors match object names, so the names are set before the skin is applied.
    // The ui pointers keep working after the rename.
    ui->Dialog_BindPhoneBg->setObjectName(QStringLiteral("CommonWidgetBg"));
    ui->labelBind->setObjectName(QStringLiteral("labelBind"));
    CToolWindowSkin::apply(this);
    CEscapeFilter::install(this);
}

void Dialog_BindPhone::initConnects()
{
    connect(ui->btnConfirm, &QPushButton::clicked, this, &Dialog_BindPhone::bind);
    connect(ui->widgetTitle, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    connect(ui->lineEditAccount, &QLineEdit::textChanged, this, [this]() {
        refreshConfirm();
        ui->btnGetCode->setEnabled(CAccountInput::canRequestCode(ui->lineEditAccount, ui->btnGetCode));
        ui->labelError->clear();
    });
    connect(ui->lineEditCode, &QLineEdit::textChanged, this, [this]() {
        refreshConfirm();
        ui->labelError->clear();
    });
    connect(ui->btnGetCode, &QPushButton::clicked, this, &Dialog_BindPhone::requestCode);
    connect(ui->btnGetCode, &CTimerButton::sig_timeout, this, [this]() {
        // The number may have been edited during the count-down, so its length is checked again
        // when the button comes back.
        ui->btnGetCode->setEnabled(ui->lineEditAccount->text().size() == CAccountInput::kPhoneLength);
    });
}

void Dialog_BindPhone::refreshConfirm()
{
    // Only emptiness counts here; whether the code is right shows in the reply to bind.
    ui->btnConfirm->setEnabled(!ui->lineEditAccount->text().isEmpty() && !ui->lineEditCode->text().isEmpty());
}

void Dialog_BindPhone::requestCode()
{
    CAccountInput::requestSmsCode(ui->lineEditAccount, ui->lineEditCode, ui->btnGetCode, ui->labelError);
}

void Dialog_BindPhone::bind()
{
    QPointer<Dialog_BindPhone> self(this);
    const T_Http_S answer = CJobManager::getInstance()->bindPhone(ui->lineEditAccount->text(),
                                                                  ui->lineEditCode->text());
    qDebug() << "wxBindPhone code =" << answer.code << ", msg =" << answer.msg;
    // The dialog may be deleted while the request runs. The answer is a local object and can be
    // logged before this test, but ui must not be touched until after it.
    if (!self)
        return;
    if (answer.code == HttpCode::Success) {
        ui->labelError->clear();
        accept();
        return;
    }
    // An unanswered request says so instead of leaving the line empty.
    ui->labelError->setText(CAccountInput::replyMessage(answer));
}
