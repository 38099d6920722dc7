// Outline entries: create, edit, delete, reorder, the list and the answers.
#include "manager/CBookJobManager.h"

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

namespace {

// Puts a job's parameters on one line of JSON. Every outline job below hands its content to
// queueJob in this form.
QString compactJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

// Serves two kinds of caller, told apart by tag.syn. At zero the entry is new here, so a job is
// queued and a request may go out. Otherwise the entry came from the service, as in
// asynBackOutlineList, and is only stored and shown.
bool CBookJobManager::outline_create(TC_BookOutline_Create &request)
{
    T_Http_Custom &tag = request.custom;
    if (request.type < 1)
        return false;
    T_Book *book = m_public->getBookByLocalId(request.localBookId);
    qDebug() << "outline_create==" << request.update_time << request.localBookId << request.book_id
             << request.type << request.outline_id << tag.syn;
    if (!book)
        return false;
    // The book may have no service id yet. book_id then stays below 1, and the job is queued
    // without a request being sent at the end.
    if (request.book_id == 0)
        request.book_id = book->bookId;
    // The entry and its create job are one change.
    CStoreTransaction change(m_db);
    if (!m_db->outline_create(request))
        return false;
    qDebug() << "write outline db succeed" << request.local_id;
    // Preset so that an entry from the service, which queues no job, passes the commit test below.
    // Only Failed stops the commit; a LocalOnly result keeps the entry and sends nothing.
    QueueResult queued = QueueResult::Queued;
    if (!tag.syn) {
        tag.localBookId = book->localId;
        tag.bookId = book->bookId;
        tag.uid = authorId();
        tag.jobType = JobType::OutlineCreate;
        const QJsonObject content{{QStringLiteral("title"), request.title},
                                  {QStringLiteral("content"), request.content},
                                  {QStringLiteral("type"), request.type},
                                  {QStringLiteral("orderNum"), request.order_num}};
        queued = queueJob(book, tag, compactJson(content), request.update_time, request.local_id);
    }
    if (!change.commit(queued != QueueResult::Failed))
        return false;

    // Built only after the commit, so a failed store leaves the book's list as it was.
    auto *entry = new T_Outline;
    entry->type = request.type;
    entry->title = request.title;
    entry->content = request.content;
    entry->createTime = now();
    entry->localId = request.local_id;
    entry->outlineId = request.outline_id;
    entry->bookId = request.book_id;
    entry->localBookId = request.localBookId;
    entry->orderNum = request.order_num;
    emit outlineEntryAdded(book, entry, tag.syn != 0);
    // The signal goes out first, and a receiver may already have put the entry into the list. The
    // test keeps it from being listed twice.
    if (!book->outlineList.items.contains(entry))
        book->outlineList.items.append(entry);  // the book owns its entries
    if (tag.syn)
        return true;
    if (queued == QueueResult::Queued && request.book_id >= 1 && request.local_id >= 1) {
        m_http->outlineCreate_asyn(request);
        noteSent(tag);
    }
    return true;
}

// Stores the new text, copies it to the entry in memory, then queues the job. The ids are filled
// in before the JSON is built, because the job keeps the values it is given here.
bool CBookJobManager::outline_update(TC_BookOutline_Update &request)
{
    // The entry's new text and its job are one change.
    CStoreTransaction change(m_db);
    if (request.local_id < 1 || !m_db->outline_update(request))
        return false;
    qDebug() << "update outline db finish";
    T_Book *book = m_public->getBookByLocalId(request.localBookId);
    T_Outline *entry = book ? book->getOutline(request.local_id) : nullptr;
    if (!book || !entry)
        return false;
    entry->title = request.title;
    entry->content = request.content;
    entry->type = request.outline_type;
    // An entry whose creation was answered meanwhile carries its id.
    if (request.outline_id < 1)
        request.outline_id = entry->outlineId;
    if (request.book_id == 0)
        request.book_id = book->bookId;

    T_Http_Custom &tag = request.custom;
    tag.localBookId = book->localId;
    tag.bookId = book->bookId;
    tag.uid = authorId();
    tag.jobType = JobType::OutlineEdit;
    // outlineId is still below 1 here if the create has not been answered. asynBackOutlineCreate
    // later passes the id on to the waiting jobs of this local id.
    const QJsonObject content{{QStringLiteral("title"), request.title},
                              {QStringLiteral("content"), request.content},
                              {QStringLiteral("type"), request.outline_type},
                              {QStringLiteral("outlineId"), request.outline_id}};
    const QueueResult queued = queueJob(book, tag, compactJson(content), now(), entry->localId);
    if (!change.commit(queued != QueueResult::Failed))
        return false;
    // Without both service ids the edit stays a queued job and no request leaves now.
    if (queued == QueueResult::Queued && request.book_id >= 1 && request.outline_id >= 1) {
        m_http->outlineUpdate_asyn(request);
        noteSent(tag);
    }
    return queued != QueueResult::Failed;
}

// With tag.syn set the entry is removed here and the service is told nothing. Without it the
// removal is stored together with a delete job.
bool CBookJobManager::outline_delete(TC_BookOutline_Delete &request)
{
    if (request.local_id < 1 || request.localBookId < 1)
        return false;
    T_Book *book = m_public->getBookByLocalId(request.localBookId);
    T_Outline *entry = book ? book->getOutline(request.local_id) : nullptr;
    if (!book || !entry)
        return false;
    // The removal and its job are one change.
    CStoreTransaction change(m_db);
    if (!m_db->outline_delete(request))
        return false;
    T_Http_Custom &tag = request.custom;
    if (tag.syn) {
        // Committed before memory is touched: if the commit fails, the entry is still in the
        // book's list.
        if (!change.commit())
            return false;
        // A view that shows the book frees the entry; otherwise the book does.
        const int localId = entry->localId;
        // A receiver may free the entry during this signal, so it must not be read afterwards.
        // That is why removeOutline gets the id copied beforehand.
        emit outlineEntryRemoving(book, entry);
        book->removeOutline(localId);
        return true;
    }
    if (request.outline_id < 1)
        request.outline_id = entry->outlineId;
    const bool queued = queueOutlineDelete(book, request);
    if (!change.commit(queued))
        return false;
    // The service has not named this entry yet, so it cannot be asked to delete it. The local id
    // is remembered until the create is answered, when asynBackOutlineCreate queues a second
    // delete with the real id. It is noted only after the commit, so a delete that failed leaves
    // no mark.
    if (request.outline_id < 1)
        m_outlinesDeletedBeforeId.insert(request.local_id);
    return true;
}

// Shared by outline_delete and the late delete in asynBackOutlineCreate. It opens no transaction
// of its own; a caller that needs the job tied to another change must hold one. False means only
// that queueing failed, not that nothing was sent.
bool CBookJobManager::queueOutlineDelete(const T_Book *book, TC_BookOutline_Delete &request)
{
    if (request.book_id == 0)
        request.book_id = book->bookId;
    T_Http_Custom &tag = request.custom;
    tag.localBookId = book->localId;
    tag.bookId = book->bookId;
    tag.uid = authorId();
    tag.jobType = JobType::OutlineDelete;
    const QJsonObject content{{QStringLiteral("outlineId"), request.outline_id},
                              {QStringLiteral("type"), request.type}};
    const QueueResult queued = queueJob(book, tag, compactJson(content), now(), request.local_id);
    // The request leaves from the event loop, after the caller's commit.
    if (queued == QueueResult::Queued && request.book_id >= 1 && request.outline_id >= 1) {
        qDebug() << "outlineDelete_asyn" << request.book_id << request.outline_id;
        m_http->outlineDelete_asyn(request);
        noteSent(tag);
    }
    return queued != QueueResult::Failed;
}

// Moves an entry by passing the order numbers between the two positions round among the entries
// that hold them. No new number is made up, so gaps survive and entries outside the range are not
// written.
bool CBookJobManager::outline_move(TC_BookOutline_Move &request, int fromIndex, int toIndex)
{
    if (request.localBookId < 0)
        return false;
    T_Book *book = m_public->getBookByLocalId(request.localBookId);
    if (!book)
        return false;
    const QList<T_Outline *> &items = book->outlineList.items;
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= items.size() || toIndex >= items.size())
        return false;
    const int fromOrder = items.at(fromIndex)->orderNum;
    const int toOrder = items.at(toIndex)->orderNum;
    const int low = std::min(fromOrder, toOrder);
    const int high = std::max(fromOrder, toOrder);
    qDebug() << "orderNum:" << fromOrder << toOrder;

