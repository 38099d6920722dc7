// The author's walk off the main road, on a real X server with a window
// manager (openbox), with and without a compositing manager. The program's
// windows run here against the local service run as a process; every click,
// key and wheel turn comes from outside through xdotool, as the X server
// hands them to the window under the pointer or to the focused one. What
// happened is read from the store, from the windows the X server stacks and
// from pictures of the screen.
#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

#include "BookJobsServiceSession.h"
#include "CServiceClient.h"
#include "support/LocalServiceSession.h"
#include "support/ProgramWindows.h"
#include "support/StoreQueries.h"

#include "db/CInkfarnDb.h"
#include "db/CLockPassword.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "outline/COutlineController.h"
#include "ui/app/CUiWindows.h"
#include "ui/app/CUiManager.h"
#include "ui/bookshelf/CBookListDelegate.h"
#include "ui/bookshelf/CBookListModel.h"
#include "ui/bookshelf/Widget_BookShelfList.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/bookshelf/Widget_Bookshelf_Content.h"
#include "ui/bookshelf/Widget_Bookshelf_Top.h"
#include "ui/bookshelf/Widget_Setting.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CQssManager.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/Widget_Creation.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/memo/CMemoListSortModel.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/creation/memo/MemoItemWidget.h"
#include "ui/creation/memo/MemoListWidget.h"
#include "ui/creation/search/Dialog_Search.h"
#include "volume/CBookVolumeController.h"
#include "ui_Dialog_Search.h"
#include "ui_MemoItemWidget.h"
#include "ui_MemoListWidget.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QJsonObject>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTextBlock>

namespace {

using programwindows::xdo;

QStringList at(const QPoint &point)
{
    return {QString::number(point.x()), QString::number(point.y())};
}

// A click of the given button at a point of the screen.
bool clickAt(const QPoint &global, int button = 1)
{
    return xdo(QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} + at(global)
               + QStringList{QStringLiteral("click"), QString::number(button)});
}

bool clickOn(const QWidget *widget, int button = 1)
{
    return clickAt(widget->mapToGlobal(widget->rect().center()), button);
}

QPoint globalCentre(QQuickWidget *view, QQuickItem *item)
{
    const QPointF inScene = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    return view->mapToGlobal(inScene.toPoint());
}

bool typeText(const QString &text)
{
    return xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
}

bool pressKey(const QString &name)
{
    return xdo({QStringLiteral("key"), name});
}

// Turns of the wheel over a point: 4 rolls up, 5 down.
bool wheelAt(const QPoint &global, int button, int turns)
{
    return xdo(QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} + at(global)
               + QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(turns),
                             QStringLiteral("--delay"), QStringLiteral("60"), QString::number(button)});
}

// The program's top-level windows as the window manager stacks them, the
// lowest first.
QList<WId> stackingOrder()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    xprop.waitForFinished(10000);
    const QString line = QString::fromLatin1(xprop.readAllStandardOutput());
    QList<WId> ids;
    const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(line); it.hasNext();)
        ids << WId(it.next().captured(0).toULongLong(nullptr, 16));
    return ids;
}

bool stackedAbove(const QWidget *upper, const QWidget *lower)
{
    const QList<WId> order = stackingOrder();
    const int up = order.indexOf(upper->window()->winId());
    const int low = order.indexOf(lower->window()->winId());
    return up >= 0 && low >= 0 && up > low;
}

QImage screenPicture(const QRect &global)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), global.width(), global.height())
        .toImage();
}

void collectItems(QQuickItem *item, QList<QQuickItem *> &items)
{
    items << item;
    for (QQuickItem *child : item->childItems())
        collectItems(child, items);
}

// The first item of the scene's visual tree with that name that the
// predicate accepts (list rows are items of the tree, not children of it).
QQuickItem *quickChild(QQuickWidget *view, const char *name, const std::function<bool(QQuickItem *)> &wanted)
{
    if (!view || !view->rootObject())
        return nullptr;
    QList<QQuickItem *> items;
    collectItems(view->rootObject(), items);
    for (QQuickItem *item : items) {
        if (item->objectName() == QLatin1String(name) && wanted(item))
            return item;
    }
    return nullptr;
}

