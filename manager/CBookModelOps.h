#ifndef CBOOKMODELOPS_H
#define CBOOKMODELOPS_H

#include <QList>
#include <QMap>
#include <QString>

struct T_Book;
struct T_Chapter;
struct T_Outline;
struct T_Volume;

// Book-wide rules the book jobs share beyond the book's own look-ups: free
// order numbers, a new volume's order and name, and the order numbers of a
// chapter move made without the tree.
class CBookModelOps
{
public:
    static bool hasChapterAtOrder(const T_Book *book, int orderNum);

    // The order and name a new volume at the end of the book gets.
    static int nextVolumeOrder(const T_Book *book);
    static QString lastLiveVolumeName(const T_Book *book);

    // The order numbers of the target volume's live chapters after moving
    // one chapter next to a reference chapter (0: none): direction 0 takes
    // the reference's place inside one volume, 1 goes before the reference
    // (to the end without one), 2 after it (to the start without one).
    static QMap<int, int> chapterOrderAfterMove(const T_Book *book, int localChapterId,
                                                int localToVolumeId, int localReferenceId,
                                                int direction);

    // The book's records take the places (volume and order) the store was
    // given from these copies; a chapter no longer in the book is skipped.
    static void placeChapters(T_Book *book, const QList<T_Chapter> &placed);
    // The book's records take the recycle state the store was given from
    // these copies: each leaves the live list for the recycled one.
    static void recycleChapters(T_Book *book, const QList<T_Chapter> &recycled);
};

#endif // CBOOKMODELOPS_H
