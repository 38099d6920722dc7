/*
 * Orders and filters the rows of COutlineModel for display, reading them through its roles.
 */
#include "outline/COutlineSortModel.h"

#include "outline/COutlineModel.h"

COutlineSortModel::COutlineSortModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
    // Without this call the proxy would keep the source order and never use lessThan.
    sort(0, Qt::AscendingOrder);
}

void COutlineSortModel::setFilterType(int type)
{
    m_type = type;
    invalidateFilter();
}

bool COutlineSortModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_type == 0)
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    // An entry in editing passes any filter, so it does not vanish while being written.
    return index.data(COutlineModel::EditingRole).toBool()
           || index.data(COutlineModel::TypeRole).toInt() == m_type;
}

bool COutlineSortModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const bool leftUnsaved = left.data(COutlineModel::LocalIdRole).toInt() <= 0;
    const bool rightUnsaved = right.data(COutlineModel::LocalIdRole).toInt() <= 0;
    if (leftUnsaved != rightUnsaved)
        return leftUnsaved;
    // insertNewItem puts entries at the top, so the newest unsaved one comes first.
    if (leftUnsaved)
        return left.row() < right.row();
    return left.data(COutlineModel::OrderNumRole).toInt() > right.data(COutlineModel::OrderNumRole).toInt();
}
