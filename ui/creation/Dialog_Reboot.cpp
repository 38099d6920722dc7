/*
 * Offers three power actions as radio buttons and hands back the chosen one as a number. The
 * constructor gives each button its id first, because the check against the system and both
 * accessors work by id. That check then greys out what the system refuses and picks a starting
 * option. Confirming only closes the dialog as accepted; carrying out the action is left to the
 * caller, who reads the choice.
 */
#include "ui/creation/Dialog_Reboot.h"

#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CToolWindowSkin.h"
#include "ui_Dialog_Reboot.h"

#include "platform/CPowerActions.h"

Dialog_Reboot::Dialog_Reboot(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Dialog_Reboot)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("Dialog_Reboot"));
    CToolWindowSkin::setUpFrame(this, ui->Dialog_Reboot_Bg, ui->widgetTitle, tr("Reboot"), QSize(354, 208));
    ui->buttonGroup->setId(ui->radioButton_shutdown, 0);
    ui->buttonGroup->setId(ui->radioButton_reboot, 1);
    ui->buttonGroup->setId(ui->radioButton_sleep, 2);
    offerWhatTheSystemAllows();
    connect(ui->widgetTitle, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnConfirm, &QPushButton::clicked, this, &QDialog::accept);
}

Dialog_Reboot::~Dialog_Reboot()
{
    delete ui;
}

int Dialog_Reboot::choice() const
{
    // Gives -1 when no option is checked, as when the system allows none.
    return ui->buttonGroup->checkedId();
}

void Dialog_Reboot::setChoice(int choice)
{
    // An id without a button is ignored and the present choice stays.
    if (QAbstractButton *option = ui->buttonGroup->button(choice))
        option->setChecked(true);
}

void Dialog_Reboot::offerWhatTheSystemAllows()
{
    CPowerActions *power = CPowerActions::instance();
    QAbstractButton *first = nullptr;
    for (QAbstractButton *option : ui->buttonGroup->buttons()) {
        const bool allowed = power->canRun(ui->buttonGroup->id(option));
        option->setEnabled(allowed);
        if (allowed && !first)
            first = option;
    }
    if (first) {
        // In an exclusive group this also unchecks whatever the form had preset.
        first->setChecked(true);
        return;
    }
    // Exclusive groups keep one button checked: lift that to leave none.
    ui->buttonGroup->setExclusive(false);
    for (QAbstractButton *option : ui->buttonGroup->buttons())
        option->setChecked(false);
    ui->buttonGroup->setExclusive(true);
    ui->label_2->setText(tr("This computer does not let the program shut down, restart or sleep"));
    ui->btnConfirm->setEnabled(false);
}
