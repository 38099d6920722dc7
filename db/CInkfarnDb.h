#ifndef CINKFARNDB_H
#define CINKFARNDB_H

#include <QJsonObject>
#include <functional>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "db/CKeptStatement.h"
#include "db/CStoreDiskSync.h"
#include "records/DbBookRecords.h"
#include "records/DbConfRecords.h"
#include "records/DbJobRecords.h"
#include "records/DbLevelRecords.h"
#include "records/DbMemoRecords.h"
#include "records/DbStatisticsRecords.h"
#include "records/RemoteRecords.h"

class QSqlQuery;
class QSqlError;
class CSensitiveWordEngine;

// The program's only access to its local SQLite database: one connection,
// used from the GUI thread only. Every statement binds its values; table and
// column names come from the schema's fixed list. Changes made of several
// statements run inside one transaction.
class CInkfarnDb : public QObject
{
    Q_OBJECT
public:
    static CInkfarnDb *getInstance();
    ~CInkfarnDb() override;

    // ---- life cycle --------------------------------------------------------
    bool init();
    bool createDb(const QString &folder, const QString &fileName);
    bool updateDb(const QString &scriptPath);
    QString databasePath() const;
    QString lastError() const { return m_lastError; }
    // Whether the store is open (the connection its kept statements run on).
    bool isOpen() const;
    // The disk syncs of the store's log since the store was opened.
    int diskSyncCount() const { return m_diskSync.syncCount(); }
    int diskCheckpointCount() const { return m_diskSync.checkpointCount(); }

    // Runs work on the thread that owns the store, waiting for it when called
    // from another thread (the book import): the connection is only ever
    // used from one thread.
    void callInStoreThread(const std::function<void()> &work);

    // Writes of several statements: the outermost begin/end pair is the
    // transaction, nested pairs join it. Callers that write many rows in one
    // step (the book import) wrap them the same way.
    void beginWrite();
    [[nodiscard]] bool endWrite(bool ok);
    // Uses the result of a write that belongs to a larger change: a failed
    // one is logged and, inside a transaction, fails the whole of it.
    void requireWrite(bool ok, const char *what);

    // Runs one statement given as text (the schema and upgrade scripts).
    bool sqlExec(QSqlQuery &query, const QString &sql);
    void dbErrorResult(T_Http_S &head) const;
    int lastInsertId(const QString &table);
    [[nodiscard]] bool deleteRow(const QString &table, const QString &column, int value);
    [[nodiscard]] bool updateTextColumn(const QString &table, const QString &keyColumn, int key,
                          const QString &column, const QString &text);
    [[nodiscard]] bool updateIntColumn(const QString &table, const QString &keyColumn, int key,
                         const QString &column, int value);

    // ---- job queue ---------------------------------------------------------
    [[nodiscard]] bool addJob(T_Http_Custom &custom, const QString &content, int createTime, int ext1);
    [[nodiscard]] bool insertJob(T_Http_Custom &custom, const QString &content, int createTime, int ext1);
    void getUserJobData(T_JobData &job, int uid);
    // The ids of the author's pending jobs after afterJobId, oldest first, at
    // most limit of them; false when the queue could not be read.
    [[nodiscard]] bool pendingJobIds(int uid, int afterJobId, int limit, QList<int> &ids);
    // The row of one job; false when there is none or it could not be read.
    [[nodiscard]] bool readJob(int jobId, T_JobData &job);
    // What an answer is checked against: the job's kind, time and ext1, and
    // whether its text is still the one given; false when there is no row.
    [[nodiscard]] bool readJobState(int jobId, const QString &content, T_JobSettleState &state);
    // Whether a pending edit of the chapter still carries a text to send.
    bool hasPendingChapterText(int localChapterId);
    [[nodiscard]] bool deleteJob(int jobId);
    [[nodiscard]] bool deleteOutlineJobs(int localOutlineId);
    [[nodiscard]] bool clearAllData();
    [[nodiscard]] bool updateLocalJob_User(T_Http_Custom &custom, const QString &content, int createTime, int ext1);
    [[nodiscard]] bool updateLocalJob_Book(T_Http_Custom &custom, const QString &content, int createTime, int ext1);
    [[nodiscard]] bool updateLocalJob_Chapter(T_Http_Custom &custom, const QString &content, int createTime, int ext1);
    [[nodiscard]] bool updateLocalJob_Memo(T_Http_Custom &custom, const QString &content, int createTime, int ext1);
    [[nodiscard]] bool updateLocalJob_Outline(T_Http_Custom &custom, const QString &content, int createTime, int ext1);
    static void copyJsonValue(const QJsonObject &source, QJsonObject &target, const QString &key);

