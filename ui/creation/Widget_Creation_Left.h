#ifndef WIDGET_CREATION_LEFT_H
#define WIDGET_CREATION_LEFT_H

#include <QPointer>
#include <QWidget>

struct T_Book;
struct T_Chapter;
class CPublicManager;
class QPropertyAnimation;
class Widget_BookListPreview;
class Widget_RecycleBin;

namespace Ui {
class Widget_Creation_Left;
}

struct CWindowKit;

// The 200-pixel column on the left of the writing window: the volume and
// chapter tree of the open book, the book's name at its foot, the book-list
// preview that slides up over the tree, and the chapter recycle bin.
class Widget_Creation_Left : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSlideMs = 200;
    // Usage flag recorded when the author opens the book-list preview.
    static constexpr int kPreviewUsageFlag = 5;

    explicit Widget_Creation_Left(QWidget *parent = nullptr);
    // The coordinator's parts, handed over by the window that holds this one.
    void setWindowKit(const CWindowKit &kit);
    ~Widget_Creation_Left() override;

    void setBook(T_Book *book, T_Chapter *chapter);
    T_Book *book() const { return m_book; }
    void closeRecycleBin();
    void closePreview();
    void openRecycleBin();

    Widget_BookListPreview *preview() const { return m_preview; }
    Widget_RecycleBin *recycleBin() const;
    QPropertyAnimation *previewAnimation() const { return m_previewAnimation; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    const CWindowKit *m_kit = nullptr;
    void scaleForm(double s);
    void togglePreview();
    void slidePreview(bool shown);

    Widget_BookListPreview *m_preview = nullptr;
    QPropertyAnimation *m_previewAnimation = nullptr;
    QPointer<Widget_RecycleBin> m_recycleBin;
    T_Book *m_book = nullptr;
    CPublicManager *m_publicManager = nullptr;
    Ui::Widget_Creation_Left *ui;
};

#endif // WIDGET_CREATION_LEFT_H
