/*
 * Shows the import rules in the common book dialog frame and closes on either button.
 */
#include "ui/bookshelf/Dialog_BookImportRule.h"
#include "ui_Dialog_BookImportRule.h"

#include "ui/bookshelf/BookDialogFrame.h"
#include "ui/common/CBaseTitleBar.h"

#include <QPushButton>

Dialog_BookImportRule::Dialog_BookImportRule(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Dialog_BookImportRule)
{
    ui->setupUi(this);
    BookDialogFrame::attach(this, ui->Dialog_BookImportRule_Bg, ui->widgetTitle, ui->widgetContent);
    m_title = ui->widgetTitle;
    m_title->setTitle(tr("Book Import Rule"));
    m_confirm = ui->btnConfirm;
    m_cancel = ui->btnCancel;
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    // Cancel accepts as well, so a caller that tests the result goes on with the import whichever
    // button was clicked.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::accept);
}

Dialog_BookImportRule::~Dialog_BookImportRule()
{
    delete ui;
}
