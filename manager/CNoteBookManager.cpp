/*
 * Builds the tutorial notebook as a local book for the signed-in author. The first getInstance()
 * call hooks init() into the job manager, and init() then copies the shipped files, opens a store
 * transaction, lets makeNotebook() create book, volume and chapters through CBookJobManager, and
 * records the isNotebook mark. Model and store have to agree: when the commit fails, the mark and
 * the book in memory are taken back as well.
 */
#include "manager/CNoteBookManager.h"

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "db/CFaultPoint.h"
#include "db/CStoreTransaction.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CBookJobManager.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kShippedChapters = QStringLiteral(":/notebook/chapters");
const QString kShippedCover = QStringLiteral(":/notebook/notebook.png");

int now()
{
    return int(CCommonHelper::currentServerTime());
}

// An existing target is left as it is. Files copied out of Qt resources arrive read-only, so the
// permissions are set explicitly to let the owner change or replace them.
void copyShipped(const QString &from, const QString &to)
{
    if (QFileInfo::exists(to))
        return;
    if (QFile::copy(from, to))
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                      | QFile::ReadOther);
}

} // namespace

CNoteBookManager *CNoteBookManager::getInstance()
{
    static CNoteBookManager *instance = nullptr;
    if (!instance) {
        instance = new CNoteBookManager;
        instance->attachTo(CJobManager::getInstance());
    }
    return instance;
}

CNoteBookManager::CNoteBookManager()
{
    m_publicManager = CPublicManager::getInstance();
}

void CNoteBookManager::attachTo(CJobManager *jobs)
{
    m_jobManager = jobs;
    jobs->hooks().initNotebook = [this]() { init(); };
}

QString CNoteBookManager::chapterFolder()
{
    return CCommonHelper::appDirPath() + QStringLiteral("/data/notebook");
}

QString CNoteBookManager::coverPath()
{
    return CCommonHelper::appDirPath() + QStringLiteral("/data/cover/notebook.png");
}

// A data folder without the tutorial gets the shipped one; files the
// installation put there are kept.
void CNoteBookManager::installTutorialFiles()
{
    // The existence test must come before makePath() creates the folder. An existing folder is
    // left alone even when it is empty; only the cover is looked at separately below.
    if (!QFileInfo::exists(chapterFolder()) && CCommonHelper::makePath(chapterFolder())) {
        const QDir shipped(kShippedChapters);
        for (const QString &name : shipped.entryList(QDir::Files, QDir::Name))
            copyShipped(shipped.filePath(name), chapterFolder() + QLatin1Char('/') + name);
    }
    if (CCommonHelper::makePath(QFileInfo(coverPath()).absolutePath()))
        copyShipped(kShippedCover, coverPath());
}

// Does nothing without a signed-in author (uid below 1) or once isNotebook is set, so repeated
// calls are harmless.
void CNoteBookManager::init()
{
    const int uid = m_publicManager->authorInfo().uid;
    T_SystemConf &system = m_publicManager->systemConf();
    if (uid < 1 || system.isNotebook != 0)
        return;
    installTutorialFiles();
    // The book, its volume, every chapter and the mark that it was made are
    // one change: a sign-in ended at any moment leaves either nothing (and
    // the next sign-in makes it) or the whole notebook.
    CStoreTransaction change;
    // A notebook already in the model is not built again; only its mark is stored then.
    const bool made = m_publicManager->getBookByBookId(kNotebookBookId) || makeNotebook();
    // Set before updateSystemConf(), which is handed this same shared record. When the book was
    // not made, the write is skipped and commit() receives false.
    system.isNotebook = 1;
    const bool marked = made && m_jobManager->updateSystemConf(system, uid);
    INKFARN_FAULT_POINT(CFaultPoint::NotebookMarked);
    if (change.commit(marked))
        return;
    qWarning() << "the tutorial notebook could not be stored; it is made at the next sign-in";
    system.isNotebook = 0;
    // The transaction covers the store only, so the model is cleaned by hand: recycleBook() moves
    // the record to the recycled list, the only place where deleteRecycledBook() looks for it.
    if (T_Book *book = m_publicManager->getBookByBookId(kNotebookBookId)) {
        m_publicManager->recycleBook(book);
        m_publicManager->deleteRecycledBook(book);
    }
}

bool CNoteBookManager::makeNotebook()
{
    CBookJobManager *books = CBookJobManager::getInstance();
    const int time = now();
    TC_Books_AddBook request(tr("Inkfarn NoteBook"), time, time, coverPath());
    request.custom.bookId = kNotebookBookId;
    request.custom.jobType = JobType::BookCreate;
    request.isImport = 0;
    qDebug() << "notebook cover" << request.cover;
    if (!books->books_addLocal(request))
        return false;

    T_Book *book = m_publicManager->getBookByBookId(kNotebookBookId);
    if (!book)
        return false;
    // CPublicManager::addChapter() makes no record for a book whose list is not loaded, and the
    // loop below needs each record.
    book->isChapterLoaded = true;
    T_Volume *volume = books->createVolume(book, true);
    if (!volume)
        return false;

    const QDir folder(chapterFolder());
    // Sorting by name fixes the chapter order, so the file names decide it.
    const QStringList files = folder.entryList(QDir::Files, QDir::Name);
    qDebug() << "notebook chapters" << files;
    for (const QString &file : files) {
        QFile text(folder.filePath(file));
        if (!text.open(QIODevice::ReadOnly))
            continue;  // a file that cannot be read is left out
        // The next number is one above the highest in both lists: an empty book starts at 1, while
        // orders 1 and 2 plus a recycled 5 give 6.
        int orderNum = 0;
        for (const T_Chapter *chapter : qAsConst(book->chapterList))
            orderNum = qMax(orderNum, chapter->orderNum);
        for (const T_Chapter *chapter : qAsConst(book->recycleChapterList))
            orderNum = qMax(orderNum, chapter->orderNum);
        ++orderNum;
        // The first two characters only serve the sorting and are cut off: "01Start.txt" becomes
        // "Start".
        const QString name = QFileInfo(file).completeBaseName().mid(2);
        TC_Chapter_Create create(book->localId, book->bookId, volume->localId, 0, now(), orderNum,
                                 name);
        if (!books->chapter_createLocal(create))
            return false;
        const T_Chapter *chapter = book->getChapter(create.custom.localChapterId);
        if (!chapter)
            return false;
        TC_Chapter_Edit_Content content;
        content.custom.localBookId = book->localId;
        content.custom.localChapterId = chapter->localId;
        content.update_time = now();
        content.content = QString::fromUtf8(text.readAll());
        content.isSendToSrv = false;
        // Giving up midway is allowed, because init() then undoes the chapters made so far too.
        if (!books->chapter_edit_contentLocal(content))
            return false;
        INKFARN_FAULT_POINT(CFaultPoint::NotebookChapter);
    }
    book->updateWordNum();
    return true;
}
