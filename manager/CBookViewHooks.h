#ifndef CBOOKVIEWHOOKS_H
#define CBOOKVIEWHOOKS_H

#include <QMap>
#include <QString>

#include <functional>

struct T_Book;
struct T_Chapter;
struct T_Outline;
struct T_Volume;
struct TC_Books_AddBook;

// The narrow calls the book jobs make into the views (bookshelf list,
// volume and chapter tree, outline view, editor) and into the
// synchronisation and notes managers. Each has a default that
// works without the views, computed from the book model; a view replaces
// the hook it serves when it is created.
class CBookViewHooks
{
public:
    struct Hooks
    {
        // Volume tree: a new volume at the end of the book (null: none made).
        std::function<T_Volume *(T_Book *book, bool syn)> createVolume;
        // Volume tree: the target volume's order map after a chapter move
        // (local chapter id to order number).
        std::function<QMap<int, int>(T_Book *book, int localChapterId, int localToVolumeId,
                                     int localReferenceId, int direction)>
            chapterOrderMap;
        std::function<void(T_Book *book)> refreshTree;
        std::function<void(T_Book *book, T_Chapter *chapter)> addTreeChapter;

        // Outline view.
        std::function<void(T_Book *book, T_Outline *entry, bool syn)> outlineAddItem;
        std::function<void(T_Book *book, T_Outline *entry, bool syn)> outlineRemoveItem;
        std::function<void(T_Outline *entry)> outlineRefreshItem;
        std::function<void(int localBookId)> outlineRemoveBook;

        // Editor: whether the chapter is open, saving its typed text first.
        std::function<bool(T_Chapter *chapter)> isChapterOpen;
        // Editor: lets go of a chapter before its record is freed.
        std::function<void(T_Book *book, T_Chapter *chapter)> releaseChapter;
        std::function<void(T_Book *book, T_Chapter *chapter)> chapterContent;

        // Download synchronisation: the replies a book expects in this run,
        // and the change items it schedules.
        std::function<void(T_Book *book)> setBookSynCount;
        std::function<void(int changeType, int bookId, int chapterId)> addSynItem;
        std::function<bool(int changeType, int bookId, int chapterId)> hasSynItem;

        // Notes: detaches the notes pinned to a chapter about to be deleted.
        std::function<void(int localBookId, int localChapterId)> unbindChapterNotes;

        // Bookshelf list.
        std::function<void(TC_Books_AddBook &request)> addBookRow;
        std::function<void(T_Book *book)> removeBookRow;
        std::function<void(T_Book *book)> insertBookRow;
        std::function<void(T_Book *book)> refreshBookRow;
    };

    // The hooks in use; every one is set (defaults until a view replaces it).
    static Hooks &hooks();
    // Puts every hook back to its default.
    static void resetToDefaults();
};

#endif // CBOOKVIEWHOOKS_H
