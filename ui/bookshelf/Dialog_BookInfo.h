/*
 * Edits the details of a single book in a modal dialog. The shelf creates it, hands over the cover
 * model with loadCoverModel() and the record with loadBookInfo(), then runs it and goes on only
 * when it ends accepted. Name, channel, categories and introduction have no fields of their own
 * beside their widgets, while the cover path and the book's id do. The accessors return the
 * dialog's own widgets, so a change made through one of them shows in the dialog.
 */
#ifndef DIALOG_BOOKINFO_H
#define DIALOG_BOOKINFO_H

#include <QDialog>

class CBaseTitleBar;
class CPublicManager;
class CQssManager;
class CSystemCoverDelegate;
class CTextEdit;
class QAbstractItemModel;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class QStackedWidget;
struct T_Book;
namespace Ui {
class Dialog_BookInfo;
}

class CWindowToasts;

// Shows and edits one book's name, channel, categories, cover and
// introduction; a confirmed change goes to the job manager as a book edit.
class Dialog_BookInfo : public QDialog
{
    Q_OBJECT
public:
    // The toasts are kept as a reference in m_toasts and not owned, so they must outlive the
    // dialog.
    explicit Dialog_BookInfo(CWindowToasts &toasts, QWidget *parent = nullptr);
    ~Dialog_BookInfo() override;

    void loadCoverModel(QAbstractItemModel *model);
    // No member holds the T_Book pointer; after this call only m_localBookId stands for the book.
    void loadBookInfo(T_Book *book);

    QString coverPath() const { return m_coverPath; }
    CBaseTitleBar *titleBar() const { return m_title; }
    QLineEdit *nameEdit() const { return m_lineEdit; }
    CTextEdit *introEdit() const { return m_textEdit; }
    QRadioButton *radioMan() const { return m_radioMan; }
    QRadioButton *radioWomen() const { return m_radioWomen; }
    // Each channel, man and women, has its own pair of primary and sub combo boxes; the argument
    // picks the pair.
    QComboBox *primaryCombo(int channel) const;
    QComboBox *subCombo(int channel) const;
    QStackedWidget *pages() const { return m_stacked; }
    QStackedWidget *channelPages() const { return m_channelPages; }
    QListView *coverList() const { return m_listView; }
    QLabel *coverLabel() const { return m_labelPixmap; }
    QLabel *coverShade() const { return m_coverShade; }
    QPushButton *confirmButton() const { return m_btnConfirm; }
    QPushButton *cancelButton() const { return m_btnCancel; }
    QPushButton *systemCoverButton() const { return m_btnSystemCover; }
    QPushButton *customCoverButton() const { return m_btnCustomCover; }
    QPushButton *coverSaveButton() const { return m_btnSave; }
    QPushButton *coverCancelButton() const { return m_btnCancel2; }
    CSystemCoverDelegate *coverDelegate() const { return m_delegate; }

private:
    CWindowToasts &m_toasts;
    void initUI();
    void initConnects();
    void initCategory(int channel);
    void refreshCategory(int channel, int firstLevelId, int secondLevelId);
    void showCover(const QString &path);
    void showPicture(const QPixmap &picture);
    void save();
    void showInfoPage();

    CPublicManager *m_publicManager = nullptr;
    CQssManager *m_qssManager = nullptr;
    bool m_ready = false;
    // The book is looked up by its id when saved: a synchronisation in the
    // dialog's loop may free its record.
    int m_localBookId = -1;
    // Empty until a cover is set; coverPath() hands out a copy, so callers cannot change it.
    QString m_coverPath;
    Ui::Dialog_BookInfo *ui = nullptr;
    QLabel *m_coverShade = nullptr;
    // 1.0 means unscaled sizes.
    double m_scale = 1.0;

    // The accessors return these pointers as they stand, null until they are assigned.
    CBaseTitleBar *m_title = nullptr;
    QStackedWidget *m_stacked = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    QRadioButton *m_radioMan = nullptr;
    QRadioButton *m_radioWomen = nullptr;
    QButtonGroup *m_group = nullptr;
    QStackedWidget *m_channelPages = nullptr;
    QComboBox *m_comPrimaryMan = nullptr;
    QComboBox *m_comSubMan = nullptr;
    QComboBox *m_comPrimaryWomen = nullptr;
    QComboBox *m_comSubWomen = nullptr;
    QLabel *m_labelPixmap = nullptr;
    QPushButton *m_btnSystemCover = nullptr;
    QPushButton *m_btnCustomCover = nullptr;
    CTextEdit *m_textEdit = nullptr;
    QPushButton *m_btnConfirm = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QListView *m_listView = nullptr;
    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnCancel2 = nullptr;
    CSystemCoverDelegate *m_delegate = nullptr;
};

#endif // DIALOG_BOOKINFO_H
