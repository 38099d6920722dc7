#ifndef DIALOG_WRITINGSETTINGS_H
#define DIALOG_WRITINGSETTINGS_H

#include <QDialog>

class CJobManager;
class CPublicManager;
class QCheckBox;
namespace Ui {
class Dialog_WritingSettings;
}

class CWindowToasts;

// Switches first-line indent, a blank line between paragraphs and the
// completion of paired punctuation. Confirming puts the flags into the
// shared editor settings at once and stores the whole record.
class Dialog_WritingSettings : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_WritingSettings(CWindowToasts &toasts, QWidget *parent = nullptr);
    ~Dialog_WritingSettings() override;

    QCheckBox *indentBox() const;
    QCheckBox *spacingBox() const;
    QCheckBox *punctuationBox() const;

private:
    CWindowToasts &m_toasts;
    void onConfirm();

    Ui::Dialog_WritingSettings *ui;
    CPublicManager *m_public = nullptr;
    CJobManager *m_jobs = nullptr;
};

#endif // DIALOG_WRITINGSETTINGS_H
