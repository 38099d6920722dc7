/*
 * Offers four themes as exclusive buttons and reports the checked one as a number. The constructor
 * frames the window, numbers the buttons and checks white, so checkedTheme() gives 0 until another
 * is picked. Confirm accepts, while cancel and the title bar's close reject, yet none of them
 * alters the checked button.
 */
#include "ui/bookshelf/Dialog_ThemeOption.h"

#include "ui_Dialog_ThemeOption.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "ui/common/CQssManager.h"
#include "ui/bookshelf/CSettingsSkin.h"
#include "ui/common/CFramelessWindow.h"

#include <QLayout>

Dialog_ThemeOption::Dialog_ThemeOption(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Dialog_ThemeOption)
{
    ui->setupUi(this);
    setWindowTitle(tr("Select Theme"));
    CFramelessWindow::frame(this, ui->Dialog_ThemeOptionBg, Qt::NoDropShadowWindowHint);
    // Without explicit ids the group would hand out negative ones, and checkedTheme() could not
    // serve as an index.
    ui->buttonGroup->setId(ui->btnThemeWhite, 0);
    ui->buttonGroup->setId(ui->btnThemeBlack, 1);
    ui->buttonGroup->setId(ui->btnThemeGreen, 2);
    ui->buttonGroup->setId(ui->btnThemeGeek, 3);
    ui->Dialog_ThemeOptionBg->setObjectName(QStringLiteral("CommonWidgetBg"));
    ui->Dialog_ThemeOptionBg->setAttribute(Qt::WA_StyledBackground);
    ui->widgetTitle->setTitle(tr("Theme Option"));
    ui->btnThemeWhite->setChecked(true);
    connect(ui->btnConfirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->widgetTitle, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    const double scale = DPIAdapter::getInstance()->getScale();
    // Margins are cut to whole pixels: at a scale of 1.5 the left one is 39.
    ui->widgetContent->layout()->setContentsMargins(int(26 * scale), int(28 * scale), int(26 * scale),
                                                    int(30 * scale));
    // The choice comes before any theme: the light look stands for all.
    setStyleSheet(styleSheet() + QLatin1Char('\n') + CSettingsSkin::styleSheet(Style_Light));
}

Dialog_ThemeOption::~Dialog_ThemeOption()
{
    delete ui;
}

int Dialog_ThemeOption::checkedTheme() const
{
    return ui->buttonGroup->checkedId();
}

void Dialog_ThemeOption::setCheckedTheme(int index)
{
    // A number outside 0 to 3 finds no button and leaves the choice as it was.
    if (QAbstractButton *button = ui->buttonGroup->button(index))
        button->setChecked(true);
}
