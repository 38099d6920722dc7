/*
 * Checks the shared in-memory model of books, chapters, notes and image downloads by driving the
 * CPublicManager singleton and reading its lists back. That one instance lives through all tests,
 * so init() empties its books and notes before each of them. A test that expects the current time
 * first sets g_now, which the model reads through fixedClock(). The download tests talk to a
 * scripted HTTP server on the loopback address and wait on the event loop, while the others make
 * direct calls and compare at once.
 */
#include <QtTest>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "manager/CJobState.h"
#include "common/CCommonHelper.h"
#include "manager/CPublicManager.h"
#include "ui/app/CUiManager.h"
#include "tst_core.h"
#include "support/Waits.h"

namespace {
// The time that fixedClock() hands to the model. init() does not set it back, so a test moves it
// just before the call whose stamp it checks.
qint64 g_now = 1700000000;
qint64 fixedClock()
{
    return g_now;
}

// A loopback HTTP server answering each path with a scripted status and
// body; it counts the requests per path.
class ScriptedServer : public QTcpServer
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
    };

    explicit ScriptedServer(QObject *parent = nullptr) : QTcpServer(parent)
    {
        // Port 0 lets the system pick a free port, and url() reads the real number from
        // serverPort(). A failed listen is not reported here, so the test checks isListening()
        // itself.
        listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        connect(this, &QTcpServer::newConnection, this, [this]() {
            // One signal may stand for several waiting sockets, hence the loop until null. Each
            // socket is the context object of its own connections, so these end with it.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

    QMap<QString, Answer> answers;
    // Counted before the lookup in answers, so a path with no script is counted too.
    QMap<QString, int> hits;

private:
    // Takes the path from the request line: "GET /head.png HTTP/1.1" splits at the spaces into
    // three parts, and the second is the key. A path without a script gets 404.
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
        const QString path = line.size() > 1 ? QString::fromLatin1(line.at(1)) : QString();
        ++hits[path];
        const Answer a = answers.value(path, Answer{404, "missing"});
        // The two headers tell the client where the body ends and that the next request needs a
        // new connection. The word after the status is free text in HTTP, so X serves for every
        // status.
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Length: "
                           + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
        socket->write(reply);
        // Closes only after the bytes queued by write() have gone out, so the reply is not cut
        // short.
        socket->disconnectFromHost();
    }
};

// The service id is the local id times 100, so local id 5 gives bookId 500 and a test can tell
// which id a lookup used. The number 111 comes back as the book's createTime.
TC_Books_AddBook bookRequest(int localId, const QString &name)
{
    TC_Books_AddBook request(name, 111, 222, "/covers/" + name + ".png");
    request.custom.localBookId = localId;
    request.custom.bookId = localId * 100;
    return request;
}

// Allocates a record that is in no list yet; each caller appends it at once to a book's live or
// recycled chapters.
T_Chapter *chapter(int localId, int chapterId, const QString &name)
{
    auto *c = new T_Chapter;
    c->localId = localId;
    c->chapterId = chapterId;
    c->name = name;
    return c;
}

// Keeps the list order, so comparing the result checks position as well as presence.
QList<int> localIds(const QList<T_Book *> &books)
{
    QList<int> ids;
    for (T_Book *b : books)
        ids << b->localId;
    return ids;
}

QList<int> memoIds(const QList<T_Memo *> &memos)
{
    QList<int> ids;
    for (T_Memo *m : memos)
        ids << m->localId;
    return ids;
}

// Sets nothing but the local id, so a test fills in just the fields its update should act on.
TC_Memo_Edit memoEdit(int localMemoId)
{
    TC_Memo_Edit edit;
    edit.custom.localMemoId = localMemoId;
    return edit;
}
}

// Qt Test runs the private slots in the order of their declaration and calls init() before each
// test, once per row where a matching _data slot supplies rows.
class TestSharedModel : public QObject
{
    Q_OBJECT
private:
    CPublicManager *model = CPublicManager::getInstance();
    QTemporaryDir dataRoot;

