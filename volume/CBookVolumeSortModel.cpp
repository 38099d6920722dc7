#include "volume/CBookVolumeSortModel.h"

#include <QDebug>

namespace {
constexpr int kOrderRole = 260;  // "ouderNum"
}

CBookVolumeSortModel::CBookVolumeSortModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
    sort(0, Qt::AscendingOrder);
}

void CBookVolumeSortModel::setVolumeSort(int sortType)
{
    m_sortType = sortType;
    qDebug() << "volume sort" << sortType;
    invalidate();
}

bool CBookVolumeSortModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const int a = sourceModel()->data(left, kOrderRole).toInt();
    const int b = sourceModel()->data(right, kOrderRole).toInt();
    // Descending uses a strict comparison: equal numbers keep no fixed order
    // either way, and a sort needs a strict ordering.
    return m_sortType == 0 ? a < b : a > b;
}

bool CBookVolumeSortModel::filterAcceptsRow(int, const QModelIndex &) const
{
    return true;
}
