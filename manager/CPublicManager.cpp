/*
 * Keeps the signed-in author's records in memory and offers the lookups and changes the managers
 * use; nothing here writes to the store or queues a job. Books and notes are lists of owned raw
 * pointers: the add methods allocate, recycling and restoring move a record between lists, and the
 * delete, remove and drop methods free it, so pointers fetched earlier die with those calls. Note
 * edits find their record and change it in place. Image downloads run beside this: downloadImg()
 * registers an entry and the reply handler fills it, writes the file and signals.
 */
#include "manager/CPublicManager.h"

#include "common/CCommonHelper.h"
#include "remote/CHttpBase.h"
#include "manager/CJobState.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

namespace {
int serverNow()
{
    return int(CCommonHelper::currentServerTime());
}

// Linear search for the first record whose chosen field equals the value; null entries are
// skipped. When several records share a value, the one nearest the front wins.
template<typename T>
T *firstWhere(const QList<T *> &list, int T::*field, int value)
{
    for (T *item : list) {
        if (item && item->*field == value)
            return item;
    }
    return nullptr;
}
}

CPublicManager *CPublicManager::getInstance()
{
    static CPublicManager *instance = new CPublicManager;
    return instance;
}

CPublicManager::CPublicManager()
    : QObject(nullptr)
{
    // Registering the pointer type lets sig_downloadImgFinished travel over queued connections
    // too.
    qRegisterMetaType<T_Download_Img *>("T_Download_Img*");
    // One network manager serves all downloads, so every reply ends in the same handler, which has
    // to work out which address it belongs to.
    m_imageLoader = CHttpBase::newLongLivedManager(this);
    connect(m_imageLoader, &QNetworkAccessManager::finished, this, &CPublicManager::onDownLoadImgFinished);
}

// The lists' records are not freed here: the model lives until the process
// ends, and the books, notes and images may still be referenced then.
CPublicManager::~CPublicManager() = default;

// ---- books ---------------------------------------------------------------

T_Book *CPublicManager::findByLocalId(const QList<T_Book *> &list, int localId)
{
    return firstWhere(list, &T_Book::localId, localId);
}

T_Book *CPublicManager::findByBookId(const QList<T_Book *> &list, int bookId)
{
    return firstWhere(list, &T_Book::bookId, bookId);
}

T_Book *CPublicManager::getBookByLocalId(int localId) const
{
    return findByLocalId(m_bookList, localId);
}

T_Book *CPublicManager::getBookByBookId(int bookId) const
{
    return findByBookId(m_bookList, bookId);
}

T_Book *CPublicManager::getRecycledBookByLocalId(int localId) const
{
    return findByLocalId(m_recycledBookList, localId);
}

T_Book *CPublicManager::getRecycledBookByBookId(int bookId) const
{
    return findByBookId(m_recycledBookList, bookId);
}

// Only books in the open list are searched: a chapter of a recycled book gives null.
T_Chapter *CPublicManager::getChapter(int localBookId, int localChapterId) const
{
    T_Book *book = getBookByLocalId(localBookId);
    return book ? book->getChapter(localChapterId) : nullptr;
}

T_Volume *CPublicManager::getVolume(int localBookId, int localVolumeId) const
{
    T_Book *book = getBookByLocalId(localBookId);
    return book ? firstWhere(book->volumeList, &T_Volume::localId, localVolumeId) : nullptr;
}

// The local id must have been assigned before this call. An id below 1 gives null and adds
// nothing.
T_Book *CPublicManager::addBook(const TC_Books_AddBook &request)
{
    if (request.custom.localBookId < 1)
        return nullptr;
    auto *book = new T_Book;
    book->localId = request.custom.localBookId;
    book->bookId = request.custom.bookId;
    book->bookName = request.book_name;
    book->authorId = m_author.uid;
    book->createTime = request.create_time;
    book->isImporting = request.isImport != 0;
    book->localCover = request.cover;
    book->isChapterLoaded = true; // a new book has all its chapters: none
    // New books go to the front of the list, as restored ones do.
    m_bookList.prepend(book);
    return book;
}

