// The tree's models, proxies and the recycle-bin chapter list: roles, order
// numbers, selection, drop lines and the list's painting and presses.
#include <QtTest>

#include <QAbstractItemModelTester>
#include <QListView>
#include <QSettings>
#include <QTemporaryDir>

#include "common/CCommonHelper.h"
#include "common/CExportFileName.h"
#include "common/DPIAdapter.h"
#include "records/DbBookRecords.h"
#include "ui/common/CQssManager.h"
#include "volume/CBookChapterModel.h"
#include "volume/CBookChapterSortModel.h"
#include "volume/CBookVolumeModel.h"
#include "volume/CBookVolumeSortModel.h"
#include "volume/ChapterListDelegate.h"
#include "volume/ChapterListModel.h"

namespace {

// Derives the other fields from the local id, so a test can state expected values without looking
// them up: local id 4 gives chapterId 1004 and, when the name is empty, 第4章.
T_Chapter chapter(int localId, int orderNum, const QString &name = QString(), int volume = 1)
{
    T_Chapter c;
    c.localId = localId;
    c.chapterId = 1000 + localId;
    c.bookId = 77;
    c.orderNum = orderNum;
    c.name = name.isEmpty() ? QStringLiteral("第%1章").arg(localId) : name;
    c.localVolumeId = volume;
    c.status = 1;
    return c;
}

// A chapter model holding chapters numbered as given (local ids 1, 2, ...).
void fill(CBookChapterModel &model, const QList<int> &orders)
{
    // Local ids are the index plus 1: {3, 4, 5} puts chapter 1 with order number 3 at row 0 and
    // chapter 3 with order number 5 at row 2.
    for (int i = 0; i < orders.size(); ++i)
        model.addItem(CBookChapterItem(chapter(i + 1, orders.at(i)), 1));
}

// Reads the order numbers by source row and not in sorted order, so a test sees which row ended up
// with which number.
QList<int> orders(const CBookChapterModel &model)
{
    QList<int> out;
    for (int row = 0; row < model.count(); ++row)
        out << model.getItem(row).chapter.orderNum;
    return out;
}

// Reads the drop-line state by row: -1 means no line, and setMoveLine(row, true) leaves 1.
QList<int> lines(const CBookChapterModel &model)
{
    QList<int> out;
    for (int row = 0; row < model.count(); ++row)
        out << model.getItem(row).moveLine;
    return out;
}

// A book of two live volumes and one deleted volume, with chapters in each.
struct Book
{
    T_Book book;
    Book()
    {
        book.localId = 5;
        book.bookId = 77;
        for (int v = 1; v <= 3; ++v) {
            auto *volume = new T_Volume;
            volume->localId = v;
            volume->volumeId = 300 + v;
            volume->orderNum = v;
            volume->volumeName = QStringLiteral("第%1卷").arg(v);
            // Status 0 marks the volume as deleted while its record stays in volumeList, so
            // whoever reads the list has to filter by status.
            volume->status = v == 3 ? 0 : 1;
            book.volumeList << volume;
        }
        // Integer division spreads the chapters: 1 and 2 go to volume 1, 3 and 4 to volume 2, 5
        // and 6 to volume 3. The deleted volume thus has chapters of its own that the tree must
        // leave out.
        for (int i = 1; i <= 6; ++i)
            book.chapterList << new T_Chapter(chapter(i, i, QString(), (i + 1) / 2));
        // Chapter 9 is recycled but still names volume 1, so look-ups and order shifts for that
        // volume can be checked against both lists.
        book.recycleChapterList << new T_Chapter(chapter(9, 9, QStringLiteral("回收的章"), 1));
    }
};

} // namespace