    // ---- service id write-back ---------------------------------------------
    [[nodiscard]] bool updateBookId(int localBookId, int bookId);
    [[nodiscard]] bool updateVolumeId(int localVolumeId, int volumeId);
    [[nodiscard]] bool updateChapterId(int localChapterId, int chapterId);
    [[nodiscard]] bool updateMoveJobChapterId(int localChapterId, int chapterId);
    [[nodiscard]] bool updateMemoId(int localMemoId, int memoId);
    [[nodiscard]] bool updateAllOfOutline(int localOutlineId, int outlineId);

    // ---- books and volumes -------------------------------------------------
    bool loadBookList(int uid, QList<T_Book *> &bookList, QList<T_Book *> &recycleBookList);
    bool getVolumeList(T_Book &book);
    bool getVolumeList(T_Book *book);
    [[nodiscard]] bool insertBook(const TC_Books_AddBook &request);
    [[nodiscard]] bool deleteBook(const T_Http_Custom &custom);
    [[nodiscard]] bool updateBook(const T_Book &book);
    [[nodiscard]] bool updateBook(const T_Book *book);
    [[nodiscard]] bool updateBookTime(int localBookId);
    [[nodiscard]] bool updateBookLastEdit(int localBookId, int localChapterId);
    [[nodiscard]] bool updateBookMoney(int localBookId, double money);
    [[nodiscard]] bool insertVolume(TC_Volume_Add &request);
    [[nodiscard]] bool insertVolumeFromServer(T_Volume &volume);
    [[nodiscard]] bool insertVolumeFromServer(T_Volume *volume);
    [[nodiscard]] bool updateChapterLocalVolumeId(int localVolumeId, int volumeId);
    [[nodiscard]] bool updateVolumeName(const T_Volume &volume);
    [[nodiscard]] bool updateVolumeName(const T_Volume *volume);
    [[nodiscard]] bool updateVolumeOrder(const T_Volume &volume);
    [[nodiscard]] bool updateVolumeOrder(const T_Volume *volume);
    [[nodiscard]] bool updateVolumeStatus(const TC_Volume_Delete &request);

    // ---- chapters and saved versions ---------------------------------------
    bool getChapterList(T_Book &book);
    bool getChapterList(T_Book *book);
    // The local id of the book's stored row for a service chapter, also one
    // that is no longer shown (its days in the recycle bin are over); 0 when
    // the store holds none, -1 when it could not be read.
    int chapterLocalIdByServiceId(int localBookId, int chapterId);
    bool getChapterContent(T_Chapter &chapter);
    bool getChapterContent(T_Chapter *chapter);
    [[nodiscard]] bool insertChapter(const TC_Chapter_Create &request, int orderNum);
    [[nodiscard]] bool insertChapterContent(T_Chapter &chapter);
    [[nodiscard]] bool insertChapterContent(T_Chapter *chapter);
    int insertChapterFromServer(int localBookId, int bookId, int localVolumeId, int volumeId,
                                int chapterId, int orderNum, const QString &name,
                                const QString &content);
    [[nodiscard]] bool deleteChapter(int localChapterId);
    [[nodiscard]] bool updateChapterState(const T_Chapter &chapter);
    [[nodiscard]] bool updateChapterState(const T_Chapter *chapter);
    [[nodiscard]] bool updateChapter(const T_Chapter &chapter);
    [[nodiscard]] bool updateChapter(const T_Chapter *chapter);
    [[nodiscard]] bool updateChapterContent(const T_Chapter &chapter);
    [[nodiscard]] bool updateChapterContent(const T_Chapter *chapter);
    [[nodiscard]] bool updateChapterName(const T_Chapter &chapter);
    [[nodiscard]] bool updateChapterName(const T_Chapter *chapter);
    // Shifts by service ids; the overload with local ids serves chapters that
    // have no service ids yet.
    [[nodiscard]] bool updateChapterOrder(int bookId, int volumeId, int orderNum, int delta);
    [[nodiscard]] bool updateChapterOrderLocal(int localBookId, int localVolumeId, int orderNum, int delta);
    [[nodiscard]] bool insertContentBlade(const TC_Chapter_ContentBlade &request);
    bool getContentBladeList(int localChapterId, QList<T_ContentBlade *> &list);
    [[nodiscard]] bool updateBladeList(int uid, int localBookId, int localChapterId, int bookId, int chapterId,
                         const TS_Chapter_TimeMachine &reply);

