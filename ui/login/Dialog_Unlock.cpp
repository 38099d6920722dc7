/*
 * Asks for the lock password and reports how the dialog ended through unlockResult. A matching
 * password accepts the dialog; the close button and a confirmed forgotten password both reject it,
 * so the caller has to read unlockResult to tell those two apart. A wrong password keeps the
 * dialog open with a message. resetInput empties the field and the message for another attempt.
 */
#include "ui/login/Dialog_Unlock.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "db/CLockPassword.h"
#include "manager/CPublicManager.h"
#include "ui/common/CEscapeFilter.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/common/CToolWindowSkin.h"
#include "ui_Dialog_Unlock.h"
#include "ui/common/CFramelessWindow.h"
#include "ui/common/CDesignScale.h"

namespace {
// Counted in characters: the field takes no ninth one.
constexpr int kMaxPasswordLength = 8;
}

Dialog_Unlock::Dialog_Unlock(QWidget *parent)
    : QDialog(parent)
    , m_public(CPublicManager::getInstance())
    , ui(new Ui::Dialog_Unlock)
{
    ui->setupUi(this);
    initUI();
    connect(ui->btnClose, &QPushButton::clicked, this, [this]() {
        // Set before reject, because reject emits finished and whoever handles that may read the
        // result at once.
        unlockResult = Closed;
        reject();
    });
    connect(ui->btnConfirm, &QPushButton::clicked, this, &Dialog_Unlock::onConfirm);
    // textEdited fires for typing but not for clear() or setText(), so code that changes the field
    // itself must also update the confirm button, as resetInput does.
    connect(ui->lineEditPwd, &QLineEdit::textEdited, this, [this](const QString &text) {
        ui->btnConfirm->setEnabled(!text.isEmpty());
        ui->labelError->clear();
    });
    connect(ui->btnForgotPwd, &QPushButton::clicked, this, &Dialog_Unlock::onForget);
}

Dialog_Unlock::~Dialog_Unlock()
{
    delete ui;
}

void Dialog_Unlock::initUI()
{
    setObjectName(QStringLiteral("Dialog_Unlock"));
    setWindowTitle(tr("coded lock"));
    CDesignScale::apply(this, ui->Dialog_UnlockBg);
    const double scale = DPIAdapter::getInstance()->getScale();
    // Fractions are cut off: a scale of 1.5 gives 522 by 663, a scale of 1.25 gives 435 by 552.
    setFixedSize(int(348 * scale), int(442 * scale));
    CFramelessWindow::frame(this, ui->Dialog_UnlockBg);
    ui->btnClose->setObjectName(QStringLiteral("btn_close_popup"));
    ui->Dialog_UnlockBg->setObjectName(QStringLiteral("CommonWidgetBg"));
    ui->lineEditPwd->setMaxLength(kMaxPasswordLength);
    ui->btnConfirm->setEnabled(!ui->lineEditPwd->text().isEmpty());
    ui->labelIcon->setStyleSheet(QStringLiteral("#labelIcon{border-image: url(:/res/common/logo.png);}"));
    ui->btnMaxMac->hide();
    ui->btnMinMac->hide();
    ui->btnCloseMac->hide();
    // Return in the password field confirms (while there is something to
    // confirm) and never presses the close or forgot-password button.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    // QDialog clicks its default button on Return only while that button is enabled, so an empty
    // field confirms nothing.
    ui->btnConfirm->setDefault(true);
    CToolWindowSkin::apply(this);
    CEscapeFilter::install(this);
}

// These widgets stay owned by the dialog: callers must not delete them or keep the pointers beyond
// its life.
QLineEdit *Dialog_Unlock::passwordEdit() const { return ui->lineEditPwd; }
QPushButton *Dialog_Unlock::confirmButton() const { return ui->btnConfirm; }
QPushButton *Dialog_Unlock::forgetButton() const { return ui->btnForgotPwd; }
QPushButton *Dialog_Unlock::closeButton() const { return ui->btnClose; }
QLabel *Dialog_Unlock::errorLabel() const { return ui->labelError; }

void Dialog_Unlock::resetInput()
{
    ui->labelError->clear();
    ui->lineEditPwd->clear();
    ui->btnConfirm->setEnabled(!ui->lineEditPwd->text().isEmpty());
}

void Dialog_Unlock::onConfirm()
{
    // The lock password is kept only derived: the typed text is checked
    // against it and nothing of it is shown.
    if (CLockPassword::matches(m_public->systemConf().pwdLockPwd, ui->lineEditPwd->text())) {
        unlockResult = Unlocked;
        accept();
        return;
    }
    // The typed text stays in the field, and the message goes with the next edit.
    ui->labelError->setText(tr("wrong password"));
}

void Dialog_Unlock::onForget()
{
    const int choice = ZuMessageBox::showWarning(this, tr("Forget Password"),
                                                 tr("log out of your account, reset the password."),
                                                 tr("Ok"), tr("Cancel"), 0);
    // Any choice other than 0 returns to the open dialog, with the typed text and unlockResult
    // unchanged.
    if (choice != 0)
        return;
    unlockResult = ForgotPassword;
    reject();
}
