#ifndef WIDGET_CREATION_PLANE1_H
#define WIDGET_CREATION_PLANE1_H

#include <QWidget>

class CreationControlItemDelegate;
class CreationControlItemModel;
struct T_ItemData;
class QListView;
namespace Ui {
class Widget_Creation_Plane1;
}

// The tool panel opened from the top bar's setup button: export, import,
// outline, random names and the other writing tools. A Qt pop-up: a press
// outside closes it; its items all close it when pressed.
class Widget_Creation_Plane1 : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Creation_Plane1(QWidget *parent = nullptr);
    ~Widget_Creation_Plane1() override;

    QListView *listView() const;
    CreationControlItemModel *model() const { return m_model; }
    CreationControlItemDelegate *delegate() const { return m_delegate; }
    // Time of day in milliseconds of the last hide; 0 before the first.
    int closeTime() const { return m_closeTime; }
    void setCloseTime(int msecs) { m_closeTime = msecs; }

signals:
    // One of its items was pressed.
    void sig_Creation_Btn_Press(T_ItemData *pItem);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    Ui::Widget_Creation_Plane1 *ui;
    CreationControlItemModel *m_model = nullptr;
    CreationControlItemDelegate *m_delegate = nullptr;
    int m_closeTime = 0;
};

#endif // WIDGET_CREATION_PLANE1_H
