// The operations the windows call: each builds its request and job tag and
// hands it to the forwarder that checks and carries it out.
#include "manager/CJobManager.h"

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "records/DbBookRecords.h"
#include "records/DbMemoRecords.h"
#include "manager/CPublicManager.h"

namespace {

int serverNow()
{
    return int(CCommonHelper::currentServerTime());
}

} // namespace

// ---- books ------------------------------------------------------------------

bool CJobManager::editBook(int localBookId, const QString &name, const QString &intro,
                           int channel, int cateId, int cateFid, const QString &cover)
{
    TC_Books_Edit request;
    request.custom.localBookId = localBookId;
    request.custom.jobType = JobType::BookEdit;
    request.book_name = name;
    request.intro = intro;
    request.channel_type = channel;
    request.cate_id = cateId;
    request.cate_fid = cateFid;
    request.cover = cover;
    request.update_time = serverNow();
    return books_edit(request);
}

bool CJobManager::recycleBook(int localBookId)
{
    TC_Books_Delete request;
    request.custom.localBookId = localBookId;
    request.custom.jobType = JobType::BookDelete;
    request.update_time = serverNow();
    return books_delete(request);
}

bool CJobManager::restoreBook(int localBookId)
{
    TC_Books_Delete request;
    request.custom.localBookId = localBookId;
    request.custom.jobType = JobType::BookRestore;
    request.update_time = serverNow();
    return books_restore(request);
}

bool CJobManager::deleteBookForGood(int localBookId)
{
    TC_Books_Delete_Hard request;
    request.custom.localBookId = localBookId;
    request.custom.jobType = JobType::BookDeleteHard;
    request.update_time = serverNow();
    return books_delete_hard(request);
}

bool CJobManager::importBook(const QString &path)
{
    TC_Books_AddBook request;
    request.book_name = path;
    request.custom.jobType = JobType::BookImport;
    request.create_time = serverNow();
    request.update_time = request.create_time;
    return books_import(request);
}

// ---- chapters -----------------------------------------------------------------

bool CJobManager::createChapter(int localBookId, int localVolumeId, int orderNum,
                                const QString &name, int &localChapterId)
{
    localChapterId = 0;
    const T_Book *book = m_publicManager->getBookByLocalId(localBookId);
    const T_Volume *volume = book ? book->getVolume(localVolumeId) : nullptr;
    // The request stamps the time plus the order number.
    TC_Chapter_Create request(localBookId, book ? book->bookId : 0, localVolumeId,
                              volume ? volume->volumeId : -1, serverNow(), orderNum, name);
    if (!chapter_create(request))
        return false;
    localChapterId = request.custom.localChapterId;
    return true;
}

bool CJobManager::renameChapter(int localBookId, int localChapterId, const QString &name)
{
    TC_Chapter_Edit_Name request;
    request.custom.localBookId = localBookId;
    request.custom.localChapterId = localChapterId;
    request.custom.jobType = JobType::ChapterRename;
    request.chapter_name = name;
    request.update_time = serverNow();
    return chapter_edit_name(request);
}

bool CJobManager::recycleChapter(int localBookId, int localVolumeId, int localChapterId)
{
    TC_Chapter_Recycle request(localBookId, localVolumeId, localChapterId, 0, serverNow());
    return chapter_recycle(request);
}

bool CJobManager::restoreChapter(int localBookId, int localVolumeId, int localChapterId)
{
    TC_Chapter_Recycle request(localBookId, localVolumeId, localChapterId, 1, serverNow());
    return chapter_recycle(request);
}

bool CJobManager::deleteChapter(int localBookId, int localChapterId)
{
    TC_Chapter_Del request;
    request.custom.localBookId = localBookId;
    request.custom.localChapterId = localChapterId;
    request.custom.jobType = JobType::ChapterDelete;
    request.update_time = serverNow();
    return chapter_del(request);
}

bool CJobManager::moveChapter(int localBookId, int localChapterId, int localReferenceId,
                              int localFromVolumeId, int localToVolumeId, int direction,
                              const QMap<int, int> &orders)
{
    TC_Chapter_Move request(localBookId, localChapterId, localReferenceId, localFromVolumeId,
                            localToVolumeId, serverNow());
    request.direction = direction;
    return chapter_move(request, orders);
}

// ---- volumes --------------------------------------------------------------------

namespace {

// The service ids the tag carries; the book jobs look them up again.
void fillVolumeIds(CPublicManager *model, T_Http_Custom &tag)
{
    const T_Book *book = model->getBookByLocalId(tag.localBookId);
    const T_Volume *volume = book ? book->getVolume(tag.localVolumeId) : nullptr;
    tag.bookId = book ? book->bookId : 0;
    tag.volumeId = volume ? volume->volumeId : 0;
}

} // namespace

