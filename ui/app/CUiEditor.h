#ifndef CUIEDITOR_H
#define CUIEDITOR_H

#include <QString>

#include "manager/CUiBridge.h"
#include "ui/common/CEditorAccess.h"

struct T_Book;
struct T_Chapter;
class CPublicManager;
class CUiWindows;
class Widget_Creation_Content;

// The coordinator's way into the writing window's editor: what the tool
// windows, the tree and the competition panels ask of it, and what the book
// jobs tell it. It is also the jobs' bridge ("store the editor's typing").
// Every call does nothing when the writing window is not open.
class CUiEditor : public CEditorAccess, public CUiBridge
{
public:
    explicit CUiEditor(CUiWindows &windows);

    T_Chapter *currentChapter() const override;
    // Stores the open chapter's text; false when the store refused it.
    bool saveChapter() override;
    void showChapter(T_Book *book, T_Chapter *chapter) override;
    void refreshChapter(T_Book *book, T_Chapter *chapter) override;
    void reloadChapter(T_Book *book, T_Chapter *chapter) override;
    void setEditorFocus() override;
    void copyText() override;
    void pasteText() override;
    void moveCursorTo(int where) override;
    int checkSensitiveWords(int lists) override;
    void replaceSensitiveWords(int mode) override;
    void setCreationSidebar(bool show) override;
    void placeFloatingButtons() override;
    QWidget *gamePanel() const override;
    bool isChapterNameEditing() const override { return m_chapterNameEditing; }
    void setChapterNameEditing(bool editing) override { m_chapterNameEditing = editing; }

    void renameChapterTab(int localChapterId, const QString &name);
    // The service's text of a chapter arrived: the editor shows it when the
    // chapter is the open one.
    void chapterContent(T_Book *book, T_Chapter *chapter);
    // A chapter is about to be freed: the tabs that hold it close.
    void closeChapterTabs(int localChapterId);
    // Whether the editor holds the chapter, its typed text stored first.
    bool isChapterOpen(T_Chapter *chapter);
    // A chapter is about to be freed: the editor and its tabs let go of it.
    void releaseChapter(T_Book *book, T_Chapter *chapter);

private:
    Widget_Creation_Content *creationContent() const;
    bool onCreationPage() const;

    CUiWindows &m_windows;
    CPublicManager *m_publicManager = nullptr;
    bool m_chapterNameEditing = false;
};

#endif // CUIEDITOR_H
