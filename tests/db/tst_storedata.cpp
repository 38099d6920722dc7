/*
 * Checks the store's database class by writing through one route and reading back through another:
 * a value goes in by a db method and is read by plain SQL, or a row is planted by SQL and loaded
 * by a method. StoreFixture opens the store before each test, and the helpers in the unnamed
 * namespace plant books and chapters in states that the db methods would not easily produce.
 * Several tests break the schema on purpose, by dropping or renaming a table or by adding a
 * trigger that aborts, to see that a failed write is reported and leaves the old rows. Expected
 * ids and row counts rely on that reopening, so a test must not depend on rows left by another.
 */
#include <QJsonArray>

#include "StoreFixture.h"
#include "common/JobType.h"
#include "db/CLockPassword.h"
#include "common/CSensitiveWordEngine.h"
#include "common/TextRules.h"

namespace {
// The uid that owns nearly all planted rows. Tests pass another number, such as 99, where they
// need an author who owns none of them.
constexpr int kAuthor = 7;

// Reads the clock of CCommonHelper instead of the system clock, so a test that replaces the local
// clock, as recycleWindow does, gets times that agree with the ones the store compares against.
// The value is in seconds.
int now()
{
    return int(CCommonHelper::currentServerTime());
}

// Plants a book by plain SQL, so the name is stored exactly as given, outer blanks included. The
// returned id is the highest localId in the table, which is the new row only because rows are
// added one at a time with rising ids.
int addBook(const QString &name, int status = 1, int updateTime = 0)
{
    StoreFixture::run("insert into tb_book(authorId,bookName,status,updateTime) values(?,?,?,?)",
                      {kAuthor, name, status, updateTime});
    return StoreFixture::scalar("select max(localId) from tb_book").toInt();
}

// The name is padded with two blanks on each side on purpose: order number 1 is stored as "  c1
// ", and a load is expected to give "c1". The service ids default to 0, while recycleTime has no
// default because status 0 has a meaning only together with it.
int addChapter(int localBook, int orderNum, int status, int recycleTime, int wordCount = 0,
               int bookId = 0, int volumeId = 0, int localVolumeId = 0)
{
    StoreFixture::run("insert into tb_chapter(localBookId,bookId,volumeId,localVolumeId,orderNum,"
                      "name,content,wordCount,status,recycleTime) values(?,?,?,?,?,?,?,?,?,?)",
                      {localBook, bookId, volumeId, localVolumeId, orderNum,
                       QString("  c%1  ").arg(orderNum), "text", wordCount, status, recycleTime});
    return StoreFixture::scalar("select max(localId) from tb_chapter").toInt();
}

// Keeps count equal to the length of the array, which the category methods read together. A count
// of 0 still gives a list object, so a channel without categories is passed as an empty list and
// not as a null pointer.
QSharedPointer<TS_Books_CateList> cateList(int count)
{
    QSharedPointer<TS_Books_CateList> list(new TS_Books_CateList);
    list->count = count;
    list->items = makeSharedArray<T_Books_CateItem>(count);
    return list;
}

// Gives a record with a recognisable token, which firstSignInRows later expects to read back.
// Fields that a test cares about, such as sign or userLevel, are set by the test afterwards.
TS_Author_Info author(int uid)
{
    TS_Author_Info info;
    info.uid = uid;
    info.authorName = "Pen";
    info.token = "secret-token";
    info.uniqueCode = "code";
    return info;
}
} // namespace

// Qt Test runs each private slot as a test, except init and the slots ending in _data. A _data
// slot fills a table, and the test of the same name runs once for each of its rows and fetches the
// columns by name.
class TestStoreData : public QObject
{
    Q_OBJECT
    StoreFixture store;

private slots:
    // Runs before each test and before each data row. Tests count on this, for example when they
    // address the first inserted book as localId 1 or expect exactly two jobs. If opening fails,
    // Qt Test does not run the test itself.
    void init()
    {
        QVERIFY(store.open());
    }

    // ---- texts -------------------------------------------------------------