    QList<int> numbers;
    for (const T_Outline *entry : items) {
        // Both ends belong to the range. The list need not be sorted by orderNum, so every entry
        // is tested.
        if (entry->orderNum >= low && entry->orderNum <= high)
            numbers.append(entry->orderNum);
    }
    std::sort(numbers.begin(), numbers.end());
    const bool towardsTop = toOrder <= fromOrder;
    QList<QPair<T_Outline *, int>> changes;
    for (T_Outline *entry : items) {
        const int k = numbers.indexOf(entry->orderNum);
        if (k < 0)
            continue;
        // The moved entry takes the number at the far end and the others shift one step towards
        // the place it left. With numbers 2, 3, 4, 5, moving 5 to 2 gives 5→2, 2→3, 3→4, 4→5;
        // moving 2 to 5 gives 2→5, 5→4, 4→3, 3→2. k + 1 and k - 1 stay inside the list because the
        // entry at that end takes the other branch.
        int number;
        if (towardsTop)
            number = entry->orderNum == high ? numbers.first() : numbers.at(k + 1);
        else
            number = entry->orderNum == low ? numbers.last() : numbers.at(k - 1);
        changes.append({entry, number});
    }
    // The new order and the move's job are one change.
    CStoreTransaction store(m_db);
    bool stored = true;
    for (const auto &change : qAsConst(changes)) {
        change.first->orderNum = change.second;
        change.first->bookId = book->bookId;
        // The store call stands left of && so that it runs for every entry, even after one has
        // failed. A single failure still prevents the commit.
        stored = m_db->outline_move(change.first->localId, change.second) && stored;
    }

