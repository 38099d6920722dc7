#ifndef DIALOG_WRITINGLOCK_H
#define DIALOG_WRITINGLOCK_H

#include <QDialog>

namespace Ui {
class Dialog_WritingLock;
}

class CWindowToasts;

// Asks for the target of the writing lock, a number of words or of minutes
// of writing, checks it and stores it in the author's lock record.
class Dialog_WritingLock : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMinWords = 1000;
    static constexpr int kMaxWords = 200000;
    static constexpr int kMinMinutes = 10;
    static constexpr int kMaxMinutes = 1440;

    explicit Dialog_WritingLock(CWindowToasts &toasts, QWidget *parent = nullptr);
    ~Dialog_WritingLock() override;

    void checkInput();

private:
    CWindowToasts &m_toasts;
    void switchMode(int id);

    Ui::Dialog_WritingLock *ui;
};

#endif // DIALOG_WRITINGLOCK_H
