/*
 * Presents the volumes of one book as a flat list, each row an item with a copy of the volume and
 * its own chapter model and sort proxy. setBook rebuilds all rows; later calls change the copies
 * and announce them row by row through rowChanged. Renames and moves also go to the job manager,
 * and a refusal ends in tellRefused: a rename is then rolled back, while a move stays visible.
 * Calls that take a local id go through rowOfVolume, whose -1 for an unknown id leads to no
 * action, a cleared selection or a null result.
 */
#include "volume/CBookVolumeModel.h"

#include "manager/CJobManager.h"
#include "volume/CBookChapterModel.h"
#include "volume/CBookChapterSortModel.h"
#include "volume/CBookOrderNumbers.h"
#include "volume/CBookVolumeItem.h"

#include <QDebug>

CBookVolumeModel::CBookVolumeModel(QObject *parent)
    : CBookOrderedListModel(parent), m_jobs(CJobManager::getInstance())
{
}

// The items have no parent, so they are deleted here. Items given to deleteLater() have already
// left the list and are not deleted twice.
CBookVolumeModel::~CBookVolumeModel()
{
    qDeleteAll(m_items);
}

int CBookVolumeModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a volume row, and rows have no children here; chapters are reached through
    // the chapter models instead.
    return parent.isValid() ? 0 : m_items.size();
}

QVariant CBookVolumeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !inRange(index.row()))
        return QVariant();
    const CBookVolumeItem *item = m_items.at(index.row());
    switch (role) {
    case LocalIdRole: return item->volume.localId;
    case VolumeIdRole: return item->volume.volumeId;
    // remove() works in place, so it is applied to a copy and the item keeps its line breaks:
    // "Part\nOne" is shown as "PartOne".
    case VolumeNameRole: return QString(item->volume.volumeName).remove(QLatin1Char('\n'));
    case OrderNumRole: return item->volume.orderNum;
    case SelectedRole: return item->selected;
    case ExpandRole: return item->isExpand;
    case EditingRole: return item->editing;
    case MoveLineRole: return item->moveLine;
    case BookIdRole: return item->volume.bookId;
    default: return QVariant();
    }
}

QHash<int, QByteArray> CBookVolumeModel::roleNames() const
{
    // Delegates bind to these exact strings, so changing one, "ouderNum" included, breaks each
    // delegate that uses it.
    return {{LocalIdRole, "localId"},
            {VolumeIdRole, "volumeId"},
            {VolumeNameRole, "volumeName"},
            {OrderNumRole, "ouderNum"},
            {SelectedRole, "volumeSelected"},
            {ExpandRole, "isExpand"},
            {EditingRole, "volumeEditing"},
            {MoveLineRole, "volumeMoveLine"},
            {BookIdRole, "bookId"}};
}

// Passing null leaves an empty model.
void CBookVolumeModel::setBook(T_Book *book)
{
    beginResetModel();
    // The old items are only set aside here, so they outlive the reset.
    const QList<CBookVolumeItem *> old = m_items;
    m_items.clear();
    m_book = book;
    if (book) {
        for (const T_Volume *volume : book->volumeList) {
            // A volume with status 0 gets no row, and so its chapters get no place in this model
            // either.
            if (!volume || volume->status == 0)
                continue;
            auto *item = new CBookVolumeItem(*volume);
            // The whole chapter list is scanned for each volume, so 10 volumes and 500 chapters
            // take 5000 tests. Chapters are added in list order; the proxy does the sorting.
            for (const T_Chapter *chapter : book->chapterList) {
                if (chapter && chapter->localVolumeId == volume->localId)
                    item->chapterModel->addItem(CBookChapterItem(*chapter, volume->localId));
            }
            m_items.append(item);
        }
    }
    endResetModel();
    // A view may still hold the old chapter proxies until it has rebuilt its
    // delegates; they go once control returns to the event loop.
    for (CBookVolumeItem *item : old)
        item->deleteLater();
}

// The new row goes last whatever its orderNum, and the book's own volume list is not touched.
void CBookVolumeModel::addVolume(const T_Volume &volume)
{
    const int row = m_items.size();
    beginInsertRows(QModelIndex(), row, row);
    m_items.append(new CBookVolumeItem(volume));
    endInsertRows();
}

