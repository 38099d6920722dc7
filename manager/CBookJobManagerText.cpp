// Chapter texts: saving, texts the service sends, conflict copies and
// versions.
#include "manager/CBookJobManager.h"

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "db/CStoreTransaction.h"
#include "manager/CBookModelOps.h"
#include "manager/CBookViewHooks.h"
#include "manager/CPublicManager.h"
#include "remote/CInkfarnHttp.h"
#include "remote/CInkfarnUrl.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

// Saves a chapter's text in a fixed order: the store takes the text, the last edited chapter, the
// job and, if the text goes out at once, its mark; then comes the commit, then the record in
// memory, and the request last. A false return means that the record in memory was not touched and
// nothing was sent.
bool CBookJobManager::chapter_edit_content(TC_Chapter_Edit_Content &request)
{
    T_Http_Custom &tag = request.custom;
    T_Chapter *chapter = fillChapterTag(tag);
    if (!chapter)
        return false;
    // The record in memory follows the store: it takes the text, its count
    // and its time only once the store holds them, so a refusal leaves it
    // as the store has it.
    T_Chapter stored;
    stored.localId = chapter->localId;
    stored.content = request.content;
    stored.calcWordCount();
    stored.updateTime = request.update_time;
    // The text and its job are one change: the store never holds a saved
    // text that is not on its way to the service.
    CStoreTransaction change(m_db);
    if (!m_db->updateChapterContent(stored))
        return false;
    if (!m_db->updateBookLastEdit(tag.localBookId, chapter->localId))
        return false;
    // The book may be null; it is handed to queueJob as it is and tested again before its last
    // edited chapter is set.
    T_Book *book = m_public->getBookByLocalId(tag.localBookId);
    tag.jobType = JobType::ChapterEditContent;
    const QueueResult queued = queueJob(book, tag, request.content, request.update_time, 0);
    // The text goes out at once only if its job was queued, both service ids are known and the
    // caller asked for it. With book 12 and chapter 0 the text is stored and its job queued, but
    // no request leaves now.
    const bool sendNow =
        queued == QueueResult::Queued && tag.bookId >= 1 && tag.chapterId >= 1 && request.isSendToSrv;
    // The mark of the text sent is stored with the text: a store that
    // went back never holds a mark of a text it lost.
    if (sendNow)
        request.save_tokens = m_db->markChapterSend(chapter->localId);
    // Any queue result but Failed lets the text be stored, even one that does not lead to sending.
    // If sending was planned, an empty mark also refuses the change, because the text would
    // otherwise leave unmarked.
    if (!change.commit(queued != QueueResult::Failed && (!sendNow || !request.save_tokens.isEmpty())))
        return false;
    chapter->content = request.content;
    chapter->isContentLoaded = true;
    chapter->wordCount = stored.wordCount;
    chapter->updateTime = stored.updateTime;
    if (book)
        book->lastEditChapterId = chapter->localId;
    qDebug() << "isSendToSrv == " << request.isSendToSrv << tag.bookId << tag.chapterId;
    if (sendNow) {
        // This save does not change the base version. It moves on when the service's answer
        // reaches asynBackChapterEditContent.
        request.base_version = m_db->chapterServiceVersion(chapter->localId);
        m_http->chapter_edit_content_asyn(request);
        noteSent(tag);
    }
    return true;
}

// Saves a text on this computer only: no job is queued and no request is sent. The text and the
// last edited chapter are two separate writes, so a false from the second one comes after the text
// was stored and taken into memory.
bool CBookJobManager::chapter_edit_contentLocal(TC_Chapter_Edit_Content &request)
{
    T_Chapter *chapter = fillChapterTag(request.custom);
    if (!chapter)
        return false;
    T_Chapter stored;
    stored.localId = chapter->localId;
    stored.content = request.content;
    stored.calcWordCount();
    // The chapter keeps its former time, unlike in chapter_edit_content, which takes the time of
    // the request.
    stored.updateTime = chapter->updateTime;
    if (!m_db->updateChapterContent(stored))
        return false;
    chapter->content = request.content;
    chapter->isContentLoaded = true;
    chapter->wordCount = stored.wordCount;
    return m_db->updateBookLastEdit(request.custom.localBookId, chapter->localId);
}

// Stores a version of a chapter together with its job, so that neither exists without the other.
// The tag is filled first, since the request that is stored, queued and sent carries the chapter's
// ids in it.
bool CBookJobManager::chapter_contentBlade(TC_Chapter_ContentBlade &request)
{
    T_Http_Custom &tag = request.custom;
    if (!fillChapterTag(tag)) {
        errorTextValue = QStringLiteral("Blade getChapter error");
        return false;
    }
    CStoreTransaction change(m_db);
    if (!m_db->insertContentBlade(request))
        return false;
    T_Book *book = m_public->getBookByLocalId(tag.localBookId);
    tag.jobType = JobType::ChapterVersionSave;
    const QueueResult queued = queueJob(book, tag, request.content, now(), 0);
    if (!change.commit(queued != QueueResult::Failed))
        return false;
    // Sending comes after the commit, so the service gets no version that the store refused.
    // Without both service ids only the job remains to carry it.
    if (queued == QueueResult::Queued && tag.bookId >= 1 && tag.chapterId >= 1) {
        m_http->chapter_contentBlade_asyn(request);
        noteSent(tag);
    }
    return true;
}

