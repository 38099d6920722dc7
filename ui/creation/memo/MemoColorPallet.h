#ifndef MEMOCOLORPALLET_H
#define MEMOCOLORPALLET_H

#include <QWidget>

namespace Ui {
class MemoColorPallet;
}

// The popup in which the author picks a note's colour: one button per note
// colour. Choosing keeps it open; a click outside closes it.
class MemoColorPallet : public QWidget
{
    Q_OBJECT
public:
    explicit MemoColorPallet(QWidget *parent = nullptr);
    ~MemoColorPallet() override;

    void setCurrentColor(const QString &color);
    Ui::MemoColorPallet *form() const { return ui; }

signals:
    void sig_color(const QString &color);
    void sig_closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::MemoColorPallet *ui;
};

#endif // MEMOCOLORPALLET_H
