#include "ui/creation/Dialog_Reboot.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Dialog_Reboot::Dialog_Reboot(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_Reboot"));
    setWindowTitle(tr("Power"));
    auto *layout = new QVBoxLayout(this);
    m_group = new QButtonGroup(this);
    const QStringList names = {tr("Shut down"), tr("Restart"), tr("Sleep")};
    for (int i = 0; i < names.size(); ++i) {
        auto *option = new QRadioButton(names.at(i), this);
        m_group->addButton(option, i);
        layout->addWidget(option);
    }
    m_group->button(0)->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int Dialog_Reboot::choice() const
{
    return m_group->checkedId();
}

void Dialog_Reboot::setChoice(int choice)
{
    if (QAbstractButton *option = m_group->button(choice))
        option->setChecked(true);
}
