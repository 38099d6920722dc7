// Chapter structure: create, batch create, rename, move, recycle, delete,
// the chapter list and the chapter information, with their answers.
#include "manager/CBookJobManager.h"

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "db/CStoreTransaction.h"
#include "manager/CBookModelOps.h"
#include "manager/CBookViewHooks.h"
#include "manager/CMemoManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSynDataManager.h"
#include "remote/CInkfarnHttp.h"
#include "remote/CInkfarnUrl.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

constexpr int kBatchSize = 20;
constexpr int kSynChapterText = 9;
constexpr int kSynImportChapters = 100002;

QString compactJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

T_Chapter *CBookJobManager::fillChapterTag(T_Http_Custom &custom)
{
    if (custom.localBookId < 1 || authorId() < 1 || custom.localChapterId < 1)
        return nullptr;
    T_Book *book = m_public->getBookByLocalId(custom.localBookId);
    if (!book)
        return nullptr;
    T_Chapter *chapter = book->getChapter(custom.localChapterId);
    if (!chapter)
        return nullptr;
    custom.uid = authorId();
    custom.bookId = book->bookId;
    custom.volumeId = chapter->volumeId;
    custom.chapterId = chapter->chapterId;
    return chapter;
}

bool CBookJobManager::chapter_create(TC_Chapter_Create &request)
{
    T_Http_Custom &tag = request.custom;
    T_Book *book = resolveBook(tag);
    if (!book)
        return false;
    if (tag.chapterId >= 1) {
        if (T_Chapter *known = book->getChapterById(tag.chapterId)) {
            tag.localChapterId = known->localId;
            tag.localVolumeId = known->localVolumeId;
            return true;
        }
    }
    // The order shift, the new chapter and its job are one change.
    CStoreTransaction change(m_db);
    const bool shift = CBookModelOps::hasChapterAtOrder(book, request.order_num);
    // Chapters the service does not know yet have no service ids: the
    // shift selects them by the book's and the volume's local ids.
    if (shift
        && !m_db->updateChapterOrderLocal(book->localId, tag.localVolumeId, request.order_num, 1))
        return false;
    if (!m_db->insertChapter(request, request.order_num))
        return false;
    tag.localChapterId = m_db->lastInsertId(QStringLiteral("tb_chapter"));
    // A chapter the service reports holds its first version until a text
    // change of it arrives.
    if (tag.syn && tag.chapterId >= 1 && !m_db->setChapterServiceVersion(tag.localChapterId, 0))
        return false;
    QueueResult queued = QueueResult::Queued;
    if (!tag.syn) {
        tag.jobType = JobType::ChapterCreate;
        queued = queueJob(book, tag, request.chapter_name, request.update_time, request.order_num);
    }
    if (!change.commit(queued != QueueResult::Failed))
        return false;
    if (shift)
        book->shiftChapterOrder(tag.localVolumeId, request.order_num, 1);
    m_public->addChapter(book, request);
    m_db->requireWrite(m_db->updateBook(book), "updateBook");
    book->updateWordNum();
    if (tag.syn)
        return true;
    if (queued == QueueResult::Queued && tag.bookId >= 1 && tag.volumeId >= 1) {
        m_http->chapter_createChapter_asyn(request);
        noteSent(tag);
    }
    return true;
}

bool CBookJobManager::chapter_createLocal(TC_Chapter_Create &request)
{
    T_Http_Custom &tag = request.custom;
    T_Book *book = resolveBook(tag);
    if (!book)
        return false;
    if (!m_db->insertChapter(request, request.order_num))
        return false;
    tag.localChapterId = m_db->lastInsertId(QStringLiteral("tb_chapter"));
    m_public->addChapter(book, request);
    m_db->requireWrite(m_db->updateBook(book), "updateBook");
    return true;
}

