/*
 * Keeps chapter rows together with their order numbers and view flags, and tells the views of
 * changes. The place of a row in m_items is not its place on screen: the order number decides
 * that, so inserting and moving work by renumbering, with the arithmetic left to
 * CBookOrderNumbers. The selection, editing and drop line flags live in the items, and their
 * setters report changed rows through rowChanged. Rows are addressed by their index in m_items,
 * which rowOfChapter finds from a local id.
 */
#include "volume/CBookChapterModel.h"

#include "volume/CBookOrderNumbers.h"

#include <QDebug>

CBookChapterModel::CBookChapterModel(QObject *parent)
    : CBookOrderedListModel(parent)
{
}

int CBookChapterModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_items.size();
}

QVariant CBookChapterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !inRange(index.row()))
        return QVariant();
    const CBookChapterItem &item = m_items.at(index.row());
    switch (role) {
    case LocalIdRole: return item.chapter.localId;
    case ChapterIdRole: return item.chapter.chapterId;
    case LocalVolumeIdRole: return item.localVolumeId;
    // Line breaks are taken out of a copy for display; the stored name keeps them.
    case ChapterNameRole: return QString(item.chapter.name).remove(QLatin1Char('\n'));
    case OrderNumRole: return item.chapter.orderNum;
    case SelectedRole: return item.selected;
    case EditingRole: return item.editing;
    case MoveLineRole: return item.moveLine;
    case BookIdRole: return item.chapter.bookId;
    default: return QVariant();  // the expand role has no value for a chapter
    }
}

// Delegates bind to roles by these strings, so a changed spelling breaks the binding without a
// compile error.
QHash<int, QByteArray> CBookChapterModel::roleNames() const
{
    return {{LocalIdRole, "localId"},
            {ChapterIdRole, "chapterId"},
            {LocalVolumeIdRole, "localVolumeId"},
            {ChapterNameRole, "chapterName"},
            {OrderNumRole, "ouderNum"},
            {SelectedRole, "chapterSelected"},
            {ExpandRole, "chapterExpand"},
            {EditingRole, "chapterEditing"},
            {MoveLineRole, "moveLine"},
            {BookIdRole, "BookId"}};
}

// Keeps the order number the item came with, unlike insertItem, which assigns one.
void CBookChapterModel::addItem(const CBookChapterItem &item)
{
    const int row = m_items.size();
    beginInsertRows(QModelIndex(), row, row);
    m_items.append(item);
    endInsertRows();
    qDebug() << "chapter row added, order" << item.chapter.orderNum;
}

