/*
 * Fills a flat list from a book and tells the UI manager which chapter to show. Rows carry the
 * chapter's localId instead of a pointer, and a click looks the chapter up in the book again. The
 * book itself is held as a plain pointer, so it must stay valid until loadBook gets another one or
 * null.
 */
#include "ui/creation/CCreationTree.h"

#include "db/DbBookRecords.h"
#include "ui/app/CUiManager.h"

#include <QListWidget>

namespace {
constexpr int kLocalIdRole = Qt::UserRole + 1;
}

CCreationTree *CCreationTree::getInstance()
{
    static CCreationTree *instance = new CCreationTree;
    return instance;
}

QWidget *CCreationTree::getView()
{
    // The view can be deleted along with its parent widget; the QPointer is then null and the next
    // call makes a new, empty list.
    if (!m_view) {
        m_view = new QListWidget;
        m_view->setObjectName(QStringLiteral("creationChapterTree"));
        m_view->setFocusPolicy(Qt::StrongFocus);
        connect(m_view, &QListWidget::itemClicked, this,
                [this](QListWidgetItem *item) { onRowClicked(m_view->row(item)); });
    }
    return m_view;
}

void CCreationTree::loadBook(T_Book *book, T_Chapter *chapter)
{
    m_book = book;
    m_currentId = chapter ? chapter->localId : 0;
    getView();
    const QSignalBlocker quiet(m_view.data());
    m_view->clear();
    if (book) {
        for (const T_Chapter *live : book->chapterList) {
            auto *item = new QListWidgetItem(live->name, m_view);
            item->setData(kLocalIdRole, live->localId);
        }
    }
    markRow(m_currentId);
    if (book)
        CUiManager::getInstance()->showChapter(book, chapter);
}

void CCreationTree::markRow(int localChapterId)
{
    if (!m_view)
        return;
    const QSignalBlocker quiet(m_view.data());
    m_view->clearSelection();
    for (int row = 0; row < m_view->count(); ++row) {
        if (m_view->item(row)->data(kLocalIdRole).toInt() == localChapterId) {
            m_view->setCurrentRow(row);
            return;
        }
    }
}

void CCreationTree::selectChapter(T_Chapter *chapter)
{
    if (!chapter || !m_book)
        return;
    // Marked before the check, so the highlight is put right even when the chapter is already
    // current and is not opened again.
    markRow(chapter->localId);
    if (m_currentId == chapter->localId)
        return;
    m_currentId = chapter->localId;
    m_book->lastEditChapterId = chapter->localId;
    CUiManager::getInstance()->showChapter(m_book, chapter);
}

void CCreationTree::onRowClicked(int row)
{
    if (!m_book || !m_view || row < 0 || row >= m_view->count())
        return;
    T_Chapter *chapter = m_book->getChapter(m_view->item(row)->data(kLocalIdRole).toInt());
    if (!chapter)
        return;
    // Unlike selectChapter, a click on the current chapter opens it again.
    m_currentId = chapter->localId;
    m_book->lastEditChapterId = chapter->localId;
    CUiManager::getInstance()->showChapter(m_book, chapter);
}
