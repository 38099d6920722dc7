#ifndef WIDGET_CREATION_PLANE2_1_H
#define WIDGET_CREATION_PLANE2_1_H

#include "ui/creation/Widget_AutoClose.h"

class CreationControlItemDelegate;
class CreationControlItemModel;
struct T_ItemData;
class QListView;
namespace Ui {
class Widget_Creation_Plane2_1;
}

// The font sub-panel beside the editing panel: the font sizes or the font
// families, one list at a time. Leaving it asks the editor to hide it.
class Widget_Creation_Plane2_1 : public Widget_AutoClose
{
    Q_OBJECT
public:
    explicit Widget_Creation_Plane2_1(QWidget *parent = nullptr);
    ~Widget_Creation_Plane2_1() override;

    // 4 shows the font sizes, 5 the font families; other values change nothing.
    void setList(int type);
    QListView *listView() const;
    CreationControlItemModel *sizeModel() const { return m_sizeModel; }
    CreationControlItemModel *familyModel() const { return m_familyModel; }
    CreationControlItemDelegate *delegate() const { return m_delegate; }

    // Any tool item pressed in the writing window: a size or family
    // pressed becomes the selected one of its list.
    void on_Creation_Btn_Press(T_ItemData *pItem);

signals:
    void sig_Plane2_1_hide();
    // One of its items was pressed.
    void sig_Creation_Btn_Press(T_ItemData *pItem);

protected:
    void leaveEvent(QEvent *event) override;

private:
    Ui::Widget_Creation_Plane2_1 *ui;
    CreationControlItemModel *m_sizeModel = nullptr;
    CreationControlItemModel *m_familyModel = nullptr;
    CreationControlItemDelegate *m_delegate = nullptr;
};

#endif // WIDGET_CREATION_PLANE2_1_H
