// The book-content manager: creation, the shared steps of every operation,
// the books and the reply router.
#include "manager/CBookJobManager.h"

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "db/CStoreTransaction.h"
#include "manager/CBookModelOps.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSynDataManager.h"
#include "remote/CInkfarnHttp.h"
#include "remote/CInkfarnUrl.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimer>

namespace {

// The one-line form is what books_edit puts into its job and asynBackBookList into its sync item.
QString compactJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

// Registration runs here rather than in the constructor: the static pointer is already set by
// then, so code reached from it that asks for the instance gets this object instead of making a
// second one.
CBookJobManager *CBookJobManager::getInstance()
{
    static CBookJobManager *instance = nullptr;
    if (!instance) {
        instance = new CBookJobManager;
        instance->registerWithJobManager();
        instance->registerImportExport();
    }
    return instance;
}

CBookJobManager::CBookJobManager()
{
    m_http = CInkfarnHttp::getInstance();
    m_db = CInkfarnDb::getInstance();
    m_public = CPublicManager::getInstance();
}

// Connects the job manager to this object: replay and reply handlers, the hook that loads the
// shelf, and one callable for each operation. The lambdas hold this, which works because
// getInstance() keeps the object and does not delete it.
void CBookJobManager::registerWithJobManager()
{
    CJobManager *jobs = CJobManager::getInstance();
    jobs->setReplayHandler(JobType::BookCreate, JobType::ChapterInfo,
                           [this](T_JobData &job) { return execUserJob(job); });
    jobs->setReplyHandler(JobType::BookCreate, JobType::ChapterInfo,
                          [this](int type, int localBookId, QByteArray &body) {
        asynBack(type, localBookId, body);
    });
    jobs->hooks().loadBooks = [this]() { loadBookList(); };

    CJobManager::Operations &ops = jobs->operations();
    // The false is fromSync: the change is the author's, so it queues a job. The result only tells
    // whether a new book came back, so a service id that the model already holds gives false as
    // well.
    ops.books_add = [this](TC_Books_AddBook &request) { return books_add(request, false) != nullptr; };
    ops.books_edit = [this](TC_Books_Edit &request) { return books_edit(request); };
    ops.books_delete = [this](TC_Books_Delete &request) { return books_delete(request, false); };
    ops.books_restore = [this](TC_Books_Delete &request) { return books_restore(request, false); };
    ops.books_delete_hard = [this](TC_Books_Delete_Hard &request) {
        return books_delete_hard(request, false);
    };
    // The store deletes by local id, so the book is reduced to a tag that carries just this id. A
    // null book gives false before the store is touched.
    ops.books_delete_local = [this](T_Book *book) {
        T_Http_Custom custom;
        custom.localBookId = book ? book->localId : 0;
        return book && books_delete_local(custom);
    };
    ops.chapter_create = [this](TC_Chapter_Create &request) { return chapter_create(request); };
    ops.chapter_edit_name = [this](TC_Chapter_Edit_Name &request) { return chapter_edit_name(request); };
    ops.chapter_edit_content = [this](TC_Chapter_Edit_Content &request) {
        return chapter_edit_content(request);
    };
    ops.chapter_del = [this](TC_Chapter_Del &request) { return chapter_del(request); };
    ops.chapter_recycle = [this](TC_Chapter_Recycle &request) { return chapter_recycle(request, false); };
    ops.chapter_move = [this](TC_Chapter_Move &request, QMap<int, int> orders) {
        return chapter_move(request, orders);
    };
    // The error text is written only after a failed save; on success the caller's string keeps
    // what it had.
    ops.chapter_contentBlade = [this](TC_Chapter_ContentBlade &request, QString &error) {
        const bool saved = chapter_contentBlade(request);
        if (!saved)
            error = errorTextValue;
        return saved;
    };
    ops.volume_add = [this](TC_Volume_Add &request) { return volume_add(request); };
    ops.volume_edit = [this](TC_Volume_Edit &request) { return volume_edit(request); };
    ops.volume_del_restore = [this](TC_Volume_Delete &request) { return volume_del_restore(request); };
    ops.volume_move = [this](TC_Volume_Move &request, QMap<int, int> orders) {
        return volume_move(request, orders);
    };
    ops.outline_create = [this](TC_BookOutline_Create &request) { return outline_create(request); };
    ops.outline_update = [this](TC_BookOutline_Update &request) { return outline_update(request); };
    ops.outline_delete = [this](TC_BookOutline_Delete &request) { return outline_delete(request); };
    ops.outline_move = [this](TC_BookOutline_Move &request, int fromIndex, int toIndex) {
        return outline_move(request, fromIndex, toIndex);
    };
}

// Read anew on each call, so a change of author reaches the next tag. books_add, books_addLocal
// and books_info refuse to go on with an id below 1.
int CBookJobManager::authorId() const
{
    return m_public->authorInfo().uid;
}

int CBookJobManager::now()
{
    return int(CCommonHelper::currentServerTime());
}

// A null book does not count as the notebook, so queueJob can pass on the null it gets for a book
// without a record.
bool CBookJobManager::isNotebook(const T_Book *book)
{
    return book && book->bookId == kNotebookBookId;
}

// Finds the book of the tag's local id and fills in the service id and the author that a request
// needs. With a local id below 1 or an unknown one the result is null and the tag stays as it was.
// Recycled books have a lookup of their own, which books_restore and books_delete_hard use
// instead.
T_Book *CBookJobManager::resolveBook(T_Http_Custom &custom)
{
    if (custom.localBookId < 1)
        return nullptr;
    T_Book *book = m_public->getBookByLocalId(custom.localBookId);
    if (!book)
        return nullptr;
    // This may still be below 1 while the book's create is unanswered; books_delete then queues
    // its job but sends no request yet.
    custom.bookId = book->bookId;
    custom.uid = authorId();
    return book;
}

// Stores the job that carries a change to the service. LocalOnly means that neither a job nor a
// request is wanted, which is not an error: edit, delete and restore fail only on Failed and send
// at once only on Queued, while books_add insists on Queued. The tag's own id is tested as well
// because book may be null.
CBookJobManager::QueueResult CBookJobManager::queueJob(const T_Book *book, T_Http_Custom &custom,
                                                      const QString &content, int createTime, int ext1)
{
    // The tutorial notebook lives on this computer only.
    if (isNotebook(book) || custom.bookId == kNotebookBookId)
        return QueueResult::LocalOnly;
    const int requestType = custom.jobType;
    const bool queued = m_db->addJob(custom, content, createTime, ext1);
    // The store may fold the change into a job of the merged type; the
    // immediate request keeps its own type.
    custom.jobType = requestType;
    if (!queued)
        qWarning() << "queueing job type" << requestType << "failed:" << m_db->lastError();
    return queued ? QueueResult::Queued : QueueResult::Failed;
}

// Tells the job manager that a stored job is already on its way. A tag without a job id has no
// stored job to mark.
void CBookJobManager::noteSent(const T_Http_Custom &custom)
{
    if (custom.jobId > 0)
        CJobManager::getInstance()->noteRequestSent(custom);
}

// ---- books --------------------------------------------------------------------

T_Book *CBookJobManager::books_add(TC_Books_AddBook &request, bool fromSync)
{
    // Makes a book in the store and in the model. For the author (fromSync false) it also queues
    // the create job and adds a first volume and chapter; for the synchronisation it makes only
    // the row and the record. Null stands for a failure, but also for a service id the model
    // already holds; tag.localBookId then names the known book.
    T_Http_Custom &tag = request.custom;
    if (tag.bookId >= 1) {
        if (T_Book *known = m_public->getBookByBookId(tag.bookId)) {
            tag.localBookId = known->localId;
            known->isChapterLoaded = true;
            known->updateWordNum();
            if (!known->isImporting)
                CSynDataManager::getInstance()->setBookSynCount(known);
            return nullptr;
        }
    }
    if (authorId() < 1)
        return nullptr;
    tag.uid = authorId();
    // The book, its create job and its first volume and chapter with their
    // jobs are one change.
    CStoreTransaction change(m_db);
    if (!m_db->insertBook(request))
        return nullptr;
    // The local id comes from the row just inserted, so it is read before any other insert. The
    // job, the model's record and the first chapter all refer to it.
    tag.localBookId = m_db->lastInsertId(QStringLiteral("tb_book"));
    if (!fromSync) {
        tag.jobType = JobType::BookCreate;
        // The book has no record yet, hence the null. The job's content is just the name, and any
        // result but Queued gives the book up before the commit.
        if (queueJob(nullptr, tag, request.book_name, request.update_time, 0) != QueueResult::Queued)
            return nullptr;
    }

    // The signal has to come before the lookup: a bookshelf list connected to it may add the
    // record during the emit. The record is made below only if the lookup finds none, so the book
    // does not get two.
    emit bookRowAdded(request);
    T_Book *book = m_public->getBookByLocalId(tag.localBookId);
    if (!book)  // no bookshelf list to make the record: the model still holds the book
        book = m_public->addBook(request);

    if (!fromSync) {
        // An imported book gets no first volume or chapter here, and its create request is not
        // sent at once either; its job is in the queue all the same.
        if (book && book->chapterList.isEmpty() && !request.isImport) {
            if (T_Volume *volume = createVolume(book, false)) {
                TC_Chapter_Create first(book->localId, book->bookId, volume->localId, 0, now(), 1,
                                        tr("first chapter").trimmed());
                chapter_create(first);
                // The cover goes as an edit with a job of its own. While the book has no service
                // id, books_edit queues that job without sending it, so the edit does not overtake
                // the create.
                if (!request.cover.isEmpty()) {
                    TC_Books_Edit cover;
                    cover.custom.localBookId = book->localId;
                    cover.custom.jobType = JobType::BookEdit;
                    cover.cover = request.cover;
                    // Dates the edit after the first chapter: with now() at 1000 the chapter
                    // carries 1000 and the cover 1001.
                    cover.update_time = now() + 1;
                    books_edit(cover);
                }
            }
        }
        if (!change.commit()) {
            qWarning() << "the new book could not be stored:" << m_db->lastError();
            return nullptr;
        }
        // Commit first, send second: a create that the store did not keep must not reach the
        // service.
        if (!request.isImport) {
            m_http->books_addBook_asyn(request);
            noteSent(tag);
        }
    } else if (!change.commit()) {
        return nullptr;
    }
    if (!book)
        return nullptr;
    if (!book->isImporting)
        CSynDataManager::getInstance()->setBookSynCount(book);
    return book;
}

// Adds a book to the store and the model with no job, no request and no signal. Unlike books_add
// it reports an already known book as success, and it looks the id up without asking for at least
// 1.
bool CBookJobManager::books_addLocal(TC_Books_AddBook &request)
{
    T_Http_Custom &tag = request.custom;
    if (T_Book *known = m_public->getBookByBookId(tag.bookId)) {
        tag.localBookId = known->localId;
        known->isChapterLoaded = true;
        known->updateWordNum();
        return true;
    }
    if (authorId() < 1)
        return false;
    tag.uid = authorId();
    if (!m_db->insertBook(request))
        return false;
    tag.localBookId = m_db->lastInsertId(QStringLiteral("tb_book"));
    return m_public->addBook(request) != nullptr;
}

// Copies only the fields that the request sets into the record, then stores the row. Zero or empty
// means unchanged, so a name or an intro cannot be cleared this way. The two category ids change
// together or not at all: cate_id 5 with cate_fid 0 leaves both as they were.
bool CBookJobManager::applyBookEdit(T_Book *book, TC_Books_Edit &request)
{
    if (request.channel_type > 0)
        book->channelType = request.channel_type;
    if (request.cate_id >= 1 && request.cate_fid >= 1) {
        book->cateId = request.cate_id;
        book->cateFid = request.cate_fid;
    }
    if (!request.book_name.isEmpty())
        book->bookName = request.book_name;
    if (!request.intro.isEmpty())
        book->intro = request.intro;

    // Only a file that exists here counts as a new cover; any other text leaves localCover and the
    // request's cover alone.
    const QFileInfo coverFile(request.cover);
    if (!request.cover.isEmpty() && coverFile.isFile()) {
        const QString folder = CCommonHelper::appDirPath() + QStringLiteral("/data/bookImg/");
        CCommonHelper::makePath(folder);
        if (QDir(folder).exists()) {
            // The copy is named after the file's MD5, so an existing target is taken to be the
            // same picture and used as it is. QFile::copy would not overwrite it and would return
            // false.
            const QString target = folder + CCommonHelper::fileMd5(coverFile.absoluteFilePath())
                                   + QLatin1Char('.') + coverFile.suffix();
            QFile source(coverFile.absoluteFilePath());
            // Opened only to test that the file can be read; the copy below works by path.
            if (source.open(QIODevice::ReadOnly)) {
                source.close();
                if (QFileInfo::exists(target) || QFile::copy(coverFile.absoluteFilePath(), target))
                    book->localCover = target;
            }
        }
        // The request then carries the picture itself instead of a path, so sending it does not
        // depend on a file of this computer. The record keeps the path of the local copy.
        QString dataUri;
        CCommonHelper::imageToDataUri(coverFile.absoluteFilePath(), dataUri);
        request.cover = dataUri;
    }
    return m_db->updateBook(book);
}

// Changes the record and the row, queues the job and only then sends the request, so an edit that
// could not be stored is not sent.
bool CBookJobManager::books_edit(TC_Books_Edit &request)
{
    T_Http_Custom &tag = request.custom;
    T_Book *book = m_public->getBookByLocalId(tag.localBookId);
    if (!book)
        return false;
    tag.bookId = book->bookId;
    tag.uid = authorId();
    tag.jobType = JobType::BookEdit;

    // The edit and its job are one change.
    CStoreTransaction change(m_db);
    if (!applyBookEdit(book, request))
        return false;

    // With tag.syn set no job is written and this starting value stays, so the request still goes
    // out, though without noteSent.
    QueueResult queued = QueueResult::Queued;
    if (!tag.syn) {
        // The job holds the book's current values, not just the changed ones, so it can be read
        // without the earlier edits. The cover is kept as the path of the local copy, which keeps
        // the picture's data out of the job.
        const QJsonObject values{{QStringLiteral("channelType"), book->channelType},
                                 {QStringLiteral("cateId"), book->cateId},
                                 {QStringLiteral("bookName"), book->bookName},
                                 {QStringLiteral("intro"), book->intro},
                                 {QStringLiteral("localCover"), book->localCover},
                                 {QStringLiteral("cateFid"), book->cateFid}};
        queued = queueJob(book, tag, compactJson(values), request.update_time, 0);
    }
    if (!change.commit(queued != QueueResult::Failed))
        return false;
    // Without a service id the request could not name the book, so the edit waits in the queue.
    // For the notebook nothing is queued or sent, and the result is still true.
    if (queued == QueueResult::Queued && book->bookId >= 1) {
        m_http->books_editBook_asyn(request);
        if (!tag.syn)
            noteSent(tag);
    }
    return queued != QueueResult::Failed;
}

// True says only that the request was started; the details arrive later in asynBackBookInfo. No
// job is queued, since nothing is changed.
bool CBookJobManager::books_info(TC_Books_Info &request)
{
    if (authorId() < 1)
        return false;
    request.custom.uid = authorId();
    request.custom.jobType = JobType::BookInfo;
    m_http->books_bookinfo_asyn(request);
    return true;
}

// Moves a book to the recycle bin. The row stays and gets status 0 and a recycle time;
// books_delete_hard is the step that removes it. On each failed store step the status goes back to
// 1, so the record still counts as a book on the shelf.
bool CBookJobManager::books_delete(TC_Books_Delete &request, bool fromSync)
{
    T_Http_Custom &tag = request.custom;
    T_Book *book = resolveBook(tag);
    if (!book)
        return false;
    book->status = 0;
    book->recyleTime = now();
    // The recycled state and its job are one change.
    CStoreTransaction change(m_db);
    if (!m_db->updateBook(book)) {
        book->status = 1;
        return false;
    }
    if (!fromSync) {
        tag.jobType = JobType::BookDelete;
        const QueueResult queued = queueJob(book, tag, QString(), now(), 0);
        if (!change.commit(queued != QueueResult::Failed)) {
            book->status = 1;
            return false;
        }
        if (queued == QueueResult::Queued && book->bookId >= 1) {
            m_http->books_deleteBook_asyn(request);
            noteSent(tag);
        }
    } else if (!change.commit()) {
        book->status = 1;
        return false;
    }
    // The signals go out while the model still holds the record. A slot may have taken the book
    // off the shelf by the time they return, so recycleBook runs only if the lookup still finds
    // it.
    emit outlineBookRemoved(book->localId);
    emit bookRowRemoved(book);
    if (m_public->getBookByLocalId(book->localId))
        m_public->recycleBook(book);
    return true;
}

// The reverse of books_delete: it looks among the recycled books only, and a failed commit sets
// the status back to 0.
bool CBookJobManager::books_restore(TC_Books_Delete &request, bool fromSync)
{
    T_Http_Custom &tag = request.custom;
    T_Book *book = m_public->getRecycledBookByLocalId(tag.localBookId);
    if (!book)
        return false;
    tag.bookId = book->bookId;
    tag.uid = authorId();
    book->status = 1;
    book->updateTime = now();
    // The restored state and its job are one change.
    CStoreTransaction change(m_db);
    // This value stays for a restore that comes from the synchronisation, and the send below is
    // then skipped.
    QueueResult queued = QueueResult::LocalOnly;
    if (!fromSync) {
        tag.jobType = JobType::BookRestore;
        queued = queueJob(book, tag, QString(), now(), 0);
    }
    // The job was queued above and the row is written here, inside the argument. Both results go
    // into the one commit, so a failure of either keeps the pair from being committed.
    if (!change.commit(m_db->updateBook(book) && queued != QueueResult::Failed)) {
        book->status = 0;
        return false;
    }
    if (queued == QueueResult::Queued && book->bookId >= 1) {
        m_http->books_restoreBook_asyn(request);
        noteSent(tag);
    }
    // The model comes first here, unlike in books_delete, so the shelf lists the book again when
    // the signal's listeners look for it.
    m_public->restoreBook(book);
    emit bookRowRestored(book);
    return queued != QueueResult::Failed;
}

// Removes a recycled book from the store, tells the service and then drops the record. The record
// goes last, because its ids are needed until the request is sent.
bool CBookJobManager::books_delete_hard(TC_Books_Delete_Hard &request, bool fromSync)
{
    T_Http_Custom &tag = request.custom;
    T_Book *book = m_public->getRecycledBookByLocalId(tag.localBookId);
    if (!book)
        return false;  // only a recycled book can be deleted for good
    tag.bookId = book->bookId;
    tag.uid = authorId();
    // The removal and its job are one change.
    CStoreTransaction change(m_db);
    // The row goes before the job is queued. The job needs only the ids in the tag, which were
    // copied from the record above.
    if (!m_db->deleteBook(tag))
        return false;
    QueueResult queued = QueueResult::LocalOnly;
    if (!fromSync) {
        tag.jobType = JobType::BookDeleteHard;
        queued = queueJob(book, tag, QString(), now(), 0);
        if (!change.commit(queued != QueueResult::Failed))
            return false;
    } else if (!change.commit()) {
        return false;
    }
    if (queued == QueueResult::Queued && book->bookId >= 1) {
        qDebug() << "delete book for good:" << book->bookId;
        m_http->books_recycleBook_asyn(request);
        noteSent(tag);
    }
    // Listeners get the local id while the record still exists and can let go of the book before
    // deleteRecycledBook drops it.
    emit bookReleasing(book->localId);
    m_public->deleteRecycledBook(book);
    return queued != QueueResult::Failed;
}

// Removes the book from the store with no job and no request, so the service is not told. The
// signal is sent only if the shelf still holds the book; its absence there does not make the
// result false.
bool CBookJobManager::books_delete_local(const T_Http_Custom &custom)
{
    if (!m_db->deleteBook(custom))
        return false;
    if (T_Book *book = m_public->getBookByLocalId(custom.localBookId))
        emit bookRowRemoved(book);
    return true;
}

// The old records go first, since the load fills the same two lists again.
void CBookJobManager::loadBookList()
{
    m_public->dropBooks();
    // An unread shelf stays empty for this run; nothing is written over it.
    if (!m_db->loadBookList(authorId(), m_public->bookList(), m_public->recycledBookList()))
        qWarning() << "the bookshelf could not be read:" << m_db->lastError();
    reportInterruptedImports();
}

// Only books on the shelf have a row to refresh. Null and recycled books are passed over, so
// asynBackBookInfo can call this for either kind.
void CBookJobManager::refreshBookItem(T_Book *book)
{
    if (book && m_public->bookList().contains(book))
        emit bookRowChanged(book);
}

// Links a local book to the id that the service gave it, first in the row, then in the record and
// everything under it. Until then edits, deletes and restores of the book are queued but not sent.
// A code other than 200 or a missing id leaves everything as it was.
void CBookJobManager::asynBackBookAdd(const QByteArray &body)
{
    TS_Books_AddBook reply;
    CInkfarnUrl::setHttpBookAdd(body, &reply);
    const int localBookId = reply.head.custom.localBookId;
    if (reply.head.code != 200 || reply.book_id < 1 || localBookId < 1)
        return;
    if (m_db->lacksBook(localBookId)) {
        removeCreatedBookOnService(reply.book_id);
        return;
    }
    m_db->requireWrite(m_db->updateBookId(localBookId, reply.book_id), "updateBookId");
    T_Book *book = m_public->getBookByLocalId(localBookId);
    // The author may have recycled the book before the answer came. If there is no record at all,
    // the row already has the id and the next load of the shelf brings it.
    if (!book)
        book = m_public->getRecycledBookByLocalId(localBookId);
    if (!book)
        return;
    book->isChapterLoaded = true;
    book->bookId = reply.book_id;
    // Outline, chapters and volumes each hold a copy of the book's id. A copy left behind would
    // put the old id into later requests.
    book->outlineList.bookId = reply.book_id;
    for (QList<T_Chapter *> *list : {&book->chapterList, &book->recycleChapterList}) {
        for (T_Chapter *chapter : *list)
            chapter->bookId = reply.book_id;
    }
    for (T_Volume *volume : book->volumeList)
        volume->bookId = reply.book_id;
    for (T_Outline *entry : book->outlineList.items)
        entry->bookId = reply.book_id;
}

// The book was removed here while its create was on its way (a failed
// import, a delete for good): the book the create made on the service is
// removed there too.
void CBookJobManager::removeCreatedBookOnService(int bookId)
{
    // No row or record is left to take ids from, so the tag carries the service id alone and
    // queueJob gets a null book.
    T_Http_Custom tag;
    tag.uid = authorId();
    tag.bookId = bookId;
    tag.jobType = JobType::BookDeleteHard;
    qInfo() << "the service's book" << bookId << "of a book removed here is removed there too";
    m_db->requireWrite(queueJob(nullptr, tag, QString(), now(), 0) != QueueResult::Failed,
                       "queueing the removal of a book removed here");
    // Sent once the answer is stored, not at the next timer tick.
    QTimer::singleShot(0, CJobManager::getInstance(), [] { CJobManager::getInstance()->execUserJob(); });
}

// Only the cover's address is taken from the answer, as the other fields are already in the
// record. An answer without a cover must not clear the address held here.
void CBookJobManager::asynBackBookEdit(const QByteArray &body)
{
    TS_Books_Edit reply;
    CInkfarnUrl::setHttpBookEdit(body, &reply);
    if (reply.head.code != 200 || reply.cover.isEmpty())
        return;
    if (T_Book *book = m_public->getBookByLocalId(reply.head.custom.localBookId))
        book->coverUrl = reply.cover;
}

// A book of this store that still waits for its service id: its create
// may have reached the service with the answer lost, and a listed book this
// store lacks may be that one. The create's answer links the two.
bool CBookJobManager::holdsBookWithoutServiceId() const
{
    for (const QList<T_Book *> &books : {m_public->bookList(), m_public->recycledBookList()}) {
        for (const T_Book *book : books) {
            // The notebook is not queued and so gets no service id from a create; counting it
            // would keep asynBackBookList from adding books.
            if (book->bookId < 1 && book->bookId != kNotebookBookId)
                return true;
        }
    }
    return false;
}

// The service's books this store lacks (a crash of the machine took the
// store back after the service made them) come back as books of another
// computer do: through the synchronisation, with no job queued.
void CBookJobManager::asynBackBookList(const QByteArray &body)
{
    TS_Books_List reply;
    CInkfarnUrl::setHttpBookList(body, &reply);
    if (reply.head.code != 200 || !reply.items)
        return;
    if (holdsBookWithoutServiceId()) {
        qDebug() << "book list: a book still waits for its service id; none added";
        return;
    }
    constexpr int kSynBookAdd = 1;
    CSynDataManager *sync = CSynDataManager::getInstance();
    for (int i = 0; i < reply.count; ++i) {
        const TS_Books_ListItem &item = reply.items.data()[i];
        // Skips entries without a usable id, books on the shelf or in the recycle bin, and books
        // whose sync item is already waiting. With 7 on the shelf, 8 recycled and 7, 8 and 9 in
        // the list, only 9 is added; the same list again adds nothing while that item waits.
        if (item.book_id < 1 || m_public->getBookByBookId(item.book_id)
            || m_public->getRecycledBookByBookId(item.book_id)
            || sync->hasSynItem(kSynBookAdd, item.book_id, 0))
            continue;
        qDebug() << "book list: the store lacks book" << item.book_id;
        sync->addSynItem(kSynBookAdd, item.book_id, 0, 0,
                         compactJson(QJsonObject{{QStringLiteral("book_name"), item.book_name}}));
    }
}

// Takes the service's details over into the record, on the shelf or recycled, and stores them.
// Unlike in applyBookEdit, empty values count: an intro that is empty in the answer becomes empty
// here.
void CBookJobManager::asynBackBookInfo(const QByteArray &body)
{
    TS_Books_Info reply;
    CInkfarnUrl::setHttpBookInfo(body, &reply);
    const int localBookId = reply.head.custom.localBookId;
    if (reply.head.code != 200 || localBookId < 1)
        return;
    T_Book *book = m_public->getBookByLocalId(localBookId);
    if (!book)
        book = m_public->getRecycledBookByLocalId(localBookId);
    if (!book)
        return;
    book->intro = reply.intro;
    book->bookId = reply.book_id;
    book->cateId = reply.cate_id;

    // The answer names only the category itself, so its parent is searched for in the tree of the
    // book's channel. Zero means not found yet; it also ends the outer loop after a match, since
    // the break leaves only the inner one.
    int parent = 0;
    const TS_Books_Cate &cate = m_public->cateData();
    const QSharedPointer<TS_Books_CateList> tree = reply.channel_type == 1 ? cate.male : cate.female;
    if (tree && tree->items) {
        for (int i = 0; i < tree->count && parent == 0; ++i) {
            const T_Books_CateItem &top = tree->items.data()[i];
            for (int j = 0; j < top.childCount && top.children; ++j) {
                if (top.children.data()[j].cate_id == book->cateId) {
                    parent = top.cate_id;
                    break;
                }
            }
        }
    }
    // Without the tree, or with a category it lacks, the first four digits of the id serve as the
    // parent: 100203 gives 1002, and an id of four digits or fewer gives itself.
    book->cateFid = parent != 0 ? parent : QString::number(book->cateId).left(4).toInt();

    book->wordNum = reply.word_num;
    book->authorId = reply.author_id;
    book->bookName = reply.book_name;
    // An unchanged address keeps the present local picture and saves a download.
    if (book->coverUrl != reply.cover) {
        book->coverUrl = reply.cover;
        book->localCover = CInkfarnHttp::getInstance()->downloadImage(
            reply.cover, CCommonHelper::appDirPath() + QStringLiteral("/data/bookImg/"));
    }
    book->createTime = reply.create_time;
    book->updateTime = reply.update_time;
    book->recyleTime = reply.del_time;
    book->channelType = reply.channel_type;
    m_db->requireWrite(m_db->updateBook(book), "updateBook");
    applyServiceImportState(book, reply.import_state);
    refreshBookItem(book);
}

// ---- reply router -------------------------------------------------------------------

void CBookJobManager::asynBack(int jobType, int localBookId, const QByteArray &body)
{
    // Hands each answer to the method for its job type. Some types are only logged, cut to 500
    // bytes, because nothing here is updated from them. The progress step after the switch runs
    // for refused and unhandled answers too, so a synchronisation does not wait for an answer that
    // has already come.
    switch (jobType) {
    case JobType::BookCreate: asynBackBookAdd(body); break;
    case JobType::BookInfo: asynBackBookInfo(body); break;
    case JobType::BookList: asynBackBookList(body); break;
    case JobType::BookEdit: asynBackBookEdit(body); break;
    case JobType::ChapterCreate: asynBackChapterCreate(body); break;
    case JobType::ChapterBatchCreate: asynBackChapterBatch(body); break;
    case JobType::ChapterList: asynBackChapterMenu(body); break;
    case JobType::ChapterText: asynBackChapterContent(body); break;
    case JobType::ChapterTexts: asynBackChapterContents(body); break;
    case JobType::ChapterEditContent:
    case JobType::ChapterEdit: asynBackChapterEditContent(body); break;
    case JobType::ChapterVersions: asynBackTimeMachine(body); break;
    case JobType::OutlineCreate: asynBackOutlineCreate(body); break;
    case JobType::OutlineDetail: asynBackOutlineDetail(body); break;
    case JobType::OutlineList: asynBackOutlineList(body); break;
    case JobType::VolumeList: asynBackVolumeList(body); break;
    case JobType::VolumeCreate: asynBackVolumeAdd(body); break;
    case JobType::ChapterInfo: asynBackChapterInfo(body); break;
    case JobType::BookDeleteHard: qDebug().noquote() << "DeleteHard:" << body.left(500); break;
    case JobType::BookRestore: qDebug().noquote() << "BookRestore" << body.left(500); break;
    case JobType::ChapterMove: case JobType::OutlineDelete: case JobType::OutlineMove:
    case JobType::VolumeRename: case JobType::VolumeDeleteRestore: case JobType::VolumeMove:
        qDebug().noquote() << "answer of job type" << jobType << ":" << body.left(500);
        break;
    default:
        break;
    }
    advanceSynProgress(localBookId);
}

// Counts one answer for a book that is being synchronised. With synCount 3, the first two answers
// raise synBackCount to 1 and 2, and the third makes it 3 and resets the state. Answers for books
// that are not synchronising, or that expect none, change nothing.
void CBookJobManager::advanceSynProgress(int localBookId)
{
    T_Book *book = m_public->getBookByLocalId(localBookId);
    if (!book || !book->isSyncing || book->synCount < 1)
        return;
    ++book->synBackCount;
    if (book->synBackCount >= book->synCount)
        m_public->resetBookSynState(book);
    // Sent after a possible reset, so the last answer shows the book in its finished state.
    emit bookRowChanged(book);
}
