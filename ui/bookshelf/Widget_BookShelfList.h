#ifndef WIDGET_BOOKSHELFLIST_H
#define WIDGET_BOOKSHELFLIST_H

#include <QListWidget>

struct T_Book;
struct TC_Books_AddBook;

// The book list of the bookshelf: one row per book of the shared model,
// the most recently changed book first.
class Widget_BookShelfList : public QListWidget
{
    Q_OBJECT
public:
    explicit Widget_BookShelfList(QWidget *parent = nullptr);

    void loadBooks();
    void addBook(TC_Books_AddBook &request, int row, bool select);
    void removeBook(T_Book *book);
    void insertRow(T_Book *book);
    void refreshRow(T_Book *book);

    // Row of the book with that local id, or -1.
    int rowOfBook(int localBookId) const;

signals:
    // The author asked to write in the book.
    void sig_open(int localBookId);

private:
    void openBook(int localBookId);
    QListWidgetItem *makeItem(int localBookId, const QString &name) const;
};

#endif // WIDGET_BOOKSHELFLIST_H
