#ifndef WIDGET_CREATION_LEFT_H
#define WIDGET_CREATION_LEFT_H

#include <QWidget>

struct T_Book;
struct T_Chapter;

// The left panel of the writing window (volume tree, outline and previews).
class Widget_Creation_Left : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Creation_Left(QWidget *parent = nullptr);

    void openPreview(QWidget *preview);
    void closePreview();
    bool hasPreview() const { return m_preview != nullptr; }
    // Shows the book in the volume tree, opening the chapter when given.
    void setBook(T_Book *book, T_Chapter *chapter);

private:
    QWidget *m_preview = nullptr;
};

#endif // WIDGET_CREATION_LEFT_H
