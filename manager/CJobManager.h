#ifndef CJOBMANAGER_H
#define CJOBMANAGER_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

#include "records/DbConfRecords.h"
#include "records/DbJobRecords.h"
#include "records/DbStatisticsRecords.h"
#include "manager/BookExportResult.h"
#include "records/RemoteRecords.h"

class QNetworkReply;
class QTimer;
class CInkfarnDb;
class CInkfarnHttp;
class CPublicManager;
class CSystemManager;
class CUiBridge;
class CUserJobManager;
struct T_Book;
struct T_Chapter;
struct T_ContentBlade;

// The job manager: starts the program's data, queues every change, resends
// queued jobs one at a time and routes the service's replies to the manager
// that owns each job type. Windows reach the managers and the store through
// its forwarders.
class CJobManager : public QObject
{
    Q_OBJECT
public:
    // What a replay did with the queued job it was handed.
    enum class Replay {
        Sent,    // its request left; the answer comes through the router
        NotYet,  // it cannot be sent yet (service ids unknown): kept, passed over
        Never    // it can never be sent: dropped from the queue
    };
    using ReplayHandler = std::function<Replay(T_JobData &job)>;
    using ReplyHandler = std::function<void(int jobType, int localBookId, QByteArray &body)>;

    // The parts of the sign-in sequence and of the synchronisation that other
    // managers carry out. Empty hooks are skipped; the book and note loaders
    // fall back to reading the store.
    struct Hooks
    {
        std::function<void()> loadBooks;
        std::function<void()> initNotebook;
        std::function<void()> loadMemos;
        std::function<void()> initIm;
        std::function<void()> logoutIm;
        std::function<void()> checkInRoom;
        std::function<void()> leaveRoom;
        std::function<void()> startSynData;  // a change-list request (job 3010)
        std::function<void()> nextSynData;   // a reply with syn set was handled
        std::function<void()> execSynData;
        std::function<void()> abortSynData;  // the session ended: the run ends
        std::function<void(int changeType, int bookId, int chapterId, int synId)> addSynItem;
    };

    // The book, volume, chapter and note operations behind the forwarders,
    // registered by the managers that carry them out. A forwarder whose
    // operation is not registered reports false.
    struct Operations
    {
        std::function<bool(TC_Books_AddBook &)> books_add;
        std::function<bool(TC_Books_Edit &)> books_edit;
        std::function<bool(TC_Books_Delete &)> books_delete;
        std::function<bool(TC_Books_Delete &)> books_restore;
        std::function<bool(TC_Books_Delete_Hard &)> books_delete_hard;
        std::function<bool(T_Book *)> books_delete_local;
        std::function<T_BookExportResult(T_Book *, const QString &)> books_export;
        std::function<void(const QString &path)> books_import;
        std::function<bool(TC_Chapter_Create &)> chapter_create;
        std::function<bool(TC_Chapter_Edit_Name &)> chapter_edit_name;
        std::function<bool(TC_Chapter_Edit_Content &)> chapter_edit_content;
        std::function<bool(TC_Chapter_Del &)> chapter_del;
        std::function<bool(TC_Chapter_Recycle &)> chapter_recycle;
        std::function<bool(TC_Chapter_Move &, QMap<int, int>)> chapter_move;
        // Fills the error text when it fails.
        std::function<bool(TC_Chapter_ContentBlade &, QString &error)> chapter_contentBlade;
        std::function<bool(TC_Volume_Add &)> volume_add;
        std::function<bool(TC_Volume_Edit &)> volume_edit;
        std::function<bool(TC_Volume_Delete &)> volume_del_restore;
        std::function<bool(TC_Volume_Move &, QMap<int, int>)> volume_move;
        std::function<bool(TC_Memo_Add &)> memoAdd;
        std::function<bool(TC_Memo_Del &)> memoDel;
        std::function<bool(TC_Memo_Detail &)> memoDetail;
        std::function<bool(TC_Memo_Edit &)> memoEditColor;
        std::function<bool(TC_Memo_Edit &)> memoEditContent;
        std::function<bool(TC_Memo_Edit &)> memoEditHold;
        std::function<bool(TC_BookOutline_Create &)> outline_create;
        std::function<bool(TC_BookOutline_Update &)> outline_update;
        std::function<bool(TC_BookOutline_Delete &)> outline_delete;
        // fromIndex, toIndex: the rows of the book's outline list.
        std::function<bool(TC_BookOutline_Move &, int, int)> outline_move;
    };

