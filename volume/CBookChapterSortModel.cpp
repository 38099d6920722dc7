/*
 * Passes the chapter model's order number role to the shared sorting base.
 */
#include "volume/CBookChapterSortModel.h"

#include "volume/CBookChapterModel.h"

CBookChapterSortModel::CBookChapterSortModel(QObject *parent)
    : CBookOrderSortModel(CBookChapterModel::OrderNumRole, parent)
{
}
