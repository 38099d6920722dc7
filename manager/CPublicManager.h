#ifndef CPUBLICMANAGER_H
#define CPUBLICMANAGER_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include "records/DbBookRecords.h"
#include "records/DbConfRecords.h"
#include "records/DbJobRecords.h"
#include "records/DbMemoRecords.h"
#include "records/DbStatisticsRecords.h"
#include "records/AuthorRecords.h"
#include "records/BookRecords.h"
#include "records/ChapterRecords.h"
#include "records/DictionaryRecords.h"
#include "records/MemoRecords.h"
#include "records/SyncRecords.h"
#include "common/CSensitiveWordEngine.h"

class QNetworkAccessManager;
class QNetworkReply;
class QSoundEffect;

// The writing counters of the open chapter, shared by the editor area, the
// editor's key handler and the status bar; kept by the one-second tick.
struct T_WritingState
{
    int freeSeconds = 0;     // free time after writing began, at most 301 per pause
    int idleRun = 0;         // seconds since typing stopped, up to 301
    int typingSeconds = 0;   // seconds of active typing
    int speedTick = 0;       // ticks since the last speed computation, 0..9
    int lastWordCount = 0;   // word count of the open chapter at the last tick
    int speed = 0;           // words per hour, 0 until first computed
    double bookMoney = 0.0;  // remuneration per thousand words of the open book
    bool isStarted = false;  // writing has begun in the open chapter
    bool isTyping = false;   // the author is typing
    int lastKeyTime = 0;     // server time of the last counted key press
    int windowWords = 0;     // words typed in the current ten-tick window
    int changedWords = 0;    // absolute word-count changes since the last version
    int scoreWords = 0;      // typed words not yet turned into points
    int selectedWords = 0;   // word count of the editor's selection
};

// The typing sounds, created on first need and kept for the program's life.
struct T_TypingSounds
{
    QSoundEffect *typing = nullptr;
    QSoundEffect *deletion = nullptr;
    QSoundEffect *lineBreak = nullptr;
    bool created = false;
};

// One image download of the shared model.
struct T_Download_Img
{
    bool finished = false;  // true once the body has been received
    QString url;            // the address asked for (also the map key)
    QByteArray data;        // the body of the reply
    QString localPath;      // where the body was stored in the image folder
};

// The shared in-memory model of the signed-in author: profile and session,
// settings, books with their volumes, chapters and outline, recycled books,
// notes, dictionaries, today's statistics, the job being sent and the image
// downloads. Every part of the program reads and changes these records in
// place on the GUI thread.
class CPublicManager : public QObject
{
    Q_OBJECT
public:
    // A name list of the random-name engine: loaded flag and the names.
    using NameList = QPair<bool, QStringList>;

    static CPublicManager *getInstance();
    ~CPublicManager() override;

    // ---- records ------------------------------------------------------------
    TS_Author_Info &authorInfo() { return m_author; }
    TS_SynchronizaTion_SynData &synData() { return m_synData; }
    // The book open in the writing window (its local id; 0: none).
    int currentBookId() const { return m_currentBookId; }
    void setCurrentBookId(int localBookId) { m_currentBookId = localBookId; }
    TS_Books_Cate &cateData() { return m_cate; }
    TS_Sensitive_NameData &nameData() { return m_nameData; }
    QList<T_Book *> &bookList() { return m_bookList; }
    QList<T_Book *> &recycledBookList() { return m_recycledBookList; }
    T_JobData &currentJob() { return m_currentJob; }
    T_UserConf &userConf() { return m_userConf; }
    T_CreationConf &creationConf() { return m_userConf.creationConf; }
    T_SystemConf &systemConf() { return m_userConf.systemConf; }
    T_LockConf &lockConf() { return m_userConf.lockConf; }
    T_Statistics &todayStatistics() { return m_todayStatistics; }
    T_ClientStatistics &clientStatistics() { return m_clientStatistics; }
    CSensitiveWordEngine *sensitiveWordEngine() { return &m_sensitiveEngine; }
    QMap<int, NameList *> &nameListCache() { return m_nameListCache; }
    QList<T_Memo *> &memoList() { return m_memoList; }
    // The books (recycled ones too) and the notes held in memory, deleted;
    // the store keeps them.
    void dropBooks();
    void dropMemos();
    T_WritingState &writingState() { return m_writingState; }
    T_TypingSounds &typingSounds() { return m_typingSounds; }

