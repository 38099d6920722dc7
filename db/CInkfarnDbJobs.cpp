// The pending-job queue of CInkfarnDb: queuing, folding and write-back of
// the service's ids into waiting rows.
#include "db/CInkfarnDb.h"
#include "db/CFaultPoint.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include "common/CCommonHelper.h"

namespace {
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString compact(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QJsonArray readJsonArray(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isArray() ? doc.array() : QJsonArray();
}

// Every column of a job row, in this order.
#define JOB_COLUMNS                                                                                    \
    "jobId, uid, jobType, localBookId, bookId, localVolumeId, volumeId, localChapterId, chapterId," \
    " localMemoId, memoId, content, createTime, ext1"

// A row read with the columns in the order JOB_COLUMNS names them.
T_JobData jobFromColumns(const QSqlQuery &query)
{
    // Columns are read by position, so a change to JOB_COLUMNS has to be matched here index by
    // index. The kept statement behind readJob must deliver the same order.
    T_JobData job;
    job.jobId = query.value(0).toInt();
    job.uid = query.value(1).toInt();
    job.jobType = query.value(2).toInt();
    job.localBookId = query.value(3).toInt();
    job.bookId = query.value(4).toInt();
    job.localVolumeId = query.value(5).toInt();
    job.volumeId = query.value(6).toInt();
    job.localChapterId = query.value(7).toInt();
    job.chapterId = query.value(8).toInt();
    job.localMemoId = query.value(9).toInt();
    job.memoId = query.value(10).toInt();
    job.content = query.value(11).toString();
    job.createTime = query.value(12).toInt();
    job.ext1 = query.value(13).toInt();
    return job;
}

// Each key has 16 bytes including the closing zero, so 15 characters at most; localChapterId, the
// longest, has 14. A longer literal does not compile.
const char kMemoHoldKeys[][16] = {"bookId", "localBookId", "chapterId", "localChapterId", "x", "y"};
// Only these keys of a book edit are folded into a waiting row. A new editable field has to be
// added here, or a change to it is lost while an earlier edit waits.
const char kBookEditKeys[][16] = {"channelType", "cateId", "bookName", "intro", "localCover", "cateFid"};
} // namespace

// Broken text or JSON that is not an object gives an empty object, so callers can look up keys or
// merge into it without a check.
QJsonObject CInkfarnDb::readJsonObject(const QString &text) const
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

void CInkfarnDb::copyJsonValue(const QJsonObject &source, QJsonObject &target, const QString &key)
{
    if (source.contains(key))
        target.insert(key, source.value(key));
}

// Types that can merge with or cancel waiting rows go to the updateLocalJob_ methods; the others
// are inserted directly. On success custom.jobId names the new or folded row, or stays 0 when a
// delete needed no row because the service never had the item. custom.jobType can change too, as
// chapter and memo edits are stored under a combined type.
bool CInkfarnDb::addJob(T_Http_Custom &custom, const QString &content, int createTime, int ext1)
{
    custom.jobId = 0;
    INKFARN_FAULT_POINT(CFaultPoint::JobInsert);
    switch (custom.jobType) {
    case JobType::UserEdit:
    case JobType::UserPoints:
        return updateLocalJob_User(custom, content, createTime, ext1);
    case JobType::BookEdit:
    case JobType::BookDeleteHard:
        return updateLocalJob_Book(custom, content, createTime, ext1);
    case JobType::ChapterDelete:
    case JobType::ChapterRename:
    case JobType::ChapterEditContent:
        return updateLocalJob_Chapter(custom, content, createTime, ext1);
    case JobType::OutlineEdit:
    case JobType::OutlineDelete:
        return updateLocalJob_Outline(custom, content, createTime, ext1);
    case JobType::MemoDelete:
    case JobType::MemoColor:
    case JobType::MemoContent:
    case JobType::MemoHold:
        return updateLocalJob_Memo(custom, content, createTime, ext1);
    default:
        return insertJob(custom, content, createTime, ext1);
    }
}

bool CInkfarnDb::insertJob(T_Http_Custom &custom, const QString &content, int createTime, int ext1)
{
    QSqlQuery query(m_db);
    const bool ok = exec(query,
        "insert into tb_job(uid,jobType,localBookId,bookId,localVolumeId,volumeId,localChapterId,"
        "chapterId,localMemoId,memoId,content,createTime,ext1) values(?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {custom.uid, custom.jobType, custom.localBookId, custom.bookId, custom.localVolumeId,
         custom.volumeId, custom.localChapterId, custom.chapterId, custom.localMemoId,
         custom.memoId, content, createTime, ext1});
    if (!ok)
        return false;
    const int jobId = query.lastInsertId().toInt();
    custom.jobId = jobId > 0 ? jobId : lastInsertId("tb_job");
    return custom.jobId > 0;
}