bool CJobManager::deleteVolume(int localBookId, int localVolumeId)
{
    TC_Volume_Delete request(localBookId, 0, localVolumeId, 0, 0, serverNow());
    fillVolumeIds(m_publicManager, request.custom);
    return volume_del_restore(request);
}

bool CJobManager::restoreVolume(int localBookId, int localVolumeId)
{
    TC_Volume_Delete request(localBookId, 0, localVolumeId, 0, 1, serverNow());
    fillVolumeIds(m_publicManager, request.custom);
    return volume_del_restore(request);
}

bool CJobManager::renameVolume(int localBookId, int localVolumeId, const QString &name)
{
    TC_Volume_Edit request;
    request.custom.localBookId = localBookId;
    request.custom.localVolumeId = localVolumeId;
    fillVolumeIds(m_publicManager, request.custom);
    request.custom.jobType = JobType::VolumeRename;
    request.volume_name = name;
    request.update_time = serverNow();
    return volume_edit(request);
}

bool CJobManager::moveVolume(int localBookId, int localFromVolumeId, int localToVolumeId,
                             const QMap<int, int> &orders)
{
    TC_Volume_Move request;
    request.custom.localBookId = localBookId;
    fillVolumeIds(m_publicManager, request.custom);
    request.custom.jobType = JobType::VolumeMove;
    request.localFromVolumeId = localFromVolumeId;
    request.fromVolumeId = -1;
    request.localToVolumeId = localToVolumeId;
    request.toVolumeId = -1;
    request.update_time = serverNow();
    return volume_move(request, orders);
}

// ---- notes ------------------------------------------------------------------------

namespace {

// An edit of the note as the shared note holds it; colour and pin may differ.
TC_Memo_Edit memoEdit(const T_Memo &memo, int jobType, const QString &color, int localBookId,
                      int localChapterId, float x, float y, int pinned, int width, int height)
{
    TC_Memo_Edit request(memo.localId, memo.memoId, serverNow(), memo.content, color, localBookId,
                         localChapterId, x, y, pinned, width, height);
    request.custom.jobType = jobType;
    return request;
}

} // namespace

bool CJobManager::addMemo(const QString &text, const QString &color, int &localMemoId)
{
    localMemoId = 0;
    TC_Memo_Add request;
    request.custom.jobType = JobType::MemoAdd;
    request.content = text;
    request.update_time = serverNow();
    request.color = color;
    if (!memoAdd(request))
        return false;
    localMemoId = request.custom.localMemoId;
    return true;
}

bool CJobManager::deleteMemo(int localMemoId, bool fromSync)
{
    const T_Memo *memo = m_publicManager->getMemoByLocalId(localMemoId);
    TC_Memo_Del request;
    request.custom.jobType = JobType::MemoDelete;
    request.custom.syn = fromSync ? 1 : 0;
    request.custom.localMemoId = localMemoId;
    request.custom.memoId = memo ? memo->memoId : 0;
    request.update_time = serverNow();
    return memoDel(request);
}

bool CJobManager::storeMemoText(int localMemoId, bool send)
{
    const T_Memo *memo = m_publicManager->getMemoByLocalId(localMemoId);
    if (!memo)
        return false;
    TC_Memo_Edit request =
        memoEdit(*memo, JobType::MemoContent, memo->color, memo->localBookId, memo->localChapterId,
                 memo->x, memo->y, memo->isHold ? 1 : 0, memo->width, memo->height);
    request.isSendToSrv = send;
    return memoEditContent(request);
}

bool CJobManager::recolourMemo(int localMemoId, const QString &color)
{
    const T_Memo *memo = m_publicManager->getMemoByLocalId(localMemoId);
    if (!memo)
        return false;
    TC_Memo_Edit request =
        memoEdit(*memo, JobType::MemoColor, color, memo->localBookId, memo->localChapterId,
                 memo->x, memo->y, memo->isHold ? 1 : 0, memo->width, memo->height);
    return memoEditColor(request);
}

bool CJobManager::pinMemo(int localMemoId, int localBookId, int localChapterId, float x, float y)
{
    const T_Memo *memo = m_publicManager->getMemoByLocalId(localMemoId);
    if (!memo)
        return false;
    TC_Memo_Edit request =
        memoEdit(*memo, JobType::MemoHold, memo->color, localBookId, localChapterId, x, y, 0, 0, 0);
    return memoEditHold(request);
}

bool CJobManager::unpinMemo(int localMemoId)
{
    const T_Memo *memo = m_publicManager->getMemoByLocalId(localMemoId);
    if (!memo)
        return false;
    TC_Memo_Edit request =
        memoEdit(*memo, JobType::MemoHold, memo->color, memo->localBookId, 0, 0, 0, 0, 0, 0);
    return memoEditHold(request);
}
