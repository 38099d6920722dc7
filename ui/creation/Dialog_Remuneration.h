#ifndef DIALOG_REMUNERATION_H
#define DIALOG_REMUNERATION_H

#include <QDialog>

namespace Ui {
class Dialog_Remuneration;
}

// Sets the open book's remuneration rate in yuan per thousand characters.
class Dialog_Remuneration : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_Remuneration(QWidget *parent = nullptr);
    ~Dialog_Remuneration() override;

    void setRate(double rate);
    double rate() const;
    void onConfirm();

private:
    Ui::Dialog_Remuneration *ui;
};

#endif // DIALOG_REMUNERATION_H