// Expects jobId and content as the first two columns and returns the highest jobId, 0 if no row
// matches, or -1 if the query fails. Callers lead 0 to an insert, so the two must stay distinct.
// With no match, content becomes an empty object; on failure it is not written.
int CInkfarnDb::findPendingRow(const QString &sql, const QVariantList &values, QJsonObject *content)
{
    QSqlQuery query(m_db);
    if (!exec(query, sql, values))
        return -1;
    int newest = 0;
    QString newestContent;
    while (query.next()) {
        const int jobId = query.value(0).toInt();
        if (jobId > newest) {
            newest = jobId;
            newestContent = query.value(1).toString();
        }
    }
    if (content)
        *content = readJsonObject(newestContent);
    return newest;
}

// The row keeps its jobId and with it its place in the queue, which getUserJobData reads by
// ascending jobId; only content and createTime change.
bool CInkfarnDb::writeFoldedRow(int jobId, const QJsonObject &content, int createTime)
{
    QSqlQuery query(m_db);
    return exec(query, "update tb_job set content = ?,createTime = ? where jobId = ?",
                {compact(content), createTime, jobId});
}

bool CInkfarnDb::dropPendingJobs(const QString &column, int localId)
{
    return deleteRow("tb_job", column, localId);
}

// Points (6) and profile edits (2): one row per author and type; amounts add up.
bool CInkfarnDb::updateLocalJob_User(T_Http_Custom &custom, const QString &content, int createTime,
                                     int ext1)
{
    const int jobId = findPendingRow("select jobId,content from tb_job where uid = ? and jobType = ?",
                                     {custom.uid, custom.jobType}, nullptr);
    if (jobId < 0)
        return false;
    if (jobId == 0)
        return insertJob(custom, content, createTime, ext1);
    QSqlQuery query(m_db);
    // The newer content replaces the old one, while ext1 is summed in the database: a waiting 5
    // and a new 3 give 8. createTime keeps the value of the first job.
    if (!exec(query, "update tb_job set content = ?,ext1 = ext1 + ? where jobId = ?",
              {content, ext1, jobId}))
        return false;
    custom.jobId = jobId;
    return true;
}

bool CInkfarnDb::updateLocalJob_Book(T_Http_Custom &custom, const QString &content, int createTime,
                                     int ext1)
{
    if (custom.jobType == JobType::BookDeleteHard) {
        // Gone for good: nothing queued about the book matters any more. A
        // book the service never had needs no delete either.
        beginWrite();
        // Dropping and queuing share one write, so the waiting jobs cannot vanish without the
        // delete taking their place. With bookId 0 the drop is all the work, and custom.jobId
        // stays 0.
        bool ok = dropPendingJobs("localBookId", custom.localBookId);
        if (ok && custom.bookId >= 1)
            ok = insertJob(custom, content, createTime, ext1);
        return endWrite(ok);
    }
    if (custom.jobType != JobType::BookEdit)
        return insertJob(custom, content, createTime, ext1);

    QJsonObject pending;
    const int jobId = findPendingRow(
        "select jobId,content from tb_job where uid = ? and jobType = ? and localBookId = ?",
        {custom.uid, custom.jobType, custom.localBookId}, &pending);
    if (jobId < 0)
        return false;
    if (jobId == 0)
        return insertJob(custom, content, createTime, ext1);
    const QJsonObject change = readJsonObject(content);
    // Keys absent from the change keep their waiting value. {"bookName":"A","intro":"B"} changed
    // by {"intro":"C"} gives {"bookName":"A","intro":"C"}, so one job carries both edits.
    for (const char *key : kBookEditKeys)
        copyJsonValue(change, pending, QString::fromLatin1(key));
    if (!writeFoldedRow(jobId, pending, createTime))
        return false;
    custom.jobId = jobId;
    return true;
}