    static constexpr int kSyncIntervalMs = 600000;

    static CJobManager *getInstance();

    // ---- start-up, sign-in, quit and sign-out ------------------------------
    bool initData();
    // Loads the signed-in author's data and tells the windows; they call
    // startSession() when the author may go on (the phone is bound).
    bool loadUserData();
    // The signed-in author's work starts: synchronisation and the queue.
    void startSession();
    // False when the author's settings or profile could not be stored.
    [[nodiscard]] bool saveUserData();
    void logoutReset();

    // ---- queue runner and synchronisation ----------------------------------
    void execUserJob();
    void beginAutoSyn();
    void beginManualSyn(bool showProgress);
    void execSynData();
    void addSynData(int changeType, int bookId, int chapterId, int synId);
    void printSData(const T_Http_S *head);

    // ---- writing statistics (CJobManagerStatistics.cpp) ----------------------
    // Stores one update of the day's figures and uploads it; the deltas of
    // the record are reset afterwards.
    void updateStatictics(int uid, T_Statistics &statistics, int type);
    static QString statisticsToString(const T_Statistics &statistics);
    // The JSON text the local statistics page shows.
    void statisticsPageData(QString &pageData);
    QTimer *syncTimer() const { return m_syncTimer; }

    // The job the runner handed out and whose answer it waits for (0: none).
    int inFlightJobId() const { return m_inFlightJobId; }
    // How long an answer to a replay may take before the job counts as lost
    // and becomes sendable again.
    static int answerTimeoutMs();

    // An operation that sent a queued job's request at once (not through the
    // runner) records it here, so that the answer deletes the row only when
    // no later change was folded into it since. For rows that add up (points,
    // statistics) it passes what this request reports; the answer subtracts
    // exactly that.
    void noteRequestSent(const T_Http_Custom &custom);
    void noteAdditiveSent(const T_Http_Custom &custom, const QJsonObject &amounts);
    // A replay that had to wait for its answer outside the router (a blocking
    // request run from the event loop) reports the outcome here.
    // session: the session the request was sent in; the outcome of one of
    // an earlier session changes nothing.
    void replayFinished(const T_Http_Custom &tag, int code, bool transportFailed,
                        quint64 session);

    // Whether a request of that queued job is still open (sent, unanswered,
    // not yet aborted): a job never has two requests under way.
    bool requestOpen(int jobId) const { return m_openRequests.contains(jobId); }

    // Owners of job types register here (inclusive ranges).
    void setReplayHandler(int firstType, int lastType, ReplayHandler handler);
    void setReplyHandler(int firstType, int lastType, ReplyHandler handler);
    Hooks &hooks() { return m_hooks; }
    Operations &operations() { return m_operations; }

    // ---- account forwarders -------------------------------------------------
    void author_sendCode(TC_Author_SendCode &request, TS_Author_SendCode &reply);
    void author_register(TC_Author_Register &request, TS_Author_Register &reply);
    void author_login(TC_Author_Login &request, TS_Author_Login &reply, bool autoLogin);
    void author_editPass(TC_Author_EditPwd &request, TS_Author_EditPwd &reply);
    void author_setNewPwd(TC_Author_SetNewPwd &request, TS_Author_EditPwd &reply);
    void author_wxCodeLogin(TC_Author_WxCodeLogin &request, TS_Author_WxCodeLogin &reply,
                            bool autoLogin);
    void author_wxCodeBind(TC_Author_WxCodeLogin &request, TS_Author_WxCodeLogin &reply);
    void author_pollingWx(TC_Author_PollingWx &request);
    void author_wxBindPhone(TC_Author_WxBindPhone &request, TS_Author_Login &reply);
    void author_info(TC_Author_Info &request, TS_Author_Info &reply);
    void author_updateAuthor(TC_Author_Update &request, TS_Author_Update &reply);
    void author_uploadimg(TC_Author_UploadImg &request, T_Author_uoloadImg &reply);
    [[nodiscard]] int author_bannerList(TC_Author_BannerList &request, TS_Author_BannerList &reply);
    // Asks the service for the forum red-dot state (job type 7).
    void author_htmlRed(T_Http_Custom &custom);

