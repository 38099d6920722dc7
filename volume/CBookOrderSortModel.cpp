#include "volume/CBookOrderSortModel.h"

CBookOrderSortModel::CBookOrderSortModel(int orderRole, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_orderRole(orderRole)
{
    setDynamicSortFilter(true);
    sort(0, Qt::AscendingOrder);
}

void CBookOrderSortModel::setSortType(int sortType)
{
    m_sortType = sortType;
    invalidate();
}

bool CBookOrderSortModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const int a = sourceModel()->data(left, m_orderRole).toInt();
    const int b = sourceModel()->data(right, m_orderRole).toInt();
    // Descending uses a strict comparison: equal numbers keep no fixed order
    // either way, and a sort needs a strict ordering.
    return m_sortType == 0 ? a < b : a > b;
}

bool CBookOrderSortModel::filterAcceptsRow(int, const QModelIndex &) const
{
    return true;
}