bool CInkfarnDb::updateLocalJob_Chapter(T_Http_Custom &custom, const QString &content,
                                        int createTime, int ext1)
{
    if (custom.jobType == JobType::ChapterDelete) {
        beginWrite();
        // Waiting renames and texts of the chapter are pointless once it is deleted. The delete
        // itself is queued only if the service gave the chapter an id, 1 or more.
        bool ok = dropPendingJobs("localChapterId", custom.localChapterId);
        if (ok && custom.chapterId >= 1)
            ok = insertJob(custom, content, createTime, ext1);
        return endWrite(ok);
    }
    if (custom.jobType != JobType::ChapterRename && custom.jobType != JobType::ChapterEditContent)
        return insertJob(custom, content, createTime, ext1);

    // A rename and a text change share one ChapterEdit row, under "name" and "content". key is the
    // one being changed, otherKey the one that must survive if the row already holds it.
    const QString key = custom.jobType == JobType::ChapterRename ? QStringLiteral("name")
                                                                 : QStringLiteral("content");
    const QString otherKey = custom.jobType == JobType::ChapterRename ? QStringLiteral("content")
                                                                      : QStringLiteral("name");
    bool holdsOtherKey = false;
    const int jobId = findChapterEditRow(custom, otherKey, &holdsOtherKey);
    if (jobId < 0)
        return false;
    const QString path = QStringLiteral("$.") + key;
    if (jobId == 0) {
        // Stored under the type findChapterEditRow searches for; with the original type the next
        // edit would miss this row and queue a second one.
        custom.jobType = JobType::ChapterEdit;
        return insertJsonJob(custom, path, content, createTime, ext1);
    }
    bool folded = false;
    // A row {"name":"A"} that receives the text "T" is parsed and becomes
    // {"content":"T","name":"A"}. If it receives the name "B" instead, replaceJsonRow writes
    // {"name":"B"} without reading anything back.
    if (holdsOtherKey) {
        QJsonObject pending = readJsonObject(findChapterEditContent(jobId));
        pending.insert(key, content);
        folded = writeFoldedRow(jobId, pending, createTime);
    } else {
        folded = replaceJsonRow(jobId, path, content, createTime);
    }
    if (!folded)
        return false;
    custom.jobId = jobId;
    return true;
}

// A chapter's pending row holds its text, its name or both, and the text is
// long: the row is read back and parsed only when it holds the other key
// too, otherwise the change replaces it. Both writers of these rows (this
// store and the toolkit) write compact JSON and escape every quote inside a
// string, so a key is found by its quoted name followed by a colon, and a
// string never looks like one.
int CInkfarnDb::findChapterEditRow(const T_Http_Custom &custom, const QString &otherKey, bool *holdsOtherKey)
{
    // Returns the newest row's jobId, 0 for none or -1 for a failed query, and writes
    // *holdsOtherKey only when a row is found. instr gives a position from 1, or 0 when the key is
    // absent, so the database answers the question and the long content is not fetched.
    QSqlQuery query(m_db);
    if (!exec(query,
              "select jobId,instr(content,?) > 0 from tb_job where uid = ? and jobType = ? and "
              "localChapterId = ? order by jobId desc limit 1",
              {QStringLiteral("\"%1\":").arg(otherKey), custom.uid, JobType::ChapterEdit,
               custom.localChapterId}))
        return -1;
    if (!query.next())
        return 0;
    *holdsOtherKey = query.value(1).toBool();
    return query.value(0).toInt();
}

QString CInkfarnDb::findChapterEditContent(int jobId)
{
    QSqlQuery query(m_db);
    if (!exec(query, "select content from tb_job where jobId = ?", {jobId}) || !query.next())
        return QString();
    return query.value(0).toString();
}

