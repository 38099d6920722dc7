// The client side of the fault-injection runs: the program's own job code
// (sign-in, book, chapter, note and outline operations, the queue, the
// router, the synchronisation) over its own store, against the local
// service. The campaign and the kill-point tests start it, end it at
// random moments or at a named point of the store, and start it again.
//
// fault_driver <data> <service> <phone> <password-digest> <mode> [options]
//   work  <seed> <operations> <journal>   random operations, each save journalled
//   save  <journal> <fault point>         one book, drained; then a save with the point armed
//   create <fault point>                  a new book with the point armed
//   edit <change> <fault point>           one book, drained; then a chapter rename,
//                                         a volume rename or a chapter recycle with the point armed
//   drain                                 sends every queued job and synchronises
//   twin-chapter <name>                   a chapter of that name in the first book, drained
//   twin-save <name> <text>               saves the text into the live chapter of that name, drained
//   holds <service.db> <text>...          how many of the texts this store and the service lack
//   import <chapters>                     imports a book of that many chapters while the
//                                         synchronisation timer ticks, drained
//   notebook [fault point]                the first sign-in's tutorial notebook, the point armed
//   check <service.db> <journal>          prints the figures as one JSON line
#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTranslator>

#include <cstdio>
#include <unistd.h>

#include "support/ScriptedHttpServer.h"

#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "db/CFaultPoint.h"
#include "db/CInkfarnDb.h"
#include "db/CStoreDiskSync.h"
#include "manager/CBookJobManager.h"
#include "remote/CInkfarnHttp.h"
#include "manager/CJobManager.h"
#include "manager/CNoteBookManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSynDataManager.h"
#include "manager/CThreadImportBook.h"
#include "ui/app/CUiManager.h"
#include "ui/common/CModalRunner.h"

#include "FaultTexts.h"
#include "manager/CJobState.h"

namespace {

int fail(const char *step)
{
    std::fprintf(stderr, "fault driver: %s\n", step);
    return 1;
}

int scalarInt(const QString &sql, const QString &connection = QString())
{
    QSqlQuery query(connection.isEmpty() ? QSqlDatabase::database()
                                         : QSqlDatabase::database(connection));
    return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
}

int pendingJobs()
{
    return scalarInt(QStringLiteral("select count(*) from tb_job"));
}

// One line per event, written through at once: the driver may end any
// moment after it.
void journal(const QString &path, const QString &line)
{
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    file.write(line.toUtf8() + '\n');
    file.flush();
    ::fsync(file.handle());
}

// Save numbers grow over every run of one journal: the runs follow each
// other, so the lines written so far are a number no earlier save reached.
int journalLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    return file.readAll().count('\n');
}

class Driver
{
public:
    Driver(const QStringList &args) : m_args(args) {}

    // As the program starts with automatic sign-in: the session the store
    // keeps, no new one.
    bool resumeStoredSession()
    {
        TS_Author_Info &author = CPublicManager::getInstance()->authorInfo();
        TS_SynchronizaTion_SynData versions;
        T_SysRow row;
        CInkfarnDb *db = CInkfarnDb::getInstance();
        if (!db->getSysData(author, versions, row) || author.uid < 1
            || !db->getUserData(author.uid, author, CPublicManager::getInstance()->userConf())
            || author.token.isEmpty())
            return false;
        CInkfarnHttp *http = CInkfarnHttp::getInstance();
        http->setToken(author.token);
        http->setUniqueCode(author.uniqueCode);
        http->setSessionCode(author.uid, author.uniqueCode);
        return true;
    }

