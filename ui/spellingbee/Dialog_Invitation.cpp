/*
 * Builds the frameless notice from its generated form, wires its button to accept, and applies the
 * skin once the scaled margins are set.
 */
#include "ui/spellingbee/Dialog_Invitation.h"

#include "ui_Dialog_Invitation.h"

#include "common/DPIAdapter.h"
#include "ui/spellingbee/CSpellingBeeSkin.h"
#include "ui/common/CFramelessWindow.h"

Dialog_Invitation::Dialog_Invitation(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Dialog_Invitation)
{
    ui->setupUi(this);
    CFramelessWindow::framePictured(this, {}, CFramelessWindow::Drag::Move);
    connect(ui->btnKnown, &QPushButton::clicked, this, &QDialog::accept);
    const double scale = DPIAdapter::getInstance()->getScale();
    // Margins are whole pixels: at scale 1.5 the top is 120 and the bottom 30.
    ui->verticalLayout_2->setContentsMargins(0, int(80 * scale), 0, int(20 * scale));
    CSpellingBeeSkin::apply(this);
}

Dialog_Invitation::~Dialog_Invitation()
{
    delete ui;
}
