// Volumes: add, rename, delete and restore, reorder, the list and the answers.
#include "manager/CBookJobManager.h"

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "db/CStoreTransaction.h"
#include "manager/CBookModelOps.h"
#include "manager/CPublicManager.h"
#include "remote/CInkfarnHttp.h"
#include "remote/CInkfarnUrl.h"

#include <QDebug>
#include <QJsonDocument>

#include <algorithm>

bool CBookJobManager::volume_add(TC_Volume_Add &request)
{
    T_Http_Custom &tag = request.custom;
    T_Book *book = resolveBook(tag);
    if (!book)
        return false;
    if (tag.volumeId >= 1) {
        if (T_Volume *known = book->getVolumeById(tag.volumeId)) {
            known->volumeName = request.volume_name;
            tag.localVolumeId = known->localId;
            return true;
        }
    }
    CStoreTransaction change(m_db);
    if (!m_db->insertVolume(request))
        return false;
    QueueResult queued = QueueResult::Queued;
    if (!tag.syn) {
        tag.jobType = JobType::VolumeCreate;
        queued = queueJob(book, tag, request.volume_name, request.update_time, request.order_num);
    }
    if (!change.commit(queued != QueueResult::Failed))
        return false;
    auto *volume = new T_Volume;
    volume->localId = tag.localVolumeId;
    volume->volumeId = tag.volumeId;
    volume->localBookId = book->localId;
    volume->bookId = book->bookId;
    volume->orderNum = request.order_num;
    volume->status = request.status;
    volume->volumeName = request.volume_name;
    volume->createTime = now();
    book->volumeList.append(volume);
    if (tag.syn)
        return true;
    if (queued == QueueResult::Queued && tag.bookId >= 1) {
        m_http->volume_addVolume_asyn(request);
        noteSent(tag);
    }
    return true;
}

T_Volume *CBookJobManager::createVolume(T_Book *book, bool syn)
{
    if (!book)
        return nullptr;
    const int orderNum = CBookModelOps::nextVolumeOrder(book);
    const QString lastName = CBookModelOps::lastLiveVolumeName(book);
    qDebug() << "new volume order" << orderNum << "after" << lastName;
    // The generated name leaves room for a title after it; what is stored and
    // shown carries no trailing space.
    TC_Volume_Add request(book->localId, book->bookId, -1, orderNum, now(),
                          CCommonHelper::nextVolumeName(lastName).trimmed(), 1);
    request.custom.syn = syn ? 1 : 0;
    if (!volume_add(request)) {
        emit volumeRefused(book);
        return nullptr;
    }
    T_Volume *volume = book->getVolume(request.custom.localVolumeId);
    if (volume)
        emit volumeCreated(book, volume);
    return volume;
}

bool CBookJobManager::volume_edit(TC_Volume_Edit &request)
{
    T_Http_Custom &tag = request.custom;
    T_Book *book = resolveBook(tag);
    if (!book)
        return false;
    T_Volume *volume = book->getVolume(tag.localVolumeId);
    if (!volume)
        return false;
    tag.volumeId = volume->volumeId;
    volume->volumeName = request.volume_name;
    // The new name and its job are one change.
    CStoreTransaction change(m_db);
    if (!m_db->updateVolumeName(volume))
        return false;
    if (tag.syn)
        return change.commit();
    tag.jobType = JobType::VolumeRename;
    const QueueResult queued = queueJob(book, tag, request.volume_name, request.update_time, 0);
    if (!change.commit(queued != QueueResult::Failed))
        return false;
    if (queued == QueueResult::Queued && tag.bookId >= 1 && tag.volumeId >= 1) {
        m_http->volume_editVolume_asyn(request);
        noteSent(tag);
    }
    return queued != QueueResult::Failed;
}