// Every case runs once on the bare window manager and once with a
// compositing manager.
void compositorRows()
{
    QTest::addColumn<bool>("composited");
    QTest::newRow("openbox") << false;
    QTest::newRow("openbox+xcompmgr") << true;
}

} // namespace

class TestWalkKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void wheelOverTheSettingsPageScrollsIt();
    void newNoteTakesTheKeysAndStaysAboveTheList_data() { compositorRows(); }
    void newNoteTakesTheKeysAndStaysAboveTheList();
    void newOutlineEntryTakesTheKeys();
    void renameFromTheMenuOfAnotherChapter_data();
    void renameFromTheMenuOfAnotherChapter();
    void replaceCurrentKeepsTheMatchInSight();

private:
    bool openWritingWindow();
    bool giveTheTextTheKeys();
    QQuickItem *chapterRow(const QString &name);
    void chooseFromNextMenu(const QString &entry);
    QString storedChapterName(int localChapterId);

    QTemporaryDir m_root;
    LocalServiceSession m_service;
    QProcess m_windowManager;
    QProcess m_compositor;
    T_Book *m_book = nullptr;
    QList<int> m_chapters;  // local ids, in order
    int m_uid = 0;
};

void TestWalkKeys::initTestCase()
{
    QString fault = programwindows::displayFault({QStringLiteral("xdotool"), QStringLiteral("openbox")});
    if (fault.isEmpty())
        fault = programwindows::startWindowManager(m_windowManager);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    QVERIFY(m_root.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(m_service.start(3000));
    CModalRunner::setHandler([](QDialog *) { return int(QDialog::Accepted); });
    QVERIFY(CInkfarnDb::getInstance()->init());
    CQssManager::getInstance()->loadCompiledThemes();
    m_uid = signInOnLocalService(m_service.process(), QStringLiteral("13900000052"));
    QVERIFY2(m_uid > 0, qPrintable(QString::number(m_uid)));

    CPublicManager *model = CPublicManager::getInstance();
    model->creationConf().isAutoPunctuation = 0;
    model->creationConf().isIndent = 0;
    model->creationConf().isFocusing = 0;

    // A book with three chapters, on the service and in the store, as a
    // download synchronisation leaves it.
    const TS_Author_Info &author = model->authorInfo();
    CServiceClient client(m_service.baseUrl());
    client.setSession(author.token.toUtf8(), author.uniqueCode);
    const QJsonObject bookReply = client.post(QStringLiteral("/newbooks/addBook"),
                                              {{"book_name", "夜渡"}, {"local_id", "1"},
                                               {"update_time", "1700000000"}, {"import", "1"}});
    const int bookId = bookReply.value(QStringLiteral("content")).toObject().value(QStringLiteral("book_id")).toInt();
    QVERIFY(bookId > 0);
    const QJsonObject volumeReply = client.post(QStringLiteral("/volume/addVolume"),
                                                {{"book_id", QString::number(bookId)}, {"volume_name", "第一卷"}});
    const int volumeId =
        volumeReply.value(QStringLiteral("content")).toObject().value(QStringLiteral("volume_id")).toInt();
    QVERIFY(volumeId > 0);

    const int now = int(CCommonHelper::currentServerTime());
    CBookJobManager *books = CBookJobManager::getInstance();
    TC_Books_AddBook record(QStringLiteral("夜渡"), now, now, QString());
    record.custom.bookId = bookId;
    QVERIFY(books->books_addLocal(record));
    m_book = model->getBookByLocalId(record.custom.localBookId);
    QVERIFY(m_book);
    TC_Volume_Add volume(m_book->localId, bookId, -1, 1, now, QStringLiteral("第一卷"), 1);
    volume.custom.volumeId = volumeId;
    volume.custom.syn = 1;
    QVERIFY(books->volume_add(volume));
    for (int order = 1; order <= 3; ++order) {
        const QString name = QStringLiteral("Chapter %1").arg(order);
        const QJsonObject chapterReply = client.post(
            QStringLiteral("/newchapter/createChapter"),
            {{"book_id", QString::number(bookId)}, {"volume_id", QString::number(volumeId)},
             {"local_id", QString::number(order)}, {"chapter_name", name}});
        const int chapterId =
            chapterReply.value(QStringLiteral("content")).toObject().value(QStringLiteral("chapter_id")).toInt();
        QVERIFY(chapterId > 0);
        TC_Chapter_Create made(m_book->localId, bookId, volume.custom.localVolumeId, volumeId, now + order, order,
                               name);
        made.custom.chapterId = chapterId;
        made.custom.syn = 1;
        QVERIFY(books->chapter_create(made));
        T_Chapter *chapter = m_book->getChapter(made.custom.localChapterId);
        QVERIFY(chapter);
        chapter->createTime = chapter->updateTime = now;
        m_chapters << chapter->localId;
    }
    QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("delete from tb_job"));

    // The password lock on idle, set before the bookshelf builds its
    // settings page; the time is long enough never to lock during the run.
    T_SystemConf &system = model->systemConf();
    system.pwdLockType = 1 | 4;
    system.pwdLockTime = 3600;
    system.pwdLockPwd = CLockPassword::derive(QStringLiteral("1111"));
    QVERIFY(CJobManager::getInstance()->updateSystemConf(system, m_uid));

    CSystemManager::getInstance()->isFirstRun = false;
    CSystemManager::getInstance()->userGuide = 18;  // the first-use guides were seen
    QVERIFY(CUiManager::getInstance()->windows().initMain());
    QVERIFY(QTest::qWaitForWindowExposed(CUiManager::getInstance()->windows().bookshelf()));
}