// The JSON of these rows is built by the store from the bound text (an
// object with one string at the path): the program neither encodes nor
// copies a long text for it.
bool CInkfarnDb::insertJsonJob(T_Http_Custom &custom, const QString &path, const QString &value, int createTime,
                               int ext1)
{
    QSqlQuery query(m_db);
    // A null QString is bound as SQL NULL, for which json_set would store a JSON null; coalesce
    // makes it an empty text. Path $.name and value A give {"name":"A"}. Both sit between memoId
    // and createTime, following the question marks.
    const bool ok = exec(query,
        "insert into tb_job(uid,jobType,localBookId,bookId,localVolumeId,volumeId,localChapterId,"
        "chapterId,localMemoId,memoId,content,createTime,ext1) "
        "values(?,?,?,?,?,?,?,?,?,?,json_set('{}',?,coalesce(?,'')),?,?)",
        {custom.uid, custom.jobType, custom.localBookId, custom.bookId, custom.localVolumeId,
         custom.volumeId, custom.localChapterId, custom.chapterId, custom.localMemoId,
         custom.memoId, path, value, createTime, ext1});
    if (!ok)
        return false;
    const int jobId = query.lastInsertId().toInt();
    custom.jobId = jobId > 0 ? jobId : lastInsertId("tb_job");
    return custom.jobId > 0;
}

bool CInkfarnDb::replaceJsonRow(int jobId, const QString &path, const QString &value, int createTime)
{
    QSqlQuery query(m_db);
    // Starting from '{}' discards all the row held, so this fits only a row without another key to
    // keep.
    return exec(query, "update tb_job set content = json_set('{}',?,coalesce(?,'')),createTime = ? where jobId = ?",
                {path, value, createTime, jobId});
}

bool CInkfarnDb::updateLocalJob_Outline(T_Http_Custom &custom, const QString &content,
                                        int createTime, int ext1)
{
    if (custom.jobType == JobType::OutlineDelete) {
        beginWrite();
        // Outline jobs carry the local outline id in ext1, so waiting rows are found by it. The
        // service's id is read from the content instead and decides whether a delete has to be
        // sent.
        bool ok = deleteOutlineJobs(ext1);
        const int outlineId = readJsonObject(content).value("outlineId").toInt();
        if (ok && outlineId >= 1)
            ok = insertJob(custom, content, createTime, ext1);
        return endWrite(ok);
    }
    if (custom.jobType != JobType::OutlineEdit)
        return insertJob(custom, content, createTime, ext1);

    const int jobId = findPendingRow("select jobId,content from tb_job where jobType = ? and ext1 = ?",
                                     {JobType::OutlineEdit, ext1}, nullptr);
    if (jobId <= 0)
        return insertJob(custom, content, createTime, ext1);
    QSqlQuery query(m_db);
    // The newer content replaces the waiting one whole, without merging, so an outline edit has to
    // carry every field that should be sent.
    if (!exec(query, "update tb_job set content = ?,createTime = ? where jobId = ?",
              {content, createTime, jobId}))
        return false;
    custom.jobId = jobId;
    return true;
}