void CBookVolumeModel::removeVolume(const T_Volume &volume)
{
    const int row = rowOfVolume(volume.localId);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    CBookVolumeItem *item = m_items.takeAt(row);
    endRemoveRows();
    // Deletion waits for the event loop for the same reason as in setBook: a view may still hold
    // this volume's chapter proxy.
    item->deleteLater();
}

void CBookVolumeModel::renameVolume(int row, const QString &name)
{
    if (!inRange(row))
        return;
    CBookVolumeItem *item = m_items.at(row);
    const QString before = item->volume.volumeName;
    // The new name is set first because queueRename reads it from the item; the old one is kept
    // for a refusal.
    item->volume.volumeName = name;
    if (!queueRename(item->volume)) {
        // The tree keeps the name the store keeps.
        item->volume.volumeName = before;
        tellRefused();
    }
    // Announced after a refusal too, so that the view goes back to the old name.
    rowChanged(row);
}

bool CBookVolumeModel::queueRename(const T_Volume &volume)
{
    // With no book set, the volume's own localBookId names the book.
    return m_jobs->renameVolume(m_book ? m_book->localId : volume.localBookId, volume.localId,
                                volume.volumeName);
}

void CBookVolumeModel::tellRefused()
{
    qWarning() << "volume change refused by the store:" << m_jobs->lastError();
    emit changeRefused();
}

void CBookVolumeModel::moveItem(int from, int to, int /*count*/)
{
    // When the move cannot begin, the method returns before any number changes and before
    // endMoveRows(), which needs a matching begin.
    if (!beginMoveOnto(from, to))
        return;
    QList<int> numbers;
    for (const CBookVolumeItem *item : qAsConst(m_items))
        numbers.append(item->volume.orderNum);
    // The result maps old order numbers to new ones; a volume whose number is not a key keeps it.
    const QMap<int, int> renumber = CBookOrderNumbers::rotate(
        numbers, m_items.at(from)->volume.orderNum, m_items.at(to)->volume.orderNum);
    // Collects just the renumbered volumes, by local id, for the job.
    QMap<int, int> orders;
    for (CBookVolumeItem *item : qAsConst(m_items)) {
        if (renumber.contains(item->volume.orderNum)) {
            item->volume.orderNum = renumber.value(item->volume.orderNum);
            orders.insert(item->volume.localId, item->volume.orderNum);
        }
    }
    // Without a book nothing is queued, and the new numbers stay in memory only.
    if (m_book)
        queueMove(m_items.at(from)->volume.localId, m_items.at(to)->volume.localId, orders);
    endMoveRows();
    clearMoveLines();
}

// Needs m_book to be set; moveItem checks that before calling.
void CBookVolumeModel::queueMove(int fromLocalId, int toLocalId, const QMap<int, int> &orders)
{
    // The tree shows the new order for this run; the store and the service
    // keep the old one, which the next opening of the book shows.
    if (!m_jobs->moveVolume(m_book->localId, fromLocalId, toLocalId, orders))
        tellRefused();
}

// Leaves the line on one row at most: 1 is its bottom edge, 0 its top edge and -1 no line. With
// three volumes, row 1 and bottom true, the values become -1, 1, -1. A row outside the list clears
// them all.
void CBookVolumeModel::setMoveLine(int row, bool bottom)
{
    if (!inRange(row)) {
        clearMoveLines();
        return;
    }
    for (int i = 0; i < m_items.size(); ++i) {
        if (i == row) {
            m_items[i]->moveLine = bottom ? 1 : 0;
            rowChanged(i);
        } else if (m_items.at(i)->moveLine != -1) {
            m_items[i]->moveLine = -1;
            rowChanged(i);
        }
    }
}

void CBookVolumeModel::clearMoveLines()
{
    for (int i = 0; i < m_items.size(); ++i) {
        // Rows without a line are skipped, so the view is not told about rows that did not change.
        if (m_items.at(i)->moveLine != -1) {
            m_items[i]->moveLine = -1;
            rowChanged(i);
        }
    }
}

void CBookVolumeModel::clearVolumeLines()
{
    // The last row keeps its line: a drag below the end of the list ends there.
    for (int i = 0; i < m_items.size() - 1; ++i) {
        if (m_items.at(i)->moveLine != -1) {
            m_items[i]->moveLine = -1;
            rowChanged(i);
        }
    }
}