bool CBookJobManager::chapter_batchCreate(T_Book *book, int createTime, QList<T_Chapter *> &chapters)
{
    if (!book || authorId() < 1)
        return false;
    T_Http_Custom tag;
    tag.localBookId = book->localId;
    tag.jobType = JobType::ChapterBatchCreate;
    tag.uid = authorId();

    QJsonObject object{{QStringLiteral("chapter_name"), QString()},
                       {QStringLiteral("content"), QString()},
                       {QStringLiteral("local_id"), 0},
                       {QStringLiteral("update_time"), 0},
                       {QStringLiteral("order_num"), 0},
                       {QStringLiteral("volume_id"), 0},
                       {QStringLiteral("local_volume_id"), 0}};
    QJsonArray batch;
    bool stored = true;
    QList<T_Chapter *> appended;
    auto flush = [&]() {
        T_Http_Custom job = tag;
        stored = queueJob(book, job, QString::fromUtf8(QJsonDocument(batch).toJson(QJsonDocument::Compact)),
                          createTime, 0)
                     != QueueResult::Failed
                 && stored;
        batch = QJsonArray();
        ++book->synBackCount;
        emit sig_ImportBookStep(book);
    };
    for (T_Chapter *chapter : chapters) {
        if (!chapter)
            continue;
        stored = m_db->insertChapterContent(chapter) && stored;
        book->chapterList.append(chapter);
        appended.append(chapter);
        object.insert(QStringLiteral("chapter_name"), chapter->name);
        object.insert(QStringLiteral("local_id"), chapter->localId);
        object.insert(QStringLiteral("update_time"), chapter->updateTime);
        object.insert(QStringLiteral("order_num"), chapter->orderNum);
        object.insert(QStringLiteral("content"), chapter->content);
        object.insert(QStringLiteral("local_volume_id"), chapter->localVolumeId);
        batch.append(object);
        if (batch.size() == kBatchSize)
            flush();
    }
    if (!batch.isEmpty())
        flush();
    if (!stored) {
        // The caller still owns chapters it could not store.
        for (T_Chapter *chapter : qAsConst(appended))
            book->chapterList.removeOne(chapter);
    }
    book->updateWordNum();
    return stored;
}

bool CBookJobManager::chapter_edit_name(TC_Chapter_Edit_Name &request)
{
    T_Http_Custom &tag = request.custom;
    T_Chapter *chapter = fillChapterTag(tag);
    if (!chapter)
        return false;
    if (chapter->name == request.chapter_name)
        return true;
    const QString formerName = chapter->name;
    chapter->name = request.chapter_name;
    T_Book *book = m_public->getBookByLocalId(tag.localBookId);
    // The new name and its job are one change.
    CStoreTransaction change(m_db);
    tag.jobType = JobType::ChapterRename;
    const bool stored = m_db->updateChapterName(chapter);
    const QueueResult queued = stored ? queueJob(book, tag, request.chapter_name, now(), 0) : QueueResult::Failed;
    if (!change.commit(stored && queued != QueueResult::Failed)) {
        chapter->name = formerName;
        return false;
    }
    emit chapterRenamed(chapter->localId, chapter->name);
    if (queued == QueueResult::Queued && tag.bookId >= 1 && tag.chapterId >= 1) {
        m_http->chapter_edit_name_asyn(request);
        noteSent(tag);
    }
    return queued != QueueResult::Failed;
}

bool CBookJobManager::chapter_move(TC_Chapter_Move &request, const QMap<int, int> &treeOrders)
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
    T_Chapter *moved = book->getChapter(request.localFromChapterId);
    if (moved)
        request.fromChapterId = moved->chapterId;
    if (T_Chapter *reference = book->getChapter(request.localToChapterId))
        request.toChapterId = reference->chapterId;

    // A move made in the tree takes the tree's numbers; one made elsewhere
    // (a replayed job, the synchronisation) takes them from the book.
    const QMap<int, int> orders =
        !treeOrders.isEmpty() ? treeOrders
                              : CBookModelOps::chapterOrderAfterMove(book, request.localFromChapterId,
                                                                     request.localToVolumeId,
                                                                     request.localToChapterId, request.direction);
    // The store takes the new places first, from copies; the chapters in
    // memory follow only once the change is committed, so a refusal leaves
    // the book as the store holds it.
    QList<T_Chapter> placed;
    for (const T_Chapter *chapter : qAsConst(book->chapterList)) {
        if (!orders.contains(chapter->localId))
            continue;
        T_Chapter place = *chapter;
        if (from != to && chapter == moved) {
            place.localVolumeId = to->localId;
            place.volumeId = to->volumeId;
        }
        place.orderNum = orders.value(chapter->localId);
        placed.append(place);
    }
    // The new order of every chapter and the move's job are one change.
    CStoreTransaction change(m_db);
    bool stored = true;
    for (const T_Chapter &place : qAsConst(placed))
        stored = m_db->updateChapterState(place) && stored;
    if (tag.syn) {
        if (!change.commit(stored))
            return false;
        CBookModelOps::placeChapters(book, placed);
        return true;
    }
    tag.jobType = JobType::ChapterMove;
    const QJsonObject content{{QStringLiteral("localFromVolumeId"), request.localFromVolumeId},
                              {QStringLiteral("localToVolumeId"), request.localToVolumeId},
                              {QStringLiteral("localFromChapterId"), request.localFromChapterId},
                              {QStringLiteral("localToChapterId"), request.localToChapterId},
                              {QStringLiteral("direction"), request.direction}};
    const QueueResult queued =
        stored ? queueJob(book, tag, compactJson(content), request.update_time, 0) : QueueResult::Failed;
    if (!change.commit(stored && queued != QueueResult::Failed))
        return false;
    CBookModelOps::placeChapters(book, placed);
    if (queued == QueueResult::Queued && tag.bookId >= 1 && request.toVolumeId >= 1 && request.fromChapterId >= 1) {
        m_http->chapter_move_asyn(request);
        noteSent(tag);
    }
    return queued != QueueResult::Failed;
}