bool CInkfarnDb::updateLocalJob_Memo(T_Http_Custom &custom, const QString &content, int createTime,
                                     int ext1)
{
    if (custom.jobType == JobType::MemoDelete) {
        beginWrite();
        bool ok = dropPendingJobs("localMemoId", custom.localMemoId);
        if (ok && custom.memoId >= 1)
            ok = insertJob(custom, content, createTime, ext1);
        return endWrite(ok);
    }
    if (custom.jobType != JobType::MemoColor && custom.jobType != JobType::MemoContent
        && custom.jobType != JobType::MemoHold)
        return insertJob(custom, content, createTime, ext1);

    QJsonObject pending;
    // Colour, text and position changes fold into one MemoEdit row per user and memo, so the
    // search uses that type and not custom.jobType.
    const int jobId = findPendingRow(
        "select jobId,content from tb_job where uid = ? and jobType = ? and localMemoId = ?",
        {custom.uid, JobType::MemoEdit, custom.localMemoId}, &pending);
    if (jobId < 0)
        return false;

    if (jobId == 0) {
        // Colour and text arrive as bare strings and are wrapped under their key; a MemoHold
        // change is stored as it came, since folding reads it as a JSON object.
        QString fresh = content;
        if (custom.jobType == JobType::MemoColor)
            fresh = compact(QJsonObject{{"color", content}});
        else if (custom.jobType == JobType::MemoContent)
            fresh = compact(QJsonObject{{"content", content}});
        custom.jobType = JobType::MemoEdit;
        return insertJob(custom, fresh, createTime, ext1);
    }

    if (custom.jobType == JobType::MemoColor) {
        pending.insert("color", content);
    } else if (custom.jobType == JobType::MemoContent) {
        pending.insert("content", content);
    } else {
        const QJsonObject change = readJsonObject(content);
        for (const char *key : kMemoHoldKeys) {
            const QString name = QString::fromLatin1(key);
            // Unlike a book edit, a key missing from the change disappears from the row. Waiting
            // {"color":"c","x":5,"bookId":3} changed by {"x":7} gives {"color":"c","x":7}: the old
            // place goes, the colour stays.
            pending.remove(name);
            copyJsonValue(change, pending, name);
        }
    }
    if (!writeFoldedRow(jobId, pending, createTime))
        return false;
    custom.jobId = jobId;
    return true;
}

void CInkfarnDb::getUserJobData(T_JobData &job, int uid)
{
    // Delivers the user's job with the lowest jobId, the one queued first. Clearing beforehand
    // means that an empty queue or a failed query leaves no values of an earlier job behind.
    job.clear();
    QSqlQuery query(m_db);
    if (!exec(query, "select " JOB_COLUMNS " from tb_job where uid = ? order by jobId asc limit 1", {uid}))
        return;
    if (query.next()) {
        job = jobFromColumns(query);
        job.uid = uid;
    }
    qDebug().noquote() << QString::fromUtf8("读取未完成任务,id=") + QString::number(job.jobId)
                              + " type=" + QString::number(job.jobType);
}

bool CInkfarnDb::isOpen() const
{
    // Passing false keeps the look-up from opening the connection, so asking for its state does
    // not change it.
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).isOpen();
}

bool CInkfarnDb::pendingJobIds(int uid, int afterJobId, int limit, QList<int> &ids)
{
    QSqlQuery *query = runKept(m_pendingJobIds, {uid, afterJobId, limit});
    if (!query)
        return false;
    while (query->next())
        ids.append(query->value(0).toInt());
    m_pendingJobIds.done();
    return true;
}

// False covers both a failed statement and a missing row, and job is then unchanged. The values
// are copied out before done(), because later calls use the same statement again.
bool CInkfarnDb::readJob(int jobId, T_JobData &job)
{
    QSqlQuery *query = runKept(m_jobRow, {jobId});
    if (!query)
        return false;
    const bool found = query->next();
    if (found)
        job = jobFromColumns(*query);
    m_jobRow.done();
    return found;
}

// The content goes in as a bound value and a flag comes back, so the caller learns whether the row
// still holds that text without fetching it. Without a row, state stays untouched.
bool CInkfarnDb::readJobState(int jobId, const QString &content, T_JobSettleState &state)
{
    QSqlQuery *query = runKept(m_jobState, {content, jobId});
    if (!query)
        return false;
    const bool found = query->next();
    if (found) {
        state.jobType = query->value(0).toInt();
        state.createTime = query->value(1).toInt();
        state.ext1 = query->value(2).toInt();
        state.sameContent = query->value(3).toInt() == 1;
    }
    m_jobState.done();
    return found;
}

// A row that only renames the chapter has no "content" key and does not count. A failed query
// answers false as well, just like no waiting text.
bool CInkfarnDb::hasPendingChapterText(int localChapterId)
{
    QSqlQuery query(m_db);
    if (!exec(query, "select content from tb_job where jobType = ? and localChapterId = ?",
              {JobType::ChapterEdit, localChapterId}))
        return false;
    while (query.next()) {
        if (readJsonObject(query.value(0).toString()).contains(QStringLiteral("content")))
            return true;
    }
    return false;
}

bool CInkfarnDb::deleteJob(int jobId)
{
    const bool deleted = runKept(m_jobDelete, {jobId});
    m_jobDelete.done();
    INKFARN_FAULT_POINT(CFaultPoint::JobDelete);
    return deleted;
}

