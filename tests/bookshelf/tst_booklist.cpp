// The book list model, the card painter, the preview list, the cover
// delegate, the recycle bin's model and painter, and the book dialogs'
// own rules, offscreen.
#include <QtTest>

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QComboBox>
#include <QRadioButton>

#include "BookshelfTestSupport.h"
#include "support/WindowKit.h"
#include "../ui/uitestutil.h"
#include "support/Waits.h"

#include "records/DbBookRecords.h"
#include "ui/common/CQssManager.h"
#include "ui/bookshelf/CBookListDelegate.h"
#include "ui/bookshelf/CBookListModel.h"
#include "ui/bookshelf/CBookRecycleDelegate.h"
#include "ui/bookshelf/CBookRecycleModel.h"
#include "ui/bookshelf/CCoverCache.h"
#include "ui/bookshelf/CSystemCoverDelegate.h"
#include "ui/bookshelf/Dialog_BookImportRule.h"
#include "ui/bookshelf/Dialog_BookInfo.h"
#include "ui/bookshelf/Dialog_BookRecycle.h"
#include "ui/bookshelf/Widget_BookShelfList.h"
#include "ui/bookshelf/Dialog_CreateBook.h"
#include "ui/bookshelf/Widget_BookListPreview.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CIconButton.h"
#include "ui/common/CTextEdit.h"
#include "ui/common/ZuMessageBox.h"

using namespace BookshelfTest;

namespace {

// A pixel that still has this colour after a paint was left alone by the painter.
const QColor kBackground(1, 2, 3);

QImage canvas(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(kBackground);
    return image;
}

// Enabled, but neither selected nor hovered; a test that needs another state adds it. The widget
// is passed where the delegate acts on its view, as for menus and the cursor.
QStyleOptionViewItem optionAt(const QRect &rect, QWidget *widget = nullptr)
{
    QStyleOptionViewItem option;
    option.rect = rect;
    option.widget = widget;
    option.state = QStyle::State_Enabled;
    return option;
}

} // namespace