    void clearModel()
    {
        model->dropBooks();
        model->dropMemos();
    }

private slots:
    // The data root has to be in place before the download tests, which expect stored images in
    // data/img below it. A failure here keeps the tests of the class from running.
    void initTestCase()
    {
        QVERIFY(dataRoot.isValid());
        CCommonHelper::setDataRoot(dataRoot.path());
        CCommonHelper::setLocalClock(&fixedClock);
    }
    void cleanupTestCase()
    {
        clearModel();
        CCommonHelper::setLocalClock(nullptr);
    }
    void init()
    {
        clearModel();
        CCommonHelper::resetServerClock();
    }

    // Declared ahead of the other tests, so the singleton is read before they change it. The
    // expected uvList holds thirteen "0" strings and is not empty.
    void initialValues()
    {
        QCOMPARE(model, CPublicManager::getInstance());
        QCOMPARE(model->updateType, QString("pc"));
        QCOMPARE(model->updateChannel, QString("0"));
        QCOMPARE(model->updateVersion, 1);
        QCOMPARE(model->clientStatistics().uvList, QStringList(QVector<QString>(13, "0").toList()));
        QCOMPARE(model->todayStatistics().wordCount, 0);
        QCOMPARE(model->currentJob().jobId, 0);
        QCOMPARE(model->authorInfo().style, 1);
        QVERIFY(model->authorInfo().isBindPhone);
        QCOMPARE(model->creationConf().fontSize, 14);
        QCOMPARE(model->systemConf().hideKey, QString("Ctrl+Shift+N"));
        QVERIFY(model->sensitiveWordEngine());
        QVERIFY(model->nameListCache().isEmpty());
    }

    void addBookRules_data()
    {
        QTest::addColumn<int>("localId");
        QTest::addColumn<bool>("added");
        QTest::newRow("zero refused") << 0 << false;
        QTest::newRow("negative refused") << -3 << false;
        QTest::newRow("five added") << 5 << true;
    }
    // A local id of zero or below is refused with null and leaves the list as it was, here just
    // book 9. An accepted book goes to the front: 5 added after 9 gives {5, 9}.
    void addBookRules()
    {
        QFETCH(int, localId);
        QFETCH(bool, added);
        model->authorInfo().uid = 77;
        model->addBook(bookRequest(9, "older"));
        TC_Books_AddBook request = bookRequest(localId, "new");
        request.isImport = 1;
        T_Book *book = model->addBook(request);
        QCOMPARE(book != nullptr, added);
        if (!added) {
            QCOMPARE(localIds(model->bookList()), QList<int>{9});
            return;
        }
        QCOMPARE(localIds(model->bookList()), (QList<int>{5, 9}));
        QCOMPARE(model->getBookByLocalId(5), book);
        QCOMPARE(book->bookId, 500);
        QCOMPARE(book->bookName, QString("new"));
        QCOMPARE(book->authorId, 77);
        QCOMPARE(book->createTime, 111);
        QVERIFY(book->isImporting);
        QCOMPARE(book->localCover, QString("/covers/new.png"));
        // A new book counts as loaded from the start, which lets addChapter() return a record for
        // it straight away.
        QVERIFY(book->isChapterLoaded);
        model->authorInfo().uid = 0;
    }

    // New books go to the front, so the list reads b, a and, after the append, dup. Both a and dup
    // have local id 1, and the search must return a. Book b gets bookId 0 to show that 0 is
    // matched like other values.
    void lookupsTakeFirstMatch()
    {
        T_Book *a = model->addBook(bookRequest(1, "a"));
        T_Book *b = model->addBook(bookRequest(2, "b"));
        b->bookId = 0;
        auto *dup = new T_Book;
        dup->localId = 1;
        model->bookList().append(dup);
        QCOMPARE(model->getBookByLocalId(1), a);
        QCOMPARE(model->getBookByBookId(0), b);
        QCOMPARE(model->getBookByBookId(100), a);
        QVERIFY(!model->getBookByLocalId(3));
        QVERIFY(!model->getRecycledBookByLocalId(1));
        // The recycled list is never searched by the book lookups.
        model->recycleBook(a);
        QVERIFY(!model->getBookByLocalId(1) || model->getBookByLocalId(1) == dup);
        QCOMPARE(model->getRecycledBookByLocalId(1), a);
        QCOMPARE(model->getRecycledBookByBookId(100), a);
    }

