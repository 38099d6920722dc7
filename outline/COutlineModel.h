#ifndef COUTLINEMODEL_H
#define COUTLINEMODEL_H

#include <QAbstractListModel>
#include <QFileDevice>

struct T_Book;
struct T_Outline;
class CJobManager;

// The outline entries of the shown book; every edit becomes an outline job.
// An unsaved entry carries a negative local key of its own that is never
// stored or sent, so several unsaved entries stay apart.
class COutlineModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles {
        LocalIdRole = Qt::UserRole + 1,
        OutlineIdRole,
        BookLocalIdRole,
        OrderNumRole,
        TypeRole,
        ContentRole,
        CheckedRole,
        ExpandedRole,
        EditingRole,
        MoveLineRole,
    };

    explicit COutlineModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setBook(T_Book *book);
    T_Book *book() const { return m_book; }
    // Puts a new unsaved entry at the top; returns its temporary key.
    int insertNewItem(int type);
    // Saves a new entry; key names the unsaved entry it fills (0: none).
    bool createItem(int type, const QString &text, int key = 0);
    void addItem(T_Book *book, T_Outline *entry, bool append);
    bool updateItem(int localId, int type, const QString &text);
    void updateRow(T_Outline *entry);
    bool deleteItem(int localId);
    void removeItem(T_Book *book, T_Outline *entry, bool remove);
    void removeChecked();
    void moveItem(int from, int to);
    void setMoveLine(int row, bool bottom);
    void clearMoveLines();
    void setChecked(int localId, bool checked);
    void setAllChecked(bool checked);
    void setEditing(int localId, bool editing);
    void setExpanded(int localId, bool expanded);
    void setAllExpanded(bool expanded);
    int checkState() const;
    // Writes the checked entries to the file; the file appears only once it
    // is complete. NoError, or why it could not be written.
    QFileDevice::FileError exportTo(const QString &path) const;
    QString proposedExportName() const;
    void exportAll();
    int rowOf(int localId) const;

private:
    void announceRow(int row);
    // The view states (checked, expanded) of one entry or of every entry.
    void setViewState(int localId, bool T_Outline::*state, bool on);
    void setViewStateOfAll(bool T_Outline::*state, bool on);
    QList<T_Outline *> &items() const;
    CJobManager *m_jobs;
    T_Book *m_book = nullptr;
    int m_nextKey = -1;
    int m_pendingKey = 0;  // the unsaved entry the create in flight fills
};

#endif // COUTLINEMODEL_H