// Test functions build their own fixtures and models, so no chapter data passes from one to
// another. What they share is process-wide state in singletons: the data root, the current theme
// and the display scale. A function ending in _data supplies rows for the function it is named
// after, which then runs once per row.
class TestVolumeModels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The data root moves to the temporary directory before the first singleton is fetched
        // here.
        CCommonHelper::setDataRoot(m_root.path());
        CQssManager *qss = CQssManager::getInstance();
        qss->setQssStyle(Style_Light, ":/res/qss/light.qss");
        qss->setQssStyle(Style_Dark, ":/res/qss/dark.qss");
        qss->setQssStyle(Style_Green, ":/res/qss/green.qss");
        qss->setQssStyle(Style_Geek, ":/res/qss/geek.qss");
        qss->setQssStyle(Style_Custom, ":/res/qss/custom.qss");
        // QSignalSpy stores signal arguments by their meta types. layoutChanged carries these two,
        // so they are registered before a spy is attached to it.
        qRegisterMetaType<QList<QPersistentModelIndex>>();
        qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    }

    // QImage is null both for a missing resource and for a format no plug-in can read, so one
    // check covers both. The loops give 2 + 4 * (5 * 2 + 3 * 2) = 66 paths.
    void everyTreePictureLoads()
    {
        QStringList paths{QStringLiteral(":/img/drag_volume_1.svg"), QStringLiteral(":/img/drag_chapter_1.svg")};
        // The empty set name stands for the pictures lying directly in :/img/; the other three
        // sets have a folder each.
        for (const QString &set : {QString(), QStringLiteral("dark/"), QStringLiteral("green/"), QStringLiteral("geek/")}) {
            for (const char *name : {"volume_add", "chapter_add", "recycle", "zhengxu", "daoxu"}) {
                paths << QStringLiteral(":/img/%1%2.png").arg(set, QLatin1String(name))
                      << QStringLiteral(":/img/%1%2_hover.png").arg(set, QLatin1String(name));
            }
            for (const char *name : {"arrow_right", "arrow_down", "chapter"}) {
                paths << QStringLiteral(":/img/%1%2.png").arg(set, QLatin1String(name))
                      << QStringLiteral(":/img/%1%2_checked.png").arg(set, QLatin1String(name));
            }
        }
        for (const QString &path : paths)
            QVERIFY2(!QImage(path).isNull(), qPrintable(path));
        // These are checked for presence only; nothing is parsed or run here.
        for (const char *file : {":/volume.qml", ":/volume.js", ":/IconButton1.qml"})
            QVERIFY2(QFile::exists(QLatin1String(file)), file);
    }

    // Finds the role numbers by name through roleNames(), as QML does, so name, number and value
    // are tested together. Spellings such as ouderNum belong to that contract: renaming one breaks
    // the look-up.
    void chapterRoles()
    {
        CBookChapterModel model;
        // The record is built with volume 1 but the item with volume 3. The expected localVolumeId
        // of 3 shows that the item's argument wins.
        CBookChapterItem item(chapter(4, 7, QStringLiteral("夜\n雨")), 3);
        item.moveLine = 1;
        item.selected = true;
        model.addItem(item);
        const QModelIndex at = model.index(0, 0);
        const QHash<int, QByteArray> names = model.roleNames();
        QCOMPARE(names.size(), 10);
        const QList<QPair<QByteArray, QVariant>> expected{
            {"localId", 4}, {"chapterId", 1004}, {"localVolumeId", 3},
            {"chapterName", QStringLiteral("夜雨")}, {"ouderNum", 7}, {"chapterSelected", true},
            {"chapterEditing", false}, {"moveLine", 1}, {"BookId", 77}};
        for (const auto &pair : expected) {
            const int role = names.key(pair.first);
            // key() returns 0 for an unknown name, which is Qt::DisplayRole, so this check catches
            // a missing name before data() is asked.
            QVERIFY2(role > Qt::UserRole, pair.first.constData());
            QCOMPARE(model.data(at, role), pair.second);
        }
        // Role 263 has a name but delivers no value, which is why the expected list holds nine of
        // the ten names.
        QCOMPARE(names.value(263), QByteArray("chapterExpand"));
        QVERIFY(!model.data(at, 263).isValid());
        QVERIFY(!model.data(at, 300).isValid());
        // With one chapter in the model, row 1 does not exist and index() returns an invalid
        // index; data() must answer it with an invalid QVariant.
        QVERIFY(!model.data(model.index(1, 0), 257).isValid());
        // The record keeps the line feed.
        QCOMPARE(model.getItem(0).chapter.name, QStringLiteral("夜\n雨"));
        // A copy never starts editing.
        model.setEditing(0, true);
        // The flag is read through the role because getItem() returns a copy with editing cleared.
        // The 0 passed to setEditing() is the row; the chapter's local id is 4.
        QCOMPARE(model.data(at, 264).toBool(), true);
        QCOMPARE(model.getItem(0).editing, false);
    }

    // The expected bookId is 0 because the fixture sets none on its volumes; the role does not
    // fall back on the book's own 77.
    void volumeRoles()
    {
        Book fixture;
        fixture.book.volumeList.at(0)->volumeName = QStringLiteral("卷\n一");
        CBookVolumeModel model;
        model.setBook(&fixture.book);
        const QHash<int, QByteArray> names = model.roleNames();
        QCOMPARE(names.size(), 9);
        const QModelIndex at = model.index(0, 0);
        const QList<QPair<QByteArray, QVariant>> expected{
            {"localId", 1}, {"volumeId", 301}, {"volumeName", QStringLiteral("卷一")},
            {"ouderNum", 1}, {"volumeSelected", false}, {"isExpand", true},
            {"volumeEditing", false}, {"volumeMoveLine", -1}, {"bookId", 0}};
        for (const auto &pair : expected)
            QCOMPARE(model.data(at, names.key(pair.first)), pair.second);
        // Pinned as a plain number because the proxy test reads role 260 directly.
        QCOMPARE(names.key("ouderNum"), 260);
        // The deleted volume and its chapters are left out.
        QCOMPARE(model.count(), 2);
        // Volume 1 also owns the recycled chapter 9, so a count of 2 and not 3 shows that recycled
        // chapters stay out of the tree.
        QCOMPARE(model.getChapterModel(0)->count(), 2);
        QCOMPARE(model.getChapterModel(1)->count(), 2);
        // findChapterModel() goes by the volume's local id, getChapterModel() by row. Both must
        // return null for volume 3, which would have been row 2.
        QVERIFY(!model.findChapterModel(3));
        QVERIFY(!model.getChapterModel(2));
    }

    // QAbstractItemModelTester follows a model's signals and checks that counts, indexes and
    // parents agree; in QtTest mode a breach fails the running test. The edits in the loop
    // therefore need no assertions of their own.
    void modelsPassTheTester()
    {
        Book fixture;
        CBookVolumeModel volumes;
        // Attached while the model is still empty, so the change made by setBook() is watched as
        // well.
        QAbstractItemModelTester volumeTester(&volumes, QAbstractItemModelTester::FailureReportingMode::QtTest);
        CBookVolumeSortModel volumeProxy;
        volumeProxy.setSourceModel(&volumes);
        QAbstractItemModelTester proxyTester(&volumeProxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        volumes.setBook(&fixture.book);
        // Fetched after setBook(), because before it there is no volume row 0 to ask.
        CBookChapterModel *chapters = volumes.getChapterModel(0);
        CBookChapterSortModel *chapterProxy = volumes.getChapterSortModel(0);
        QAbstractItemModelTester chapterTester(chapters, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester chapterProxyTester(chapterProxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Running 0, 1, 0 switches the sort in both directions and repeats the edits on a model
        // that has grown in between.
        for (int sort : {0, 1, 0}) {
            volumeProxy.setVolumeSort(sort);
            volumes.setChapterSort(sort);
            chapters->addItem(CBookChapterItem(chapter(20 + sort, 50 + sort), 1));
            chapters->moveItem(0, chapters->count() - 1, 1);
            chapters->insertItem(CBookChapterItem(chapter(30 + sort, 1), 1), 1, sort != 0);
            // Row -1 is refused, yet a refused move still emits layoutChanged, so the testers get
            // to check this path too.
            chapters->moveItem(-1, 2, 1);
            chapters->setMoveLine(1, true);
            chapters->selectRow(2);
            // Takes out the chapter added at the top of the pass, so local id 20 can be added
            // afresh in the third pass.
            chapters->removeItem(20 + sort);
            volumes.moveItem(0, 1, 1);
            volumes.setMoveLine(0, false);
            volumes.selectChapter(2, 3);
            volumes.setExpandAll(false);
        }
        // Descending proxies show the highest number first.
        volumeProxy.setVolumeSort(1);
        volumes.setChapterSort(1);
        // The later rows are compared with the first one only: this proves that the highest number
        // leads, not that the rest is in order.
        const int first = chapterProxy->data(chapterProxy->index(0, 0), 261).toInt();
        for (int row = 1; row < chapterProxy->rowCount(); ++row)
            QVERIFY(chapterProxy->data(chapterProxy->index(row, 0), 261).toInt() < first);
        QVERIFY(volumeProxy.data(volumeProxy.index(0, 0), 260).toInt()
                > volumeProxy.data(volumeProxy.index(1, 0), 260).toInt());
        // setBook() left volume 3 out, so adding its record brings in a new row. Volume 1 is then
        // removed, and the last setBook() rebuilds from the unchanged book.
        volumes.addVolume(*fixture.book.volumeList.at(2));
        volumes.removeVolume(*fixture.book.volumeList.at(0));
        volumes.setBook(&fixture.book);

        ChapterListModel list;
        QAbstractItemModelTester listTester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The flag picks the list: false shows the live chapters, true the recycled ones. The
        // calls cover a fill, a removal, a refill and a clear.
        list.setBook(&fixture.book, false);
        list.removeChapter(3);
        list.setBook(&fixture.book, true);
        list.clear();
    }

    // Read row by row, a move passes order numbers on between the two rows involved. In the first
    // case row 0 (number 3) goes onto row 4 (number 7): row 0 takes 7 and the others step down, 4
    // to 3 up to 7 to 6, giving {7, 3, 4, 5, 6}.
    void moveRotatesOrderNumbers_data()
    {
        QTest::addColumn<QList<int>>("start");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("after");
        QTest::newRow("first onto last") << QList<int>{3, 4, 5, 6, 7} << 0 << 4 << QList<int>{7, 3, 4, 5, 6};
        QTest::newRow("and back") << QList<int>{7, 3, 4, 5, 6} << 0 << 1 << QList<int>{3, 4, 5, 6, 7};
        QTest::newRow("middle up") << QList<int>{3, 4, 5, 6, 7} << 3 << 1 << QList<int>{3, 5, 6, 4, 7};
        // Numbers in use are handed on, not recomputed, so gaps survive. Row 1 takes 2 from row 0,
        // and the numbers below its old 9 move to the next one in use, 2 to 4 and 4 to 9. The
        // result {4, 2, 9} holds the same three numbers.
        QTest::newRow("gaps") << QList<int>{2, 9, 4} << 1 << 0 << QList<int>{4, 2, 9};
    }
    void moveRotatesOrderNumbers()
    {
        QFETCH(QList<int>, start);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, after);
        CBookChapterModel model;
        fill(model, start);
        // A line is set beforehand so that the last check proves the move clears it.
        model.setMoveLine(2, true);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        model.moveItem(from, to, 1);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(orders(model), after);
        QCOMPARE(lines(model), QVector<int>(start.size(), -1).toList());
    }

    // The model has three rows, 0 to 2, so target 3 is the first one out of range.
    void invalidMovesChangeNothing_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("same row") << 1 << 1;
        QTest::newRow("negative") << -1 << 2;
        QTest::newRow("beyond") << 0 << 3;
    }
    void invalidMovesChangeNothing()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        CBookChapterModel model;
        fill(model, {3, 4, 5});
        model.setMoveLine(0, false);
        QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
        model.moveItem(from, to, 1);
        // A refused move still emits layoutChanged once and clears the drop line, so a caller that
        // drops on a bad row is left with no line to tidy up.
        QCOMPARE(layout.count(), 1);
        QCOMPARE(orders(model), (QList<int>{3, 4, 5}));
        QCOMPARE(lines(model), (QList<int>{-1, -1, -1}));
    }

    // Below a row, the new chapter takes the next higher number in use, or the highest plus 1 if
    // there is none; above a row, it takes that row's number. Old numbers from the taken one
    // upwards then grow by 1. Below row 0 of {2, 5, 8} it takes 5, and 5 and 8 become 6 and 9.
    void insertGivesOrderNumbers_data()
    {
        QTest::addColumn<QList<int>>("start");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("bottom");
        QTest::addColumn<int>("number");
        QTest::addColumn<QList<int>>("after");  // the numbers of the old rows
        // An empty model accepts row 0 although it has no such row, and numbering starts at 1.
        QTest::newRow("empty") << QList<int>{} << 0 << true << 1 << QList<int>{};
        QTest::newRow("below the highest") << QList<int>{2, 5, 8} << 2 << true << 9 << QList<int>{2, 5, 8};
        QTest::newRow("below a middle one") << QList<int>{2, 5, 8} << 0 << true << 5 << QList<int>{2, 6, 9};
        QTest::newRow("above") << QList<int>{2, 5, 8} << 1 << false << 5 << QList<int>{2, 6, 9};
        QTest::newRow("above the first") << QList<int>{2, 5, 8} << 0 << false << 2 << QList<int>{3, 6, 9};
    }
    void insertGivesOrderNumbers()
    {
        QFETCH(QList<int>, start);
        QFETCH(int, row);
        QFETCH(bool, bottom);
        QFETCH(int, number);
        QFETCH(QList<int>, after);
        CBookChapterModel model;
        fill(model, start);
        // The 99 has to be replaced by the insert. Local id 50 lies well outside the ids fill()
        // hands out, so it can be found again.
        model.insertItem(CBookChapterItem(chapter(50, 99), 2), row, bottom);
        QCOMPARE(model.count(), start.size() + 1);
        QCOMPARE(model.getItemById(50).chapter.orderNum, number);
        // The old chapters are fetched by local id and not by row, so the check does not depend on
        // where the new row was placed.
        QList<int> old;
        for (int i = 1; i <= start.size(); ++i)
            old << model.getItemById(i).chapter.orderNum;
        QCOMPARE(old, after);
    }

    void insertOutOfRangeOnlyClearsLines()
    {
        CBookChapterModel model;
        fill(model, {1, 2});
        model.setMoveLine(1, true);
        // Row 2 is one past the last of two rows, so the insert is refused even with the bottom
        // flag set; in a filled model the row must exist.
        model.insertItem(CBookChapterItem(chapter(50, 9), 1), 2, true);
        QCOMPARE(model.count(), 2);
        QCOMPARE(lines(model), (QList<int>{-1, -1}));
    }

    // Each volume has its own chapter model, yet the tree has one chapter selection: selecting in
    // one volume must clear the other, and it selects the owning volume as well.
    void selectionSpansTheTree()
    {
        Book fixture;
        CBookVolumeModel volumes;
        volumes.setBook(&fixture.book);
        volumes.selectChapter(1, 2);
        QVERIFY(volumes.getChapterModel(0)->getItemById(2).selected);
        QCOMPARE(volumes.getSelectedVolume().localId, 1);
        // The first argument is the volume's local id and the second a row, so (2, 1) means
        // chapter 4. selectChapter() above takes two local ids.
        volumes.selectChapterRow(2, 1);
        QVERIFY(!volumes.getChapterModel(0)->hasSelected());
        QVERIFY(volumes.getChapterModel(1)->getItem(1).selected);
        QCOMPARE(volumes.getSelectedVolume().localId, 2);
        // Selecting a volume leaves the chapter selection alone.
        volumes.selectVolumeRow(0);
        QCOMPARE(volumes.getSelectedVolume().localId, 1);
        QVERIFY(volumes.hasSelectedChapter());
        // Row -1 selects nothing and clears the whole tree: the selected chapter sits in volume 2
        // although the call names volume 1.
        volumes.selectChapterRow(1, -1);
        QVERIFY(!volumes.hasSelectedChapter());
        volumes.setBook(&fixture.book);
        // Loading a book drops the selection, even if it is the same book. No selection comes back
        // as a volume with local id 0.
        QCOMPARE(volumes.getSelectedVolume().localId, 0);
    }

    // For volumes, setMoveLine(row, true) leaves 1, setMoveLine(row, false) leaves 0, and -1 is no
    // line. Setting a line on one row takes it off the row that had it.
    void dropLines()
    {
        Book fixture;
        CBookVolumeModel volumes;
        volumes.setBook(&fixture.book);
        volumes.setMoveLine(1, true);
        volumes.clearVolumeLines();
        // Role numbers differ between the two models: 264 is the drop line of a volume but the
        // editing flag of a chapter.
        QCOMPARE(volumes.data(volumes.index(1, 0), 264).toInt(), 1);  // the last row keeps it
        volumes.setMoveLine(0, false);
        QCOMPARE(volumes.data(volumes.index(0, 0), 264).toInt(), 0);
        QCOMPARE(volumes.data(volumes.index(1, 0), 264).toInt(), -1);
        volumes.clearVolumeLines();
        QCOMPARE(volumes.data(volumes.index(0, 0), 264).toInt(), -1);
        volumes.setMoveLine(1, true);
        // Unlike clearVolumeLines(), this call takes the line off the last row too.
        volumes.clearMoveLines();
        QCOMPARE(volumes.data(volumes.index(1, 0), 264).toInt(), -1);

        CBookChapterModel *first = volumes.getChapterModel(0);
        CBookChapterModel *second = volumes.getChapterModel(1);
        first->setMoveLine(0, true);
        second->setMoveLine(1, false);
        // Chapter models keep their lines apart: setting one in the second volume leaves the first
        // volume's line standing.
        QCOMPARE(lines(*first), (QList<int>{1, -1}));
        // Row -1 sets no line but still clears the one that was there.
        second->setMoveLine(-1, true);
        QCOMPARE(lines(*second), (QList<int>{-1, -1}));
        // Set again so that both volumes have a line for clearChapterLines() to remove.
        second->setMoveLine(0, true);
        volumes.clearChapterLines();
        QCOMPARE(lines(*first), (QList<int>{-1, -1}));
        QCOMPARE(lines(*second), (QList<int>{-1, -1}));
    }

    // setExpand() takes a volume's local id, so 2 means row 1, while setEditing() takes a row.
    // Unknown ids and rows, here 42 and 5, have to be ignored.
    void expandAndEditFlags()
    {
        Book fixture;
        CBookVolumeModel volumes;
        volumes.setBook(&fixture.book);
        volumes.setExpand(2, false);
        QCOMPARE(volumes.data(volumes.index(1, 0), 261 + 1).toBool(), false);
        volumes.setExpand(42, false);
        volumes.setExpandAll(false);
        QCOMPARE(volumes.data(volumes.index(0, 0), 262).toBool(), false);
        volumes.setEditing(5, true);
        volumes.setEditing(1, true);
        QCOMPARE(volumes.data(volumes.index(1, 0), 263).toBool(), true);
        // Loading the book again brings the flags back to their starting values, expanded and not
        // editing.
        volumes.setBook(&fixture.book);
        QCOMPARE(volumes.data(volumes.index(1, 0), 263).toBool(), false);
        QCOMPARE(volumes.data(volumes.index(0, 0), 262).toBool(), true);
    }

    // Record look-ups return null when nothing matches, while the conversions between local and
    // server ids return -1. getChapter() goes by local id and also searches the recycled chapters;
    // getChapterById() goes by chapterId.
    void bookLookUps()
    {
        Book fixture;
        T_Book &book = fixture.book;
        QCOMPARE(book.getChapter(9)->name, QStringLiteral("回收的章"));
        QCOMPARE(book.getChapterById(1009)->localId, 9);
        QVERIFY(!book.getChapterById(0));
        QCOMPARE(book.getVolumeById(303)->localId, 3);
        QCOMPARE(book.getVolumeLocalId(302), 2);
        QCOMPARE(book.getVolumeLocalId(999), -1);
        QCOMPARE(book.getVolumeServerId(1), 301);
        QCOMPARE(book.getVolumeServerId(8), -1);
        auto *entry = new T_Outline;
        entry->localId = 4;
        entry->outlineId = 40;
        book.outlineList.items << entry;
        QCOMPARE(book.getOutline(4), entry);
        QCOMPARE(book.getOutlineById(40), entry);
        QVERIFY(!book.getOutlineById(0));

        T_Chapter *third = book.getChapter(3);
        // The same record moves between the two lists, so the pointer stays valid. recycleTime is
        // stamped on the way into the recycle list and reset to 0 on the way back.
        book.setChapterStatus(third, 0);
        QVERIFY(book.recycleChapterList.contains(third));
        QVERIFY(!book.chapterList.contains(third));
        QVERIFY(third->recycleTime > 0);
        book.setChapterStatus(third, 1);
        QVERIFY(book.chapterList.contains(third));
        QCOMPARE(third->recycleTime, 0);

        // Adds 10 to the order numbers in volume 1 from 2 upwards, the bound included: chapter 2
        // goes from 2 to 12, while chapter 1 keeps its 1.
        book.shiftChapterOrder(1, 2, 10);
        QCOMPARE(book.getChapter(1)->orderNum, 1);
        QCOMPARE(book.getChapter(2)->orderNum, 12);
        QCOMPARE(book.getChapter(9)->orderNum, 19);  // recycled chapters too
        QCOMPARE(book.getChapter(3)->orderNum, 3);   // another volume

        book.removeChapter(9);
        QVERIFY(!book.getChapter(9));
        // Removing an id that is already gone has to pass quietly.
        book.removeChapter(9);
    }

    // The count is of UTF-16 units that are not blank, and the ideographic space U+3000 is blank
    // too.
    void wordCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("a b") << QStringLiteral("a b") << 2;
        QTest::newRow("blanks") << QStringLiteral(" \t\r\n\u3000 ") << 0;
        QTest::newRow("empty") << QString() << 0;
        // A character outside the basic plane takes two QChars, a surrogate pair, so one emoji
        // counts as 2.
        QTest::newRow("astral") << QString::fromUcs4(U"\U0001F600") << 2;
    }
    void wordCount()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        T_Chapter c;
        // The stale 5 shows that the result replaces the old count, also when it is 0.
        c.wordCount = 5;
        c.content = text;
        c.calcWordCount();
        QCOMPARE(c.wordCount, count);
    }

    // Separators, reserved and control characters are dropped and outer blanks trimmed. A result
    // that is empty or only dots gives way to the fallback, whereas dots followed by text stay, as
    // in ..abc.
    void exportFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("plain") << QStringLiteral("第1章 夜雨") << QStringLiteral("第1章 夜雨");
        QTest::newRow("separators") << QStringLiteral("../a/b\\c") << QStringLiteral("..abc");
        QTest::newRow("reserved") << QStringLiteral("a:*?\"<>|b") << QStringLiteral("ab");
        QTest::newRow("controls") << QStringLiteral("a\nb\tc\x01") << QStringLiteral("abc");
        QTest::newRow("empty") << QString() << QStringLiteral("chapter");
        QTest::newRow("nothing left") << QStringLiteral("/:\n") << QStringLiteral("chapter");
        QTest::newRow("dots") << QStringLiteral("..") << QStringLiteral("chapter");
        QTest::newRow("padded") << QStringLiteral("  名字 ") << QStringLiteral("名字");
    }
    void exportFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, proposed);
        QCOMPARE(CExportFileName::propose(name, QStringLiteral("chapter")), proposed);
    }

    void chapterListModel()
    {
        Book fixture;
        ChapterListModel model;
        T_Book empty;
        model.setBook(&empty, true);
        QCOMPARE(model.rowCount(), 0);
        model.setBook(&fixture.book, true);
        QCOMPARE(model.rowCount(), 1);
        T_ChapterListItem item = ChapterListModel::itemFrom(model.data(model.index(0, 0), Qt::DisplayRole));
        QCOMPARE(item.localChapterId, 9);
        QCOMPARE(item.name, QStringLiteral("回收的章"));
        QVERIFY(!model.data(model.index(0, 0), Qt::ToolTipRole).isValid());
        // A variant holding some other type yields a default item with local id 0 instead of
        // failing.
        QCOMPARE(ChapterListModel::itemFrom(QVariant(5)).localChapterId, 0);

        // Two rows of one chapter: the first goes.
        fixture.book.chapterList << new T_Chapter(chapter(2, 20, QStringLiteral("同号")));
        model.setBook(&fixture.book, false);
        // Six chapters plus the added one. Chapters 5 and 6 are listed although their volume is
        // deleted, as this list does not filter by volume.
        QCOMPARE(model.rowCount(), 7);
        QCOMPARE(model.rowOfChapter(2), 1);
        QVERIFY(model.removeChapter(2));
        QCOMPARE(model.rowCount(), 6);
        // Once row 1 is gone, the second record with local id 2 moves up from row 6 to row 5 and
        // is the one found.
        QCOMPARE(model.rowOfChapter(2), 5);
        // The result is true for an unknown id as well, so it does not tell whether a row was
        // removed.
        QVERIFY(model.removeChapter(404));
        QCOMPARE(model.rowCount(), 6);

        // Clearing is a reset the views hear of.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.clear();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.rowCount(), 0);
    }

    // The recycle row measures 180 x 36 at scale 1 and grows with the display scale: 180 * 1.5 =
    // 270 and 36 * 1.5 = 54.
    void delegateSizes_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1") << 1.0 << QSize(180, 36);
        QTest::newRow("1.5") << 1.5 << QSize(270, 54);
    }
    void delegateSizes()
    {
        QFETCH(double, scale);
        QFETCH(QSize, size);
        setScale(scale);
        QListView view;
        ChapterListDelegate delegate(&view);
        // Until a mode is set, the hint stays 10 x 10 at either scale.
        QCOMPARE(delegate.sizeHint(QStyleOptionViewItem(), QModelIndex()), QSize(10, 10));
        delegate.setMode(ChapterListDelegate::kRecycleMode);
        QCOMPARE(delegate.sizeHint(QStyleOptionViewItem(), QModelIndex()), size);
        // With no editor created, a row cannot be edited in place.
        QVERIFY(!delegate.createEditor(&view, QStyleOptionViewItem(), QModelIndex()));
        // The scale lives in a singleton and would carry over into the tests that follow, which
        // work with pixel positions.
        setScale(1.0);
    }

    // The custom theme expects the same two text colours as the light one.
    void delegatePaintsPerTheme_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("other");
        QTest::newRow("light") << int(Style_Light) << "#3470FF" << "#525252";
        QTest::newRow("dark") << int(Style_Dark) << "#3470FF" << "#9A9FAA";
        QTest::newRow("green") << int(Style_Green) << "#255D3C" << "#57876B";
        QTest::newRow("geek") << int(Style_Geek) << "#21CC47" << "#7A9A82";
        QTest::newRow("custom") << int(Style_Custom) << "#3470FF" << "#525252";
    }
    void delegatePaintsPerTheme()
    {
        QFETCH(int, style);
        QFETCH(QString, current);
        QFETCH(QString, other);
        // The colour table is checked before anything is painted, so a wrong colour and a painting
        // fault fail at different lines.
        QCOMPARE(ChapterListDelegate::textColour(style, true), QColor(current));
        QCOMPARE(ChapterListDelegate::textColour(style, false), QColor(other));

        CQssManager::getInstance()->setStyle(style);
        Book fixture;
        ChapterListModel model;
        model.setBook(&fixture.book, false);
        QListView view;
        // Without a border the viewport starts at the picture's corner, so positions from
        // visualRect() can be used as pixel positions in the grabbed image. The white ground keeps
        // theme colours out of the background. grab() renders the view without it being shown.
        view.setStyleSheet(QStringLiteral("QListView { background: white; border: none; }"));
        auto *delegate = new ChapterListDelegate(&view);
        delegate->setMode(ChapterListDelegate::kRecycleMode);
        view.setItemDelegate(delegate);
        view.setModel(&model);
        view.resize(180, 300);
        view.setCurrentIndex(model.index(1, 0));
        const QImage shot = view.grab().toImage();
        const QRect currentRow = view.visualRect(model.index(1, 0));
        const QRect otherRow = view.visualRect(model.index(2, 0));
        // The 2-px bar of the current row, nothing on the others.
        QCOMPARE(shot.pixelColor(currentRow.left(), currentRow.center().y()), QColor(current));
        QCOMPARE(shot.pixelColor(currentRow.left() + 1, currentRow.center().y()), QColor(current));
        QVERIFY(shot.pixelColor(otherRow.left(), otherRow.center().y()) != QColor(current));
        QVERIFY(hasColour(shot, currentRow, QColor(current)));
        // Text on the other rows is matched with a tolerance and searched from 10 px in.
        QVERIFY(hasColourNear(shot, otherRow.adjusted(10, 0, 0, 0), QColor(other)));
    }

    // The delegate doubles as an event filter on the viewport: presses become signals carrying the
    // chapter's local id, and moves update the tool tip and the index property of the view.
    void delegatePressesAndToolTips()
    {
        Book fixture;
        ChapterListModel model;
        model.setBook(&fixture.book, false);
        QListView view;
        auto *delegate = new ChapterListDelegate(&view);
        delegate->setMode(ChapterListDelegate::kRecycleMode);
        view.setItemDelegate(delegate);
        view.setModel(&model);
        view.viewport()->installEventFilter(delegate);
        view.setMouseTracking(true);  // as the recycle bin's list has it
        view.resize(180, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy left(delegate, &ChapterListDelegate::sig_onMousePressedByLeftBtn);
        QSignalSpy right(delegate, &ChapterListDelegate::sig_onMousePressedByRightBtn);
        // Row 1 shows chapter 2, so the signals below must carry 2, the local id, and not the row.
        const QPoint second = view.visualRect(model.index(1, 0)).center();
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, second);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, second);
        QTest::mousePress(view.viewport(), Qt::RightButton, {}, second);
        QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, second);
        QCOMPARE(left.count(), 1);
        QCOMPARE(left.at(0).at(0).toInt(), 2);
        QCOMPARE(right.count(), 1);
        QCOMPARE(right.at(0).at(0).toInt(), 2);
        QCOMPARE(right.at(0).at(1).toInt(), 1);
        // Below the last row: nothing.
        const QPoint below(20, view.visualRect(model.index(5, 0)).bottom() + 20);
        QTest::mousePress(view.viewport(), Qt::RightButton, {}, below);
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(right.count(), 1);
        QCOMPARE(left.count(), 1);

        // Built by hand with no button held, so it reaches the filter as a plain hover.
        QMouseEvent over(QEvent::MouseMove, second, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &over);
        QCOMPARE(view.toolTip(), QStringLiteral("第2章"));
        QCOMPARE(view.property("index").toInt(), 1);
        QMouseEvent away(QEvent::MouseMove, below, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &away);
        // Leaving the rows must reset both values; otherwise the view would go on showing the last
        // chapter's name over empty space.
        QCOMPARE(view.toolTip(), QString());
        QCOMPARE(view.property("index").toInt(), -1);
    }

