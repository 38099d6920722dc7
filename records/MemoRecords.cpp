/*
 * Fills a note edit from local values and adds the combined location text.
 */
#include "records/MemoRecords.h"

#include "common/JobType.h"

TC_Memo_Edit::TC_Memo_Edit(int localMemoId, int memoId, int updateTime,
                           const QString &text, const QString &colour, int localBook,
                           int localChapter, float posX, float posY, int pinned, int w,
                           int h)
    : content(text), color(colour), update_time(updateTime), localBookId(localBook),
      localChapterId(localChapter), x(posX), y(posY), width(w), height(h),
      isHold(pinned)
{
    // Only the note's own ids go into the tag; book_id and chapter_id stay 0 here.
    custom.localMemoId = localMemoId;
    custom.memoId = memoId;
    // Position 120.5, 80 with size 300 by 200 gives "120.5,80,300,200"; at 0, 0 the text stays
    // empty whatever the size.
    if (x != 0 || y != 0) {
        // Six significant digits without trailing zeros, as "%g" writes them.
        location = QStringLiteral("%1,%2,%3,%4")
                       .arg(QString::number(double(x), 'g', 6),
                            QString::number(double(y), 'g', 6),
                            QString::number(width), QString::number(height));
    }
    custom.jobType = JobType::MemoEdit;
}
