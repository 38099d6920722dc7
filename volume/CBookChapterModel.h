/*
 * Declares a flat list model of chapter rows, whose order on screen comes from the order number
 * and not from the list position. Callers fill it with addItem, change it by insertItem and
 * moveItem, which renumber, and can take the resulting numbers from getOrderMap. Methods taking a
 * row mean the row of this model, so an index from a sorting proxy has to be mapped to the source
 * first.
 */
#ifndef CBOOKCHAPTERMODEL_H
#define CBOOKCHAPTERMODEL_H

#include "volume/CBookOrderedListModel.h"
#include <QList>
#include <QMap>

#include "volume/CBookChapterItem.h"

// The chapters of one volume of the tree, in the order they were added; the
// view shows them through CBookChapterSortModel, ordered by order number.
class CBookChapterModel : public CBookOrderedListModel
{
    Q_OBJECT
public:
    // Starts above Qt::UserRole to stay clear of Qt's own roles.
    enum Roles {
        LocalIdRole = Qt::UserRole + 1,
        ChapterIdRole,
        LocalVolumeIdRole,
        ChapterNameRole,
        OrderNumRole,
        SelectedRole,
        ExpandRole,
        EditingRole,
        MoveLineRole,
        BookIdRole
    };

    explicit CBookChapterModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void addItem(const CBookChapterItem &item);
    void insertItem(const CBookChapterItem &item, int row, bool bottom);
    void removeItem(const int &localId);
    void moveItem(int from, int to, int count);
    void setChapterName(int row, const QString &name);
    void setEditing(int row, bool editing);
    void setMoveLine(int row, bool bottom);
    void clearMoveLines() override;
    void selectRow(int row);
    void selectById(int localId);
    void clearSelection();
    bool hasSelected() const;
    CBookChapterItem getItem(int row) const;
    CBookChapterItem getItemById(int localId) const;
    // Gives -1 when no chapter has the id.
    int rowOfChapter(int localId) const;
    QMap<int, int> getOrderMap() const;
    int count() const { return m_items.size(); }

private:
    bool inRange(int row) const { return row >= 0 && row < m_items.size(); }

    QList<CBookChapterItem> m_items;
};

#endif // CBOOKCHAPTERMODEL_H