bool CBookJobManager::chapter_recycle(TC_Chapter_Recycle &request, bool fromSync)
{
    T_Http_Custom &tag = request.custom;
    T_Book *book = tag.localBookId >= 1 ? m_public->getBookByLocalId(tag.localBookId) : nullptr;
    if (book) {
        tag.bookId = book->bookId;
        tag.uid = authorId();
    }
    T_Chapter *chapter = nullptr;
    if (request.status == 0) {
        chapter = fillChapterTag(tag);
    } else if (book) {
        for (T_Chapter *recycled : book->recycleChapterList) {
            if (recycled->localId == tag.localChapterId)
                chapter = recycled;
        }
        if (chapter) {
            tag.uid = authorId();
            tag.volumeId = chapter->volumeId;
            tag.chapterId = chapter->chapterId;
        }
    }
    if (!book || !chapter)
        return false;
    // The chapter's state and its job are one change; a refused one leaves
    // the book in memory as the store keeps it.
    const int statusBefore = chapter->status;
    const int recycledAt = chapter->recycleTime;
    const auto undo = [book, chapter, statusBefore, recycledAt]() {
        book->setChapterStatus(chapter, statusBefore);
        chapter->recycleTime = recycledAt;
        book->updateWordNum();
        return false;
    };
    CStoreTransaction change(m_db);
    book->setChapterStatus(chapter, request.status);
    if (!m_db->updateChapterState(chapter))
        return undo();
    book->updateWordNum();
    if (fromSync)
        return change.commit() || undo();
    tag.jobType = JobType::ChapterRecycle;
    const QueueResult queued = queueJob(book, tag, QString::number(request.status), now(), 0);
    if (!change.commit(queued != QueueResult::Failed))
        return undo();
    if (queued == QueueResult::Queued && chapter->bookId >= 1 && chapter->chapterId >= 1 && chapter->volumeId >= 1) {
        m_http->chapter_recycle_asyn(request);
        noteSent(tag);
    }
    return queued != QueueResult::Failed;
}

bool CBookJobManager::chapter_del(TC_Chapter_Del &request)
{
    T_Http_Custom &tag = request.custom;
    T_Book *book = resolveBook(tag);
    if (!book)
        return false;
    T_Chapter *chapter = fillChapterTag(tag);
    if (!chapter)
        return false;
    // The removal and its job are one change; the chapter leaves the
    // model only once both are stored.
    {
        CStoreTransaction change(m_db);
        const bool removed = m_db->deleteChapter(tag.localChapterId);
        const bool queued = removed && (tag.syn || queueChapterDelete(book, request));
        if (!change.commit(queued))
            return false;
    }
    // The notes stay; only their pin to a chapter that is gone is dropped,
    // and a pin left over shows on no chapter.
    if (!CMemoManager::getInstance()->unbindChapter(tag.localBookId, tag.localChapterId))
        qWarning() << "notes of chapter" << tag.localChapterId << "keep their pin";
    // The editor lets go of the chapter before its record is freed.
    emit chapterReleasing(book, chapter);
    book->removeChapter(tag.localChapterId);
    if (tag.syn)
        return true;
    if (tag.chapterId < 1)
        m_chaptersDeletedBeforeId.insert(tag.localChapterId);
    return true;
}

bool CBookJobManager::queueChapterDelete(const T_Book *book, TC_Chapter_Del &request)
{
    T_Http_Custom &tag = request.custom;
    tag.jobType = JobType::ChapterDelete;
    const QueueResult queued = queueJob(book, tag, QString(), now(), 0);
    // The request leaves from the event loop, after the caller's commit.
    if (queued == QueueResult::Queued && tag.bookId >= 1 && tag.chapterId >= 1) {
        m_http->chapter_delChapter_asyn(request);
        noteSent(tag);
    }
    return queued != QueueResult::Failed;
}

bool CBookJobManager::chapter_menu(TC_Chapter_Menu &request)
{
    if (authorId() < 1)
        return false;
    request.custom.uid = authorId();
    request.custom.jobType = JobType::ChapterList;
    m_http->chapter_chapterMenu_asyn(request);
    return true;
}

