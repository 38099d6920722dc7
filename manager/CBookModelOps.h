#ifndef CBOOKMODELOPS_H
#define CBOOKMODELOPS_H

#include <QMap>
#include <QString>

struct T_Book;
struct T_Chapter;
struct T_Outline;
struct T_Volume;

// Look-ups and small changes on a book's in-memory lists that the book jobs
// share: chapters, volumes and outline entries found by their service ids,
// order shifts, moves between the live and the recycled chapter list.
class CBookModelOps
{
public:
    static T_Chapter *getChapterById(const T_Book *book, int chapterId);
    static T_Volume *getVolumeById(const T_Book *book, int volumeId);
    // The local id of the volume with that service id, or -1.
    static int getVolumeLocalId(const T_Book *book, int volumeId);
    // The service id of the volume with that local id, or -1.
    static int getVolumeServerId(const T_Book *book, int localVolumeId);
    static T_Outline *getOutline(const T_Book *book, int localId);
    static T_Outline *getOutlineById(const T_Book *book, int outlineId);

    // Adds delta to the order of every chapter (both lists) of that volume
    // whose order is at least fromOrder.
    static void shiftChapterOrder(T_Book *book, int localVolumeId, int fromOrder, int delta);
    static bool hasChapterAtOrder(const T_Book *book, int orderNum);
    // Status 0 moves the chapter into the recycled list, anything else back.
    static void setChapterStatus(T_Book *book, T_Chapter *chapter, int status);
    // Takes the chapter out of whichever list holds it and frees it.
    static void removeChapter(T_Book *book, int localChapterId);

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
};

#endif // CBOOKMODELOPS_H