    // ---- outline items -----------------------------------------------------
    bool loadOutlineList(T_Book *book);
    [[nodiscard]] bool outline_create(TC_BookOutline_Create &request);
    [[nodiscard]] bool outline_delete(const TC_BookOutline_Delete &request);
    [[nodiscard]] bool outline_update(const TC_BookOutline_Update &request);
    [[nodiscard]] bool outline_id(int localId, int outlineId);
    [[nodiscard]] bool outline_move(int localId, int orderNum);
    [[nodiscard]] bool outline_updateFromServer(const T_Outline &item);
    [[nodiscard]] bool outline_updateFromServer(const T_Outline *item);

    // ---- notes -------------------------------------------------------------
    bool getMemoList(int uid, QList<T_Memo *> *list);
    bool getMemoList(int uid, QList<T_Memo *> &list);
    [[nodiscard]] bool memo_add(int uid, TC_Memo_Add &request);
    [[nodiscard]] bool memo_del(int uid, const TC_Memo_Del &request);
    [[nodiscard]] bool memo_edit(int uid, const T_Memo &memo);
    [[nodiscard]] bool memo_edit(int uid, const T_Memo *memo);

    // ---- service dictionaries ----------------------------------------------
    bool getCateData(TS_Books_Cate &cate);
    bool addCateChild(QSharedPointer<TS_Books_CateList> list, int parentId, int cateId,
                      const QString &name, int channelType);
    [[nodiscard]] bool insertCateList(QSharedPointer<TS_Books_CateList> list);
    [[nodiscard]] bool updateCateData(TS_Books_Cate &cate);
    bool getLevelList(QMap<int, T_LevelItem *> &levels);
    [[nodiscard]] bool insertLevelList(const QJsonObject &level);
    [[nodiscard]] bool updateLevelData(const TS_Im_AllLevels &reply);
    void getPeopleNames(int type, QStringList &names);
    bool getPeopleNameData(TS_Sensitive_NameData &data);
    [[nodiscard]] bool updatePeopleNameData(TS_Sensitive_NameData &data);
    bool getSensitiveWords(int uid, CSensitiveWordEngine *engine);
    bool getSensitiveWordTexts(int uid, QString &normalWords, QString &customWords);
    [[nodiscard]] bool updateSensitiveWords(int uid, const TS_Sensitive_Get &reply);

    // ---- user, settings and system row -------------------------------------
    [[nodiscard]] bool insertUser(const TS_Author_Info &author, const T_UserConf &conf);
    [[nodiscard]] bool insertUserConf(const TS_Author_Info &author, const T_UserConf &conf);
    [[nodiscard]] bool updateUser(const TS_Author_Info &author);
    [[nodiscard]] bool updateUserToken(int uid, const QString &token);
    [[nodiscard]] bool updateUserLevel(int uid, int level, int score);
    bool getUserData(int uid, TS_Author_Info &author, T_UserConf &conf);
    [[nodiscard]] bool updateCreationConf(const T_CreationConf &conf, int uid);
    [[nodiscard]] bool updateSystemConf(const T_SystemConf &conf, int uid);
    [[nodiscard]] bool updateUserConf(const T_UserConf &conf);
    [[nodiscard]] bool updateLockConf(int uid, const T_LockConf &lock);
    bool getSysData(TS_Author_Info &author, TS_SynchronizaTion_SynData &versions);
    // Also hands back the update and first-run columns of the system row.
    bool getSysData(TS_Author_Info &author, TS_SynchronizaTion_SynData &versions, T_SysRow &row);
    [[nodiscard]] bool setLastLogin(int uid);
    [[nodiscard]] bool clearLastLogin();
    [[nodiscard]] bool updateFirstRun(bool firstRun);
    [[nodiscard]] bool updateUserGuide(int progress);

    // ---- writing statistics and usage flags --------------------------------
    [[nodiscard]] bool createStatistics(int uid, const QString &date);
    bool getUserStatistics(int uid, T_Statistics &today);
    [[nodiscard]] bool updateStatistics(int uid, const T_Statistics &deltas, int kind);
    int addStatisticsJob(int uid, const T_Statistics &deltas);
    void getUserStatisticsWeek(int uid, T_StatisticsWeek &week);
    [[nodiscard]] bool updateStatisticsList(int uid, const TS_AuthorCount_UserData &figures);
    [[nodiscard]] bool createClientStatistics(int uid, const QString &date);
    bool getClientStatistics(int uid, T_ClientStatistics &today);
    [[nodiscard]] bool updateClientStatistics(int uid, const T_ClientStatistics &today);