// The books, the theme, the scale and the cover cache live outside this object and outlast a test,
// so init puts them back before each one. addShelfBook puts a new book at the front of the list:
// the book added last is row 0, which the row numbers in the tests below rely on.
class TestBookList : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    CPublicManager *m_model = CPublicManager::getInstance();
    CQssManager *m_qss = CQssManager::getInstance();

    // Reads the style back, so that a theme that was not taken shows up here and not as a wrong
    // colour in some later check.
    void setStyle(int style)
    {
        m_qss->setStyle(style);
        QCOMPARE(m_qss->currentStyle(), style);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        CCommonHelper::setDataRoot(m_root.path());
        // The themes are loaded once, ahead of the first setStyle call, which init makes before
        // the first test.
        m_qss->loadCompiledThemes();
        setScale(1.0);
    }
    void init()
    {
        clearShelf();
        CCoverCache::clear();
        setStyle(Style_Light);
        setScale(1.0);
        // With no book open, no preview tile is painted in the colour of the current book.
        m_model->setCurrentBookId(0);
    }
    // Qt Test calls this after a failed test as well, so a dialog handler does not reach the next
    // one.
    void cleanup() { CModalRunner::clearHandler(); }

    // ---- the list model ------------------------------------------------------

    void modelPassesTheTesterThroughEveryChange_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("grid") << 0;
        QTest::newRow("preview") << 1;
    }
    void modelPassesTheTesterThroughEveryChange()
    {
        QFETCH(int, type);
        CBookListModel list(type);
        // The tester follows the model's signals and checks rows and indexes after each change; a
        // mistake fails the test at the step that made it.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The grid, type 0, ends with the add-book card, so two books make three rows there and
        // two rows in the preview, type 1.
        const int extra = type == 0 ? 1 : 0;
        QCOMPARE(list.rowCount(), extra);  // an empty shelf: only the add-book card in the grid

        addShelfBook(1, "one");
        addShelfBook(2, "two");
        // The model keeps a row count of its own. resetModel takes it down to no books, whatever
        // the shared list holds, and insertRows then lets the two stored books in.
        QVERIFY(list.resetModel());
        QVERIFY(list.insertRows(0, m_model->bookList().size()));
        QCOMPARE(list.rowCount(), 2 + extra);

        TC_Books_AddBook request("three", 1, 1, QString());
        // Set by hand, since no database has stored this book; addBook turns down a request
        // without a local id, as the end of this test shows.
        request.custom.localBookId = 3;
        QVERIFY(list.addBook(0, request, false));
        QCOMPARE(m_model->bookList().first()->localId, 3);
        QCOMPARE(list.index(0, 0).data().value<BookShelf_Book>().bookName, QString("three"));
        if (type == 0)
            QVERIFY(!list.index(3, 0).data().isValid());  // the add-book card has no data
        // The record comes under the display role; asking for another one gives an invalid value.
        QVERIFY(!list.index(0, 0).data(Qt::EditRole).isValid());

        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        QVERIFY(list.refreshRow(1, 1));
        // One signal that covers row 1 alone: a wider range would have the view repaint cards that
        // did not change.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 1);

        // Removing the tutorial book frees it; any other book is recycled with its time.
        T_Book *tutorial = m_model->getBookByLocalId(2);
        // This id is what makes removeBook take the tutorial path.
        tutorial->bookId = -1024;
        // The row is looked up at the moment of removal, because adding in front has moved the
        // older books: the order is now 3, 2, 1, so book 2 stands at index 1.
        QVERIFY(list.removeBook(m_model->bookList().indexOf(tutorial), tutorial));
        QVERIFY(!m_model->getBookByLocalId(2));
        QVERIFY(m_model->recycledBookList().isEmpty());
        T_Book *one = m_model->getBookByLocalId(1);
        QVERIFY(list.removeBook(m_model->bookList().indexOf(one), one));
        QCOMPARE(m_model->recycledBookList(), QList<T_Book *>{one});
        QVERIFY(one->recyleTime > 0);
        // Book 3 is what remains.
        QCOMPARE(list.rowCount(), 1 + extra);

        // A book no longer in the shared list: the row goes, the list stays.
        T_Book stranger;
        stranger.localId = 99;
        QVERIFY(list.removeBook(0, &stranger));
        // The model now counts no books while the shared list still holds book 3, so the two may
        // differ until rows are inserted again.
        QCOMPARE(list.rowCount(), extra);
        QCOMPARE(m_model->bookList().size(), 1);

        m_model->restoreBook(one);
        // Adds one row for the restored book, so that the reset after it has something to take
        // away; the count falls back to the add-book card or to nothing.
        QVERIFY(list.insertRow(0));
        QVERIFY(list.resetModel());
        QCOMPARE(list.rowCount(), extra);

        // A request without a stored book adds no row.
        TC_Books_AddBook unsaved("none", 1, 1, QString());
        QVERIFY(!list.addBook(0, unsaved, false));
        QCOMPARE(list.rowCount(), extra);
    }

    void recycleModelPassesTheTester()
    {
        T_Book *first = addShelfBook(1, "first");
        addShelfBook(2, "second");
        // Recycled before the bin is built, as the model takes its rows when it is made; the
        // second book comes in through reload.
        m_model->recycleBook(first);
        CBookRecycleModel bin;
        QAbstractItemModelTester tester(&bin, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(bin.rowCount(), 1);
        const BookRecycleItem item = CBookRecycleModel::itemAt(bin.index(0, 0));
        QCOMPARE(item.localBookId, 1);
        QCOMPARE(item.bookName, QString("first"));
        QCOMPARE(item.recyleTime, first->recyleTime);
        m_model->recycleBook(m_model->getBookByLocalId(2));
        bin.reload();
        QCOMPARE(bin.rowCount(), 2);
        // Without a job manager operation the restore is refused: the row stays.
        QVERIFY(!bin.restoreBook(0, 0));
        QCOMPARE(bin.rowCount(), 2);
        // A refused delete keeps its row as well, so the bin goes on showing what is still stored.
        QVERIFY(!bin.deleteBook(1, 0));
        QCOMPARE(bin.rowCount(), 2);
    }

    // ---- the card painter ----------------------------------------------------

    void cardGeometryAndProgress_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("style");
        QTest::addColumn<QColor>("track");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("name");
        QTest::addColumn<QColor>("words");
        // Light and dark share the track and fill colours, and so do green and geek, while the
        // name colour differs in all four. The runs at 1.5 catch lengths that were left unscaled.
        QTest::newRow("light 1") << 1.0 << int(Style_Light) << QColor("#C7C7C7") << QColor("#0A84FF")
                                 << QColor("#424242") << QColor("#7782A1");
        QTest::newRow("light 1.5") << 1.5 << int(Style_Light) << QColor("#C7C7C7") << QColor("#0A84FF")
                                   << QColor("#424242") << QColor("#7782A1");
        QTest::newRow("dark 1.5") << 1.5 << int(Style_Dark) << QColor("#C7C7C7") << QColor("#0A84FF")
                                  << QColor("#FFFFFF") << QColor("#7782A1");
        QTest::newRow("green 1") << 1.0 << int(Style_Green) << QColor("#C4CCDC") << QColor("#4D8057")
                                 << QColor("#205134") << QColor("#4D8057");
        QTest::newRow("geek 1.5") << 1.5 << int(Style_Geek) << QColor("#C4CCDC") << QColor("#4D8057")
                                  << QColor("#21CC47") << QColor("#5E5556");
    }
    void cardGeometryAndProgress()
    {
        QFETCH(double, scale);
        QFETCH(int, style);
        QFETCH(QColor, track);
        QFETCH(QColor, fill);
        QFETCH(QColor, name);
        QFETCH(QColor, words);
        setScale(scale);
        setStyle(style);
        // Design lengths are multiplied and cut down, not rounded: 31 at scale 1.5 is 46.5 and
        // gives 46. A delegate that rounds would be a pixel off here.
        auto px = [scale](int v) { return int(v * scale); };
        T_Book *syncing = addShelfBook(2, "syncing");
        syncing->isSyncing = true;
        // The progress bar is painted for a syncing book; synCount is the total and synBackCount
        // the replies so far.
        syncing->synCount = 4;
        syncing->synBackCount = 3;
        T_Book *plain = addShelfBook(1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");  // row 0
        plain->wordNum = 1234;
        CBookListModel list(0);
        list.insertRows(0, 2);
        CBookListDelegate card(0);
        QCOMPARE(card.sizeHint(QStyleOptionViewItem(), QModelIndex()), QSize(px(150), px(230)));

        // Placed away from the origin, so that geometry which forgets the item's own position
        // fails.
        const QPoint at(7, 5);
        const QRect item(at, QSize(px(150), px(230)));
        const CBookListDelegate::Geometry g = card.cardGeometry(item);
        QCOMPARE(g.cover, QRect(at.x() + px(15), at.y() + px(10), px(120), px(160)));
        // The track is centred on the cover: the cover runs from 15 to 135 and the track from 31
        // to 119, which leaves 16 on either side.
        QCOMPARE(g.track, QRect(at.x() + px(31), at.y() + px(126), px(88), px(6)));
        QCOMPARE(g.name.top(), g.cover.top() + px(160) + px(12));

        // 3 of 4 replies: three quarters of the track.
        QImage image = canvas(QSize(px(170), px(250)));
        {
            // The painter has a block of its own, so that painting has ended before pixels are
            // read from the image.
            QPainter painter(&image);
            card.paint(&painter, optionAt(item), list.index(1, 0));
        }
        // Three quarters of 88 is 66 pixels at scale 1; at 1.5 the track is 132 and the filled
        // part 99.
        const int fillWidth = int(0.75f * float(px(88)));
        QCOMPARE(CBookListDelegate::fillWidth(3, 4, px(88)), fillWidth);
        // A total of 0 gives no fill instead of a division by zero.
        QCOMPARE(CBookListDelegate::fillWidth(3, 0, px(88)), 0);
        const int midY = g.track.top() + px(3);
        // One sample lies halfway along the filled part and one halfway along the rest. At scale 1
        // these are 33 and (66 + 88) / 2 = 77 pixels from the track's left end.
        QCOMPARE(QColor(image.pixel(g.track.left() + fillWidth / 2, midY)).name(), fill.name());
        QCOMPARE(QColor(image.pixel(g.track.left() + (fillWidth + px(88)) / 2, midY)).name(), track.name());
        // The name line says it is syncing, in the theme's name colour.
        QVERIFY(hasColour(image, g.name, name));

        // A plain book: no track, its name cut at the cover width, its words.
        QImage second = canvas(image.size());
        {
            QPainter painter(&second);
            card.paint(&painter, optionAt(item), list.index(0, 0));
        }
        // Four pixels into the track is inside the fill for all but the smallest progress, so this
        // point would show a bar painted by mistake.
        QVERIFY(QColor(second.pixel(g.track.left() + 4, midY)).name() != fill.name());
        QVERIFY(hasColour(second, g.name, name));
        QVERIFY(hasColour(second, g.words, words));
        // QRect::right is the last column inside the cover, so this strip begins just beyond it. A
        // name painted at full length would run through it.
        QVERIFY(!hasColour(second, QRect(g.cover.right() + 2, g.name.top(), px(10), g.name.height()), name));
    }

    void incompleteImportIsShownOnTheCard_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<double>("scale");
        QTest::newRow("light") << int(Style_Light) << 1.0;
        QTest::newRow("dark") << int(Style_Dark) << 1.0;
        QTest::newRow("green 1.5") << int(Style_Green) << 1.5;
        QTest::newRow("geek") << int(Style_Geek) << 1.0;
    }
    void incompleteImportIsShownOnTheCard()
    {
        QFETCH(int, style);
        QFETCH(double, scale);
        setStyle(style);
        setScale(scale);
        auto px = [scale](int v) { return int(v * scale); };
        addShelfBook(1, "whole");
        T_Book *half = addShelfBook(2, "half");
        // Set after the book was added; the row's record below still carries it, since the rows
        // are inserted later.
        half->importIncomplete = true;
        CBookListModel list(0);
        list.insertRows(0, 2);
        // "half" was added last and is row 0, which leaves "whole" at row 1.
        const BookShelf_Book halfRecord = list.index(0, 0).data().value<BookShelf_Book>();
        QVERIFY(halfRecord.importIncomplete);
        QVERIFY(!list.index(1, 0).data().value<BookShelf_Book>().importIncomplete);

        CBookListDelegate card(0);
        const QRect item(QPoint(0, 0), card.sizeHint(QStyleOptionViewItem(), QModelIndex()));
        const CBookListDelegate::Geometry g = card.cardGeometry(item);
        auto render = [&](int row) {
            QImage image = canvas(item.size());
            QPainter painter(&image);
            card.paint(&painter, optionAt(item), list.index(row, 0));
            return image;
        };
        // An amber strip across the top of the cover, with white letters.
        const QRect badge(g.cover.left(), g.cover.top() + px(8), g.cover.width(), px(24));
        // Amber is taken as a range, with red above 180, green from 91 to 149 and blue below 60,
        // so a slightly different tint still passes.
        auto amberAt = [](const QImage &image, const QPoint &point) {
            const QColor colour(image.pixel(point));
            return colour.red() > 180 && colour.green() > 90 && colour.green() < 150 && colour.blue() < 60;
        };
        const QImage marked = render(0);
        // Two pixels inside opposite corners, clear of the letters: both being amber shows that
        // the strip spans the whole width and height.
        QVERIFY(amberAt(marked, badge.topLeft() + QPoint(2, 2)));
        QVERIFY(amberAt(marked, badge.bottomRight() - QPoint(2, 2)));
        QVERIFY(hasColour(marked, badge, Qt::white));
        // The same point on the complete book's card stays free of amber, so the strip depends on
        // the flag and not on the theme.
        QVERIFY(!amberAt(render(1), badge.topLeft() + QPoint(2, 2)));
        // The name's tool tip says why.
        QVERIFY(CBookListDelegate::toolTipOf(halfRecord).startsWith(QLatin1String("half\n")));
        // The name and the line break take five characters, so a size above 6 leaves at least two
        // for the reason.
        QVERIFY(CBookListDelegate::toolTipOf(halfRecord).size() > 6);
        QCOMPARE(CBookListDelegate::toolTipOf(list.index(1, 0).data().value<BookShelf_Book>()), QString("whole"));
    }

    void darkShadeLiesOverCoversButNotTheAddCard()
    {
        const QString white = writePicture(m_root.filePath("white.png"), Qt::white);
        addShelfBook(1, "white", white);
        CBookListModel list(0);
        list.insertRows(0, 1);
        const QRect item(0, 0, 150, 230);
        // A delegate is built for each picture, so nothing it may have kept from the earlier theme
        // takes part after the switch to dark.
        auto render = [&](int row) {
            CBookListDelegate card(0);
            QImage image = canvas(item.size());
            QPainter painter(&image);
            card.paint(&painter, optionAt(item), list.index(row, 0));
            return image;
        };
        // The cover begins at 15, 10 inside the item. Going 60 and 40 further lands in the middle
        // across and a quarter of the way down; the same 60, 40 is read from the add picture
        // below.
        const QPoint coverMiddle(15 + 60, 10 + 40);
        QCOMPARE(QColor(render(0).pixel(coverMiddle)), QColor(Qt::white));
        setStyle(Style_Dark);
        const QColor shaded(render(0).pixel(coverMiddle));
        // White has lightness 255, so a value under 200 needs a shade that can be seen, without
        // tying the test to its exact strength.
        QVERIFY2(shaded.lightness() < 200, qPrintable(shaded.name()));
        const QImage add = render(1);
        const QImage addPicture = CCoverCache::scaled(":/res/skin/dark/bookshelf/book_add.png", QSize(120, 160)).toImage();
        // Compared with the cached picture itself at the same place: a shade on top would change
        // the value.
        QCOMPARE(add.pixel(coverMiddle), addPicture.pixel(60, 40));
    }

    void coversAreReadOnceAcrossRepaints()
    {
        const QString path = writePicture(m_root.filePath("cached.png"), Qt::red);
        addShelfBook(1, "cached", path);
        CBookListModel list(0);
        list.insertRows(0, 1);
        CBookListDelegate card(0);
        QImage image = canvas(QSize(150, 230));
        QPainter painter(&image);
        card.paint(&painter, optionAt(QRect(0, 0, 150, 230)), list.index(0, 0));
        // Counted after the first paint, which had to read the file; the five repaints that follow
        // must all be served from the cache.
        const int reads = CCoverCache::diskReads();
        for (int i = 0; i < 5; ++i)
            card.paint(&painter, optionAt(QRect(0, 0, 150, 230)), list.index(0, 0));
        QCOMPARE(CCoverCache::diskReads(), reads);
        // Ended before a second painter begins on this image, since a paint device takes one
        // active painter at a time.
        painter.end();
        // A changed file is read again. Its time is set later by hand: the
        // file system's clock may not tell two writes in one second apart.
        const QDateTime firstWritten = QFileInfo(path).lastModified();
        // The path stays the same, so a cache that goes by path alone would keep showing red.
        writePicture(path, Qt::blue);
        QFile changed(path);
        // setFileTime needs an open file. ReadWrite keeps the picture's bytes, where WriteOnly
        // would empty it.
        QVERIFY(changed.open(QIODevice::ReadWrite));
        QVERIFY(changed.setFileTime(firstWritten.addSecs(2), QFileDevice::FileModificationTime));
        changed.close();
        QPainter again(&image);
        card.paint(&again, optionAt(QRect(0, 0, 150, 230)), list.index(0, 0));
        // One read more, not two: the changed file is loaded once and replaces the old picture.
        QCOMPARE(CCoverCache::diskReads(), reads + 1);
    }

    void previewTileHighlightsTheOpenBook_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QColor>("current");
        QTest::addColumn<QColor>("other");  // readable on the list's page
        QTest::newRow("light") << int(Style_Light) << QColor("#0A84FF") << QColor("#616161");
        QTest::newRow("dark") << int(Style_Dark) << QColor("#0A84FF") << QColor("#9A9FAA");
        QTest::newRow("green") << int(Style_Green) << QColor("#205134") << QColor("#616161");
        QTest::newRow("geek") << int(Style_Geek) << QColor("#21CC47") << QColor("#7A9A82");
    }
    void previewTileHighlightsTheOpenBook()
    {
        QFETCH(int, style);
        QFETCH(QColor, current);
        QFETCH(QColor, other);
        setStyle(style);
        // Wide capitals give the name line enough pixels of the pure text colour; hasColour passes
        // over the blended ones.
        addShelfBook(1, "MMMM");
        addShelfBook(2, "WWWW");
        CBookListModel list(1);
        list.insertRows(0, 2);
        CBookListDelegate tile(1);
        QCOMPARE(tile.sizeHint(QStyleOptionViewItem(), QModelIndex()), QSize(126, 198));
        // This is the local id, since the books here have no id from the service.
        m_model->setCurrentBookId(2);
        // A tile 126 wide has a cover of 168 in the same 3 to 4 shape. The name line starts 8
        // below it, at 176, and its 22 pixels end at the tile's height of 198.
        const QRect nameLine(0, 168 + 8, 126, 22);
        auto render = [&](int row) {
            QImage image = canvas(QSize(126, 198));
            QPainter painter(&image);
            tile.paint(&painter, optionAt(QRect(0, 0, 126, 198)), list.index(row, 0));
            return image;
        };
        QVERIFY(hasColour(render(0), nameLine, current));   // book 2 is row 0
        // The negative check matters too: a painter that used the current colour for all names
        // would pass the line above.
        QVERIFY(!hasColour(render(1), nameLine, current));
        QVERIFY(hasColour(render(1), nameLine, other));
    }

    void mouseTableOfTheCards()
    {
        T_Book *busy = addShelfBook(2, "busy");
        busy->isImporting = true;
        addShelfBook(1, "plain");
        QListView view;
        CBookListModel list(0);
        view.setModel(&list);
        // Rows from here on: 0 is the plain book, 1 the one being imported and 2 the add-book
        // card.
        list.insertRows(0, 2);
        // Parented to the view, which deletes it.
        auto *card = new CBookListDelegate(0, &view);
        QSignalSpy opened(card, &CBookListDelegate::sig_open);
        const QRect item(0, 0, 150, 230);
        // Hands the release straight to editorEvent, so row, place and button can be chosen
        // without a shown view. The result tells whether the delegate used the event; false leaves
        // it to the view.
        auto release = [&](int row, const QPoint &pos, Qt::MouseButton button) {
            QMouseEvent event(QEvent::MouseButtonRelease, pos, button, Qt::NoButton, Qt::NoModifier);
            return card->editorEvent(&event, &list, optionAt(item, &view), list.index(row, 0));
        };
        const QPoint onCover(60, 60);
        QVERIFY(!release(0, QPoint(60, 200), Qt::LeftButton));  // the name line: left to the view
        QVERIFY(release(0, onCover, Qt::LeftButton));
        QCOMPARE(opened.count(), 1);
        // The signal carries the book's local id, not its row: row 0 gives 1.
        QCOMPARE(opened.first().at(0).toInt(), 1);
        QVERIFY(release(1, onCover, Qt::LeftButton));  // importing: nothing
        QCOMPARE(opened.count(), 1);
        QVERIFY(release(1, onCover, Qt::RightButton));  // the menu all the same
        QVERIFY(card->bookMenu()->isVisible());
        // The menu keeps its book in dynamic properties, which its entries read when they are
        // triggered. They have to be set on each opening, as one menu serves all cards.
        QCOMPARE(card->bookMenu()->property("localBookId").toInt(), 2);
        QCOMPARE(card->bookMenu()->property("index").toInt(), 1);
        QCOMPARE(card->bookMenu()->property("bookName").toString(), QString("busy"));
        // Hidden before the next release, so that the coming visibility check speaks of that click
        // and not of this one.
        card->bookMenu()->hide();
        QVERIFY(release(2, onCover, Qt::LeftButton));  // the add-book card, whatever the button
        QVERIFY(card->addMenu()->isVisible());
        card->addMenu()->hide();
        QVERIFY(release(2, onCover, Qt::RightButton));
        QVERIFY(card->addMenu()->isVisible());
        card->addMenu()->hide();
        QMouseEvent press(QEvent::MouseButtonPress, onCover, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // A press counts as used as well, and the hand cursor goes to the view named in the
        // option.
        QVERIFY(card->editorEvent(&press, &list, optionAt(item, &view), list.index(0, 0)));
        QCOMPARE(view.cursor().shape(), Qt::PointingHandCursor);

        // The menus' entries and what they tell.
        QStringList entries;
        // The texts are the untranslated ones, because this test installs no catalogue.
        for (QAction *action : card->addMenu()->actions())
            entries << action->text();
        QCOMPARE(entries, (QStringList{"Create", "Create Outline", "Import"}));
        QSignalSpy deleted(card, &CBookListDelegate::sig_delete);
        // The menu was last opened for book 2. Writing book 1 into the properties shows that the
        // entry reports what they hold when it is triggered.
        card->bookMenu()->setProperty("localBookId", 1);
        card->bookMenu()->setProperty("index", 0);
        card->bookMenu()->setProperty("bookName", "plain");
        card->bookMenu()->actions().last()->trigger();
        QCOMPARE(deleted.count(), 1);
        // The order is local id, name and row; a receiver that takes them by position depends on
        // it.
        QCOMPARE(deleted.first(), (QVariantList{1, QString("plain"), 0}));
    }

    void hoverTracksTheCoverAndTheNameTip()
    {
        addShelfBook(1, "A long name for the tool tip");
        QListView view;
        view.setViewMode(QListView::IconMode);
        CBookListModel list(0);
        view.setModel(&list);
        list.insertRows(0, 1);
        auto *card = new CBookListDelegate(0, &view);
        view.setItemDelegate(card);
        view.setMouseTracking(true);
        // A view passes events to editorEvent just for a valid index. The filter on the viewport
        // is what lets the delegate notice the move into empty space at the end of this test.
        view.viewport()->installEventFilter(card);
        view.resize(600, 400);
        view.show();
        // The item rectangle read next comes from the view's layout, so the view is shown first.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QRect item = view.visualRect(list.index(0, 0));
        const CBookListDelegate::Geometry g = card->cardGeometry(item);
        // sendEvent delivers at once, through the installed filter, so the state can be checked
        // right after each move.
        auto move = [&](const QPoint &pos) {
            QMouseEvent event(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view.viewport(), &event);
        };
        move(g.cover.center());
        QVERIFY(card->isHovered());
        QCOMPARE(card->hoverRow(), 0);
        move(g.name.center());
        // The name belongs to the card but not to the cover, so the hover ends here while the tip
        // appears.
        QVERIFY(!card->isHovered());
        QCOMPARE(view.toolTip(), QString("A long name for the tool tip"));
        QCOMPARE(view.property("index").toInt(), 0);
        move(g.words.center());
        QCOMPARE(view.toolTip(), QString());
        // The index property tells where the pointer is: the row while it is on the name, -2 on
        // the word count, and -1 away from all items.
        QCOMPARE(view.property("index").toInt(), -2);
        // The view is 600 by 400 with a single card, so this point near the lower right corner is
        // free.
        move(QPoint(590, 390));
        QCOMPARE(view.property("index").toInt(), -1);
        QCOMPARE(card->hoverRow(), -1);
    }

    // ---- the preview list ----------------------------------------------------

    void previewReloadsAfterEachShowAndMirrorsItsScrollBar()
    {
        Widget_BookListPreview preview;
        QSignalSpy written(&preview, &Widget_BookListPreview::previewChanged);
        preview.setPreview(true);
        preview.setPreview(true);
        // The second call repeats the same value and still signals: each call is reported, not
        // just a change.
        QCOMPARE(written.count(), 2);
        QVERIFY(preview.preview());

        preview.resize(182, 300);
        QSignalSpy reset(preview.model(), &QAbstractItemModel::modelReset);
        QElapsedTimer clock;
        // Started before show, so the measured time is never shorter than the reload timer's own.
        // The check asks for silence up to 450 ms, which leaves 50 ms below the delay.
        clock.start();
        preview.show();
        QVERIFY(waits::nothingHappensBefore(
            clock, 450, [&] { return !reset.isEmpty(); }, "the reload before its 500 ms"));
        // Waits up to ten seconds, because a busy machine may be late; being late is allowed,
        // being early is not.
        QTRY_COMPARE_WITH_TIMEOUT(reset.count(), 1, 10000);
        QCOMPARE(preview.model()->rowCount(), 0);
        QVERIFY(!preview.outerScrollBar()->isVisible());

        for (int id = 1; id <= 12; ++id)
            addShelfBook(id, QString("book %1").arg(id));
        QCOMPARE(preview.model()->rowCount(), 0);  // a book added meanwhile waits for the next show
        preview.hide();
        preview.show();
        // Hiding and showing again starts the delay anew, and the reset now brings in all twelve
        // books.
        QVERIFY(reset.wait(2000));
        QCOMPARE(preview.model()->rowCount(), 12);
        // The range of a scroll bar follows from the layout, which comes after the reset, so this
        // is retried and not checked once.
        QTRY_VERIFY(preview.outerScrollBar()->isVisible());
        // The bar lies along the right edge: 182 - 7 puts it at 175, over the full height.
        QCOMPARE(preview.outerScrollBar()->geometry(), QRect(182 - 7, 0, 7, 300));
        QScrollBar *inner = preview.listView()->verticalScrollBar();
        // The list's own bar is kept hidden but still holds the range and the value, which the
        // outer bar copies.
        QCOMPARE(preview.outerScrollBar()->maximum(), inner->maximum());
        preview.outerScrollBar()->setValue(40);
        QCOMPARE(inner->value(), 40);
        // The link works both ways; a scroll that starts in the list has to move the bar that is
        // seen.
        inner->setValue(10);
        QCOMPARE(preview.outerScrollBar()->value(), 10);
    }

    // ---- the system cover delegate -------------------------------------------

    void coverDelegatePaintsFrameAndCentredMark_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("shaded");
        QTest::addColumn<QString>("icon");
        // Just the dark theme lays a shade over the covers. The mark comes in two pictures: light
        // and green take the light one, dark and geek the dark one.
        QTest::newRow("light") << int(Style_Light) << false << "light";
        QTest::newRow("green") << int(Style_Green) << false << "light";
        QTest::newRow("dark") << int(Style_Dark) << true << "dark";
        QTest::newRow("geek") << int(Style_Geek) << false << "dark";
    }
    void coverDelegatePaintsFrameAndCentredMark()
    {
        QFETCH(int, style);
        QFETCH(bool, shaded);
        QFETCH(QString, icon);
        setStyle(style);
        const QString white = writePicture(m_root.filePath("cover-white.png"), Qt::white, QSize(40, 40));
        // The second entry names a file that does not exist, for the empty cell at the end.
        QStringListModel covers({white, m_root.filePath("missing.png")});
        CSystemCoverDelegate delegate;
        delegate.setCoverSize(120, 160);
        delegate.setIconSize(30, 30);
        QCOMPARE(delegate.sizeHint(QStyleOptionViewItem(), QModelIndex()), QSize(120, 160));
        // Centred in the cell: 10 + (120 - 30) / 2 = 55 across and 20 + (160 - 30) / 2 = 85 down.
        QCOMPARE(CSystemCoverDelegate::iconRect(QRect(10, 20, 120, 160), QSize(30, 30)), QRect(55, 85, 30, 30));

        auto render = [&](int row, bool selected) {
            QImage image = canvas(QSize(140, 180));
            QPainter painter(&image);
            // The cell is 10 larger than the cover each way, so a painter that filled the cell
            // would go past the cover and be caught below.
            QStyleOptionViewItem option = optionAt(QRect(10, 10, 130, 170));
            if (selected)
                option.state |= QStyle::State_Selected;
            delegate.paint(&painter, option, covers.index(row, 0));
            return image;
        };
        const QImage plain = render(0, false);
        const QColor middle(plain.pixel(10 + 20, 10 + 100));
        QCOMPARE(middle == QColor(Qt::white), !shaded);
        // The picture is stretched to the cover size.
        QCOMPARE(QColor(plain.pixel(10 + 119, 10 + 159)).lightness() > 100, true);
        // The cover's last column is at offset 119, so offset 121 has to be untouched canvas.
        QCOMPARE(QColor(plain.pixel(10 + 121, 10 + 100)), kBackground);

        const QImage selected = render(0, true);
        // Scaled with the same mode and to the same size as the delegate's mark, so that single
        // pixels can be compared.
        const QImage mark = QPixmap(QString(":/res/skin/%1/bookshelf/cover_selected_icon.png").arg(icon))
                                .scaled(30, 30, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .toImage();
        const QRgb expected = mark.pixel(3, 15);  // inside the mark's disc
        // Inside a cover of 120 by 160 the mark begins at 45, 65; the cover itself begins at 10,
        // 10.
        QCOMPARE(QColor(selected.pixel(10 + 45 + 3, 10 + 65 + 15)).name(), QColor(expected).name());
        // One pixel in from the left edge at half height is far from the mark, so a difference
        // here can come from nothing but the frame.
        QVERIFY(selected.pixel(10 + 1, 10 + 80) != plain.pixel(10 + 1, 10 + 80));  // the frame

        // A cover that does not load leaves an empty cell, selected or not.
        QCOMPARE(render(1, true), canvas(QSize(140, 180)));
    }

    void coverDelegateScalesFromItsOriginals()
    {
        CSystemCoverDelegate once;
        once.setCoverSize(120, 160);
        once.setIconSize(30, 30);
        CSystemCoverDelegate twice;
        // At 8 by 8 most of the picture is lost. If the next size were made from the shrunken
        // pixmaps, the result would be blurred and differ from the delegate that was scaled once.
        twice.setCoverSize(8, 8);
        twice.setIconSize(3, 3);
        twice.setCoverSize(120, 160);
        twice.setIconSize(30, 30);
        QCOMPARE(twice.frame().toImage(), once.frame().toImage());
        QCOMPARE(twice.darkIcon().toImage(), once.darkIcon().toImage());
    }

    // ---- the recycle bin's rows ----------------------------------------------

    void recycleRowColumnsForeverAndSeparator_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("style");
        QTest::addColumn<QColor>("line");
        QTest::newRow("light 1") << 1.0 << int(Style_Light) << QColor("#EAEAEA");
        QTest::newRow("dark 1.5") << 1.5 << int(Style_Dark) << QColor("#2E2E2E");
        QTest::newRow("green 1") << 1.0 << int(Style_Green) << QColor("#BEE5C2");
        QTest::newRow("geek 1.5") << 1.5 << int(Style_Geek) << QColor("#37383B");
    }
    void recycleRowColumnsForeverAndSeparator()
    {
        QFETCH(double, scale);
        QFETCH(int, style);
        QFETCH(QColor, line);
        setScale(scale);
        setStyle(style);
        // Needed for "forever" to come out as the translated word that is compared further down.
        uitest::Catalogue catalogue;
        QVERIFY(catalogue.loaded());
        T_Book *book = addShelfBook(1, "a very long book name that does not fit the column");
        // Recycled before the bin model is made, which fills its rows at that point.
        m_model->recycleBook(book);
        CBookRecycleModel bin;
        QListView view;
        auto *rows = new CBookRecycleDelegate(&view);
        auto px = [scale](int v) { return int(v * scale); };
        QCOMPARE(rows->sizeHint(QStyleOptionViewItem(), QModelIndex()), QSize(px(572), px(50)));
        // In the dialog a row is as wide as the list, wider than its size hint.
        const QRect row(0, 0, px(720), px(50));
        // The columns are worked out from the row that is passed in, not from the size hint of
        // 572.
        const QList<QRect> cols = rows->columns(row);
        QCOMPARE(cols.at(0), QRect(px(30), 0, px(206), px(50)));
        // The second column starts where the first ends, at 30 + 206 = 236 for scale 1, with no
        // gap between them.
        QCOMPARE(cols.at(1).left(), px(30) + px(206));
        QCOMPARE(cols.at(2).width(), px(176));
        QCOMPARE(cols.at(3).width(), px(100));
        // The line starts 24 in and leaves 24 free at the right. Its y of 50 is one past the last
        // pixel of a row 50 high, which is why the canvas below is 60 high.
        QCOMPARE(rows->separator(row), QRect(px(24), px(50), px(720) - px(48), 1));

        QImage image = canvas(QSize(px(720), px(60)));
        {
            QPainter painter(&image);
            rows->paint(&painter, optionAt(row, &view), bin.index(0, 0));
        }
        // Two pixels inside the line's left end, then a point just before it, so both the colour
        // and the inset are checked.
        QCOMPARE(QColor(image.pixel(px(24) + 2, px(50))).name(), line.name());
        QCOMPARE(QColor(image.pixel(px(20), px(50))), kBackground);
        // "永久" stands in the last column, something in every column.
        for (const QRect &col : cols) {
            // Any pixel that is not background will do, so the check does not depend on the font;
            // the search stops at the first one found.
            bool drawn = false;
            for (int x = col.left(); x < col.right() && !drawn; ++x)
                for (int y = 0; y < col.height() && !drawn; ++y)
                    drawn = image.pixel(x, y) != QColor(kBackground).rgba();
            QVERIFY(drawn);
        }
        QCOMPARE(CBookRecycleDelegate::tr("forever"), QString("永久"));
        // Only a right release opens the menu; a left click does nothing.
        QMouseEvent left(QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // The left release is reported as used although nothing opens, so the view does not act on
        // it either.
        QVERIFY(rows->editorEvent(&left, &bin, optionAt(row, &view), bin.index(0, 0)));
        QVERIFY(!rows->menu()->isVisible());
        QMouseEvent right(QEvent::MouseButtonRelease, QPoint(10, 10), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QVERIFY(rows->editorEvent(&right, &bin, optionAt(row, &view), bin.index(0, 0)));
        QVERIFY(rows->menu()->isVisible());
        QCOMPARE(rows->menu()->property("localBookId").toInt(), 1);
        rows->menu()->hide();
    }

    // ---- the dialogs' own rules ----------------------------------------------

    void createDialogNameAndCoverRules()
    {
        const QString a = writePicture(m_root.filePath("a.png"), Qt::green);
        const QString upload = writePicture(m_root.filePath("upload.png"), Qt::yellow);
        // It has a picture's extension but no picture inside, so the name does not give it away
        // and the content has to be looked at.
        const QString notPicture = m_root.filePath("fake.png");
        {
            // The block closes the file, so its text is written before the dialog tries to read
            // it.
            QFile fake(notPicture);
            QVERIFY(fake.open(QIODevice::WriteOnly));
            fake.write("not a picture");
        }
        QStringListModel covers({a});
        Dialog_CreateBook dialog;
        dialog.loadCoverModel(&covers);
        dialog.loadCoverModel(nullptr);  // ignored
        QCOMPARE(dialog.coverList()->model(), &covers);
        QCOMPARE(dialog.titleBar()->title(), QString("Create Book"));
        QVERIFY(!dialog.confirmButton()->isEnabled());
        // Page 0 shows the system covers and page 1 the uploaded one.
        QCOMPARE(dialog.stackedWidget()->currentIndex(), 0);
        QCOMPARE(dialog.getCover(), QString());
        QCOMPARE(dialog.coverDelegate()->coverSize(), QSize(72, 96));
        QCOMPARE(dialog.coverDelegate()->iconSize(), QSize(20, 20));

        dialog.nameEdit()->setText("   ");
        QVERIFY(!dialog.confirmButton()->isEnabled());  // a name of spaces is no name
        dialog.nameEdit()->clear();
        // Eighteen characters are typed and fifteen are kept.
        QTest::keyClicks(dialog.nameEdit(), "0123456789abcdefgh");
        QCOMPARE(dialog.getBookName(), QString("0123456789abcde"));
        QVERIFY(dialog.confirmButton()->isEnabled());

        dialog.coverList()->setCurrentIndex(covers.index(0, 0));
        QCOMPARE(dialog.getCover(), a);
        dialog.customCoverButton()->click();
        QCOMPARE(dialog.stackedWidget()->currentIndex(), 1);
        // getCover answers for the page on show. The system choice is not lost by the switch: it
        // comes back below when that page is chosen again.
        QCOMPARE(dialog.getCover(), QString());
        // The three answers in turn: a picture, a cancelled chooser and the file that is no
        // picture. Each click takes one, so a further click would find the list empty.
        QStringList chosen{upload, QString(), notPicture};
        CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &filter) {
            // On failure QCOMPARE returns without a value, which a lambda that returns a string
            // cannot do; hence the inner one that returns nothing.
            [&] { QCOMPARE(filter, QString("*.png *.jpg *.jpeg")); }();
            return chosen.takeFirst();
        });
        int messages = 0;
        // Counts the message boxes and closes each dialog with 0, as the refusal would otherwise
        // wait for a click.
        uitest::ModalAnswer answer([&](QDialog *box) {
            messages += qobject_cast<ZuMessageBox *>(box) ? 1 : 0;
            return 0;
        });
        dialog.selectButton()->click();
        QCOMPARE(dialog.getCover(), upload);
        dialog.selectButton()->click();  // cancelled: the upload stays
        QCOMPARE(dialog.getCover(), upload);
        dialog.selectButton()->click();  // no picture: refused, the upload stays
        QCOMPARE(messages, 1);
        QCOMPARE(dialog.getCover(), upload);
        dialog.sysCoverButton()->click();
        QCOMPARE(dialog.getCover(), a);
        // The chooser holds chosen and upload by reference, so it is taken away before they go out
        // of scope.
        CModalRunner::setFileChooser(nullptr);
    }

    void infoDialogWithEmptyCategoryTrees()
    {
        m_model->cateData() = TS_Books_Cate();
        T_Book *book = addShelfBook(1, "Named");
        // Added after "Named", which moves that book to index 1; the last check needs it away from
        // the front.
        addShelfBook(2, "Front");
        book->intro = "intro";
        // With empty trees these two ids can be found nowhere, and the combos have to stay empty
        // without a failure.
        book->cateId = 7;
        book->cateFid = 3;
        Dialog_BookInfo dialog(windowKit().toasts);
        dialog.loadBookInfo(book);
        // Channel 1 is the page for men and channel 2 the one for women.
        for (int channel : {1, 2}) {
            QCOMPARE(dialog.primaryCombo(channel)->count(), 0);
            QCOMPARE(dialog.subCombo(channel)->count(), 0);
        }
        QCOMPARE(dialog.nameEdit()->text(), QString("Named"));
        QCOMPARE(dialog.coverDelegate()->coverSize(), QSize(120, 160));
        QCOMPARE(dialog.coverDelegate()->iconSize(), QSize(30, 30));
        dialog.nameEdit()->setText("  ");
        QVERIFY(!dialog.confirmButton()->isEnabled());
        dialog.nameEdit()->setText("Named");
        QVERIFY(dialog.confirmButton()->isEnabled());

        // A file that is no picture is refused; the earlier choice stays.
        const QString fake = m_root.filePath("fake-cover.png");
        {
            QFile file(fake);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("text");
        }
        // Returns the same file on each call; fake has to outlive it, and the chooser is removed
        // right after the click.
        CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return fake; });
        int messages = 0;
        uitest::ModalAnswer answer([&](QDialog *box) {
            messages += qobject_cast<ZuMessageBox *>(box) ? 1 : 0;
            return 0;
        });
        dialog.customCoverButton()->click();
        CModalRunner::setFileChooser(nullptr);
        QCOMPARE(messages, 1);
        QCOMPARE(dialog.coverPath(), QString());

        // A failed edit keeps the dialog open (no job manager takes it here).
        uitest::Catalogue catalogue;
        QCOMPARE(Dialog_BookInfo::tr("Failed to save book information"), QString("书籍信息保存失败"));
        QSignalSpy finished(&dialog, &QDialog::finished);
        // The name has to differ: a dialog without changes closes as rejected and does not try to
        // save, as infoDialogCategories shows.
        dialog.nameEdit()->setText("Other name");
        dialog.confirmButton()->click();
        // Silence of the signal means that the dialog is still open with what was typed.
        QCOMPARE(finished.count(), 0);
        QCOMPARE(m_model->bookList().indexOf(book), 1);  // not moved before a successful edit
    }

    void infoDialogCategories()
    {
        TS_Books_Cate cate;
        // Builds two top categories with two children each. A base of 100 gives the tops 100 and
        // 110, with the children 101, 102 and 111, 112, so an id tells its own place in the tree.
        auto makeList = [](int base) {
            auto list = QSharedPointer<TS_Books_CateList>::create();
            list->count = 2;
            // The pointer owns an array, so it is given delete[]; the default deleter would use
            // delete, which is undefined for arrays.
            list->items = QSharedPointer<T_Books_CateItem>(new T_Books_CateItem[2], [](T_Books_CateItem *p) { delete[] p; });
            for (int i = 0; i < 2; ++i) {
                T_Books_CateItem &item = list->items.data()[i];
                item.cate_id = base + i * 10;
                item.cate_name = QString("top %1").arg(item.cate_id);
                item.childCount = 2;
                item.children = QSharedPointer<T_Books_CateItem>(new T_Books_CateItem[2],
                                                                 [](T_Books_CateItem *p) { delete[] p; });
                for (int j = 0; j < 2; ++j) {
                    item.children.data()[j].cate_id = item.cate_id + j + 1;
                    item.children.data()[j].cate_name = QString("sub %1").arg(item.cate_id + j + 1);
                }
            }
            return list;
        };
        cate.male = makeList(100);
        cate.female = makeList(200);
        m_model->cateData() = cate;
        T_Book *book = addShelfBook(1, "Named");
        // Channel 2 with 210 and 212 is the second top category of the female tree and its second
        // child, so a dialog that stays on the first rows fails.
        book->channelType = 2;
        book->cateFid = 210;
        book->cateId = 212;
        Dialog_BookInfo dialog(windowKit().toasts);
        dialog.loadBookInfo(book);
        QVERIFY(dialog.radioWomen()->isChecked());
        QCOMPARE(dialog.channelPages()->currentIndex(), 1);
        QCOMPARE(dialog.primaryCombo(2)->currentData().toInt(), 210);
        QCOMPARE(dialog.subCombo(2)->currentData().toInt(), 212);
        // Choosing the top category 200 refills the second combo, which then stands on the first
        // child, 201, and no longer on 212.
        dialog.primaryCombo(2)->setCurrentIndex(0);
        QCOMPARE(dialog.subCombo(2)->count(), 2);
        QCOMPARE(dialog.subCombo(2)->currentData().toInt(), 201);
        // Unknown ids: row 0 and its first child.
        book->channelType = 0;
        book->cateFid = 999;
        Dialog_BookInfo other(windowKit().toasts);
        other.loadBookInfo(book);
        // Channel 0 is neither page, and the dialog falls back to the first one.
        QVERIFY(other.radioMan()->isChecked());
        QCOMPARE(other.primaryCombo(1)->currentData().toInt(), 100);
        QCOMPARE(other.subCombo(1)->currentData().toInt(), 101);
        // An untouched dialog counts as unchanged and rejects.
        book->channelType = 1;
        // Channel 1 and category 101 are what the dialog shows for this book. cateFid still holds
        // 999 and is shown as 100, yet the dialog counts as unchanged.
        book->cateId = 101;
        book->intro = QString();
        Dialog_BookInfo untouched(windowKit().toasts);
        untouched.loadBookInfo(book);
        QSignalSpy finished(&untouched, &QDialog::finished);
        // Confirm with nothing changed ends in Rejected, so the caller does not take it for an
        // edit. A changed dialog would try to save and stay open here.
        untouched.confirmButton()->click();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(0).toInt(), int(QDialog::Rejected));
        // init does not touch the categories, and they are shared, so they are emptied here for
        // the tests that follow.
        m_model->cateData() = TS_Books_Cate();
    }

    void importRuleDialogCloses()
    {
        Dialog_BookImportRule rules;
        QCOMPARE(rules.size(), QSize(358, 546));
        QCOMPARE(rules.titleBar()->title(), QString("Book Import Rule"));
        QSignalSpy finished(&rules, &QDialog::finished);
        // open shows the dialog and returns at once, where exec would wait; the next line can then
        // click.
        rules.open();
        rules.cancelButton()->click();
        rules.open();
        rules.confirmButton()->click();
        rules.open();
        emit rules.titleBar()->sig_close();
        QCOMPARE(finished.count(), 3);
        // The results stand in the order of the closings. Cancel ends with Accepted just as
        // confirm does, and the title bar's close gives Rejected.
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
        QCOMPARE(finished.at(1).at(0).toInt(), int(QDialog::Accepted));
        QCOMPARE(finished.at(2).at(0).toInt(), int(QDialog::Rejected));
    }

    // The Designer forms of the shelf: their object names, and the design
    // lengths taken to the display scale (the preview's width stays).
    void formsKeepTheirNamesAndSizes_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("1") << 1.0;
        QTest::newRow("1.5") << 1.5;
    }
    void formsKeepTheirNamesAndSizes()
    {
        QFETCH(double, scale);
        // Set before the widgets are made, because the forms take their lengths from the scale
        // while they are built.
        BookshelfTest::setScale(scale);
        const auto px = [scale](int length) { return int(length * scale); };
        // Gives the size when minimum and maximum agree. A missing widget, or one that can still
        // change its size, gives an invalid QSize, and the comparison fails.
        const auto fixed = [](QWidget *w) { return w && w->minimumSize() == w->maximumSize() ? w->minimumSize() : QSize(); };
        // Gives the first name that is not found, so a failed comparison prints which one is
        // missing; a null string means that all are there.
        const auto named = [](QWidget *root, const QStringList &names) {
            for (const QString &name : names) {
                if (!root->findChild<QObject *>(name))
                    return name;
            }
            return QString();
        };

        {
            Widget_BookShelfList grid;
            grid.setWindowKit(windowKit());
            QCOMPARE(grid.objectName(), QStringLiteral("Widget_BookShelfList"));
            // The grid's own size, its margins and its spacing of 18 are equal at both scales; of
            // the lengths checked here, the outline ball alone grows.
            QCOMPARE(grid.size(), QSize(694, 428));
            auto *layout = grid.findChild<QVBoxLayout *>(QStringLiteral("verticalLayout"));
            QVERIFY(layout);
            QCOMPARE(layout->contentsMargins(), QMargins(24, 10, 0, 0));
            QCOMPARE(grid.listView()->objectName(), QStringLiteral("listView"));
            QCOMPARE(grid.listView()->viewMode(), QListView::IconMode);
            QCOMPARE(grid.listView()->resizeMode(), QListView::Adjust);
            QCOMPARE(grid.listView()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(grid.listView()->spacing(), 18);
            QCOMPARE(grid.outlineBall()->size(), QSize(px(36), px(36)));
            QCOMPARE(grid.recycleButton()->objectName(), QStringLiteral("btnRecycle"));
        }
        {
            Widget_BookListPreview preview;
            QCOMPARE(preview.objectName(), QStringLiteral("Widget_BookListPreview"));
            QCOMPARE(preview.width(), px(182));
            QCOMPARE(preview.maximumWidth(), px(182));
            QVERIFY(preview.findChild<QWidget *>(QStringLiteral("Widget_BookListPreview_Bg")));
            auto *row = preview.findChild<QHBoxLayout *>(QStringLiteral("horizontalLayout"));
            QVERIFY(row);
            // The margins stay at their design values, while the spacing checked at the end of
            // this block is scaled.
            QCOMPARE(row->contentsMargins(), QMargins(8, 10, 8, 0));
            QListView *list = preview.listView();
            QVERIFY(list->isWrapping());
            QCOMPARE(list->layoutMode(), QListView::Batched);
            QCOMPARE(list->viewMode(), QListView::IconMode);
            QCOMPARE(list->autoScrollMargin(), 1);
            QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
            // The list's bar is off because the preview shows an outer bar in its place.
            QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(list->itemAlignment(), Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignTop);
            QCOMPARE(list->spacing(), px(20));
        }
        {
            Dialog_BookImportRule rules;
            QCOMPARE(rules.objectName(), QStringLiteral("Dialog_BookImportRule"));
            // Fixed, so the dialog cannot be resized: 358 by 546 becomes 537 by 819 at scale 1.5.
            QCOMPARE(fixed(&rules), QSize(px(358), px(546)));
            QCOMPARE(named(&rules, {"CommonWidgetBg", "widgetTitle", "widgetContent", "label", "label_4", "label_8",
                                    "label_9", "label_img", "label_2", "label_3", "label_7", "label_6", "label_5"}),
                     QString());
            QCOMPARE(fixed(rules.findChild<QWidget *>(QStringLiteral("label_img"))), QSize(px(271), px(177)));
            QCOMPARE(fixed(rules.confirmButton()), QSize(px(92), px(30)));
            QCOMPARE(rules.confirmButton()->objectName(), QStringLiteral("btnConfirm"));
            QCOMPARE(rules.cancelButton()->objectName(), QStringLiteral("btnCancel"));
            QCOMPARE(rules.titleBar()->height(), px(46));
            QCOMPARE(rules.findChild<QLabel *>(QStringLiteral("label_5"))->text(), QStringLiteral("4、导入后全部内容归入一个章节"));
        }
        {
            Dialog_BookRecycle recycle(windowKit().toasts);
            QCOMPARE(recycle.objectName(), QStringLiteral("Dialog_BookRecycle"));
            QCOMPARE(fixed(&recycle), QSize(px(740), px(480)));
            QCOMPARE(named(&recycle, {"CommonWidgetBg", "widgetTitle", "stackedWidget", "pageDefault", "pageList",
                                      "labelPixmap", "labelExplain", "widgetHead", "label", "label_2", "label_3",
                                      "label_4", "listView"}),
                     QString());
            QCOMPARE(fixed(recycle.findChild<QWidget *>(QStringLiteral("labelPixmap"))), QSize(px(175), px(175)));
            QCOMPARE(recycle.findChild<QWidget *>(QStringLiteral("widgetHead"))->maximumHeight(), px(40));
            // The recycle delegate gives its first column this same width, so the heading stands
            // over the names.
            QCOMPARE(recycle.findChild<QWidget *>(QStringLiteral("label"))->maximumWidth(), px(206));
            QCOMPARE(recycle.findChild<QWidget *>(QStringLiteral("label_2"))->maximumWidth(), px(200));
            QCOMPARE(recycle.findChild<QWidget *>(QStringLiteral("label_4"))->maximumWidth(), px(80));
            QCOMPARE(recycle.titleBar()->height(), px(46));
        }
        {
            Dialog_BookInfo info(windowKit().toasts);
            QCOMPARE(info.objectName(), QStringLiteral("Dialog_BookInfo"));
            QCOMPARE(info.size(), QSize(px(547), px(524)));
            // Checked apart from the size because this dialog is not fixed: it opens 547 wide and
            // may be narrowed to 498.
            QCOMPARE(info.minimumWidth(), px(498));
            QCOMPARE(named(&info, {"CommonWidgetBg", "widgetTitle", "stackedWidget", "pageInfo", "pageCover", "label",
                                   "lineEdit", "label_2", "radioMan", "radioWomen", "stackedWidget_2", "pageMan",
                                   "pageWomen", "comPrimaryMan", "comSubMan", "comPrimaryWomen", "comSubWomen",
                                   "labelPixmap", "btnSystemCover", "labelLine", "btnCustomCover", "label_3",
                                   "textEdit", "listView", "buttonGroup"}),
                     QString());
            QCOMPARE(fixed(info.nameEdit()), QSize(px(276), px(26)));
            QCOMPARE(fixed(info.coverLabel()), QSize(px(105), px(140)));
            QCOMPARE(fixed(info.introEdit()), QSize(px(410), px(120)));
            QCOMPARE(info.primaryCombo(1)->maximumWidth(), px(132));
            QCOMPARE(info.subCombo(2)->maximumWidth(), px(132));
            QCOMPARE(info.titleBar()->height(), px(45));
            // The cover page's buttons carry the information page's names.
            QCOMPARE(info.coverSaveButton()->objectName(), QStringLiteral("btnConfirm"));
            QCOMPARE(info.coverCancelButton()->objectName(), QStringLiteral("btnCancel"));
            QCOMPARE(fixed(info.coverSaveButton()), QSize(px(92), px(30)));
            QCOMPARE(info.coverList()->flow(), QListView::LeftToRight);
            QVERIFY(info.coverList()->isWrapping());
        }
        BookshelfTest::setScale(1.0);
    }

    void everyPictureLoads()
    {
        const QStringList skins{"light", "dark", "green", "geek"};
        // A path that is missing from the resources gives a null pixmap and no error, and a
        // painter then simply draws nothing. Loading each one here makes such a gap visible.
        QStringList paths{":/res/common/dr_tc.png", ":/res/skin/dark/bookshelf/book_def_shade.png",
                          ":/res/skin/dark/bookshelf/cover_shade.png", ":/res/skin/dark/bookshelf/cover_selected.png",
                          ":/res/skin/dark/bookshelf/cover_selected_icon.png",
                          ":/res/skin/light/bookshelf/cover_selected_icon.png",
                          ":/res/skin/geek/bookshelf/book_shade_hover.png"};
        for (const QString &skin : skins) {
            paths << QString(":/res/skin/%1/bookshelf/book_def.png").arg(skin)
                  << QString(":/res/skin/%1/bookshelf/img_book_cover.png").arg(skin)
                  << QString(":/res/skin/%1/bookshelf/recycle_empty.png").arg(skin);
            // These two pictures are not asked for in the green theme.
            if (skin != "green")
                paths << QString(":/res/skin/%1/bookshelf/book_add.png").arg(skin)
                      << QString(":/res/skin/%1/bookshelf/book_shade.png").arg(skin);
        }
        // The path is the failure message, since the loop gives no other hint which picture it
        // was.
        for (const QString &path : paths)
            QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
        // The sizes match the design lengths at scale 1: 120 by 160 is the card's cover, the shade
        // is 30 larger each way, and 271 by 177 is the size of label_img in the import rule
        // dialog.
        QCOMPARE(QPixmap(":/res/skin/light/bookshelf/book_def.png").size(), QSize(120, 160));
        QCOMPARE(QPixmap(":/res/skin/light/bookshelf/book_shade.png").size(), QSize(150, 190));
        QCOMPARE(QPixmap(":/res/common/dr_tc.png").size(), QSize(271, 177));
        // A lower bound, so covers can be added without a change here, while an empty folder still
        // fails.
        QVERIFY(QDir(":/res/cover").entryList(QDir::Files).size() >= 4);
    }
};

QTEST_MAIN(TestBookList)
#include "tst_booklist.moc"
