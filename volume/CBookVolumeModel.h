/*
 * Declares a list model in which some calls take a row and others a local id, with rowOfVolume
 * turning an id into a row. Rows hold copies of the volumes, so a change made directly to the
 * book's records shows here only after setBook runs again.
 */
#ifndef CBOOKVOLUMEMODEL_H
#define CBOOKVOLUMEMODEL_H

#include "volume/CBookOrderedListModel.h"
#include <QList>

#include "records/DbBookRecords.h"

class CBookChapterModel;
class CBookChapterSortModel;
class CBookVolumeItem;
class CJobManager;

// The live volumes of the shown book, each with its chapters; the tree's
// selection, expansion, editing and drop-line state. Renaming and moving a
// volume queue their jobs here.
class CBookVolumeModel : public CBookOrderedListModel
{
    Q_OBJECT
public:
    enum Roles {
        // Starting above Qt::UserRole keeps these clear of Qt's own roles. A new role also needs a
        // case in data() and a name in roleNames().
        LocalIdRole = Qt::UserRole + 1,
        VolumeIdRole,
        VolumeNameRole,
        OrderNumRole,
        SelectedRole,
        ExpandRole,
        EditingRole,
        MoveLineRole,
        BookIdRole
    };

    explicit CBookVolumeModel(QObject *parent = nullptr);
    ~CBookVolumeModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setBook(T_Book *book);
    T_Book *book() const { return m_book; }
    void addVolume(const T_Volume &volume);
    void removeVolume(const T_Volume &volume);
    void renameVolume(int row, const QString &name);
    void moveItem(int from, int to, int count);
    void setMoveLine(int row, bool bottom);
    void clearMoveLines() override;
    void clearVolumeLines();
    void clearChapterLines();
    void setExpand(int localId, bool expand);
    void setExpandAll(bool expand);
    void setEditing(int row, bool editing);
    void selectVolumeRow(int row);
    void selectVolume(int localId);
    void selectChapterRow(int localVolumeId, int row);
    void selectChapter(int localVolumeId, int localChapterId);
    bool hasSelectedChapter() const;
    T_Volume getSelectedVolume() const;
    CBookChapterModel *getChapterModel(int row) const;
    CBookChapterSortModel *getChapterSortModel(int row) const;
    CBookChapterModel *findChapterModel(int localVolumeId) const;
    CBookChapterSortModel *findChapterSortModel(int localVolumeId) const;
    void setChapterSort(int sortType);
    int count() const { return m_items.size(); }
    int rowOfVolume(int localId) const;
    // The model keeps ownership; do not hold the pointer across removeVolume or setBook.
    const CBookVolumeItem *itemAt(int row) const;

signals:
    // The store refused a rename or move of a volume.
    void changeRefused();

private:
    bool inRange(int row) const { return row >= 0 && row < m_items.size(); }
    // False means that the store refused, and the caller must then restore the old name.
    [[nodiscard]] bool queueRename(const T_Volume &volume);
    void tellRefused();
    void queueMove(int fromLocalId, int toLocalId, const QMap<int, int> &orders);

    CJobManager *m_jobs = nullptr;
    // Owned by the model and never null, as each entry comes straight from new.
    QList<CBookVolumeItem *> m_items;
    // Not owned, but read again by later renames and moves, so the book must live until setBook
    // replaces it.
    T_Book *m_book = nullptr;
};

#endif // CBOOKVOLUMEMODEL_H