    // ---- store forwarders ---------------------------------------------------
    [[nodiscard]] bool updateCreationConf(const T_CreationConf &conf, int uid);
    [[nodiscard]] bool updateSystemConf(const T_SystemConf &conf, int uid);
    [[nodiscard]] bool updateWriteLock(const T_LockConf &lock, int uid);
    [[nodiscard]] bool books_setLastEditChapter(int localBookId, int localChapterId);
    [[nodiscard]] bool updateBookMoney(int localBookId, double money);
    [[nodiscard]] bool getChapterContent(T_Chapter *chapter);
    [[nodiscard]] bool getChapterList(T_Book *book);
    [[nodiscard]] bool getChapterBlades(int localChapterId, QList<T_ContentBlade *> &list);
    void setBookToTop(T_Book *book, bool toTop);

    // ---- book, volume, chapter and note forwarders ---------------------------
    [[nodiscard]] bool books_add(TC_Books_AddBook &request);
    [[nodiscard]] bool books_edit(TC_Books_Edit &request);
    [[nodiscard]] bool books_delete(TC_Books_Delete &request);
    [[nodiscard]] bool books_restore(TC_Books_Delete &request);
    [[nodiscard]] bool books_delete_hard(TC_Books_Delete_Hard &request);
    [[nodiscard]] bool books_delete_local(T_Book *book);
    // The window chose the file; the result tells the author how it went.
    [[nodiscard]] T_BookExportResult books_export(T_Book *book, const QString &path);
    // The request's book_name holds the path of the text file.
    [[nodiscard]] bool books_import(TC_Books_AddBook &request);
    [[nodiscard]] bool chapter_create(TC_Chapter_Create &request);
    [[nodiscard]] bool chapter_edit_name(TC_Chapter_Edit_Name &request);
    [[nodiscard]] bool chapter_edit_content(TC_Chapter_Edit_Content &request);
    [[nodiscard]] bool chapter_del(TC_Chapter_Del &request);
    [[nodiscard]] bool chapter_recycle(TC_Chapter_Recycle &request);
    // orders: the target volume's order numbers as the tree shows them after
    // the move (local chapter id to order number); empty: worked out from
    // the book.
    [[nodiscard]] bool chapter_move(TC_Chapter_Move &request, QMap<int, int> orders = {});
    [[nodiscard]] bool chapter_contentBlade(TC_Chapter_ContentBlade &request);
    [[nodiscard]] bool volume_add(TC_Volume_Add &request);
    [[nodiscard]] bool volume_edit(TC_Volume_Edit &request);
    [[nodiscard]] bool volume_del_restore(TC_Volume_Delete &request);
    [[nodiscard]] bool volume_move(TC_Volume_Move &request, QMap<int, int> orders);
    [[nodiscard]] bool memoAdd(TC_Memo_Add &request);
    [[nodiscard]] bool memoDel(TC_Memo_Del &request);
    [[nodiscard]] bool memoDetail(TC_Memo_Detail &request);
    [[nodiscard]] bool memoEditColor(TC_Memo_Edit &request);
    [[nodiscard]] bool memoEditContent(TC_Memo_Edit &request);
    [[nodiscard]] bool memoEditHold(TC_Memo_Edit &request);