// The record is looked up again by local id, so a book that is already recycled is not found and a
// second call changes nothing. The record is moved, not copied: pointers to it stay valid.
void CPublicManager::recycleBook(T_Book *book)
{
    if (!book)
        return;
    T_Book *found = getBookByLocalId(book->localId);
    if (!found)
        return;
    m_bookList.removeOne(found);
    found->recyleTime = serverNow();
    m_recycledBookList.append(found);
}

void CPublicManager::restoreBook(T_Book *book)
{
    if (!book)
        return;
    T_Book *found = getRecycledBookByLocalId(book->localId);
    if (!found)
        return;
    m_recycledBookList.removeOne(found);
    m_bookList.prepend(found);
}

// Frees the list's own record. When the caller passed that very pointer, it dangles afterwards and
// must not be used again.
void CPublicManager::deleteBook(T_Book *book)
{
    if (!book)
        return;
    T_Book *found = getBookByLocalId(book->localId);
    if (!found)
        return;
    m_bookList.removeOne(found);
    delete found;
}

void CPublicManager::deleteRecycledBook(T_Book *book)
{
    if (!book)
        return;
    T_Book *found = getRecycledBookByLocalId(book->localId);
    if (!found)
        return;
    m_recycledBookList.removeOne(found);
    delete found;
}

// A null result does not always mean failure: for a book whose chapters are not loaded, the count
// and the update time have still been changed.
T_Chapter *CPublicManager::addChapter(T_Book *book, const TC_Chapter_Create &request)
{
    if (!book)
        return nullptr;
    ++book->chapterCount;
    book->updateTime = serverNow();
    // An unloaded list is read whole from the store when the book is opened:
    // no record is made that nobody would own.
    if (!book->isChapterLoaded)
        return nullptr;
    auto *chapter = new T_Chapter;
    chapter->localId = request.custom.localChapterId;
    chapter->chapterId = request.custom.chapterId;
    chapter->localBookId = request.custom.localBookId;
    chapter->bookId = request.custom.bookId;
    chapter->localVolumeId = request.custom.localVolumeId;
    chapter->volumeId = request.custom.volumeId;
    chapter->orderNum = request.order_num;
    chapter->name = request.chapter_name;
    chapter->createTime = request.update_time;
    chapter->status = 1;
    book->chapterList.append(chapter);
    return chapter;
}

// ---- synchronisation state -----------------------------------------------

void CPublicManager::addBookSynCount(T_Book *book)
{
    if (!book)
        return;
    // Counts up with each call. isSyncing stays true until resetBookSynState() clears it together
    // with both counters.
    ++book->synCount;
    book->isSyncing = true;
}

void CPublicManager::resetBookSynState(T_Book *book)
{
    if (!book)
        return;
    // Has to be tested before isImporting is cleared below, since it decides whether the
    // program-wide synchronisation and import flags end as well.
    if (book->isImporting) {
        // The import that added this book has been answered in full.
        CJobState::instance()->setSynRunning(false);
        CJobState::instance()->setImportRunning(false);
    }
    book->isSyncing = false;
    book->isImporting = false;
    book->synCount = 0;
    book->synBackCount = 0;
}

void CPublicManager::resetAllSynState()
{
    // The loop walks a copy of the list, which Qt shares cheaply, so a change to m_bookList
    // meanwhile cannot invalidate the iteration.
    const QList<T_Book *> books = m_bookList;
    for (T_Book *book : books) {
        if (book)
            resetBookSynState(book);
    }
}

// ---- notes -------------------------------------------------------------------

T_Memo *CPublicManager::getMemoByLocalId(int localId) const
{
    return firstWhere(m_memoList, &T_Memo::localId, localId);
}

T_Memo *CPublicManager::getMemoByMemoId(int memoId) const
{
    return firstWhere(m_memoList, &T_Memo::memoId, memoId);
}

// The row is the position in m_memoList, newest note first since addMemo() prepends; -1 means the
// note is not there. Any insertion or removal shifts rows, so a row should not be kept.
int CPublicManager::getMemoRow(int localId) const
{
    for (int i = 0; i < m_memoList.size(); ++i) {
        if (m_memoList.at(i) && m_memoList.at(i)->localId == localId)
            return i;
    }
    return -1;
}

