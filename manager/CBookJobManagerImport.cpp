// Plain-text books: the import of a text file as a new book (read, decoded
// and split on a thread of its own; every change made on the GUI thread) and
// the export of a book as one text file.
#include "manager/CBookJobManager.h"

#include "common/CCommonHelper.h"
#include "common/CExportFailure.h"
#include "common/CExportFileName.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "db/CStoreTransaction.h"
#include "manager/CImportBatches.h"
#include "manager/CPublicManager.h"
#include "manager/CThreadImportBook.h"
#include "manager/CJobNotifier.h"
#include "remote/CInkfarnHttp.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include "common/TextRules.h"
#include "manager/CJobState.h"

#include <algorithm>

namespace {

constexpr int kInterruptedTipMs = 5000;
constexpr int kImportFailedTipMs = 3000;
// Chapters written before this time were stored without paragraph layout.
constexpr int kReflowBefore = 1592193600;

template<typename T>
void sortByOrder(QList<T *> &list, bool ascending)
{
    std::stable_sort(list.begin(), list.end(), [ascending](const T *a, const T *b) {
        return ascending ? a->orderNum < b->orderNum : a->orderNum > b->orderNum;
    });
}

} // namespace

void CBookJobManager::registerImportExport()
{
    qRegisterMetaType<TC_Books_AddBook *>("TC_Books_AddBook*");
    qRegisterMetaType<T_Book *>("T_Book*");
    // Automatic connections: emissions of the import thread arrive queued.
    connect(this, &CBookJobManager::sig_ImportBookThreadComplete, this,
            &CBookJobManager::on_ImportBookThreadComplete);
    connect(this, &CBookJobManager::sig_ImportBookStep, this, &CBookJobManager::on_ImportBookStep);

    CJobManager::Operations &ops = CJobManager::getInstance()->operations();
    ops.books_import = [this](const QString &path) { books_importThread(path); };
    ops.books_export = [this](T_Book *book, const QString &path) { return books_export(book, path); };
}

void CBookJobManager::books_importThread(const QString &path)
{
    auto *thread = new CThreadImportBook(path);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);
}

void CBookJobManager::runOnGuiThread(const std::function<void()> &work)
{
    // The store's thread is the GUI thread; the import waits for each step.
    m_db->callInStoreThread(work);
}

InkfarnError CBookJobManager::books_import(const QString &path)
{
    const InkfarnError result = importBook(path);
    if (result != InkfarnSuccess) {
        qWarning() << "import failed with" << int(result);
        runOnGuiThread([&]() {
            CJobState::instance()->setImportRunning(false);
            emit CJobNotifier::instance()->sig_failed(tr("The book could not be imported"), kImportFailedTipMs);
            emit sig_ImportFailed(int(result));
        });
    }
    return result;
}

void CBookJobManager::abandonImport(int localBookId)
{
    m_importsQueuing.remove(localBookId);
    T_Book *book = m_public->getBookByLocalId(localBookId);
    if (book)
        m_public->resetBookSynState(book);
    T_Http_Custom custom;
    custom.localBookId = localBookId;
    custom.uid = authorId();
    custom.bookId = book ? book->bookId : 0;
    // A book whose create the service already answered is removed there
    // too, in one change with its removal here: no empty book is left on
    // the service.
    CStoreTransaction change(m_db);
    QueueResult queued = QueueResult::LocalOnly;
    bool removed = m_db->deleteBook(custom);
    if (removed && custom.bookId >= 1) {
        custom.jobType = JobType::BookDeleteHard;
        queued = queueJob(book, custom, QString(), now(), 0);
        removed = queued != QueueResult::Failed;
    }
    if (!change.commit(removed)) {
        qWarning() << "the book of a failed import could not be removed:" << m_db->lastError();
        return;
    }
    if (queued == QueueResult::Queued) {
        TC_Books_Delete_Hard request;
        request.custom = custom;
        request.update_time = now();
        m_http->books_recycleBook_asyn(request);
        noteSent(custom);
    }
    if (book) {
        emit bookRowRemoved(book);
        m_public->recycleBook(book);
        emit bookReleasing(book->localId);
        m_public->deleteRecycledBook(book);
    }
}

