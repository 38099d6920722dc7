#ifndef WIDGET_RECYCLEBIN_H
#define WIDGET_RECYCLEBIN_H

#include <QWidget>

struct T_Book;
class QLabel;
class QListWidget;
class QStackedWidget;

// The chapter recycle bin of the open book: its recycled chapters, or an
// empty page when there are none.
class Widget_RecycleBin : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_RecycleBin(QWidget *parent = nullptr);

    void setBook(T_Book *book);
    QListWidget *list() const { return m_list; }
    bool isEmptyPage() const;

private:
    QStackedWidget *m_pages = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_empty = nullptr;
};

#endif // WIDGET_RECYCLEBIN_H