T_Memo *CPublicManager::addMemo(const TC_Memo_Add &request)
{
    if (request.custom.localMemoId < 1)
        return nullptr;
    auto *memo = new T_Memo;
    memo->localId = request.custom.localMemoId;
    memo->memoId = request.custom.memoId;
    memo->color = request.color;
    memo->content = request.content;
    memo->updateTime = request.update_time;
    memo->colorUpdateTime = request.update_time;
    m_memoList.prepend(memo);
    return memo;
}

void CPublicManager::removeMemo(const T_Http_Custom &custom)
{
    if (custom.localMemoId < 1)
        return;
    const int row = getMemoRow(custom.localMemoId);
    if (row < 0)
        return;
    // takeAt() removes the pointer from the list before the record is freed, so the list holds no
    // dangling entry.
    delete m_memoList.takeAt(row);
}

// Edits address a note by its local id, because a note can be edited before the service has given
// it an id.
T_Memo *CPublicManager::findMemoForEdit(const T_Http_Custom &custom) const
{
    if (custom.localMemoId < 1)
        return nullptr;
    return getMemoByLocalId(custom.localMemoId);
}

T_Memo *CPublicManager::updateMemoColor(const TC_Memo_Edit &request)
{
    T_Memo *memo = findMemoForEdit(request.custom);
    if (!memo)
        return nullptr;
    // An empty colour keeps the old one, though the update time still moves on.
    if (!request.color.isEmpty())
        memo->color = request.color;
    memo->updateTime = serverNow();
    return memo;
}

T_Memo *CPublicManager::updateMemoContent(const TC_Memo_Edit &request)
{
    T_Memo *memo = findMemoForEdit(request.custom);
    if (!memo)
        return nullptr;
    memo->content = request.content;
    memo->updateTime = serverNow();
    memo->colorUpdateTime = memo->updateTime;
    return memo;
}

T_Memo *CPublicManager::updateMemoHold(const TC_Memo_Edit &request)
{
    T_Memo *memo = findMemoForEdit(request.custom);
    if (!memo)
        return nullptr;
    // Either id below 1 releases the note: book 7 with chapter 0 clears the binding, the position
    // and the names together.
    if (request.localBookId < 1 || request.localChapterId < 1) {
        memo->bookId = 0;
        memo->chapterId = 0;
        memo->localBookId = 0;
        memo->localChapterId = 0;
        memo->x = 0;
        memo->y = 0;
        memo->bookName.clear();
        memo->chapterName.clear();
        memo->isHold = false;
    } else {
        memo->localBookId = request.localBookId;
        memo->localChapterId = request.localChapterId;
        memo->x = request.x;
        memo->y = request.y;
        memo->isHold = true;
        // Names and service ids are copied into the note, taken from the open book and its chapter
        // as found by their local ids.
        if (T_Book *book = getBookByLocalId(request.localBookId)) {
            memo->bookName = book->bookName;
            memo->bookId = book->bookId;
            if (T_Chapter *chapter = book->getChapter(request.localChapterId)) {
                memo->chapterName = chapter->name;
                memo->chapterId = chapter->chapterId;
            }
        }
    }
    memo->updateTime = serverNow();
    return memo;
}

// Unlike the edits above, this finds the note by its service id and takes over the service's times
// instead of stamping the current one. Null means that no local note has that id; otherwise the
// note is returned even when its binding could not be resolved.
T_Memo *CPublicManager::updateMemoFromServer(const TS_Memo_Detail &detail)
{
    T_Memo *memo = getMemoByMemoId(detail.id);
    if (!memo)
        return nullptr;
    memo->color = detail.color;
    memo->content = detail.content;
    memo->updateTime = detail.update_time;
    memo->colorUpdateTime = detail.color_update_time;
    // The binding changes only after both book and chapter are found in the model. Each early
    // return leaves the previous binding in place with the new text and colour already applied.
    if (detail.book_id < 1 || detail.chapter_id < 1)
        return memo;
    T_Book *book = getBookByBookId(detail.book_id);
    if (!book)
        return memo;
    T_Chapter *chapter = firstWhere(book->chapterList, &T_Chapter::chapterId, detail.chapter_id);
    // The chapter may have been recycled while its book is still open, so the second list is
    // searched too.
    if (!chapter)
        chapter = firstWhere(book->recycleChapterList, &T_Chapter::chapterId, detail.chapter_id);
    if (!chapter)
        return memo;
    memo->bookId = book->bookId;
    memo->localBookId = book->localId;
    memo->bookName = book->bookName;
    memo->chapterId = chapter->chapterId;
    memo->localChapterId = chapter->localId;
    memo->chapterName = chapter->name;
    memo->isHold = true;
    return memo;
}