// Removes the outline's create, edit and delete jobs. Move jobs are not touched; they name their
// outlines by from_localId and to_localId inside the content.
bool CInkfarnDb::deleteOutlineJobs(int localOutlineId)
{
    QSqlQuery query(m_db);
    return exec(query,
                "delete from tb_job where (jobType = ? or jobType = ? or jobType = ?) and ext1 = ?",
                {JobType::OutlineCreate, JobType::OutlineEdit, JobType::OutlineDelete,
                 localOutlineId});
}

bool CInkfarnDb::clearAllData()
{
    beginWrite();
    bool ok = true;
    // A table name cannot be bound as a value, so these literals go into the statement text. The
    // first failure ends the loop, and endWrite(false) restores the tables already emptied.
    for (const char *table : {"tb_book", "tb_chapter", "tb_job", "tb_memo"}) {
        QSqlQuery query(m_db);
        ok = exec(query, QString("delete from %1").arg(QLatin1String(table)));
        if (!ok)
            break;
    }
    return endWrite(ok);
}

// ---- service id write-back --------------------------------------------------

bool CInkfarnDb::updateBookId(int localBookId, int bookId)
{
    // The id is copied into each listed table that refers to the book, tb_job included, so that
    // jobs queued before the book had an id carry it when they are read. One write holds it all,
    // or some tables could know the id and others not.
    beginWrite();
    bool ok = updateIntColumn("tb_book", "localId", localBookId, "bookId", bookId);
    INKFARN_FAULT_POINT(CFaultPoint::IdWriteBack);
    for (const char *table : {"tb_volume", "tb_chapter", "tb_contentblade", "tb_job", "tb_memo",
                              "tb_outline"}) {
        if (!ok)
            break;
        ok = updateIntColumn(QLatin1String(table), "localBookId", localBookId, "bookId", bookId);
    }
    return endWrite(ok);
}

bool CInkfarnDb::updateVolumeId(int localVolumeId, int volumeId)
{
    // The chapters in the volume and the jobs waiting for it are found by localVolumeId and get
    // the id in the same write; && skips the remaining updates once one fails.
    beginWrite();
    bool ok = updateIntColumn("tb_volume", "localId", localVolumeId, "volumeId", volumeId);
    INKFARN_FAULT_POINT(CFaultPoint::IdWriteBack);
    ok = ok && updateIntColumn("tb_chapter", "localVolumeId", localVolumeId, "volumeId", volumeId)
              && updateIntColumn("tb_job", "localVolumeId", localVolumeId, "volumeId", volumeId);
    return endWrite(ok);
}

bool CInkfarnDb::updateChapterId(int localChapterId, int chapterId)
{
    beginWrite();
    bool ok = updateIntColumn("tb_chapter", "localId", localChapterId, "chapterId", chapterId);
    // A chapter the service has just made holds the text it was created
    // with: the service's first version.
    {
        QSqlQuery first(m_db);
        // Only a negative version is raised to 0. One already stored by setChapterServiceVersion
        // stays, so running this again does not set it back.
        ok = ok && exec(first, "update tb_chapter set serviceVersion = 0 where localId = ? and serviceVersion < 0",
                        {localChapterId});
    }
    INKFARN_FAULT_POINT(CFaultPoint::IdWriteBack);
    // Order jobs need the extra call at the end, as they also carry chapter ids inside their
    // content, where a column update does not reach.
    ok = ok && updateIntColumn("tb_contentblade", "localChapterId", localChapterId, "chapterId",
                                 chapterId)
              && updateIntColumn("tb_job", "localChapterId", localChapterId, "chapterId", chapterId)
              && updateIntColumn("tb_memo", "localChapterId", localChapterId, "chapterId", chapterId)
              && updateMoveJobChapterId(localChapterId, chapterId);
    return endWrite(ok);
}

