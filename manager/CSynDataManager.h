#ifndef CSYNDATAMANAGER_H
#define CSYNDATAMANAGER_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include "records/RemoteRecords.h"
#include <functional>

#include "common/JobType.h"

class CBookJobManager;
class CJobManager;
class QNetworkReply;
class CInkfarnDb;
class CInkfarnHttp;
class CPublicManager;
struct T_Book;

// The download synchronisation: asks the service for the changes made
// elsewhere (the books pass, then the notes pass), applies them one item at a
// time to the store and the shared model without queueing jobs, and confirms
// up to which change it applied.
//
// An item either completes at once or sends one request and waits for its
// reply. The waiting request carries a token in its tag's syn field; only the
// reply with that token advances the list, so stray replies cannot skip an
// item. The list is worked through in a loop, never by recursion.
class CSynDataManager : public QObject
{
    Q_OBJECT
public:
    enum Pass { BookPass = 0, MemoPass = 1, Ended = 2 };
    enum InternalType {
        LoadChapterList = 100001,
        Placeholder = 100002,
        LoadBookList = 100003,
        LoadVolumeList = 100004,
        LoadMemoList = 100005
    };
    static constexpr int kChangeListJob = JobType::ChangeList;
    static constexpr int kConfirmJob = JobType::ChangeConfirm;
    static constexpr int kNotebookBookId = -1024;
    static constexpr int kConfirmSynType = 2;
    static constexpr int kChapterListDelayMs = 500;
    static constexpr int kBatchTextDelayMs = 1000;
    // The service lists at most this many changes at a time; a full page
    // means more may wait behind it.
    static constexpr int kChangePageSize = 500;

    static CSynDataManager *getInstance();


    // ---- the run -------------------------------------------------------------
    void getSynData();
    void setSynData(const QByteArray &body, int listToken);
    void execSynData();
    void execNext();
    // A reply whose request carried a syn token arrived (answered, any code).
    void onSynReply(const T_Http_Custom &tag);
    // A request of the run got no usable answer.
    void onSynReplyLost(const T_Http_Custom &tag);

    // ---- the list --------------------------------------------------------------
    void addSynItem(int changeType, int bookId, int chapterId, int synId,
                    const QString &extra = QString());
    bool hasSynItem(int changeType, int bookId, int chapterId) const;
    void clearSynList();
    void setBookSynCount(T_Book *book);
    void initBookOldData(T_Book *book);

    static void printSynType(const T_SynchronizaTion_SynBookDataItem &item);
    static QString synItemToString(const T_SynchronizaTion_SynBookDataItem &item);
    static QString synTypeName(int changeType);

    // ---- state, for the windows and checks --------------------------------
    int pass() const { return m_pass; }
    int lastSynId() const { return m_lastSynId; }
    int waitToken() const { return m_waitToken; }
    const QList<T_SynchronizaTion_SynBookDataItem> &synList() const { return m_list; }

private slots:
    void onAsynReply(QNetworkReply *reply);

private:
    enum class Step { Advance, Wait };

    CSynDataManager();
    // Registers the change-list answer and the synchronisation hooks with the
    // job manager.
    void attachTo(CJobManager *jobs);

    void runList();
    static void noteRefused(bool ok, const char *what);
    Step awaitAnswer(bool sent, const char *what);
    Step handle(const T_SynchronizaTion_SynBookDataItem &item);
    void completeHead();
    void endPass();
    void endRun();
    void addTextVersionChecks();
    void addMemoListCheck();
    void addLostMemos(const QByteArray &body);
    void abortRun();
    void requestChangeList(bool memoPass);
    void confirm(bool memoPass, int waitToken = 0);
    bool pageAgain(bool memoPass);
    void dropConfirmedChanges();
    int beginWait();
    void countExpectedReplies();
    void completeOldData();
    void saveOpenChapterOf(const T_Book *book);

    // The change types: what each applies to and its handler. The one
    // generic step (handle) finds the book first and passes over an item
    // whose book is not in this store.
    using SynItem = T_SynchronizaTion_SynBookDataItem;
    enum class Subject { None, Book, RecycledBook };
    using Handler = std::function<Step(CSynDataManager *, const SynItem &, T_Book *)>;
    struct ChangeStep
    {
        Subject subject;
        Handler apply;
    };
    static const QHash<int, ChangeStep> &changeSteps();
    T_Book *subjectOf(Subject subject, int bookId) const;

    Step execBookAdd(const SynItem &item, T_Book *);
    Step execBookData(const SynItem &item, T_Book *book);
    Step execBookRecycle(const SynItem &item, T_Book *book);
    Step execChapterAdd(const SynItem &item, T_Book *book);
    Step execChapterMove(const SynItem &item, T_Book *book);
    Step execChapterRecycle(const SynItem &item, T_Book *book, int status);
    Step execChapterDelete(const SynItem &item, T_Book *book);
    Step execChapterContent(const SynItem &item, T_Book *);
    Step execChapterVersions(const SynItem &item, T_Book *book);
    Step execStatistics(const SynItem &item, T_Book *);
    Step execProfile(const SynItem &item, T_Book *);
    Step execMemoAdd(const SynItem &item, T_Book *);
    Step execMemoEdit(const SynItem &item, T_Book *);
    Step execMemoDelete(const SynItem &item, T_Book *);
    Step execOwnWords(const SynItem &item, T_Book *);
    Step execGetChapters(const SynItem &item, T_Book *book);
    Step execOutlineAdd(const SynItem &item, T_Book *book);
    Step execOutlineEdit(const SynItem &item, T_Book *);
    Step execOutlineDelete(const SynItem &item, T_Book *book);
    Step execOutlineMove(const SynItem &item, T_Book *book);
    Step execVolumeAdd(const SynItem &item, T_Book *book);
    Step execVolumeEidt(const SynItem &item, T_Book *book);
    Step execVolumeMove(const SynItem &item, T_Book *book);
    Step execVolumeState(const SynItem &item, T_Book *book, int type);
    Step execBookHardDelete(const SynItem &item, T_Book *book);
    Step execBookRestore(const SynItem &item, T_Book *book);
    Step execLoadChapterList(const SynItem &item, T_Book *book);
    Step execLoadBookList(const SynItem &item, T_Book *);
    Step execLoadVolumeList(const SynItem &item, T_Book *book);
    Step execLoadMemoList(const SynItem &item, T_Book *);

    CInkfarnHttp *m_http = nullptr;
    CPublicManager *m_publicManager = nullptr;
    CInkfarnDb *m_db = nullptr;
    CBookJobManager *m_bookJobs = nullptr;

    TS_SynchronizaTion_SynBookData m_reply;
    QList<T_SynchronizaTion_SynBookDataItem> &m_list = m_reply.list;
    int m_lastSynId = 0;
    int m_pass = Ended;
    bool m_pageFull = false;        // the pass's current page was a full one
    bool m_nextPageDue = false;     // its confirmation is out; the next page follows it
    int m_pageFloor = 0;            // the last change the previous page confirmed
    int m_waitToken = 0;     // syn token of the request the head item waits for
    int m_listToken = 0;     // token of the change-list request that is out
    int m_tokenSeq = 0;
    bool m_looping = false;
    bool m_loopAgain = false;
    // Authors whose books' old data has been completed in this process.
    QSet<int> m_oldDataDone;
    // Authors whose chapter texts' versions were compared in this process.
    QSet<int> m_textVersionsChecked;
};

#endif // CSYNDATAMANAGER_H