// The store is asked, not the record in memory, which does not show whether its text is still on
// its way.
bool CBookJobManager::hasPendingText(const T_Chapter *chapter) const
{
    return m_db->hasPendingChapterText(chapter->localId);
}

// Makes the copy in two steps, as if the user had added a chapter and typed the text, so both
// steps store and queue their own jobs. True means that the chapter exists, even if its text could
// not be stored.
bool CBookJobManager::keepDownloadAsCopy(T_Book *book, T_Chapter *chapter, const QString &name,
                                         const QString &content)
{
    // The copy goes right behind its original: for a chapter with order number 4 it asks for 5.
    TC_Chapter_Create copy(book->localId, book->bookId, chapter->localVolumeId, chapter->volumeId,
                           now(), chapter->orderNum + 1, name);
    if (!chapter_create(copy))
        return false;
    // chapter_create leaves the new local id in the request's tag; the chapter it made is found
    // through that.
    T_Chapter *made = book->getChapter(copy.custom.localChapterId);
    if (!made)
        return false;
    TC_Chapter_Edit_Content text;
    text.custom.localBookId = book->localId;
    text.custom.localChapterId = made->localId;
    text.content = content;
    text.update_time = now();
    text.isSendToSrv = true;
    // No return here: the chapter is already in the book, so it still has to be counted and shown
    // in the tree.
    if (!chapter_edit_content(text))
        qWarning() << "the conflict copy" << made->localId << "was made but its text was not stored";
    book->updateWordNum();
    emit treeChapterAdded(book, made);
    return true;
}

// Changes only the record in memory; the caller stores it. The result says whether the chapter now
// holds the downloaded text, and callers take its word count and version only then. A negative
// version stands for a service that named none.
bool CBookJobManager::applyDownloadedText(T_Book *book, T_Chapter *chapter, const QString &content,
                                          int version)
{
    // A service that names its text's version settles a conflict itself:
    // a text of this computer still on its way keeps its older base, so
    // the service keeps its own text as a copy when the save arrives and
    // hands the copy back. Until then this computer keeps its own text.
    if (version >= 0) {
        // Equal texts are no conflict, even with a save on its way. A text that is not loaded
        // cannot be compared and counts as different, so the pending save alone decides.
        const bool same = chapter->isContentLoaded && chapter->content == content;
        if (!same && hasPendingText(chapter)) {
            qInfo() << "downloaded text of chapter" << chapter->localId
                    << "waits for the service's copy: a text of this computer is on its way";
            return false;
        }
        chapter->content = content;
        chapter->isContentLoaded = true;
        return true;
    }
    // A chapter open in the editor whose own text is still on its way to
    // the service keeps that text; the downloaded one becomes a copy.
    if (chapter->isContentLoaded && chapter->content != content
        && CBookViewHooks::hooks().isChapterOpen(chapter) && hasPendingText(chapter)) {
        qWarning() << "downloaded text of open chapter" << chapter->localId << "kept as a copy";
        // The name is built once because the new chapter and the report to the user must show the
        // same one.
        const QString copyName = conflictCopyName(chapter->name, QDateTime::currentSecsSinceEpoch());
        if (keepDownloadAsCopy(book, chapter, copyName, content))
            reportConflictCopies(book->localId, {copyName});
        return false;
    }
    chapter->content = content;
    chapter->isContentLoaded = true;
    return true;
}

// Takes one downloaded chapter. The text may be refused in favour of this computer's own, but
// name, status, order and times are taken in either case.
void CBookJobManager::asynBackChapterContent(const QByteArray &body)
{
    TS_Chapter_Chapter reply;
    CInkfarnUrl::setHttpChapterChapter(body, &reply);
    const T_Http_Custom &tag = reply.head.custom;
    qDebug() << "chapter text" << tag.bookId << tag.chapterId << reply.word_count;
    if (reply.head.code != 200)
        return;
    T_Book *book = m_public->getBookByBookId(tag.bookId);
    if (!book) {
        qDebug() << "not find book:" << tag.bookId;
        return;
    }
    T_Chapter *chapter = book->getChapterById(tag.chapterId);
    if (!chapter) {
        qDebug() << "not find chapter:" << tag.chapterId;
        return;
    }
    // Must run before the name is replaced below: a conflict copy is named after the name the
    // chapter has had so far.
    const bool taken = applyDownloadedText(book, chapter, reply.content, reply.version);
    const QString formerName = chapter->name;
    chapter->name = reply.chapter_name;
    chapter->bookId = reply.book_id;
    chapter->status = reply.status;
    chapter->orderNum = reply.order_num;
    chapter->chapterId = reply.chapter_id;
    // The count belongs to the text. If this computer keeps its own 1200 words against a download
    // of 900, the chapter must go on showing 1200.
    if (taken)
        chapter->wordCount = reply.word_count;
    chapter->createTime = reply.create_time;
    chapter->updateTime = reply.update_time;
    storeDownloadedChapter(book, chapter, taken, reply.version);
    if (chapter->name != formerName)
        emit chapterRenamed(chapter->localId, chapter->name);
}

