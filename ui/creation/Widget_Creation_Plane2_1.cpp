/*
 * Offers two lists through one view and one delegate, with a separate model for each list. The
 * view has no model until setList() picks one, so that call must come before the panel has
 * anything to show. Presses leave through the panel's signal, and on_Creation_Btn_Press() hands an
 * item back to both models.
 */
#include "ui/creation/Widget_Creation_Plane2_1.h"
#include "ui/creation/T_ItemData.h"
#include "ui_Widget_Creation_Plane2_1.h"

#include "common/DPIAdapter.h"
#include "ui/creation/CreationControlItemDelegate.h"
#include "ui/creation/CreationControlItemModel.h"

Widget_Creation_Plane2_1::Widget_Creation_Plane2_1(QWidget *parent)
    : Widget_AutoClose(parent)
    , ui(new Ui::Widget_Creation_Plane2_1)
{
    ui->setupUi(this);
    m_sizeModel = new CreationControlItemModel(CreationControlItemModel::FontSizes);
    m_familyModel = new CreationControlItemModel(CreationControlItemModel::FontFamilies);
    QListView *list = ui->creation_plane2_1_listview;
    m_delegate = CreationControlItemDelegate::install(CreationControlItemModel::FontSizes, list);
    const double s = DPIAdapter::getInstance()->getScale();
    list->setSpacing(int(4 * s));
    ui->verticalLayout_3->setContentsMargins(int(4 * s), int(12 * s), int(4 * s), int(4 * s));
    ui->verticalLayout_2->setContentsMargins(int(12 * s), int(12 * s), int(12 * s), int(12 * s));
    connect(m_delegate, &CreationControlItemDelegate::sig_Creation_Btn_Press, this,
            &Widget_Creation_Plane2_1::sig_Creation_Btn_Press);
}

void Widget_Creation_Plane2_1::on_Creation_Btn_Press(T_ItemData *pItem)
{
    // Both models get the item, with no test here for null or for the list it came from.
    m_sizeModel->on_Creation_Btn_Press(pItem);
    m_familyModel->on_Creation_Btn_Press(pItem);
}

Widget_Creation_Plane2_1::~Widget_Creation_Plane2_1()
{
    // The two models have no parent: the panel owns them.
    ui->creation_plane2_1_listview->setModel(nullptr);
    // The view is a child widget and still exists here, so it was detached from its model first.
    delete m_sizeModel;
    delete m_familyModel;
    delete ui;
}

QListView *Widget_Creation_Plane2_1::listView() const
{
    return ui->creation_plane2_1_listview;
}

void Widget_Creation_Plane2_1::setList(int type)
{
    CreationControlItemModel *model = type == CreationControlItemModel::FontSizes      ? m_sizeModel
                                      : type == CreationControlItemModel::FontFamilies ? m_familyModel
                                                                                        : nullptr;
    if (!model)
        return;
    // The delegate keeps its own items, so they are swapped together with the view's model;
    // changing only one would leave the two on different lists.
    m_delegate->setItems(model->getItems());
    ui->creation_plane2_1_listview->setModel(model);
}

void Widget_Creation_Plane2_1::leaveEvent(QEvent *event)
{
    // Sent before the base class handles the event, so directly connected slots run first.
    emit sig_Plane2_1_hide();
    Widget_AutoClose::leaveEvent(event);
}
