/*
 * Prepares the program's singletons for editor tests and offers helpers that count queued jobs and
 * recorded requests. Store::start() has to succeed first, as it sets the data folder, server and
 * database that the rest relies on. reset() then gives a test a fresh in-memory author, and
 * makeBook() adds a book through the job manager and clears the traces of doing so. The clock
 * helpers share one value.
 */
#ifndef EDITORFIXTURE_H
#define EDITORFIXTURE_H

// A signed-in author with a store in a temporary data folder, a scripted
// service on loopback and a book whose chapters the service knows, plus an
// injectable clock.
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "records/HttpRecords.h"
#include "support/ScriptedHttpServer.h"
#include "support/StoreQueries.h"
#include "ui/app/CUiManager.h"
#include "ui/common/CModalRunner.h"
#include "manager/CJobState.h"

namespace editortest {

inline qint64 &clockValue()
{
    // A static inside an inline function is one object for the whole program, so every source file
    // including this header moves the same clock.
    static qint64 value = 1700000000;
    return value;
}

inline qint64 fakeClock()
{
    return clockValue();
}

// Moves the injected clock; it never runs backwards.
inline void setClock(qint64 secs)
{
    clockValue() = secs;
}

inline void advance(qint64 secs)
{
    clockValue() += secs;
}

inline int jobRows(int jobType)
{
    return StoreQueries::count(QStringLiteral("select count(*) from tb_job where jobType = ?"), {jobType});
}

inline int requestsOfType(const ScriptedHttpServer &server, int jobType)
{
    int n = 0;
    for (const RecordedRequest &request : server.requests()) {
        T_Http_Custom tag;
        // The job type travels in the request's userdata header and is decoded with the program's
        // own tag type. Only requests since the last clearRequests() count.
        tag.setUserData(QString::fromLatin1(request.header("userdata")));
        if (tag.jobType == jobType)
            ++n;
    }
    return n;
}

class Store
{
public:
    static constexpr int kUid = 4242;

    bool start()
    {
        if (!m_root.isValid())
            return false;
        // The data root must be set before the database is initialised below, so the store is
        // created in the temporary folder. The service settings likewise wait for the server to
        // start, when its base URL is known.
        CCommonHelper::setDataRoot(m_root.path());
        if (!m_server.start())
            return false;
        ScriptedReply echo = ScriptedReply::envelope(200, QJsonValue::Undefined, QString(), 1700000000);
        echo.echoUserData = true;
        m_server.setDefaultReply(echo);
        writeServiceSettings(m_server.baseUrl(), 3000);
        // Answers every dialog with 0, which is QDialog::Rejected, so no test blocks waiting for a
        // user.
        CModalRunner::setHandler([](QDialog *) { return 0; });
        if (!CInkfarnDb::getInstance()->init())
            return false;
        TS_Author_Info author;
        author.uid = kUid;
        return CInkfarnDb::getInstance()->insertUser(author, T_UserConf());
    }

    // A fresh author state: empty queue and book list, today's record set.
    void reset()
    {
        QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("delete from tb_job"));
        CPublicManager *model = CPublicManager::getInstance();
        // Frees the books in memory, so pointers from an earlier makeBook() are dead after
        // reset(). Their rows stay in the store; only tb_job is emptied.
        qDeleteAll(model->bookList());
        model->bookList().clear();
        TS_Author_Info &author = model->authorInfo();
        author.uid = kUid;
        author.token = QStringLiteral("session-token");
        model->userConf().uid = kUid;
        model->todayStatistics() = T_Statistics();
        model->todayStatistics().date = CCommonHelper::currentDate();
        model->lockConf() = T_LockConf();
        model->writingState() = T_WritingState();
        CJobState::instance()->setSynRunning(true);
        m_server.clearRequests();
    }

    // A book known to the service (ids above 0) with chapters holding text.
    T_Book *makeBook(const QStringList &texts, int bookId = 11)
    {
        CBookJobManager *books = CBookJobManager::getInstance();
        const int now = int(CCommonHelper::currentServerTime());
        TC_Books_AddBook record(QStringLiteral("编辑器之书"), now, now, QString());
        record.custom.bookId = bookId;
        if (!books->books_addLocal(record))
            return nullptr;
        // books_addLocal fills in the local id on the record, which is how the new book is found.
        // The volume and chapter records below hand back their local ids the same way.
        T_Book *book = CPublicManager::getInstance()->getBookByLocalId(record.custom.localBookId);
        TC_Volume_Add volume(book->localId, bookId, -1, 1, now, QStringLiteral("第一卷"), 1);
        // Service ids are derived from the book's: book 11 gets volume 110 and chapters 1101, 1102
        // and so on. With more than 100 chapters they would run into the next book's, as 1201 is
        // also the first chapter of book 12. A bookId of 0 gives 0 throughout, a book the service
        // does not know.
        volume.custom.volumeId = bookId > 0 ? bookId * 10 : 0;
        volume.custom.syn = 1;
        if (!books->volume_add(volume))
            return nullptr;
        for (int i = 0; i < texts.size(); ++i) {
            TC_Chapter_Create chapter(book->localId, bookId, volume.custom.localVolumeId, volume.custom.volumeId,
                                      now, i + 1, QStringLiteral("第%1章").arg(i + 1));
            chapter.custom.chapterId = bookId > 0 ? bookId * 100 + i + 1 : 0;
            chapter.custom.syn = 1;
            if (!books->chapter_create(chapter))
                return nullptr;
            T_Chapter *made = book->getChapter(chapter.custom.localChapterId);
            // The text is set on the record in memory after the chapter was created, and marked as
            // loaded. The word count comes after it because it depends on the content.
            made->content = texts.at(i);
            made->isContentLoaded = true;
            made->calcWordCount();
            made->createTime = now;
            made->updateTime = now;
        }
        // Drops jobs and requests left from building the book, so a test counts only what it
        // causes itself.
        QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("delete from tb_job"));
        m_server.clearRequests();
        return book;
    }

    ScriptedHttpServer &server() { return m_server; }

private:
    // The folder is deleted together with this object, so the Store must outlive all use of the
    // database.
    QTemporaryDir m_root;
    ScriptedHttpServer m_server;
};

} // namespace editortest

#endif // EDITORFIXTURE_H
