/*
 * Works out order numbers and names from a book held in memory and copies chapter states back into
 * that book, without touching the store. The calculations take a const book and return their
 * result for the caller to apply; the two writers at the end find each record by localId.
 * volume_del_restore calls recycleChapters only after its commit. A null book gives a neutral
 * answer or no change.
 */
#include "manager/CBookModelOps.h"

#include "common/CCommonHelper.h"
#include "records/DbBookRecords.h"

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

// The list's own order is not relied on. Sorting is stable, so chapters that share an orderNum
// keep their relative position in chapterList.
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

// A chapter in the recycle list still occupies its number, so both lists are searched.
bool CBookModelOps::hasChapterAtOrder(const T_Book *book, int orderNum)
{
    if (!book)
        return false;
    auto atOrder = [orderNum](const T_Chapter *c) { return c->orderNum == orderNum; };
    return findIn(book->chapterList, atOrder) || findIn(book->recycleChapterList, atOrder);
}

// Deleted volumes count too: orders 1, 2 and a deleted 5 give 6, so the new number clashes with
// none of them.
int CBookModelOps::nextVolumeOrder(const T_Book *book)
{
    if (!book || book->volumeList.isEmpty())
        return 1;
    int maxOrder = -1;
    for (const T_Volume *volume : book->volumeList)
        maxOrder = std::max(maxOrder, volume->orderNum);
    return maxOrder + 1;
}

// Unlike nextVolumeOrder, this skips volumes with status 0. On equal orders the earlier list entry
// wins; with no live volume the name is empty.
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
        // Chapters A, B, C with numbers 3, 5, 8 and A moved to C's place become B 3, C 5, A 8. If
        // the reference is not in this volume, the numbers come back unchanged.
        if (newIndex >= 0) {
            target.removeAt(oldIndex);
            target.insert(newIndex, moved);
        }
        for (int i = 0; i < target.size(); ++i)
            orders.insert(target.at(i)->localId, numbers.at(i));
        return orders;
    }

    // Taking the chapter out first keeps it from appearing twice, and the reference index below is
    // then already the right insert position.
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
        // With 3, 4, 7 and an insert before 4, the moved chapter gets 4, the old 4 becomes 5 and 7
        // stays. At the front it gets 2, one below the first number, but not less than 1.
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

void CBookModelOps::placeChapters(T_Book *book, const QList<T_Chapter> &placed)
{
    if (!book)
        return;
    for (const T_Chapter &place : placed) {
        T_Chapter *chapter = book->getChapter(place.localId);
        if (!chapter)
            continue;
        chapter->localVolumeId = place.localVolumeId;
        chapter->volumeId = place.volumeId;
        chapter->orderNum = place.orderNum;
    }
}

void CBookModelOps::recycleChapters(T_Book *book, const QList<T_Chapter> &recycled)
{
    if (!book)
        return;
    // The loop runs over the copies, so records changing lists cannot disturb it. The word count
    // is refreshed once, after the last change.
    for (const T_Chapter &state : recycled) {
        T_Chapter *chapter = book->getChapter(state.localId);
        if (!chapter)
            continue;
        book->setChapterStatus(chapter, state.status);
        chapter->recycleTime = state.recycleTime;
    }
    book->updateWordNum();
}
