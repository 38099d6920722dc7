/*
 * Takes each change to a note through the store, the list in memory and the service. attachTo()
 * hooks the operations, the replay of queued jobs and the answers into CJobManager. A new note is
 * known by its local id until the answer to its create brings a service id; until then its edits
 * wait in the queue and a delete is remembered in m_deletedBeforeCreate. Adds, deletes and edits
 * that come from synchronisation change the store and the list but are neither queued nor sent.
 */
#include "manager/CMemoManager.h"

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "db/CStoreTransaction.h"
#include "manager/CPublicManager.h"
#include "remote/CInkfarnHttp.h"
#include "remote/CInkfarnUrl.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int kMemoAdd = JobType::MemoAdd;
constexpr int kMemoDel = JobType::MemoDelete;
constexpr int kMemoColor = JobType::MemoColor;
constexpr int kMemoContent = JobType::MemoContent;
constexpr int kMemoHold = JobType::MemoHold;
constexpr int kMemoEdit = JobType::MemoEdit;
constexpr int kMemoDetail = JobType::MemoDetail;

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The content of a queued job as it is stored now (empty when it is gone).
QString queuedContent(CInkfarnDb *db, int jobId)
{
    T_JobData row;
    // An empty text parses to an empty JSON object, so callers simply find no keys when the job is
    // gone.
    return db->readJob(jobId, row) ? row.content : QString();
}

} // namespace

CMemoManager *CMemoManager::getInstance()
{
    static CMemoManager *instance = nullptr;
    if (!instance) {
        // The pointer is set before attachTo() runs, so a call that comes back here during the
        // hook-up finds this object and does not build a second one.
        instance = new CMemoManager;
        instance->attachTo(CJobManager::getInstance());
    }
    return instance;
}

CMemoManager::CMemoManager()
{
    m_db = CInkfarnDb::getInstance();
    m_http = CInkfarnHttp::getInstance();
    m_publicManager = CPublicManager::getInstance();
    // Empty actions stand in until a window supplies its own, so the code below can call the views
    // without testing them first.
    m_views.memoAdded = [](int) {};
    m_views.memoUpdated = [](int, int, bool) {};
    // Even without a window, a synced removal has to reach the store and the list, so this default
    // passes it to memoDel(). A removal that is not synced needs nothing here.
    m_views.memoRemoved = [this](int, int localId, bool synced) {
        if (!synced)
            return;
        TC_Memo_Del request;
        request.custom.localMemoId = localId;
        request.custom.jobType = kMemoDel;
        request.custom.syn = 1;
        memoDel(request);
    };
}

void CMemoManager::attachTo(CJobManager *jobs)
{
    // The two types are the ends of the range of note jobs; execUserJob() and onJobResult() sort
    // out the types between them.
    jobs->setReplayHandler(kMemoAdd, kMemoDetail, [this](T_JobData &job) { return execUserJob(job); });
    jobs->setReplyHandler(kMemoAdd, kMemoDetail, [this](int type, int, QByteArray &body) {
        onJobResult(type, body);
    });
    // An unread list is logged by the load and stays empty this run.
    jobs->hooks().loadMemos = [this]() { (void)loadMemos(); };
    CJobManager::Operations &ops = jobs->operations();
    ops.memoAdd = [this](TC_Memo_Add &request) { return memoAdd(request); };
    ops.memoDel = [this](TC_Memo_Del &request) { return memoDel(request); };
    ops.memoDetail = [this](TC_Memo_Detail &request) { return memoDetail(request); };
    ops.memoEditColor = [this](TC_Memo_Edit &request) { return memoEditColor(request); };
    ops.memoEditContent = [this](TC_Memo_Edit &request) { return memoEditContent(request); };
    ops.memoEditHold = [this](TC_Memo_Edit &request) { return memoEditHold(request); };
}

int CMemoManager::authorId() const
{
    return m_publicManager->authorInfo().uid;
}