void TestWalkKeys::init()
{
    if (QTest::currentDataTag() && QByteArray(QTest::currentDataTag()).contains("xcompmgr"))
        QVERIFY2(programwindows::startCompositor(m_compositor), "xcompmgr did not start");
}

void TestWalkKeys::cleanup()
{
    if (QTest::currentTestFailed()) {
        // What the screen showed when the case failed, to look at.
        const QString name = QStringLiteral("%1-%2.png")
                                 .arg(QString::fromLatin1(QTest::currentTestFunction()),
                                      QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
        programwindows::savePicture(screenPicture(QGuiApplication::primaryScreen()->geometry()),
                                    QDir::temp().filePath(QStringLiteral("inkfarn-walk")), name);
    }
    // Nothing a failed case left open stands in the next one's way.
    MemoItemManager::getInstance()->closeAll();
    if (CUiManager::getInstance()->windows().creation()) {
        Widget_Creation_Content *content = CUiManager::getInstance()->windows().creation()->getContentWidget();
        if (content->searchBar())
            content->searchBar()->hide();
    }
    if (COutlineController::getInstance()->view())
        COutlineController::getInstance()->view()->hide();
    programwindows::stopCompositor(m_compositor);
    QTRY_VERIFY(!CCompositingProbe::isRunning());
}

void TestWalkKeys::cleanupTestCase()
{
    CModalRunner::clearHandler();
    MemoItemManager::getInstance()->closeAll();
    m_service.stop();
    programwindows::stopWindowManager(m_windowManager);
}

// ---- the way there ---------------------------------------------------------------

bool TestWalkKeys::openWritingWindow()
{
    CUiManager *ui = CUiManager::getInstance();
    if (ui->windows().creation() && ui->windows().creation()->isVisible())
        return true;
    Widget_BookShelfList *grid = ui->windows().bookshelf()->getContent()->getBookShelfList();
    // The shelf's book page, by its tab.
    if (!clickOn(ui->windows().bookshelf()->findChild<QWidget *>(QStringLiteral("btnBookShelf"))))
        return false;
    QListView *view = grid->listView();
    int row = -1;
    for (int i = 0; i < grid->model()->bookRowCount(); ++i) {
        if (grid->model()->index(i, 0).data().value<BookShelf_Book>().localBookId == m_book->localId)
            row = i;
    }
    if (row < 0 || !QTest::qWaitFor([&]() { return view->isVisible() && view->visualRect(grid->model()->index(row, 0)).isValid(); }, 10000))
        return false;
    const QRect cover = grid->delegate()->coverRect(view->visualRect(grid->model()->index(row, 0)));
    if (!clickAt(view->viewport()->mapToGlobal(cover.center())))
        return false;
    return QTest::qWaitFor([ui]() { return ui->windows().creation() && ui->windows().creation()->isVisible(); }, 15000)
           && QTest::qWaitForWindowExposed(ui->windows().creation())
           && QTest::qWaitFor([ui]() { return ui->windows().creation()->getContentWidget()->getCurrentChapter(); }, 10000);
}

bool TestWalkKeys::giveTheTextTheKeys()
{
    Creation_TextEdit *edit = CUiManager::getInstance()->windows().creation()->getContentWidget()->getTextEdit();
    // Near the text's left edge: the note list and the outline stand further right.
    return clickAt(edit->viewport()->mapToGlobal(QPoint(40, 40)))
           && QTest::qWaitFor([edit]() { return edit->hasFocus() && edit->window()->isActiveWindow(); }, 10000);
}

QString TestWalkKeys::storedChapterName(int localChapterId)
{
    return StoreQueries::scalar(QStringLiteral("select name from tb_chapter where localId = ?"), {localChapterId})
        .toString();
}

QQuickItem *TestWalkKeys::chapterRow(const QString &name)
{
    QQuickWidget *tree = CBookVolumeController::getInstance()->getView();
    return quickChild(tree, "chapterRow", [name](QQuickItem *row) {
        for (QQuickItem *child : row->childItems()) {
            if (child->objectName() == QLatin1String("chapterName") && child->property("text").toString() == name)
                return true;
        }
        return false;
    });
}

// The menu about to open runs its own loop: the entry is chosen from
// inside it, by a click where the menu shows it.
void TestWalkKeys::chooseFromNextMenu(const QString &entry)
{
    auto *poll = new QTimer(this);
    poll->setInterval(50);
    connect(poll, &QTimer::timeout, this, [poll, entry]() {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        for (QAction *action : menu->actions()) {
            if (action->text() == entry) {
                poll->stop();
                poll->deleteLater();
                clickAt(menu->mapToGlobal(menu->actionGeometry(action).center()));
                return;
            }
        }
    });
    poll->start();
}

// ---- the settings page --------------------------------------------------------------

// The wheel over the settings page scrolls the page, also while the idle
// time's combo box passes under the pointer; the stored time stays.
void TestWalkKeys::wheelOverTheSettingsPageScrollsIt()
{
    CUiManager *ui = CUiManager::getInstance();
    T_SystemConf &system = CPublicManager::getInstance()->systemConf();
    Widget_Bookshelf *shelf = ui->windows().bookshelf();
    QVERIFY(clickOn(shelf->getTop()->findChild<QPushButton *>(QStringLiteral("btn_setup"))));
    QTRY_COMPARE(shelf->getContent()->currentPage(), 2);
    auto *page = qobject_cast<Widget_Setting *>(shelf->getContent()->page(2));
    QVERIFY(page);
    auto *area = page->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    auto *combo = page->findChild<QComboBox *>(QStringLiteral("comboBoxTime"));
    QVERIFY(area && combo);
    QTRY_VERIFY(combo->isVisible() && combo->isEnabled());
    QCOMPARE(combo->currentData().toInt(), 3600);
    QScrollBar *scroll = area->verticalScrollBar();
    QVERIFY2(scroll->maximum() > 0, "the page does not scroll");
    scroll->setValue(0);

    // The pointer stands where the combo box passes by as the page scrolls.
    const int comboY = combo->mapTo(area->widget(), combo->rect().center()).y();
    const int viewHeight = area->viewport()->height();
    const int pointerY = qBound(10, comboY - scroll->maximum() / 2, viewHeight - 10);
    QVERIFY2(comboY - pointerY >= 0 && comboY - pointerY <= scroll->maximum(), "the combo box never passes");
    const QPoint pointer = area->viewport()->mapToGlobal(
        QPoint(combo->mapTo(area->viewport(), combo->rect().center()).x(), pointerY));
    const int turns = scroll->maximum() / qMax(1, scroll->singleStep()) + 6;

    QVERIFY(wheelAt(pointer, 5, turns));
    QTRY_COMPARE(scroll->value(), scroll->maximum());
    QVERIFY(wheelAt(pointer, 4, turns));
    QTRY_COMPARE(scroll->value(), 0);
    QCOMPARE(combo->currentData().toInt(), 3600);
    QCOMPARE(StoreQueries::scalar(QStringLiteral("select pwdLockTime from tb_system_conf where uid = ?"), {m_uid})
                 .toInt(),
             3600);

    // A click gives the combo box the keys; then the wheel is its own.
    area->ensureWidgetVisible(combo);
    QVERIFY(clickOn(combo));
    QTRY_VERIFY(QApplication::activePopupWidget());
    QVERIFY(pressKey(QStringLiteral("Escape")));
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTRY_VERIFY(combo->hasFocus());
    QVERIFY(wheelAt(combo->mapToGlobal(combo->rect().center()), 4, 1));
    QTRY_COMPARE(combo->currentData().toInt(), 1800);

    // The lock goes off again for the cases that follow.
    system.pwdLockType = 0;
    QVERIFY(CJobManager::getInstance()->updateSystemConf(system, m_uid));
}

// ---- notes --------------------------------------------------------------------------

// F10, the list's +, then typing: the new note takes every key and stores
// it; a click into its text and into the chapter keeps it above the list.
void TestWalkKeys::newNoteTakesTheKeysAndStaysAboveTheList()
{
    QFETCH(bool, composited);
    QCOMPARE(CCompositingProbe::isRunning(), composited);
    QVERIFY(openWritingWindow());
    QVERIFY(giveTheTextTheKeys());
    MemoItemManager *notes = MemoItemManager::getInstance();
    const QString typed = composited ? QStringLiteral("c d") : QStringLiteral("a b");
    const int stored = StoreQueries::count(QStringLiteral("select count(*) from tb_memo"));

    QVERIFY(pressKey(QStringLiteral("F10")));
    QTRY_VERIFY(notes->listWidget() && notes->listWidget()->isVisible());
    MemoListWidget *list = notes->listWidget();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QVERIFY(clickOn(list->form()->btnAddMemo));
    QTRY_COMPARE(notes->openWindows().size(), 1);
    MemoItemWidget *note = notes->openWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(note));
    QTRY_VERIFY(note->isActiveWindow());
    QVERIFY(typeText(typed));

    QTRY_COMPARE_WITH_TIMEOUT(
        StoreQueries::count(QStringLiteral("select count(*) from tb_memo where content = ?"), {typed}), 1, 5000);
    QCOMPARE(StoreQueries::count(QStringLiteral("select count(*) from tb_memo")), stored + 1);
    QCOMPARE(notes->openWindows().size(), 1);
    QCOMPARE(note->form()->textEdit->toPlainText(), typed);

    // Into the note's text, then into the chapter: the note stays on top.
    QTextEdit *text = note->form()->textEdit;
    QVERIFY(clickAt(text->viewport()->mapToGlobal(QPoint(text->viewport()->width() - 12, text->viewport()->height() - 12))));
    QTRY_VERIFY(text->hasFocus());
    Creation_TextEdit *edit = CUiManager::getInstance()->windows().creation()->getContentWidget()->getTextEdit();
    QVERIFY(giveTheTextTheKeys());
    QTRY_VERIFY(edit->hasFocus());
    QTRY_VERIFY2(stackedAbove(note, list), "the note lies under the note list");
    // And on the screen: where note and list overlap, the note's own picture shows.
    const QRect overlap = note->frameGeometry().intersected(list->frameGeometry());
    if (!overlap.isEmpty()) {
        const QPoint spot = text->viewport()->mapToGlobal(QPoint(text->viewport()->width() - 12, text->viewport()->height() - 12));
        QVERIFY(overlap.contains(spot));
        const QColor own = note->grab().toImage().pixelColor(note->mapFromGlobal(spot));
        QTRY_COMPARE(screenPicture(QRect(spot, QSize(1, 1))).pixelColor(0, 0), own);
    }
    note->close();
    QTRY_VERIFY(notes->openWindows().isEmpty());

    // The same note opened again by a double click on its card: it too stays
    // above the list through a click into its text and into the chapter.
    QListView *cards = list->form()->listView;
    const QPoint card = cards->viewport()->mapToGlobal(cards->visualRect(list->sortModel()->index(0, 0)).center());
    QVERIFY(xdo(QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} + at(card)
                + QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                              QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")}));
    QTRY_COMPARE(notes->openWindows().size(), 1);
    MemoItemWidget *again = notes->openWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(again));
    QTextEdit *againText = again->form()->textEdit;
    QVERIFY(clickAt(againText->viewport()->mapToGlobal(QPoint(againText->viewport()->width() - 12, againText->viewport()->height() - 12))));
    QTRY_VERIFY(againText->hasFocus());
    QVERIFY(giveTheTextTheKeys());
    QTRY_VERIFY2(stackedAbove(again, list), "the reopened note lies under the note list");
    again->close();
    QTRY_VERIFY(notes->openWindows().isEmpty());
    list->close();
}

