/*
 * Binds the inherited sort to the volumes' order-number role and passes each requested sort type
 * on to it.
 */
#include "volume/CBookVolumeSortModel.h"

#include "volume/CBookVolumeModel.h"

#include <QDebug>

CBookVolumeSortModel::CBookVolumeSortModel(QObject *parent)
    : CBookOrderSortModel(CBookVolumeModel::OrderNumRole, parent)
{
}

void CBookVolumeSortModel::setVolumeSort(int sortType)
{
    qDebug() << "volume sort" << sortType;
    setSortType(sortType);
}