    if (request.book_id == 0)
        request.book_id = book->bookId;
    T_Http_Custom &tag = request.custom;
    tag.localBookId = book->localId;
    tag.bookId = book->bookId;
    tag.uid = authorId();
    tag.jobType = JobType::OutlineMove;
    // The local ids go along with the service ids because either entry may still be waiting for
    // its service id.
    const QJsonObject content{{QStringLiteral("outlineId_from"), request.from_outline_id},
                              {QStringLiteral("outlineId_to"), request.to_outline_id},
                              {QStringLiteral("from_localId"), request.from_localId},
                              {QStringLiteral("to_localId"), request.to_localId}};
    // A move concerns two entries, so 0 is passed where the other outline jobs give the entry's
    // local id.
    const QueueResult queued = stored ? queueJob(book, tag, compactJson(content), now(), 0) : QueueResult::Failed;
    if (!store.commit(stored && queued != QueueResult::Failed))
        return false;
    qDebug() << "outlineMove_asyn" << request.book_id << request.from_outline_id << request.to_outline_id;
    if (queued == QueueResult::Queued && request.book_id >= 1 && request.from_outline_id >= 1 && request.to_outline_id >= 1) {
        m_http->outlineMove_asyn(request);
        noteSent(tag);
    }
    return queued != QueueResult::Failed;
}

// Stores nothing and queues no job. True means only that the request was handed over;
// asynBackOutlineList takes in the answer.
bool CBookJobManager::outline_list(TC_BookOutline_List &request)
{
    if (request.book_id < 0)
        return false;
    request.custom.jobType = JobType::OutlineList;
    m_http->outlineList_asyn(request);
    return true;
}

// Tells whether an entry of the book still has order number 0. An unknown book gives false, the
// same as a book whose entries are all numbered.
bool CBookJobManager::hasUnorderedOutline(int bookId)
{
    if (bookId < 0)
        return false;
    const T_Book *book = m_public->getBookByBookId(bookId);
    if (!book)
        return false;
    for (const T_Outline *entry : book->outlineList.items) {
        if (entry->orderNum == 0)
            return true;
    }
    return false;
}

