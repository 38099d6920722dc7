/*
 * Reads and stores one chapter's text, knowing it only by two local ids. Each call finds the
 * record again through book() and chapter(); store() turns the text into an edit job, and the
 * readers report what the record holds at that moment.
 */
#include "manager/CChapterText.h"

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookJobManager.h"
#include "manager/CPublicManager.h"
#include "records/DbBookRecords.h"
#include "records/RemoteRecords.h"

#include <QDebug>

CChapterText::CChapterText(int localBookId, int localChapterId)
    : m_localBookId(localBookId), m_localChapterId(localChapterId)
{
}

T_Book *CChapterText::book() const
{
    CPublicManager *model = CPublicManager::getInstance();
    T_Book *book = model->getBookByLocalId(m_localBookId);
    // The recycled books are searched only when the first lookup finds nothing.
    return book ? book : model->getRecycledBookByLocalId(m_localBookId);
}

T_Chapter *CChapterText::chapter() const
{
    const T_Book *owner = book();
    return owner ? owner->getChapter(m_localChapterId) : nullptr;
}

bool CChapterText::store(const QString &text, Send send)
{
    if (!chapter())
        return false;
    TC_Chapter_Edit_Content request;
    request.custom.localBookId = m_localBookId;
    request.custom.localChapterId = m_localChapterId;
    request.custom.jobType = JobType::ChapterEditContent;
    request.content = text;
    request.update_time = int(CCommonHelper::currentServerTime());
    request.isSendToSrv = send == Send::Now;
    return CBookJobManager::getInstance()->chapter_edit_content(request);
}

bool CChapterText::isSaved(const QString &text) const
{
    const T_Chapter *record = chapter();
    // A missing chapter counts as not saved even for an empty text, although savedText() is empty
    // then as well.
    return record && record->content == text;
}

QString CChapterText::savedText() const
{
    const T_Chapter *record = chapter();
    return record ? record->content : QString();
}

int CChapterText::savedWordCount() const
{
    const T_Chapter *record = chapter();
    return record ? record->wordCount : 0;
}

QString CChapterText::lastError() const
{
    return CInkfarnDb::getInstance()->lastError();
}

void CChapterText::markRemoved()
{
    if (m_removed)
        return;
    // Set before the signal, so a slot that asks isRemoved() already gets true.
    m_removed = true;
    emit removed(m_localChapterId);
}
