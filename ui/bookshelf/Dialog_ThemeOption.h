#ifndef DIALOG_THEMEOPTION_H
#define DIALOG_THEMEOPTION_H

#include <QDialog>

namespace Ui {
class Dialog_ThemeOption;
}

// The first-run theme choice: white, black, green and geek, numbered 0 to 3;
// the caller reads the checked one however the dialog was closed.
class Dialog_ThemeOption : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_ThemeOption(QWidget *parent = nullptr);
    ~Dialog_ThemeOption() override;

    int checkedTheme() const;
    void setCheckedTheme(int index);

private:
    Ui::Dialog_ThemeOption *ui = nullptr;
};

#endif // DIALOG_THEMEOPTION_H
