#include "ui/creation/Widget_Creation_Left.h"

#include "volume/CBookVolumeController.h"

#include <QQuickWidget>
#include <QVBoxLayout>

Widget_Creation_Left::Widget_Creation_Left(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Creation_Left"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CBookVolumeController::getInstance()->getView());
}

void Widget_Creation_Left::setBook(T_Book *book, T_Chapter *chapter)
{
    if (book)
        CBookVolumeController::getInstance()->loadBook(book, chapter);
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