    bool signIn()
    {
        CJobManager *jobs = CJobManager::getInstance();
        const bool resume = qEnvironmentVariableIsSet("INKFARN_FAULT_RESUME_SESSION");
        // The service may be restarting: try for a while.
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            if (resume && resumeStoredSession())
                break;
            TC_Author_Login login;
            login.phone = m_args.at(3);
            login.password = m_args.at(4);
            TS_Author_Login signedIn;
            jobs->author_login(login, signedIn, resume);
            if (signedIn.head.code == 200)
                break;
            if (waited.elapsed() > 20000)
                return false;
            QTest::qWait(200);
        }
        CPublicManager::getInstance()->systemConf().isNotebook = 1;
        CJobState::instance()->setSignInState(CJobState::SignedIn);
        CBookJobManager::getInstance()->loadBookList();
        for (T_Book *book : CPublicManager::getInstance()->bookList()) {
            if (!jobs->getChapterList(book))
                return false;
            CInkfarnDb::getInstance()->getVolumeList(book);
        }
        return true;
    }

    QList<T_Chapter *> chapters() const
    {
        QList<T_Chapter *> all;
        for (T_Book *book : CPublicManager::getInstance()->bookList()) {
            for (T_Chapter *chapter : book->chapterList) {
                if (chapter->status == 1)
                    all.append(chapter);
            }
        }
        return all;
    }

    T_Book *newBook(int serial)
    {
        const int now = int(CCommonHelper::currentServerTime());
        TC_Books_AddBook add(QStringLiteral("故障书%1-%2").arg(serial).arg(QRandomGenerator::global()->generate() % 100000),
                             now, now, QString());
        if (!CJobManager::getInstance()->books_add(add))
            return nullptr;
        T_Book *book = CPublicManager::getInstance()->getBookByLocalId(add.custom.localBookId);
        if (book)
            book->isChapterLoaded = true;
        return book;
    }

    bool newChapter(T_Book *book, int serial) { return newChapter(book, QStringLiteral("第%1章").arg(serial)); }

    bool newChapter(T_Book *book, const QString &name)
    {
        if (!book || book->volumeList.isEmpty())
            return false;
        T_Volume *volume = book->volumeList.first();
        const int now = int(CCommonHelper::currentServerTime());
        int order = 1;
        for (T_Chapter *chapter : book->chapterList) {
            if (chapter->localVolumeId == volume->localId)
                order = qMax(order, chapter->orderNum + 1);
        }
        TC_Chapter_Create create(book->localId, book->bookId, volume->localId, volume->volumeId, now,
                                 order, name);
        return CBookJobManager::getInstance()->chapter_create(create);
    }

    // Saves a text the way the writing window does, journalled before
    // (intent) and after (done).
    bool save(T_Chapter *chapter, int length, const QString &journalPath)
    {
        const int seq = ++m_saveSerial;
        const QString text = FaultTexts::text(chapter->localId, seq, length);
        journal(journalPath, QStringLiteral("intent %1 %2 %3")
                                 .arg(chapter->localId).arg(seq).arg(FaultTexts::digest(text)));
        chapter->content = text;
        chapter->isContentLoaded = true;
        chapter->calcWordCount();
        TC_Chapter_Edit_Content request;
        request.custom.localBookId = chapter->localBookId;
        request.custom.localChapterId = chapter->localId;
        request.content = text;
        request.update_time = int(CCommonHelper::currentServerTime());
        request.isSendToSrv = true;
        if (!CJobManager::getInstance()->chapter_edit_content(request))
            return false;
        journal(journalPath, QStringLiteral("done %1 %2 %3")
                                 .arg(chapter->localId).arg(seq).arg(QDateTime::currentMSecsSinceEpoch()));
        return true;
    }

    bool newNote(int serial)
    {
        TC_Memo_Add memo;
        memo.content = QStringLiteral("便签%1").arg(serial);
        memo.color = QStringLiteral("#FDF1DB");
        memo.update_time = int(CCommonHelper::currentServerTime());
        return CJobManager::getInstance()->memoAdd(memo);
    }

    bool newOutline(T_Book *book, int serial)
    {
        if (!book)
            return false;
        TC_BookOutline_Create outline;
        outline.localBookId = book->localId;
        outline.book_id = book->bookId;
        outline.type = 3;
        outline.order_num = serial;
        outline.title = QStringLiteral("人物%1").arg(serial);
        outline.content = QStringLiteral("设定");
        outline.update_time = int(CCommonHelper::currentServerTime());
        outline.custom.localBookId = book->localId;
        outline.custom.bookId = book->bookId;
        return CBookJobManager::getInstance()->outline_create(outline);
    }

    T_Chapter *chapterNamed(const QString &name) const
    {
        for (T_Chapter *chapter : chapters()) {
            if (chapter->name == name)
                return chapter;
        }
        return nullptr;
    }

    // Saves a text the way the writing window does, not journalled.
    bool saveText(T_Chapter *chapter, const QString &text)
    {
        chapter->content = text;
        chapter->isContentLoaded = true;
        chapter->calcWordCount();
        TC_Chapter_Edit_Content request;
        request.custom.localBookId = chapter->localBookId;
        request.custom.localChapterId = chapter->localId;
        request.content = text;
        request.update_time = int(CCommonHelper::currentServerTime());
        request.isSendToSrv = true;
        return CJobManager::getInstance()->chapter_edit_content(request);
    }

    // A text book of the given number of chapters imported the way the
    // bookshelf does (on the import thread), while the synchronisation
    // timer ticks; its name tells how many chapters it holds.
    int importBook(int chapterCount, const QString &folder)
    {
        const QString name = QStringLiteral("导入书-%1-%2").arg(chapterCount).arg(QRandomGenerator::global()->generate() % 100000);
        const QString path = QDir(folder).filePath(name + QStringLiteral(".txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return fail("import file");
        for (int i = 1; i <= chapterCount; ++i)
            file.write(QStringLiteral("第%1章 起风\n").arg(i).toUtf8()
                       + FaultTexts::text(i, i, 400 + 37 * (i % 11)).toUtf8() + "\n");
        file.close();
        CThreadImportBook import(path);
        import.start();
        while (!import.isFinished()) {
            CJobManager::getInstance()->onSynTimer();  // a timer tick meanwhile
            QTest::qWait(15);
        }
        return QTest::qWaitFor([] { return pendingJobs() == 0; }, 30000) ? 0 : fail("the import did not drain");
    }

    int work(quint32 seed, int operations, const QString &journalPath)
    {
        QRandomGenerator random(seed);
        m_saveSerial = journalLines(journalPath);
        QList<T_Book *> &books = CPublicManager::getInstance()->bookList();
        if (books.isEmpty() && !newBook(0))
            return fail("first book");
        for (int i = 0; i < operations; ++i) {
            const int pick = random.bounded(100);
            T_Book *book = books.at(random.bounded(books.size()));
            QList<T_Chapter *> all = chapters();
            bool ok = true;
            if (pick < 4) {
                ok = newBook(int(seed) + i) != nullptr;
            } else if (pick < 14) {
                ok = newChapter(book, i);
            } else if (pick < 20) {
                ok = newNote(i);
            } else if (pick < 24) {
                ok = newOutline(book, i);
            } else if (!all.isEmpty() && pick < 34) {
                // Two saves of one chapter 5 ms apart: a long text, then a short one.
                T_Chapter *chapter = all.at(random.bounded(all.size()));
                ok = save(chapter, 20000, journalPath);
                QTest::qWait(5);
                ok = ok && save(chapter, 100, journalPath);
            } else if (!all.isEmpty()) {
                T_Chapter *chapter = all.at(random.bounded(all.size()));
                ok = save(chapter, 50 + random.bounded(3000), journalPath);
            }
            if (!ok)
                std::fprintf(stderr, "fault driver: operation %d (%d) was refused\n", i, pick);
            if (random.bounded(4) == 0)
                CJobManager::getInstance()->onSynTimer();  // a timer tick meanwhile
            QTest::qWait(random.bounded(40));
        }
        // Let the queue drain a little before the campaign looks; what is
        // left is the campaign's to find, not a failure of this run.
        if (!QTest::qWaitFor([] { return pendingJobs() == 0; }, 3000))
            std::fprintf(stderr, "fault driver: %d jobs still queued\n", pendingJobs());
        return 0;
    }

    int drain()
    {
        CJobManager *jobs = CJobManager::getInstance();
        CUiManager *ui = CUiManager::getInstance();
        CSynDataManager *sync = CSynDataManager::getInstance();
        // Twice: the answers of the first pass may queue jobs (conflict copies).
        for (int pass = 0; pass < 2; ++pass) {
            CJobState::instance()->setSynRunning(false);
            jobs->beginManualSyn(false);
            if (!QTest::qWaitFor([&] { return pendingJobs() == 0; }, 60000))
                return fail("the queue did not drain");
            // A short run may end unseen: its end, below, is what counts.
            if (!QTest::qWaitFor([&] { return CJobState::instance()->isSynRunning(); }, 3000))
                std::fprintf(stderr, "fault driver: no synchronisation seen running\n");
            if (!QTest::qWaitFor([&] { return sync->pass() == CSynDataManager::Ended && !CJobState::instance()->isSynRunning(); },
                                 30000))
                return fail("the synchronisation did not end");
        }
        return pendingJobs() == 0 ? 0 : fail("jobs left after the drain");
    }

    void startSavesAt(int serial) { m_saveSerial = serial; }

private:
    QStringList m_args;
    int m_saveSerial = 0;
};

// ---- the figures --------------------------------------------------------------

struct Intent
{
    int seq = 0;
    QString digest;
};

int check(const QString &serviceDb, const QString &journalPath)
{
    QJsonObject figures;
    const QString service = QStringLiteral("service");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), service);
        db.setDatabaseName(serviceDb);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            return fail("service store");
    }
    {
        QSqlQuery integrity(QSqlDatabase::database());
        integrity.exec(QStringLiteral("PRAGMA integrity_check"));
        figures.insert(QStringLiteral("clientIntegrity"),
                       integrity.next() ? integrity.value(0).toString() : QStringLiteral("none"));
    }
    {
        QSqlQuery integrity(QSqlDatabase::database(service));
        integrity.exec(QStringLiteral("PRAGMA integrity_check"));
        figures.insert(QStringLiteral("serviceIntegrity"),
                       integrity.next() ? integrity.value(0).toString() : QStringLiteral("none"));
    }
    figures.insert(QStringLiteral("jobs"), pendingJobs());

    // Stranded: objects of this computer that never got their service id.
    int stranded = scalarInt(QStringLiteral("select count(*) from tb_book where bookId < 1"))
                   + scalarInt(QStringLiteral("select count(*) from tb_volume where volumeId < 1"))
                   + scalarInt(QStringLiteral("select count(*) from tb_chapter where chapterId < 1"))
                   + scalarInt(QStringLiteral("select count(*) from tb_memo where memoId < 1"))
                   + scalarInt(QStringLiteral("select count(*) from tb_outline where outlineId < 1"));
    figures.insert(QStringLiteral("stranded"), stranded);

    // Duplicates: service objects made twice for one local object, or more
    // service objects than this computer holds.
    int duplicates =
        scalarInt(QStringLiteral("select count(*) from (select local_id from books where local_id > 0"
                                 " group by author_id, local_id having count(*) > 1)"), service)
        + scalarInt(QStringLiteral("select count(*) from (select local_id from outlines where local_id > 0"
                                   " group by book_id, local_id having count(*) > 1)"), service);
    const int serviceBooks = scalarInt(QStringLiteral("select count(*) from books"), service);
    const int serviceVolumes = scalarInt(QStringLiteral("select count(*) from volumes"), service);
    const int serviceMemos = scalarInt(QStringLiteral("select count(*) from memos"), service);
    const int serviceChapters = scalarInt(QStringLiteral("select count(*) from chapters"), service);
    duplicates += qMax(0, serviceBooks - scalarInt(QStringLiteral("select count(*) from tb_book")));
    duplicates += qMax(0, serviceVolumes - scalarInt(QStringLiteral("select count(*) from tb_volume")));
    duplicates += qMax(0, serviceMemos - scalarInt(QStringLiteral("select count(*) from tb_memo")));
    duplicates += qMax(0, serviceChapters - scalarInt(QStringLiteral("select count(*) from tb_chapter")));
    figures.insert(QStringLiteral("duplicates"), duplicates);
    figures.insert(QStringLiteral("chapters"), serviceChapters);

    // Losses: a chapter whose last saved text is neither in this store nor
    // on the service (as the chapter or as a copy).
    // A save done between the store's last disk sync and a crash of the
    // machine ("rollback <synced ms> <crash ms>") may be lost when it had
    // not reached the service yet: it is not required, only counted.
    QMap<int, int> lastDone;
    QMap<int, int> lastInWindow;
    QMap<int, QList<Intent>> intents;
    QList<QPair<qint64, qint64>> windows;
    QList<QStringList> dones;
    int savesAfterSync = 0;
    QFile file(journalPath);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!file.atEnd()) {
            const QStringList parts = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(' '));
            if (parts.size() >= 4 && parts.at(0) == QLatin1String("intent"))
                intents[parts.at(1).toInt()].append({parts.at(2).toInt(), parts.at(3)});
            else if (parts.size() >= 3 && parts.at(0) == QLatin1String("done"))
                dones.append(parts);
            else if (parts.size() >= 3 && parts.at(0) == QLatin1String("rollback"))
                windows.append({parts.at(1).toLongLong(), parts.at(2).toLongLong()});
        }
    }
    for (const QStringList &parts : qAsConst(dones)) {
        const qint64 at = parts.value(3).toLongLong();
        bool optional = false;
        for (const auto &window : qAsConst(windows))
            optional = optional || (at > window.first && at <= window.second);
        savesAfterSync += optional ? 1 : 0;
        QMap<int, int> &into = optional ? lastInWindow : lastDone;
        into[parts.at(1).toInt()] = qMax(into.value(parts.at(1).toInt()), parts.at(2).toInt());
    }
    QSet<QString> storeTexts;
    {
        QSqlQuery texts(QSqlDatabase::database());
        texts.exec(QStringLiteral("select content from tb_chapter"));
        while (texts.next())
            storeTexts.insert(FaultTexts::digest(texts.value(0).toString()));
    }
    int lostAtCrash = 0;
    QSet<QString> serviceTexts;
    {
        QSqlQuery texts(QSqlDatabase::database(service));
        texts.exec(QStringLiteral("select content from chapters"));
        while (texts.next())
            serviceTexts.insert(FaultTexts::digest(texts.value(0).toString()));
    }
    int losses = 0;
    int checked = 0;
    for (auto it = intents.cbegin(); it != intents.cend(); ++it) {
        const int localId = it.key();
        const int done = lastDone.value(localId);
        QSqlQuery row(QSqlDatabase::database());
        row.prepare(QStringLiteral("select content, chapterId from tb_chapter where localId = ?"));
        row.addBindValue(localId);
        if (!row.exec() || !row.next())
            continue;  // not a chapter of this store any more
        const QString stored = FaultTexts::digest(row.value(0).toString());
        const int chapterId = row.value(1).toInt();
        // The store holds the last save that returned, or a later one that
        // was stored when the driver was ended before it could say so.
        // A chapter whose saves all came after the last disk sync before a
        // crash of the machine owes none of them.
        bool storeOk = done == 0 && lastInWindow.contains(localId);
        for (const Intent &intent : it.value()) {
            if (intent.digest == stored && intent.seq >= done)
                storeOk = true;
        }
        QString serviceText;
        {
            QSqlQuery on(QSqlDatabase::database(service));
            on.prepare(QStringLiteral("select content from chapters where id = ?"));
            on.addBindValue(chapterId);
            if (on.exec() && on.next())
                serviceText = FaultTexts::digest(on.value(0).toString());
        }
        const bool serviceOk = serviceText == stored || serviceTexts.contains(stored);
        ++checked;
        const int optionalSeq = lastInWindow.value(localId);
        if (optionalSeq > done) {
            for (const Intent &intent : it.value()) {
                if (intent.seq == optionalSeq && !storeTexts.contains(intent.digest)
                    && !serviceTexts.contains(intent.digest))
                    ++lostAtCrash;
            }
        }
        if (!storeOk || !serviceOk) {
            ++losses;
            // Which saves the two hold (-1: none of the journal's).
            int storedSeq = -1;
            int serviceSeq = -1;
            for (const Intent &intent : it.value()) {
                if (intent.digest == stored)
                    storedSeq = intent.seq;
                if (intent.digest == serviceText)
                    serviceSeq = intent.seq;
            }
            std::fprintf(stderr,
                         "fault driver: chapter %d lost its text (store %d, service %d):"
                         " last done save %d, store holds save %d, service chapter %d holds save %d\n",
                         localId, int(storeOk), int(serviceOk), done, storedSeq, chapterId, serviceSeq);
        }
    }
    // Names and states of this store that the service never received.
    int mismatches = 0;
    {
        QSqlQuery chapters(QSqlDatabase::database());
        chapters.exec(QStringLiteral("select chapterId, name, status from tb_chapter where chapterId > 0"));
        while (chapters.next()) {
            QSqlQuery on(QSqlDatabase::database(service));
            on.prepare(QStringLiteral("select chapter_name, status from chapters where id = ?"));
            on.addBindValue(chapters.value(0).toInt());
            if (on.exec() && on.next()
                && (on.value(0).toString() != chapters.value(1).toString()
                    || on.value(1).toInt() != chapters.value(2).toInt()))
                ++mismatches;
        }
        QSqlQuery volumes(QSqlDatabase::database());
        volumes.exec(QStringLiteral("select volumeId, volumeName from tb_volume where volumeId > 0"));
        while (volumes.next()) {
            QSqlQuery on(QSqlDatabase::database(service));
            on.prepare(QStringLiteral("select volume_name from volumes where id = ?"));
            on.addBindValue(volumes.value(0).toInt());
            if (on.exec() && on.next() && on.value(0).toString() != volumes.value(1).toString())
                ++mismatches;
        }
    }
    figures.insert(QStringLiteral("mismatches"), mismatches);

    // Imported books holding fewer chapters than their file without being
    // marked incomplete.
    int silentlyPartial = 0;
    {
        QSqlQuery books(QSqlDatabase::database());
        books.exec(QStringLiteral("select localId, bookName, importState from tb_book where bookName like '导入书-%'"));
        while (books.next()) {
            const int expected = books.value(1).toString().section(QLatin1Char('-'), 1, 1).toInt();
            const int held = scalarInt(QStringLiteral("select count(*) from tb_chapter where localBookId = %1")
                                           .arg(books.value(0).toInt()));
            if (held < expected && books.value(2).toInt() != CInkfarnDb::ImportInterrupted) {
                ++silentlyPartial;
                std::fprintf(stderr, "fault driver: book %s holds %d chapters, not marked incomplete\n",
                             qPrintable(books.value(1).toString()), held);
            }
        }
    }
    figures.insert(QStringLiteral("silentlyPartial"), silentlyPartial);
    figures.insert(QStringLiteral("importedBooks"),
                   scalarInt(QStringLiteral("select count(*) from tb_book where bookName like '导入书-%'")));
    figures.insert(QStringLiteral("serviceImportedBooks"),
                   scalarInt(QStringLiteral("select count(*) from books where book_name like '导入书-%'"), service));
    figures.insert(QStringLiteral("incompleteBooks"),
                   scalarInt(QStringLiteral("select count(*) from tb_book where importState = %1")
                                 .arg(int(CInkfarnDb::ImportInterrupted))));
    figures.insert(QStringLiteral("losses"), losses);
    figures.insert(QStringLiteral("lostAtMachineCrash"), lostAtCrash);
    figures.insert(QStringLiteral("savesAfterLastSync"), savesAfterSync);
    figures.insert(QStringLiteral("checkedChapters"), checked);
    std::printf("%s\n", QJsonDocument(figures).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    return 0;
}