void CBookVolumeModel::clearChapterLines()
{
    for (CBookVolumeItem *item : qAsConst(m_items)) {
        if (item->chapterModel)
            item->chapterModel->clearMoveLines();
    }
}

void CBookVolumeModel::setExpand(int localId, bool expand)
{
    const int row = rowOfVolume(localId);
    if (row < 0)
        return;
    m_items[row]->isExpand = expand;
    rowChanged(row);
}

void CBookVolumeModel::setExpandAll(bool expand)
{
    for (int i = 0; i < m_items.size(); ++i) {
        m_items[i]->isExpand = expand;
        rowChanged(i);
    }
}

// Touches this row alone; an editing flag on another row stays set.
void CBookVolumeModel::setEditing(int row, bool editing)
{
    if (!inRange(row))
        return;
    m_items[row]->editing = editing;
    rowChanged(row);
}

// A row outside the list, such as -1, matches nothing and so clears the selection. The chosen row
// is announced even if it was selected before.
void CBookVolumeModel::selectVolumeRow(int row)
{
    for (int i = 0; i < m_items.size(); ++i) {
        CBookVolumeItem *item = m_items.at(i);
        if (i == row) {
            item->selected = true;
            rowChanged(i);
        } else if (item->selected) {
            item->selected = false;
            rowChanged(i);
        }
    }
}

void CBookVolumeModel::selectVolume(int localId)
{
    // An unknown id gives row -1, which deselects every volume.
    selectVolumeRow(rowOfVolume(localId));
}

// Clears the chapter selection in all other volumes, so that it stays within one volume, then
// selects that volume too. The row counts in the chapter model's order, not the proxy's.
void CBookVolumeModel::selectChapterRow(int localVolumeId, int row)
{
    for (CBookVolumeItem *item : qAsConst(m_items)) {
        if (!item->chapterModel)
            continue;
        if (item->volume.localId != localVolumeId)
            item->chapterModel->clearSelection();
        else
            item->chapterModel->selectRow(row);
    }
    selectVolume(localVolumeId);
}

// Works like selectChapterRow, but finds the chapter by id, so the caller needs no row.
void CBookVolumeModel::selectChapter(int localVolumeId, int localChapterId)
{
    for (CBookVolumeItem *item : qAsConst(m_items)) {
        if (!item->chapterModel)
            continue;
        if (item->volume.localId != localVolumeId)
            item->chapterModel->clearSelection();
        else
            item->chapterModel->selectById(localChapterId);
    }
    selectVolume(localVolumeId);
}

bool CBookVolumeModel::hasSelectedChapter() const
{
    for (const CBookVolumeItem *item : m_items) {
        if (item->chapterModel && item->chapterModel->hasSelected())
            return true;
    }
    return false;
}

// Returns a copy, so changing it does not change the tree. With nothing selected it is a
// default-constructed T_Volume.
T_Volume CBookVolumeModel::getSelectedVolume() const
{
    for (const CBookVolumeItem *item : m_items) {
        if (item->selected)
            return item->volume;
    }
    return T_Volume();
}

CBookChapterModel *CBookVolumeModel::getChapterModel(int row) const
{
    return inRange(row) ? m_items.at(row)->chapterModel.data() : nullptr;
}

CBookChapterSortModel *CBookVolumeModel::getChapterSortModel(int row) const
{
    return inRange(row) ? m_items.at(row)->chapterSortModel.data() : nullptr;
}

CBookChapterModel *CBookVolumeModel::findChapterModel(int localVolumeId) const
{
    // An unknown id becomes row -1 and then null, so callers must test the result.
    return getChapterModel(rowOfVolume(localVolumeId));
}

CBookChapterSortModel *CBookVolumeModel::findChapterSortModel(int localVolumeId) const
{
    return getChapterSortModel(rowOfVolume(localVolumeId));
}

// Only the proxies are given the sort type, and only those of volumes in the list at the time of
// the call.
void CBookVolumeModel::setChapterSort(int sortType)
{
    for (CBookVolumeItem *item : qAsConst(m_items)) {
        if (item->chapterSortModel)
            item->chapterSortModel->setChapterSort(sortType);
    }
}

int CBookVolumeModel::rowOfVolume(int localId) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->volume.localId == localId)
            return i;
    }
    return -1;
}

const CBookVolumeItem *CBookVolumeModel::itemAt(int row) const
{
    return inRange(row) ? m_items.at(row) : nullptr;
}
