#ifndef CBOOKJOBMANAGER_H
#define CBOOKJOBMANAGER_H

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

#include "records/DbJobRecords.h"
#include "manager/CBookTextFile.h"
#include "manager/CJobManager.h"
#include "records/RemoteRecords.h"

class CInkfarnDb;
class CInkfarnHttp;
class CPublicManager;
class QTextStream;
struct T_Book;
struct T_Chapter;
struct T_Chapter_MenuItem;
struct T_Outline;
struct T_Volume;

// The book-content manager: every change to a book, its volumes, chapters
// and outline is written to the shared model and the local store first,
// queued as a job, and sent at once only when the service ids it needs are
// known. It routes the service's answers for job types 1002 to 1035 and
// replays their queued jobs.
class CBookJobManager : public QObject
{
    Q_OBJECT
public:
    // The service id of the tutorial notebook, which stays local.
    static constexpr int kNotebookBookId = -1024;

    static CBookJobManager *getInstance();

    // ---- books ---------------------------------------------------------------
    T_Book *books_add(TC_Books_AddBook &request, bool fromSync);
    bool books_addLocal(TC_Books_AddBook &request);
    bool books_edit(TC_Books_Edit &request);
    bool books_info(TC_Books_Info &request);
    bool books_delete(TC_Books_Delete &request, bool fromSync);
    bool books_restore(TC_Books_Delete &request, bool fromSync);
    bool books_delete_hard(TC_Books_Delete_Hard &request, bool fromSync);
    bool books_delete_local(const T_Http_Custom &custom);
    void loadBookList();
    void refreshBookItem(T_Book *book);
    void asynBackBookInfo(const QByteArray &body);

    // ---- chapters --------------------------------------------------------------
    T_Chapter *fillChapterTag(T_Http_Custom &custom);
    bool chapter_create(TC_Chapter_Create &request);
    bool chapter_createLocal(TC_Chapter_Create &request);
    bool chapter_batchCreate(T_Book *book, int createTime, QList<T_Chapter *> &chapters);
    bool chapter_edit_name(TC_Chapter_Edit_Name &request);
    // orders: the target volume's order numbers after the move as the tree
    // shows them (local chapter id to order number); empty: worked out from
    // the book.
    bool chapter_move(TC_Chapter_Move &request, const QMap<int, int> &orders = {});
    bool chapter_recycle(TC_Chapter_Recycle &request, bool fromSync);
    bool chapter_del(TC_Chapter_Del &request);
    bool chapter_menu(TC_Chapter_Menu &request);

    // ---- chapter texts and versions ---------------------------------------------
    bool chapter_edit_content(TC_Chapter_Edit_Content &request);
    bool chapter_edit_contentLocal(TC_Chapter_Edit_Content &request);
    bool chapter_contentBlade(TC_Chapter_ContentBlade &request);
    void asynBackChapterContent(const QByteArray &body);
    void asynBackChapterContent(int bookId, const QJsonObject &chapter);
    void asynBackChapterEditContent(const QByteArray &body);

    // ---- outline -----------------------------------------------------------------
    bool outline_create(TC_BookOutline_Create &request);
    bool outline_update(TC_BookOutline_Update &request);
    bool outline_delete(TC_BookOutline_Delete &request);
    bool outline_move(TC_BookOutline_Move &request, int fromIndex, int toIndex);
    bool outline_list(TC_BookOutline_List &request);
    bool hasUnorderedOutline(int bookId);
    void asynBackOutlineCreate(const QByteArray &body);
    void asynBackOutlineDetail(const QByteArray &body);
    void asynBackOutlineList(const QByteArray &body);

    // ---- volumes -------------------------------------------------------------------
    bool volume_add(TC_Volume_Add &request);
    // A new volume at the end of the book, named after the last live one;
    // null when the store refused it (volumeCreated or volumeRefused tell).
    T_Volume *createVolume(T_Book *book, bool syn);
    bool volume_edit(TC_Volume_Edit &request);
    bool volume_del_restore(TC_Volume_Delete &request);
    bool volume_move(TC_Volume_Move &request, const QMap<int, int> &orders);
    bool volume_menu(TC_Volume_List &request);