InkfarnError CBookJobManager::importBook(const QString &path)
{
    const QString suffix = CCommonHelper::fileSuffix(path);
    if (suffix != QLatin1String("txt"))
        return InkfarnWrongSuffix;
    QString bookName = CCommonHelper::fileName(path);
    bookName.remove(QLatin1Char('.') + suffix);
    if (bookName.isEmpty())
        return InkfarnEmptyBookName;

    // Read as bytes: a text-mode read would alter UTF-16 data.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return InkfarnOpenFailed;
    const int importTime = now();
    QString text = CBookTextFile::decode(file.readAll());
    file.close();
    if (text.isEmpty())
        return InkfarnEmptyText;

    auto *record = new TC_Books_AddBook(bookName, importTime, importTime, QString());
    record->isImport = 1;
    int localBookId = 0;
    runOnGuiThread([&]() {
        // The book is stored marked as importing: a crash before all its
        // chapters are stored leaves it marked, never silently partial.
        CStoreTransaction marked(m_db);
        T_Book *book = books_add(*record, false);
        if (!book)
            return;
        if (!marked.commit(m_db->setBookImportState(book->localId, CInkfarnDb::ImportQueuing)))
            return;
        localBookId = book->localId;
        m_importsQueuing.insert(localBookId);
        book->isSyncing = true;
        book->isImporting = true;
        CJobState::instance()->setImportRunning(true);
    });
    if (localBookId < 1) {
        qWarning() << "import book failed === " << path;
        delete record;
        return InkfarnSplitFailed;
    }

    CBookTextFile::clearHtml(text);
    bool byVolumes = false;
    const QList<T_ImportVolume> volumes = CBookTextFile::splitVolumes(
        text, tr("volume regexp"), tr("chapter regexp"), tr("First Volume"), tr("preface"),
        &byVolumes);
    text.clear();
    if (volumes.isEmpty()) {
        qWarning() << "import book format error";
        runOnGuiThread([&]() { abandonImport(localBookId); });
        delete record;
        return InkfarnSplitFailed;
    }
    for (const T_ImportVolume &volume : volumes)
        qInfo() << "import volume" << volume.name << "with" << volume.chapterNames.size() << "chapters";

    QList<T_Chapter *> chapters;
    int orderNum = 0;
    for (const T_ImportVolume &part : volumes) {
        const int localVolumeId = importVolume(localBookId, part.name, byVolumes);
        if (localVolumeId < 1) {
            if (!byVolumes) {
                runOnGuiThread([&]() { abandonImport(localBookId); });
                qDeleteAll(chapters);
                delete record;
                return InkfarnSplitFailed;
            }
            continue;  // this part's chapters are lost with their volume
        }
        const int count = qMin(part.chapterNames.size(), part.chapterBodies.size());
        for (int i = 0; i < count; ++i) {
            ++orderNum;
            auto *chapter = new T_Chapter;
            chapter->name = part.chapterNames.at(i);
            chapter->content = part.chapterBodies.at(i);
            chapter->isContentLoaded = true;
            chapter->status = 1;
            chapter->localBookId = localBookId;
            chapter->localVolumeId = localVolumeId;
            chapter->orderNum = orderNum;
            chapter->createTime = importTime + orderNum;
            chapter->updateTime = importTime + orderNum;
            chapter->calcWordCount();
            chapters.append(chapter);
        }
    }

    const bool queued = queueImportedChapters(localBookId, importTime, chapters);
    // Everything of the book is queued (or the import gave up): its jobs may go.
    runOnGuiThread([&]() {
        if (queued)
            m_importsQueuing.remove(localBookId);
        else
            finishFailedImport(localBookId);
    });
    if (!queued) {
        delete record;
        return InkfarnSplitFailed;
    }
    emit sig_ImportBookThreadComplete(record);
    return InkfarnSuccess;
}

int CBookJobManager::importVolume(int localBookId, const QString &name, bool byVolumes)
{
    int localVolumeId = 0;
    runOnGuiThread([&]() {
        T_Book *book = m_public->getBookByLocalId(localBookId);
        if (!book)
            return;
        int order = 1;
        if (byVolumes) {
            order = 0;
            for (const T_Volume *volume : book->volumeList)
                order = qMax(order, volume->orderNum + 1);
        }
        TC_Volume_Add request(book->localId, book->bookId, 0, order, now(), name, 1);
        if (volume_add(request))
            localVolumeId = request.custom.localVolumeId;
    });
    return localVolumeId;
}