// How many of the texts no chapter of this store holds, and how many no
// chapter of the service holds.
int holds(const QString &serviceDb, const QStringList &texts)
{
    const QString service = QStringLiteral("service");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), service);
        db.setDatabaseName(serviceDb);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            return fail("service store");
    }
    const auto missing = [&texts](QSqlDatabase db, const QString &sql) {
        QSet<QString> held;
        QSqlQuery query(db);
        query.exec(sql);
        while (query.next())
            held.insert(query.value(0).toString());
        int lacking = 0;
        for (const QString &text : texts)
            lacking += held.contains(text) ? 0 : 1;
        return lacking;
    };
    const QJsonObject figures{
        {QStringLiteral("missingHere"), missing(QSqlDatabase::database(), QStringLiteral("select content from tb_chapter"))},
        {QStringLiteral("missingOnService"),
         missing(QSqlDatabase::database(service), QStringLiteral("select content from chapters"))}};
    std::printf("%s\n", QJsonDocument(figures).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    return 0;
}

// Every message of the program's code goes to the data folder's driver.log
// (a line each, written through: the driver may be ended any moment), so
// a run the campaign keeps can be read afterwards; warnings also go to
// standard error.
QFile *g_log = nullptr;

void logLine(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    static const qint64 pid = QCoreApplication::applicationPid();
    const QByteArray line = QStringLiteral("%1 %2 %3\n")
                                .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("HH:mm:ss.zzz")))
                                .arg(pid)
                                .arg(text)
                                .toUtf8();
    if (g_log) {
        g_log->write(line);
        g_log->flush();
    }
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fputs(line.constData(), stderr);
}