    // ---- replies and replay ----------------------------------------------------------
    void asynBack(int jobType, int localBookId, const QByteArray &body);
    CJobManager::Replay execUserJob(T_JobData &job);
    void printJobData(const T_JobData &job);

    // ---- plain-text import and export (CBookJobManagerImport.cpp) -------------------
    void books_importThread(const QString &path);
    // Runs on the import thread; every store and model change is made on the
    // GUI thread.
    // A failed import leaves no book behind and is reported to the author.
    InkfarnError books_import(const QString &path);
    void cutChapter(QStringList &headings, QStringList &bodies, QString &text,
                    const QString &pattern);
    void clearHtml(QString &text);
    // The file chooser of an export: its title and the name it proposes.
    static QString exportChooserTitle();
    static QString proposedExportName(const T_Book &book);
    // Writes the book as plain UTF-8 text to path (the window asked for it).
    T_BookExportResult books_export(T_Book *book, const QString &path);

    QString errorText() const { return errorTextValue; }
    // The book of a failed import goes with everything queued for it, on
    // this computer and (once the service made it) on the service.
    void abandonImport(int localBookId);
    // The service's import state of a book (0 complete, else incomplete).
    void applyServiceImportState(T_Book *book, int serviceState);

    // The name a copy of a chapter's text takes when two texts of it met:
    // the author tells it from the chapter by its name.
    static QString conflictCopyName(const QString &chapterName, qint64 secsSinceEpoch);
    // Conflict copies reached this computer (its own save's answer or the
    // download synchronisation).
    void reportConflictCopies(int localBookId, const QStringList &copyNames);

signals:
    // Chapters hold conflict copies now (their names): the windows tell
    // the author.
    void conflictCopyArrived(int localBookId, const QStringList &copyNames);

    // What the views show of the book model changed. The jobs go on right
    // after the emit and rely on the views having followed: views connect
    // directly, with themselves as the context.
    // Bookshelf list. A list that shows the new book adds it to the shared
    // model; without one the jobs add it.
    void bookRowAdded(TC_Books_AddBook &request);
    void bookRowRemoved(T_Book *book);
    void bookRowRestored(T_Book *book);
    void bookRowChanged(T_Book *book);
    // Volume and chapter tree.
    void bookTreeChanged(T_Book *book);
    void treeChapterAdded(T_Book *book, T_Chapter *chapter);
    // A chapter took another name (here or from another computer).
    void chapterRenamed(int localChapterId, const QString &name);
    void volumeCreated(T_Book *book, T_Volume *volume);
    void volumeRefused(T_Book *book);
    // Outline. An outline view that shows the book places a new entry (at
    // the end when appended, else in its unsaved entry's place) and frees an
    // entry about to be removed; the jobs do both for a book not shown.
    void outlineEntryAdded(T_Book *book, T_Outline *entry, bool appended);
    void outlineEntryRemoving(T_Book *book, T_Outline *entry);
    void outlineEntryChanged(T_Outline *entry);
    void outlineBookRemoved(int localBookId);
    // Editor: a chapter's text came from the service and is stored.
    void chapterTextArrived(T_Book *book, T_Chapter *chapter);
    // A chapter's record is freed right after this: whatever holds it
    // (editor, tabs, tree) lets go of it.
    void chapterReleasing(T_Book *book, T_Chapter *chapter);
    // A book's record (with its volumes and chapters) is freed right after
    // this: whatever holds it (the writing window, the tree) lets go of it.
    void bookReleasing(int localBookId);
    void sig_ImportBookThreadComplete(TC_Books_AddBook *tData);
    void sig_ImportBookStep(T_Book *pBook);
    // The import of a text file failed (an InkfarnError); nothing of it stays.
    void sig_ImportFailed(int error);

public slots:
    void on_ImportBookThreadComplete(TC_Books_AddBook *tData);
    void on_ImportBookStep(T_Book *pBook);

private:
    CBookJobManager();
    void registerWithJobManager();
    void registerImportExport();
    void runOnGuiThread(const std::function<void()> &work);
    int importVolume(int localBookId, const QString &name, bool byVolumes);
    bool queueImportedChapters(int localBookId, int importTime, QList<T_Chapter *> &chapters);
    // Books whose import ended before all their chapters were stored are
    // marked incomplete, and the author is told.
    void markImportInterrupted(int localBookId);
    void fillImportState(TC_Books_AddBook &request);
    void finishFailedImport(int localBookId);
    void reportInterruptedImports();
    // False: a chapter could not be read from the store.
    [[nodiscard]] bool writeBookText(T_Book *book, QTextStream &stream);