    // ---- operations the windows call -----------------------------------------
    // (CJobManagerOperations.cpp) A window names what changes by local ids;
    // the request and its job tag are built here. False: refused, nothing
    // stored; the window tells the author.
    // localBookId: the new book's local id.
    [[nodiscard]] bool createBook(const QString &name, const QString &cover, int &localBookId);
    [[nodiscard]] bool editBook(int localBookId, const QString &name, const QString &intro,
                                int channel, int cateId, int cateFid, const QString &cover);
    [[nodiscard]] bool recycleBook(int localBookId);
    [[nodiscard]] bool restoreBook(int localBookId);
    [[nodiscard]] bool deleteBookForGood(int localBookId);
    // The import runs on its own thread and tells the author how it went.
    [[nodiscard]] bool importBook(const QString &path);
    // localChapterId: the new chapter's local id (may stay 0 on success
    // when the store gave none).
    [[nodiscard]] bool createChapter(int localBookId, int localVolumeId, int orderNum,
                                     const QString &name, int &localChapterId);
    [[nodiscard]] bool renameChapter(int localBookId, int localChapterId, const QString &name);
    [[nodiscard]] bool recycleChapter(int localBookId, int localVolumeId, int localChapterId);
    [[nodiscard]] bool restoreChapter(int localBookId, int localVolumeId, int localChapterId);
    // Removes a recycled chapter for good.
    [[nodiscard]] bool deleteChapter(int localBookId, int localChapterId);
    // direction: 0 within a volume, 1 to an earlier volume, 2 to a later one;
    // orders as for chapter_move.
    [[nodiscard]] bool moveChapter(int localBookId, int localChapterId, int localReferenceId,
                                   int localFromVolumeId, int localToVolumeId, int direction,
                                   const QMap<int, int> &orders);
    [[nodiscard]] bool deleteVolume(int localBookId, int localVolumeId);
    [[nodiscard]] bool restoreVolume(int localBookId, int localVolumeId);
    [[nodiscard]] bool renameVolume(int localBookId, int localVolumeId, const QString &name);
    // orders: local volume id to its new order number.
    [[nodiscard]] bool moveVolume(int localBookId, int localFromVolumeId, int localToVolumeId,
                                  const QMap<int, int> &orders);
    // localMemoId: the new note's local id.
    [[nodiscard]] bool addMemo(const QString &text, const QString &color, int &localMemoId);
    // fromSync: the service removed the note; nothing is sent back.
    [[nodiscard]] bool deleteMemo(int localMemoId, bool fromSync);
    // The note's text, colour, pin and place as the shared note holds them;
    // send false: stored and queued, the queue sends it later.
    [[nodiscard]] bool storeMemoText(int localMemoId, bool send);
    [[nodiscard]] bool recolourMemo(int localMemoId, const QString &color);
    [[nodiscard]] bool pinMemo(int localMemoId, int localBookId, int localChapterId, float x,
                               float y);
    [[nodiscard]] bool unpinMemo(int localMemoId);
    // Keeps the text as a saved version of the chapter (the time machine's list).
    [[nodiscard]] bool keepChapterVersion(int localBookId, int localChapterId,
                                          const QString &text, int createTime);
    // orderNum: the new entry's place; the book's outline gains the entry.
    [[nodiscard]] bool createOutline(int localBookId, int type, int orderNum, const QString &text);
    [[nodiscard]] bool updateOutline(int localBookId, int localOutlineId, int type,
                                     const QString &text);
    [[nodiscard]] bool deleteOutline(int localBookId, int localOutlineId);
    // fromRow, toRow: the entries' rows in the book's outline list.
    [[nodiscard]] bool moveOutline(int localBookId, int fromRow, int toRow);
    // The author's own sensitive words, one text; false: not stored.
    [[nodiscard]] bool saveOwnWords(const QString &words);

