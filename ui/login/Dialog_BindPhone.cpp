#include "ui/login/Dialog_BindPhone.h"

#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CEscapeFilter.h"

#include <QVBoxLayout>

Dialog_BindPhone::Dialog_BindPhone(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_BindPhone"));
    auto *layout = new QVBoxLayout(this);
    auto *titleBar = new CBaseTitleBar(this);
    layout->addWidget(titleBar);
    layout->addStretch(1);
    connect(titleBar, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    CEscapeFilter::install(this);
}