    void textsRoundTrip_data()
    {
        // The rows hold text that breaks when a statement or a JSON value is put together by
        // pasting. With chained QString::arg calls, for instance, a "%1" inside an inserted text
        // would be replaced by the next argument; a bound value passes unchanged.
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes") << QString("it's \"quoted\" ''");
        QTest::newRow("placeholders") << QString("%1 and %12 and %2%1");
        QTest::newRow("chinese") << QString::fromUtf8("第一章 山雨欲来、风满楼；“引号”");
        QTest::newRow("sql") << QString("x'); drop table tb_job; --");
        // 1 << 20 is 1048576 characters. The character takes three bytes in UTF-8, so the column
        // receives about 3 MB, which shows that no length limit cuts the text.
        QTest::newRow("1 MB") << QString(1 << 20, QChar(0x6587));
    }
    // A chapter's pending edit is folded by the store: whatever the text
    // holds, the row reads back as the last text with the pending name kept,
    // and a row that is no JSON gives way to the change.
    void chapterEditFoldKeepsTextAndName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pendingRow");  // written by hand first; empty = none
        QTest::addColumn<QString>("name");        // of a rename queued between the texts; empty = none
        // The text itself looks like a piece of the stored JSON. A fold that searched the row for
        // the characters "name": instead of parsing or escaping properly would take the chapter's
        // own words for a pending name.
        QTest::newRow("quoted key inside the text")
            << QString("he wrote \"name\":\"x\" and {\"content\":1}") << QString() << QString();
        QTest::newRow("quoted key inside the text, name pending")
            << QString("\"name\":\"fake\"") << QString() << QString("Real");
        QTest::newRow("escapes and controls")
            << QString("back\\slash\ttab\nline\r") + QChar(1) + QChar(0x1f) << QString() << QString();
        // The four escaped bytes are one character that QString keeps as two UTF-16 units.
        // Escaping or cutting unit by unit could split the pair and spoil the text.
        QTest::newRow("outside the basic plane, name pending")
            << QString::fromUtf8("笔\xF0\x9F\x96\x8B第一章") << QString() << QString::fromUtf8("第“一”章");
        QTest::newRow("empty text") << QString("") << QString() << QString();
        QTest::newRow("row that is no JSON") << QString("text") << QString("{broken") << QString();
        // The planted row has a name key but is not valid JSON as a whole. The name column is
        // empty here, so the test expects the folded row to carry no name at all instead of a
        // rescued fragment.
        QTest::newRow("row with a name that is no JSON")
            << QString("text") << QString("\"name\":{broken") << QString();
    }
    // Queues a text, optionally a rename, and then the final text for the same chapter, at times
    // 1, 2 and 3. All of them must end in one row that keeps its jobId, takes the last text and
    // the last time, and still holds the rename that came in between.
    void chapterEditFoldKeepsTextAndName()
    {
        QFETCH(QString, text);
        QFETCH(QString, pendingRow);
        QFETCH(QString, name);
        CInkfarnDb *db = store.db();
        T_Http_Custom tag;
        tag.uid = kAuthor;
        tag.localChapterId = 3;
        // The planted row has to match on uid, job type and chapter, otherwise the first addJob
        // would open a second row and the later count of 1 would fail.
        if (!pendingRow.isEmpty())
            QVERIFY(store.run("insert into tb_job(uid,jobType,localChapterId,content,createTime) values(?,?,3,?,1)",
                              {kAuthor, JobType::ChapterEdit, pendingRow}));
        tag.jobType = JobType::ChapterEditContent;
        QVERIFY(db->addJob(tag, QString("first"), 1, 0));
        // addJob writes the id of the row into the tag. It is saved here because the tag is
        // reused, and the last call must report the same id to prove that it folded into the
        // existing row.
        const int jobId = tag.jobId;
        if (!name.isEmpty()) {
            tag.jobType = JobType::ChapterRename;
            QVERIFY(db->addJob(tag, name, 2, 0));
        }
        tag.jobType = JobType::ChapterEditContent;
        QVERIFY(db->addJob(tag, text, 3, 0));
        QCOMPARE(tag.jobId, jobId);
        QCOMPARE(store.count("tb_job"), 1);
        // The row is parsed and not compared as a string, so the order of the keys and the chosen
        // form of escaping do not matter, only the values.
        const QJsonObject row = QJsonDocument::fromJson(
            store.scalar("select content from tb_job where jobId = ?", {jobId}).toString().toUtf8()).object();
        QCOMPARE(row.value("content").toString(), text);
        // A missing key and an empty name both read as an empty string through value(), so
        // contains() is needed to tell that no name was added when no rename was queued.
        QCOMPARE(row.contains("name"), !name.isEmpty());
        QCOMPARE(row.value("name").toString(), name);
        QCOMPARE(store.scalar("select createTime from tb_job where jobId = ?", {jobId}).toInt(), 3);
    }

    // Sends the same text through each of these writes in turn and reads it back. Updates append a
    // mark such as "!" or "?" to the text, so an update that succeeds without changing anything is
    // caught.
    void textsRoundTrip()
    {
        QFETCH(QString, text);
        CInkfarnDb *db = store.db();
        // Reads the first row of a query without parameters. That is enough while the table holds
        // a single row; once a second row exists, the checks below select by id instead.
        auto column = [](const QString &sql) { return StoreFixture::scalar(sql).toString(); };

        T_Http_Custom tag;
        tag.uid = kAuthor;
        tag.jobType = JobType::ChapterEditContent;
        tag.localChapterId = 3;
        QVERIFY(db->addJob(tag, text, 1, 0));
        // The second edit of the same chapter folds into the first job, which is why the select
        // below needs no condition: tb_job still has one row.
        tag.jobType = JobType::ChapterEditContent;
        QVERIFY(db->addJob(tag, text, 2, 0));
        QCOMPARE(QJsonDocument::fromJson(column("select content from tb_job").toUtf8())
                     .object().value("content").toString(), text);
        // insertJob stores the text as it is, while a chapter edit wraps it in a JSON object under
        // "content". The two checks therefore read the column differently.
        T_Http_Custom plain;
        plain.jobType = JobType::OutlineCreate;
        QVERIFY(db->insertJob(plain, text, 1, 0));
        QCOMPARE(store.scalar("select content from tb_job where jobId = ?", {plain.jobId}).toString(), text);

        TC_Books_AddBook addBook;
        addBook.custom.uid = kAuthor;
        addBook.book_name = text;
        addBook.cover = text;
        QVERIFY(db->insertBook(addBook));
        QCOMPARE(column("select bookName from tb_book"), text);
        QCOMPARE(column("select localCover from tb_book"), text);
        T_Book book;
        // In a freshly opened store the book inserted above has localId 1, so the id is written
        // out here and in the volume, chapter and outline that follow.
        book.localId = 1;
        book.intro = text;
        book.coverUrl = text;
        book.bookName = "b";
        QVERIFY(db->updateBook(book));
        QCOMPARE(column("select intro from tb_book"), text);

        TC_Volume_Add volume;
        volume.custom.localBookId = 1;
        volume.volume_name = text;
        QVERIFY(db->insertVolume(volume));
        QCOMPARE(column("select volumeName from tb_volume"), text);

        T_Chapter chapter;
        chapter.localBookId = 1;
        chapter.name = "n";
        chapter.content = text;
        QVERIFY(db->insertChapterContent(chapter));
        // Only the localId is set, since it is the key for the read. insertChapterContent has put
        // the new id into the chapter, and the updates below use it too.
        T_Chapter read;
        read.localId = chapter.localId;
        QVERIFY(db->getChapterContent(read));
        QCOMPARE(read.content, text);
        chapter.content = text + "!";
        QVERIFY(db->updateChapterContent(chapter));
        chapter.name = text;
        QVERIFY(db->updateChapterName(chapter));
        QCOMPARE(store.scalar("select name from tb_chapter where localId = ?", {chapter.localId}).toString(), text);
        // Reads the content once more after the rename, to show that writing the name alone leaves
        // the content as the previous update stored it.
        QVERIFY(db->getChapterContent(read));
        QCOMPARE(read.content, text + "!");

        TC_Chapter_ContentBlade blade;
        blade.custom.localChapterId = chapter.localId;
        blade.content = text;
        QVERIFY(db->insertContentBlade(blade));
        // The list receives objects that the caller owns, hence the qDeleteAll after the checks.
        // The notes further down are handled the same way.
        QList<T_ContentBlade *> blades;
        QVERIFY(db->getContentBladeList(chapter.localId, blades));
        QCOMPARE(blades.size(), 1);
        QCOMPARE(blades.first()->content, text);
        qDeleteAll(blades);

        TC_BookOutline_Create outline;
        outline.localBookId = 1;
        outline.title = text;
        outline.content = text;
        QVERIFY(db->outline_create(outline));
        TC_BookOutline_Update outlineEdit;
        outlineEdit.local_id = outline.local_id;
        outlineEdit.title = text;
        outlineEdit.content = text + "?";
        QVERIFY(db->outline_update(outlineEdit));
        QCOMPARE(column("select content from tb_outline"), text + "?");

        TC_Memo_Add memo;
        memo.content = text;
        memo.color = "#112233";
        QVERIFY(db->memo_add(kAuthor, memo));
        QList<T_Memo *> memos;
        QVERIFY(db->getMemoList(kAuthor, memos));
        QCOMPARE(memos.size(), 1);
        QCOMPARE(memos.first()->content, text);
        memos.first()->content = text + "#";
        QVERIFY(db->memo_edit(kAuthor, *memos.first()));
        QCOMPARE(column("select content from tb_memo"), text + "#");
        qDeleteAll(memos);

        TS_Author_Info info = author(kAuthor);
        info.sign = text;
        T_UserConf conf;
        conf.creationConf.fontFamily = text;
        QVERIFY(db->insertUser(info, conf));
        QVERIFY(db->updateUser(info));
        QVERIFY(db->updateCreationConf(conf.creationConf, kAuthor));
        conf.systemConf.hideKey = text;
        QVERIFY(db->updateSystemConf(conf.systemConf, kAuthor));
        TS_Author_Info readInfo;
        // Reads into new objects, so that the values compared below can only come from the
        // database and not from the objects used for writing.
        T_UserConf readConf;
        QVERIFY(db->getUserData(kAuthor, readInfo, readConf));
        QCOMPARE(readInfo.sign, text);
        QCOMPARE(readConf.creationConf.fontFamily, text);
        QCOMPARE(readConf.systemConf.hideKey, text);

        TS_Sensitive_Get words;
        words.type = 2;
        words.words = text;
        (void)db->updateSensitiveWords(kAuthor, words);  // the own list has no version to report
        QString normal, custom;
        QVERIFY(db->getSensitiveWordTexts(kAuthor, normal, custom));
        QCOMPARE(custom, text);

        QVERIFY(db->updateTextColumn("tb_level", "id", 0, "name", text));
        // Two jobs remain: the folded chapter edit and the one from insertJob. The other writes
        // queue nothing by themselves. The line after it looks the table up in sqlite_master,
        // which would miss it if the "drop table" text had been run as SQL.
        QCOMPARE(store.count("tb_job"), 2);
        QCOMPARE(store.count("sqlite_master", "name = 'tb_job'"), 1);
    }

    // The writes of service data and of whole records take texts as well.
    void textsRoundTripThroughServiceWrites_data() { textsRoundTrip_data(); }
    // Covers the second group of writes with the rows of textsRoundTrip_data. Where a call takes
    // both a name and a content, the two get different endings, so swapped columns or arguments
    // would show.
    void textsRoundTripThroughServiceWrites()
    {
        QFETCH(QString, text);
        CInkfarnDb *db = store.db();
        auto column = [](const QString &sql, const QVariantList &values = {}) {
            return StoreFixture::scalar(sql, values).toString();
        };

        TC_Chapter_Create create;
        create.custom.localBookId = 1;
        create.chapter_name = text;
        QVERIFY(db->insertChapter(create, 1));
        // The id is fetched right after the insert, before the next call adds another row to
        // tb_chapter and moves the last id on.
        const int created = db->lastInsertId("tb_chapter");
        QCOMPARE(column("select name from tb_chapter where localId = ?", {created}), text);

        // Returns the localId of the new chapter, so a value of 1 or more means success. The 9
        // passed here is given again to updateBladeList below, where it has to be a real id:
        // versions shows that 0 is refused.
        const int fromService = db->insertChapterFromServer(1, 5, 0, 0, 9, 2, text, text + "!");
        QVERIFY(fromService >= 1);
        QCOMPARE(column("select name from tb_chapter where localId = ?", {fromService}), text);
        QCOMPARE(column("select content from tb_chapter where localId = ?", {fromService}),
                 text + "!");

        T_Chapter chapter;
        chapter.localId = created;
        chapter.localBookId = 1;
        chapter.status = 1;
        chapter.name = text + "?";
        chapter.content = text + "#";
        QVERIFY(db->updateChapter(chapter));
        QCOMPARE(column("select name from tb_chapter where localId = ?", {created}), text + "?");
        QCOMPARE(column("select content from tb_chapter where localId = ?", {created}), text + "#");

        TS_Chapter_TimeMachine versions;
        versions.count = 1;
        versions.items = makeSharedArray<T_Chapter_TimeMachineItem>(1);
        versions.items.data()[0].id = 3;
        versions.items.data()[0].content = text;
        QVERIFY(db->updateBladeList(kAuthor, 1, fromService, 5, 9, versions));
        QCOMPARE(column("select content from tb_contentblade where bladeId = 3"), text);

        T_Volume volume;
        volume.localBookId = 1;
        volume.volumeName = text;
        QVERIFY(db->insertVolumeFromServer(volume));
        QCOMPARE(column("select volumeName from tb_volume where localId = ?", {volume.localId}), text);
        volume.volumeName = text + "~";
        QVERIFY(db->updateVolumeName(volume));
        QCOMPARE(column("select volumeName from tb_volume where localId = ?", {volume.localId}),
                 text + "~");

        // The row is planted first because outline_updateFromServer changes an item that it finds
        // by its service id and creates none, as outlineItems shows with the unknown id 78.
        QVERIFY(store.run("insert into tb_outline(localBookId,bookId,outlineId,title) "
                          "values(1,5,40,'t')"));
        T_Outline outline;
        outline.bookId = 5;
        outline.outlineId = 40;
        outline.title = text;
        outline.content = text + "$";
        QVERIFY(db->outline_updateFromServer(outline));
        QCOMPARE(column("select title from tb_outline where outlineId = 40"), text);
        QCOMPARE(column("select content from tb_outline where outlineId = 40"), text + "$");

        TS_Sensitive_NameData names;
        names.version = 2;
        names.textMap.insert(3, text);
        QVERIFY(db->updatePeopleNameData(names));
        QCOMPARE(column("select name from tb_people where type = 3"), text);

        const QJsonObject level{{"id", 4}, {"name", text}, {"img", "a.png"}};
        QVERIFY(db->insertLevelList(level));
        QCOMPARE(column("select name from tb_level where id = 4"), text);

        QVERIFY(db->insertUser(author(kAuthor), T_UserConf()));
        QVERIFY(db->updateUserToken(kAuthor, text));
        QCOMPARE(column("select token from tb_user where uid = ?", {kAuthor}), text);
    }

    // ---- books and volumes ---------------------------------------------------

    void loadsShelfAndRecycleBin()
    {
        const int shelf = addBook("  Shelf  ", 1, 200);
        const int bin0 = addBook("Bin0", 0, 300);
        const int bin2 = addBook("Bin2", 2, 100);
        addChapter(shelf, 1, 1, 0, 100);
        addChapter(shelf, 2, 1, 0, 50);
        addChapter(shelf, 3, 0, now(), 999);
        addChapter(bin0, 1, 1, 0, 10);
        // Plants a word total that does not fit the chapters. The loaded book must show 150, which
        // is 100 + 50 from the live chapters; neither the stored 12345 nor the 999 words of the
        // recycled chapter may count.
        QVERIFY(store.run("update tb_book set wordNum = 12345, money = 12.5"));
        QVERIFY(store.run("insert into tb_volume(localBookId,volumeName,orderNum,status) "
                          "values(?,' v ',1,1)", {shelf}));
        QVERIFY(store.run("insert into tb_outline(localBookId,title) values(?,'o')", {bin2}));

        // The lists start with dummy entries to show that a load replaces their content. If it
        // appended, the sizes below would be 2 and 4.
        QList<T_Book *> books{new T_Book};
        QList<T_Book *> recycled{new T_Book, new T_Book};
        QVERIFY(store.db()->loadBookList(kAuthor, books, recycled));
        QCOMPARE(books.size(), 1);
        QCOMPARE(recycled.size(), 2);
        QCOMPARE(recycled.at(0)->localId, bin0);  // newest first
        QCOMPARE(recycled.at(1)->localId, bin2);
        T_Book *book = books.first();
        // The name is trimmed only in memory; the next check finds the row with its blanks.
        // Chapter names are trimmed as well, while the volume name " v " keeps its blanks.
        QCOMPARE(book->bookName, QString("Shelf"));
        QCOMPARE(store.scalar("select bookName from tb_book where localId = ?", {shelf}).toString(),
                 QString("  Shelf  "));
        QCOMPARE(book->wordNum, 150);
        QCOMPARE(book->money, 12.5);
        QVERIFY(book->isChapterLoaded);
        QCOMPARE(book->chapterList.size(), 2);
        QCOMPARE(book->recycleChapterList.size(), 1);
        QCOMPARE(book->chapterList.first()->name, QString("c1"));
        // The list load leaves the text of a chapter out and marks it as not loaded. Code that
        // needs the text has to fetch it with getChapterContent.
        QVERIFY(!book->chapterList.first()->isContentLoaded);
        QVERIFY(book->chapterList.first()->content.isEmpty());
        QCOMPARE(book->volumeList.size(), 1);
        QCOMPARE(book->volumeList.first()->volumeName, QString(" v "));
        QCOMPARE(recycled.at(1)->outlineList.items.size(), 1);
        QCOMPARE(recycled.at(1)->outlineList.localBookId, bin2);
        // getChapter also finds chapters in the recycle list, and gives null for an unknown id.
        QVERIFY(book->getChapter(book->recycleChapterList.first()->localId));
        QVERIFY(!book->getChapter(9999));

        QList<T_Book *> none;
        QList<T_Book *> noneRecycled;
        // An author without books is no error: the call succeeds and empties both lists, although
        // they still held the books of the load before.
        QVERIFY(store.db()->loadBookList(99, books, recycled));
        QVERIFY(books.isEmpty() && recycled.isEmpty());
    }

    void bookWrites()
    {
        TC_Books_AddBook request;
        request.custom.uid = kAuthor;
        request.book_name = "New";
        QVERIFY(store.db()->insertBook(request));
        const int book = store.db()->lastInsertId("tb_book");
        QCOMPARE(store.scalar("select status from tb_book").toInt(), 1);
        QVERIFY(store.db()->updateBookMoney(book, 12.5));
        QCOMPARE(store.scalar("select money from tb_book").toDouble(), 12.5);
        // The amount is stored with six significant digits, so 1.23456789 becomes 1.23457, while
        // 12.5 above is kept exactly.
        QVERIFY(store.db()->updateBookMoney(book, 1.23456789));
        QCOMPARE(store.scalar("select money from tb_book").toDouble(), 1.23457);
        QVERIFY(store.db()->updateBookLastEdit(book, 44));
        QCOMPARE(store.scalar("select lastEditChapterId from tb_book").toInt(), 44);

        addChapter(book, 1, 1, 0);
        QVERIFY(store.run("insert into tb_outline(localBookId) values(?)", {book}));
        QVERIFY(store.run("insert into tb_volume(localBookId) values(?)", {book}));
        QVERIFY(store.run("insert into tb_memo(localBookId,localChapterId,isHold) values(?,1,1)",
                          {book}));
        // The tag carries only the local id, which is enough to delete the book together with its
        // chapters, outline and volumes.
        T_Http_Custom tag;
        tag.localBookId = book;
        QVERIFY(store.db()->deleteBook(tag));
        QCOMPARE(store.count("tb_book"), 0);
        QCOMPARE(store.count("tb_chapter"), 0);
        QCOMPARE(store.count("tb_outline"), 0);
        // Volumes go with their book; a note pinned to it is detached, not lost.
        QCOMPARE(store.count("tb_volume"), 0);
        QCOMPARE(store.count("tb_memo"), 1);
        QCOMPARE(store.count("tb_memo", "localBookId = 0 and localChapterId = 0 and isHold = 0"), 1);
    }

    // updateBook saves the edited name but must not write four fields: sort direction, money, last
    // edited chapter and creation time. The test changes all of them in memory and expects a
    // reload to bring back the stored values. Money and the last edited chapter have their own
    // write methods, updateBookMoney and updateBookLastEdit.
    void bookWriteLeavesSortDirectionAndRate()
    {
        const int id = addBook("Stored", 1, 100);
        QVERIFY(store.run("update tb_book set orderType = 1, money = 2.5, lastEditChapterId = 8, "
                          "createTime = 50 where localId = ?", {id}));
        QList<T_Book *> books;
        QList<T_Book *> recycled;
        QVERIFY(store.db()->loadBookList(kAuthor, books, recycled));
        QCOMPARE(books.size(), 1);
        T_Book *book = books.first();
        QCOMPARE(book->orderType, 1);
        book->orderType = 0;
        book->money = 9.0;
        book->lastEditChapterId = 3;
        book->createTime = 999;
        book->bookName = "Edited";
        QVERIFY(store.db()->updateBook(*book));

        QVERIFY(store.db()->loadBookList(kAuthor, books, recycled));
        QCOMPARE(books.first()->bookName, QString("Edited"));
        QCOMPARE(books.first()->orderType, 1);
        QCOMPARE(books.first()->money, 2.5);
        QCOMPARE(books.first()->lastEditChapterId, 8);
        QCOMPARE(books.first()->createTime, 50);
        qDeleteAll(books);
        qDeleteAll(recycled);
    }

    // A book deleted for good used to leave its saved versions and every
    // queued job behind as orphans. Now the versions go with it, and of its
    // jobs only the move to the recycle bin stays, and only when the service
    // knows the book (it must still learn that the book was deleted).
    void deletedBookLeavesNoOrphans_data()
    {
        QTest::addColumn<int>("bookId");
        QTest::addColumn<QList<int>>("remaining");
        // With bookId 77 the job of type 1005 stays, so the service can still be told. With bookId
        // 0 the service never had the book and the list of remaining jobs is empty.
        QTest::newRow("known to the service") << 77 << QList<int>{1005};
        QTest::newRow("local only") << 0 << QList<int>{};
    }
    void deletedBookLeavesNoOrphans()
    {
        QFETCH(int, bookId);
        QFETCH(QList<int>, remaining);
        const int id = addBook("Gone");
        QVERIFY(store.run("update tb_book set bookId = ? where localId = ?", {bookId, id}));
        const int chapter = addChapter(id, 1, 1, 0);
        TC_Chapter_ContentBlade blade;
        blade.custom.localBookId = id;
        blade.custom.localChapterId = chapter;
        blade.content = "v1";
        QVERIFY(store.db()->insertContentBlade(blade));
        // Queues three jobs of different types for the same book. Only type 1016 is tied to the
        // chapter, so removal has to work by book and not by chapter alone.
        for (int type : {1002, 1016, 1005}) {
            T_Http_Custom job;
            job.uid = kAuthor;
            job.jobType = type;
            job.localBookId = id;
            job.bookId = bookId;
            job.localChapterId = type == 1016 ? chapter : 0;
            QVERIFY(store.db()->addJob(job, "text", 1, 0));
        }
        // A job of another book in the same table. It must survive, which fails if the deletion
        // forgets to limit itself to one localBookId.
        T_Http_Custom other;
        other.uid = kAuthor;
        other.jobType = JobType::ChapterEditContent;
        other.localBookId = id + 100;
        QVERIFY(store.db()->addJob(other, "other book", 1, 0));

        T_Http_Custom tag;
        tag.localBookId = id;
        QVERIFY(store.db()->deleteBook(tag));
        QCOMPARE(store.count("tb_book"), 0);
        QCOMPARE(store.count("tb_chapter"), 0);
        QCOMPARE(store.count("tb_contentblade", "localBookId = ?", {id}), 0);
        QList<int> left;
        for (const QVariantList &row :
             StoreQueries::rows("select jobType from tb_job where localBookId = ? order by jobId", {id}))
            left << row.value(0).toInt();
        QCOMPARE(left, remaining);
        QCOMPARE(store.count("tb_job", "localBookId = ?", {id + 100}), 1);
    }

    // A chapter can arrive before its volume has a local row, knowing only the service id.
    // Inserting the volume fills volume.localId, and updateChapterLocalVolumeId then links the
    // chapters with service id 70 to it; the chapter with 71 must stay as it is.
    void volumesFromTheService()
    {
        addChapter(1, 1, 1, 0, 0, 5, 70);
        addChapter(1, 2, 1, 0, 0, 5, 71);
        T_Volume volume;
        volume.localBookId = 1;
        volume.volumeId = 70;
        volume.volumeName = "V";
        QVERIFY(store.db()->insertVolumeFromServer(volume));
        QVERIFY(volume.localId >= 1);
        QVERIFY(store.db()->updateChapterLocalVolumeId(volume.localId, 70));
        QCOMPARE(store.count("tb_chapter", "localVolumeId = ?", {volume.localId}), 1);
        // The type of the request becomes the status of the row: type 0 ends as status 0. The row
        // is kept, not deleted.
        TC_Volume_Delete del;
        del.custom.localVolumeId = volume.localId;
        del.type = 0;
        QVERIFY(store.db()->updateVolumeStatus(del));
        QCOMPARE(store.scalar("select status from tb_volume").toInt(), 0);
    }

    // ---- chapters ------------------------------------------------------------

    void recycleWindow_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("recycledSecondsAgo");  // -1: recycleTime 0
        QTest::addColumn<int>("list");                // 0 live, 1 recycled, 2 not loaded
        QTest::newRow("live 1") << 1 << 0 << 0;
        QTest::newRow("live 2") << 2 << 0 << 0;
        QTest::newRow("live -1") << -1 << 0 << 0;
        // 30 days are 30 * 86400 = 2592000 seconds. At 2591999 the chapter is still listed, at
        // 2592000 it no longer is, so the limit itself lies outside the window. A time in the
        // future counts as recent and is listed.
        QTest::newRow("just inside 30 days") << 0 << 2591999 << 1;
        QTest::newRow("exactly 30 days") << 0 << 2592000 << 2;
        QTest::newRow("recycle time 0") << 0 << -1 << 2;
        QTest::newRow("recycle time ahead of the clock") << 0 << -3600 << 1;
    }
    // Plants one chapter and looks at which list it lands in. A row that falls out of the window
    // is absent from both lists, yet the last check finds it unchanged in the table, so loading
    // neither deletes nor rewrites it.
    void recycleWindow()
    {
        QFETCH(int, status);
        QFETCH(int, recycledSecondsAgo);
        QFETCH(int, list);
        // The clock is fixed so that now() and the load see the same second. With a running clock,
        // 2591999 seconds could turn into 2592000 between the insert and the load and tip the case
        // over the limit.
        CCommonHelper::setLocalClock([] { return qint64(1700000000); });
        CCommonHelper::resetServerClock();
        const int recycleTime = recycledSecondsAgo == -1 ? 0 : now() - recycledSecondsAgo;
        const int id = addChapter(1, 1, status, recycleTime);
        T_Book book;
        book.localId = 1;
        QVERIFY(store.db()->getChapterList(book));
        // The real clock is put back before the lists are compared, because a failing QCOMPARE
        // leaves the method at once and the fixed time would then reach later tests.
        CCommonHelper::setLocalClock(nullptr);
        CCommonHelper::resetServerClock();
        QCOMPARE(book.chapterList.size(), list == 0 ? 1 : 0);
        QCOMPARE(book.recycleChapterList.size(), list == 1 ? 1 : 0);
        QCOMPARE(store.count("tb_chapter", "localId = ? and recycleTime = ?", {id, recycleTime}), 1);
    }

    // A load that fails must leave the lists already in the book alone, since a chapter there may
    // hold text that is not saved yet. Clearing the lists before the query has succeeded would
    // lose that text.
    void chapterLoadKeepsListsOnFailure()
    {
        addChapter(1, 1, 1, 0);
        T_Book book;
        book.localId = 1;
        QVERIFY(store.db()->getChapterList(book));
        book.chapterList.first()->content = "unsaved working copy";
        // Renaming the table makes the query fail without touching the rows, and the rename back
        // restores the store. The refusal at the end is thus due only to the book's missing
        // localId.
        QVERIFY(store.run("alter table tb_chapter rename to tb_chapter_gone"));
        QVERIFY(!store.db()->getChapterList(book));
        QCOMPARE(book.chapterList.size(), 1);
        QCOMPARE(book.chapterList.first()->content, QString("unsaved working copy"));
        QVERIFY(store.run("alter table tb_chapter_gone rename to tb_chapter"));
        T_Book unsaved;
        QVERIFY(!store.db()->getChapterList(unsaved));
    }

    void orderShiftStaysInOneBookAndVolume_data()
    {
        QTest::addColumn<bool>("byLocalIds");
        QTest::newRow("service ids") << false;
        QTest::newRow("local ids") << true;
    }
    // Opens a gap in the order of one volume: chapters from position 5 on move by 1. Seven
    // chapters at 1 to 7 become 1, 2, 3, 4, 6, 7, 8, and the two extra ones at 6, in another
    // volume and in another book, must stay at 6.
    void orderShiftStaysInOneBookAndVolume()
    {
        QFETCH(bool, byLocalIds);
        // In the local case the service ids are all 0, so they cannot tell the rows apart and the
        // shift has to select by localBookId and localVolumeId. In the other case 5 and 70 are the
        // keys.
        const int bookId = byLocalIds ? 0 : 5;
        const int volumeId = byLocalIds ? 0 : 70;
        for (int order = 1; order <= 7; ++order)
            addChapter(1, order, 1, 0, 0, bookId, volumeId, 3);
        addChapter(1, 6, 1, 0, 0, bookId, byLocalIds ? 0 : 71, 4);  // other volume
        addChapter(2, 6, 1, 0, 0, byLocalIds ? 0 : 6, volumeId, 3);  // other book
        QVERIFY(byLocalIds ? store.db()->updateChapterOrderLocal(1, 3, 5, 1)
                           : store.db()->updateChapterOrder(5, 70, 5, 1));
        // Sorting by localId gives the order of insertion, so each number in the expected list
        // belongs to a known chapter: the seven first, then the other volume, then the other book.
        QSqlQuery query("select orderNum from tb_chapter order by localId");
        QList<int> orders;
        while (query.next())
            orders << query.value(0).toInt();
        QCOMPARE(orders, (QList<int>{1, 2, 3, 4, 6, 7, 8, 6, 6}));
    }

    void chapterInsertsAndDelete()
    {
        // The text has 1000 characters, of which 100 are trailing blanks. The stored count of 900
        // shows that blanks are not counted.
        const QString text = QString(900, 'a') + QString(100, ' ');
        const int local = store.db()->insertChapterFromServer(1, 5, 3, 70, 400, 2, "n", text);
        QVERIFY(local >= 1);
        QCOMPARE(store.scalar("select wordCount from tb_chapter").toInt(), 900);
        T_Chapter chapter;
        chapter.content = text;
        chapter.calcWordCount();
        QCOMPARE(chapter.wordCount, TextRules::countWords(text));

        T_Chapter withText;
        withText.localBookId = 1;
        withText.content = "x";
        QVERIFY(store.db()->insertChapterContent(withText));
        QCOMPARE(store.scalar("select volumeId from tb_chapter where localId = ?", {withText.localId}).toInt(), 0);

        T_Http_Custom tag;
        tag.uid = kAuthor;
        tag.jobType = JobType::ChapterEditContent;
        tag.localChapterId = local;
        QVERIFY(store.db()->addJob(tag, "t", 1, 0));
        TC_Chapter_ContentBlade blade;
        blade.custom.localChapterId = local;
        blade.content = "v";
        QVERIFY(store.db()->insertContentBlade(blade));
        // Deleting a single chapter removes its pending job but keeps its saved versions, unlike
        // deleteBook, which removes the versions too.
        QVERIFY(store.db()->deleteChapter(local));
        QCOMPARE(store.count("tb_chapter", "localId = ?", {local}), 0);
        QCOMPARE(store.count("tb_job"), 0);
        QCOMPARE(store.count("tb_contentblade"), 1);

        // Reading a chapter that has no row succeeds but changes nothing: the content stays and
        // isContentLoaded remains false. Callers must look at that flag to know whether text
        // arrived. A chapter without a localId is refused outright.
        T_Chapter gone;
        gone.localId = local;
        gone.content = "kept";
        QVERIFY(store.db()->getChapterContent(gone));
        QCOMPARE(gone.content, QString("kept"));
        QVERIFY(!gone.isContentLoaded);
        T_Chapter unsaved;
        QVERIFY(!store.db()->getChapterContent(unsaved));
    }

    // Covers reading saved versions and replacing them by the service's list. Versions belong to a
    // localChapterId: the row of chapter 5 shares the service id 40 and must be neither listed nor
    // replaced.
    void versions()
    {
        for (int i = 0; i < 11; ++i)
            QVERIFY(store.run("insert into tb_contentblade(localChapterId,chapterId,bladeId,content,"
                              "createTime) values(4,40,?,?,?)",
                              {100 + i, QString("v%1").arg(i), 1000 + i}));
        QVERIFY(store.run("insert into tb_contentblade(localChapterId,chapterId,content) "
                          "values(5,40,'other chapter, same service id')"));
        // Eleven rows exist but at most ten are returned, newest first, so v10 with time 1010
        // leads and v0 drops out. The dummy entry is gone as well. Neither bladeId nor localId is
        // filled, so a loaded version cannot be addressed by them.
        QList<T_ContentBlade *> list{new T_ContentBlade};
        QVERIFY(store.db()->getContentBladeList(4, list));
        QCOMPARE(list.size(), 10);
        QCOMPARE(list.first()->content, QString("v10"));
        QCOMPARE(list.first()->bladeId, 0);
        QCOMPARE(list.first()->localId, 0);

        TS_Chapter_TimeMachine reply;
        reply.chapter_id = 40;
        reply.count = 3;
        reply.items = makeSharedArray<T_Chapter_TimeMachineItem>(3);
        for (int i = 0; i < 3; ++i) {
            reply.items.data()[i].id = 900 + i;
            reply.items.data()[i].content = "a b";
            reply.items.data()[i].create_time = 5 + i;
            // The reply claims 999 words, but the stored count must be 2, worked out from the text
            // "a b".
            reply.items.data()[i].word_num = 999;
        }
        // A service chapter id of 0 is refused before anything is deleted: the 11 + 1 rows are
        // still there. With 40 the same reply replaces the eleven rows of chapter 4 by three.
        QVERIFY(!store.db()->updateBladeList(kAuthor, 1, 4, 5, 0, reply));
        QCOMPARE(store.count("tb_contentblade"), 12);
        QVERIFY(store.db()->updateBladeList(kAuthor, 1, 4, 5, 40, reply));
        QCOMPARE(store.count("tb_contentblade", "localChapterId = 4"), 3);
        QCOMPARE(store.count("tb_contentblade", "localChapterId = 4 and bladeId >= 900 and wordCount = 2"), 3);
        QCOMPARE(store.count("tb_contentblade", "localChapterId = 5"), 1);

        // Lets the first version, 900, pass and aborts on 901, in the middle of the replacement.
        // The three old rows must still be there, which holds only if deleting and inserting are
        // undone together.
        QVERIFY(store.run("create trigger no_blades before insert on tb_contentblade "
                          "when new.bladeId = 901 begin select raise(abort, 'refused'); end"));
        QVERIFY(!store.db()->updateBladeList(kAuthor, 1, 4, 5, 40, reply));
        QCOMPARE(store.count("tb_contentblade", "localChapterId = 4"), 3);
        qDeleteAll(list);
    }

    // ---- outline and notes -----------------------------------------------------

    void outlineItems()
    {
        TC_BookOutline_Create create;
        create.localBookId = 1;
        create.book_id = 5;
        create.type = 2;
        create.order_num = 3;
        create.update_time = 12;
        QVERIFY(store.db()->outline_create(create));
        QVERIFY(create.local_id >= 1);
        // The request carries update_time 12, so a creation time above 1000 cannot have been
        // copied from it.
        QVERIFY(store.scalar("select createTime from tb_outline").toInt() > 1000);
        QVERIFY(store.db()->outline_id(create.local_id, 77));
        TC_BookOutline_Update update;
        update.local_id = create.local_id;
        update.outline_type = 4;
        update.title = "t";
        QVERIFY(store.db()->outline_update(update));
        // The local update does not carry the position over: orderNum stays 3 from the creation.
        // The update from the service does write it, and it becomes 9.
        QCOMPARE(store.scalar("select orderNum from tb_outline").toInt(), 3);
        T_Outline item;
        item.bookId = 5;
        item.outlineId = 77;
        item.orderNum = 9;
        item.type = 1;
        QVERIFY(store.db()->outline_updateFromServer(item));
        QCOMPARE(store.scalar("select orderNum from tb_outline").toInt(), 9);
        // Updates and deletions that match no row count as success and create nothing. The count
        // of 1 after these calls confirms it, so a caller cannot learn from the result whether the
        // item existed.
        item.outlineId = 78;
        QVERIFY(store.db()->outline_updateFromServer(item));
        TC_BookOutline_Update missing;
        missing.local_id = 999;
        QVERIFY(store.db()->outline_update(missing));
        TC_BookOutline_Delete missingDelete;
        missingDelete.local_id = 999;
        QVERIFY(store.db()->outline_delete(missingDelete));
        QCOMPARE(store.count("tb_outline"), 1);

        T_Book book;
        book.localId = 1;
        book.bookId = 5;
        QVERIFY(store.db()->loadOutlineList(&book));
        // The second load adds to the list and does not replace it, so the single row appears
        // twice. removeOutline then takes out one entry, leaving one. The items are loaded with
        // bookId 0 although the book has 5.
        QVERIFY(store.db()->loadOutlineList(&book));
        QCOMPARE(book.outlineList.items.size(), 2);
        QCOMPARE(book.outlineList.items.first()->bookId, 0);
        book.removeOutline(create.local_id);
        QCOMPARE(book.outlineList.items.size(), 1);
    }

    // The user is inserted first because memo_add also counts in tb_system_conf, and that row is
    // created by insertUser.
    void notes()
    {
        TS_Author_Info info = author(kAuthor);
        QVERIFY(store.db()->insertUser(info, T_UserConf()));
        for (int i = 0; i < 3; ++i) {
            TC_Memo_Add add;
            add.content = QString("n%1").arg(i);
            add.update_time = 100 + i;
            QVERIFY(store.db()->memo_add(kAuthor, add));
            QVERIFY(add.custom.localMemoId >= 1);
        }
        QCOMPARE(store.count("tb_memo", "updateTime = colorUpdateTime and isHold = 0"), 3);
        QList<T_Memo *> memos;
        QVERIFY(store.db()->getMemoList(kAuthor, memos));
        QCOMPARE(memos.first()->content, QString("n2"));
        // The list is sorted from newest to oldest, so the last entry is "n0". It is copied and
        // edited, and since the loop below deletes the first two, it is the one note that remains.
        T_Memo memo = *memos.last();
        memo.x = 123.456789f;
        memo.width = 321;
        memo.isHold = true;
        QVERIFY(store.db()->memo_edit(kAuthor, memo));
        // Coordinates are stored with six significant digits: 123.456789 is read back as 123.457.
        QCOMPARE(store.scalar("select x from tb_memo where localId = ?", {memo.localId}).toDouble(), 123.457);
        // Editing under a uid that does not own the note still returns true, so the result only
        // says that the statement ran.
        QVERIFY(store.db()->memo_edit(99, memo));
        TC_Memo_Del del;
        for (T_Memo *m : memos.mid(0, 2)) {
            del.custom.localMemoId = m->localId;
            QVERIFY(store.db()->memo_del(kAuthor, del));
        }
        QCOMPARE(store.count("tb_memo"), 1);
        // memoCount stays at 3 after two deletions. It counts the notes ever added, not the ones
        // present.
        QCOMPARE(store.scalar("select memoCount from tb_system_conf").toInt(), 3);
        qDeleteAll(memos);
    }

    // ---- dictionaries ----------------------------------------------------------

    void categoryTree_data()
    {
        QTest::addColumn<int>("maleSlots");
        QTest::addColumn<int>("extraMaleTops");
        QTest::addColumn<int>("filledMale");
        // The caller decides the number of slots, and the load must cope with a table that has
        // more or fewer top categories. A surplus row is left out, and a surplus slot stays
        // unfilled.
        QTest::newRow("seeded 12") << 12 << 0 << 12;
        QTest::newRow("13 rows, 12 slots") << 12 << 1 << 12;
        QTest::newRow("12 rows, 13 slots") << 13 << 0 << 12;
    }
    void categoryTree()
    {
        QFETCH(int, maleSlots);
        QFETCH(int, extraMaleTops);
        QFETCH(int, filledMale);
        if (extraMaleTops)
            QVERIFY(store.run("insert into tb_cate values(5099,1,'extra',1,1)"));
        // Adds two more children to 5001. The loaded category must still have three, ending with
        // 50012, so these rows find no place.
        QVERIFY(store.run("insert into tb_cate values(50013,5001,'third child ok',1,0)"));
        QVERIFY(store.run("insert into tb_cate values(50014,5001,'fourth child',1,0)"));
        // The parent of these two rows is a female category, but their channel is 1 and 3. The
        // load must leave them out, which the loop below checks by requiring child ids under
        // 50125.
        QVERIFY(store.run("insert into tb_cate values(50125,5012,'male row under female',1,0)"));
        QVERIFY(store.run("insert into tb_cate values(50126,5012,'channel 3',3,0)"));
        TS_Books_Cate cate;
        cate.male = cateList(maleSlots);
        cate.female = cateList(10);
        QVERIFY(store.db()->getCateData(cate));
        // A slot that was not filled has no cate_id of 1 or more, so this counts the filled ones:
        // 12 of 13 in the last data row.
        int filled = 0;
        for (int i = 0; i < maleSlots; ++i)
            filled += cate.male->items.data()[i].cate_id >= 1;
        QCOMPARE(filled, filledMale);
        const T_Books_CateItem &first = cate.male->items.data()[0];
        QCOMPARE(first.cate_id, 5001);
        QCOMPARE(first.childCount, 3);
        QCOMPARE(first.children.data()[2].cate_id, 50012);
        const T_Books_CateItem &female = cate.female->items.data()[0];
        QCOMPARE(female.cate_id, 5012);
        for (int c = 0; c < female.childCount; ++c)
            QVERIFY(female.children.data()[c].cate_id < 50125);

        TS_Books_Cate fresh;
        fresh.version = 9;
        fresh.male = cateList(1);
        fresh.female = cateList(0);
        T_Books_CateItem &top = fresh.male->items.data()[0];
        top.cate_id = 1;
        top.parent_id = 1;
        top.cate_name = "it's";
        top.channel = 1;
        top.childCount = 1;
        top.children = makeSharedArray<T_Books_CateItem>(1);
        top.children.data()[0] = T_Books_CateItem{10, 1, "child", 1, 0, {}};
        // The new tree replaces the whole table: one top category and one child make 2 rows.
        // maleCateCount becomes 1 because it counts the top categories only, and it tells a later
        // reader how many slots to allocate.
        QVERIFY(store.db()->updateCateData(fresh));
        QCOMPARE(store.count("tb_cate"), 2);
        QCOMPARE(store.scalar("select maleCateCount from tb_sys").toInt(), 1);
        QCOMPARE(store.scalar("select cateVersion from tb_sys").toInt(), 9);
        QCOMPARE(store.scalar("select cateName from tb_cate where cateId = 1").toString(), QString("it's"));
    }

    // The trigger accepts category 1 and aborts on 2, after the old rows would already have been
    // removed. All 76 old rows and version 1 must remain; a new version beside old data would hide
    // that the update is still due.
    void failedDictionaryReplacementKeepsOldTable()
    {
        QVERIFY(store.run("create trigger no_cate before insert on tb_cate "
                          "when new.cateId = 2 begin select raise(abort, 'refused'); end"));
        TS_Books_Cate fresh;
        fresh.version = 9;
        fresh.male = cateList(2);
        fresh.female = cateList(0);
        fresh.male->items.data()[0].cate_id = 1;
        fresh.male->items.data()[1].cate_id = 2;
        QVERIFY(!store.db()->updateCateData(fresh));
        QCOMPARE(store.count("tb_cate"), 76);
        QCOMPARE(store.scalar("select cateVersion from tb_sys").toInt(), 1);
    }

    // Shows how loosely formed replies are taken: an entry without an id is skipped, and a score
    // given as the string "10" is read as the number 10.
    void levels()
    {
        TS_Im_AllLevels reply;
        reply.version = 4;
        reply.data = QJsonArray{QJsonObject{{"id", 2}, {"name", "B"}, {"score", 50}, {"img", "b.png"}},
                                QJsonObject{{"name", "no id"}},
                                QJsonObject{{"id", 1}, {"name", "A"}, {"score", "10"}}};
        QVERIFY(store.db()->updateLevelData(reply));
        QCOMPARE(store.count("tb_level"), 2);
        QCOMPARE(store.scalar("select levelVersion from tb_sys").toInt(), 4);
        QMap<int, T_LevelItem *> levels;
        QVERIFY(store.db()->getLevelList(levels));
        QCOMPARE(levels.size(), 2);
        QCOMPARE(levels.value(2)->img, store.root() + "/data/game/b.png");
        // With no picture in the reply the path is only the folder, because the name is appended
        // to a fixed prefix. A non-empty path therefore does not mean that there is a picture.
        QCOMPARE(levels.value(1)->small_medal, store.root() + "/data/game/");
        QCOMPARE(levels.value(1)->score, 10);
        qDeleteAll(levels);
    }

    void levelPicturesStayInTheGameFolder_data()
    {
        // Only the part behind the last slash, backslash or drive colon may remain.
        // "..\..\badge.png" gives "badge.png", while ".." and "pictures/" leave no name, so the
        // path ends at the folder.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("file");  // after "<root>/data/game/"
        QTest::newRow("bare name") << "badge.png" << "badge.png";
        QTest::newRow("parent folders") << "../../etc/badge.png" << "badge.png";
        QTest::newRow("backslashes") << "..\\..\\badge.png" << "badge.png";
        QTest::newRow("absolute path") << "/tmp/badge.png" << "badge.png";
        QTest::newRow("drive") << "C:badge.png" << "badge.png";
        QTest::newRow("parent alone") << ".." << "";
        QTest::newRow("trailing slash") << "pictures/" << "";
    }
    // Sets all five picture fields to the same stored name, since each of them becomes a path and
    // a field left out of the cleaning would point outside the folder.
    void levelPicturesStayInTheGameFolder()
    {
        QFETCH(QString, stored);
        QFETCH(QString, file);
        TS_Im_AllLevels reply;
        reply.data = QJsonArray{QJsonObject{{"id", 1}, {"img", stored}, {"photo_frame", stored},
                                            {"small_img", stored}, {"small_photo_frame", stored},
                                            {"small_medal", stored}}};
        QVERIFY(store.db()->updateLevelData(reply));
        QMap<int, T_LevelItem *> levels;
        QVERIFY(store.db()->getLevelList(levels));
        QCOMPARE(levels.size(), 1);
        const QString expected = store.root() + "/data/game/" + file;
        const T_LevelItem *item = levels.value(1);
        for (const QString &path : {item->img, item->photo_frame, item->small_img,
                                    item->small_photo_frame, item->small_medal})
            QCOMPARE(path, expected);
        qDeleteAll(levels);
    }

    void nameLists()
    {
        QStringList names{"keep"};
        // Types 0 and 21 lie outside the range that is served. They must leave the given list
        // untouched instead of emptying it.
        store.db()->getPeopleNames(0, names);
        store.db()->getPeopleNames(21, names);
        QCOMPARE(names, QStringList{"keep"});
        store.db()->getPeopleNames(3, names);
        QCOMPARE(names.size(), 1648);

        TS_Sensitive_NameData data;
        data.version = 6;
        data.textMap.insert(13, "a,b,");
        data.textMap.insert(1, "O'Neil");
        // The call empties textMap, so the data cannot be used again afterwards. The names replace
        // the earlier table as a whole: the read below finds just the types 13 and 1.
        QVERIFY(store.db()->updatePeopleNameData(data));
        QVERIFY(data.textMap.isEmpty());
        QCOMPARE(store.scalar("select peopleNameVersion from tb_sys").toInt(), 6);
        TS_Sensitive_NameData read;
        QVERIFY(store.db()->getPeopleNameData(read));
        // Each list is stored as one text and split at the commas. The trailing comma of "a,b,"
        // yields a third, empty entry, which is kept.
        QCOMPARE(read.listMap.value(13), (QStringList{"a", "b", ""}));
        QCOMPARE(read.listMap.value(1), QStringList{"O'Neil"});
        QCOMPARE(read.listMap.size(), 2);
    }

    // The engine gets both lists in one call: the words planted here for the author and the
    // general words that come with the store, from which the first check must find its match.
    // Without an engine the call is refused.
    void sensitiveWordsReachTheEngine()
    {
        QVERIFY(store.run("insert into tb_sensitive_words(uid,type,words) values(?,2,?)",
                          {kAuthor, QString::fromUtf8("自定词、另一个")}));
        CSensitiveWordEngine engine;
        QVERIFY(store.db()->getSensitiveWords(kAuthor, &engine));
        QCOMPARE(engine.customWordsText(), QString::fromUtf8("自定词、另一个"));
        QVERIFY(engine.checkText(QString::fromUtf8("他在搞网络赌博"), 1) >= 1);
        QVERIFY(engine.checkText(QString::fromUtf8("这是自定词"), 2) >= 1);
        QVERIFY(!store.db()->getSensitiveWords(kAuthor, nullptr));
    }

    // The general list is shared, so an update must leave a single row of type 1, filed under uid
    // 0, and the stray row of uid 3 has to go. Its version is written to tb_sys.
    void sensitiveWords()
    {
        QVERIFY(store.run("insert into tb_sensitive_words(uid,type,words) values(3,1,'dup')"));
        TS_Sensitive_Get general;
        general.type = 1;
        general.version = 8;
        general.words = QString::fromUtf8("甲、乙");
        QVERIFY(store.db()->updateSensitiveWords(kAuthor, general));
        QCOMPARE(store.count("tb_sensitive_words", "type = 1"), 1);
        QCOMPARE(store.count("tb_sensitive_words", "type = 1 and uid = 0"), 1);
        QCOMPARE(store.scalar("select sensitiveVersion from tb_sys").toInt(), 8);
        TS_Sensitive_Get own;
        own.type = 2;
        own.words = "mine";
        // No user was inserted here, so the author has no row of type 2. The call returns false
        // and adds none; that row is made by insertUser, as firstSignInRows checks.
        QVERIFY(!store.db()->updateSensitiveWords(kAuthor, own));
        QCOMPARE(store.count("tb_sensitive_words", "type = 2"), 0);
        QString normal, custom;
        QVERIFY(store.db()->getSensitiveWordTexts(kAuthor, normal, custom));
        QCOMPARE(normal, general.words);
        QVERIFY(custom.isEmpty());
    }

    // ---- user rows and settings ------------------------------------------------

    void firstSignInRows()
    {
        TS_Author_Info info = author(kAuthor);
        info.userLevel = 5;
        T_UserConf conf;
        conf.creationConf.isSpaces = 0;
        QVERIFY(store.db()->insertUser(info, conf));
        QVERIFY(!store.db()->insertUser(info, conf));
        QSqlQuery creation("select fontSize,fontFamily,isAutoPunctuation,fontColor,isIndent,isSpaces "
                           "from tb_creation_conf");
        QVERIFY(creation.next());
        QCOMPARE(creation.value(0).toInt(), 14);
        QCOMPARE(creation.value(1).toString(), QString::fromUtf8("微软雅黑"));
        QCOMPARE(creation.value(2).toInt(), 1);
        QVERIFY(creation.value(3).toString().isEmpty());
        QCOMPARE(creation.value(5).toInt(), 1);  // column default until the next settings write
        QSqlQuery system("select hideKey,sensitiveStatus,isTray,pwdLockType,isNotebook from tb_system_conf");
        QVERIFY(system.next());
        QCOMPARE(system.value(0).toString(), QString("Ctrl+Shift+N"));
        QCOMPARE(system.value(1).toInt(), 3);
        QCOMPARE(system.value(2).toInt(), 1);
        QCOMPARE(store.count("tb_lock", "uid = ? and lockType = 0 and writeTime = 0", {kAuthor}), 1);
        QCOMPARE(store.count("tb_sensitive_words", "uid = ? and type = 2", {kAuthor}), 1);

        TS_Author_Info read;
        // These two values are set beforehand to show that getUserData does not touch them: the
        // level stays 1, although the record written to the store had 5.
        read.userLevel = 1;
        read.userScore = 2;
        T_UserConf readConf;
        QVERIFY(store.db()->updateUser(info));
        QVERIFY(store.db()->getUserData(kAuthor, read, readConf));
        QCOMPARE(read.token, QString("secret-token"));
        QCOMPARE(read.userLevel, 1);
        QCOMPARE(read.userScore, 2);
        QCOMPARE(readConf.uid, kAuthor);
        // When no password was set, the settings carry a placeholder. lockPasswordIsStoredAsKey
        // shows that this placeholder does not match an entered "0".
        QCOMPARE(readConf.systemConf.pwdLockPwd, CLockPassword::placeholder());
    }

    // Uid 9 has editor settings but no user row. The call fails, yet the font size 30 has already
    // been filled in, so a caller must not use the settings after a false result. conf.uid stays 0
    // in that case.
    void getUserDataEdges()
    {
        TS_Author_Info info;
        T_UserConf conf;
        QVERIFY(!store.db()->getUserData(0, info, conf));
        QVERIFY(!store.db()->getUserData(-4, info, conf));
        QVERIFY(store.run("insert into tb_creation_conf(uid,fontSize,fontFamily) values(9,30,'f')"));
        QVERIFY(!store.db()->getUserData(9, info, conf));
        QCOMPARE(conf.creationConf.fontSize, 30);
        QCOMPARE(conf.uid, 0);
    }

    void settingsWrites()
    {
        QVERIFY(store.db()->insertUser(author(kAuthor), T_UserConf()));
        TC_Memo_Add add;
        QVERIFY(store.db()->memo_add(kAuthor, add));
        T_UserConf conf;
        conf.uid = kAuthor;
        // The settings object says 0 notes while the table says 1. The write must skip this field,
        // since the counter belongs to memo_add and an older settings object would set it back.
        conf.systemConf.memoCount = 0;
        conf.systemConf.isSound = 1;
        conf.creationConf.fontColor = "#aabbcc";
        QVERIFY(store.db()->updateUserConf(conf));
        QCOMPARE(store.scalar("select memoCount from tb_system_conf").toInt(), 1);
        QCOMPARE(store.scalar("select isSound from tb_system_conf").toInt(), 1);
        QCOMPARE(store.scalar("select fontColor from tb_creation_conf").toString(), QString("#aabbcc"));
        T_LockConf lock{1, 500, 0, 20, 0};
        QVERIFY(store.db()->updateLockConf(kAuthor, lock));
        QCOMPARE(store.scalar("select lockWords from tb_lock").toInt(), 500);
        QVERIFY(store.db()->updateUserLevel(kAuthor, 3, 77));
        QCOMPARE(store.scalar("select userScore from tb_user").toInt(), 77);
        QVERIFY(store.db()->updateUserToken(kAuthor, "t2"));
        QCOMPARE(store.scalar("select token from tb_user").toString(), QString("t2"));
        QVERIFY(store.run("drop table tb_system_conf"));
        QVERIFY(store.run("drop table tb_creation_conf"));
        QVERIFY(!store.db()->updateUserConf(conf));  // a failed write is reported, never success
    }

    void failingStatementsLogNoSecrets()
    {
        // Static because Qt takes the message handler as a plain function pointer, which a lambda
        // can become only without captures. A static list keeps its content between runs, hence
        // the clear.
        static QStringList lines;
        lines.clear();
        QVERIFY(store.run("drop table tb_user"));
        QVERIFY(store.run("drop table tb_system_conf"));
        // Between this line and the one that puts the former handler back there must be no check
        // that can leave the method; the results are kept in variables and tested afterwards.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { lines << text; });
        const bool tokenWritten = store.db()->updateUserToken(kAuthor, "tok-SECRET-123");
        T_SystemConf conf;
        conf.pwdLockPwd = "pwd-SECRET-456";
        const bool confWritten = store.db()->updateSystemConf(conf, kAuthor);
        qInstallMessageHandler(previous);
        QVERIFY(!tokenWritten);
        QVERIFY(!confWritten);
        QVERIFY(!lines.isEmpty());
        // lastError() is searched along with the log, as it may be shown or logged elsewhere. Both
        // planted values contain "SECRET", so one search covers the token and the password; the
        // check for a table name makes sure that the failure was really described.
        const QString all = lines.join('\n') + store.db()->lastError();
        QVERIFY(all.contains("tb_user") || all.contains("tb_system_conf"));
        QVERIFY(!all.contains("SECRET"));
    }

    // A typed password is turned into a derived key when the settings are written, and from then
    // on it can only be compared through CLockPassword::matches. The comparison respects case.
    void lockPasswordIsStoredAsKey()
    {
        QVERIFY(store.db()->insertUser(author(kAuthor), T_UserConf()));
        T_SystemConf conf;
        conf.pwdLockType = 7;
        conf.pwdLockPwd = "typed secret";
        QVERIFY(store.db()->updateSystemConf(conf, kAuthor));
        const QString stored = store.scalar("select pwdLockPwd from tb_system_conf").toString();
        QVERIFY(!stored.contains("typed secret"));
        QVERIFY(CLockPassword::isDerived(stored));
        QVERIFY(CLockPassword::matches(stored, "typed secret"));
        QVERIFY(!CLockPassword::matches(stored, "typed secreT"));
        QVERIFY(!CLockPassword::matches(CLockPassword::placeholder(), "0"));
        TS_Author_Info info;
        T_UserConf read;
        QVERIFY(store.db()->getUserData(kAuthor, info, read));
        QCOMPARE(read.systemConf.pwdLockPwd, stored);
        // Writes the loaded settings back unchanged. The key must be recognised and kept; deriving
        // it a second time would lock the user out, because the password would no longer match.
        QVERIFY(store.db()->updateSystemConf(read.systemConf, kAuthor));
        QCOMPARE(store.scalar("select pwdLockPwd from tb_system_conf").toString(), stored);

        // Plants a row that still holds a readable password. Loading the user replaces it by a
        // key, both in the returned settings and in the table, and the old password continues to
        // match.
        QVERIFY(store.run("update tb_system_conf set pwdLockPwd = 'legacy'"));
        QVERIFY(store.db()->getUserData(kAuthor, info, read));
        QVERIFY(CLockPassword::matches(read.systemConf.pwdLockPwd, "legacy"));
        QVERIFY(CLockPassword::isDerived(store.scalar("select pwdLockPwd from tb_system_conf").toString()));
    }

    // Checks the row of tb_sys that belongs to the program and not to an author: last sign-in,
    // data versions, update details and the first-run mark.
    void systemRow()
    {
        TS_Author_Info info;
        TS_SynchronizaTion_SynData versions;
        QVERIFY(store.db()->setLastLogin(kAuthor));
        T_SysRow row;
        QVERIFY(store.db()->getSysData(info, versions, row));
        QCOMPARE(info.uid, kAuthor);
        QVERIFY(info.lastLoginTime > 0);
        QCOMPARE(versions.sensitiveVersion, 3);
        QCOMPARE(versions.maleCateCount, 12);
        QVERIFY(row.found);
        QCOMPARE(row.updateType, QString("windows"));
        QCOMPARE(row.updateVersionName, QString("v2.0.0"));
        QVERIFY(row.firstRun);
        QVERIFY(store.db()->clearLastLogin());
        QVERIFY(store.db()->updateFirstRun(false));
        // "Not the first run" is stored as 2, not as 0, so the column must not be read as a plain
        // truth value.
        QCOMPARE(store.scalar("select isFirstRun from tb_sys").toInt(), 2);
        QVERIFY(store.db()->getSysData(info, versions, row));
        QVERIFY(!row.firstRun);
        QVERIFY(store.db()->updateUserGuide(-3));
        QCOMPARE(store.scalar("select userGuide from tb_sys").toInt(), 0);
        // Without a row the call still succeeds and leaves info as it was, so uid 55 remains. The
        // third argument may be omitted; when it is given, its found field tells whether there was
        // a row.
        QVERIFY(store.run("delete from tb_sys"));
        info.uid = 55;
        QVERIFY(store.db()->getSysData(info, versions));
        QCOMPARE(info.uid, 55);
    }

    // ---- statistics and usage flags --------------------------------------------

    void statisticsMergePerDate()
    {
        const QString day = "2026-03-01";
        QVERIFY(store.db()->createStatistics(kAuthor, day));
        QVERIFY(store.db()->createStatistics(kAuthor, day));
        QCOMPARE(store.count("tb_statistics"), 1);
        T_Statistics today;
        today.date = day;
        // A wrong value is set first, so that the 0 read afterwards must come from the row.
        today.wordCount = 999;
        QVERIFY(store.db()->getUserStatistics(kAuthor, today));
        QCOMPARE(today.wordCount, 0);

        T_Statistics d;
        d.date = day;
        d.writeTime = 120;
        d.wordCount = 300;
        d.netIncrease = -5;
        d.writeSpeed = 1000;
        QVERIFY(store.db()->updateStatistics(kAuthor, d, StatisticsType_Write));
        const int job = store.db()->addStatisticsJob(kAuthor, d);
        d.writeTime = 60;
        d.wordCount = 100;
        d.writeSpeed = 2400;
        QVERIFY(store.db()->updateStatistics(kAuthor, d, StatisticsType_Write));
        // While a job for this date is pending, further figures are merged into it and the same id
        // comes back. Another date gets its own job, as checked below.
        QCOMPARE(store.db()->addStatisticsJob(kAuthor, d), job);
        T_Statistics outline;
        outline.date = day;
        outline.outlineNum = 50;
        QVERIFY(store.db()->updateStatistics(kAuthor, outline, StatisticsType_Outline));
        QCOMPARE(store.db()->addStatisticsJob(kAuthor, outline), job);
        QVERIFY(!store.db()->updateStatistics(kAuthor, outline, 3));

        QSqlQuery row("select writeTime,wordCount,writeSpeed,netIncrease,outlineNum from tb_statistics");
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toInt(), 180);
        QCOMPARE(row.value(1).toInt(), 400);
        // Speed is not summed: the latest writing update gives 2400. The outline update leaves it
        // alone in this table, while in the job its 0 replaces it, because the job merges the
        // whole record.
        QCOMPARE(row.value(2).toInt(), 2400);
        QCOMPARE(row.value(3).toInt(), -10);
        QCOMPARE(row.value(4).toInt(), 50);
        const QJsonObject pending = QJsonDocument::fromJson(
            store.scalar("select content from tb_job where jobId = ?", {job}).toString().toUtf8()).object();
        QCOMPARE(pending.value("writeTime").toInt(), 180);
        QCOMPARE(pending.value("wordCount").toInt(), 400);
        QCOMPARE(pending.value("netIncrease").toInt(), -10);
        QCOMPARE(pending.value("outlineNum").toInt(), 50);
        QCOMPARE(pending.value("writeSpeed").toInt(), 0);  // the outline update's value
        QCOMPARE(pending.value("date").toString(), day);

        T_Statistics other;
        other.date = "2026-03-02";
        other.wordCount = 1;
        QVERIFY(store.db()->addStatisticsJob(kAuthor, other) != job);
        QVERIFY(store.db()->deleteJob(job));
        // Once the job has been deleted, the next figures start a new one with their own 100
        // words. The earlier 400 must not be sent again.
        const int next = store.db()->addStatisticsJob(kAuthor, d);
        QVERIFY(next != job && next > 0);
        QCOMPARE(QJsonDocument::fromJson(store.scalar("select content from tb_job where jobId = ?", {next})
                     .toString().toUtf8()).object().value("wordCount").toInt(), 100);

        today.date = day;
        QVERIFY(store.db()->getUserStatistics(kAuthor, today));
        QCOMPARE(today.writeSpeed, 2400);
        today.date.clear();
        QVERIFY(!store.db()->getUserStatistics(kAuthor, today));
    }

    // The days are matched by date, so a day without a row keeps 0. The maximum and the sums cover
    // all rows of the author, including the one before the week: 900 + 10 + 30 + 70 = 1010 words,
    // and twice that in writing time.
    void weekAndServiceFigures()
    {
        for (const auto &row : {std::make_pair(QString("2026-02-20"), 900),
                                std::make_pair(QString("2026-03-01"), 10),
                                std::make_pair(QString("2026-03-03"), 30),
                                std::make_pair(QString("2026-03-07"), 70)})
            QVERIFY(store.run("insert into tb_statistics(uid,date,wordCount,writeTime) values(?,?,?,?)",
                              {kAuthor, row.first, row.second, row.second * 2}));
        T_StatisticsWeek week;
        for (int i = 0; i < 7; ++i)
            week.days[i].date = QString("2026-03-0%1").arg(i + 1);
        store.db()->getUserStatisticsWeek(kAuthor, week);
        QCOMPARE(week.days[0].wordCount, 10);
        QCOMPARE(week.days[1].wordCount, 0);
        QCOMPARE(week.days[2].wordCount, 30);
        QCOMPARE(week.days[6].wordCount, 70);
        QCOMPARE(week.maxWordCount, 900);
        QCOMPARE(week.sumWordCount, 1010);
        QCOMPARE(week.sumWriteTime, 2020);

        QVERIFY(store.run("update tb_statistics set outlineNum = 5 where date = '2026-03-01'"));
        // The lists run in parallel, one position for each date. Two dates are new, giving 4 + 2 =
        // 6 rows. The existing one is overwritten with 1 word, not added to, and keeps its
        // outlineNum.
        TS_AuthorCount_UserData figures;
        figures.timeData = QStringList{"2026-03-01", "2026-04-01", "2026-04-02"};
        figures.wordData = {1, 2, 3};
        figures.speedData = {4, 5, 6};
        figures.writeTimeData = {7, 8, 9};
        figures.increaseData = {10, 11, 12};
        QVERIFY(store.db()->updateStatisticsList(kAuthor, figures));
        QCOMPARE(store.count("tb_statistics"), 6);
        QCOMPARE(store.count("tb_statistics", "date = '2026-03-01' and wordCount = 1 and outlineNum = 5"), 1);
        // One list is now shorter than the dates. The call is refused, since the third date would
        // have no value.
        figures.increaseData = {1, 2};
        QVERIFY(!store.db()->updateStatisticsList(kAuthor, figures));
    }

    void usageFlags_data()
    {
        QTest::addColumn<QString>("stored");  // empty: no row
        QTest::addColumn<QStringList>("flags");
        // A day has 13 flags, stored as one text with commas. If the row is missing, reading
        // creates it with all flags at 0.
        QTest::newRow("no row") << QString() << QString("0,0,0,0,0,0,0,0,0,0,0,0,0").split(',');
        QTest::newRow("first and tenth") << QString("1,0,0,0,0,0,0,0,0,1,0,0,0")
                                         << QString("1,0,0,0,0,0,0,0,0,1,0,0,0").split(',');
    }
    void usageFlags()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, flags);
        if (!stored.isEmpty())
            QVERIFY(store.run("insert into tb_client_statistics(uid,date,uv) values(?,'2026-03-01',?)",
                              {kAuthor, stored}));
        T_ClientStatistics today;
        today.date = "2026-03-01";
        QVERIFY(store.db()->getClientStatistics(kAuthor, today));
        QCOMPARE(today.uvList, flags);
        QCOMPARE(store.scalar("select uv from tb_client_statistics").toString(),
                 stored.isEmpty() ? QString("0,0,0,0,0,0,0,0,0,0,0,0,0") : stored);
        // Sets the third flag in the list form. After the update the stored text must equal
        // today.uv, so the list and the text have to be brought into line by the call.
        today.uvList[2] = "1";
        QVERIFY(store.db()->updateClientStatistics(kAuthor, today));
        QCOMPARE(store.scalar("select uv from tb_client_statistics").toString(), today.uv);
        today.date.clear();
        QVERIFY(!store.db()->getClientStatistics(kAuthor, today));
        QVERIFY(!store.db()->updateClientStatistics(kAuthor, today));
    }
};

// Supplies a main without a GUI, so the tests run without a display. The include after it is
// needed because the Q_OBJECT class is defined in a source file and its generated code must be
// compiled here.
QTEST_GUILESS_MAIN(TestStoreData)
#include "tst_storedata.moc"