    // ---- account operations the windows call ---------------------------------
    // (CJobManagerOperations.cpp) Sent at once; the answer's head says how it
    // went (no answer at all: code 0 or a local code). Passwords arrive as
    // their digests.
    [[nodiscard]] T_Http_S requestCode(const QString &phone);
    [[nodiscard]] T_Http_S registerAuthor(const QString &phone, const QString &code,
                                          const QString &passwordDigest);
    [[nodiscard]] T_Http_S signIn(const QString &phone, const QString &passwordDigest,
                                  bool autoLogin);
    [[nodiscard]] T_Http_S resetPassword(const QString &phone, const QString &code,
                                         const QString &passwordDigest);
    [[nodiscard]] T_Http_S changePassword(const QString &oldDigest, const QString &newDigest);
    // Binds a phone to the account signed in by WeChat.
    [[nodiscard]] T_Http_S bindPhone(const QString &phone, const QString &code);
    // url: the address of the WeChat page for that nonce; bind: binding WeChat
    // to the signed-in account rather than signing in.
    [[nodiscard]] T_Http_S weChatAddress(const QString &nonce, bool bind, QString &url);
    // Asks whether the WeChat page was confirmed; the answer comes by signal.
    void pollWeChat(const QString &nonce, bool bind);
    [[nodiscard]] T_Http_S uploadHeadPicture(const QString &path);
    [[nodiscard]] T_Http_S updateProfile(const QString &name, const QString &sex);
    // The profile read again; the answer comes by signal.
    void refreshProfile();
    // The forum's red dot asked for again; the answer comes by signal.
    void askForumNotice();
    // Points the author earned by writing; queued and sent.
    void addPoints(int points);
    // The sign-in page's pictures, fetched into the data folder; the result
    // is the request's own code.
    [[nodiscard]] int fetchBanners(TS_Author_BannerList &reply);

    // ---- system forwarders --------------------------------------------------
    void sensitive_edit(TC_Sensitive_Edit &request);
    void sensitive_get(TC_Sensitive_Get &request);
    void getPersonName(int kinds, int genders, int surnameKinds, int lengths, QStringList &names,
                       int count, const QString &surname);
    void getRandomSurname(int kinds, int surnameKinds, QStringList &names, int count);
    void getToponym(int kinds, QStringList &names, int count, const QString &suffix);
    void getToponymSuffix(int kinds, QStringList &names, int count);
    void getGongName(int kinds, QStringList &names, int count);

    QString lastError() const { return m_lastError; }
    void setLastError(const QString &text) { m_lastError = text; }

public slots:
    void onGetAsynData(QNetworkReply *reply);
    void onRequestStarted(QNetworkReply *reply);
    void onSynTimer();

signals:
    // The service refused a job for good (an HTTP answer such as 413 or 414
    // that a retry would not change): the job is kept with its local
    // change, not sent again until its row changes, and reported once.
    void sig_JobRefused(int jobId, int jobType, int httpStatus);

private:
    CJobManager();

    // What a request carried when it left: the row as it stood, or for rows
    // that add up, the amounts it reported.
    struct SentRecord
    {
        qint64 sentAtMs = 0;
        bool additive = false;
        QJsonObject amounts;
        QString content;
        int createTime = 0;
        int ext1 = 0;
    };

    bool signedIn() const;
    // The service no longer knows the current session (an answer 300 to a
    // request that carried it).
    void signOutAfterInvalidSession(const QString &serviceMessage);
    void endSessionWork();
    // The sign-in that installed session may go on: neither ended nor
    // replaced meanwhile.
    bool sessionStillCurrent(quint64 session) const;
    void endSignedInCall(const T_Http_S &head, quint64 session);
    void startSynchronisation();
    void endSynchronisation();

    // Queue reading: the ids of the author's pending jobs, oldest first (the
    // runner reads the whole row of the one it sends only).
    QList<int> pendingJobIds(int uid, int afterJobId) const;
    bool readJob(int jobId, T_JobData &job) const;
    using JobState = T_JobSettleState;
    bool readJobState(int jobId, const QString &content, JobState *state) const;
    Replay replay(T_JobData &job);
    void runQueueOnce();
    void dispatch(const T_JobData &job, bool recordedByReplay);
    void answerLost(const T_Http_Custom &tag);
    void keepForRetry(int jobId, int code);
    void releaseInFlight(int jobId, bool park);