bool CBookJobManager::queueImportedChapters(int localBookId, int importTime,
                                            QList<T_Chapter *> &chapters)
{
    bool bookThere = false;
    // Cut by count and by size, so that no request is over the service's
    // body limit: each batch is queued and answered (two counts each).
    const QList<int> batches = CImportBatches::split(chapters);
    runOnGuiThread([&]() {
        T_Book *book = m_public->getBookByLocalId(localBookId);
        if (!book)
            return;
        bookThere = true;
        if (chapters.isEmpty()) {
            // Nothing will answer: the book is not left marked as importing.
            m_db->setBookImportState(localBookId, CInkfarnDb::ImportDone);
            m_public->resetBookSynState(book);
            refreshBookItem(book);
            return;
        }
        book->synCount += 2 * batches.size();
    });
    // One job's chapters per step, so the GUI thread is never held long.
    int first = 0;
    for (int b = 0; bookThere && b < batches.size(); first += batches.at(b), ++b) {
        QList<T_Chapter *> batch = chapters.mid(first, batches.at(b));
        const bool last = b + 1 == batches.size();
        runOnGuiThread([&]() {
            T_Book *book = m_public->getBookByLocalId(localBookId);
            // One transaction per job's chapters keeps each step short.
            m_db->beginWrite();
            const bool batchStored = book && chapter_batchCreate(book, importTime, batch);
            bool queued = batchStored;
            // The last step stores the book as complete here with its last
            // chapters; the service learns how many it is to hold.
            if (queued && last)
                queued = m_db->setBookImportState(localBookId, CInkfarnDb::ImportStored);
            if (!m_db->endWrite(queued) || !queued) {
                qWarning() << "storing imported chapters failed:" << m_db->lastError();
                if (batchStored) {
                    // Rolled back: the chapters stay the import's own.
                    for (T_Chapter *chapter : qAsConst(batch))
                        book->chapterList.removeOne(chapter);
                }
                bookThere = false;
                return;
            }
            for (int i = 0; i < batch.size(); ++i)
                chapters[first + i] = nullptr;
        });
    }
    // Chapters no book took over.
    qDeleteAll(chapters);
    chapters.clear();
    return bookThere;
}

// A book that kept chapters of a failed import stays, marked incomplete; one
// that kept none is removed, so no empty book is left.
void CBookJobManager::finishFailedImport(int localBookId)
{
    const T_Book *book = m_public->getBookByLocalId(localBookId);
    if (book && !book->chapterList.isEmpty())
        markImportInterrupted(localBookId);
    else
        abandonImport(localBookId);
}

void CBookJobManager::markImportInterrupted(int localBookId)
{
    m_importsQueuing.remove(localBookId);
    if (localBookId < 1 || !m_db->setBookImportState(localBookId, CInkfarnDb::ImportInterrupted))
        return;
    if (T_Book *book = m_public->getBookByLocalId(localBookId)) {
        book->importIncomplete = true;
        emit CJobNotifier::instance()->sig_succeeded(tr("import interrupted").arg(book->bookName), kInterruptedTipMs);
        refreshBookItem(book);
    }
}

// At sign-in: a book still marked as importing that no import of this run
// is queueing was left by an import that ended with the program.
void CBookJobManager::reportInterruptedImports()
{
    for (int localBookId : m_db->booksOfImportState(CInkfarnDb::ImportQueuing)) {
        if (m_importsQueuing.contains(localBookId))
            continue;
        // An import ended before it stored a chapter leaves no empty book,
        // here or (once its create went out) on the service.
        if (m_db->chapterCountOfBook(localBookId) == 0)
            abandonImport(localBookId);
        else
            markImportInterrupted(localBookId);
    }
    for (int localBookId : m_db->booksOfImportState(CInkfarnDb::ImportInterrupted)) {
        if (T_Book *book = m_public->getBookByLocalId(localBookId))
            book->importIncomplete = true;
    }
}

void CBookJobManager::cutChapter(QStringList &headings, QStringList &bodies, QString &text,
                                 const QString &pattern)
{
    clearHtml(text);
    CBookTextFile::splitByHeadings(headings, bodies, text, pattern);
}