// ---- images ------------------------------------------------------------------

bool CPublicManager::isDownloadableUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    // The scheme was lowered first, so "HTTPS" passes. A file address fails on the scheme, and a
    // web address without a host fails as well.
    return parsed.isValid() && !parsed.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString CPublicManager::downloadImgPath(const QString &url)
{
    // The name comes from the address's digest, never from the address
    // itself, so no address can name a file outside the image folder.
    static const QRegularExpression knownSuffix(QStringLiteral("^(png|jpg|jpeg|gif|bmp|webp)$"));
    // Only the path part counts, so a query does not disturb the suffix: "/a.PNG?x=1" gives "png",
    // while "/a.svg" falls back to "img".
    QString suffix = QFileInfo(QUrl(url, QUrl::TolerantMode).path()).suffix().toLower();
    if (!knownSuffix.match(suffix).hasMatch())
        suffix = QStringLiteral("img");
    // The digest only serves as a stable name: the same address leads to the same 32 hex digits,
    // and so to the same file, in every run.
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex());
    return CCommonHelper::appDirPath() + QStringLiteral("/data/img/") + name + QLatin1Char('.') + suffix;
}

void CPublicManager::downloadImg(const QString &url)
{
    if (m_images.contains(url) || !isDownloadableUrl(url))
        return;
    auto *img = new T_Download_Img;
    img->url = url;
    // Entered before the request is sent, so a second call for this address starts nothing,
    // whether the first is still running, done or failed.
    m_images.insert(url, img);
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    // The reply is matched by the text asked for, not by its normalised URL.
    request.setAttribute(QNetworkRequest::User, url);
    m_imageLoader->get(request);
}

T_Download_Img *CPublicManager::getDownloadImg(const QString &url) const
{
    return m_images.value(url, nullptr);
}

void CPublicManager::onDownLoadImgFinished(QNetworkReply *reply)
{
    if (!reply)
        return;
    // Scheduled before the error check so that failed replies are released too. Qt requires
    // deleteLater() here, since the reply must not be deleted directly inside a slot of its
    // finished signal.
    reply->deleteLater();
    // A failed download sends no signal: its entry stays in the map with finished still false.
    if (reply->error() != QNetworkReply::NoError)
        return;
    const QVariant asked = reply->request().attribute(QNetworkRequest::User);
    const QString url = asked.isValid() ? asked.toString() : reply->url().toString();
    T_Download_Img *img = m_images.value(url, nullptr);
    const QByteArray body = reply->readAll();
    if (img) {
        img->data.append(body);
        img->finished = true;
        const QString path = downloadImgPath(url);
        if (CCommonHelper::makePath(QFileInfo(path).absolutePath())) {
            QFile file(path);
            // localPath is set only when the whole body was written. An entry that is finished but
            // has no localPath therefore has its image in memory alone.
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(img->data) == img->data.size())
                img->localPath = path;
        }
    }
    // The argument is null when the address has no entry in the map, so receivers must check it.
    emit sig_downloadImgFinished(img);
}

// Frees open and recycled books alike. Book pointers held elsewhere are invalid from here on.
void CPublicManager::dropBooks()
{
    qDeleteAll(m_bookList);
    m_bookList.clear();
    qDeleteAll(m_recycledBookList);
    m_recycledBookList.clear();
}

void CPublicManager::dropMemos()
{
    qDeleteAll(m_memoList);
    m_memoList.clear();
}
