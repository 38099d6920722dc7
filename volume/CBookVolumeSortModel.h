#ifndef CBOOKVOLUMESORTMODEL_H
#define CBOOKVOLUMESORTMODEL_H

#include "volume/CBookOrderSortModel.h"

// Orders the volumes of the tree by their order number: ascending with sort
// type 0, descending with any other.
class CBookVolumeSortModel : public CBookOrderSortModel
{
    Q_OBJECT
public:
    explicit CBookVolumeSortModel(QObject *parent = nullptr);

    void setVolumeSort(int sortType);
};

#endif // CBOOKVOLUMESORTMODEL_H