bool CMemoManager::loadMemos()
{
    const int uid = authorId();
    if (uid < 1)
        return false;
    // The list is emptied before the read, so notes from an earlier load cannot remain beside the
    // new ones. If the read then fails, the old notes are gone from memory as well.
    m_publicManager->dropMemos();
    if (!m_db->getMemoList(uid, m_publicManager->memoList())) {
        qWarning() << "the notes could not be read:" << m_db->lastError();
        return false;
    }
    return true;
}

// ---- operations -----------------------------------------------------------------

bool CMemoManager::memoAdd(TC_Memo_Add &request)
{
    const int uid = authorId();
    if (uid < 1)
        return false;
    // The note and its create job are one change.
    CStoreTransaction change(m_db);
    if (!m_db->memo_add(uid, request))
        return false;
    const bool synced = fromSync(request.custom);
    if (!synced) {
        request.custom.jobType = kMemoAdd;
        request.custom.uid = uid;
        // addJob() receives request.custom itself and queueEdit() reads the job id back from it,
        // so the tag may change during the call. The type is kept aside and put back, because the
        // request sent below carries the same tag.
        const int jobType = request.custom.jobType;
        if (!m_db->addJob(request.custom,
                          compact(QJsonObject{{QStringLiteral("color"), request.color},
                                              {QStringLiteral("content"), request.content}}),
                          request.update_time, 0))
            return false;
        request.custom.jobType = jobType;
    }
    // Memory follows only after the commit: if the store refuses the change, neither the count nor
    // the list shows a note that was never saved.
    if (!change.commit())
        return false;
    if (m_publicManager->userConf().uid == uid || m_publicManager->authorInfo().uid == uid)
        m_publicManager->systemConf().memoCount += 1;
    T_Memo *memo = m_publicManager->addMemo(request);
    if (!memo)
        return false;
    // A synced note came from the service, so it is shown but not sent back.
    if (synced) {
        refreshMemoView(request.custom.localMemoId, request.custom.jobType);
        return true;
    }
    m_http->memoAdd_asyn(request);
    CJobManager::getInstance()->noteRequestSent(request.custom);
    return true;
}

bool CMemoManager::memoDel(TC_Memo_Del &request)
{
    const int uid = authorId();
    if (uid < 1)
        return false;
    // The removal and its job are one change.
    CStoreTransaction change(m_db);
    if (!m_db->memo_del(uid, request))
        return false;
    if (fromSync(request.custom)) {
        if (!change.commit())
            return false;
        // As with an add, the list changes only after the commit, so a failed delete leaves the
        // note visible.
        m_publicManager->removeMemo(request);
        return true;
    }
    request.custom.jobType = kMemoDel;
    request.custom.uid = uid;
    // The store drops every queued job of the note, a create that has not
    // been answered included.
    if (!change.commit(m_db->addJob(request.custom, QString(), request.update_time, 0))) {
        qWarning() << "the delete of note" << request.custom.localMemoId << "could not be queued";
        return false;
    }
    m_publicManager->removeMemo(request);
    // Without a service id there is nothing the service could delete yet, so the local id is kept
    // for answerAdd(). For example, local note 7 is deleted while its create is under way; when
    // the answer brings service id 52, answerAdd() finds 7 in the set and calls sendDelete(7, 52).
    if (request.custom.memoId >= 1) {
        m_http->memoDel_asyn(request);
        CJobManager::getInstance()->noteRequestSent(request.custom);
    } else {
        m_deletedBeforeCreate.insert(request.custom.localMemoId);
    }
    return true;
}

bool CMemoManager::memoDetail(TC_Memo_Detail &request)
{
    request.custom.jobType = kMemoDetail;
    request.custom.uid = authorId();
    // This operation only asks for the note, and the store and the list change when answerDetail()
    // gets the reply. A request from synchronisation is sent as well, but without a queued job.
    if (!fromSync(request.custom))
        m_db->requireWrite(m_db->addJob(request.custom, QString(), 0, 0), "note detail job");
    m_http->memoDetail_asyn(request);
    return true;
}