bool CBookJobManager::volume_del_restore(TC_Volume_Delete &request)
{
    T_Http_Custom &tag = request.custom;
    T_Book *book = resolveBook(tag);
    if (!book)
        return false;
    T_Volume *volume = book->getVolume(tag.localVolumeId);
    if (!volume)
        return false;
    tag.volumeId = volume->volumeId;
    // A delete takes the volume's live chapters to the recycle bin. The store
    // is written first, from copies; the book in memory follows only once
    // the change is committed, so a refusal leaves it as the store holds it.
    QList<T_Chapter> recycled;
    if (request.type == 0) {
        const int recycledAt = int(CCommonHelper::currentServerTime());
        for (const T_Chapter *chapter : qAsConst(book->chapterList)) {
            if (chapter->localVolumeId != tag.localVolumeId)
                continue;
            T_Chapter state = *chapter;
            state.status = 0;
            state.recycleTime = recycledAt;
            recycled.append(state);
        }
    }
    // The volume's state, its chapters' states and the job are one change.
    CStoreTransaction change(m_db);
    bool stored = m_db->updateVolumeStatus(request);
    for (const T_Chapter &state : qAsConst(recycled))
        stored = stored && m_db->updateChapterState(state);
    QueueResult queued = QueueResult::LocalOnly;
    if (stored && !tag.syn) {
        // A restore reaches the service too, or the service would keep the
        // volume deleted and hand that back at the next synchronisation.
        tag.jobType = JobType::VolumeDeleteRestore;
        queued = queueJob(book, tag, QString::number(request.type), request.update_time, 0);
    }
    if (!change.commit(stored && queued != QueueResult::Failed))
        return false;
    volume->status = request.type;
    CBookModelOps::recycleChapters(book, recycled);
    // The bin counts its days from the moment of the delete. A delete made
    // here reaches the service with the volume's own job; one made on
    // another computer is on the service, with its moment.
    if (tag.syn)
        askRecycledChapterInfo(book, recycled);
    if (tag.syn)
        return true;
    if (queued == QueueResult::Queued && tag.bookId >= 1 && tag.volumeId >= 1) {
        m_http->volume_del_restore_asyn(request);
        noteSent(tag);
    }
    return true;
}

// The service's word of each chapter a volume delete took to the bin.
void CBookJobManager::askRecycledChapterInfo(const T_Book *book, const QList<T_Chapter> &recycled)
{
    if (isNotebook(book))
        return;
    for (const T_Chapter &chapter : recycled) {
        if (chapter.bookId < 1 || chapter.chapterId < 1)
            continue;
        TC_Chapter_Info info;
        info.custom.bookId = chapter.bookId;
        info.custom.chapterId = chapter.chapterId;
        info.custom.jobType = JobType::ChapterInfo;
        m_http->chapter_getChapterInfo_asyn(info);
    }
}

bool CBookJobManager::volume_move(TC_Volume_Move &request, const QMap<int, int> &orders)
{
    T_Http_Custom &tag = request.custom;
    T_Book *book = resolveBook(tag);
    if (!book)
        return false;
    T_Volume *from = book->getVolume(request.localFromVolumeId);
    T_Volume *to = book->getVolume(request.localToVolumeId);
    if (!from || !to)
        return false;
    request.fromVolumeId = from->volumeId;
    request.toVolumeId = to->volumeId;
    // The new order and the move's job are one change.
    CStoreTransaction change(m_db);
    bool stored = true;
    for (T_Volume *volume : book->volumeList) {
        if (!orders.contains(volume->localId))
            continue;
        volume->orderNum = orders.value(volume->localId);
        stored = m_db->updateVolumeOrder(volume) && stored;
    }
    if (tag.syn)
        return change.commit(stored);
    tag.jobType = JobType::VolumeMove;
    const QJsonObject content{{QStringLiteral("localFromVolumeId"), request.localFromVolumeId},
                              {QStringLiteral("localToVolumeId"), request.localToVolumeId}};
    const QueueResult queued = stored ? queueJob(
        book, tag, QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact)),
        request.update_time, 0) : QueueResult::Failed;
    if (!change.commit(stored && queued != QueueResult::Failed))
        return false;
    if (queued == QueueResult::Queued && tag.bookId >= 1 && request.fromVolumeId >= 1 && request.toVolumeId >= 1) {
        m_http->volume_move_asyn(request);
        noteSent(tag);
    }
    return queued != QueueResult::Failed;
}