// Ties the service's new id to the local entry in three places: the stored entry, its waiting jobs
// and the entry in memory. Until then the entry is known by its local id alone.
void CBookJobManager::asynBackOutlineCreate(const QByteArray &body)
{
    qDebug() << "outline created:" << body.size() << "bytes";
    TS_BookOutline_Create reply;
    CInkfarnUrl::setHttpOutlineCreate(body, &reply);
    if (reply.head.code != 200 || reply.outline_id < 1)
        return;
    m_db->requireWrite(m_db->outline_id(reply.local_id, reply.outline_id), "outline_id");
    // The book in memory may not carry its service id yet, so the local id sent with the request
    // is the second way to find it.
    T_Book *book = m_public->getBookByBookId(reply.book_id);
    if (!book)
        book = m_public->getBookByLocalId(reply.head.custom.localBookId);
    T_Outline *entry = book ? book->getOutline(reply.local_id) : nullptr;
    // The pending edits, deletes and moves of the entry get its id either way.
    m_db->requireWrite(m_db->updateAllOfOutline(reply.local_id, reply.outline_id), "updateAllOfOutline");
    if (entry)
        entry->outlineId = reply.outline_id;
    // Deleted while this answer was on its way: the service's copy goes too.
    if (m_outlinesDeletedBeforeId.remove(reply.local_id) && book) {
        TC_BookOutline_Delete request;
        request.local_id = reply.local_id;
        request.outline_id = reply.outline_id;
        request.type = reply.type;
        request.localBookId = book->localId;
        request.update_time = now();
        if (!queueOutlineDelete(book, request))
            qWarning() << "the late delete of outline entry" << reply.local_id << "could not be queued";
    }
}

// Refreshes an entry already known by its service id and drops the answer otherwise. Unlike the
// list answer, it creates no entry and leaves orderNum alone.
void CBookJobManager::asynBackOutlineDetail(const QByteArray &body)
{
    TS_BookOutline_Detail reply;
    CInkfarnUrl::setHttpOutlineDetail(body, &reply);
    qDebug() << "outline detail" << reply.head.code << reply.book_id;
    if (reply.head.code != 200)
        return;
    T_Book *book = m_public->getBookByBookId(reply.book_id);
    T_Outline *entry = book ? book->getOutlineById(reply.outline_id) : nullptr;
    if (!book || !entry)
        return;
    entry->type = reply.type;
    entry->title = reply.title;
    entry->content = reply.content;
    entry->outlineId = reply.outline_id;
    entry->bookId = reply.book_id;
    // The store is given the entry itself, so the new values must be set on it first.
    m_db->requireWrite(m_db->outline_updateFromServer(entry), "outline_updateFromServer");
    emit outlineEntryChanged(entry);
}

// Each item names its own book, so one answer may cover several. Known entries are overwritten in
// place and unknown ones are created; entries the answer does not mention stay as they are.
void CBookJobManager::asynBackOutlineList(const QByteArray &body)
{
    TS_BookOutline_List reply;
    CInkfarnUrl::setHttpOutlineList(body, &reply);
    qDebug() << "outline list" << reply.head.code;
    if (reply.head.code != 200)
        return;
    for (const TS_BookOutline_Detail &item : qAsConst(reply.list)) {
        T_Book *book = m_public->getBookByBookId(item.book_id);
        if (!book)
            continue;
        T_Outline *entry = book->getOutlineById(item.outline_id);
        // arg fills the lowest-numbered marker first, so the values follow the numbers %1 to %5
        // and not their places in the text.
        qDebug() << QStringLiteral("bookId:%4===localBoolId:%5===type:%1==outlineId:%2==orderNum:%3")
                        .arg(item.type).arg(item.outline_id).arg(item.order_num)
                        .arg(book->bookId).arg(reply.head.custom.localBookId);
        if (!entry) {
            TC_BookOutline_Create create(item.book_id, book->localId, item.local_id, item.outline_id,
                                         item.type, item.order_num, item.create_time, item.title,
                                         item.content);
            // Keeps outline_create from queueing a job and sending the service its own entry back.
            create.custom.syn = 1;
            outline_create(create);
            continue;
        }
        qDebug() << "update outline";
        entry->type = item.type;
        entry->title = item.title;
        entry->content = item.content;
        entry->outlineId = item.outline_id;
        entry->bookId = item.book_id;
        // The service's order replaces the local one here.
        entry->orderNum = item.order_num;
        m_db->requireWrite(m_db->outline_updateFromServer(entry), "outline_updateFromServer");
        emit outlineEntryChanged(entry);
    }
}