bool CInkfarnDb::updateMoveJobChapterId(int localChapterId, int chapterId)
{
    // In a ChapterOrder job createTime and ext1 hold local chapter ids. With createTime 7 and ext1
    // 9, an id for local chapter 9 is written as to_chapter_id, and one for chapter 7 as
    // from_chapter_id.
    struct Row { int jobId; int ext1; QString content; };
    QList<Row> rows;
    {
        // The rows are collected in a scope of their own, so the select has ended before the same
        // table is updated.
        QSqlQuery query(m_db);
        if (!exec(query, "select jobId,ext1,content from tb_job where jobType = ? and "
                         "( createTime = ? or ext1 = ?)",
                  {JobType::ChapterOrder, localChapterId, localChapterId}))
            return false;
        while (query.next())
            rows.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toString()});
    }
    for (const Row &row : rows) {
        QJsonArray array = readJsonArray(row.content);
        if (array.isEmpty())
            continue;
        QJsonObject first = array.at(0).toObject();
        first.insert(row.ext1 == localChapterId ? "to_chapter_id" : "from_chapter_id", chapterId);
        // toObject gave a copy, so the changed object has to be put back into the array. Later
        // elements stay as they were.
        array.replace(0, first);
        if (!updateTextColumn("tb_job", "jobId", row.jobId, "content", compact(array)))
            return false;
    }
    return true;
}

bool CInkfarnDb::updateMemoId(int localMemoId, int memoId)
{
    beginWrite();
    bool ok = updateIntColumn("tb_memo", "localId", localMemoId, "memoId", memoId)
              && updateIntColumn("tb_job", "localMemoId", localMemoId, "memoId", memoId);
    return endWrite(ok);
}

bool CInkfarnDb::updateAllOfOutline(int localOutlineId, int outlineId)
{
    // The waiting outline jobs carry the service's id in their JSON content, so each has to be
    // read, changed and written back. Edits and deletes are found by ext1, moves by looking inside
    // each one.
    beginWrite();
    {
        QSqlQuery query(m_db);
        const QString sql = "update tb_outline set outlineId = ? where localId = ?";
        qDebug() << "======Begin" << sql;
        if (!exec(query, sql, {outlineId, localOutlineId}))
            return endWrite(false);
    }
    struct Row { int jobId; QString content; };
    auto readRows = [this](const QString &sql, const QVariantList &values, QList<Row> &rows) {
        QSqlQuery query(m_db);
        if (!exec(query, sql, values))
            return false;
        while (query.next())
            rows.append({query.value(0).toInt(), query.value(1).toString()});
        return true;
    };
    auto writeBack = [this](int jobId, const QJsonObject &object) {
        const QString text = compact(object);
        qDebug() << "updateItemById" << jobId << text.left(200);
        return updateTextColumn("tb_job", "jobId", jobId, "content", text);
    };
    bool written = true;

    QList<Row> edits;
    const QString editSql = "select jobId,content from tb_job where (jobType = ? or jobType = ?) "
                            "and ext1 = ?";
    qDebug() << "======sqlExec" << editSql;
    if (readRows(editSql, {JobType::OutlineEdit, JobType::OutlineDelete, localOutlineId}, edits)) {
        for (const Row &row : edits) {
            QJsonObject object = readJsonObject(row.content);
            object.insert("outlineId", outlineId);
            // writeBack stands left of && so that it runs for each row even after an earlier
            // failure; a single false is enough for endWrite to give up the whole change.
            written = writeBack(row.jobId, object) && written;
        }
    }
    QList<Row> moves;
    const QString moveSql = "select jobId,content from tb_job where jobType = ?";
    qDebug() << "======sqlExec==Move" << moveSql;
    if (readRows(moveSql, {JobType::OutlineMove}, moves)) {
        for (const Row &row : moves) {
            QJsonObject object = readJsonObject(row.content);
            // A move names two outlines and this one may be either, so both sides are checked. For
            // local id 4 and outlineId 90, {"from_localId":4,"to_localId":6} gains
            // "outlineId_from":90 and nothing else.
            if (object.value("from_localId").toInt() == localOutlineId)
                object.insert("outlineId_from", outlineId);
            if (object.value("to_localId").toInt() == localOutlineId)
                object.insert("outlineId_to", outlineId);
            written = writeBack(row.jobId, object) && written;
        }
    }
    return endWrite(written);
}
