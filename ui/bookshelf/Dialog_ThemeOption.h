#ifndef DIALOG_THEMEOPTION_H
#define DIALOG_THEMEOPTION_H

#include <QDialog>

class QButtonGroup;

// The first-run theme choice: four themes, numbered 0 to 3.
class Dialog_ThemeOption : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_ThemeOption(QWidget *parent = nullptr);

    int checkedTheme() const;
    void setCheckedTheme(int index);

private:
    QButtonGroup *m_group = nullptr;
};

#endif // DIALOG_THEMEOPTION_H