private:
    static bool hasColour(const QImage &image, const QRect &rect, const QColor &colour)
    {
        // Starts 3 px in, past the 2-px bar, so a match has to come from the text and not from the
        // bar of the same colour.
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left() + 3; x <= rect.right(); ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    }
    // Anti-aliased text: the darkest pixel of the row is close to the pen.
    static bool hasColourNear(const QImage &image, const QRect &rect, const QColor &colour)
    {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The distance is the sum of the three channel differences. Against #525252,
                // #595959 gives 3 * 7 = 21 and matches, while #5A5A5A gives 24 and does not.
                if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green())
                        + qAbs(c.blue() - colour.blue()) < 24)
                    return true;
            }
        }
        return false;
    }
    // Goes through the settings file as the program does. sync() has to come before
    // loadDpiScale(), because the values must be on disk when the adapter reads them.
    void setScale(double scale)
    {
        QSettings settings(DPIAdapter::settingsPath("/opt/inkfarn/InkfarnWriting"), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("system"));
        settings.setValue(QStringLiteral("dpiScale"), scale);
        settings.setValue(QStringLiteral("rheight"), 1300);
        settings.setValue(QStringLiteral("rwidth"), 2000);
        settings.endGroup();
        settings.sync();
        DPIAdapter::getInstance()->loadDpiScale("/opt/inkfarn/InkfarnWriting");
        QCOMPARE(DPIAdapter::getInstance()->getScale(), scale);
    }

    // Held as a member so that the directory outlives the test functions; it is deleted together
    // with the test object.
    QTemporaryDir m_root;
};

QTEST_MAIN(TestVolumeModels)
#include "tst_volumemodels.moc"