// Puts a copy of the item above or below the given row by its number. With orders 1, 2, 3 and
// bottom set on the row numbered 2, the new row gets 3 and the old 3 becomes 4. A row out of range
// inserts nothing and only clears the drop line.
void CBookChapterModel::insertItem(const CBookChapterItem &item, int row, bool bottom)
{
    // An empty list has no neighbour to take a number from; row 0 is accepted there, and the new
    // row becomes number 1.
    const bool emptyTarget = m_items.isEmpty() && row == 0;
    if (!emptyTarget && !inRange(row)) {
        clearMoveLines();
        return;
    }
    CBookChapterItem copy(item);
    if (emptyTarget) {
        copy.chapter.orderNum = 1;
    } else {
        QList<int> numbers;
        for (const CBookChapterItem &each : qAsConst(m_items))
            numbers.append(each.chapter.orderNum);
        const int number =
            CBookOrderNumbers::insertNumber(numbers, m_items.at(row).chapter.orderNum, bottom);
        // Makes room: rows at or above the new number step up by one, before the copy joins the
        // list, so it is not counted up itself.
        for (int i = 0; i < m_items.size(); ++i) {
            if (m_items[i].chapter.orderNum >= number) {
                ++m_items[i].chapter.orderNum;
                rowChanged(i);
            }
        }
        copy.chapter.orderNum = number;
    }
    beginInsertRows(QModelIndex(), row, row);
    m_items.insert(row, copy);
    endInsertRows();
    // Also removes a drop line mark that the copy brought along from its source.
    clearMoveLines();
    // The layout signals make an attached sort proxy discard its mapping and sort again with the
    // new numbers.
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

// The other rows keep their numbers, so a gap may remain; removing 2 from 1, 2, 3 leaves 1 and 3.
void CBookChapterModel::removeItem(const int &localId)
{
    const int row = rowOfChapter(localId);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_items.removeAt(row);
    endRemoveRows();
}

void CBookChapterModel::moveItem(int from, int to, int /*count*/)
{
    // from and to index m_items directly below, so a refused move has to end here.
    if (!beginMoveOnto(from, to))
        return;
    QList<int> numbers;
    for (const CBookChapterItem &item : qAsConst(m_items))
        numbers.append(item.chapter.orderNum);
    // Moving the row numbered 1 onto the one numbered 3 gives 1 to 3, 2 to 1 and 3 to 2; numbers
    // outside that span are not in the map.
    const QMap<int, int> renumber = CBookOrderNumbers::rotate(
        numbers, m_items.at(from).chapter.orderNum, m_items.at(to).chapter.orderNum);
    // Each item is looked up by its old number and written once, so a new number is never mapped a
    // second time.
    for (CBookChapterItem &item : m_items) {
        if (renumber.contains(item.chapter.orderNum))
            item.chapter.orderNum = renumber.value(item.chapter.orderNum);
    }
    endMoveRows();
    clearMoveLines();
}

void CBookChapterModel::setChapterName(int row, const QString &name)
{
    if (!inRange(row))
        return;
    m_items[row].chapter.name = name;
    rowChanged(row);
}

void CBookChapterModel::setEditing(int row, bool editing)
{
    if (!inRange(row))
        return;
    m_items[row].editing = editing;
    rowChanged(row);
}

// At most one row carries the line: the target gets 1 for below or 0 for above, and a mark
// elsewhere is reset. A row out of range clears them all.
void CBookChapterModel::setMoveLine(int row, bool bottom)
{
    if (!inRange(row)) {
        clearMoveLines();
        return;
    }
    for (int i = 0; i < m_items.size(); ++i) {
        if (i == row) {
            m_items[i].moveLine = bottom ? 1 : 0;
            rowChanged(i);
        } else if (m_items.at(i).moveLine != -1) {
            m_items[i].moveLine = -1;
            rowChanged(i);
        }
    }
}

void CBookChapterModel::clearMoveLines()
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).moveLine != -1) {
            m_items[i].moveLine = -1;
            rowChanged(i);
        }
    }
}

// A row out of range, such as -1, matches nothing and so clears the selection.
void CBookChapterModel::selectRow(int row)
{
    for (int i = 0; i < m_items.size(); ++i) {
        m_items[i].selected = i == row;
        rowChanged(i);
    }
}

// An id that is not in the list leaves no row selected.
void CBookChapterModel::selectById(int localId)
{
    for (int i = 0; i < m_items.size(); ++i) {
        CBookChapterItem &item = m_items[i];
        if (item.chapter.localId == localId) {
            item.selected = true;
            rowChanged(i);
        } else if (item.selected) {
            item.selected = false;
            rowChanged(i);
        }
    }
}

void CBookChapterModel::clearSelection()
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).selected) {
            m_items[i].selected = false;
            rowChanged(i);
        }
    }
}

bool CBookChapterModel::hasSelected() const
{
    for (const CBookChapterItem &item : m_items) {
        if (item.selected)
            return true;
    }
    return false;
}

// Returns a copy, so changing it does not touch the model, and its editing flag is off even if the
// row is being edited. A row out of range gives a default item.
CBookChapterItem CBookChapterModel::getItem(int row) const
{
    return inRange(row) ? m_items.at(row) : CBookChapterItem();
}

CBookChapterItem CBookChapterModel::getItemById(int localId) const
{
    // An unknown id becomes row -1, which getItem answers with a default item.
    return getItem(rowOfChapter(localId));
}

int CBookChapterModel::rowOfChapter(int localId) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).chapter.localId == localId)
            return i;
    }
    return -1;
}

// Maps local id to order number, for instance to read the numbers after a move.
QMap<int, int> CBookChapterModel::getOrderMap() const
{
    QMap<int, int> orders;
    for (const CBookChapterItem &item : m_items)
        orders.insert(item.chapter.localId, item.chapter.orderNum);
    return orders;
}
