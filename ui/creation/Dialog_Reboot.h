#ifndef DIALOG_REBOOT_H
#define DIALOG_REBOOT_H

#include <QDialog>

class QButtonGroup;

// Asks what the power button of the writing lock should do: shut the
// computer down (0), restart it (1) or put it to sleep (2).
class Dialog_Reboot : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_Reboot(QWidget *parent = nullptr);

    int choice() const;
    void setChoice(int choice);

private:
    QButtonGroup *m_group = nullptr;
};

#endif // DIALOG_REBOOT_H