bool CBookJobManager::volume_menu(TC_Volume_List &request)
{
    if (authorId() < 1)
        return false;
    request.custom.uid = authorId();
    request.custom.jobType = JobType::VolumeList;
    m_http->volume_volumeList_asyn(request);
    return true;
}

void CBookJobManager::asynBackVolumeAdd(const QByteArray &body)
{
    TS_Volume_Add reply;
    CInkfarnUrl::setHttpVolumeAdd(body, &reply);
    if (reply.head.code != 200 || reply.volume_id < 1)
        return;
    const T_Http_Custom &tag = reply.head.custom;
    T_Volume *volume = m_public->getVolume(tag.localBookId, tag.localVolumeId);
    if (!volume)
        return;
    volume->volumeId = reply.volume_id;
    m_db->requireWrite(m_db->updateVolumeId(volume->localId, reply.volume_id), "updateVolumeId");
    // The chapters in memory follow at once, so that a later change of
    // theirs is sent with the volume's id.
    if (T_Book *book = m_public->getBookByLocalId(tag.localBookId)) {
        for (QList<T_Chapter *> *list : {&book->chapterList, &book->recycleChapterList}) {
            for (T_Chapter *chapter : *list) {
                if (chapter->localVolumeId == volume->localId)
                    chapter->volumeId = reply.volume_id;
            }
        }
    }
}

void CBookJobManager::asynBackVolumeList(const QByteArray &body)
{
    TS_Volume_List reply;
    CInkfarnUrl::setHttpVolumeList(body, &reply);
    if (reply.head.code != 200)
        return;
    T_Book *book = m_public->getBookByBookId(reply.book_id);
    if (!book)
        book = m_public->getBookByBookId(reply.head.custom.bookId);
    if (!book)
        return;
    // A volume of this store still waiting for its service id may be a
    // listed one whose create's answer was lost: the answer links them, so
    // no listed volume is added meanwhile.
    const bool createPending = std::any_of(book->volumeList.cbegin(), book->volumeList.cend(),
                                           [](const T_Volume *volume) { return volume->volumeId < 1; });
    for (const TS_Volume_ListItem &item : qAsConst(reply.list)) {
        if (T_Volume *volume = book->getVolumeById(item.id)) {
            volume->orderNum = item.order_num;
            volume->volumeName = item.volume_name;
            m_db->requireWrite(m_db->updateVolumeOrder(volume), "updateVolumeOrder");
            m_db->requireWrite(m_db->updateVolumeName(volume), "updateVolumeName");
            continue;
        }
        if (createPending) {
            qDebug() << "volume list: a volume still waits for its service id; not added" << item.id;
            continue;
        }
        auto *volume = new T_Volume;
        volume->localBookId = book->localId;
        volume->bookId = book->bookId;
        volume->volumeId = item.id;
        volume->orderNum = item.order_num;
        volume->status = item.status;
        volume->volumeName = item.volume_name;
        volume->createTime = now();
        m_db->requireWrite(m_db->insertVolumeFromServer(volume), "insertVolumeFromServer");
        m_db->requireWrite(m_db->updateChapterLocalVolumeId(volume->localId, volume->volumeId),
                            "updateChapterLocalVolumeId");
        for (QList<T_Chapter *> *list : {&book->chapterList, &book->recycleChapterList}) {
            for (T_Chapter *chapter : *list) {
                if (chapter->volumeId == item.id)
                    chapter->localVolumeId = volume->localId;
            }
        }
        book->volumeList.append(volume);
    }
    emit bookTreeChanged(book);
}
