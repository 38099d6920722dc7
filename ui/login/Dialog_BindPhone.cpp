#include "ui/login/Dialog_BindPhone.h"

Dialog_BindPhone::Dialog_BindPhone(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_BindPhone"));
}
