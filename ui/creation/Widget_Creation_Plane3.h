#ifndef WIDGET_CREATION_PLANE3_H
#define WIDGET_CREATION_PLANE3_H

#include <QWidget>

struct T_ItemData;
class CreationControlItemDelegate;
class CreationControlItemModel;
class QListView;
namespace Ui {
class Widget_Creation_Plane3;
}

// The focus-mode panel opened from the editor's upper floating button:
// none, line focus, paragraph focus; exactly the chosen one is marked.
class Widget_Creation_Plane3 : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Creation_Plane3(QWidget *parent = nullptr);
    ~Widget_Creation_Plane3() override;

    QListView *listView() const;
    CreationControlItemModel *model() const { return m_model; }
    int closeTime() const { return m_closeTime; }
    void setCloseTime(int msecs) { m_closeTime = msecs; }

    // Connected by hand: the name is not one of the form's auto-connections.
    void on_Creation_Btn_Press(T_ItemData *pItem);

signals:
    // One of its items was pressed.
    void sig_Creation_Btn_Press(T_ItemData *pItem);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    Ui::Widget_Creation_Plane3 *ui;
    CreationControlItemModel *m_model = nullptr;
    CreationControlItemDelegate *m_delegate = nullptr;
    int m_closeTime = 0;
};

#endif // WIDGET_CREATION_PLANE3_H
