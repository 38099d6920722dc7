#ifndef COUTLINECONTROLLER_H
#define COUTLINECONTROLLER_H

#include <QObject>
#include <QPointer>

#include <QQuickWidget>
class QWidget;
class COutlineModel;
class COutlineSortModel;
class COutlineBookModel;
class CWindowPlacement;
class CWindowToasts;
struct T_Book;
struct T_Outline;

// The object behind the outline view, a Qt Quick scene in a QQuickWidget.
class COutlineController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int checkState READ checkState WRITE setCheckState NOTIFY checkStateChanged)
public:
    enum ENUM_FILECHECK { ENUM_UNCHECKED = 0, ENUM_CHECKED = 1, ENUM_CHECKEDALL = 2 };
    Q_ENUM(ENUM_FILECHECK)

    static COutlineController *getInstance();

    // The toasts and the current main window the outline's tips and delete
    // question appear over; the writing window hands them over when it is
    // made. Until then a tip is only logged and the question has no parent.
    void setWindowParts(CWindowToasts *toasts, CWindowPlacement *placement);

    QWidget *getView();
    void addAllItem(T_Book *book);
    void addItem(T_Book *book, T_Outline *entry, bool append);
    void removeItem(T_Book *book, T_Outline *entry, bool remove);
    void refreshItem(T_Outline *entry);
    void removeBook(int localBookId);
    // Detaches the outline view from a window about to be deleted.
    void detachView();
    void setHeight(int height);

    int checkState() const { return m_checkState; }
    void setCheckState(int state);
    T_Book *shownBook() const { return m_book; }
    COutlineModel *model() const;
    COutlineSortModel *sortModel() const;
    COutlineBookModel *bookModel() const;
    QQuickWidget *view() const { return m_view; }

    Q_INVOKABLE void close();
    Q_INVOKABLE void hide();
    Q_INVOKABLE void showTip(const QString &tip);
    Q_INVOKABLE void toggleBook(int localId);
    Q_INVOKABLE int create(int type);
    Q_INVOKABLE bool create(int type, const QString &text, int key = 0);
    Q_INVOKABLE bool update(int localId, int type, const QString &text);
    Q_INVOKABLE void remove(int localId);
    Q_INVOKABLE void removeAll();
    Q_INVOKABLE void setFilter(int type);
    Q_INVOKABLE void move(int from, int to, int count);
    Q_INVOKABLE void moveLine(int index, bool bottom = true);
    Q_INVOKABLE void exportAll();
    Q_INVOKABLE void expand(int localId, bool expand);
    Q_INVOKABLE void expandAll(bool expand);
    Q_INVOKABLE void check(int localId, bool check);
    Q_INVOKABLE void checkAll(bool check);
    Q_INVOKABLE void edit(int localId, bool edit);
    Q_INVOKABLE QString bookName() const;
    Q_INVOKABLE void clearFocus();
    Q_INVOKABLE int getTheme() const;
    Q_INVOKABLE double scale() const;
    Q_INVOKABLE void statistics(int len);

    static int themeFor(int style);
    // The outline follows the book jobs' notifications while it lives.
    void followBookJobs();

signals:
    void checkStateChanged(int checkState);
    void sigBookName(const QString &name);
    void sigHeight(int height);
    void hideBall();
    void sigTheme();

private:
    explicit COutlineController(QObject *parent = nullptr);

    void updateCheckState();
    bool confirmDelete(const QString &text);
    int sourceRow(int sceneRow) const;

    QPointer<QQuickWidget> m_view;
    CWindowToasts *m_toasts = nullptr;
    CWindowPlacement *m_placement = nullptr;
    QPointer<COutlineModel> m_model;
    QPointer<COutlineSortModel> m_sortModel;
    QPointer<COutlineBookModel> m_bookModel;
    T_Book *m_book = nullptr;
    int m_checkState = 0;
};

#endif // COUTLINECONTROLLER_H