    // A miss on either id gives null: getVolume(8, 4) fails on the book although book 3 has a
    // volume 4. Unlike the book lookups, getChapter() searches the recycled list as well as the
    // live one.
    void chapterAndVolumeLookups()
    {
        T_Book *book = model->addBook(bookRequest(3, "c"));
        QVERIFY(!model->getVolume(3, 1));
        auto *volume = new T_Volume;
        volume->localId = 4;
        book->volumeList.append(volume);
        QCOMPARE(model->getVolume(3, 4), volume);
        QVERIFY(!model->getVolume(8, 4));
        T_Chapter *live = chapter(10, 0, "live");
        T_Chapter *recycled = chapter(11, 0, "old");
        book->chapterList.append(live);
        book->recycleChapterList.append(recycled);
        QCOMPARE(model->getChapter(3, 10), live);
        QCOMPARE(model->getChapter(3, 11), recycled);
        QVERIFY(!model->getChapter(3, 12));
        QVERIFY(!model->getChapter(99, 10));
    }

    // Books join the front of the live list but the end of the recycled one: recycling 1 and then
    // 2 reads {1, 2}, while restoring 1 to {3} reads {1, 3}.
    void recycleRestoreAndDelete()
    {
        T_Book *a = model->addBook(bookRequest(1, "a"));
        T_Book *b = model->addBook(bookRequest(2, "b"));
        model->addBook(bookRequest(3, "c"));
        g_now = 1700000500;
        model->recycleBook(a);
        g_now = 1700000600;
        model->recycleBook(b);
        QCOMPARE(localIds(model->bookList()), QList<int>{3});
        QCOMPARE(localIds(model->recycledBookList()), (QList<int>{1, 2}));
        QCOMPARE(a->recyleTime, 1700000500);
        // Recycling a book that is only recycled changes nothing.
        g_now = 1700000900;
        model->recycleBook(a);
        QCOMPARE(localIds(model->recycledBookList()), (QList<int>{1, 2}));
        QCOMPARE(a->recyleTime, 1700000500);
        // Restoring leaves the old stamp on the book, so a non-zero recyleTime does not mean that
        // the book is in the recycled list.
        model->restoreBook(a);
        QCOMPARE(localIds(model->bookList()), (QList<int>{1, 3}));
        QCOMPARE(a->recyleTime, 1700000500);
        // Restoring a book that is not recycled changes nothing.
        model->restoreBook(a);
        QCOMPARE(localIds(model->bookList()), (QList<int>{1, 3}));
        // Each delete works on its own list. Book 1 is live by now, so this call must leave it
        // alone and only deleteBook() takes it out.
        model->deleteRecycledBook(a);
        QCOMPARE(localIds(model->bookList()), (QList<int>{1, 3}));
        model->deleteBook(a);
        QCOMPARE(localIds(model->bookList()), QList<int>{3});
        model->deleteRecycledBook(b);
        QVERIFY(model->recycledBookList().isEmpty());
        model->deleteBook(nullptr);
        model->recycleBook(nullptr);
    }

