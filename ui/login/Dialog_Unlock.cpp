#include "ui/login/Dialog_Unlock.h"

#include "ui/common/CBaseTitleBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Dialog_Unlock::Dialog_Unlock(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_Unlock"));
    auto *layout = new QVBoxLayout(this);
    m_titleBar = new CBaseTitleBar(this);
    m_message = new QLabel(this);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_confirm = new QPushButton(this);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_message);
    layout->addWidget(m_password);
    layout->addWidget(m_confirm);
    connect(m_titleBar, &CBaseTitleBar::sig_close, this, [this]() {
        m_endReason = ClosedByTitleBar;
        reject();
    });
    connect(m_password, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_confirm->setEnabled(!text.isEmpty()); });
}

void Dialog_Unlock::resetInput()
{
    m_endReason = Accepted;
    m_message->clear();
    m_password->clear();
    m_confirm->setEnabled(false);
}
