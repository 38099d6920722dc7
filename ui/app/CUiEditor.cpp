/*
 * Passes editor requests on to the writing window's widgets, which are looked up through
 * CUiWindows on each call rather than kept, so the window may come and go between calls. A null
 * from creationContent() means there is no window, and the callers turn it into a no-op or a
 * neutral result. Chapters that are about to be freed go through releaseChapter(), which saves,
 * empties the editor and closes the tabs, in that order.
 */
#include "ui/app/CUiEditor.h"

#include "common/CSensitiveWordEngine.h"
#include "manager/CPublicManager.h"
#include "records/DbBookRecords.h"
#include "ui/app/CUiWindows.h"
#include "ui/common/CUiKinds.h"
#include "ui/creation/Widget_Creation.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/Widget_Creation_Top.h"

#include <QDebug>
#include <QTextCursor>
#include <QTextEdit>

CUiEditor::CUiEditor(CUiWindows &windows)
    : m_windows(windows)
    , m_publicManager(CPublicManager::getInstance())
{
}

Widget_Creation_Content *CUiEditor::creationContent() const
{
    return m_windows.creation() ? m_windows.creation()->getContentWidget() : nullptr;
}

T_Chapter *CUiEditor::currentChapter() const
{
    Widget_Creation_Content *content = creationContent();
    return content ? content->getCurrentChapter() : nullptr;
}

// The window can exist while another page is in front, so the clipboard and cursor calls test the
// page as well. They rely on a true result when they use creationContent() without a null check.
bool CUiEditor::onCreationPage() const
{
    return m_windows.creation() && m_windows.page() == CUiKinds::CreationPage;
}

void CUiEditor::copyText()
{
    if (!onCreationPage())
        return;
    Widget_Creation_Content *content = creationContent();
    QTextCursor cursor = content->getTextEdit()->textCursor();
    content->copyCursorText(cursor);
}

void CUiEditor::pasteText()
{
    if (!onCreationPage())
        return;
    Widget_Creation_Content *content = creationContent();
    QTextCursor cursor = content->getTextEdit()->textCursor();
    content->pasteText(cursor);
}

void CUiEditor::moveCursorTo(int where)
{
    if (onCreationPage())
        creationContent()->moveCursorTo(where);
}

void CUiEditor::setEditorFocus()
{
    if (Widget_Creation_Content *content = creationContent())
        content->setFocus(Qt::OtherFocusReason);
}

void CUiEditor::setCreationSidebar(bool show)
{
    if (Widget_Creation_Content *content = creationContent())
        content->showGamePanel(show);
}

void CUiEditor::placeFloatingButtons()
{
    if (Widget_Creation_Content *content = creationContent())
        content->placeFloatButtons();
}

// The text comes from the window's plain text; without a window the result is 0, as there is
// nothing to check.
int CUiEditor::checkSensitiveWords(int lists)
{
    if (!m_windows.creation())
        return 0;
    return m_publicManager->sensitiveWordEngine()->checkText(m_windows.creation()->getPlainText(), lists);
}

void CUiEditor::replaceSensitiveWords(int mode)
{
    if (Widget_Creation_Content *content = creationContent())
        content->replaceSensitiveWords(mode);
}

void CUiEditor::showChapter(T_Book *book, T_Chapter *chapter)
{
    if (m_windows.creation())
        m_windows.creation()->openChapter(book, chapter);
}

void CUiEditor::refreshChapter(T_Book *book, T_Chapter *chapter)
{
    if (m_windows.creation())
        m_windows.creation()->openChapterInTab(book, chapter);
}

// Goes straight to the content widget, while showChapter() and refreshChapter() go through the
// window.
void CUiEditor::reloadChapter(T_Book *book, T_Chapter *chapter)
{
    if (Widget_Creation_Content *content = creationContent())
        content->showChapter(book, chapter, true);
}

void CUiEditor::renameChapterTab(int localChapterId, const QString &name)
{
    if (m_windows.creation())
        m_windows.creation()->renameChapterTab(localChapterId, name);
}

void CUiEditor::chapterContent(T_Book *book, T_Chapter *chapter)
{
    Widget_Creation_Content *content = creationContent();
    if (!content || !book || !chapter)
        return;
    T_Chapter *shown = content->getCurrentChapter();
    if (!shown)
        return;
    const int openBook = m_publicManager->userConf().curLocalBookId;
    // The log shows the service id, while the match below uses the local one.
    qInfo() << "current chapter:" << openBook << shown->chapterId;
    // Chapters are matched by local id: chapters the service has not
    // answered yet all have the service id 0.
    if (book->localId == openBook && chapter->localId == shown->localId)
        content->showChapter(book, chapter, true);
}

QWidget *CUiEditor::gamePanel() const
{
    Widget_Creation_Content *content = creationContent();
    return content ? content->gameHost() : nullptr;
}

bool CUiEditor::saveChapter()
{
    qInfo() << "CUiManager::saveChapter";
    Widget_Creation_Content *content = creationContent();
    // No window counts as stored, since there is no typing to lose.
    return !content || content->saveChapter(true);
}

void CUiEditor::closeChapterTabs(int localChapterId)
{
    if (m_windows.creation())
        m_windows.creation()->getTopWidget()->releaseChapter(localChapterId);
}

bool CUiEditor::isChapterOpen(T_Chapter *chapter)
{
    // Null is refused first because currentChapter() is also null without a window, and the two
    // would compare equal. The match is by pointer, so another object with the same local id does
    // not count as open.
    if (!chapter || currentChapter() != chapter)
        return false;
    // What is typed so far becomes the pending text; a refusal leaves it
    // in the editor, told, and tried again at the next tick.
    if (!saveChapter())
        qWarning() << "the open chapter's typing is not stored yet";
    return true;
}

void CUiEditor::releaseChapter(T_Book *book, T_Chapter *chapter)
{
    if (chapter && currentChapter() == chapter) {
        // The chapter is freed next: the editor cannot keep it open.
        if (!saveChapter())
            qWarning() << "chapter" << chapter->localId << "is released with typing not stored";
        // Comes after the save, because saveChapter() stores whichever chapter is current at that
        // moment.
        showChapter(book, nullptr);
    }
    // Tabs can hold a chapter that is not the current one, so this runs in either case. The
    // chapter must still be alive here, as its local id is read.
    if (chapter)
        closeChapterTabs(chapter->localId);
}
