/*
 * Shows the focus modes in a pop-up list and sends presses out through its own signal. The
 * selection does not move on the press itself: it moves when on_Creation_Btn_Press() is called
 * with the item. Hiding the panel records the time, which closeTime() offers to the code that
 * opens it.
 */
#include "ui/creation/Widget_Creation_Plane3.h"
#include "ui_Widget_Creation_Plane3.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "ui/creation/CreationControlItemDelegate.h"
#include "ui/creation/CreationControlItemModel.h"
#include "ui/creation/T_ItemData.h"
#include "ui/common/CFramelessWindow.h"

Widget_Creation_Plane3::Widget_Creation_Plane3(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_Creation_Plane3)
{
    ui->setupUi(this);
    CFramelessWindow::framePictured(this, Qt::Popup | Qt::NoDropShadowWindowHint);
    m_model = new CreationControlItemModel(CreationControlItemModel::FocusModes, this);
    QListView *list = ui->creation_plane3_listview;
    m_delegate = CreationControlItemDelegate::install(CreationControlItemModel::FocusModes, list,
                                                      m_model->getItems());
    const double s = DPIAdapter::getInstance()->getScale();
    list->setSpacing(int(4 * s));
    ui->verticalLayout_3->setContentsMargins(int(4 * s), int(12 * s), int(4 * s), int(4 * s));
    // The products are cut to whole pixels: at a scale of 1.25 the bottom margin is 36, from
    // 36.25.
    ui->verticalLayout_2->setContentsMargins(int(14 * s), int(14 * s), int(14 * s), int(29 * s));
    list->setModel(m_model);
    connect(m_delegate, &CreationControlItemDelegate::sig_Creation_Btn_Press, this,
            &Widget_Creation_Plane3::sig_Creation_Btn_Press);
}

Widget_Creation_Plane3::~Widget_Creation_Plane3()
{
    delete ui;
}

QListView *Widget_Creation_Plane3::listView() const
{
    return ui->creation_plane3_listview;
}

void Widget_Creation_Plane3::on_Creation_Btn_Press(T_ItemData *pItem)
{
    // Null, separators and disabled entries leave the selection as it is.
    if (!pItem || pItem->kind == 101 || !pItem->enabled)
        return;
    // Items of other groups may be passed in too; only group 3 belongs to this choice.
    if (pItem->group == 3)
        m_model->selectItemById(pItem->id);
}

void Widget_Creation_Plane3::hideEvent(QHideEvent *event)
{
    // Covers both an explicit hide and a close by an outside press.
    m_closeTime = CCommonHelper::currentTimeMsecs();
    QWidget::hideEvent(event);
}