    int authorId() const;
    static int now();
    static bool isNotebook(const T_Book *book);
    // The book on the shelf with that local id; fills the tag's service book
    // id and author id.
    T_Book *resolveBook(T_Http_Custom &custom);
    // Queues a change unless it belongs to the tutorial notebook, which
    // stays on this computer (LocalOnly). Failed: the store took no job.
    enum class QueueResult { Queued, LocalOnly, Failed };
    [[nodiscard]] QueueResult queueJob(const T_Book *book, T_Http_Custom &custom, const QString &content,
                  int createTime, int ext1);
    // After an immediate request of a queued job: its answer settles the row
    // only if no later change was folded into it meanwhile.
    void noteSent(const T_Http_Custom &custom);
    void advanceSynProgress(int localBookId);
    // The model and store part of a book edit; the cover file becomes image
    // data in the record.
    bool applyBookEdit(T_Book *book, TC_Books_Edit &request);

    // Queues the delete of a chapter or outline entry and sends it when its
    // ids are known.
    bool queueChapterDelete(const T_Book *book, TC_Chapter_Del &request);
    bool queueOutlineDelete(const T_Book *book, TC_BookOutline_Delete &request);

    void asynBackBookAdd(const QByteArray &body);
    void asynBackBookEdit(const QByteArray &body);
    void asynBackChapterCreate(const QByteArray &body);
    void asynBackChapterBatch(const QByteArray &body);
    void asynBackChapterMenu(const QByteArray &body);
    bool holdsOlderText(T_Chapter *chapter, int serviceVersion);
    void asynBackChapterInfo(const QByteArray &body);
    int recycleTimeFrom(const T_Chapter *chapter, int serviceDelTime);
    bool keepsStoredRow(T_Book *book, const T_Chapter_MenuItem &item);
    void asynBackChapterContents(const QByteArray &body);
    void asynBackTimeMachine(const QByteArray &body);
    void asynBackVolumeAdd(const QByteArray &body);
    void asynBackVolumeList(const QByteArray &body);
    void asynBackBookList(const QByteArray &body);
    bool holdsBookWithoutServiceId() const;
    void requestVolumeList(const T_Book *book);
    void askRecycledChapterInfo(const T_Book *book, const QList<T_Chapter> &recycled);
    // Applies a downloaded text; an open chapter with the author's own
    // differing text keeps it and the download becomes a copy.
    bool applyDownloadedText(T_Book *book, T_Chapter *chapter, const QString &content,
                             int version = -1);
    void storeDownloadedChapter(T_Book *book, T_Chapter *chapter, bool taken, int version);
    bool keepDownloadAsCopy(T_Book *book, T_Chapter *chapter, const QString &name,
                            const QString &content);
    bool hasPendingText(const T_Chapter *chapter) const;

    CJobManager::Replay replayBooks(T_JobData &job);
    CJobManager::Replay replayChapters(T_JobData &job);
    CJobManager::Replay replayOutline(T_JobData &job);
    CJobManager::Replay replayVolumes(T_JobData &job);

    CInkfarnHttp *m_http = nullptr;
    CInkfarnDb *m_db = nullptr;
    CPublicManager *m_public = nullptr;
    QString errorTextValue;
    // Chapters and outline entries the author deleted while their create
    // request was still unanswered (local ids): the create's answer brings
    // the service id, and the delete goes out with it.
    QSet<int> m_chaptersDeletedBeforeId;
    QSet<int> m_outlinesDeletedBeforeId;
    // Books (local ids) whose import is still queueing its chapters: none of
    // their jobs is sent before the import has queued them all.
    QSet<int> m_importsQueuing;
    InkfarnError importBook(const QString &path);
    void removeCreatedBookOnService(int bookId);
};

#endif // CBOOKJOBMANAGER_H
