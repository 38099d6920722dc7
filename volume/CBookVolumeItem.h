#ifndef CBOOKVOLUMEITEM_H
#define CBOOKVOLUMEITEM_H

#include <QObject>
#include <QPointer>

#include "records/DbBookRecords.h"
#include "volume/CBookChapterModel.h"
#include "volume/CBookChapterSortModel.h"

// One volume row of the tree: a copy of the book's volume, its view flags,
// and the model and proxy of its chapters, which it owns.
class CBookVolumeItem : public QObject
{
    Q_OBJECT
public:
    explicit CBookVolumeItem(const T_Volume &volume);
    ~CBookVolumeItem() override;

    T_Volume volume;
    bool isExpand = true;
    bool selected = false;
    bool editing = false;
    int moveLine = -1;
    QPointer<CBookChapterModel> chapterModel;
    QPointer<CBookChapterSortModel> chapterSortModel;
};

#endif // CBOOKVOLUMEITEM_H
