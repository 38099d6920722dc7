#include "ui/bookshelf/Widget_Bookshelf_Content.h"

#include "ui/bookshelf/Widget_BookShelfList.h"

#include <QStackedLayout>

Widget_Bookshelf_Content::Widget_Bookshelf_Content(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Bookshelf_Content"));
    m_stack = new QStackedLayout(this);
    m_bookList = new Widget_BookShelfList(this);
    m_pages.insert(kBookListPage, m_bookList);
    m_stack->addWidget(m_bookList);
}

QWidget *Widget_Bookshelf_Content::pageWidget(int page)
{
    // Pages other than the book list are created on first use.
    QWidget *widget = m_pages.value(page);
    if (!widget) {
        widget = new QWidget(this);
        widget->setObjectName(QStringLiteral("bookshelfPage%1").arg(page));
        m_pages.insert(page, widget);
        m_stack->addWidget(widget);
    }
    return widget;
}

void Widget_Bookshelf_Content::toggleBookShelf(int page)
{
    m_stack->setCurrentWidget(pageWidget(page));
    m_page = page;
}
