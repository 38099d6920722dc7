#include "ui/login/Dialog_Unlock.h"

#include "db/CLockPassword.h"
#include "manager/CPublicManager.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/NcFramelessHelper.h"
#include "ui/common/ZuMessageBox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kMaxPasswordLength = 8;
}

Dialog_Unlock::Dialog_Unlock(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_Unlock"));
    setWindowTitle(tr("coded lock"));
    auto *layout = new QVBoxLayout(this);
    m_titleBar = new CBaseTitleBar(this);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("lineEditPwd"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(kMaxPasswordLength);
    m_password->setPlaceholderText(QStringLiteral("请输入密码锁"));
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("labelError"));
    m_forget = new QPushButton(QStringLiteral("忘记密码锁"), this);
    m_forget->setObjectName(QStringLiteral("btnForgotPwd"));
    m_forget->setCursor(Qt::PointingHandCursor);
    m_confirm = new QPushButton(QStringLiteral("确定"), this);
    m_confirm->setObjectName(QStringLiteral("btnConfirm"));
    m_confirm->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_password);
    layout->addWidget(m_error);
    layout->addWidget(m_forget);
    layout->addWidget(m_confirm);

    m_frameless = new NcFramelessHelper(this);
    m_frameless->setResizable(false);
    m_frameless->attachTo(this);

    connect(m_titleBar, &CBaseTitleBar::sig_close, this, [this]() {
        unlockResult = Closed;
        reject();
    });
    connect(m_password, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_confirm->setEnabled(!text.isEmpty());
        m_error->clear();
    });
    connect(m_confirm, &QPushButton::clicked, this, &Dialog_Unlock::onConfirm);
    connect(m_forget, &QPushButton::clicked, this, &Dialog_Unlock::onForget);
    m_confirm->setEnabled(false);
}

void Dialog_Unlock::resetInput()
{
    m_error->clear();
    m_password->clear();
    m_confirm->setEnabled(!m_password->text().isEmpty());
}

void Dialog_Unlock::keyPressEvent(QKeyEvent *event)
{
    // The lock screen cannot be escaped.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void Dialog_Unlock::onConfirm()
{
    // The lock password is kept derived; a text set by the settings page
    // before it was stored is derived here for the comparison.
    const QString stored = CLockPassword::storedForm(CPublicManager::getInstance()->systemConf().pwdLockPwd);
    if (CLockPassword::matches(stored, m_password->text())) {
        unlockResult = Unlocked;
        accept();
        return;
    }
    m_error->setText(tr("wrong password"));
}

void Dialog_Unlock::onForget()
{
    const int choice = ZuMessageBox::showWarning(this, tr("Forget Password"),
                                                 tr("log out of your account, reset the password."),
                                                 tr("Ok"), tr("Cancel"), 0);
    if (choice != 0)
        return;
    unlockResult = ForgotPassword;
    reject();
}
