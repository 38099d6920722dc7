/*
 * Offers the note colours as a group of checkable round buttons in a popup. The buttons' ids are
 * the colours' positions in MemoItemManager, which turns a click into a colour for sig_color and,
 * in setCurrentColor, a colour back into a button.
 */
#include "ui/creation/memo/MemoColorPallet.h"
#include "ui_MemoColorPallet.h"

#include "ui/creation/memo/MemoItemManager.h"
#include "ui/common/CFramelessWindow.h"

#include <QCloseEvent>

namespace {
// The colour fills the round button; the checked one gets a ring.
QString swatchSheet(const QString &colour)
{
    return QStringLiteral("QPushButton{background: %1; border: 1px solid rgba(0,0,0,40); border-radius: 12px;}"
                          "QPushButton:checked{border: 2px solid #3A7FF6;}")
        .arg(colour);
}
}

MemoColorPallet::MemoColorPallet(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MemoColorPallet)
{
    ui->setupUi(this);
    CFramelessWindow::framePictured(this, Qt::Popup | Qt::NoDropShadowWindowHint);
    MemoItemManager *manager = MemoItemManager::getInstance();
    const QList<QPushButton *> buttons{ui->btnColor_1, ui->btnColor_2, ui->btnColor_3,
                                       ui->btnColor_4, ui->btnColor_5, ui->btnColor_6};
    for (int id = 0; id < buttons.size(); ++id) {
        // Ids run from 0 to 5 in the list's order, so reordering the buttons changes which colour
        // each one stands for.
        ui->buttonGroup->setId(buttons.at(id), id);
        buttons.at(id)->setStyleSheet(swatchSheet(manager->colourAt(id)));
    }
    connect(ui->buttonGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            [this, manager](int id) { emit sig_color(manager->colourAt(id)); });
}

MemoColorPallet::~MemoColorPallet()
{
    delete ui;
}

void MemoColorPallet::setCurrentColor(const QString &color)
{
    const int index = MemoItemManager::getInstance()->indexOfColour(color);
    QAbstractButton *button = ui->buttonGroup->button(index);
    // An unknown colour has index -1, which no button carries, so the checked button stays as it
    // is.
    if (!button)
        return;
    // Checking by code does not emit buttonClicked, so sig_color is not sent back to the caller.
    button->setChecked(true);
    button->setStyleSheet(swatchSheet(color));
}

void MemoColorPallet::closeEvent(QCloseEvent *event)
{
    emit sig_closed();
    QWidget::closeEvent(event);
}
