/*
 * Takes a rate as text and lets the dialog be accepted only when the number lies in range. Each
 * text change, typed or set by code, clears the error and enables Confirm while the field is not
 * empty; the range is tested only on confirming. A refused rate leaves the dialog open with a
 * message.
 */
#include "ui/creation/Dialog_Remuneration.h"

#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CToolWindowSkin.h"
#include "ui_Dialog_Remuneration.h"

#include <QRegExpValidator>

namespace {

// 0.01 as a single-precision number, so that 0.01 itself passes.
constexpr double kMinimumRate = 0.009999999776482582;
constexpr double kMaximumRate = 10000.0;

} // namespace

Dialog_Remuneration::Dialog_Remuneration(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Dialog_Remuneration)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("Dialog_Remuneration"));
    CToolWindowSkin::setUpFrame(this, ui->Dialog_Remuneration_Bg, ui->widgetTitle, tr("Remuneration"),
                                QSize(310, 200));
    ui->lineEdit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9.]+$"), Qt::CaseSensitive), this));
    ui->btnConfirm->setEnabled(false);
    connect(ui->widgetTitle, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnConfirm, &QPushButton::clicked, this, &Dialog_Remuneration::onConfirm);
    connect(ui->lineEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        ui->btnConfirm->setEnabled(!text.isEmpty());
        ui->lb_error->clear();
    });
}

Dialog_Remuneration::~Dialog_Remuneration()
{
    delete ui;
}

void Dialog_Remuneration::setRate(double rate)
{
    // Two decimals, so 12.5 appears as 12.50, cut to what the field can hold.
    ui->lineEdit->setText(QString::number(rate, 'f', 2).left(ui->lineEdit->maxLength()));
}

double Dialog_Remuneration::rate() const
{
    return ui->lineEdit->text().toDouble();
}

void Dialog_Remuneration::onConfirm()
{
    const double value = rate();
    // The lower bound is exclusive and the upper inclusive: 0.01 and 10000 pass, 0 and 10000.01 do
    // not.
    if (value > kMinimumRate && value <= kMaximumRate) {
        accept();
        return;
    }
    ui->lb_error->setText(tr("Remuneration range: 0.01 - 10000 yuan"));
}