// The common last step of the three edits. Each calls it inside its own transaction and gives the
// result to commit(), so the note's new state is not kept without its job.
bool CMemoManager::queueEdit(TC_Memo_Edit &request, T_Memo *memo, int jobType,
                             const QString &content)
{
    request.custom.jobType = jobType;
    request.custom.uid = authorId();
    // The ids of the note in memory take precedence, since the request may have been built before
    // the create was answered. Without such a note the request's own ids are used.
    if (memo) {
        request.custom.localMemoId = memo->localId;
        request.custom.memoId = memo->memoId;
    }
    if (!m_db->addJob(request.custom, content, request.update_time, 0)) {
        qWarning() << "the edit of note" << request.custom.localMemoId << "could not be queued";
        return false;
    }
    // After addJob() the tag names the job that holds this edit, which may be an earlier full edit
    // the change was folded into.
    const int queuedId = request.custom.jobId;
    request.custom.jobType = jobType;
    if (jobType == kMemoHold)
        keepPinDetails(queuedId, request);
    // An edit of a note without a service id stays in the queue, and so does one whose isSendToSrv
    // is off.
    if (request.custom.memoId >= 1 && request.isSendToSrv)
        sendEdit(request, jobType);
    return true;
}

// The answer to an edit settles the note's whole queued full edit. When that
// job holds changes this request does not carry (folded in while the note
// had no service id), the job is sent whole, so that none of them is lost.
void CMemoManager::sendEdit(TC_Memo_Edit &request, int jobType)
{
    // These lists name the keys that each kind of single edit carries. A key of the queued job
    // outside the list means that the job holds another change as well.
    static const QStringList colourKeys{QStringLiteral("color")};
    static const QStringList textKeys{QStringLiteral("content")};
    static const QStringList pinKeys{QStringLiteral("bookId"),    QStringLiteral("localBookId"),
                                     QStringLiteral("chapterId"), QStringLiteral("localChapterId"),
                                     QStringLiteral("x"),         QStringLiteral("y"),
                                     QStringLiteral("isHold"),    QStringLiteral("width"),
                                     QStringLiteral("height")};
    const QStringList &carried = jobType == kMemoColor     ? colourKeys
                                 : jobType == kMemoContent ? textKeys
                                                           : pinKeys;
    T_JobData job;
    job.jobId = request.custom.jobId;
    // Without a job id the content stays empty, no further keys are found and the request goes out
    // as it is.
    job.content = request.custom.jobId > 0 ? queuedContent(m_db, request.custom.jobId) : QString();
    const QJsonObject folded = QJsonDocument::fromJson(job.content.toUtf8()).object();
    bool holdsMore = false;
    // Suppose a colour edit meets a job holding color and content: content is not among
    // colourKeys, so the whole job is sent. If the job holds color alone, the single request is
    // enough.
    for (const QString &key : folded.keys())
        holdsMore = holdsMore || !carried.contains(key);

    if (holdsMore) {
        // Only the job id and the content are known so far. fullEdit() also takes the ids and the
        // time from the job record, so they are filled in from the request.
        job.uid = request.custom.uid;
        job.jobType = kMemoEdit;
        job.localMemoId = request.custom.localMemoId;
        job.memoId = request.custom.memoId;
        job.createTime = request.update_time;
        TC_Memo_Edit whole = fullEdit(job, 0);
        m_http->memoEdit_asyn(whole);
        CJobManager::getInstance()->noteRequestSent(whole.custom);
        return;
    }
    m_http->memoEdit_asyn(request);
    CJobManager::getInstance()->noteRequestSent(request.custom);
}

bool CMemoManager::memoEditColor(TC_Memo_Edit &request)
{
    // The note's new state and its job are one change.
    CStoreTransaction change(m_db);
    // The note in memory is changed first and then written to the store as a whole. When it is not
    // in the list no row is written, yet the edit is still queued under the request's own ids.
    T_Memo *memo = m_publicManager->updateMemoColor(request);
    if (memo)
        m_db->requireWrite(m_db->memo_edit(authorId(), memo), "memo_edit");
    if (fromSync(request.custom))
        return change.commit();
    // No colour chosen: the note keeps its colour, and so do the queued
    // edit and the request, or an earlier colour still waiting in the queue
    // would be replaced by nothing.
    if (request.color.isEmpty() && memo)
        request.color = memo->color;
    return change.commit(queueEdit(request, memo, kMemoColor, request.color));
}