// ---- answers ----------------------------------------------------------------------

void CBookJobManager::asynBackChapterCreate(const QByteArray &body)
{
    TS_Chapter_Create reply;
    CInkfarnUrl::setHttpChapterCreate(body, &reply);
    if (reply.head.code != 200 || reply.chapter_id < 1)
        return;
    const T_Http_Custom &tag = reply.head.custom;
    T_Chapter *chapter = m_public->getChapter(tag.localBookId, tag.localChapterId);
    if (!chapter) {
        // Deleted while this answer was on its way: the service's copy goes too.
        const T_Book *book = m_public->getBookByLocalId(tag.localBookId);
        if (m_chaptersDeletedBeforeId.remove(tag.localChapterId) && book) {
            TC_Chapter_Del request;
            request.custom = tag;
            request.custom.jobId = 0;
            request.custom.runNext = 0;
            request.custom.syn = 0;
            request.custom.uid = authorId();
            request.custom.bookId = book->bookId;
            request.custom.chapterId = reply.chapter_id;
            request.update_time = now();
            queueChapterDelete(book, request);
        }
        return;
    }
    chapter->chapterId = reply.chapter_id;
    m_db->requireWrite(m_db->updateChapterId(chapter->localId, reply.chapter_id), "updateChapterId");
}

void CBookJobManager::asynBackChapterBatch(const QByteArray &body)
{
    TS_Chapter_BatchCreate reply;
    CInkfarnUrl::setHttpChapterBatchCreate(body, &reply);
    if (reply.head.code != 200 || reply.list.isEmpty())
        return;
    T_Book *book = m_public->getBookByLocalId(reply.head.custom.localBookId);
    if (!book)
        return;
    for (const QJsonObject &item : qAsConst(reply.list)) {
        const int localId = item.value(QStringLiteral("local_id")).toInt();
        const int chapterId = item.value(QStringLiteral("chapter_id")).toInt();
        if (localId < 1 || chapterId < 1)
            continue;
        m_db->requireWrite(m_db->updateChapterId(localId, chapterId), "updateChapterId");
        if (T_Chapter *chapter = book->getChapter(localId))
            chapter->chapterId = chapterId;
    }
    book->updateWordNum();
}

void CBookJobManager::requestVolumeList(const T_Book *book)
{
    if (!book || book->bookId < 1)
        return;
    TC_Volume_List request;
    request.book_id = book->bookId;
    request.order = QStringLiteral("asc");
    request.custom.bookId = book->bookId;
    request.custom.localBookId = book->localId;
    request.custom.uid = authorId();
    request.custom.jobType = JobType::VolumeList;
    m_http->volume_volumeList_asyn(request);
}

// The service's delete moment of a chapter, or for a chapter this computer
// recycled before the service knew of it (the answer's 0), its own moment.
int CBookJobManager::recycleTimeFrom(const T_Chapter *chapter, int serviceDelTime)
{
    if (chapter->status != 0)
        return 0;
    if (serviceDelTime > 0)
        return serviceDelTime;
    return chapter->recycleTime > 0 ? chapter->recycleTime : int(now());
}

// A service chapter the book does not show may still have its row in the
// store (its days in the recycle bin are over): that row takes the
// service's state instead of a second row being made for it.
bool CBookJobManager::keepsStoredRow(T_Book *book, const T_Chapter_MenuItem &item)
{
    const int localId = m_db->chapterLocalIdByServiceId(book->localId, item.chapter_id);
    if (localId == 0)
        return false;
    if (localId < 0)
        return true;  // unreadable store: better no row now than a second one
    T_Chapter stored;
    stored.localId = localId;
    stored.orderNum = item.order_num;
    stored.volumeId = item.volume_id;
    stored.localVolumeId = book->getVolumeLocalId(item.volume_id);
    stored.status = item.status == 0 ? 0 : 1;
    stored.recycleTime = stored.status == 0 ? qMax(item.del_time, 1) : 0;
    m_db->requireWrite(m_db->updateChapterState(stored), "updateChapterState");
    if (stored.status == 0)
        return true;
    // Restored on another computer: the row is shown again and its text
    // follows from the service.
    auto *chapter = new T_Chapter(stored);
    chapter->name = item.chapter_name;
    chapter->chapterId = item.chapter_id;
    chapter->localBookId = book->localId;
    chapter->bookId = book->bookId;
    chapter->createTime = book->createTime;
    book->chapterList.append(chapter);
    if (!CSynDataManager::getInstance()->hasSynItem(kSynChapterText, book->bookId, chapter->chapterId))
        CSynDataManager::getInstance()->addSynItem(kSynChapterText, book->bookId, chapter->chapterId, 0);
    return true;
}

