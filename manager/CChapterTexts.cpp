/*
 * Keeps a table of weak pointers from a chapter's local id to the shared owner of its text. The
 * book manager's signals take entries out of the table and mark their owners as removed, which
 * tells the windows holding them.
 */
#include "manager/CChapterTexts.h"

#include "manager/CBookJobManager.h"
#include "records/DbBookRecords.h"

CChapterTexts *CChapterTexts::instance()
{
    static CChapterTexts *texts = new CChapterTexts;
    return texts;
}

CChapterTexts::CChapterTexts()
{
    CBookJobManager *books = CBookJobManager::getInstance();
    connect(books, &CBookJobManager::chapterReleasing, this,
            [this](T_Book *, T_Chapter *chapter) {
                if (chapter)
                    chapterRemoved(chapter->localId);
            });
    connect(books, &CBookJobManager::chapterRecycled, this,
            [this](int, int localChapterId) { chapterRemoved(localChapterId); });
    connect(books, &CBookJobManager::bookReleasing, this, &CChapterTexts::bookRemoved);
}

QSharedPointer<CChapterText> CChapterTexts::text(int localBookId, int localChapterId)
{
    QSharedPointer<CChapterText> owner = held(localChapterId);
    // An owner that is marked removed or belongs to another book is not reused; whoever holds it
    // keeps the old object.
    if (owner && owner->localBookId() == localBookId && !owner->isRemoved())
        return owner;
    // deleteLater puts the destruction off to the event loop, so the last reference may be dropped
    // inside a slot of the owner's own signal.
    owner.reset(new CChapterText(localBookId, localChapterId), &QObject::deleteLater);
    m_texts.insert(localChapterId, owner);
    return owner;
}

QSharedPointer<CChapterText> CChapterTexts::held(int localChapterId) const
{
    return m_texts.value(localChapterId).toStrongRef();
}

void CChapterTexts::chapterRemoved(int localChapterId)
{
    if (const QSharedPointer<CChapterText> owner = held(localChapterId))
        owner->markRemoved();
    m_texts.remove(localChapterId);
}

void CChapterTexts::bookRemoved(int localBookId)
{
    // The owners are told after the loop, because a slot may call text(), and an insertion would
    // upset the iteration. Entries whose owner has died are swept out on the way.
    QList<QSharedPointer<CChapterText>> removed;
    for (auto it = m_texts.begin(); it != m_texts.end();) {
        const QSharedPointer<CChapterText> owner = it.value().toStrongRef();
        if (!owner || owner->localBookId() == localBookId) {
            if (owner)
                removed.append(owner);
            it = m_texts.erase(it);
        } else {
            ++it;
        }
    }
    for (const QSharedPointer<CChapterText> &owner : qAsConst(removed))
        owner->markRemoved();
}