    // Answer handling.
    void routeReply(int jobType, int localBookId, QByteArray &body);
    // requestStartedAtMs: when the request this answer belongs to started
    // (0 when it is not known); its record is never taken for an old one.
    bool settleAnswered(const T_Http_Custom &tag, int code, qint64 requestStartedAtMs = 0);
    bool settleAdditive(const T_JobData &row, const SentRecord *sent);
    bool settleRow(int jobId);
    SentRecord takeSentRecord(int jobId, bool *found, int *stillOutstanding, qint64 requestStartedAtMs = 0);
    void dropExpiredRecords(int jobId, qint64 requestStartedAtMs);
    static bool isAdditiveType(int jobType);
    static bool deletesRow(int code);

    // One open request per queued job: a request of a job that still has one
    // open is held back (its later change waits folded in the job), unless
    // the open one is past the answer time-out, which is aborted first.
    struct OpenRequest
    {
        QPointer<QNetworkReply> reply;
        QElapsedTimer since;
        bool recorded = false;
    };
    bool admitRequest(const QByteArray &userData);
    void abortRequest(int jobId);
    // When reply was the job's open request: the time it started (ms since
    // the epoch); otherwise 0.
    qint64 closeRequest(int jobId, QNetworkReply *reply);
    void abortOverdueRequests();
    // What follows a stored answer of a queued job: the runner goes on when
    // it waited for it or a later change is still queued.
    void afterAnswer(const T_Http_Custom &tag, int code, bool settled);
    // After a transport error or a retryable answer the queue runs again
    // soon, waiting longer after each failure in a row.
    void scheduleRetry(int jobId);
    void onRetryTimer();
    // One timer for the job in flight and one for the open requests: a
    // timer per request kept thousands of them pending while a queue
    // drained, and every start and stop walked them.
    void onInFlightTimeout();
    void watchOpenRequests();
    void onOpenRequestsTimeout();

    bool claimRecord(int jobId);
    // Nothing in flight, held back or waiting for a retry (sign-in, sign-out).
    void resetRunner();

    QMap<int, OpenRequest> m_openRequests;
    QSet<int> m_heldBack;
    QSet<int> m_retryJobs;
    QSet<int> m_recordedAhead;
    QTimer *m_retryTimer = nullptr;
    int m_retryDelayMs = 0;
    QTimer *m_inFlightTimer = nullptr;
    int m_inFlightTimerJobId = 0;
    QTimer *m_openRequestsTimer = nullptr;

    CUserJobManager *m_userJobManager = nullptr;
    CUiBridge *m_uiManager = nullptr;
    CPublicManager *m_publicManager = nullptr;
    CInkfarnDb *m_db = nullptr;
    CSystemManager *m_systemManager = nullptr;
    CInkfarnHttp *m_http = nullptr;

    QMap<int, int> answeredJobs;
    QMap<int, int> dispatchedJobs;
    QMutex m_mutex;
    QTimer *m_syncTimer = nullptr;
    QString m_lastError;
    bool loginReported = true;

    int m_inFlightJobId = 0;
    QElapsedTimer m_inFlightSince;
    // Jobs whose last attempt failed: sent again at the next timer tick or
    // manual synchronisation, not at once.
    QSet<int> m_parkedJobs;
    QMap<int, QList<SentRecord>> m_sentRecords;
    bool m_runnerActive = false;
    bool m_runAgain = false;

    struct HandlerRange
    {
        int first = 0;
        int last = 0;
        ReplayHandler replay;
        ReplyHandler reply;
    };
    QList<HandlerRange> m_replayHandlers;
    QList<HandlerRange> m_replyHandlers;
    void wireCompetition();
    Hooks m_hooks;
    Operations m_operations;

    // Jobs refused for good, with the row as it stood when refused.
    struct RefusedRow
    {
        QString content;
        int createTime = 0;
        int ext1 = 0;
    };
    QHash<int, RefusedRow> m_refusedJobs;
    QSet<int> m_reportedRefusals;  // each refused job is reported once
    static bool isRefusedForGood(int httpStatus);
    void refuseForGood(const T_Http_Custom &tag, int httpStatus);
    bool stillRefused(const T_JobData &job);
};

#endif // CJOBMANAGER_H
