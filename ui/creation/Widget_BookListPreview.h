#ifndef WIDGET_BOOKLISTPREVIEW_H
#define WIDGET_BOOKLISTPREVIEW_H

#include <QWidget>

class QListWidget;

// The book list that slides up over the tree in the writing window's left
// bar. The bar moves it; the panel only keeps whether it is shown.
class Widget_BookListPreview : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool preview READ preview WRITE setPreview NOTIFY previewChanged)
public:
    explicit Widget_BookListPreview(QWidget *parent = nullptr);

    bool preview() const { return m_preview; }
    void setPreview(bool preview);
    QListWidget *list() const { return m_list; }

signals:
    void previewChanged(bool preview);

private:
    void loadBooks();

    QListWidget *m_list = nullptr;
    bool m_preview = false;
};

#endif // WIDGET_BOOKLISTPREVIEW_H
