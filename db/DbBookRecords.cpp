/*
 * Frees, finds and counts the records a book owns through raw pointers in its lists.
 */
#include "db/DbBookRecords.h"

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

// Volumes stay; only the destructor frees them. Pointers got earlier from getChapter() dangle
// afterwards.
void T_Book::clear()
{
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
    // Searched second, so a chapter in chapterList wins if both lists hold the id.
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
    // Adds up the stored counts without recounting, so calcWordCount() must have run after a text
    // change; recycled chapters are left out.
    int sum = 0;
    for (const T_Chapter *chapter : chapterList)
        sum += chapter->wordCount;
    wordNum = sum;
}

void T_Book::removeOutline(int localOutlineId)
{
    for (int i = 0; i < outlineList.items.size(); ++i) {
        if (outlineList.items.at(i)->localId == localOutlineId) {
            // takeAt() shifts the later items, so the loop ends here and only the first match
            // goes.
            delete outlineList.items.takeAt(i);
            return;
        }
    }
}