void CBookJobManager::asynBackChapterInfo(const QByteArray &body)
{
    TS_Chapter_Info reply;
    CInkfarnUrl::setHttpChapterInfo(body, &reply);
    if (reply.head.code != 200)
        return;
    T_Book *book = m_public->getBookByBookId(reply.book_id);
    T_Chapter *chapter = book ? book->getChapterById(reply.chapter_id) : nullptr;
    if (!book || !chapter)
        return;
    chapter->volumeId = reply.volume_id;
    chapter->localVolumeId = book->getVolumeLocalId(reply.volume_id);
    chapter->recycleTime = recycleTimeFrom(chapter, reply.del_time);
    m_db->requireWrite(m_db->updateChapterState(chapter), "updateChapterState");
    if (chapter->localVolumeId == -1)
        requestVolumeList(book);
}

// Whether the service holds a later text of the chapter than the one this
// store's text was based on while no text of this computer is on its way:
// a store that went back (a copy put back, a crash of the machine) learns
// the texts it lost. A text on its way reaches the service on its old base
// and the service keeps its own text as a copy.
bool CBookJobManager::holdsOlderText(T_Chapter *chapter, int serviceVersion)
{
    if (serviceVersion < 0)
        return false;
    const int known = m_db->chapterServiceVersion(chapter->localId);
    if (known >= serviceVersion)
        return false;
    CBookViewHooks::hooks().isChapterOpen(chapter);  // the editor's typed text goes to the store first
    return !hasPendingText(chapter);
}

void CBookJobManager::asynBackChapterMenu(const QByteArray &body)
{
    TS_Chapter_Menu reply;
    CInkfarnUrl::setHttpChapterMenu(body, &reply);
    T_Book *book = m_public->getBookByBookId(reply.head.custom.bookId);
    if (!book)
        return;
    if (book->isImporting && reply.count > 0)
        CSynDataManager::getInstance()->addSynItem(kSynImportChapters, 0, 0, 0);
    bool volumeListAsked = false;
    for (int i = 0; i < reply.count && reply.items; ++i) {
        const T_Chapter_MenuItem &item = reply.items.data()[i];
        if (T_Chapter *chapter = book->getChapterById(item.chapter_id)) {
            chapter->orderNum = item.order_num;
            chapter->volumeId = item.volume_id;
            chapter->recycleTime = recycleTimeFrom(chapter, item.del_time);
            chapter->localVolumeId = book->getVolumeLocalId(item.volume_id);
            m_db->requireWrite(m_db->updateChapterState(chapter), "updateChapterState");
            if (holdsOlderText(chapter, item.version)
                && !CSynDataManager::getInstance()->hasSynItem(kSynChapterText, book->bookId, chapter->chapterId))
                CSynDataManager::getInstance()->addSynItem(kSynChapterText, book->bookId, chapter->chapterId, 0);
            continue;
        }
        if (keepsStoredRow(book, item))
            continue;
        const int localVolumeId = book->getVolumeLocalId(item.volume_id);
        if (localVolumeId == -1 && !volumeListAsked) {
            requestVolumeList(book);
            volumeListAsked = true;
        }
        auto *chapter = new T_Chapter;
        chapter->name = item.chapter_name;
        chapter->chapterId = item.chapter_id;
        chapter->orderNum = item.order_num;
        chapter->volumeId = item.volume_id;
        chapter->recycleTime = item.del_time;
        chapter->localBookId = book->localId;
        chapter->bookId = book->bookId;
        chapter->localVolumeId = localVolumeId;
        chapter->createTime = book->createTime;
        chapter->status = item.status == 0 ? 0 : 1;
        (chapter->status == 0 ? book->recycleChapterList : book->chapterList).append(chapter);
        // The insert stores the text columns; the state columns (volume,
        // status, recycle time) follow.
        // Its text comes later; until then any save of this computer is
        // taken as based on the service's first version, so that the
        // service keeps its own text rather than lose it.
        if (m_db->insertChapterContent(chapter)) {
            m_db->requireWrite(m_db->updateChapterState(chapter), "updateChapterState");
            m_db->requireWrite(m_db->setChapterServiceVersion(chapter->localId, 0), "setChapterServiceVersion");
        }
        if (!CSynDataManager::getInstance()->hasSynItem(kSynChapterText, book->bookId, chapter->chapterId))
            CSynDataManager::getInstance()->addSynItem(kSynChapterText, book->bookId, chapter->chapterId, 0);
    }
    emit bookTreeChanged(book);
}
