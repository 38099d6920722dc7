#ifndef DIALOG_INVITATION_H
#define DIALOG_INVITATION_H

#include <QDialog>

namespace Ui {
class Dialog_Invitation;
}

// The notice that the invitation is on the clipboard, ready to be pasted
// into a chat. Frameless, moved by dragging, closed by its button or Escape.
class Dialog_Invitation : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_Invitation(QWidget *parent = nullptr);
    ~Dialog_Invitation() override;

private:
    Ui::Dialog_Invitation *ui = nullptr;
};

#endif // DIALOG_INVITATION_H