bool CMemoManager::memoEditContent(TC_Memo_Edit &request)
{
    CStoreTransaction change(m_db);
    T_Memo *memo = m_publicManager->updateMemoContent(request);
    if (memo)
        m_db->requireWrite(m_db->memo_edit(authorId(), memo), "memo_edit");
    if (fromSync(request.custom))
        return change.commit();
    // The text is passed on even when it is empty, because clearing a note is a real change; an
    // empty colour, by contrast, means that none was chosen.
    request.contentChanged = true;
    return change.commit(queueEdit(request, memo, kMemoContent, request.content));
}

bool CMemoManager::memoEditHold(TC_Memo_Edit &request)
{
    T_Memo *memo = m_publicManager->updateMemoHold(request);
    // A pin change needs the note in memory, because the book and chapter ids below are read from
    // it. For an unknown note nothing is written or queued.
    if (!memo)
        return false;
    // Only a positive width or height replaces the note's own, so a request without a size does
    // not shrink it to nothing.
    if (request.width > 0)
        memo->width = request.width;
    if (request.height > 0)
        memo->height = request.height;
    CStoreTransaction change(m_db);
    m_db->requireWrite(m_db->memo_edit(authorId(), memo), "memo_edit");
    // The request takes the service's ids of the book and chapter from the note, as they stand
    // after updateMemoHold().
    request.book_id = memo->bookId;
    request.chapter_id = memo->chapterId;
    if (fromSync(request.custom))
        return change.commit();
    request.holdChanged = true;
    // These keys must match pinKeys in sendEdit() and the names read in fullEdit(). A key missing
    // from pinKeys would make a plain pin change look like a job that holds more, and one unknown
    // to fullEdit() would be lost when the job is sent whole.
    const QJsonObject pin{{QStringLiteral("bookId"), memo->bookId},
                          {QStringLiteral("localBookId"), memo->localBookId},
                          {QStringLiteral("chapterId"), memo->chapterId},
                          {QStringLiteral("localChapterId"), memo->localChapterId},
                          {QStringLiteral("x"), double(request.x)},
                          {QStringLiteral("y"), double(request.y)},
                          {QStringLiteral("isHold"), request.isHold},
                          {QStringLiteral("width"), request.width},
                          {QStringLiteral("height"), request.height}};
    return change.commit(queueEdit(request, memo, kMemoHold, compact(pin)));
}

// A pin change folded into an earlier full edit keeps the pin flag and the
// window size, so that the replay sends the note as it now stands.
void CMemoManager::keepPinDetails(int jobId, const TC_Memo_Edit &request)
{
    if (jobId < 1)
        return;
    // The stored content is read, extended and written back, so keys folded in earlier, such as
    // color or content, survive. The three values inserted here replace older ones of the same
    // name.
    QJsonObject folded = QJsonDocument::fromJson(queuedContent(m_db, jobId).toUtf8()).object();
    folded.insert(QStringLiteral("isHold"), request.isHold);
    folded.insert(QStringLiteral("width"), request.width);
    folded.insert(QStringLiteral("height"), request.height);
    m_db->requireWrite(m_db->updateTextColumn(QStringLiteral("tb_job"), QStringLiteral("jobId"), jobId,
                                              QStringLiteral("content"), compact(folded)),
                       "pin details of a note edit");
}

// A chapter deleted for good leaves its notes unpinned, in the store and on
// the service as well.
bool CMemoManager::unbindChapter(int localBookId, int localChapterId)
{
    // The loop runs over its own copy of the list, so a change to the manager's list during an
    // edit cannot disturb it. The notes themselves are shared, not copied.
    const QList<T_Memo *> memos = m_publicManager->memoList();
    for (T_Memo *memo : memos) {
        if (memo->localBookId != localBookId || memo->localChapterId != localChapterId)
            continue;
        // The five zeros are the local book, the local chapter, x, y and the pin flag, which
        // together unpin the note. Text, colour and window size are passed on unchanged.
        TC_Memo_Edit request(memo->localId, memo->memoId,
                             int(CCommonHelper::currentServerTime()), memo->content, memo->color,
                             0, 0, 0, 0, 0, memo->width, memo->height);
        memoEditHold(request);
        const int row = m_publicManager->getMemoRow(memo->localId);
        if (row >= 0)
            m_views.memoUpdated(row, memo->localId, true);
    }
    return true;
}

