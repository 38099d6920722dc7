// Replay of queued book jobs: each request is rebuilt from its stored job
// alone. A job whose service ids are not known yet waits (it is passed over
// and kept); a job that can never be sent is dropped.
#include "manager/CBookJobManager.h"

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookModelOps.h"
#include "manager/CPublicManager.h"
#include "remote/CInkfarnHttp.h"
#include "remote/CInkfarnUrl.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Replay = CJobManager::Replay;

// Text that is not a JSON object yields an empty object, not an error. Values read from it then
// fall back to 0 or an empty string, so an id missing from a job's text looks the same to needIds
// as an id not yet known.
QJsonObject readObject(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QString compactArray(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Ids that are still 0 will be written back by a creation answer; negative
// ids never will.
Replay needIds(std::initializer_list<int> ids)
{
    // The negative ids are looked for in a pass of their own, so one of them decides whatever its
    // place in the list: needIds({0, -1}) is Never, not NotYet. A single loop would keep such a
    // job waiting for an id that cannot come.
    for (int id : ids) {
        if (id < 0)
            return Replay::Never;
    }
    // Reached only when no id is negative. {7, 0} gives NotYet, {7, 12} goes through to Sent.
    for (int id : ids) {
        if (id == 0)
            return Replay::NotYet;
    }
    // Sent means here only that every id is known. Callers use it as a go-ahead and still have to
    // send the request themselves.
    return Replay::Sent;
}

} // namespace

void CBookJobManager::printJobData(const T_JobData &job)
{
    if (job.jobType == JobType::BookCreate)
        qDebug().noquote() << "replay: new book" << job.content;
    else if (job.jobType == JobType::ChapterCreate)
        qDebug().noquote() << "replay: new chapter" << job.content
                           << CCommonHelper::secsToDateTime(quint32(job.createTime));
    // Other jobs leave no line: an empty line per replayed job told nothing
    // and cost a write to the log.
}

// Decides the fate of one stored job. The two checks at the top hold for every job type; after
// them the type picks the method that rebuilds the request. Each of those methods handles the last
// type of its group in its default branch, so a type added to a group below needs its own case
// there too, or it would be sent as a book edit, a chapter order, an outline move or a volume
// move.
CJobManager::Replay CBookJobManager::execUserJob(T_JobData &job)
{
    printJobData(job);
    if (job.bookId == kNotebookBookId)
        return Replay::Never;  // the tutorial notebook never reaches the service
    // The test uses the local book id because a book can be importing before the service has given
    // it an id. It covers all jobs of that book, not just its chapters.
    if (m_importsQueuing.contains(job.localBookId))
        return Replay::NotYet;  // an import is still queueing the book's chapters
    switch (job.jobType) {
    case JobType::BookCreate: case JobType::BookDelete: case JobType::BookEdit:
    case JobType::BookDeleteHard: case JobType::BookRestore:
        return replayBooks(job);
    case JobType::ChapterCreate: case JobType::ChapterBatchCreate: case JobType::ChapterRecycle:
    case JobType::ChapterDelete: case JobType::ChapterEdit: case JobType::ChapterMove:
    case JobType::ChapterVersionSave: case JobType::ChapterOrder:
        return replayChapters(job);
    case JobType::OutlineCreate: case JobType::OutlineEdit: case JobType::OutlineDelete:
    case JobType::OutlineMove:
        return replayOutline(job);
    case JobType::VolumeCreate: case JobType::VolumeRename: case JobType::VolumeDeleteRestore:
    case JobType::VolumeMove:
        return replayVolumes(job);
    default:
        // An unknown type is dropped rather than kept: waiting would not make it replayable.
        qDebug() << "job type" << job.jobType << "is not replayed";
        return Replay::Never;
    }
}

// Creation, the one job that may run without a service id for the book, is settled first. The
// other types share a single id check, so the switch below can rely on job.bookId being at least
// 1.
CJobManager::Replay CBookJobManager::replayBooks(T_JobData &job)
{
    // This must stay ahead of needIds. A book that is still to be created has the id 0, and
    // needIds would answer NotYet, although the id can only arrive with the answer to this very
    // request.
    if (job.jobType == JobType::BookCreate) {
        TC_Books_AddBook request(job.content, job.createTime, job.createTime, QString());
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        fillImportState(request);
        m_http->books_addBook_asyn(request);
        // The call is asynchronous, so Sent says that the request was handed over, not that the
        // service accepted it.
        return Replay::Sent;
    }
    const Replay ready = needIds({job.bookId});
    if (ready != Replay::Sent)
        return ready;
    switch (job.jobType) {
    // Deleting and restoring use the same request with the same fields; only the call that sends
    // it tells them apart.
    case JobType::BookDelete:
    case JobType::BookRestore: {
        TC_Books_Delete request;
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        request.update_time = job.createTime;
        if (job.jobType == JobType::BookDelete)
            m_http->books_deleteBook_asyn(request);
        else
            m_http->books_restoreBook_asyn(request);
        return Replay::Sent;
    }
    case JobType::BookDeleteHard: {
        TC_Books_Delete_Hard request;
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        request.update_time = job.createTime;
        m_http->books_recycleBook_asyn(request);
        return Replay::Sent;
    }
    default: {  // 1006: the edit runs again with the job's values, then goes out
        // The job has to hold the complete set of values. A key that is missing comes out as 0 or
        // as an empty string, and nothing in the request marks it as left out.
        const QJsonObject values = readObject(job.content);
        TC_Books_Edit request;
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        request.book_name = values.value(QStringLiteral("bookName")).toString();
        request.intro = values.value(QStringLiteral("intro")).toString();
        request.channel_type = values.value(QStringLiteral("channelType")).toInt();
        request.cate_id = values.value(QStringLiteral("cateId")).toInt();
        request.cate_fid = values.value(QStringLiteral("cateFid")).toInt();
        request.cover = values.value(QStringLiteral("localCover")).toString();
        request.update_time = job.createTime;
        // The job's values are applied to the model and the store again; no
        // new job is queued.
        if (T_Book *book = m_public->getBookByLocalId(job.localBookId))
            applyBookEdit(book, request);
        m_http->books_editBook_asyn(request);
        return Replay::Sent;
    }
    }
}

// The book may be null here. Creating, recycling, deleting, editing and ordering work from the job
// alone, while the batch, move and version cases need the model and return Never when the book is
// gone.
CJobManager::Replay CBookJobManager::replayChapters(T_JobData &job)
{
    T_Book *book = m_public->getBookByLocalId(job.localBookId);
    switch (job.jobType) {
    // Needs the book and the volume to be known, but not the chapter, whose own id comes with the
    // answer. With createTime 1005 and ext1 5 the request is given the time base 1000 and the
    // order number 5.
    case JobType::ChapterCreate: {
        const Replay ready = needIds({job.bookId, job.volumeId});
        if (ready != Replay::Sent)
            return ready;
        // The stored time already holds the time base plus the order number.
        TC_Chapter_Create request(job.localBookId, job.bookId, job.localVolumeId, job.volumeId,
                                  job.createTime - job.ext1, job.ext1, job.content);
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        m_http->chapter_createChapter_asyn(request);
        qDebug().noquote() << "create chapter name = " << request.chapter_name << " time : "
                           << request.update_time << " orderNum : " << request.order_num;
        return Replay::Sent;
    }
    case JobType::ChapterBatchCreate: {
        if (!book)
            return Replay::Never;
        const Replay ready = needIds({job.bookId});
        if (ready != Replay::Sent)
            return ready;
        QJsonArray chapters = QJsonDocument::fromJson(job.content.toUtf8()).array();
        // The volume ids are looked up now, by local id, because a volume may have received its
        // service id after the job was queued. One volume that is still at 0 holds back the whole
        // batch: nothing has been sent by then, and job.content is untouched since only this local
        // array is changed, so the next replay starts afresh.
        for (int i = 0; i < chapters.size(); ++i) {
            QJsonObject chapter = chapters.at(i).toObject();
            const int localVolumeId = chapter.value(QStringLiteral("local_volume_id")).toInt();
            const int volumeId = book ? book->getVolumeServerId(localVolumeId) : -1;
            if (volumeId == 0)
                return Replay::NotYet;
            chapter.insert(QStringLiteral("volume_id"), volumeId);
            // QJsonArray::at gives a copy of the entry, so the inserted volume id is lost unless
            // the entry is put back.
            chapters.replace(i, chapter);
        }
        TC_Chapter_BatchCreate request;
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        request.update_time = job.createTime;
        request.list = compactArray(chapters);
        m_http->chapter_batchCreateChapter_asyn(request);
        return Replay::Sent;
    }
    case JobType::ChapterRecycle: {
        // Recycling also waits for the volume's id, unlike the deletion below, which needs only
        // the book and the chapter.
        const Replay ready = needIds({job.bookId, job.chapterId, job.volumeId});
        if (ready != Replay::Sent)
            return ready;
        // The job's content is a number kept as text here; text that is no number becomes 0.
        TC_Chapter_Recycle request(job.localBookId, job.localVolumeId, job.localChapterId,
                                   job.content.toInt(), job.createTime);
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        m_http->chapter_recycle_asyn(request);
        return Replay::Sent;
    }
    case JobType::ChapterDelete: {
        const Replay ready = needIds({job.bookId, job.chapterId});
        if (ready != Replay::Sent)
            return ready;
        TC_Chapter_Del request;
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        request.update_time = job.createTime;
        m_http->chapter_delChapter_asyn(request);
        return Replay::Sent;
    }
    case JobType::ChapterEdit: {
        const Replay ready = needIds({job.bookId, job.chapterId});
        if (ready != Replay::Sent)
            return ready;
        // The presence of a key says what was changed, not its value. {"name": ""} is a change to
        // an empty name, {"content": "x"} leaves the name alone, and an object with neither key
        // has nothing to send.
        const QJsonObject edit = readObject(job.content);
        TC_Chapter_Edit request;
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        request.nameChanged = edit.contains(QStringLiteral("name"));
        request.chapter_name = edit.value(QStringLiteral("name")).toString();
        request.contentChanged = edit.contains(QStringLiteral("content"));
        request.content = edit.value(QStringLiteral("content")).toString();
        request.update_time = job.createTime;
        // Such a job would be just as empty at the next replay, so it is dropped instead of kept.
        if (!request.nameChanged && !request.contentChanged)
            return Replay::Never;
        // Only a text needs a base version and a mark; a mere renaming goes out without them. The
        // mark is set after the id and content checks, so a job that is turned away by those
        // leaves no mark for a text that was never sent.
        if (request.contentChanged) {
            request.base_version = m_db->chapterServiceVersion(job.localChapterId);
            request.save_tokens = m_db->markChapterSend(job.localChapterId);
            if (request.save_tokens.isEmpty())
                return Replay::NotYet;  // unmarked, the service could not tell it from an older text
        }
        m_http->chapter_newEditChapter_asyn(request);
        return Replay::Sent;
    }
    // Both chapters are named by local ids inside the job's content, and their service ids are
    // taken from the model at this moment. A chapter created after the last sync can therefore be
    // moved once its creation has been answered, without any change to the stored job.
    case JobType::ChapterMove: {
        T_Chapter *moved = book ? book->getChapter(
                                      readObject(job.content).value(QStringLiteral("localFromChapterId")).toInt())
                                : nullptr;
        if (!book || !moved)
            return Replay::Never;
        const QJsonObject move = readObject(job.content);
        TC_Chapter_Move request(job.localBookId, move.value(QStringLiteral("localFromChapterId")).toInt(),
                                move.value(QStringLiteral("localToChapterId")).toInt(),
                                move.value(QStringLiteral("localFromVolumeId")).toInt(),
                                move.value(QStringLiteral("localToVolumeId")).toInt(), job.createTime);
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        request.direction = move.value(QStringLiteral("direction")).toInt();
        request.toVolumeId = book ? book->getVolumeServerId(request.localToVolumeId) : -1;
        request.fromChapterId = moved->chapterId;
        // A reference chapter that is not in the book is allowed, and toChapterId is then 0.
        const T_Chapter *reference = book->getChapter(request.localToChapterId);
        request.toChapterId = reference ? reference->chapterId : 0;
        request.fromVolumeId = 0;
        // The check has to follow the lookups above, since fromChapterId is not part of the job.
        const Replay ready = needIds({job.bookId, request.fromChapterId});
        if (ready != Replay::Sent)
            return ready;
        // A 0 in toChapterId has two meanings, which the pointer keeps apart. Without a reference
        // chapter the 0 is final and the move goes out with it; with a reference chapter the 0
        // means that its id is still to come, so the move waits.
        if (request.toVolumeId == 0 || (reference && request.toChapterId == 0))
            return Replay::NotYet;
        m_http->chapter_move_asyn(request);
        return Replay::Sent;
    }
    case JobType::ChapterVersionSave: {
        // The chapter must still be in the model because its name is read from there; without it
        // the job can no longer be completed.
        T_Chapter *chapter = book ? book->getChapter(job.localChapterId) : nullptr;
        if (!chapter)
            return Replay::Never;
        const Replay ready = needIds({job.bookId, job.chapterId});
        if (ready != Replay::Sent)
            return ready;
        TC_Chapter_ContentBlade request;
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        request.content = job.content;
        // The job holds only the text. The name is the present one, so a version saved before a
        // renaming goes out under the new name.
        request.chapter_name = chapter->name;
        request.create_time = job.createTime;
        m_http->chapter_contentBlade_asyn(request);
        return Replay::Sent;
    }
    default: {  // 1021
        const QJsonArray order = QJsonDocument::fromJson(job.content.toLatin1()).array();
        // Covers an empty list as well as text that does not parse as an array; neither would
        // improve by waiting.
        if (order.isEmpty())
            return Replay::Never;
        const Replay ready = needIds({job.bookId});
        if (ready != Replay::Sent)
            return ready;
        // The first entry's time stands for the whole order. A missing time reads as 0, and any
        // value below 1 is replaced by the present time.
        const int firstTime = order.at(0).toObject().value(QStringLiteral("update_time")).toInt();
        TC_Chapter_AppMove request;
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        request.book_id = job.bookId;
        request.update_time = firstTime >= 1 ? firstTime : now();
        // The stored text goes out unchanged; it was parsed above only to check that it has
        // entries and to find the time.
        request.move_order = job.content;
        m_http->chapter_appMoveChapter_asyn(request);
        return Replay::Sent;
    }
    }
}

// An outline's service id is kept in the job's content and its local id in ext1 or in the content,
// not in fields of their own. The model is not asked, so a job waiting for an outline id can go on
// only after its stored content has been given that id.
CJobManager::Replay CBookJobManager::replayOutline(T_JobData &job)
{
    const QJsonObject values = readObject(job.content);
    switch (job.jobType) {
    case JobType::OutlineCreate: {
        const Replay ready = needIds({job.bookId});
        if (ready != Replay::Sent)
            return ready;
        TC_BookOutline_Create request(job.bookId, job.localBookId, job.ext1, 0,
                                      values.value(QStringLiteral("type")).toInt(),
                                      values.value(QStringLiteral("orderNum")).toInt(), job.createTime,
                                      values.value(QStringLiteral("title")).toString(),
                                      values.value(QStringLiteral("content")).toString());
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        m_http->outlineCreate_asyn(request);
        return Replay::Sent;
    }
    case JobType::OutlineEdit: {
        // A missing outlineId reads as 0 and so waits, just like an outline whose creation has not
        // been answered.
        const Replay ready = needIds({job.bookId, values.value(QStringLiteral("outlineId")).toInt()});
        if (ready != Replay::Sent)
            return ready;
        TC_BookOutline_Update request;
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        request.local_id = job.ext1;
        request.outline_id = values.value(QStringLiteral("outlineId")).toInt();
        request.localBookId = job.localBookId;
        request.book_id = job.bookId;
        request.update_time = job.createTime;
        request.outline_type = values.value(QStringLiteral("type")).toInt();
        request.title = values.value(QStringLiteral("title")).toString();
        request.content = values.value(QStringLiteral("content")).toString();
        // Logs the length only, which keeps the outline's text out of the log.
        qDebug() << "update outline to server:" << job.content.size() << "characters";
        m_http->outlineUpdate_asyn(request);
        return Replay::Sent;
    }
    case JobType::OutlineDelete: {
        const Replay ready = needIds({job.bookId, values.value(QStringLiteral("outlineId")).toInt()});
        if (ready != Replay::Sent)
            return ready;
        TC_BookOutline_Delete request;
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        request.local_id = job.ext1;
        request.outline_id = values.value(QStringLiteral("outlineId")).toInt();
        request.type = values.value(QStringLiteral("type")).toInt();
        request.localBookId = job.localBookId;
        request.book_id = job.bookId;
        request.update_time = job.createTime;
        m_http->outlineDelete_asyn(request);
        return Replay::Sent;
    }
    default: {  // 1027
        // Both ends of the move need a service id: with book 7, from 12 and to 0 the job waits,
        // and nothing is sent.
        const Replay ready = needIds({job.bookId, values.value(QStringLiteral("outlineId_from")).toInt(),
                                      values.value(QStringLiteral("outlineId_to")).toInt()});
        if (ready != Replay::Sent)
            return ready;
        TC_BookOutline_Move request;
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        request.book_id = job.bookId;
        request.localBookId = job.localBookId;
        // The keys are spelled in two ways: from_localId has the direction in front,
        // outlineId_from at the end. A misspelled key gives no error, only a 0.
        request.from_localId = values.value(QStringLiteral("from_localId")).toInt();
        request.to_localId = values.value(QStringLiteral("to_localId")).toInt();
        request.from_outline_id = values.value(QStringLiteral("outlineId_from")).toInt();
        request.to_outline_id = values.value(QStringLiteral("outlineId_to")).toInt();
        request.update_time = job.createTime;
        m_http->outlineMove_asyn(request);
        return Replay::Sent;
    }
    }
}

CJobManager::Replay CBookJobManager::replayVolumes(T_JobData &job)
{
    switch (job.jobType) {
    // Only the book's id is required. The volume's own id comes with the answer to this request,
    // so checking it here would block the job for good.
    case JobType::VolumeCreate: {
        const Replay ready = needIds({job.bookId});
        if (ready != Replay::Sent)
            return ready;
        TC_Volume_Add request(job.localBookId, job.bookId, job.localVolumeId, job.ext1, job.createTime,
                              job.content, 1);
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        m_http->volume_addVolume_asyn(request);
        return Replay::Sent;
    }
    // Both types act on an existing volume and share the id check; the request is then chosen by
    // type.
    case JobType::VolumeRename:
    case JobType::VolumeDeleteRestore: {
        const Replay ready = needIds({job.bookId, job.volumeId});
        if (ready != Replay::Sent)
            return ready;
        if (job.jobType == JobType::VolumeRename) {
            TC_Volume_Edit request;
            CInkfarnUrl::setHttpCustom(job, request.custom, 1);
            request.volume_name = job.content;
            request.update_time = job.createTime;
            m_http->volume_editVolume_asyn(request);
        } else {
            // One request serves both deleting and restoring. The number that the job stores as
            // text is passed along with it; text that is no number becomes 0.
            TC_Volume_Delete request(job.localBookId, job.bookId, job.localVolumeId, job.volumeId,
                                     job.content.toInt(), job.createTime);
            CInkfarnUrl::setHttpCustom(job, request.custom, 1);
            m_http->volume_del_restore_asyn(request);
        }
        return Replay::Sent;
    }
    default: {  // 1034
        T_Book *book = m_public->getBookByLocalId(job.localBookId);
        // Without the book there is no way to turn the local volume ids into service ids.
        if (!book)
            return Replay::Never;
        const QJsonObject move = readObject(job.content);
        TC_Volume_Move request;
        CInkfarnUrl::setHttpCustom(job, request.custom, 1);
        request.localFromVolumeId = move.value(QStringLiteral("localFromVolumeId")).toInt();
        request.localToVolumeId = move.value(QStringLiteral("localToVolumeId")).toInt();
        // The service ids come from the model, not from the job, so a volume that got its id after
        // the move was queued is found with it.
        request.fromVolumeId = book ? book->getVolumeServerId(request.localFromVolumeId) : -1;
        request.toVolumeId = book ? book->getVolumeServerId(request.localToVolumeId) : -1;
        request.update_time = job.createTime;
        // Has to run after the two lookups. With ids 7, 3 and 0 the job is kept and the request
        // built so far is thrown away; a negative id from a lookup drops the job.
        const Replay ready = needIds({job.bookId, request.fromVolumeId, request.toVolumeId});
        if (ready != Replay::Sent)
            return ready;
        m_http->volume_move_asyn(request);
        return Replay::Sent;
    }
    }
}
