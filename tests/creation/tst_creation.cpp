/*
 * Drives the writing window through the UI coordinator and checks its tabs, chapter tree, editor,
 * sliding bars, locking, closing and power button. A typical test puts a book with chapters into
 * the shared book list, opens the window with showCreation, acts through clicks, key or mouse
 * events, and compares what the tabs, the tree and the editor report. Coordinator, model and theme
 * manager are singletons, so init resets windows, books, lock and guide before each test or data
 * row. The display scale is read from a settings file when a window is built and therefore has to
 * be chosen before that. Saves are counted through a log message handler that stays installed for
 * the whole run.
 */
#include <QtTest>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include "CreationFixture.h"
#include "support/Waits.h"
#include "db/CInkfarnDb.h"
#include "support/CRecordingPowerActions.h"
#include "ui/common/CUiKinds.h"
#include "ui/app/CUiWindows.h"
#include "ui/app/CUiPlacement.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CPixmapContainer.h"
#include "ui/common/CTabButton.h"
#include "ui/bookshelf/Widget_BookShelfList.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include <QQuickWidget>
#include "ui/creation/Dialog_Reboot.h"
#include "ui/creation/Widget_AutoClose.h"
#include "ui/bookshelf/Widget_BookListPreview.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/Widget_Creation_Left.h"
#include "ui/creation/Widget_Creation_Plane1.h"
#include "ui/creation/Widget_Creation_Top.h"
#include "ui/creation/Widget_RecycleBin.h"
#include "ui/creation/memo/CMemoListSortModel.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/creation/memo/MemoListWidget.h"
#include "volume/ChapterListModel.h"
#include "ui/creation/Widget_StatisticsBar.h"

using namespace creationtest;

namespace {

// A plain global, because a Qt message handler is a bare function pointer and can't carry a
// context. A test sets it to zero just before the action it measures.
int g_saves = 0;
// The handler found at installation; it receives the messages passed on and is put back in
// cleanupTestCase.
QtMessageHandler g_previous = nullptr;

// CUiManager::saveChapter announces itself in the log; counting it needs no seam.
void countSaves(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The whole text has to match, so a save message with anything added to it would no longer be
    // counted.
    if (message == QLatin1String("CUiManager::saveChapter"))
        ++g_saves;
    // Debug and info output is swallowed after counting, while warnings and worse still reach the
    // handler of the test framework.
    if (type != QtDebugMsg && type != QtInfoMsg && g_previous)
        g_previous(type, context, message);
}

// Searches the whole subtree by type and object name and returns null when nothing matches. Many
// callers use the result unchecked, so the object names in the forms are part of what these tests
// rely on.
template<typename T>
T *child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

void moveMouse(QWidget *target, const QPoint &pos)
{
    // The event is made by hand and the real pointer stays where it is. sendEvent returns after
    // the widget has handled it, so a caller can check state on its next line.
    QMouseEvent move(QEvent::MouseMove, pos, target->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
}

} // namespace

class TestCreation : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Both singletons are fetched when the test object is constructed, which is after the
    // application object exists but before initTestCase sets the data root.
    CUiManager *ui = CUiManager::getInstance();
    CPublicManager *model = CPublicManager::getInstance();

    // Opens a book of `count` chapters (local ids 1..count) in a new window.
    Widget_Creation *openBook(int count, T_Book **bookOut = nullptr, const QString &name = QStringLiteral("长篇"))
    {
        // The chapters are added before showCreation, because the window picks the chapter to open
        // while it takes over the book; setBook covers the choice.
        T_Book *book = makeBook(1, name);
        for (int i = 1; i <= count; ++i)
            makeChapter(book, i, QStringLiteral("第%1章").arg(i));
        if (bookOut)
            *bookOut = book;
        // The coordinator owns the road to the window, so the test asks it for the window instead
        // of constructing one.
        ui->windows().showCreation(book);
        Widget_Creation *window = ui->windows().creation();
        // The geometry tests calculate from this size, for example the lock button at 700 - 100 =
        // 600. The events are processed so that layouts have settled before the caller reads
        // positions.
        window->resize(1000, 700);
        window->show();
        QCoreApplication::processEvents();
        return window;
    }

    static QList<int> visibleIds(Widget_Creation_Top *top)
    {
        // Walking the layout gives the ids from left to right as shown. Spacers have no widget and
        // drop out in the cast, and isVisibleTo ignores whether the top bar itself is on screen at
        // the moment.
        QList<int> ids;
        auto *layout = top->findChild<QHBoxLayout *>(QStringLiteral("layoutTabBtn"));
        for (int i = 0; i < layout->count(); ++i) {
            auto *tab = qobject_cast<CTabButton *>(layout->itemAt(i)->widget());
            if (tab && tab->isVisibleTo(top))
                ids << Widget_Creation_Top::chapterIdOf(tab);
        }
        return ids;
    }

    void enterFullScreen(Widget_Creation *window)
    {
        // The coordinator's flag changes at once, but the window reaches the screen's size only
        // later. The bars are laid out again after that, since positions measured from the bottom
        // would otherwise use the old height.
        ui->placement().setWindowFullScreen(true);
        QVERIFY(ui->placement().isFullScreen());
        const QSize screen = window->screen()->geometry().size();
        QTRY_COMPARE(window->size(), screen);
        QCoreApplication::processEvents();
        window->setPanelLayout();
        QCoreApplication::processEvents();
    }

    static int editorId(Widget_Creation *window)
    {
        // Zero stands for an editor without a chapter, the same convention as treeChapterId, so
        // both can be compared with one expected value.
        T_Chapter *chapter = window->getContentWidget()->getCurrentChapter();
        return chapter ? chapter->localId : 0;
    }

private slots:
    void initTestCase()
    {
        // The data root is set before the database is initialised, so the database starts with the
        // temporary directory in place. The counting handler comes last, and messages from this
        // setup don't count.
        QVERIFY(m_root.isValid());
        CCommonHelper::setDataRoot(m_root.path());
        QVERIFY(CInkfarnDb::getInstance()->init());
        CQssManager::getInstance()->loadCompiledThemes();
        g_previous = qInstallMessageHandler(countSaves);
    }
    void init()
    {
        // The reset removes the windows of the test before, and the scale then applies to the next
        // window built. A test that needs another scale calls useScale again before it opens one.
        resetAll();
        useScale(m_root.path(), 1.0);
    }
    void cleanupTestCase()
    {
        // The counting handler is still in place during the reset and is removed afterwards, so
        // nothing points to it once the test object is gone.
        resetAll();
        qInstallMessageHandler(g_previous);
        CPowerActions::setInstance(nullptr);
    }

