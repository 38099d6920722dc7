#ifndef WIDGET_BOOKSHELF_CONTENT_H
#define WIDGET_BOOKSHELF_CONTENT_H

#include <QHash>
#include <QWidget>

class QStackedLayout;
class Widget_BookShelfList;

// The content area of the bookshelf: one page at a time (1 the book list,
// 6 the typing competition, ...).
class Widget_Bookshelf_Content : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBookListPage = 1;

    explicit Widget_Bookshelf_Content(QWidget *parent = nullptr);

    void toggleBookShelf(int page);
    int currentPage() const { return m_page; }
    Widget_BookShelfList *getBookShelfList() const { return m_bookList; }

private:
    QWidget *pageWidget(int page);

    QStackedLayout *m_stack = nullptr;
    Widget_BookShelfList *m_bookList = nullptr;
    QHash<int, QWidget *> m_pages;
    int m_page = 0;
};

#endif // WIDGET_BOOKSHELF_CONTENT_H
