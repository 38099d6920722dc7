/*
 * Holds a loaded book's chapters, volumes and outline items in memory, finds them by local or
 * service id, and moves chapters between the live and the recycled list. The lists hold raw
 * pointers owned by the book, so a pointer from a look-up dangles once its record is removed or
 * the book is cleared or destroyed. Moving or removing chapters leaves wordNum as it was until
 * updateWordNum() runs.
 */
#include "records/DbBookRecords.h"

#include "common/CCommonHelper.h"
#include "common/TextRules.h"

void T_Chapter::calcWordCount()
{
    wordCount = TextRules::countWords(content);
}

T_Book::~T_Book()
{
    clear();
    qDeleteAll(volumeList);
    volumeList.clear();
}

void T_Book::clear()
{
    // qDeleteAll frees the records but leaves their pointers in the list, so each list is emptied
    // right after. isChapterLoaded and wordNum keep their values.
    qDeleteAll(chapterList);
    chapterList.clear();
    qDeleteAll(recycleChapterList);
    recycleChapterList.clear();
    qDeleteAll(outlineList.items);
    outlineList.items.clear();
}

T_Chapter *T_Book::getChapter(int localChapterId) const
{
    for (T_Chapter *chapter : chapterList) {
        if (chapter->localId == localChapterId)
            return chapter;
    }
    for (T_Chapter *chapter : recycleChapterList) {
        if (chapter->localId == localChapterId)
            return chapter;
    }
    return nullptr;
}

T_Volume *T_Book::getVolume(int localVolumeId) const
{
    for (T_Volume *volume : volumeList) {
        if (volume->localId == localVolumeId)
            return volume;
    }
    return nullptr;
}

void T_Book::updateWordNum()
{
    int sum = 0;
    // Recycled chapters do not count: live chapters of 1200 and 800 words and a recycled one of
    // 500 give 2000. The stored counts are summed, so calcWordCount() must run first after a text
    // change.
    for (const T_Chapter *chapter : chapterList)
        sum += chapter->wordCount;
    wordNum = sum;
}

void T_Book::removeOutline(int localOutlineId)
{
    for (int i = 0; i < outlineList.items.size(); ++i) {
        if (outlineList.items.at(i)->localId == localOutlineId) {
            delete outlineList.items.takeAt(i);
            return;
        }
    }
}

T_Chapter *T_Book::getChapterById(int chapterId) const
{
    // 0 is the default service id; without this test the first chapter still holding it would
    // match.
    if (chapterId == 0)
        return nullptr;
    for (const QList<T_Chapter *> *list : {&chapterList, &recycleChapterList}) {
        for (T_Chapter *chapter : *list) {
            if (chapter && chapter->chapterId == chapterId)
                return chapter;
        }
    }
    return nullptr;
}

T_Volume *T_Book::getVolumeById(int volumeId) const
{
    if (volumeId == 0)
        return nullptr;
    for (T_Volume *volume : volumeList) {
        if (volume && volume->volumeId == volumeId)
            return volume;
    }
    return nullptr;
}

int T_Book::getVolumeLocalId(int volumeId) const
{
    const T_Volume *volume = getVolumeById(volumeId);
    return volume ? volume->localId : -1;
}

int T_Book::getVolumeServerId(int localVolumeId) const
{
    const T_Volume *volume = getVolume(localVolumeId);
    // A known volume without a service id gives 0, an unknown one -1.
    return volume ? volume->volumeId : -1;
}

T_Outline *T_Book::getOutline(int localOutlineId) const
{
    for (T_Outline *entry : outlineList.items) {
        if (entry && entry->localId == localOutlineId)
            return entry;
    }
    return nullptr;
}

T_Outline *T_Book::getOutlineById(int outlineId) const
{
    if (outlineId == 0)
        return nullptr;
    for (T_Outline *entry : outlineList.items) {
        if (entry && entry->outlineId == outlineId)
            return entry;
    }
    return nullptr;
}

void T_Book::removeChapter(int localChapterId)
{
    T_Chapter *chapter = getChapter(localChapterId);
    if (!chapter)
        return;
    chapterList.removeAll(chapter);
    recycleChapterList.removeAll(chapter);
    delete chapter;
}

void T_Book::setChapterStatus(T_Chapter *chapter, int status)
{
    if (!chapter)
        return;
    chapter->status = status;
    // The contains() tests keep a chapter from being listed twice, which would make clear() delete
    // it twice. Passing 0 again for a recycled chapter renews its recycleTime.
    if (status != 0) {
        recycleChapterList.removeAll(chapter);
        chapter->recycleTime = 0;
        if (!chapterList.contains(chapter))
            chapterList.append(chapter);
    } else {
        chapterList.removeAll(chapter);
        chapter->recycleTime = int(CCommonHelper::currentServerTime());
        if (!recycleChapterList.contains(chapter))
            recycleChapterList.append(chapter);
    }
}

void T_Book::shiftChapterOrder(int localVolumeId, int fromOrder, int delta)
{
    // With orders 1, 2, 3, fromOrder 2 and delta 1 the result is 1, 3, 4.
    for (QList<T_Chapter *> *list : {&chapterList, &recycleChapterList}) {
        for (T_Chapter *chapter : *list) {
            if (chapter && chapter->localVolumeId == localVolumeId && chapter->orderNum >= fromOrder)
                chapter->orderNum += delta;
        }
    }
}