void CMemoManager::refreshMemoView(int localMemoId, int jobType)
{
    // The views work with rows, so a note that is not in the list is passed over. A removal must
    // therefore be announced while the note is still listed. Edit types match no branch and change
    // nothing on screen.
    const int row = m_publicManager->getMemoRow(localMemoId);
    if (row < 0)
        return;
    if (jobType == kMemoAdd)
        m_views.memoAdded(row);
    else if (jobType == kMemoDel)
        m_views.memoRemoved(row, localMemoId, true);
    else if (jobType == kMemoDetail)
        m_views.memoUpdated(row, localMemoId, true);
}

// ---- replay ---------------------------------------------------------------------

CJobManager::Replay CMemoManager::execUserJob(T_JobData &job)
{
    // The result tells the caller what became of the job: Sent when a request went out, NotYet
    // when it has to wait, Never when it cannot be sent from here.
    switch (job.jobType) {
    case kMemoAdd:
        execMemoAdd(job);
        return CJobManager::Replay::Sent;
    case kMemoDel: {
        // A delete queued before the note had a service id names nothing the service knows. The
        // delete that counts is queued anew by sendDelete() once the create is answered.
        if (job.memoId < 1)
            return CJobManager::Replay::Never;
        TC_Memo_Del request;
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        request.custom.jobType = kMemoDel;
        // The service is given the time at which the job was made, not the time of this replay.
        request.update_time = job.createTime;
        m_http->memoDel_asyn(request);
        return CJobManager::Replay::Sent;
    }
    case kMemoEdit:
        if (job.memoId < 1)
            return CJobManager::Replay::NotYet;  // waits for the create's answer
        execMemoEdit(job);
        return CJobManager::Replay::Sent;
    default:
        return CJobManager::Replay::Never;  // 3004 to 3006 are folded, 3008 is not replayed
    }
}

void CMemoManager::execMemoAdd(T_JobData &job)
{
    // Reads back the two keys that memoAdd() stored with the job; a missing one gives an empty
    // text.
    const QJsonObject object = QJsonDocument::fromJson(job.content.toUtf8()).object();
    TC_Memo_Add request;
    request.content = object.value(QStringLiteral("content")).toString();
    request.color = object.value(QStringLiteral("color")).toString();
    request.update_time = job.createTime;
    CInkfarnUrl::setHttpCustom(job, request.custom, 1);
    request.custom.jobType = kMemoAdd;
    m_http->memoAdd_asyn(request);
}

void CMemoManager::execMemoEdit(T_JobData &job)
{
    TC_Memo_Edit request = fullEdit(job, 1);
    m_http->memoEdit_asyn(request);
}

TC_Memo_Edit CMemoManager::fullEdit(const T_JobData &job, int runNext)
{
    // Rebuilds one request from everything folded into the job. It serves both the replay, which
    // passes 1 as runNext, and sendEdit(), which passes 0.
    const QJsonObject object = QJsonDocument::fromJson(job.content.toUtf8()).object();
    // A key that is absent gives 0, so a number alone does not tell whether it was ever set; the
    // two flags below settle that.
    auto intValue = [&object](const char *key) {
        return object.value(QLatin1String(key)).toInt();
    };
    TC_Memo_Edit request(job.localMemoId, job.memoId, job.createTime,
                         object.value(QStringLiteral("content")).toString(),
                         object.value(QStringLiteral("color")).toString(), intValue("localBookId"),
                         intValue("localChapterId"),
                         float(object.value(QStringLiteral("x")).toDouble()),
                         float(object.value(QStringLiteral("y")).toDouble()), intValue("isHold"),
                         intValue("width"), intValue("height"));
    request.book_id = intValue("bookId");
    request.chapter_id = intValue("chapterId");
    // The presence of the key decides, not its value. Content holding only color leaves
    // contentChanged false, so the empty text is not taken for an edit, while a stored empty
    // content sets it to true. In the same way a localBookId of 0 still counts as a pin change,
    // which is how an unpinned note is reported.
    request.contentChanged = object.contains(QStringLiteral("content"));
    request.holdChanged = object.contains(QStringLiteral("localBookId"));
    CInkfarnUrl::setHttpCustom(job, request.custom, runNext);
    request.custom.jobType = kMemoEdit;
    return request;
}

