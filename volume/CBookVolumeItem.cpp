#include "volume/CBookVolumeItem.h"

CBookVolumeItem::CBookVolumeItem(const T_Volume &record)
    : volume(record)
{
    if (!chapterModel)
        chapterModel = new CBookChapterModel(this);
    if (!chapterSortModel)
        chapterSortModel = new CBookChapterSortModel(this);
    chapterSortModel->setSourceModel(chapterModel);
}

CBookVolumeItem::~CBookVolumeItem()
{
    // The proxy goes first so that it never sees its source half destroyed.
    delete chapterSortModel.data();
    delete chapterModel.data();
}
