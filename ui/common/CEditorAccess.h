#ifndef CEDITORACCESS_H
#define CEDITORACCESS_H

struct T_Book;
struct T_Chapter;
class QWidget;

// What the tool windows, the tree and the competition panels ask of the
// writing window's editor; they get the coordinator's from the one that
// makes them. Every call does nothing when the writing window is not open.
class CEditorAccess
{
public:
    virtual ~CEditorAccess() = default;

    // Stores the open chapter's text; false when the store refused it.
    virtual bool saveChapter() = 0;
    virtual T_Chapter *currentChapter() const = 0;
    virtual void showChapter(T_Book *book, T_Chapter *chapter) = 0;
    // Shows the chapter in a tab of its own.
    virtual void refreshChapter(T_Book *book, T_Chapter *chapter) = 0;
    virtual void reloadChapter(T_Book *book, T_Chapter *chapter) = 0;
    virtual void setEditorFocus() = 0;
    virtual void copyText() = 0;
    virtual void pasteText() = 0;
    virtual void moveCursorTo(int where) = 0;
    virtual int checkSensitiveWords(int lists) = 0;
    virtual void replaceSensitiveWords(int mode) = 0;
    virtual void setCreationSidebar(bool show) = 0;
    virtual void placeFloatingButtons() = 0;
    // The writing window's panel the competition's lists sit in, or null.
    virtual QWidget *gamePanel() const = 0;
    // Set while a chapter name is edited in a chapter list: the editor then
    // leaves the keyboard focus where it is.
    virtual bool isChapterNameEditing() const = 0;
    virtual void setChapterNameEditing(bool editing) = 0;
};

#endif // CEDITORACCESS_H