    // ---- forms and geometry -------------------------------------------------

    void formsAndGeometry_data()
    {
        // The second row tells scaled from fixed sizes: at 1.5 a 200 wide bar becomes 300 and a 20
        // pixel button 30, while values meant to stay fixed are the same in both rows.
        QTest::addColumn<double>("scale");
        QTest::newRow("1") << 1.0;
        QTest::newRow("1.5") << 1.5;
    }
    void formsAndGeometry()
    {
        QFETCH(double, scale);
        // init has already loaded 1.0, so the row's scale must replace it before the window is
        // built.
        useScale(m_root.path(), scale);
        Widget_Creation *window = openBook(2);
        QCOMPARE(window->scale(), scale);
        QCOMPARE(window->objectName(), QStringLiteral("Widget_Creation"));
        // The minimum size and the margins of 14 around the window don't follow the scale.
        QCOMPARE(window->minimumSize(), QSize(767, 600));
        QCOMPARE(child<QHBoxLayout>(window, "layoutMain")->contentsMargins(), QMargins(14, 14, 14, 14));
        QVERIFY(child<CPixmapContainer>(window, "widgetTheme"));
        Widget_Creation_Left *left = window->getLeftWidget();
        QCOMPARE(left->objectName(), QStringLiteral("widget_creation_left_origin"));
        // Every bar follows the display scale.
        const int leftWidth = int(200 * scale);
        const int button = int(20 * scale);
        QCOMPARE(left->width(), leftWidth);
        Widget_Creation_Top *top = window->getTopWidget();
        QCOMPARE(top->height(), int(48 * scale));
        QCOMPARE(window->getContentWidget()->objectName(), QStringLiteral("widget_creation_content_origin"));

        auto *bar = child<QHBoxLayout>(top, "horizontalLayout_2");
        QCOMPARE(bar->spacing(), int(18 * scale));
        // Only the right margin scales here, from 30 to 45 at 1.5; the left one stays 14.
        QCOMPARE(bar->contentsMargins(), QMargins(14, 0, int(30 * scale), 0));
        for (const char *name : {"btn_creation_setup1", "btn_fullscreen", "btn_min", "btn_max", "btn_creation_close",
                                 "btnReboot"})
            QCOMPARE(child<QPushButton>(top, name)->size(), QSize(button, button));
        // The reboot button belongs to the writing lock, and init has set the lock type to 0.
        QVERIFY(!child<QPushButton>(top, "btnReboot")->isVisible());
        QCOMPARE(child<QPushButton>(top, "btn_creation_setup1")->focusPolicy(), Qt::NoFocus);

        QVERIFY(!child<QWidget>(left, "widget_creation_btn")->isVisible());
        QCOMPARE(child<QLabel>(left, "lb_bookName")->width(), int(100 * scale));
        QCOMPARE(child<QWidget>(left, "widget_3")->height(), int(40 * scale));
        QCOMPARE(child<QHBoxLayout>(left, "horizontalLayout_4")->contentsMargins().left(), int(10 * scale));
        QCOMPARE(child<QPushButton>(left, "btnPreview")->size(), QSize(button, button));
        for (const char *name : {"btnVolumeCreate", "btnChapterCreate", "btn_creation_recycle", "btn_creation_chapter_asc"})
            QCOMPARE(child<QPushButton>(left, name)->size(), QSize(int(40 * scale), int(40 * scale)));
        // The tree fills the bar above the name strip.
        QWidget *tree = child<QStackedWidget>(left, "stackedWidget");
        QCOMPARE(tree->width(), leftWidth);

        // The lock button: 100 above the bottom after a resize, 100 x scale after
        // a layout switch and after a click.
        QPushButton *lock = window->lockButton();
        QCOMPARE(lock->objectName(), QStringLiteral("btnLockLeft"));
        QCOMPARE(lock->size(), QSize(int(24 * scale), int(24 * scale)));
        // The resize handler places the button with an unscaled distance: y is 620 at both scales,
        // while x is 14 + 200 = 214 at scale 1 and 314 at 1.5.
        window->resize(1000, 720);
        QCOMPARE(lock->y(), 720 - 100);
        QCOMPARE(lock->x(), 14 + leftWidth);
        window->setPanelLayout();
        // The layout switch uses the scaled distance, so at 1.5 the button moves from 620 to 720 -
        // 150 = 570.
        QCOMPARE(lock->y(), int(720 - 100 * scale));
        window->resize(1000, 700);
        // Undocking hides the left bar, and the button falls back to the window margin at x 14. At
        // 1.5 its y is 700 - 150 = 550; the second click adds the bar's width to x again and
        // leaves y alone.
        lock->click();
        QVERIFY(!window->isLeftDocked());
        QVERIFY(!left->isVisible());
        QCOMPARE(lock->pos(), QPoint(14, int(700 - 100 * scale)));
        lock->click();
        QCOMPARE(lock->pos(), QPoint(14 + leftWidth, int(700 - 100 * scale)));

        // Tool panel 1 below the setup button.
        auto *setup = child<QPushButton>(top, "btn_creation_setup1");
        setup->click();
        Widget_Creation_Plane1 *plane = top->plane1();
        QVERIFY(plane);
        // The panel's size is fixed and only its offset from the button scales. At 1.5 it starts
        // 54 to the left of the button and 30 + 15 = 45 below the button's top edge.
        QCOMPARE(plane->size(), QSize(246, 510));
        const QPoint corner = setup->mapToGlobal(QPoint(0, 0));
        QCOMPARE(plane->pos(), QPoint(int(corner.x() - 36 * scale), int(corner.y() + button + 10 * scale)));

        // Full screen: the lock button at the bottom left, scaled, once the
        // window has the screen's size and the coordinator lays it out again.
        enterFullScreen(window);
        QCOMPARE(lock->pos(), QPoint(0, int(window->height() - 100 * scale)));
        // Both hidden bars are parked just outside the window, the left one by its width and the
        // top one by its height, so a slide has to change one coordinate only.
        QCOMPARE(left->pos(), QPoint(-leftWidth, 0));
        QCOMPARE(top->y(), -top->height());
        // A hover slide-in ends 100 above the bottom, unscaled.
        moveMouse(window->getContentWidget()->getTextEdit()->viewport(), QPoint(5, 300));
        // The slide is animated, so the end position is polled for instead of read at once.
        QTRY_COMPARE(left->x(), 0);
        QTRY_COMPARE(lock->pos(), QPoint(leftWidth, window->height() - 100));
        ui->placement().setWindowFullScreen(false);
    }

