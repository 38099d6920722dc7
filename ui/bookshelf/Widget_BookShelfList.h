#ifndef WIDGET_BOOKSHELFLIST_H
#define WIDGET_BOOKSHELFLIST_H

#include <QPointer>
#include <QWidget>

class CBookListDelegate;
class CBookListModel;
class CIconButton;
class CJobManager;
class CPublicManager;
class QListView;
class QPropertyAnimation;
class QPushButton;
class QStringListModel;
struct T_Book;
struct TC_Books_AddBook;
namespace Ui {
class Widget_BookShelfList;
}

struct CWindowKit;

// The bookshelf page: the author's books as cards with an add-book card at
// the end, the recycle-bin button and the outline ball. Every change to a
// book goes through the job manager; the coordinator moves the rows.
class Widget_BookShelfList : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_BookShelfList(QWidget *parent = nullptr);
    // The coordinator's parts, handed over by the window that holds this one.
    void setWindowKit(const CWindowKit &kit) { m_kit = &kit; }
    ~Widget_BookShelfList() override;

    void initData();
    // Older name of initData, kept for the bookshelf window.
    void loadBooks() { initData(); }
    void initCover();
    void addBook(TC_Books_AddBook &request, int row, bool select);
    void removeBook(int row, T_Book *book);
    void insertRow(int row);
    void refreshRow(int row);
    void closePopups();
    void openOutline(T_Book *book);

    QListView *listView() const { return m_listView; }
    CBookListModel *model() const { return m_model; }
    CBookListDelegate *delegate() const { return m_delegate; }
    QStringListModel *coverModel() const { return m_coverModel; }
    QPushButton *outlineBall() const { return m_outlineBall; }
    CIconButton *recycleButton() const { return m_recycleButton; }
    QPropertyAnimation *ballAnimation() const { return m_ballAnimation; }

    // The folder of the system covers under the program folder.
    static QString coverFolder();

public slots:
    void onCreate();
    void onCreateOutline();
    void onImport();
    void onInfo(int localBookId, int index);
    void onDelete(int localBookId, const QString &bookName, int index);
    void onOpen(int localBookId);
    void onExport(int localBookId);
    void onOutlineOpen(int localBookId);
    void onRecycle();
    void showOutlineBall();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    const CWindowKit *m_kit = nullptr;
    void fitRecycleButton();
    T_Book *createBook(const QString &title);
    T_Book *editableBook(int localBookId) const;
    // A book a dialog was opened for went while it ran (deleted for good on
    // another computer).
    void tellBookDeleted();
    void animateBall(int x);

    CPublicManager *m_publicManager = nullptr;
    CJobManager *m_jobManager = nullptr;
    QStringListModel *m_coverModel = nullptr;
    QPointer<QWidget> m_outlineView;
    QPropertyAnimation *m_ballAnimation = nullptr;
    QPushButton *m_outlineBall = nullptr;
    CIconButton *m_recycleButton = nullptr;
    double m_scale = 1.0;
    QListView *m_listView = nullptr;
    CBookListModel *m_model = nullptr;
    CBookListDelegate *m_delegate = nullptr;
    Ui::Widget_BookShelfList *ui = nullptr;
};

#endif // WIDGET_BOOKSHELFLIST_H
