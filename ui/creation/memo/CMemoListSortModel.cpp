/*
 * Orders notes by comparing the copies that the source model hands out. The constructor's sort
 * call switches sorting on, always ascending; setOrder reverses the comparison in lessThan instead
 * and invalidates the order to have it rebuilt.
 */
#include "ui/creation/memo/CMemoListSortModel.h"

#include "records/DbMemoRecords.h"

CMemoListSortModel::CMemoListSortModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
    sort(0, Qt::AscendingOrder);
}

QVariant CMemoListSortModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    return sourceModel()->data(mapToSource(index), Qt::DisplayRole);
}

void CMemoListSortModel::setOrder(bool newestFirst)
{
    m_newestFirst = newestFirst;
    invalidate();
}

bool CMemoListSortModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (!left.isValid() || !right.isValid())
        return false;
    const T_Memo a = sourceModel()->data(left, Qt::DisplayRole).value<T_Memo>();
    const T_Memo b = sourceModel()->data(right, Qt::DisplayRole).value<T_Memo>();
    // Equal times must give false both ways, or the sort would get contradictory answers.
    if (a.colorUpdateTime == b.colorUpdateTime)
        return false;
    const bool newer = a.colorUpdateTime > b.colorUpdateTime;
    return m_newestFirst ? newer : !newer;
}
