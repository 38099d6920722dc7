#include "manager/CBookModelOps.h"

#include "common/CCommonHelper.h"
#include "db/DbBookRecords.h"

#include <QList>
#include <algorithm>

namespace {

template <typename T, typename Pred>
T *findIn(const QList<T *> &list, Pred pred)
{
    for (T *item : list) {
        if (item && pred(item))
            return item;
    }
    return nullptr;
}

QList<T_Chapter *> liveChaptersOfVolume(const T_Book *book, int localVolumeId)
{
    QList<T_Chapter *> chapters;
    for (T_Chapter *chapter : book->chapterList) {
        if (chapter->localVolumeId == localVolumeId)
            chapters.append(chapter);
    }
    std::stable_sort(chapters.begin(), chapters.end(),
                     [](const T_Chapter *a, const T_Chapter *b) { return a->orderNum < b->orderNum; });
    return chapters;
}

} // namespace

T_Chapter *CBookModelOps::getChapterById(const T_Book *book, int chapterId)
{
    if (!book || chapterId == 0)
        return nullptr;
    auto byId = [chapterId](const T_Chapter *c) { return c->chapterId == chapterId; };
    if (T_Chapter *live = findIn(book->chapterList, byId))
        return live;
    return findIn(book->recycleChapterList, byId);
}

T_Volume *CBookModelOps::getVolumeById(const T_Book *book, int volumeId)
{
    if (!book || volumeId == 0)
        return nullptr;
    return findIn(book->volumeList, [volumeId](const T_Volume *v) { return v->volumeId == volumeId; });
}

int CBookModelOps::getVolumeLocalId(const T_Book *book, int volumeId)
{
    const T_Volume *volume = getVolumeById(book, volumeId);
    return volume ? volume->localId : -1;
}

int CBookModelOps::getVolumeServerId(const T_Book *book, int localVolumeId)
{
    const T_Volume *volume = book ? book->getVolume(localVolumeId) : nullptr;
    return volume ? volume->volumeId : -1;
}

T_Outline *CBookModelOps::getOutline(const T_Book *book, int localId)
{
    if (!book)
        return nullptr;
    return findIn(book->outlineList.items, [localId](const T_Outline *o) { return o->localId == localId; });
}

T_Outline *CBookModelOps::getOutlineById(const T_Book *book, int outlineId)
{
    if (!book || outlineId == 0)
        return nullptr;
    return findIn(book->outlineList.items,
                  [outlineId](const T_Outline *o) { return o->outlineId == outlineId; });
}

void CBookModelOps::shiftChapterOrder(T_Book *book, int localVolumeId, int fromOrder, int delta)
{
    if (!book)
        return;
    for (QList<T_Chapter *> *list : {&book->chapterList, &book->recycleChapterList}) {
        for (T_Chapter *chapter : *list) {
            if (chapter->localVolumeId == localVolumeId && chapter->orderNum >= fromOrder)
                chapter->orderNum += delta;
        }
    }
}

bool CBookModelOps::hasChapterAtOrder(const T_Book *book, int orderNum)
{
    if (!book)
        return false;
    auto atOrder = [orderNum](const T_Chapter *c) { return c->orderNum == orderNum; };
    return findIn(book->chapterList, atOrder) || findIn(book->recycleChapterList, atOrder);
}

void CBookModelOps::setChapterStatus(T_Book *book, T_Chapter *chapter, int status)
{
    if (!book || !chapter)
        return;
    chapter->status = status;
    if (status != 0) {
        book->recycleChapterList.removeAll(chapter);
        chapter->recycleTime = 0;
        if (!book->chapterList.contains(chapter))
            book->chapterList.append(chapter);
    } else {
        book->chapterList.removeAll(chapter);
        chapter->recycleTime = int(CCommonHelper::currentServerTime());
        if (!book->recycleChapterList.contains(chapter))
            book->recycleChapterList.append(chapter);
    }
}

void CBookModelOps::removeChapter(T_Book *book, int localChapterId)
{
    if (!book)
        return;
    T_Chapter *chapter = book->getChapter(localChapterId);
    if (!chapter)
        return;
    book->chapterList.removeAll(chapter);
    book->recycleChapterList.removeAll(chapter);
    delete chapter;
}

int CBookModelOps::nextVolumeOrder(const T_Book *book)
{
    if (!book || book->volumeList.isEmpty())
        return 1;
    int maxOrder = -1;
    for (const T_Volume *volume : book->volumeList)
        maxOrder = std::max(maxOrder, volume->orderNum);
    return maxOrder + 1;
}

QString CBookModelOps::lastLiveVolumeName(const T_Book *book)
{
    const T_Volume *last = nullptr;
    if (book) {
        for (const T_Volume *volume : book->volumeList) {
            if (volume->status != 0 && (!last || volume->orderNum > last->orderNum))
                last = volume;
        }
    }
    return last ? last->volumeName : QString();
}

QMap<int, int> CBookModelOps::chapterOrderAfterMove(const T_Book *book, int localChapterId,
                                                    int localToVolumeId, int localReferenceId,
                                                    int direction)
{
    QMap<int, int> orders;
    if (!book)
        return orders;
    T_Chapter *moved = book->getChapter(localChapterId);
    if (!moved)
        return orders;
    QList<T_Chapter *> target = liveChaptersOfVolume(book, localToVolumeId);
    const int oldIndex = target.indexOf(moved);

    if (direction == 0 && oldIndex >= 0) {
        // Inside one volume: the volume's numbers stay, their owners rotate.
        QList<int> numbers;
        for (const T_Chapter *chapter : target)
            numbers.append(chapter->orderNum);
        T_Chapter *reference = book->getChapter(localReferenceId);
        const int newIndex = target.indexOf(reference);
        if (newIndex >= 0) {
            target.removeAt(oldIndex);
            target.insert(newIndex, moved);
        }
        for (int i = 0; i < target.size(); ++i)
            orders.insert(target.at(i)->localId, numbers.at(i));
        return orders;
    }

    target.removeAll(moved);
    int insertAt = direction == 2 ? 0 : target.size();
    T_Chapter *reference = localReferenceId > 0 ? book->getChapter(localReferenceId) : nullptr;
    const int referenceIndex = target.indexOf(reference);
    if (referenceIndex >= 0)
        insertAt = direction == 2 ? referenceIndex + 1 : referenceIndex;
    target.insert(insertAt, moved);
    // Numbers before the insert point stay; the moved chapter follows its
    // predecessor and later numbers are raised where they would collide.
    int previous = 0;
    for (int i = 0; i < target.size(); ++i) {
        T_Chapter *chapter = target.at(i);
        int number = chapter->orderNum;
        if (i == insertAt)
            number = i == 0 ? std::max(1, target.size() > 1 ? target.at(1)->orderNum - 1 : 1)
                            : previous + 1;
        if (i > 0 && number <= previous)
            number = previous + 1;
        orders.insert(chapter->localId, number);
        previous = number;
    }
    return orders;
}
