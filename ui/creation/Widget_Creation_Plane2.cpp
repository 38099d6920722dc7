/*
 * Shows the editing entries of one model in a list and reports hovers and presses from the
 * delegate through its own signals. The constructor connects a press to the outgoing signal only.
 * The marks change when on_Creation_Btn_Press() is called with the item, so the owner decides when
 * a press has taken effect.
 */
#include "ui/creation/Widget_Creation_Plane2.h"
#include "ui_Widget_Creation_Plane2.h"

#include "common/DPIAdapter.h"
#include "ui/creation/CreationControlItemDelegate.h"
#include "ui/creation/CreationControlItemModel.h"
#include "ui/creation/T_ItemData.h"

Widget_Creation_Plane2::Widget_Creation_Plane2(QWidget *parent)
    : Widget_AutoClose(parent)
    , ui(new Ui::Widget_Creation_Plane2)
{
    ui->setupUi(this);
    m_model = new CreationControlItemModel(CreationControlItemModel::EditPanel, this);
    QListView *list = ui->creation_plane2_listview;
    m_delegate = CreationControlItemDelegate::install(CreationControlItemModel::EditPanel, list,
                                                      m_model->getItems());
    const double s = DPIAdapter::getInstance()->getScale();
    list->setSpacing(int(4 * s));
    ui->verticalLayout_2->setContentsMargins(4, int(12 * s), 4, int(4 * s));
    ui->horizontalLayout->setContentsMargins(int(14 * s), int(14 * s), int(14 * s), int(29 * s));
    list->setModel(m_model);
    connect(m_delegate, &CreationControlItemDelegate::sig_EnterItem, this, &Widget_Creation_Plane2::on_EnterItem);
    connect(m_delegate, &CreationControlItemDelegate::sig_Creation_Btn_Press, this,
            &Widget_Creation_Plane2::sig_Creation_Btn_Press);
}

Widget_Creation_Plane2::~Widget_Creation_Plane2()
{
    // Frees the form object only; the model is a child of the panel and goes with the base
    // destructor.
    delete ui;
}

QListView *Widget_Creation_Plane2::listView() const
{
    return ui->creation_plane2_listview;
}

void Widget_Creation_Plane2::toggleItem(int id)
{
    m_model->toggleItemById(id);
}

void Widget_Creation_Plane2::setItemEnabled(int id, bool enabled)
{
    m_model->setItemEnabled(id, enabled);
}

void Widget_Creation_Plane2::on_EnterItem(T_ItemData *pItem)
{
    emit sig_EnterItem(pItem);
}

void Widget_Creation_Plane2::on_Creation_Btn_Press(T_ItemData *pItem)
{
    // A separator or a disabled entry flips no mark: the editor ran nothing.
    if (!pItem || pItem->kind == 101 || !pItem->enabled)
        return;
    switch (pItem->id) {
    // The state is flipped on this panel's own entry, looked up by id, and only while that entry
    // is enabled: 1 becomes 2, and 2 or another value becomes 1.
    case 21:
        if (T_ItemData *centre = m_model->findItem(21)) {
            if (centre->enabled)
                centre->state = centre->state == 1 ? 2 : 1;
        }
        break;
    case 29:
    case 30:
    case 31: m_model->toggleItemById(pItem->id); break;
    case 33: m_model->setItemEnabled(21, true); break;
    case 34:
    case 35: m_model->setItemEnabled(21, false); break;
    // Entries 27 and 28 take over the name of the pressed item, so they show the latest choice
    // made with 36 or 37.
    case 36: m_model->setItemName(27, pItem->name); break;
    case 37: m_model->setItemName(28, pItem->name); break;
    default: break;
    }
    // Entry 21's state is written straight into the item, which sends no model signal, so the list
    // needs this repaint.
    listView()->viewport()->update();
}