void logToDataFolder(const QString &data)
{
    g_log = new QFile(QDir(data).filePath(QStringLiteral("driver.log")));
    if (g_log->open(QIODevice::Append))
        qInstallMessageHandler(logLine);
}

// The store as it stands right after each disk sync of its log, as a crash
// of the machine would leave it: copied under a read of its own (no
// checkpoint may then restart the log between the two files' copies) into
// a folder named by the time, which appears whole by a rename.
void keepStoreAtEachSync(const QString &folder)
{
    if (folder.isEmpty())
        return;
    CStoreDiskSync::setAfterSync([folder](const QString &databasePath) {
        // Every save that returned before now is in the log being copied:
        // the copy's time is taken first.
        const qint64 copiedAt = QDateTime::currentMSecsSinceEpoch();
        static int serial = 0;
        const QString connection = QStringLiteral("sync-copy");
        const QString making = QDir(folder).filePath(QStringLiteral("making"));
        QDir(making).removeRecursively();
        QDir().mkpath(making);
        {
            QSqlDatabase db = QSqlDatabase::contains(connection) ? QSqlDatabase::database(connection)
                                                                 : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(databasePath);
            if (!db.isOpen() && !db.open())
                return;
            QSqlQuery read(db);
            read.exec(QStringLiteral("BEGIN"));
            read.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            read.next();
            const QString name = QFileInfo(databasePath).fileName();
            QFile::copy(databasePath, QDir(making).filePath(name));
            if (QFile::exists(databasePath + QStringLiteral("-wal")))
                QFile::copy(databasePath + QStringLiteral("-wal"), QDir(making).filePath(name + QStringLiteral("-wal")));
            read.finish();
            read.exec(QStringLiteral("COMMIT"));
        }
        const QString done = QDir(folder).filePath(
            QStringLiteral("synced-%1-%2").arg(copiedAt).arg(++serial, 6, 10, QLatin1Char('0')));
        QDir().rename(making, done);
        // Only the last two are kept.
        QStringList kept = QDir(folder).entryList({QStringLiteral("synced-*")}, QDir::Dirs, QDir::Name);
        while (kept.size() > 2)
            QDir(QDir(folder).filePath(kept.takeFirst())).removeRecursively();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6)
        return fail("usage: data service phone password-digest mode [options]");
    CCommonHelper::setDataRoot(args.at(1));
    logToDataFolder(args.at(1));
    const int timeoutMs = qEnvironmentVariableIntValue("INKFARN_FAULT_TIMEOUT_MS");
    writeServiceSettings(args.at(2), timeoutMs > 0 ? timeoutMs : 1000);
    if (!CInkfarnDb::getInstance()->init())
        return fail("store");
    QTranslator catalogue;  // the import's chapter headings are in the catalogue
    if (catalogue.load(QStringLiteral(":/res/client.qm")))
        QCoreApplication::installTranslator(&catalogue);
    CModalRunner::setHandler([](QDialog *) { return 0; });
    keepStoreAtEachSync(qEnvironmentVariable("INKFARN_FAULT_SYNC_COPIES"));
    const QString mode = args.at(5);
    if (mode == QLatin1String("check"))
        return args.size() < 8 ? fail("check needs service.db and journal") : check(args.at(6), args.at(7));
    if (mode == QLatin1String("holds"))
        return args.size() < 8 ? fail("holds needs service.db and texts") : holds(args.at(6), args.mid(7));

    Driver driver(args);
    if (!driver.signIn())
        return fail("sign-in");
    if (mode == QLatin1String("work")) {
        if (args.size() < 9)
            return fail("work needs seed, operations and journal");
        return driver.work(args.at(6).toUInt(), args.at(7).toInt(), args.at(8));
    }
    if (mode == QLatin1String("drain"))
        return driver.drain();
    if (mode == QLatin1String("notebook")) {
        // As at a first sign-in on this computer: the store says whether the
        // notebook was made.
        const int uid = CPublicManager::getInstance()->authorInfo().uid;
        CPublicManager::getInstance()->systemConf().isNotebook =
            scalarInt(QStringLiteral("select isNotebook from tb_system_conf where uid = %1").arg(uid));
        CFaultPoint::arm(args.value(6).toUtf8());
        CNoteBookManager::getInstance()->init();
        return 0;
    }
    if (mode == QLatin1String("save") || mode == QLatin1String("create")) {
        if (mode == QLatin1String("create")) {
            CFaultPoint::arm(args.value(6).toUtf8());
            driver.newBook(1);
            return QTest::qWaitFor([] { return pendingJobs() == 0; }, 20000) ? 0 : fail("the new book did not drain");
        }
        T_Book *book = driver.newBook(1);
        if (!book || !QTest::qWaitFor([] { return pendingJobs() == 0; }, 20000))
            return fail("the first book did not drain");
        const QList<T_Chapter *> all = driver.chapters();
        driver.startSavesAt(journalLines(args.value(6)));
        if (all.isEmpty() || !driver.save(all.first(), 300, args.value(6)))
            return fail("first save");
        if (!QTest::qWaitFor([] { return pendingJobs() == 0; }, 20000))
            return fail("the first save did not drain");
        CFaultPoint::arm(args.value(7).toUtf8());
        driver.save(all.first(), 500, args.value(6));
        return 0;
    }
    if (mode == QLatin1String("edit")) {
        T_Book *book = driver.newBook(1);
        if (!book || !QTest::qWaitFor([] { return pendingJobs() == 0; }, 20000))
            return fail("the first book did not drain");
        const QList<T_Chapter *> all = driver.chapters();
        if (all.isEmpty() || book->volumeList.isEmpty())
            return fail("the first book has no chapter");
        T_Chapter *chapter = all.first();
        const QString change = args.value(6);
        CFaultPoint::arm(args.value(7).toUtf8());
        bool done = false;
        if (change == QLatin1String("chapter-name")) {
            TC_Chapter_Edit_Name rename;
            rename.custom.localBookId = book->localId;
            rename.custom.localChapterId = chapter->localId;
            rename.chapter_name = QStringLiteral("改过的章名");
            done = CBookJobManager::getInstance()->chapter_edit_name(rename);
        } else if (change == QLatin1String("volume-name")) {
            TC_Volume_Edit rename;
            rename.custom.localBookId = book->localId;
            rename.custom.localVolumeId = book->volumeList.first()->localId;
            rename.volume_name = QStringLiteral("改过的卷名");
            rename.update_time = int(CCommonHelper::currentServerTime());
            done = CBookJobManager::getInstance()->volume_edit(rename);
        } else if (change == QLatin1String("chapter-recycle")) {
            TC_Chapter_Recycle recycle;
            recycle.custom.localBookId = book->localId;
            recycle.custom.localChapterId = chapter->localId;
            recycle.status = 0;
            done = CBookJobManager::getInstance()->chapter_recycle(recycle, false);
        }
        if (!done)
            return fail("the change was refused");
        return QTest::qWaitFor([] { return pendingJobs() == 0; }, 20000) ? 0 : fail("the change did not drain");
    }
    if (mode == QLatin1String("import"))
        return driver.importBook(qMax(1, args.value(6).toInt()), args.at(1));
    if (mode == QLatin1String("twin-chapter")) {
        if (CPublicManager::getInstance()->bookList().isEmpty() && !driver.newBook(1))
            return fail("first book");
        T_Book *book = CPublicManager::getInstance()->bookList().first();
        if (!driver.chapterNamed(args.value(6)) && !driver.newChapter(book, args.value(6)))
            return fail("twin chapter");
        return QTest::qWaitFor([] { return pendingJobs() == 0; }, 20000) ? 0 : fail("twin chapter did not drain");
    }
    if (mode == QLatin1String("new-book-volume-and-note")) {
        // Made in the moment before a crash of the machine takes the store back.
        T_Book *first = CPublicManager::getInstance()->bookList().value(0);
        if (!first || !CBookJobManager::getInstance()->createVolume(first, false) || !driver.newBook(2)
            || !driver.newNote(1))
            return fail("new book, volume and note");
        return QTest::qWaitFor([] { return pendingJobs() == 0; }, 20000) ? 0 : fail("new objects did not drain");
    }
    if (mode == QLatin1String("twin-save")) {
        T_Chapter *chapter = driver.chapterNamed(args.value(6));
        if (!chapter || !driver.saveText(chapter, args.value(7)))
            return fail("twin save");
        return QTest::qWaitFor([] { return pendingJobs() == 0; }, 20000) ? 0 : fail("twin save did not drain");
    }
    return fail("unknown mode");
}
