#ifndef CCREATIONTREE_H
#define CCREATIONTREE_H

#include <QObject>
#include <QPointer>

struct T_Book;
struct T_Chapter;
class QListWidget;
class QWidget;

// The chapter list the left bar hosts until the volume tree takes its
// place: the same calls the tree's controller offers (getView, loadBook,
// selectChapter, sigRecycle), over a flat list of the book's live chapters.
// A click opens the chapter in the editor.
class CCreationTree : public QObject
{
    Q_OBJECT
public:
    static CCreationTree *getInstance();

    QWidget *getView();
    void loadBook(T_Book *book, T_Chapter *chapter);
    void selectChapter(T_Chapter *chapter);
    void openRecycleBin() { emit sigRecycle(); }
    int currentChapterId() const { return m_currentId; }

signals:
    void sigRecycle();

private:
    CCreationTree() = default;
    void onRowClicked(int row);
    void markRow(int localChapterId);

    QPointer<QListWidget> m_view;
    T_Book *m_book = nullptr;
    int m_currentId = 0;
};

#endif // CCREATIONTREE_H
