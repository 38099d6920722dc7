#include "ui/common/CBaseTitleBar.h"

#include "ui_CBaseTitleBar.h"

CBaseTitleBar::CBaseTitleBar(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CBaseTitleBar)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("CBaseTitleBar"));
    // The round window buttons belong to another platform's look.
    ui->btnCloseMac->hide();
    ui->btnMinMac->hide();
    ui->btnMaxMac->hide();
    connect(ui->btn_close_popup, &QPushButton::clicked, this, &CBaseTitleBar::sig_close);
}

CBaseTitleBar::~CBaseTitleBar()
{
    delete ui;
}

void CBaseTitleBar::setTitle(const QString &title)
{
    // A window named after its bar's earlier text follows the new one.
    QWidget *owner = window();
    if (owner != this && (owner->windowTitle().isEmpty() || owner->windowTitle() == ui->CommonLabelTitle->text()))
        owner->setWindowTitle(title);
    ui->CommonLabelTitle->setText(title);
}

QString CBaseTitleBar::title() const
{
    return ui->CommonLabelTitle->text();
}

QPushButton *CBaseTitleBar::closeButton() const
{
    return ui->btn_close_popup;
}
