/*
 * Asks for a lock password in one of three shapes: the mode given at construction sets the height,
 * the title and which rows stay visible. Confirm runs the checks over the fields; their message
 * goes to the error label, and an empty message closes the dialog as accepted. The new password
 * stays in its field after that, so getPwd has to be called while the dialog still exists.
 */
#include "ui/account/Dialog_ChangeLockPwd.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "db/CLockPassword.h"
#include "manager/CPublicManager.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CDesignScale.h"
#include "ui/common/CToolWindowSkin.h"
#include "ui_Dialog_ChangeLockPwd.h"
#include "ui/common/CFramelessWindow.h"

Dialog_ChangeLockPwd::Dialog_ChangeLockPwd(int mode, QWidget *parent)
    : QDialog(parent)
    , m_public(CPublicManager::getInstance())
    , m_mode(mode)
    , m_scale(DPIAdapter::getInstance()->getScale())
    , ui(new Ui::Dialog_ChangeLockPwd)
{
    ui->setupUi(this);
    // The fields, labels and spacings grow with the display scale, as the
    // texts in them do.
    CDesignScale::apply(this, ui->Dialog_ChangeLockPwdBg);
    setFixedWidth(int(428 * m_scale));
    switch (m_mode) {
    case Create:
        // One visible row takes 204 units, two take 236 and three 268, so a further row costs 32.
        // At scale 1.5 this height is 354 pixels.
        setFixedHeight(int(m_scale * 236));
        ui->widgetTitle->setTitle(tr("Creat password"));
        ui->labelOriginal->hide();
        ui->lineEditOriginal->hide();
        break;
    case Change:
        setFixedHeight(int(m_scale * 268));
        ui->widgetTitle->setTitle(tr("Change password"));
        ui->labelOriginal->show();
        ui->lineEditOriginal->show();
        break;
    default:
        setFixedHeight(int(m_scale * 204));
        ui->widgetTitle->setTitle(tr("Verify password"));
        for (QWidget *hidden : {static_cast<QWidget *>(ui->labelNew), static_cast<QWidget *>(ui->labelConfirm),
                                static_cast<QWidget *>(ui->lineEditNew), static_cast<QWidget *>(ui->lineEditConfirm)})
            hidden->hide();
        break;
    }
    CFramelessWindow::frame(this, ui->Dialog_ChangeLockPwdBg);
    // Qt style sheets can select by object name and do not look again when it changes, so the name
    // is set before the skin goes on.
    ui->Dialog_ChangeLockPwdBg->setObjectName(QStringLiteral("CommonWidgetBg"));
    CToolWindowSkin::apply(this);
    for (QLineEdit *field : {ui->lineEditOriginal, ui->lineEditNew, ui->lineEditConfirm})
        field->setMaxLength(kMaxLength);
    connect(ui->widgetTitle, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnConfirm, &QPushButton::clicked, this, &Dialog_ChangeLockPwd::onConfirm);
}

Dialog_ChangeLockPwd::~Dialog_ChangeLockPwd()
{
    delete ui;
}

QString Dialog_ChangeLockPwd::getPwd() const
{
    return ui->lineEditNew->text();
}

void Dialog_ChangeLockPwd::resetInput()
{
    ui->lineEditNew->clear();
    ui->lineEditConfirm->clear();
    ui->lineEditOriginal->clear();
    ui->labelError->clear();
}

// The first failing check, empty when everything passes.
QString Dialog_ChangeLockPwd::checkMessage() const
{
    const QString typedNew = ui->lineEditNew->text();
    const QString repeat = ui->lineEditConfirm->text();
    const QString current = ui->lineEditOriginal->text();
    // Held back instead of returned, so that a missing or wrong current password is reported
    // first. In Change mode with a wrong current password and abc against abd, the author reads
    // that the original is incorrect.
    QString newMessage;
    if (typedNew.isEmpty())
        newMessage = tr("Please enter new password");
    else if (repeat.isEmpty())
        newMessage = tr("Please enter confirm password");
    else if (typedNew != repeat)
        newMessage = tr("Two different passwords");
    // The new-password rows are hidden in this mode and stay empty, so the checks above would ask
    // for a new password.
    if (m_mode == Verify)
        newMessage.clear();
    // Create has no earlier password to compare with and skips this part.
    if (m_mode == Change || m_mode == Verify) {
        if (current.isEmpty())
            return tr("Please enter the original password");
        // The lock password is kept only derived: compared, never read back.
        if (!CLockPassword::matches(m_public->systemConf().pwdLockPwd, current))
            return tr("The original password is incorrect");
    }
    if (!newMessage.isEmpty())
        return newMessage;
    // "0" is how the store writes "no password".
    if (m_mode != Verify && CLockPassword::isPlaceholder(typedNew))
        return tr("The password cannot be 0");
    return QString();
}

void Dialog_ChangeLockPwd::onConfirm()
{
    const QString message = checkMessage();
    // An empty message also wipes the complaint of an earlier try.
    ui->labelError->setText(message);
    if (message.isEmpty())
        accept();
}
