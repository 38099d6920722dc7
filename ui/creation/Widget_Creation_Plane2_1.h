#ifndef WIDGET_CREATION_PLANE2_1_H
#define WIDGET_CREATION_PLANE2_1_H

#include "ui/creation/Widget_AutoClose.h"

class CreationControlItemDelegate;
class CreationControlItemModel;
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

signals:
    void sig_Plane2_1_hide();

protected:
    void leaveEvent(QEvent *event) override;

private:
    Ui::Widget_Creation_Plane2_1 *ui;
    CreationControlItemModel *m_sizeModel = nullptr;
    CreationControlItemModel *m_familyModel = nullptr;
    CreationControlItemDelegate *m_delegate = nullptr;
};

#endif // WIDGET_CREATION_PLANE2_1_H