    void statisticsBar_data() { formsAndGeometry_data(); }
    void statisticsBar()
    {
        QFETCH(double, scale);
        useScale(m_root.path(), scale);
        // The bar is built without a writing window and takes the scale at construction, which is
        // why useScale comes first.
        Widget_StatisticsBar bar;
        QCOMPARE(bar.objectName(), QStringLiteral("Widget_StatisticsBar"));
        // At 1.5 this gives 216 x 162, with a spacing of 18 and label heights of 27.
        QCOMPARE(bar.size(), QSize(int(144 * scale), int(108 * scale)));
        QCOMPARE(bar.findChild<QVBoxLayout *>(QStringLiteral("verticalLayout_2"))->spacing(), int(12 * scale));
        QVERIFY(bar.testAttribute(Qt::WA_TranslucentBackground));
        // The four labels share one object name, so only their order tells them apart. It has to
        // match the argument order of setTexts, with the lock text last.
        const QList<QLabel *> labels = bar.findChildren<QLabel *>();
        QCOMPARE(labels.size(), 4);
        for (QLabel *label : labels) {
            QCOMPARE(label->objectName(), QStringLiteral("labelStatus"));
            QCOMPARE(label->minimumHeight(), int(18 * scale));
            QCOMPARE(label->maximumHeight(), int(18 * scale));
        }
        bar.setTexts("t", "s", "w", "l");
        QCOMPARE(labels.at(0)->text(), QStringLiteral("t"));
        QCOMPARE(labels.at(3)->text(), QStringLiteral("l"));
        // isVisible is true only when the parents are shown too, so the bar has to be on screen
        // before the labels are checked.
        bar.show();
        bar.setLockVisible(false);
        QVERIFY(labels.at(0)->isVisible() && labels.at(1)->isVisible() && labels.at(2)->isVisible());
        QVERIFY(!labels.at(3)->isVisible());
        bar.setLockVisible(true);
        QVERIFY(labels.at(3)->isVisible());
    }

    // ---- books and chapters ------------------------------------------------------

    void setBook_data()
    {
        QTest::addColumn<int>("chapters");
        QTest::addColumn<int>("lastEdit");
        QTest::addColumn<int>("expected");
        // An id of 0 falls back to the last live chapter, while an id found in neither list (77)
        // leaves the editor, the tree and the tabs empty. Chapter 50 is the recycled one that the
        // test adds to each row; the empty book shows that the fallback doesn't pick it.
        QTest::newRow("no last chapter: the last live one") << 3 << 0 << 3;
        QTest::newRow("last chapter held") << 3 << 2 << 2;
        QTest::newRow("recycled chapter") << 3 << 50 << 50;
        QTest::newRow("unknown id") << 3 << 77 << 0;
        QTest::newRow("empty book") << 0 << 0 << 0;
    }
    void setBook()
    {
        QFETCH(int, chapters);
        QFETCH(int, lastEdit);
        QFETCH(int, expected);
        T_Book *book = makeBook(1, QStringLiteral("长篇"));
        for (int i = 1; i <= chapters; ++i)
            makeChapter(book, i, QStringLiteral("第%1章").arg(i));
        makeChapter(book, 50, QStringLiteral("回收"), true);
        // Set before the window opens, because the id is looked up while the book is loaded.
        book->lastEditChapterId = lastEdit;
        ui->windows().showCreation(book);
        Widget_Creation *window = ui->windows().creation();
        QCOMPARE(window->book(), book);
        QCOMPARE(model->userConf().curLocalBookId, 1);
        QCOMPARE(editorId(window), expected);
        // The tree has to name the same chapter as the editor even for the recycled chapter, which
        // is not in the book's live list.
        QCOMPARE(treeChapterId(), expected);
        QCOMPARE(visibleIds(window->getTopWidget()), expected ? QList<int>{expected} : QList<int>{});
        // A null book is ignored, and the window keeps the one it has.
        window->setBook(nullptr);
        QCOMPARE(window->book(), book);
    }

    void sixthTabRefused()
    {
        T_Book *book = nullptr;
        Widget_Creation *window = openBook(6, &book);
        // Opening the book has already put one chapter in a tab. Without clearing it the five
        // chapters below would not fill the five places in order.
        window->getTopWidget()->clearTabs();
        for (int i = 1; i <= 5; ++i)
            window->openChapterInTab(book, book->getChapter(i));
        QCOMPARE(visibleIds(window->getTopWidget()), (QList<int>{1, 2, 3, 4, 5}));
        QCOMPARE(editorId(window), 5);
        window->openChapterInTab(book, book->getChapter(6));
        // The refusal covers the editor as well as the tabs: chapter 6 must not appear in the
        // editor without a tab of its own.
        QCOMPARE(editorId(window), 5);
        QCOMPARE(visibleIds(window->getTopWidget()), (QList<int>{1, 2, 3, 4, 5}));
        // Opening it from the tree re-points the current tab.
        window->openChapter(book, book->getChapter(6));
        // The fifth tab was current, so its chapter 5 gives way to 6 in the same place and the
        // other four stay.
        QCOMPARE(editorId(window), 6);
        QCOMPARE(visibleIds(window->getTopWidget()), (QList<int>{1, 2, 3, 4, 6}));
    }

    // ---- tabs ----------------------------------------------------------------------