    void addChapter_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::newRow("chapters loaded") << true;
        QTest::newRow("chapters not loaded") << false;
    }
    // In both rows the book's count goes from 2 to 3 and its update time becomes the clock value;
    // only the loaded row yields a chapter record to check.
    void addChapter()
    {
        QFETCH(bool, loaded);
        QVERIFY(!model->addChapter(nullptr, TC_Chapter_Create()));
        T_Book *book = model->addBook(bookRequest(6, "b"));
        book->isChapterLoaded = loaded;
        // The count is a stored number raised by one, not the size of chapterList, to which this
        // test has added nothing.
        book->chapterCount = 2;
        TC_Chapter_Create request(6, 600, 2, 200, 1000, 3, "chapter three");
        request.custom.localChapterId = 44;
        request.custom.chapterId = 4400;
        g_now = 1700001234;
        T_Chapter *c = model->addChapter(book, request);
        QCOMPARE(book->chapterCount, 3);
        QCOMPARE(book->updateTime, 1700001234);
        // Without a loaded list no record is made: nobody would own it.
        QCOMPARE(c != nullptr, loaded);
        if (!loaded)
            return;
        QVERIFY(book->chapterList.contains(c));
        QCOMPARE(c->localId, 44);
        QCOMPARE(c->chapterId, 4400);
        QCOMPARE(c->localBookId, 6);
        QCOMPARE(c->bookId, 600);
        QCOMPARE(c->localVolumeId, 2);
        QCOMPARE(c->volumeId, 200);
        QCOMPARE(c->orderNum, 3);
        QCOMPARE(c->name, QString("chapter three"));
        // The 1000 given to the request plus the order number 3.
        QCOMPARE(c->createTime, 1003);
        QCOMPARE(c->status, 1);
        QVERIFY(!c->isContentLoaded);
        QCOMPARE(c->wordCount + c->updateTime + c->recycleTime, 0);
        if (!loaded)
            delete c;
    }

    // Tells the reset of one book from the reset of everything. resetBookSynState() zeroes the
    // counters and isSyncing of its book but leaves the job flags up; resetAllSynState() clears
    // isSyncing and isImporting on the books and both job flags.
    void synchronisationState()
    {
        model->addBookSynCount(nullptr);
        model->resetBookSynState(nullptr);
        T_Book *plain = model->addBook(bookRequest(1, "plain"));
        model->addBookSynCount(plain);
        model->addBookSynCount(plain);
        QCOMPARE(plain->synCount, 2);
        QVERIFY(plain->isSyncing);
        plain->synBackCount = 1;
        CUiManager *ui = CUiManager::getInstance();
        // Raised by hand so that the checks after the single reset can show the flags surviving
        // it.
        CJobState::instance()->setSynRunning(true);
        CJobState::instance()->setImportRunning(true);
        model->resetBookSynState(plain);
        QCOMPARE(plain->synCount + plain->synBackCount, 0);
        QVERIFY(!plain->isSyncing);
        QVERIFY(CJobState::instance()->isSynRunning());
        QVERIFY(CJobState::instance()->isImportRunning());

        TC_Books_AddBook request = bookRequest(2, "imported");
        request.isImport = 1;
        T_Book *imported = model->addBook(request);
        model->addBookSynCount(imported);
        model->addBookSynCount(plain);
        model->resetAllSynState();
        QVERIFY(!imported->isImporting && !imported->isSyncing && !plain->isSyncing);
        QVERIFY(!CJobState::instance()->isSynRunning());
        QVERIFY(!CJobState::instance()->isImportRunning());
    }

    // Local id 0 is refused. Notes go in at the front, so adding 1, 2, 3 gives {3, 2, 1} and note
    // 1 sits in row 2; an unknown id gives row -1.
    void notesOrderAndOwnership()
    {
        TC_Memo_Add add;
        add.custom.localMemoId = 0;
        QVERIFY(!model->addMemo(add));
        for (int id : {1, 2, 3}) {
            add.custom.localMemoId = id;
            add.custom.memoId = id * 10;
            add.color = "#FFEEAA";
            add.content = QString("note %1").arg(id);
            add.update_time = 1000 + id;
            QVERIFY(model->addMemo(add));
        }
        QCOMPARE(memoIds(model->memoList()), (QList<int>{3, 2, 1}));
        T_Memo *two = model->getMemoByLocalId(2);
        QCOMPARE(two->updateTime, 1002);
        // A new note takes both stamps from the request's update_time, 1002 for note 2, and not
        // from the clock.
        QCOMPARE(two->colorUpdateTime, 1002);
        QVERIFY(!two->isHold);
        QCOMPARE(model->getMemoByMemoId(30), model->getMemoByLocalId(3));
        QCOMPARE(model->getMemoRow(1), 2);
        QCOMPARE(model->getMemoRow(9), -1);

        TC_Memo_Del del;
        del.custom.localMemoId = 9;
        model->removeMemo(del);
        QCOMPARE(model->memoList().size(), 3);
        // An id that matches no note, 9 or 0 here, must leave all three notes in place.
        del.custom.localMemoId = 0;
        model->removeMemo(del);
        QCOMPARE(model->memoList().size(), 3);
        del.custom.localMemoId = 2;
        model->removeMemo(del);
        QCOMPARE(memoIds(model->memoList()), (QList<int>{3, 1}));
    }

    // Shows which stamps move with which edit. A colour change sets updateTime to the clock and
    // leaves colorUpdateTime at 500, while a content change sets both. Neither moves the note in
    // the list.
    void noteColourAndContent()
    {
        TC_Memo_Add add;
        for (int id : {1, 2}) {
            add.custom.localMemoId = id;
            add.color = "#111111";
            add.update_time = 500;
            model->addMemo(add);
        }
        g_now = 1700002000;
        TC_Memo_Edit edit = memoEdit(1);
        edit.color = "#222222";
        T_Memo *memo = model->updateMemoColor(edit);
        QVERIFY(memo);
        QCOMPARE(memo->color, QString("#222222"));
        QCOMPARE(memo->updateTime, 1700002000);
        QCOMPARE(memo->colorUpdateTime, 500);
        QCOMPARE(memoIds(model->memoList()), (QList<int>{2, 1}));
        // An empty colour keeps the present one. The field stays empty for the content edit below,
        // which reuses this request.
        edit.color.clear();
        model->updateMemoColor(edit);
        QCOMPARE(memo->color, QString("#222222"));
        QVERIFY(!model->updateMemoColor(memoEdit(0)));
        QVERIFY(!model->updateMemoColor(memoEdit(7)));

        g_now = 1700003000;
        edit.content = "changed";
        QCOMPARE(model->updateMemoContent(edit), memo);
        QCOMPARE(memo->content, QString("changed"));
        QCOMPARE(memo->updateTime, 1700003000);
        QCOMPARE(memo->colorUpdateTime, 1700003000);
        QCOMPARE(memoIds(model->memoList()), (QList<int>{2, 1}));
    }

    // In the pinned rows an empty name or a 0 in the last two columns means that the note must
    // keep its old value, not that it is cleared. Local book 4 has bookId 400 through
    // bookRequest().
    void pinAndUnpin_data()
    {
        QTest::addColumn<int>("localBookId");
        QTest::addColumn<int>("localChapterId");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<QString>("bookName");
        QTest::addColumn<QString>("chapterName");
        QTest::addColumn<int>("bookId");
        QTest::addColumn<int>("chapterId");
        QTest::newRow("book and chapter known") << 4 << 40 << true << "Book" << "Ch" << 400 << 4000;
        QTest::newRow("chapter unknown") << 4 << 41 << true << "Book" << "" << 400 << 0;
        QTest::newRow("book not in the list") << 8 << 80 << true << "" << "" << 0 << 0;
        QTest::newRow("no book unpins") << 0 << 40 << false << "" << "" << 0 << 0;
        QTest::newRow("no chapter unpins") << 4 << 0 << false << "" << "" << 0 << 0;
    }
    // Two non-zero local ids pin the note even if the model knows neither of them; either id at 0
    // unpins it.
    void pinAndUnpin()
    {
        QFETCH(int, localBookId);
        QFETCH(int, localChapterId);
        QFETCH(bool, pinned);
        QFETCH(QString, bookName);
        QFETCH(QString, chapterName);
        QFETCH(int, bookId);
        QFETCH(int, chapterId);
        T_Book *book = model->addBook(bookRequest(4, "Book"));
        book->chapterList.append(chapter(40, 4000, "Ch"));
        TC_Memo_Add add;
        add.custom.localMemoId = 1;
        T_Memo *memo = model->addMemo(add);
        // Start from a pinned note so that unpinning shows.
        memo->isHold = true;
        // These values differ from what the rows pass in, so a field that was missed or wrongly
        // cleared shows up. In the row "chapter unknown" the note takes bookId 400 from the model
        // but keeps chapterId 9 and chapterName "old".
        memo->bookId = 9;
        memo->chapterId = 9;
        memo->localBookId = 9;
        memo->localChapterId = 9;
        memo->bookName = "old";
        memo->chapterName = "old";
        memo->x = 5;
        memo->y = 6;
        TC_Memo_Edit edit = memoEdit(1);
        edit.localBookId = localBookId;
        edit.localChapterId = localChapterId;
        edit.x = 12.5f;
        edit.y = 30;
        g_now = 1700004000;
        QCOMPARE(model->updateMemoHold(edit), memo);
        QCOMPARE(memo->isHold, pinned);
        QCOMPARE(memo->updateTime, 1700004000);
        if (pinned) {
            QCOMPARE(memo->localBookId, localBookId);
            QCOMPARE(memo->localChapterId, localChapterId);
            QCOMPARE(memo->x, 12.5f);
            QCOMPARE(memo->y, 30.0f);
            // Names and service ids come from the model only when found.
            QCOMPARE(memo->bookName, bookName.isEmpty() ? QString("old") : bookName);
            QCOMPARE(memo->chapterName, chapterName.isEmpty() ? QString("old") : chapterName);
            QCOMPARE(memo->bookId, bookId ? bookId : 9);
            QCOMPARE(memo->chapterId, chapterId ? chapterId : 9);
        } else {
            // Unpinning clears everything, even in the row where book 4 is known, and ignores the
            // 12.5 and 30 of the request.
            QCOMPARE(memo->localBookId + memo->localChapterId + memo->bookId + memo->chapterId, 0);
            QCOMPARE(memo->x, 0.0f);
            QCOMPARE(memo->y, 0.0f);
            QVERIFY(memo->bookName.isEmpty() && memo->chapterName.isEmpty());
        }
    }

    // Counterpart to the row "book not in the list": with no old names to keep they stay empty,
    // while the pin and the local book id are still set.
    void pinFreshNoteToMissingBookLeavesNamesEmpty()
    {
        TC_Memo_Add add;
        add.custom.localMemoId = 1;
        T_Memo *memo = model->addMemo(add);
        TC_Memo_Edit edit = memoEdit(1);
        edit.localBookId = 5;
        edit.localChapterId = 6;
        model->updateMemoHold(edit);
        QVERIFY(memo->isHold);
        QCOMPARE(memo->localBookId, 5);
        QVERIFY(memo->bookName.isEmpty());
        QVERIFY(memo->chapterName.isEmpty());
    }

    void noteFromServer_data()
    {
        QTest::addColumn<int>("bookId");
        QTest::addColumn<int>("chapterId");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<int>("localChapterId");
        QTest::newRow("live chapter") << 300 << 3001 << true << 31;
        QTest::newRow("recycled chapter") << 300 << 3002 << true << 32;
        QTest::newRow("unknown chapter") << 300 << 3999 << false << 0;
        QTest::newRow("unknown book") << 999 << 3001 << false << 0;
        QTest::newRow("no book id") << 0 << 3001 << false << 0;
    }
    // The service sends its own ids, which the model turns into local ones through the book: 300
    // finds book 3, then 3001 finds chapter 31 among the live chapters or 3002 chapter 32 among
    // the recycled ones. If either step fails the note is not pinned, so 3001 under the unknown
    // book 999 gives nothing.
    void noteFromServer()
    {
        QFETCH(int, bookId);
        QFETCH(int, chapterId);
        QFETCH(bool, pinned);
        QFETCH(int, localChapterId);
        T_Book *book = model->addBook(bookRequest(3, "Three"));
        book->chapterList.append(chapter(31, 3001, "live"));
        book->recycleChapterList.append(chapter(32, 3002, "recycled"));
        TC_Memo_Add add;
        add.custom.localMemoId = 7;
        add.custom.memoId = 70;
        T_Memo *memo = model->addMemo(add);
        TS_Memo_Detail detail;
        detail.id = 71;
        QVERIFY(!model->updateMemoFromServer(detail));
        detail.id = 70;
        detail.color = "#ABCDEF";
        detail.content = "from service";
        // Both stamps are taken from the service, 10 and 9, where the local edits above use the
        // clock.
        detail.update_time = 10;
        detail.color_update_time = 9;
        detail.book_id = bookId;
        detail.chapter_id = chapterId;
        QCOMPARE(model->updateMemoFromServer(detail), memo);
        QCOMPARE(memo->color, QString("#ABCDEF"));
        QCOMPARE(memo->content, QString("from service"));
        QCOMPARE(memo->updateTime, 10);
        QCOMPARE(memo->colorUpdateTime, 9);
        QCOMPARE(memo->isHold, pinned);
        QCOMPARE(memo->localChapterId, localChapterId);
        if (pinned) {
            QCOMPARE(memo->localBookId, 3);
            QCOMPARE(memo->bookId, 300);
            QCOMPARE(memo->bookName, QString("Three"));
            QCOMPARE(memo->chapterId, chapterId);
        }
    }

    // An entry is kept for each accepted address, and its presence alone stops a second request,
    // whether the download is running, done or failed. Only the good reply sets finished and sends
    // the signal.
    void downloadsOncePerAddress()
    {
        ScriptedServer server;
        QVERIFY(server.isListening());
        server.answers["/head.png"] = {200, QByteArray("PNGDATA", 7)};
        server.answers["/broken.png"] = {500, "oops"};
        QSignalSpy finished(model, &CPublicManager::sig_downloadImgFinished);

        const QString ok = server.url("/head.png");
        model->downloadImg(ok);
        // The event loop has not run yet, so this call meets an entry still waiting for its reply.
        // For the same reason finished must be false below: no reply is handled until QTRY_COMPARE
        // lets events through.
        model->downloadImg(ok);
        T_Download_Img *img = model->getDownloadImg(ok);
        QVERIFY(img);
        QVERIFY(!img->finished);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).value<T_Download_Img *>(), img);
        QVERIFY(img->finished);
        QCOMPARE(img->data, QByteArray("PNGDATA"));
        QCOMPARE(server.hits.value("/head.png"), 1);
        // Stored under a digest name in the image folder.
        QVERIFY(img->localPath.startsWith(dataRoot.path() + "/data/img/"));
        QVERIFY(img->localPath.endsWith(".png"));
        QFile stored(img->localPath);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), QByteArray("PNGDATA"));

        const QString bad = server.url("/broken.png");
        model->downloadImg(bad);
        // Waits for the request to reach the server first; otherwise the quiet period could pass
        // before a wrong finish had a chance to appear. The one finish already counted belongs to
        // the first address.
        QTRY_COMPARE(server.hits.value("/broken.png"), 1);
        QVERIFY(waits::nothingHappensFor(
            200, [&] { return finished.count() > 1; }, "a finish reported for a failed download"));
        QVERIFY(model->getDownloadImg(bad));
        QVERIFY(!model->getDownloadImg(bad)->finished);
        model->downloadImg(bad);
        QVERIFY(waits::nothingHappensFor(
            200, [&] { return server.hits.value("/broken.png") > 1; }, "a second request for an address under way"));
        // A later download of the first address still issues no request.
        model->downloadImg(ok);
        QVERIFY(waits::nothingHappensFor(
            200, [&] { return server.hits.value("/head.png") > 1; }, "a request for an address already downloaded"));
    }

    void downloadsRefuseOtherSchemes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("ftp") << "ftp://127.0.0.1/a.png";
        QTest::newRow("no scheme") << "/data/img/a.png";
        QTest::newRow("empty") << "";
        QTest::newRow("qrc") << "qrc:/res/a.png";
    }
    // Refusal shows as a missing entry, since an accepted address gets one at once, even when its
    // download fails later.
    void downloadsRefuseOtherSchemes()
    {
        QFETCH(QString, url);
        model->downloadImg(url);
        QVERIFY(!model->getDownloadImg(url));
    }

    // The suffix is read from the path and lower-cased, so b.JPG gives .jpg. A path without a
    // suffix, or with one like .sh, gives .img, and so does a .png that stands only in the query.
    void downloadFileNamesStayInTheImageFolder_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("plain") << "http://127.0.0.1/a/b.JPG" << ".jpg";
        QTest::newRow("parent folders") << "http://127.0.0.1/../../etc/passwd" << ".img";
        QTest::newRow("encoded") << "http://127.0.0.1/%2e%2e%2fx.png" << ".png";
        QTest::newRow("odd suffix") << "http://127.0.0.1/x.sh" << ".img";
        QTest::newRow("query") << "https://127.0.0.1/p?name=../../x.png" << ".img";
    }
    // Checks the computed name without downloading. It must be 32 hexadecimal digits plus a
    // suffix, directly inside the image folder, so that no part of the address can add or climb a
    // folder level.
    void downloadFileNamesStayInTheImageFolder()
    {
        QFETCH(QString, url);
        QFETCH(QString, suffix);
        const QString path = CPublicManager::downloadImgPath(url);
        const QFileInfo info(path);
        QCOMPARE(info.absolutePath(), QDir(dataRoot.path() + "/data/img").absolutePath());
        QVERIFY(QRegularExpression("^[0-9a-f]{32}\\.[a-z]+$").match(info.fileName()).hasMatch());
        QVERIFY(path.endsWith(suffix));
    }
};

// Returns the number of failed tests, 0 for a pass. There is no QTEST_MAIN here, so the caller
// must have created the application object, which the sockets and waits depend on.
int runSharedModelSuite(int argc, char **argv)
{
    TestSharedModel suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "tst_model.moc"