// ---- the outline ----------------------------------------------------------------------

// F3, the outline's +, then typing: the new entry's text takes every key,
// spaces included, and 保存 stores it.
void TestWalkKeys::newOutlineEntryTakesTheKeys()
{
    QVERIFY(openWritingWindow());
    QVERIFY(giveTheTextTheKeys());
    QVERIFY(pressKey(QStringLiteral("F3")));
    QQuickWidget *view = nullptr;
    QTRY_VERIFY((view = COutlineController::getInstance()->view()) && view->isVisible() && view->rootObject());
    QQuickItem *list = quickChild(view, "outlineList", [](QQuickItem *) { return true; });
    QQuickItem *create = quickChild(view, "btnCreat", [](QQuickItem *) { return true; });
    QVERIFY(list && create);
    const int entries = list->property("count").toInt();
    QVERIFY(clickAt(globalCentre(view, create)));
    QTRY_COMPARE(list->property("count").toInt(), entries + 1);
    const QString typed = QStringLiteral("a b");
    QVERIFY(typeText(typed));
    QQuickItem *text = nullptr;
    QTRY_VERIFY((text = quickChild(view, "textArea",
                                   [typed](QQuickItem *item) { return item->property("text").toString() == typed; })));
    QCOMPARE(list->property("count").toInt(), entries + 1);

    QQuickItem *save = quickChild(view, "btnSave", [](QQuickItem *item) { return item->isVisible(); });
    QVERIFY(save);
    QVERIFY(clickAt(globalCentre(view, save)));
    QTRY_COMPARE(StoreQueries::count(QStringLiteral("select count(*) from tb_outline where content = ?"), {typed}), 1);
    QCOMPARE(StoreQueries::count(QStringLiteral("select count(*) from tb_outline where content = ''")), 0);
    COutlineController::getInstance()->hide();
}

