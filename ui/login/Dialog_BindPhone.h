#ifndef DIALOG_BINDPHONE_H
#define DIALOG_BINDPHONE_H

#include <QDialog>

namespace Ui {
class Dialog_BindPhone;
}

// Makes an author whose account has no phone number bind one after
// sign-in; accepted when the phone was bound. Escape does not close it.
class Dialog_BindPhone : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kCodeLength = 6;

    explicit Dialog_BindPhone(QWidget *parent = nullptr);
    ~Dialog_BindPhone() override;

private:
    void initUI();
    void initConnects();
    void refreshConfirm();
    void requestCode();
    void bind();

    Ui::Dialog_BindPhone *ui;
};

#endif // DIALOG_BINDPHONE_H