// The downloaded chapter and the version of the text it took are one
// change: a text is never marked as based on a version it does not hold.
void CBookJobManager::storeDownloadedChapter(T_Book *book, T_Chapter *chapter, bool taken, int version)
{
    CStoreTransaction change(m_db);
    bool stored = m_db->updateChapter(chapter);
    // If the text was refused, the stored version stays as it was. The next save then still names
    // its older base, and that is how the service can notice the conflict.
    if (stored && taken && version >= 0)
        stored = m_db->setChapterServiceVersion(chapter->localId, version);
    // The text is announced only once it is stored.
    if (change.commit(stored)) {
        emit chapterTextArrived(book, chapter);
        qDebug() << "updateChapterContent success";
    } else {
        qWarning() << "updateChapterContent error!" << book->bookId;
    }
    // Runs after a failed store as well, since the chapter in memory has already been changed by
    // the caller.
    book->updateWordNum();
}

// Does for one entry of a list what the overload above does for a whole answer. The book's id is
// passed in because it comes from the answer's head.
void CBookJobManager::asynBackChapterContent(int bookId, const QJsonObject &object)
{
    T_Book *book = m_public->getBookByBookId(bookId);
    if (!book)
        return;
    T_Chapter *chapter =
        book->getChapterById(object.value(QStringLiteral("chapter_id")).toInt());
    if (!chapter) {
        qDebug() << "chapter null!";
        return;
    }
    // The default must be -1, not 0: a missing version has to lead to the path for services
    // without versions, while 0 is a version like any other.
    const int version = object.value(QStringLiteral("version")).toInt(-1);
    const bool taken =
        applyDownloadedText(book, chapter, object.value(QStringLiteral("content")).toString(), version);
    const QString formerName = chapter->name;
    chapter->name = object.value(QStringLiteral("chapter_name")).toString();
    chapter->bookId = object.value(QStringLiteral("book_id")).toInt();
    chapter->status = object.value(QStringLiteral("status")).toInt();
    chapter->orderNum = object.value(QStringLiteral("order_num")).toInt();
    chapter->chapterId = object.value(QStringLiteral("chapter_id")).toInt();
    if (taken)
        chapter->wordCount = object.value(QStringLiteral("word_count")).toInt();
    chapter->createTime = object.value(QStringLiteral("create_time")).toInt();
    chapter->updateTime = object.value(QStringLiteral("update_time")).toInt();
    storeDownloadedChapter(book, chapter, taken, version);
    if (chapter->name != formerName)
        emit chapterRenamed(chapter->localId, chapter->name);
}

void CBookJobManager::asynBackChapterContents(const QByteArray &body)
{
    TS_Chapter_BatchCreate reply;
    CInkfarnUrl::setHttpChapterBatchCreate(body, &reply);
    const int bookId = reply.head.custom.bookId;
    qDebug() << "chapterContents" << bookId;
    if (reply.head.code != 200)
        return;
    // Each entry is stored as a change of its own. One whose chapter is not in the book is passed
    // over, and the rest go on.
    for (const QJsonObject &object : qAsConst(reply.list))
        asynBackChapterContent(bookId, object);
}