// ---- the tree's rename ----------------------------------------------------------------

void TestWalkKeys::renameFromTheMenuOfAnotherChapter_data()
{
    QTest::addColumn<bool>("composited");
    QTest::addColumn<QString>("ending");
    for (bool composited : {false, true}) {
        for (const char *ending : {"Return", "Escape", "click"}) {
            const QByteArray tag = QByteArray(composited ? "openbox+xcompmgr " : "openbox ") + ending;
            QTest::newRow(tag.constData()) << composited << QString::fromLatin1(ending);
        }
    }
}

// The menu's rename on a chapter other than the open one: the name field
// takes the keys until Return, Escape or a click elsewhere ends it.
void TestWalkKeys::renameFromTheMenuOfAnotherChapter()
{
    QFETCH(bool, composited);
    QFETCH(QString, ending);
    QCOMPARE(CCompositingProbe::isRunning(), composited);
    QVERIFY(openWritingWindow());
    Widget_Creation_Content *content = CUiManager::getInstance()->windows().creation()->getContentWidget();
    const int open = content->getCurrentChapter()->localId;
    int target = -1;
    for (int id : m_chapters) {
        if (id != open) {
            target = id;
            break;
        }
    }
    QVERIFY(target > 0);
    const QString before = storedChapterName(target);
    QQuickWidget *tree = CBookVolumeController::getInstance()->getView();
    QQuickItem *row = chapterRow(before);
    QVERIFY2(row, qPrintable(before));

    chooseFromNextMenu(CBookVolumeController::tr("Rename Chapter"));
    QVERIFY(clickAt(globalCentre(tree, row), 3));
    QQuickItem *field = nullptr;
    QTRY_VERIFY((field = quickChild(tree, "chapterEdit", [](QQuickItem *item) { return item->isVisible(); })));
    const QString typed = QStringLiteral("Harbour %1").arg(QString::fromLatin1(QTest::currentDataTag()).size());
    QVERIFY(typeText(typed));
    QTRY_COMPARE(field->property("text").toString(), typed);

    Creation_TextEdit *edit = content->getTextEdit();
    const QString chapterText = edit->toPlainText();
    if (ending == QLatin1String("click")) {
        QVERIFY(giveTheTextTheKeys());
    } else {
        QVERIFY(pressKey(ending));
    }
    QTRY_VERIFY(!field->isVisible());
    QTRY_VERIFY(!quickChild(tree, "chapterEdit", [](QQuickItem *item) { return item->isVisible(); }));
    const QString expected = ending == QLatin1String("Escape") ? before : typed;
    QTRY_COMPARE(storedChapterName(target), expected);
    QCOMPARE(m_book->getChapter(target)->name, expected);
    // The keys that ended the edit went nowhere else.
    QCOMPARE(edit->toPlainText(), chapterText);
}