    // ---- the service's version of a chapter's text -------------------------
    // The version of the service's text this computer's text was based on
    // (-1: not known, a save then names none).
    int chapterServiceVersion(int localChapterId);
    bool setChapterServiceVersion(int localChapterId, int version);
    // A new mark for a text about to be sent, kept with the marks of the
    // texts sent since the service last answered; the service tells by
    // them that a stored text of a later version came from this computer
    // as the text's ancestor. Empty when the store refused the write.
    QString markChapterSend(int localChapterId);

    // ---- imports that ended half-way ---------------------------------------
    // ImportStored: every chapter of an import is stored here and on its way
    // to the service, which tells the other computers until it has them all.
    enum ImportState { ImportDone = 0, ImportQueuing = 1, ImportInterrupted = 2, ImportStored = 3 };
    bool setBookImportState(int localBookId, int state);
    int bookImportState(int localBookId);  // -1 when it could not be read
    int chapterCountOfBook(int localBookId);  // -1 when it could not be read
    QList<int> booksOfImportState(int state);
    // True only when the store was read and holds no such book (neither on
    // the shelf nor in the recycle bin).
    bool lacksBook(int localBookId);

private:
    CInkfarnDb();

    // Prepares sql, binds values in order and runs it on query.
    bool exec(QSqlQuery &query, const QString &sql, const QVariantList &values = {});
    void recordError(const QSqlError &error, const QString &sql);
    bool isKnownTable(const QString &table) const;
    bool isKnownColumn(const QString &column) const;
    bool rejectName(const QString &name);
    // Runs every statement; false when any failed.
    bool runScript(const QString &text);
    // Makes the file readable by the author only (0600), its folder 0700.
    static void keepPrivate(const QString &path);
    bool openFile(const QString &path);
    bool ensureSchema();
    // Gives recycled chapters stored without their recycle moment one, and
    // keeps one row per service chapter of the book.
    bool mendChapterRows(int localBookId);
    void addQueueIndexes();

    int m_writeDepth = 0;
    bool m_writeFailed = false;
    bool m_inTransaction = false;

    // Job queue folding: the newest pending row a rule's select finds
    // (-1 when the select failed, 0 when there is none).
    int findPendingRow(const QString &sql, const QVariantList &values, QJsonObject *content);
    bool writeFoldedRow(int jobId, const QJsonObject &content, int createTime);
    // A chapter's pending edit (-1 when the select failed, 0 when there is
    // none), and whether its JSON holds the other key too.
    int findChapterEditRow(const T_Http_Custom &custom, const QString &otherKey, bool *holdsOtherKey);
    QString findChapterEditContent(int jobId);
    // A row whose JSON is one string value at a path ("$.key").
    bool insertJsonJob(T_Http_Custom &custom, const QString &path, const QString &value, int createTime, int ext1);
    bool replaceJsonRow(int jobId, const QString &path, const QString &value, int createTime);
    bool dropPendingJobs(const QString &column, int localId);
    QJsonObject readJsonObject(const QString &text) const;

    // Runs a statement kept prepared; a failure is recorded as any other.
    QSqlQuery *runKept(CKeptStatement &statement, const QVariantList &values);

    QString m_lastError;
    QSqlDatabase m_db;
    CStoreDiskSync m_diskSync;
    // What every queued chapter save runs, prepared once: parsing them
    // again for every job was a tenth of the client's work per save.
    CKeptStatement m_serviceVersionRead{"select serviceVersion from tb_chapter where localId = ?"};
    CKeptStatement m_serviceVersionWrite{
        "update tb_chapter set serviceVersion = ?, sentTokens = '' where localId = ?"};
    CKeptStatement m_sendMarksRead{"select sentTokens from tb_chapter where localId = ?"};
    CKeptStatement m_sendMarksWrite{"update tb_chapter set sentTokens = ? where localId = ?"};
    CKeptStatement m_jobDelete{"delete from tb_job where jobId = ?"};
    // The queue runner's reads.
    CKeptStatement m_pendingJobIds{
        "select jobId from tb_job where uid = ? and jobId > ? order by jobId asc limit ?"};
    CKeptStatement m_jobRow{
        "select jobId, uid, jobType, localBookId, bookId, localVolumeId, volumeId, localChapterId,"
        " chapterId, localMemoId, memoId, content, createTime, ext1 from tb_job where jobId = ?"};
    // What an answer compares with the request it belongs to; the text is
    // compared in the store, not read out.
    CKeptStatement m_jobState{
        "select jobType, createTime, ext1, coalesce(content, '') = coalesce(?, '') from tb_job"
        " where jobId = ?"};
};

#endif // CINKFARNDB_H
