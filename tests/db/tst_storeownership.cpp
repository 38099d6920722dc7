// Load, reload and delete a shelf: run under a leak and use-after-free
// checker (see CMakeLists.txt), every record must be freed exactly once.
#include "StoreFixture.h"

// Qt Test runs initTestCase first and the other slots in the order declared, so both tests share
// the rows inserted there.
class TestStoreOwnership : public QObject
{
    Q_OBJECT
    StoreFixture store;

private slots:
    void initTestCase()
    {
        QVERIFY(store.open());
        const int now = int(CCommonHelper::currentServerTime());
        // Books 3 and 6 get status 0 and are expected in the recycled list, leaving 4 of the 6 on
        // the shelf.
        for (int b = 1; b <= 6; ++b) {
            QVERIFY(store.run("insert into tb_book(authorId,bookName,status) values(1,?,?)",
                              {QString("book %1").arg(b), b % 3 == 0 ? 0 : 1}));
            for (int v = 1; v <= 3; ++v)
                QVERIFY(store.run("insert into tb_volume(localBookId,orderNum,status) values(?,?,1)",
                                  {b, v}));
            // Chapters 4, 8, 12, 16 and 20 get status 0, but only 8 and 16 also carry a
            // recycleTime. Those two are the pair expected in recycleChapterList.
            for (int c = 1; c <= 20; ++c)
                QVERIFY(store.run("insert into tb_chapter(localBookId,bookId,orderNum,name,content,"
                                  "status,recycleTime) values(?,0,?,'c','text',?,?)",
                                  {b, c, c % 4 == 0 ? 0 : 1, c % 8 == 0 ? now : 0}));
            for (int o = 1; o <= 4; ++o)
                QVERIFY(store.run("insert into tb_outline(localBookId,title) values(?,'o')", {b}));
        }
        QVERIFY(store.run("insert into tb_level(id,name) values(1,'a')"));
        // The same id is inserted again on purpose: both inserts must succeed, and the level list
        // must then hold one record, named "again".
        QVERIFY(store.run("insert into tb_level(id,name) values(1,'again')"));
    }

    void loadReloadDelete()
    {
        QList<T_Book *> books;
        QList<T_Book *> recycled;
        QVERIFY(store.db()->loadBookList(1, books, recycled));
        QCOMPARE(books.size(), 4);
        QCOMPARE(recycled.size(), 2);
        // Texts on demand, chapter lists reloaded in place.
        for (T_Book *book : books) {
            QVERIFY(store.db()->getChapterContent(book->chapterList.first()));
            QVERIFY(store.db()->getChapterList(book));
            QCOMPARE(book->recycleChapterList.size(), 2);
        }
        // The lists go in still filled from the first load. The loader has to free and replace
        // those records: appending would give 8 books instead of 4.
        QVERIFY(store.db()->loadBookList(1, books, recycled));
        QCOMPARE(books.size(), 4);

        // Records moved between lists belong to the list they are in.
        T_Book *first = books.first();
        // takeFirst drops the pointer from chapterList before it is appended, so clear() meets the
        // chapter in one list only and frees it once.
        first->recycleChapterList.append(first->chapterList.takeFirst());
        first->removeOutline(first->outlineList.items.first()->localId);
        first->clear();
        QVERIFY(first->chapterList.isEmpty());

        for (T_Book *book : books) {
            T_Http_Custom tag;
            tag.localBookId = book->localId;
            QVERIFY(store.db()->deleteBook(tag));
        }
        // The records are freed only after the loop, which reads localId from each, the cleared
        // first book included. qDeleteAll leaves dangling pointers behind, so the list is emptied
        // before it is loaded again.
        qDeleteAll(books);
        books.clear();
        QVERIFY(store.db()->loadBookList(1, books, recycled));
        QVERIFY(books.isEmpty());
        QCOMPARE(recycled.size(), 2);
        qDeleteAll(recycled);
    }

    void versionsAndLevelsAreFreedOnReload()
    {
        QVERIFY(store.run("insert into tb_contentblade(localChapterId,content) values(1,'a')"));
        QList<T_ContentBlade *> blades;
        QVERIFY(store.db()->getContentBladeList(1, blades));
        // The second call receives the filled list and must still end with one record, not two.
        QVERIFY(store.db()->getContentBladeList(1, blades));
        QCOMPARE(blades.size(), 1);
        qDeleteAll(blades);

        QMap<int, T_LevelItem *> levels;
        QVERIFY(store.db()->getLevelList(levels));
        QCOMPARE(levels.size(), 1);
        QCOMPARE(levels.value(1)->name, QString("again"));
        qDeleteAll(levels);
    }
};

QTEST_GUILESS_MAIN(TestStoreOwnership)
#include "tst_storeownership.moc"