// An answer to a saved text can bring two things: the version the text became, and chapters the
// service made as conflict copies. The code 200 is required for the version only; copies are taken
// in whenever the answer has some.
void CBookJobManager::asynBackChapterEditContent(const QByteArray &body)
{
    TS_Chapter_Edit_Content reply;
    CInkfarnUrl::setHttpChapterEditContent(body, &reply);
    T_Book *book = m_public->getBookByBookId(reply.book_id);
    // The saved text is now the service's version: the next save is based
    // on it.
    if (reply.head.code == 200 && reply.version >= 0 && book) {
        if (const T_Chapter *saved = book->getChapterById(reply.chapter_id))
            m_db->setChapterServiceVersion(saved->localId, reply.version);
    }
    if (reply.chapter_copy.isEmpty())
        return;
    if (!book)
        return;
    qDebug() << "chapter copies for" << reply.book_id << reply.volume_id << reply.chapter_id;
    const int localVolumeId = book->getVolumeLocalId(reply.volume_id);
    QStringList copyNames;
    for (const QJsonValue &value : qAsConst(reply.chapter_copy)) {
        const QJsonObject copy = value.toObject();
        // All four keys are required, since a missing one would read as 0 or as an empty text. The
        // version may be missing and then counts as 0.
        if (!copy.contains(QStringLiteral("chapter_id")) || !copy.contains(QStringLiteral("chapter_name"))
            || !copy.contains(QStringLiteral("content")) || !copy.contains(QStringLiteral("order_num")))
            continue;
        const int chapterId = copy.value(QStringLiteral("chapter_id")).toInt();
        // A chapter the book already has is skipped, so an answer that arrives twice adds no
        // second copy.
        if (chapterId < 1 || book->getChapterById(chapterId))
            continue;
        const int orderNum = copy.value(QStringLiteral("order_num")).toInt();
        // Chapters the service does not know yet carry no service volume id
        // in the store: the shift selects the volume by its local id.
        const bool shifted =
            localVolumeId > 0
                ? m_db->updateChapterOrderLocal(book->localId, localVolumeId, orderNum, 1)
                : m_db->updateChapterOrder(book->bookId, reply.volume_id, orderNum, 1);
        if (!shifted)
            continue;
        // Follows the shift in the store, so that memory and store agree on the order before the
        // copy takes its number.
        book->shiftChapterOrder(localVolumeId, orderNum, 1);
        const QString name = copy.value(QStringLiteral("chapter_name")).toString();
        const QString content = copy.value(QStringLiteral("content")).toString();
        const int localId = m_db->insertChapterFromServer(book->localId, book->bookId, localVolumeId,
                                                          reply.volume_id, chapterId, orderNum,
                                                          name, content);
        if (localId < 1)
            continue;
        // Gives the copy a base version of its own, which its first save from this computer will
        // name.
        m_db->setChapterServiceVersion(localId, copy.value(QStringLiteral("version")).toInt(0));
        // Created only after the store has given a local id, so every copy in the model has a row
        // behind it. The book's chapter list holds the pointer from the insert on.
        auto *chapter = new T_Chapter;
        chapter->name = name;
        chapter->content = content;
        chapter->isContentLoaded = true;
        chapter->status = 1;
        chapter->orderNum = orderNum;
        chapter->chapterId = chapterId;
        chapter->bookId = book->bookId;
        chapter->localBookId = book->localId;
        chapter->localId = localId;
        chapter->localVolumeId = localVolumeId;
        chapter->volumeId = reply.volume_id;
        chapter->createTime = now();
        chapter->calcWordCount();
        // Order numbers start at 1 and list positions at 0: number 3 goes to position 2. The
        // limits keep the insert within the list: number 9 in a list of 4 goes to the end, at 4,
        // and number 0 would give -1 and goes to 0.
        const int position = std::max(0, std::min(orderNum - 1, int(book->chapterList.size())));
        book->chapterList.insert(position, chapter);
        emit treeChapterAdded(book, chapter);
        copyNames.append(name);
    }
    // Empty when every copy was skipped; then neither the word count nor the user needs anything.
    if (copyNames.isEmpty())
        return;
    book->updateWordNum();
    reportConflictCopies(book->localId, copyNames);
}

QString CBookJobManager::conflictCopyName(const QString &chapterName, qint64 secsSinceEpoch)
{
    // Both values go into a single arg call, which fills them in one pass. With two chained calls,
    // a chapter name that contains %2 would have the time put into it.
    return QStringLiteral("%1（冲突副本 %2）")
        .arg(chapterName,
             QDateTime::fromSecsSinceEpoch(secsSinceEpoch).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

void CBookJobManager::reportConflictCopies(int localBookId, const QStringList &copyNames)
{
    qInfo() << "conflict copies" << copyNames << "in book" << localBookId;
    emit conflictCopyArrived(localBookId, copyNames);
}

// Stores the list of versions the service has for a chapter. The answer names book and chapter by
// service ids only, while the store also needs the local ones, so a chapter no longer in the model
// is passed over.
void CBookJobManager::asynBackTimeMachine(const QByteArray &body)
{
    TS_Chapter_TimeMachine reply;
    CInkfarnUrl::setHttpChapterTimeMachine(body, &reply);
    if (reply.head.code != 200)
        return;
    T_Book *book = m_public->getBookByBookId(reply.book_id);
    T_Chapter *chapter = book ? book->getChapterById(reply.chapter_id) : nullptr;
    if (!book || !chapter)
        return;
    m_db->requireWrite(m_db->updateBladeList(authorId(), book->localId, chapter->localId, book->bookId,
                                             chapter->chapterId, reply),
                       "updateBladeList");
}
