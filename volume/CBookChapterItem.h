#ifndef CBOOKCHAPTERITEM_H
#define CBOOKCHAPTERITEM_H

#include "records/DbBookRecords.h"

// One chapter row of the tree: a copy of the book's chapter plus the view
// flags of the row. A copy never starts in the editing state.
struct CBookChapterItem
{
    T_Chapter chapter;
    int localVolumeId = -1;
    int moveLine = -1;      // -1 none, 0 above the row, 1 below it
    bool selected = false;
    bool editing = false;

    CBookChapterItem() = default;
    CBookChapterItem(const T_Chapter &record, int volumeId)
        : chapter(record), localVolumeId(volumeId)
    {
    }
    CBookChapterItem(const CBookChapterItem &other)
        : chapter(other.chapter), localVolumeId(other.localVolumeId),
          moveLine(other.moveLine), selected(other.selected)
    {
    }
    CBookChapterItem &operator=(const CBookChapterItem &other)
    {
        chapter = other.chapter;
        localVolumeId = other.localVolumeId;
        moveLine = other.moveLine;
        selected = other.selected;
        editing = false;
        return *this;
    }
};

#endif // CBOOKCHAPTERITEM_H