    // Steps: tN opens chapter N in a tab of its own, oN opens it from the tree,
    // pN presses the tab of chapter N, cN clicks that tab's close button,
    // x clears the tabs.
    void tabs_data()
    {
        // Each row is a small script. The columns after it hold the ids shown from left to right,
        // the chapter of the current tab and the chapter in the editor.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("editor");
        QTest::newRow("five and a sixth") << "t1 t2 t3 t4 t5 t6" << QList<int>{1, 2, 3, 4, 5} << 5 << 5;
        QTest::newRow("press") << "t1 t2 t3 p1" << QList<int>{1, 2, 3} << 1 << 1;
        // With no tab to the right of the closed one, the left neighbour becomes current.
        QTest::newRow("close current rightmost") << "t1 t2 t3 c3" << QList<int>{1, 2} << 2 << 2;
        // After p2 the middle tab is current; closing it hands over to the right neighbour 3, not
        // to 1.
        QTest::newRow("close current middle") << "t1 t2 t3 p2 c2" << QList<int>{1, 3} << 3 << 3;
        QTest::newRow("close not current") << "t1 t2 t3 c1" << QList<int>{2, 3} << 3 << 3;
        // The last remaining tab can't be closed, so the click changes nothing.
        QTest::newRow("close the only tab") << "t1 c1" << QList<int>{1} << 1 << 1;
        // Closing 1 leaves 2 current and x removes that too. With no current tab to re-point, the
        // tree's chapter 3 has to get a tab of its own.
        QTest::newRow("clear then first of the list") << "t1 t2 c1 x o3" << QList<int>{3} << 3 << 3;
        QTest::newRow("tree opens into current tab") << "t1 t2 o3" << QList<int>{1, 3} << 3 << 3;
        // A chapter that already has a tab is switched to; re-pointing the current tab 2 would
        // show chapter 1 twice.
        QTest::newRow("tree opens an open tab") << "t1 t2 o1" << QList<int>{1, 2} << 1 << 1;
    }
    void tabs()
    {
        QFETCH(QString, steps);
        QFETCH(QList<int>, shown);
        QFETCH(int, current);
        QFETCH(int, editor);
        T_Book *book = nullptr;
        Widget_Creation *window = openBook(6, &book);
        Widget_Creation_Top *top = window->getTopWidget();
        // Removes the tab opened along with the book, so the script starts from nothing.
        top->clearTabs();
        for (const QString &step : steps.split(' ')) {
            // The number follows the letter, so t3 gives 3. A bare x gives 0, which its branch
            // doesn't use.
            const int id = step.mid(1).toInt();
            switch (step.at(0).toLatin1()) {
            case 't':
                ui->editor().refreshChapter(book, book->getChapter(id));
                break;
            case 'o':
                ui->editor().showChapter(book, book->getChapter(id));
                break;
            case 'p':
                QTest::mouseClick(top->tabOf(book->getChapter(id)), Qt::LeftButton);
                // Polls until the editor has followed the press, because the next step would
                // otherwise work on the chapter shown before.
                QTRY_COMPARE(editorId(window), id);
                break;
            case 'c':
                // The script may close only chapters that have a tab at that point, since the
                // result of tabOf is used directly.
                top->tabOf(book->getChapter(id))->closeButton()->click();
                break;
            case 'x':
                top->clearTabs();
                break;
            }
            QCoreApplication::processEvents();
        }
        QCOMPARE(visibleIds(top), shown);
        // The current tab, its checked state and the editor are compared one by one, because a
        // switch could update one of them and miss another.
        QCOMPARE(Widget_Creation_Top::chapterIdOf(top->currentTab()), current);
        QVERIFY(top->currentTab()->isChecked());
        QCOMPARE(editorId(window), editor);
        // Free tabs hold no chapter.
        for (CTabButton *tab : top->tabs()) {
            if (!tab->isVisibleTo(top)) {
                // Closed tabs remain in the list as hidden buttons, so closing has to let go of
                // the chapter and not merely hide the button.
                QVERIFY(!tab->chapter());
                QCOMPARE(Widget_Creation_Top::chapterIdOf(tab), 0);
            }
        }
    }

    void pressingCurrentTabSelectsNothing()
    {
        T_Book *book = nullptr;
        Widget_Creation *window = openBook(3, &book);
        Widget_Creation_Top *top = window->getTopWidget();
        // Makes chapter 1 the current tab; the editor is then moved to 2 behind its back. If the
        // press did select something, the editor would leave chapter 2 and give the fault away.
        ui->editor().refreshChapter(book, book->getChapter(1));
        // The editor shows another chapter without the tabs knowing.
        window->getContentWidget()->showChapter(book, book->getChapter(2), false);
        QTest::mouseClick(top->currentTab(), Qt::LeftButton);
        // The condition describes the unwanted event and is watched for 200 ms, so a switch that
        // arrives through the event loop is caught too.
        QVERIFY(waits::nothingHappensFor(
            200, [&] { return editorId(window) != 2; }, "a chapter switch for a press on the current tab"));
    }

    void separatorLines()
    {
        T_Book *book = nullptr;
        Widget_Creation *window = openBook(4, &book);
        Widget_Creation_Top *top = window->getTopWidget();
        top->clearTabs();
        for (int i = 1; i <= 3; ++i)
            ui->editor().refreshChapter(book, book->getChapter(i));
        // The tab left of the current one shows no line; the others do.
        QVERIFY(top->tabOf(book->getChapter(1))->line());
        // Chapter 3 was opened last and is current, which makes 2 its left neighbour. Pressing 2
        // moves the gap on to 1, and 3 shows its line.
        QVERIFY(!top->tabOf(book->getChapter(2))->line());
        QTest::mouseClick(top->tabOf(book->getChapter(2)), Qt::LeftButton);
        QVERIFY(!top->tabOf(book->getChapter(1))->line());
        QVERIFY(top->tabOf(book->getChapter(3))->line());
    }

    void renameTab()
    {
        T_Book *book = nullptr;
        Widget_Creation *window = openBook(3, &book);
        Widget_Creation_Top *top = window->getTopWidget();
        ui->editor().refreshChapter(book, book->getChapter(2));
        // The rename goes by chapter id and changes the chapter in the book along with the text of
        // its tab.
        ui->editor().renameChapterTab(2, QStringLiteral("新名字"));
        QCOMPARE(book->getChapter(2)->name, QStringLiteral("新名字"));
        CTabButton *tab = top->tabOf(book->getChapter(2));
        // The tab shows a shortened title, so the expected text comes from its own shortening
        // function and doesn't depend on the font.
        QCOMPARE(tab->text(), tab->elidedTitle(QStringLiteral("新名字")));
        // An id without a chapter must leave the existing tab text alone.
        ui->editor().renameChapterTab(99, QStringLiteral("nobody"));
        QCOMPARE(tab->text(), tab->elidedTitle(QStringLiteral("新名字")));
    }

    // ---- keys and closing ----------------------------------------------------------

