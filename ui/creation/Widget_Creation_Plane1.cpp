/*
 * Fills a pop-up list from a tool model, installs a delegate on it, and passes the delegate's
 * presses on through the panel's own signal. Hiding the panel stores the time, which the top bar
 * checks before it shows the panel again.
 */
#include "ui/creation/Widget_Creation_Plane1.h"
#include "ui/creation/T_ItemData.h"
#include "ui_Widget_Creation_Plane1.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "ui/creation/CreationControlItemDelegate.h"
#include "ui/creation/CreationControlItemModel.h"
#include "ui/common/CFramelessWindow.h"

Widget_Creation_Plane1::Widget_Creation_Plane1(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_Creation_Plane1)
{
    ui->setupUi(this);
    CFramelessWindow::framePictured(this, Qt::Popup | Qt::NoDropShadowWindowHint);
    m_model = new CreationControlItemModel(CreationControlItemModel::ToolPanel, this);
    QListView *list = ui->creation_plane1_listview;
    m_delegate = CreationControlItemDelegate::install(CreationControlItemModel::ToolPanel, list,
                                                      m_model->getItems());
    const double s = DPIAdapter::getInstance()->getScale();
    list->setSpacing(int(6 * s));
    // The side margins stay at 14 while the others scale: at 1.5 the top is 39 and the bottom 21.
    ui->verticalLayout_2->setContentsMargins(14, int(26 * s), 14, int(14 * s));
    list->setModel(m_model);
    connect(m_delegate, &CreationControlItemDelegate::sig_Creation_Btn_Press, this,
            &Widget_Creation_Plane1::sig_Creation_Btn_Press);
}

Widget_Creation_Plane1::~Widget_Creation_Plane1()
{
    delete ui;
}

QListView *Widget_Creation_Plane1::listView() const
{
    return ui->creation_plane1_listview;
}

void Widget_Creation_Plane1::hideEvent(QHideEvent *event)
{
    // Stamped in the hide event, so a close that Qt makes on an outside press counts too.
    m_closeTime = CCommonHelper::currentTimeMsecs();
    QWidget::hideEvent(event);
}
