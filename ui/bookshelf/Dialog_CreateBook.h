#ifndef DIALOG_CREATEBOOK_H
#define DIALOG_CREATEBOOK_H

#include <QDialog>

class CBaseTitleBar;
class CSystemCoverDelegate;
class QAbstractItemModel;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace Ui {
class Dialog_CreateBook;
}

// Asks for the name and the cover of a new book: a ready-made cover from the
// list or an uploaded picture.
class Dialog_CreateBook : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_CreateBook(QWidget *parent = nullptr);
    ~Dialog_CreateBook() override;

    void loadCoverModel(QAbstractItemModel *model);
    void setTitle(const QString &title);
    QString getBookName() const;
    // The cover of the page shown: the selected ready-made cover or the
    // uploaded file; empty when none.
    QString getCover() const;

    CBaseTitleBar *titleBar() const { return m_title; }
    QLineEdit *nameEdit() const { return m_lineEdit; }
    QPushButton *confirmButton() const { return m_btnConfirm; }
    QPushButton *cancelButton() const { return m_btnCancel; }
    QPushButton *sysCoverButton() const { return m_btnSysCover; }
    QPushButton *customCoverButton() const { return m_btnCustomCover; }
    QPushButton *selectButton() const { return m_btnSelect; }
    QStackedWidget *stackedWidget() const { return m_stacked; }
    QListView *coverList() const { return m_listView; }
    QLabel *coverLabel() const { return m_labelPixmap; }
    CSystemCoverDelegate *coverDelegate() const { return m_delegate; }

private:
    void chooseFile();

    Ui::Dialog_CreateBook *ui = nullptr;
    QString m_coverPath;
    CBaseTitleBar *m_title = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    QPushButton *m_btnSysCover = nullptr;
    QPushButton *m_btnCustomCover = nullptr;
    QButtonGroup *m_group = nullptr;
    QStackedWidget *m_stacked = nullptr;
    QListView *m_listView = nullptr;
    QLabel *m_labelPixmap = nullptr;
    QPushButton *m_btnSelect = nullptr;
    QPushButton *m_btnConfirm = nullptr;
    QPushButton *m_btnCancel = nullptr;
    CSystemCoverDelegate *m_delegate = nullptr;
};

#endif // DIALOG_CREATEBOOK_H