    // The identity reported when asking for an update.
    QString updateType = QStringLiteral("pc");
    QString updateChannel = QStringLiteral("0");
    int updateVersion = 1;
    QString updateVersionName;

    // ---- books --------------------------------------------------------------
    T_Book *getBookByLocalId(int localId) const;
    T_Book *getBookByBookId(int bookId) const;
    T_Book *getRecycledBookByLocalId(int localId) const;
    T_Book *getRecycledBookByBookId(int bookId) const;
    T_Chapter *getChapter(int localBookId, int localChapterId) const;
    T_Volume *getVolume(int localBookId, int localVolumeId) const;
    T_Book *addBook(const TC_Books_AddBook &request);
    void recycleBook(T_Book *book);
    void restoreBook(T_Book *book);
    void deleteBook(T_Book *book);
    void deleteRecycledBook(T_Book *book);
    // The new chapter record in the book's list; null when the list is not
    // loaded (only the count is raised then) or there is no book.
    T_Chapter *addChapter(T_Book *book, const TC_Chapter_Create &request);

    // ---- synchronisation state of books -------------------------------------
    void addBookSynCount(T_Book *book);
    void resetBookSynState(T_Book *book);
    void resetAllSynState();

    // ---- notes --------------------------------------------------------------
    T_Memo *getMemoByLocalId(int localId) const;
    T_Memo *getMemoByMemoId(int memoId) const;
    int getMemoRow(int localId) const;
    T_Memo *addMemo(const TC_Memo_Add &request);
    void removeMemo(const T_Http_Custom &custom);
    template<typename Request>
    void removeMemo(const Request &request) { removeMemo(request.custom); }
    T_Memo *updateMemoColor(const TC_Memo_Edit &request);
    T_Memo *updateMemoContent(const TC_Memo_Edit &request);
    T_Memo *updateMemoHold(const TC_Memo_Edit &request);
    T_Memo *updateMemoFromServer(const TS_Memo_Detail &detail);

    // ---- images -------------------------------------------------------------
    // Starts one download per address for the life of the program; only
    // http and https addresses are fetched.
    void downloadImg(const QString &url);
    T_Download_Img *getDownloadImg(const QString &url) const;
    // The file a downloaded image of this address is stored in.
    static QString downloadImgPath(const QString &url);

signals:
    void sig_downloadImgFinished(T_Download_Img *img);

public slots:
    void onDownLoadImgFinished(QNetworkReply *reply);

private:
    CPublicManager();
    T_Memo *findMemoForEdit(const T_Http_Custom &custom) const;
    static T_Book *findByLocalId(const QList<T_Book *> &list, int localId);
    static T_Book *findByBookId(const QList<T_Book *> &list, int bookId);
    static bool isDownloadableUrl(const QString &url);

    TS_Author_Info m_author;
    TS_SynchronizaTion_SynData m_synData;
    int m_currentBookId = 0;
    TS_Books_Cate m_cate;
    TS_Sensitive_NameData m_nameData;
    QList<T_Book *> m_bookList;
    QList<T_Book *> m_recycledBookList;
    T_JobData m_currentJob;
    T_UserConf m_userConf;
    T_Statistics m_todayStatistics;
    T_ClientStatistics m_clientStatistics;
    CSensitiveWordEngine m_sensitiveEngine;
    QMap<int, NameList *> m_nameListCache;
    QList<T_Memo *> m_memoList;
    QNetworkAccessManager *m_imageLoader = nullptr;
    QMap<QString, T_Download_Img *> m_images;
    T_WritingState m_writingState;
    T_TypingSounds m_typingSounds;
};

Q_DECLARE_METATYPE(T_Download_Img *)

#endif // CPUBLICMANAGER_H
