/*
 * Takes the old password and a new one typed twice, and closes as accepted once the two new ones
 * agree. Typing in a field runs checkInput again, which switches the confirm button by length
 * alone; the comparison waits for the click in onSubmit. After acceptance the opener fetches the
 * texts with getPassword.
 */
#include "ui/account/Dialog_ChangePwd.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CDesignScale.h"
#include "ui/common/CWindowToasts.h"
#include "ui/common/CToolWindowSkin.h"
#include "ui_Dialog_ChangePwd.h"
#include "ui/common/CFramelessWindow.h"

Dialog_ChangePwd::Dialog_ChangePwd(CWindowToasts &toasts, QWidget *parent)
    : QDialog(parent)
    , m_toasts(toasts)
    , ui(new Ui::Dialog_ChangePwd)
{
    ui->setupUi(this);
    // The fields, labels and spacings grow with the display scale, as the
    // texts in them do.
    CDesignScale::apply(this, ui->Dialog_ChangePwd_Bg);
    const double scale = DPIAdapter::getInstance()->getScale();
    setFixedSize(int(420 * scale), int(264 * scale));
    CFramelessWindow::frame(this, ui->Dialog_ChangePwd_Bg);
    ui->widgetTitle->setTitle(tr("ChangePwd"));
    ui->Dialog_ChangePwd_Bg->setObjectName(QStringLiteral("CommonWidgetBg"));
    const QList<QPair<QLineEdit *, QString>> fields = {
        {ui->lineEdit_oldPwd, tr("Please enter the original password")},
        {ui->lineEdit_newPwd, tr("Please enter a new 8-16 bit password")},
        {ui->lineEdit_verifyPwd, tr("Please enter a new 8-16 bit password again")}};
    for (const auto &field : fields) {
        // The upper limit is kept by the fields themselves, so checkInput tests just the lower
        // one.
        field.first->setMaxLength(kMaxLength);
        field.first->setEchoMode(QLineEdit::Password);
        field.first->setPlaceholderText(field.second);
        connect(field.first, &QLineEdit::textChanged, this, [this]() { ui->btnConfirm->setEnabled(checkInput()); });
    }
    // textChanged comes only with a change, so the untouched empty form needs the button switched
    // off by hand.
    ui->btnConfirm->setEnabled(false);
    CToolWindowSkin::apply(this);
    connect(ui->widgetTitle, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnConfirm, &QPushButton::clicked, this, &Dialog_ChangePwd::onSubmit);
}

Dialog_ChangePwd::~Dialog_ChangePwd()
{
    delete ui;
}

bool Dialog_ChangePwd::checkInput() const
{
    // The original password must reach the minimum too: lengths 8, 8 and 7 keep the button off, 8,
    // 8 and 8 switch it on.
    for (const QLineEdit *field : {ui->lineEdit_oldPwd, ui->lineEdit_newPwd, ui->lineEdit_verifyPwd}) {
        if (field->text().size() < kMinLength)
            return false;
    }
    return true;
}

void Dialog_ChangePwd::getPassword(QString &oldPassword, QString &newPassword) const
{
    oldPassword = ui->lineEdit_oldPwd->text();
    newPassword = ui->lineEdit_newPwd->text();
}

void Dialog_ChangePwd::onSubmit()
{
    if (ui->lineEdit_newPwd->text() == ui->lineEdit_verifyPwd->text()) {
        accept();
        return;
    }
    // The dialog stays open with the three texts in place, so the author can correct one.
    m_toasts.showInfoTip(tr("The two passwords do not match"), 1000);
}