// ---- find and replace ------------------------------------------------------------------

// 替换当前 moves on to the next match; the editor shows it outside the
// search bar that floats over the text.
void TestWalkKeys::replaceCurrentKeepsTheMatchInSight()
{
    QVERIFY(openWritingWindow());
    CUiManager *ui = CUiManager::getInstance();
    Widget_Creation_Content *content = ui->windows().creation()->getContentWidget();
    Creation_TextEdit *edit = content->getTextEdit();
    T_Chapter *chapter = content->getCurrentChapter();
    QVERIFY(chapter);
    QStringList lines;
    for (int i = 0; i < 160; ++i)
        lines << QStringLiteral("line %1 of the night ferry").arg(i);
    chapter->content = lines.join('\n');
    ui->editor().reloadChapter(m_book, chapter);
    QVERIFY(giveTheTextTheKeys());
    QVERIFY(pressKey(QStringLiteral("F6")));
    QTRY_VERIFY(content->searchBar() && content->searchBar()->isVisible());
    Dialog_Search *bar = content->searchBar();
    QVERIFY(QTest::qWaitForWindowExposed(bar));
    const QWidget *panel = bar->form()->Dialog_Search_Bg;
    const QRect barInView(edit->viewport()->mapFromGlobal(panel->mapToGlobal(QPoint(0, 0))), panel->size());
    QVERIFY2(barInView.intersects(edit->viewport()->rect()), "the search bar does not float over the text");

    // Two needles on the text's first screen: the first near the top, the
    // second where the middle of the bar covers the text.
    QAbstractTextDocumentLayout *layout = edit->document()->documentLayout();
    const qreal top = layout->blockBoundingRect(edit->document()->findBlockByNumber(0)).top();
    const qreal spacing = layout->blockBoundingRect(edit->document()->findBlockByNumber(1)).top() - top;
    QVERIFY(spacing > 0);
    const int second = qRound((barInView.center().y() - top) / spacing - 0.5);
    QVERIFY(second > 2);
    lines[1] = QStringLiteral("the needle in the ferry");
    lines[second] = QStringLiteral("far below in the dark hold a needle in the hold");
    chapter->content = lines.join('\n');
    ui->editor().reloadChapter(m_book, chapter);
    QVERIFY(giveTheTextTheKeys());
    QVERIFY(pressKey(QStringLiteral("ctrl+Home")));
    QTRY_VERIFY(edit->verticalScrollBar()->value() < spacing);
    QVERIFY(bar->isVisible());
    // The second needle's word, where the text's view shows it now.
    const auto secondMatch = [edit]() {
        const int start = edit->toPlainText().indexOf(QStringLiteral("needle in the hold"));
        QTextCursor from(edit->document());
        from.setPosition(start);
        QTextCursor to(edit->document());
        to.setPosition(start + 6);
        return edit->cursorRect(from).united(edit->cursorRect(to));
    };
    // As the text stands before the replacement, the bar covers the second needle.
    QVERIFY2(secondMatch().intersects(barInView), "the scene does not put the second needle under the bar");

    QVERIFY(clickOn(bar->form()->lineEditSearch));
    QTRY_VERIFY(bar->form()->lineEditSearch->hasFocus());
    QVERIFY(typeText(QStringLiteral("needle")));
    QTRY_COMPARE(bar->form()->lineEditSearch->text(), QStringLiteral("needle"));
    QVERIFY(clickOn(bar->form()->lineEditReplace));
    QTRY_VERIFY(bar->form()->lineEditReplace->hasFocus());
    QVERIFY(typeText(QStringLiteral("thread")));
    QTRY_COMPARE(bar->form()->lineEditReplace->text(), QStringLiteral("thread"));
    QVERIFY(clickOn(bar->form()->btnReplaceCur));
    QTRY_VERIFY(edit->toPlainText().contains(QStringLiteral("the thread in the ferry")));
    QVERIFY(edit->toPlainText().contains(QStringLiteral("a needle in the hold")));
    QTRY_COMPARE(StoreQueries::count(QStringLiteral("select count(*) from tb_chapter where localId = ? and content like ?"),
                                 {chapter->localId, QStringLiteral("%the thread in the ferry%")}),
             1);

    // The current match is the second needle, painted in its colour where
    // the screen shows the text and not the bar.
    const QRect match = secondMatch();
    QVERIFY2(edit->viewport()->rect().contains(match), "the current match is out of the text's view");
    QVERIFY2(!match.intersects(barInView), "the current match lies under the search bar");
    // On the screen, the word itself shows in the current match's colour.
    const QRect onScreen(edit->viewport()->mapToGlobal(match.topLeft()), match.size());
    const QColor current(52, 112, 255);
    QTRY_VERIFY2(
        [&]() {
            const QImage picture = screenPicture(onScreen);
            int painted = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x)
                    painted += picture.pixelColor(x, y) == current ? 1 : 0;
            }
            return painted > picture.width() * picture.height() / 4;
        }(),
        "no current match in sight");
    programwindows::savePicture(screenPicture(QGuiApplication::primaryScreen()->geometry()),
                                QDir::temp().filePath(QStringLiteral("inkfarn-walk")),
                                QStringLiteral("replace-current.png"));
    QVERIFY(clickOn(bar->form()->btnCancel));
    QTRY_VERIFY(!bar->isVisible());
}

QTEST_MAIN(TestWalkKeys)
#include "tst_walkkeys.moc"