    void hotKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("reaches");
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier) << true;
        QTest::newRow("F1") << int(Qt::Key_F1) << int(Qt::NoModifier) << true;
        QTest::newRow("F12") << int(Qt::Key_F12) << int(Qt::NoModifier) << true;
        // The modifiers have to match exactly: a function key counts only when pressed alone, and
        // Ctrl+S no longer counts once Shift is added.
        QTest::newRow("Shift+F1") << int(Qt::Key_F1) << int(Qt::ShiftModifier) << false;
        QTest::newRow("plain letter") << int(Qt::Key_A) << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
    }
    void hotKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, reaches);
        // The keys run their actions now: export asks for a file, F11 opens a dialog.
        CModalRunner::setHandler([](QDialog *) { return 0; });
        // An empty file name reads as a cancelled choice, and the handler above answers 0 for
        // dialogs. Without the two a real modal dialog would wait for input and hang the test.
        CModalRunner::setFileChooser([](QWidget *, const QString &, const QString &, const QString &) {
            return QString();
        });
        Widget_Creation *window = openBook(1);
        int seen = 0;
        // QTest presses the modifier keys first; only the key itself counts.
        connect(window, &Widget_Creation::sig_Creation_HotKey_Press, this, [&seen, key](QKeyEvent *event) {
            if (event->key() == key)
                ++seen;
        });
        QTest::keyClick(window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The slot holds a reference to a local counter, while the window lives on after this
        // function, so the connection has to end here.
        disconnect(window, &Widget_Creation::sig_Creation_HotKey_Press, this, nullptr);
        QCOMPARE(seen, reaches ? 1 : 0);
    }

    void escapeRules_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("guide");
        QTest::addColumn<bool>("leaves");
        // Escape leaves full screen only when neither the writing lock nor an unfinished guide
        // holds the user; each of the other rows sets one of the two.
        QTest::newRow("free") << false << int(Widget_Creation::kGuideFinished) << true;
        QTest::newRow("writing lock") << true << int(Widget_Creation::kGuideFinished) << false;
        QTest::newRow("guide unfinished") << false << 14 << false;
    }
    void escapeRules()
    {
        QFETCH(bool, locked);
        QFETCH(int, guide);
        QFETCH(bool, leaves);
        Widget_Creation *window = openBook(1);
        // Full screen is entered while lock and guide are both free, so the row's values affect
        // the key press alone.
        ui->placement().setWindowFullScreen(true);
        QVERIFY(ui->placement().isFullScreen());
        model->lockConf().lockType = locked ? 1 : 0;
        CSystemManager::getInstance()->userGuide = guide;
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(ui->placement().isFullScreen(), !leaves);
        // Frees the lock and the guide before full screen is left. When a check above fails and
        // returns early, the resetAll of the next init puts both back.
        model->lockConf().lockType = 0;
        CSystemManager::getInstance()->userGuide = Widget_Creation::kGuideFinished;
        ui->placement().setWindowFullScreen(false);
    }

    void closing_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("tray");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("visible");
        // The lock refuses the close and keeps the window open. Closing to the tray refuses the
        // event as well but hides the window, so the visible column is what tells the two rows
        // apart.
        QTest::newRow("writing lock") << true << 0 << false << true;
        QTest::newRow("close to tray") << false << 1 << false << false;
        QTest::newRow("plain close") << false << 0 << true << false;
    }
    void closing()
    {
        QFETCH(bool, locked);
        QFETCH(int, tray);
        QFETCH(bool, accepted);
        QFETCH(bool, visible);
        Widget_Creation *window = openBook(1);
        model->lockConf().lockType = locked ? 1 : 0;
        model->systemConf().isTray = tray;
        QCloseEvent event;
        // Sending the event directly, and not calling close(), leaves out the hiding that Qt does
        // after an accepted close. A hidden window is therefore the work of its own handler, and
        // visibility is compared for the refused rows only.
        QCoreApplication::sendEvent(window, &event);
        QCOMPARE(event.isAccepted(), accepted);
        if (!accepted)
            QCOMPARE(window->isVisible(), visible);
        model->lockConf().lockType = 0;
        model->systemConf().isTray = 1;
    }

    void lockedTipIsTranslated()
    {
        QTranslator catalogue;
        // The catalogue is loaded but not installed, so the other tests keep their texts. The
        // lookup needs the class name as context next to the source text.
        QVERIFY(catalogue.load(QStringLiteral(":/res/client.qm")));
        QCOMPARE(catalogue.translate("Widget_Creation", "Currently locked"), QStringLiteral("客户端已锁定"));
    }

    void customSkin()
    {
        // The picture is looked for beside the test program and not in the temporary data root, so
        // the test has to remove it itself at the end.
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/data/img");
        QDir().mkpath(dir);
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(dir + QStringLiteral("/theme.png")));
        Widget_Creation *window = openBook(1);
        auto *theme = child<CPixmapContainer>(window, "widgetTheme");
        // The light theme comes first to show that an existing picture is not used unless the
        // custom style is chosen.
        CQssManager::getInstance()->setStyle(Style_Light);
        window->changeSkin();
        QVERIFY(theme->pixmap().isNull());
        CQssManager::getInstance()->setStyle(Style_Custom);
        window->changeSkin();
        QVERIFY(!theme->pixmap().isNull());
        CQssManager::getInstance()->setStyle(Style_Light);
        QFile::remove(dir + QStringLiteral("/theme.png"));
    }

    // A theme switched while the writing window is open reaches the editor's
    // page and its text colour, back and forth.
    void themeSwitchReachesTheEditorPage()
    {
        CQssManager *qss = CQssManager::getInstance();
        // Starting from light makes the first case, dark, a real change.
        qss->setStyle(Style_Light);
        T_CreationConf &conf = CPublicManager::getInstance()->creationConf();
        // With focusing off and no colour of the user's own, the theme alone decides the text
        // colour; the textColor call below is given the same two values.
        conf.isFocusing = 0;
        conf.fontColor.clear();
        Widget_Creation *window = openBook(1);
        Widget_Creation_Content *content = window->getContentWidget();
        Creation_TextEdit *edit = content->getTextEdit();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        struct Case
        {
            int style;
            const char *page;
        };
        // Dark appears twice, so it is also reached from another dark page after the light ones,
        // and anything left over from the theme before would show.
        for (const Case &theme : {Case{Style_Dark, "#1f2023"}, Case{Style_Light, "#f2f3f5"},
                                  Case{Style_Green, "#d7e8d4"}, Case{Style_Geek, "#000000"},
                                  Case{Style_Dark, "#1f2023"}}) {
            qss->setStyle(theme.style);
            QCoreApplication::processEvents();
            // The content widget is grabbed as a whole, so the sampled point has to be converted
            // from the viewport's coordinates to those of the content widget.
            const QImage page = content->grab().toImage();
            // A blank spot of the page, left of the centred text column.
            const QPoint blank = edit->viewport()->mapTo(content, QPoint(10, edit->viewport()->height() - 10));
            // The point is in widget coordinates and pixel() counts image pixels; the two agree at
            // a device pixel ratio of 1.
            QCOMPARE(QColor(page.pixel(blank)).name(), QString(theme.page));
            QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Text),
                     Widget_Creation_Content::textColor(theme.style, QString(), false));
        }
        qss->setStyle(Style_Light);
    }

    // ---- full screen by the pointer --------------------------------------------------

    void fullScreenSlides()
    {
        Widget_Creation *window = openBook(2);
        enterFullScreen(window);
        QWidget *viewport = window->getContentWidget()->getTextEdit()->viewport();
        Widget_Creation_Left *left = window->getLeftWidget();
        Widget_Creation_Top *top = window->getTopWidget();
        // The zones are defined in window coordinates but the events go to the editor's viewport.
        // With the viewport at (30, 20), at(5, 300) gives (-25, 280); a negative value is fine in
        // an event made by hand.
        const QPoint origin = viewport->mapTo(window, QPoint(0, 0));
        auto at = [&](int x, int y) { return QPoint(x, y) - origin; };
        const int h = window->height();

        // The lock zone never slides the left bar.
        moveMouse(viewport, at(5, h - 50));
        // By its x the point lies in the left strip, but it is within the bottom 100 pixels, where
        // the lock button has its place. The slide must not start there.
        QVERIFY(!window->isLeftShown());
        // The left strip slides it in; the lock shows checked but is not pinned.
        moveMouse(viewport, at(5, 300));
        // The flag changes as soon as the move is handled, so it is checked without waiting.
        QVERIFY(window->isLeftShown());
        // Waiting for the checked state also waits for the slide: the position is compared two
        // lines on without polling, so the button may turn checked only when the bar has arrived.
        QTRY_VERIFY(window->lockButton()->isChecked());
        // Shown and pinned are separate states. A bar that was merely hovered in has to leave
        // again with the pointer.
        QVERIFY(!window->isLeftPinned());
        QCOMPARE(left->x(), 0);
        // Moving right of it slides it out.
        moveMouse(viewport, at(600, 300));
        QVERIFY(!window->isLeftShown());
        // The full width of the bar at the scale of 1.0 that init has set.
        QTRY_COMPARE(left->x(), -200);
        QTRY_VERIFY(!window->lockButton()->isChecked());
        // Pinned by the lock button, it stays.
        window->lockButton()->click();
        QVERIFY(window->isLeftPinned());
        QTRY_COMPARE(left->x(), 0);
        moveMouse(viewport, at(600, 300));
        // The same pointer position that slid the bar out before has no effect while it is pinned.
        QVERIFY(window->isLeftShown());
        // Unpinning slides the bar out by itself, without another pointer move.
        window->lockButton()->click();
        QTRY_COMPARE(left->x(), -200);

        // The top strip slides the top bar in; full editing slides it out.
        moveMouse(viewport, at(300, 2));
        QVERIFY(window->isTopShown());
        QTRY_COMPARE(top->geometry(), QRect(0, 0, window->width(), 48));
        // The signal is emitted by hand in place of real typing, so the check covers the window's
        // reaction to it and not how the editor raises it.
        emit window->getContentWidget()->sig_full_editing();
        QVERIFY(!window->isTopShown());
        QTRY_COMPARE(top->y(), -48);

        ui->placement().setWindowFullScreen(false);
        // Back in windowed mode both bars have to be children of the theme container again, where
        // the ordinary layout places them.
        QCOMPARE(left->parentWidget(), child<QWidget>(window, "widgetTheme"));
        QCOMPARE(top->parentWidget(), child<QWidget>(window, "widgetTheme"));
        QVERIFY(left->isVisible());
    }

    // ---- window and power buttons ------------------------------------------------------

    void windowButtons_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("full");
        QTest::newRow("windowed") << false << false;
        QTest::newRow("full screen") << false << true;
        QTest::newRow("locked") << true << false;
        QTest::newRow("locked full screen") << true << true;
    }
    void windowButtons()
    {
        QFETCH(bool, locked);
        QFETCH(bool, full);
        Widget_Creation *window = openBook(1);
        Widget_Creation_Top *top = window->getTopWidget();
        // The lock type is a plain value that doesn't announce its change. The call to
        // setWindowFullScreen after it is what brings the buttons up to date, also in the rows
        // that stay windowed.
        model->lockConf().lockType = locked ? 1 : 0;
        ui->placement().setWindowFullScreen(full);
        auto shown = [top](const char *name) { return child<QPushButton>(top, name)->isVisibleTo(top); };
        // In locked full screen, for example, reboot, setup and close are shown while minimise,
        // maximise and the full-screen button are hidden. Setup and close disappear only in full
        // screen without the lock, and minimise and maximise depend on full screen alone.
        QCOMPARE(shown("btnReboot"), locked);
        QCOMPARE(shown("btn_creation_setup1"), locked || !full);
        QCOMPARE(shown("btn_creation_close"), locked || !full);
        QCOMPARE(shown("btn_min"), !full);
        QCOMPARE(shown("btn_max"), !full);
        QCOMPARE(shown("btn_fullscreen"), !locked);
        QCOMPARE(child<QPushButton>(top, "btn_fullscreen")->isChecked(), full);
        model->lockConf().lockType = 0;
        ui->placement().setWindowFullScreen(false);
    }

    void powerButton_data()
    {
        // The first column is what the replaced dialog returns, the second the power actions that
        // may be recorded after it.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("done");
        QTest::newRow("restart accepted") << int(QDialog::Accepted) << QStringList{"restart"};
        QTest::newRow("rejected") << int(QDialog::Rejected) << QStringList{};
    }
    void powerButton()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, done);
        auto recording = std::make_unique<CRecordingPowerActions>();
        // The raw pointer is taken before ownership moves to the global instance. It stays usable
        // until setInstance(nullptr) at the end, so the record is read before that.
        CRecordingPowerActions *power = recording.get();
        CPowerActions::setInstance(std::move(recording));
        Widget_Creation *window = openBook(1);
        model->lockConf().lockType = 1;
        // Lays the bars out again, since setting the lock type alone doesn't bring up the reboot
        // button.
        window->setPanelLayout();
        int savesBefore = 0;
        CModalRunner::setHandler([&](QDialog *dialog) {
            // Notes how many saves had happened when the dialog appeared. Together with the total
            // afterwards this shows exactly one save, made before the question and kept even when
            // the answer is no.
            savesBefore = g_saves;
            // The choice is made in the rejected row too, so a choice without acceptance must lead
            // to no action.
            if (auto *reboot = qobject_cast<Dialog_Reboot *>(dialog))
                reboot->setChoice(CPowerActions::Restart);
            return answer;
        });
        g_saves = 0;
        child<QPushButton>(window->getTopWidget(), "btnReboot")->click();
        QCOMPARE(savesBefore, 1);
        QCOMPARE(g_saves, 1);
        QCOMPARE(power->done, done);
        // The handler refers to local variables of this test and must not outlive it.
        CModalRunner::clearHandler();
        model->lockConf().lockType = 0;
        CPowerActions::setInstance(nullptr);
    }

    void powerChoiceNames()
    {
        QCOMPARE(CPowerActions::actionName(CPowerActions::Sleep), QStringLiteral("sleep"));
        // A number outside the known choices gives an empty name.
        QVERIFY(CPowerActions::actionName(7).isEmpty());
    }

    // ---- left bar ----------------------------------------------------------------------

    void leftBar_data()
    {
        QTest::addColumn<int>("order");
        QTest::newRow("ascending") << 0;
        QTest::newRow("descending") << 1;
    }
    void leftBar()
    {
        QFETCH(int, order);
        T_Book *book = makeBook(1, QStringLiteral("长篇"));
        // The order is set before the window opens, because the button and the tree take it over
        // from the book.
        book->orderType = order;
        for (int i = 1; i <= 3; ++i)
            makeChapter(book, i, QStringLiteral("第%1章").arg(i));
        book->lastEditChapterId = 2;
        ui->windows().showCreation(book);
        Widget_Creation_Left *left = ui->windows().creation()->getLeftWidget();
        auto *name = child<QLabel>(left, "lb_bookName");
        QCOMPARE(name->text(), QStringLiteral("长篇"));
        QCOMPARE(child<QPushButton>(left, "btn_creation_chapter_asc")->isChecked(), order == 1);
        QQuickWidget *tree = CBookVolumeController::getInstance()->getView();
        QCOMPARE(tree->parentWidget(), child<QStackedWidget>(left, "stackedWidget"));
        QVERIFY(treeChapters());
        QCOMPARE(treeChapters()->rowCount(), 3);
        // Chapter 2 is the middle one of three, so its row is 1 in both orders.
        QCOMPARE(treeSelectedRow(), 1);
        QCOMPARE(treeChapterId(), 2);
        // A click on another chapter of the tree opens it in the editor.
        const int row = order == 1 ? 0 : 2;
        // The row counts as shown: descending order lists 3, 2, 1 and has chapter 3 in row 0,
        // ascending order has it in row 2. Row and chapter id are passed together and have to
        // agree.
        CBookVolumeController::getInstance()->selectedChapter(kFixtureVolumeId, row, 3);
        QCOMPARE(treeSelectedRow(), row);
        QCOMPARE(treeChapterId(), 3);
        QCOMPARE(editorId(ui->windows().creation()), 3);
    }

    void bookNameIsPlainText()
    {
        T_Book *book = makeBook(1, QStringLiteral("<b>粗体</b><img src=x>"));
        ui->windows().showCreation(book);
        auto *name = child<QLabel>(ui->windows().creation()->getLeftWidget(), "lb_bookName");
        // A QLabel guesses the format by default and would render the tags. With plain text the
        // user's title appears letter by letter, and the image tag isn't followed.
        QCOMPARE(name->textFormat(), Qt::PlainText);
        QCOMPARE(name->text(), book->bookName);
    }

    void previewSlides()
    {
        model->authorInfo().uid = 7;
        Widget_Creation *window = openBook(2);
        Widget_Creation_Left *left = window->getLeftWidget();
        Widget_BookListPreview *preview = left->preview();
        auto *button = child<QPushButton>(left, "btnPreview");
        auto *upper = child<QWidget>(left, "widget_2");
        // Before its first use the preview waits below the whole left bar. After a close it rests
        // at the height of the upper part instead, so the two hidden positions differ.
        QCOMPARE(preview->y(), left->height());
        button->click();
        // The state changes with the click while the panel is still moving, hence the plain check
        // here and the polling for the position.
        QVERIFY(preview->preview());
        QTRY_COMPARE(preview->pos(), QPoint(0, 0));
        QCOMPARE(model->clientStatistics().uvList.value(4), QStringLiteral("1"));
        button->click();
        QVERIFY(!preview->preview());
        QTRY_COMPARE(preview->pos(), QPoint(0, upper->height()));
        // Twice quickly: the second click sends it back from where it stood.
        button->click();
        QTRY_VERIFY(preview->y() < upper->height());  // part of the slide has run
        button->click();
        // Straight after the second click the panel has not reached the top, which shows that it
        // turned round on the way and did not finish the first slide before returning.
        QVERIFY(preview->y() > 0);
        QTRY_COMPARE(preview->pos(), QPoint(0, upper->height()));
        left->closePreview();
        // The button has to be released too, or the next click would close a preview that is
        // already closed.
        QVERIFY(!button->isChecked());
        model->authorInfo().uid = 0;
    }

    void recycleBinCreatedOnce()
    {
        T_Book *book = nullptr;
        Widget_Creation *window = openBook(2, &book);
        makeChapter(book, 40, QStringLiteral("旧章"), true);
        Widget_Creation_Left *left = window->getLeftWidget();
        // The bin is built on first use, so closing it before that has to be a harmless call.
        QVERIFY(!left->recycleBin());
        left->closeRecycleBin();
        CBookVolumeController::getInstance()->openRecycleBin();
        Widget_RecycleBin *bin = left->recycleBin();
        QVERIFY(bin);
        QCOMPARE(bin->model()->rowCount(), 1);
        makeChapter(book, 41, QStringLiteral("又一章"), true);
        CBookVolumeController::getInstance()->openRecycleBin();
        QCOMPARE(left->recycleBin(), bin);
        // The second chapter was added to the book without telling the bin, so a count of 2 shows
        // that opening it again reloads the list in the same widget.
        QCOMPARE(bin->model()->rowCount(), 2);
        // Closing the writing window takes the open bin with it.
        window->on_creation_close();
        QVERIFY(!bin->isVisible());
    }

    // ---- pop-up base --------------------------------------------------------------------

    void reopenGuard_data()
    {
        QTest::addColumn<int>("closed");
        QTest::addColumn<int>("now");
        QTest::addColumn<bool>("justClosed");
        // The rule depends on the difference of the two times: 150 still counts as just closed,
        // 200 no longer does.
        QTest::newRow("just closed") << 50000 << 50150 << true;
        QTest::newRow("long ago") << 50000 << 50200 << false;
        // A close time of 0 means never closed, but it is treated like any other time counted from
        // midnight. That is why 150 after midnight counts as just closed.
        QTest::newRow("never closed, after midnight") << 0 << 150 << true;
        QTest::newRow("never closed, later") << 0 << 3600000 << false;
        // The difference is -100, which is below the limit, so a clock that went back counts as
        // just closed.
        QTest::newRow("clock before the close time") << 50100 << 50000 << true;
    }
    void reopenGuard()
    {
        QFETCH(int, closed);
        QFETCH(int, now);
        QFETCH(bool, justClosed);
        QCOMPARE(Widget_AutoClose::justClosed(closed, now), justClosed);
    }

    void picturesLoad()
    {
        // A missing picture loads as an empty pixmap of size 0 x 0 and fails the size check. The
        // loops cover 4 themes with 7 buttons in 2 states, 56 pictures, plus 8 lock pictures of 24
        // x 24.
        for (const char *theme : {"light", "dark", "green", "geek"}) {
            for (const char *name : {"min", "max", "close", "fullscreen", "setup", "power", "preview"}) {
                for (const char *state : {"", "_hover"}) {
                    const QString path = QStringLiteral(":/res/skin/%1/creation/%2%3.png").arg(theme, name, state);
                    QCOMPARE(QPixmap(path).size(), QSize(20, 20));
                }
            }
            for (const char *name : {"lock_open", "lock_close"})
                QCOMPARE(QPixmap(QStringLiteral(":/res/skin/%1/creation/%2.png").arg(theme, name)).size(), QSize(24, 24));
        }
    }

    // ---- the road by clicks -------------------------------------------------------------

    void roadByClicks()
    {
        // init leaves no windows behind, so the bookshelf has to be created before it can be asked
        // for.
        QVERIFY(ui->windows().initMain());
        T_Book *book = makeBook(3, QStringLiteral("长篇"));
        makeChapter(book, 1, QStringLiteral("第一章"));
        auto *list = ui->windows().bookshelf()->findChild<Widget_BookShelfList *>();
        QVERIFY(list);
        // Called after the book was made, so that the card for it is in the list.
        list->initData();
        ui->windows().bookshelf()->show();
        // The position of the card is known only once the list has been laid out on screen.
        QTRY_VERIFY(list->listView()->isVisible());
        // A click on the book's card opens it (the book grid's sig_open road).
        const QModelIndex card = list->listView()->model()->index(0, 0);
        const QPoint centre = list->listView()->visualRect(card).center();
        // An item view receives its mouse events on the viewport, and visualRect is given in the
        // viewport's coordinates too.
        QTest::mouseClick(list->listView()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        Widget_Creation *window = ui->windows().creation();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(ui->windows().windowMode(), int(CUiKinds::CreationMode));
        // One click has to reach editor, tabs and tree together; the checks that follow look at
        // each of them.
        QCOMPARE(editorId(window), 1);
        QCOMPARE(visibleIds(window->getTopWidget()), QList<int>{1});
        QVERIFY(CBookVolumeController::getInstance()->getView()->isVisible());
        QCOMPARE(treeChapters()->rowCount(), 1);

        Widget_Creation_Top *top = window->getTopWidget();
        child<QPushButton>(top, "btn_fullscreen")->click();
        QVERIFY(ui->placement().isFullScreen());
        child<QPushButton>(top, "btn_fullscreen")->click();
        QVERIFY(!ui->placement().isFullScreen());
        child<QPushButton>(top, "btn_max")->click();
        QCOMPARE(model->authorInfo().windowSize, 1);
        // A maximised window gives up the margin of 14 around its content.
        QCOMPARE(child<QHBoxLayout>(window, "layoutMain")->contentsMargins(), QMargins());
        child<QPushButton>(top, "btn_max")->click();
        QCOMPARE(model->authorInfo().windowSize, 0);
        child<QPushButton>(top, "btn_min")->click();
        QVERIFY(window->isMinimized());
        window->showNormal();

        // Set to zero here because the steps before may have saved already; only the save made by
        // closing is to be counted.
        g_saves = 0;
        child<QPushButton>(top, "btn_creation_close")->click();
        QCOMPARE(g_saves, 1);
        QCOMPARE(ui->windows().windowMode(), int(CUiKinds::BookshelfMode));
        QVERIFY(!window->isVisible());
        QVERIFY(ui->windows().bookshelf()->isVisible());
        // The window object survives its closing. It is only hidden, and the editor has let go of
        // the chapter.
        QVERIFY(!window->getContentWidget()->getCurrentChapter());
    }

    // The note list opened on the bookshelf belongs to it; opened again from
    // the writing window it moves there as a dialog of that window, the same
    // list with its order kept.
    void noteListMovesIntoTheWritingWindow()
    {
        QVERIFY(ui->windows().initMain());
        T_Book *book = makeBook(3, QStringLiteral("长篇"));
        makeChapter(book, 1, QStringLiteral("第一章"));
        Widget_Bookshelf *shelf = ui->windows().bookshelf();
        shelf->show();
        QCOMPARE(ui->windows().windowMode(), int(CUiKinds::BookshelfMode));
        MemoItemManager *notes = MemoItemManager::getInstance();
        notes->showList(shelf, nullptr);
        // The guarded pointer turns null if the list is destroyed together with a parent, so the
        // later checks can't touch a dead widget.
        QPointer<MemoListWidget> list = notes->listWidget();
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->parentWidget(), shelf);
        auto *sort = child<QPushButton>(list, "btnSort");
        // The click moves the list away from its starting order, which gives it a state that a
        // newly built list would not have.
        sort->click();
        QVERIFY(sort->isChecked());
        QVERIFY(!list->sortModel()->order());

        ui->windows().showCreation(book);
        Widget_Creation *window = ui->windows().creation();
        QCOMPARE(ui->windows().windowMode(), int(CUiKinds::CreationMode));
        notes->showList(window, nullptr);
        // The same object has to come back; a second list would lose the chosen order and leave
        // the first one on the bookshelf.
        QCOMPARE(notes->listWidget(), list.data());
        QCOMPARE(list->parentWidget(), window);
        // Changing a widget's parent resets its window flags unless they are given again, and
        // without the dialog flag the list would be drawn inside the writing window.
        QCOMPARE(list->windowType(), Qt::Dialog);
        QVERIFY(list->isVisible());
        QVERIFY(sort->isChecked());
        QVERIFY(!list->sortModel()->order());
        list->close();
        // By now the list is a child of the writing window. It is deleted here while that window
        // still exists, before the next reset.
        delete list.data();
    }
};

// Creates the full application object that widgets need. The moc file is included below because
// the test class is declared in this source file.
QTEST_MAIN(TestCreation)
#include "tst_creation.moc"
