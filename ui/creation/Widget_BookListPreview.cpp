/*
 * Refills a list of book names whenever the preview is switched on, then announces the state;
 * switching it off leaves the rows in place.
 */
#include "ui/creation/Widget_BookListPreview.h"

#include "db/DbBookRecords.h"
#include "manager/CPublicManager.h"

#include <QListWidget>
#include <QVBoxLayout>

Widget_BookListPreview::Widget_BookListPreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_BookListPreview"));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("bookListPreview"));
    layout->addWidget(m_list);
}

void Widget_BookListPreview::setPreview(bool preview)
{
    m_preview = preview;
    if (preview)
        loadBooks();
    // Emitted on every call, even when the value stays the same.
    emit previewChanged(preview);
}

void Widget_BookListPreview::loadBooks()
{
    m_list->clear();
    for (T_Book *book : CPublicManager::getInstance()->bookList()) {
        // Null entries and books of another status get no row.
        if (book && book->status == 1)
            m_list->addItem(book->bookName);
    }
}
