#ifndef DIALOG_BOOKIMPORTRULE_H
#define DIALOG_BOOKIMPORTRULE_H

#include <QDialog>

class CBaseTitleBar;
class QPushButton;
namespace Ui {
class Dialog_BookImportRule;
}

// What a text file must look like to be imported as a book: shown before
// every import's file chooser. Both buttons let the import go on.
class Dialog_BookImportRule : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_BookImportRule(QWidget *parent = nullptr);
    ~Dialog_BookImportRule() override;

    CBaseTitleBar *titleBar() const { return m_title; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    CBaseTitleBar *m_title = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
    Ui::Dialog_BookImportRule *ui = nullptr;
};

#endif // DIALOG_BOOKIMPORTRULE_H
