#ifndef WIDGET_CREATION_PLANE2_H
#define WIDGET_CREATION_PLANE2_H

#include "ui/creation/Widget_AutoClose.h"

struct T_ItemData;
class CreationControlItemDelegate;
class CreationControlItemModel;
class QListView;
namespace Ui {
class Widget_Creation_Plane2;
}

// The editing panel opened from the editor's lower floating button: font
// size, family and colour, bold, italics, underline, divider, clipboard,
// undo and redo, centred text. It keeps its entries' marks in step with the
// clicks that the editor carries out.
class Widget_Creation_Plane2 : public Widget_AutoClose
{
    Q_OBJECT
public:
    explicit Widget_Creation_Plane2(QWidget *parent = nullptr);
    ~Widget_Creation_Plane2() override;

    void toggleItem(int id);
    void setItemEnabled(int id, bool enabled);
    QListView *listView() const;
    CreationControlItemModel *model() const { return m_model; }
    CreationControlItemDelegate *delegate() const { return m_delegate; }

    // Connected by hand: their names are not the form's auto-connections.
    void on_EnterItem(T_ItemData *pItem);
    void on_Creation_Btn_Press(T_ItemData *pItem);

signals:
    void sig_EnterItem(T_ItemData *pItem);
    // One of its items was pressed.
    void sig_Creation_Btn_Press(T_ItemData *pItem);

private:
    Ui::Widget_Creation_Plane2 *ui;
    CreationControlItemModel *m_model = nullptr;
    CreationControlItemDelegate *m_delegate = nullptr;
};

#endif // WIDGET_CREATION_PLANE2_H
