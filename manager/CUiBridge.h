#ifndef CUIBRIDGE_H
#define CUIBRIDGE_H

#include <QString>

struct T_Book;
struct T_Chapter;
struct TC_Books_AddBook;

// What the jobs still ask of the user interface directly: the hooks into the
// bookshelf rows and the open chapter, and "store the editor's typing" before
// a synchronisation or a sign-out reads the store. Everything else the jobs
// tell through CJobNotifier and keep in CJobState. The user interface
// installs the one it offers (the coordinator) and until then every call
// does nothing.
class CUiBridge
{
public:
    // The installed bridge, or a silent one when the user interface is absent.
    static CUiBridge *instance();
    // Called once by the user interface library: how to reach its bridge.
    // The provider is asked lazily, at the first call of instance().
    using Provider = CUiBridge *(*)();
    static void setProvider(Provider provider);

    virtual ~CUiBridge();

    // ---- bookshelf --------------------------------------------------------
    virtual void addBook(TC_Books_AddBook &request, int row, bool select);
    virtual void removeBook(T_Book *book);
    virtual void insertBook(T_Book *book);
    virtual void refreshBook(T_Book *book);

    // ---- editor -----------------------------------------------------------
    virtual T_Chapter *currentChapter() const { return nullptr; }
    // Stores the open chapter's text; false: the store refused it and the
    // text stays in the editor, unsaved.
    virtual bool saveChapter() { return true; }
    virtual void showChapter(T_Book *book, T_Chapter *chapter);
    virtual void chapterContent(T_Book *book, T_Chapter *chapter);
    // A chapter is about to be freed: whatever holds it lets go.
    virtual void closeChapterTabs(int localChapterId) { Q_UNUSED(localChapterId) }
};

#endif // CUIBRIDGE_H
