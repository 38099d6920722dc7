#include "ui/creation/Widget_Creation_Left.h"

Widget_Creation_Left::Widget_Creation_Left(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Creation_Left"));
}

void Widget_Creation_Left::openPreview(QWidget *preview)
{
    closePreview();
    m_preview = preview;
    if (m_preview)
        m_preview->show();
}

void Widget_Creation_Left::closePreview()
{
    if (m_preview)
        m_preview->hide();
    m_preview = nullptr;
}
