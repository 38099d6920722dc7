#ifndef CBOOKCHAPTERSORTMODEL_H
#define CBOOKCHAPTERSORTMODEL_H

#include "volume/CBookOrderSortModel.h"

// Orders the chapters of the tree by their order number: ascending with sort
// type 0, descending with any other.
class CBookChapterSortModel : public CBookOrderSortModel
{
    Q_OBJECT
public:
    explicit CBookChapterSortModel(QObject *parent = nullptr);

    void setChapterSort(int sortType) { setSortType(sortType); }
};

#endif // CBOOKCHAPTERSORTMODEL_H
