#include "ui/bookshelf/Dialog_ThemeOption.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Dialog_ThemeOption::Dialog_ThemeOption(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_ThemeOption"));
    auto *column = new QVBoxLayout(this);
    auto *layout = new QHBoxLayout;
    column->addLayout(layout);
    m_group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto *option = new QRadioButton(this);
        option->setObjectName(QStringLiteral("radioTheme%1").arg(i));
        m_group->addButton(option, i);
        layout->addWidget(option);
    }
    m_group->button(0)->setChecked(true);
    auto *confirm = new QPushButton(tr("OK"), this);
    confirm->setObjectName(QStringLiteral("btnConfirm"));
    column->addWidget(confirm, 0, Qt::AlignRight);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
}

int Dialog_ThemeOption::checkedTheme() const
{
    return m_group->checkedId();
}

void Dialog_ThemeOption::setCheckedTheme(int index)
{
    if (QAbstractButton *button = m_group->button(index))
        button->setChecked(true);
}
