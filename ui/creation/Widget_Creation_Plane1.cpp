#include "ui/creation/Widget_Creation_Plane1.h"

#include <QListView>
#include <QVBoxLayout>

Widget_Creation_Plane1::Widget_Creation_Plane1(QWidget *parent)
    : Widget_AutoClose(parent)
{
    setObjectName(QStringLiteral("Widget_Creation_Plane1"));
    setWindowTitle(QStringLiteral("Form"));
    setFixedSize(246, 510);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_creation_plane1"));
    outer->addWidget(body);
    auto *inner = new QVBoxLayout(body);
    inner->setSpacing(0);
    inner->setContentsMargins(14, 26, 14, 14);
    m_list = new QListView(body);
    m_list->setObjectName(QStringLiteral("creation_plane1_listview"));
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inner->addWidget(m_list);
}

void Widget_Creation_Plane1::hideEvent(QHideEvent *event)
{
    markClosed();
    Widget_AutoClose::hideEvent(event);
}