void CBookJobManager::clearHtml(QString &text)
{
    CBookTextFile::clearHtml(text);
}

// What the create of an imported book tells the service, so that every
// computer of the author shows the book incomplete until the service holds
// all its chapters (or for good when the import ended half-way).
void CBookJobManager::fillImportState(TC_Books_AddBook &request)
{
    const int localBookId = request.custom.localBookId;
    switch (m_db->bookImportState(localBookId)) {
    case CInkfarnDb::ImportStored:
        request.import_state = 1;
        request.import_chapters = qMax(0, m_db->chapterCountOfBook(localBookId));
        break;
    case CInkfarnDb::ImportQueuing:
    case CInkfarnDb::ImportInterrupted:
        request.import_state = 2;
        break;
    default:
        break;
    }
}

// The import state the service holds of a book this computer did not
// import (or whose import here ended half-way) becomes its mark here.
void CBookJobManager::applyServiceImportState(T_Book *book, int serviceState)
{
    if (!book || serviceState < 0)
        return;
    const int local = m_db->bookImportState(book->localId);
    if (local < 0 || local == CInkfarnDb::ImportQueuing || local == CInkfarnDb::ImportStored)
        return;  // this computer's own import runs: its mark is its own
    const bool incomplete = serviceState != 0;
    if (incomplete == (local == CInkfarnDb::ImportInterrupted))
        return;
    if (!m_db->setBookImportState(book->localId,
                                  incomplete ? CInkfarnDb::ImportInterrupted : CInkfarnDb::ImportDone)) {
        qWarning() << "the import state of book" << book->localId << "could not be stored";
        return;
    }
    book->importIncomplete = incomplete;
    refreshBookItem(book);
}

void CBookJobManager::on_ImportBookThreadComplete(TC_Books_AddBook *tData)
{
    if (!tData)
        return;
    fillImportState(*tData);
    m_http->books_addBook_asyn(*tData);
    noteSent(tData->custom);
    delete tData;
}

void CBookJobManager::on_ImportBookStep(T_Book *pBook)
{
    refreshBookItem(pBook);
}

// ---- export ---------------------------------------------------------------------

QString CBookJobManager::exportChooserTitle()
{
    return tr("save local");
}

QString CBookJobManager::proposedExportName(const T_Book &book)
{
    return CExportFileName::propose(book.bookName, QStringLiteral("book"));
}

namespace {

QString bookExportFailureText(QFileDevice::FileError error)
{
    return CExportFailure::isDiskFull(error) ? CBookJobManager::tr("create failed,disk full")
                                             : CBookJobManager::tr("create failed,not write power");
}

} // namespace

T_BookExportResult CBookJobManager::books_export(T_Book *book, const QString &path)
{
    if (!book || path.isEmpty())
        return {false, QString()};
    // The file appears only once it is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return {false, bookExportFailureText(file.error())};
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    if (!writeBookText(book, stream)) {
        // An unreadable chapter is never written out as an empty one.
        file.cancelWriting();
        return {false, tr("A chapter could not be read; the book was not exported")};
    }
    stream.flush();
    if (stream.status() != QTextStream::Ok || !file.commit())
        return {false, bookExportFailureText(file.error())};
    return {true, tr("book export success")};
}

bool CBookJobManager::writeBookText(T_Book *book, QTextStream &stream)
{
    const bool ascending = book->orderType == 0;
    sortByOrder(book->volumeList, ascending);
    sortByOrder(book->chapterList, ascending);
    for (const T_Volume *volume : book->volumeList) {
        if (volume->status == 0)
            continue;
        for (T_Chapter *chapter : book->chapterList) {
            if (chapter->localVolumeId != volume->localId)
                continue;
            if (!chapter->isContentLoaded && (!m_db->getChapterContent(chapter) || !chapter->isContentLoaded)) {
                qWarning() << "export: chapter" << chapter->localId << "could not be read";
                return false;
            }
            QString text = chapter->content;
            if (chapter->updateTime < kReflowBefore && chapter->createTime < kReflowBefore)
                TextRules::formatText(chapter->content, text, true, false);
            stream << volume->volumeName << ' ' << chapter->name << "\n\n" << text << "\n\n\n";
        }
    }
    return true;
}
