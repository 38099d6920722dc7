#ifndef WIDGET_BOOKLISTPREVIEW_H
#define WIDGET_BOOKLISTPREVIEW_H

#include <QWidget>

struct T_Book;
class CBookListDelegate;
class CBookListModel;
class QListView;
class QScrollBar;
namespace Ui {
class Widget_BookListPreview;
}

// The writing window's narrow list of book covers: every book of the shelf
// as a tile, the open one highlighted; a click opens another book. It reads
// the shelf afresh each time it is shown.
class Widget_BookListPreview : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool preview READ preview WRITE setPreview NOTIFY previewChanged)
public:
    explicit Widget_BookListPreview(QWidget *parent = nullptr);
    ~Widget_BookListPreview() override;

    bool preview() const { return m_preview; }
    void setPreview(bool preview);

    QListView *listView() const { return m_listView; }
    QScrollBar *outerScrollBar() const { return m_scrollBar; }
    CBookListModel *model() const { return m_model; }
    CBookListDelegate *delegate() const { return m_delegate; }

    static constexpr int kReloadDelayMs = 500;

signals:
    void previewChanged(bool preview);
    // The author chose a book to write in.
    void bookOpened(T_Book *book);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void reload();

    bool m_preview = false;
    QScrollBar *m_scrollBar = nullptr;
    double m_scale = 1.0;
    QListView *m_listView = nullptr;
    CBookListModel *m_model = nullptr;
    CBookListDelegate *m_delegate = nullptr;
    Ui::Widget_BookListPreview *ui = nullptr;
};

#endif // WIDGET_BOOKLISTPREVIEW_H
