#ifndef CSYNDATAMANAGER_H
#define CSYNDATAMANAGER_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include "records/RemoteRecords.h"

class CBookJobManager;
class CJobManager;
class QNetworkReply;
class CInkfarnDb;
class CInkfarnHttp;
class CPublicManager;
class CUiBridge;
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
    enum InternalType { LoadChapterList = 100001, Placeholder = 100002 };
    static constexpr int kChangeListJob = 3010;
    static constexpr int kConfirmJob = 3011;
    static constexpr int kNotebookBookId = -1024;
    static constexpr int kConfirmSynType = 2;
    static constexpr int kChapterListDelayMs = 500;
    static constexpr int kBatchTextDelayMs = 1000;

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
    void abortRun();
    void requestChangeList(bool memoPass);
    void confirm(bool memoPass);
    int beginWait();
    void countExpectedReplies();
    void completeOldData();
    void saveOpenChapterOf(const T_Book *book);

    // Handlers of the change types.
    Step execBookAdd(const T_SynchronizaTion_SynBookDataItem &item);
    Step execBookData(const T_SynchronizaTion_SynBookDataItem &item);
    Step execBookRecycle(const T_SynchronizaTion_SynBookDataItem &item);
    Step execChapterAdd(const T_SynchronizaTion_SynBookDataItem &item);
    Step execChapterMove(const T_SynchronizaTion_SynBookDataItem &item);
    Step execChapterRecycle(const T_SynchronizaTion_SynBookDataItem &item, int status);
    Step execChapterDelete(const T_SynchronizaTion_SynBookDataItem &item);
    Step execChapterContent(const T_SynchronizaTion_SynBookDataItem &item);
    Step execChapterVersions(const T_SynchronizaTion_SynBookDataItem &item);
    Step execStatistics(const T_SynchronizaTion_SynBookDataItem &item);
    Step execProfile(const T_SynchronizaTion_SynBookDataItem &item);
    Step execMemoAdd(const T_SynchronizaTion_SynBookDataItem &item);
    Step execMemoEdit(const T_SynchronizaTion_SynBookDataItem &item);
    Step execMemoDelete(const T_SynchronizaTion_SynBookDataItem &item);
    Step execOwnWords(const T_SynchronizaTion_SynBookDataItem &item);
    Step execGetChapters(const T_SynchronizaTion_SynBookDataItem &item);
    Step execOutlineAdd(const T_SynchronizaTion_SynBookDataItem &item);
    Step execOutlineEdit(const T_SynchronizaTion_SynBookDataItem &item);
    Step execOutlineDelete(const T_SynchronizaTion_SynBookDataItem &item);
    Step execOutlineMove(const T_SynchronizaTion_SynBookDataItem &item);
    Step execVolumeAdd(const T_SynchronizaTion_SynBookDataItem &item);
    Step execVolumeEidt(const T_SynchronizaTion_SynBookDataItem &item);
    Step execVolumeMove(const T_SynchronizaTion_SynBookDataItem &item);
    Step execVolumeState(const T_SynchronizaTion_SynBookDataItem &item, int type);
    Step execRecycledBook(const T_SynchronizaTion_SynBookDataItem &item, bool restore);
    Step execLoadChapterList(const T_SynchronizaTion_SynBookDataItem &item);

    CInkfarnHttp *m_http = nullptr;
    CPublicManager *m_publicManager = nullptr;
    CUiBridge *m_uiManager = nullptr;
    CInkfarnDb *m_db = nullptr;
    CBookJobManager *m_bookJobs = nullptr;

    TS_SynchronizaTion_SynBookData m_reply;
    QList<T_SynchronizaTion_SynBookDataItem> &m_list = m_reply.list;
    int m_lastSynId = 0;
    int m_pass = Ended;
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
