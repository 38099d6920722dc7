#ifndef DIALOG_BINDPHONE_H
#define DIALOG_BINDPHONE_H

#include <QDialog>

// The bind-phone dialog; accepted when the phone was bound.
class Dialog_BindPhone : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_BindPhone(QWidget *parent = nullptr);
};

#endif // DIALOG_BINDPHONE_H
