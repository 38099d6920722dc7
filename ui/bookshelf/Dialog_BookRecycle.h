#ifndef DIALOG_BOOKRECYCLE_H
#define DIALOG_BOOKRECYCLE_H

#include <QDialog>

class CBaseTitleBar;
class CBookRecycleDelegate;
class CBookRecycleModel;
class CPublicManager;
class QListView;
class QStackedWidget;
namespace Ui {
class Dialog_BookRecycle;
}

class CWindowToasts;

// The recycle bin of books: lists the recycled books and restores them or
// deletes them for good, each after a confirmation.
class Dialog_BookRecycle : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_BookRecycle(CWindowToasts &toasts, QWidget *parent = nullptr);
    ~Dialog_BookRecycle() override;

    CBookRecycleModel *model() const { return m_model; }
    CBookRecycleDelegate *delegate() const { return m_delegate; }
    QListView *listView() const { return m_listView; }
    QStackedWidget *pages() const { return m_stacked; }
    CBaseTitleBar *titleBar() const { return m_title; }

public slots:
    void onRestore(int index, int localBookId, const QString &bookName);
    void onDelete(int index, int localBookId, const QString &bookName);

private:
    CWindowToasts &m_toasts;
    void showPage();
    // True (and the author told) when the book left the bin meanwhile.
    bool bookWentMeanwhile(int localBookId);

    CPublicManager *m_publicManager = nullptr;
    CBookRecycleModel *m_model = nullptr;
    CBookRecycleDelegate *m_delegate = nullptr;
    CBaseTitleBar *m_title = nullptr;
    QStackedWidget *m_stacked = nullptr;
    QListView *m_listView = nullptr;
    Ui::Dialog_BookRecycle *ui = nullptr;
};

#endif // DIALOG_BOOKRECYCLE_H
