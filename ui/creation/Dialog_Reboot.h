#ifndef DIALOG_REBOOT_H
#define DIALOG_REBOOT_H

#include <QDialog>

namespace Ui {
class Dialog_Reboot;
}

// Asks what the power button of the writing lock should do: shut the
// computer down (0), restart it (1) or put it to sleep (2). Only the choices
// the system allows can be picked; the first of them is picked at start.
class Dialog_Reboot : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_Reboot(QWidget *parent = nullptr);
    ~Dialog_Reboot() override;

    int choice() const;
    void setChoice(int choice);

private:
    void offerWhatTheSystemAllows();

    Ui::Dialog_Reboot *ui;
};

#endif // DIALOG_REBOOT_H