// ---- answers ------------------------------------------------------------------

void CMemoManager::onJobResult(int jobType, const QByteArray &body)
{
    switch (jobType) {
    case kMemoAdd:
        answerAdd(body);
        return;
    case kMemoDel:
    case kMemoEdit: {
        // The answer to a delete or an edit changes no note here; only its head is parsed.
        T_Http_S head;
        CInkfarnUrl::setHttpBase(body, &head);
        return;
    }
    case kMemoDetail:
        answerDetail(body);
        return;
    default:
        return;
    }
}

void CMemoManager::answerAdd(const QByteArray &body)
{
    TS_Memo_Add reply;
    CInkfarnUrl::setHttpMemoAdd(body, &reply);
    const int localId = reply.head.custom.localMemoId;
    // Both ids are needed: the local one to find the note and the service's one to give it. A
    // failed create returns before m_deletedBeforeCreate is touched, so a later successful answer
    // still finds the note's entry there.
    if (reply.head.code != HttpCode::Success || reply.memo_id <= 0 || localId <= 0)
        return;
    // remove() reports whether the id was in the set and takes it out in the same step, so the
    // entry leads to one delete only. The new service id is not stored, as the note is already
    // gone.
    if (m_deletedBeforeCreate.remove(localId)) {
        sendDelete(localId, reply.memo_id);
        return;
    }
    // Once the note in memory has its service id too, queueEdit() sends further edits at once and
    // no longer leaves them waiting.
    m_db->requireWrite(m_db->updateMemoId(localId, reply.memo_id), "updateMemoId");
    if (T_Memo *memo = m_publicManager->getMemoByLocalId(localId))
        memo->memoId = reply.memo_id;
}

// The note was deleted here while its create was on the way: now that it
// has a service id, its delete is queued and sent.
void CMemoManager::sendDelete(int localMemoId, int memoId)
{
    TC_Memo_Del request;
    request.custom.uid = authorId();
    request.custom.jobType = kMemoDel;
    request.custom.localMemoId = localMemoId;
    request.custom.memoId = memoId;
    request.update_time = int(CCommonHelper::currentServerTime());
    // Queued before it is sent, and with a service id, so execUserJob() can send this delete again
    // if the job is still in the queue later.
    m_db->requireWrite(m_db->addJob(request.custom, QString(), request.update_time, 0),
                       "delete of a note");
    m_http->memoDel_asyn(request);
    CJobManager::getInstance()->noteRequestSent(request.custom);
}

void CMemoManager::answerDetail(const QByteArray &body)
{
    TS_Memo_Detail reply;
    CInkfarnUrl::setHttpMemoDetail(body, &reply);
    if (reply.head.code != HttpCode::Success)
        return;
    const T_Http_Custom &tag = reply.head.custom;
    if (tag.memoId >= 1 && tag.localMemoId >= 1) {
        // The answer is merged into the note in memory, and that note is then written to the
        // store. A note no longer in the list gives null and is not brought back.
        if (T_Memo *memo = m_publicManager->updateMemoFromServer(reply)) {
            // The signed-in author's row, whatever author the answer names.
            const int row = m_publicManager->getMemoRow(memo->localId);
            // The view is told here only when the store accepted the note and the note has a row.
            if (m_db->memo_edit(authorId(), memo) && row >= 0)
                m_views.memoUpdated(row, memo->localId, true);
        }
    }
    // Reached by each successful answer, even when its tag lacks one of the ids; a note that is
    // not in the list has no row, and the call then does nothing.
    refreshMemoView(tag.localMemoId, kMemoDetail);
}
