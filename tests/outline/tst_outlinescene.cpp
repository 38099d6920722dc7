// The outline scene on a real X display: entries are created, typed, saved,
// filtered and dragged by mouse and key events, and the rows and jobs are
// found in the store; screenshots of the scene in the light and dark themes.
#include <QtTest>

#include "manager/CJobState.h"
#include "support/ScreenShots.h"

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "records/DbBookRecords.h"
#include "manager/CBookJobManager.h"
#include "manager/CPublicManager.h"
#include "outline/COutlineController.h"
#include "outline/COutlineModel.h"
#include "outline/COutlineSortModel.h"
#include "records/VolumeRecords.h"
#include "support/DisplayScale.h"
#include "support/StoreQueries.h"
#include "common/DPIAdapter.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/app/CUiWindows.h"
#include "ui/common/CModalRunner.h"

#include <QFontDatabase>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QRawFont>
#include <QTemporaryDir>

using StoreQueries::count;
using StoreQueries::scalar;

namespace {

// Warnings and worse, in order of arrival. Both scene tests end by requiring this list to be
// empty. Only the screenshots test clears it first, so messages from building the scene count
// against the test that runs before it.
QStringList g_messages;
// The handler that was active before the scene was built. Messages are passed on to it, and it is
// put back at the end of the run.
QtMessageHandler g_previous = nullptr;

// Everything is forwarded to the previous handler, so the log still shows what is gathered here.
// Debug and info texts are not kept, nor is any text about propagateSizeHints, which comes from
// the window platform plugin and not from the scene.
void collectMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg && !text.contains(QLatin1String("propagateSizeHints")))
        g_messages << text;
    if (g_previous)
        g_previous(type, context, text);
}

// Walks the visual tree, parent before children, so hits come in a fixed order. A hidden item is
// not reported; since isVisible is also false under a hidden parent, whatever sits below it drops
// out too. Child items are followed rather than QObject children, because rows made by a view need
// not be QObject children of it.
void findAll(QQuickItem *item, const QString &name, QList<QQuickItem *> *found)
{
    if (item->objectName() == name && item->isVisible())
        found->append(item);
    for (QQuickItem *child : item->childItems())
        findAll(child, name, found);
}

} // namespace

// The slots run in the order they are declared and share one scene, one controller and one message
// list. Each test therefore makes its own book and must leave the scene in a state from which the
// next can start.
class TestOutlineScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void createTypeSaveFilterAndDrag();
    void screenshots_data();
    void screenshots();

private:
    T_Book *makeBook(const QString &name);
    T_Outline *saved(T_Book *book, int type, int order, const QString &text);
    QQuickItem *root() const { return m_view->rootObject(); }
    QList<QQuickItem *> items(const QString &name) const;
    QQuickItem *item(const QString &name) const;
    // The named item inside the scene row that shows the entry.
    QQuickItem *inRow(int localId, const QString &name) const;
    QPoint centre(QQuickItem *item) const;
    void click(QQuickItem *item);
    void mouse(QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons);

    QTemporaryDir m_root;
    COutlineController *m_controller = nullptr;
    QQuickWidget *m_view = nullptr;
    // The top-level window. The scene becomes its child, and deleting the view in cleanupTestCase
    // also takes it out of this widget's children, so it is not deleted twice.
    QWidget m_host;
    // Part of the screenshot file name: empty at the normal scale, "-1.5" when the environment
    // asks for 1.5, so the two runs do not overwrite each other's images.
    QString m_suffix;
};

void TestOutlineScene::initTestCase()
{
    QVERIFY(m_root.isValid());
    // Set ahead of the database init below, so that the store belongs to this run and goes away
    // with the temporary directory.
    CCommonHelper::setDataRoot(m_root.path());
    // A second run takes the display scale 1.5 before the scene is built.
    const QByteArray wanted = qgetenv("INKFARN_TEST_DPI_SCALE");
    if (!wanted.isEmpty()) {
        useDisplayScale(wanted.toDouble());
        m_suffix = QStringLiteral("-%1").arg(wanted.toDouble());
    }
    QVERIFY(CInkfarnDb::getInstance()->init());
    CQssManager::getInstance()->loadCompiledThemes();
    CQssManager::getInstance()->setStyle(Style_Light);
    CPublicManager::getInstance()->authorInfo().uid = 4242;
    CJobState::instance()->setSynRunning(true);
    // A modal dialog would wait for a user who is not there. The handler answers at once with 0,
    // the value of QDialog::Rejected.
    CModalRunner::setHandler([](QDialog *) { return 0; });
    // Installed before the view is fetched, so that warnings raised while the scene loads are
    // caught as well.
    g_previous = qInstallMessageHandler(collectMessages);
    m_controller = COutlineController::getInstance();
    m_view = qobject_cast<QQuickWidget *>(m_controller->getView());
    QVERIFY(m_view);
    const double scale = DPIAdapter::getInstance()->getScale();
    // Sizes follow the scale: at 1.5 the host is 630 by 1050 and the view 570 by 990. The margin
    // of 20 stays as it is.
    m_host.resize(int(420 * scale), int(700 * scale));
    m_view->setParent(&m_host);
    m_view->setGeometry(20, 20, int(380 * scale), int(660 * scale));
    m_controller->setHeight(int(660 * scale));
    m_host.show();
    // Exposed first, then active: items get active focus only in an active window, and the typing
    // and arrow key steps depend on that focus.
    QVERIFY(QTest::qWaitForWindowExposed(&m_host));
    m_host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_host));
    m_view->setFocus();
}

// The controller lets go of the view before it is deleted, and the message handler goes back last,
// so messages from the teardown still pass through it.
void TestOutlineScene::cleanupTestCase()
{
    m_controller->detachView();
    // The scene goes while the application lives: its bindings on the
    // controller would otherwise run when the controller itself is torn
    // down at exit.
    delete m_view;
    qInstallMessageHandler(g_previous);
}

// Adds a book through the job manager and looks it up by its local id, which is not set here and
// so is read only after the add succeeded. Returns null when the add is refused.
T_Book *TestOutlineScene::makeBook(const QString &name)
{
    // Static, so ids run on across tests and data rows: -300, -301 and so on. No two books of a
    // run share one.
    static int nextId = -300;
    TC_Books_AddBook record(name, 1, 1, QString());
    record.custom.bookId = nextId--;
    if (!CBookJobManager::getInstance()->books_addLocal(record))
        return nullptr;
    return CPublicManager::getInstance()->getBookByLocalId(record.custom.localBookId);
}

// Creates an entry straight through the job manager, past the scene. It relies on the new entry
// being the last in the book's list once outline_create returns; null means the create was
// refused.
T_Outline *TestOutlineScene::saved(T_Book *book, int type, int order, const QString &text)
{
    TC_BookOutline_Create request(book->bookId, book->localId, 0, 0, type, order, 1, QString(), text);
    if (!CBookJobManager::getInstance()->outline_create(request))
        return nullptr;
    return book->outlineList.items.last();
}

QList<QQuickItem *> TestOutlineScene::items(const QString &name) const
{
    // Pop-ups live in the window's overlay, beside the scene's root.
    QList<QQuickItem *> found;
    findAll(m_view->quickWindow()->contentItem(), name, &found);
    return found;
}

// The first visible match in walk order, or null. Names that occur in every row are better looked
// up with inRow, which fixes the row.
QQuickItem *TestOutlineScene::item(const QString &name) const
{
    const QList<QQuickItem *> found = items(name);
    return found.isEmpty() ? nullptr : found.first();
}

// Rows are told apart by their "key" property, which holds the entry's local id. Null covers both
// a missing row and a row in which the item is hidden, so callers can wait on it.
QQuickItem *TestOutlineScene::inRow(int localId, const QString &name) const
{
    for (QQuickItem *row : items(QStringLiteral("outlineDelegate"))) {
        if (row->property("key").toInt() != localId)
            continue;
        QList<QQuickItem *> found;
        findAll(row, name, &found);
        return found.isEmpty() ? nullptr : found.first();
    }
    return nullptr;
}

// The middle of the item in scene coordinates, which are also the view's widget coordinates, so
// the point can go into mouse events as it is. The item must not be null.
QPoint TestOutlineScene::centre(QQuickItem *item) const
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

void TestOutlineScene::click(QQuickItem *item)
{
    // A null item marks the test as failed, but QVERIFY returns from this helper only: the caller
    // goes on with its next line.
    QVERIFY(item);
    QTest::mouseClick(m_view, Qt::LeftButton, {}, centre(item));
}

void TestOutlineScene::mouse(QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
{
    // A move is caused by no button, while the buttons argument still says which ones are held. A
    // press or release names the left button as its cause.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, m_view->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view, &event);
}

void TestOutlineScene::createTypeSaveFilterAndDrag()
{
    T_Book *book = makeBook(QStringLiteral("大纲之书"));
    QVERIFY(book);
    const int first = saved(book, 2, 1, QStringLiteral("旧情节"))->localId;
    const int second = saved(book, 3, 2, QStringLiteral("主角"))->localId;
    m_controller->addAllItem(book);
    // Setting up the book queued jobs of its own. With the table emptied, the job counts below
    // start from zero.
    QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("delete from tb_job"));
    QTRY_COMPARE(items(QStringLiteral("outlineDelegate")).size(), 2);

    // A new entry by the title bar's button: unsaved, at the top, in edit.
    click(item(QStringLiteral("btnCreat")));
    QTRY_COMPARE(items(QStringLiteral("outlineDelegate")).size(), 3);
    // Row 0 of the sort model is the top row. An entry not yet saved has a negative local id,
    // which turns positive once it is stored.
    const int unsaved = m_controller->sortModel()->index(0, 0).data(COutlineModel::LocalIdRole).toInt();
    QVERIFY(unsaved < 0);
    // Its type chosen by a click, its text typed.
    QTRY_VERIFY(inRow(unsaved, QStringLiteral("btnStory")));
    // This button stands for type 2, which the query on the stored row checks further down.
    click(inRow(unsaved, QStringLiteral("btnStory")));
    QQuickItem *text = inRow(unsaved, QStringLiteral("textArea"));
    QVERIFY(text);
    click(text);
    // Keys go to the item with focus, so typing waits until the click has given it to the text
    // area.
    QTRY_VERIFY(text->hasActiveFocus());
    QTest::keyClicks(m_view, QStringLiteral("night train"));
    QTRY_COMPARE(text->property("text").toString(), QStringLiteral("night train"));
    click(inRow(unsaved, QStringLiteral("btnSave")));

    // The row and its create job are in the store.
    QTRY_COMPARE(count(QStringLiteral("select count(*) from tb_job where jobType = 1022")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_outline where localBookId = ? and content = ? "
                                  "and type = 2"),
                   {book->localId, QStringLiteral("night train")}),
             1);
    QTRY_VERIFY(m_controller->sortModel()->index(0, 0).data(COutlineModel::LocalIdRole).toInt() > 0);
    // Read afresh, because saving replaced the negative id and the old one no longer finds the
    // row.
    const int made = m_controller->sortModel()->index(0, 0).data(COutlineModel::LocalIdRole).toInt();
    QCOMPARE(m_controller->sortModel()->rowCount(), 3);

    // Filter by the pop-up: characters only, then all again.
    click(item(QStringLiteral("btnFilter")));
    QTRY_VERIFY(item(QStringLiteral("colorRole")));
    // The pop-up's column lays its buttons out before the next frame.
    QTRY_VERIFY(centre(item(QStringLiteral("colorRole"))) != centre(item(QStringLiteral("colorOther"))));
    click(item(QStringLiteral("colorRole")));
    // The model and the scene are waited for separately, as the view takes its rows away after the
    // model has changed. Only the entry of type 3 is left.
    QTRY_COMPARE(m_controller->sortModel()->rowCount(), 1);
    QTRY_COMPARE(items(QStringLiteral("outlineDelegate")).size(), 1);
    QCOMPARE(items(QStringLiteral("outlineDelegate")).first()->property("key").toInt(), second);
    click(item(QStringLiteral("btnFilter")));
    QTRY_VERIFY(item(QStringLiteral("colorAll")));
    QTRY_VERIFY(centre(item(QStringLiteral("colorAll"))) != centre(item(QStringLiteral("colorOther"))));
    click(item(QStringLiteral("colorAll")));
    QTRY_COMPARE(items(QStringLiteral("outlineDelegate")).size(), 3);

    // Scene rows: made (order 3), second (2), first (1). Drag the handle of
    // the top row down onto the last row.
    QQuickItem *handle = inRow(made, QStringLiteral("dragArea"));
    QQuickItem *lastRow = nullptr;
    for (QQuickItem *row : items(QStringLiteral("outlineDelegate"))) {
        if (row->property("key").toInt() == first)
            lastRow = row;
    }
    QVERIFY(handle && lastRow);
    const QPoint from = centre(handle);
    const QPoint to = centre(lastRow);
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Five moves, each a fifth of the way, the last exactly on the target: over 100 pixels they
    // land at 20, 40, 60, 80 and 100. A single jump would not look like a drag in progress.
    for (int step = 1; step <= 5; ++step)
        mouse(QEvent::MouseMove, from + (to - from) * step / 5, Qt::LeftButton);
    // The drop line under the target row.
    auto lineOf = [book](int localId) {
        for (const T_Outline *entry : book->outlineList.items) {
            if (entry->localId == localId)
                return entry->moveLine;
        }
        return -2;
    };
    // The release comes only after the mark is on the target, so the drop has a place to go.
    QTRY_COMPARE(lineOf(first), 1);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    // One job for the whole drag, however many entries were renumbered.
    QTRY_COMPARE(count(QStringLiteral("select count(*) from tb_job where jobType = 1027")), 1);
    for (const T_Outline *entry : book->outlineList.items)
        QCOMPARE(entry->moveLine, -1);
    // The highest orderNum is shown on top. The rows were made 3, second 2, first 1; after the
    // drop they are second 3, first 2, made 1, which puts the dragged entry in row 2.
    QTRY_COMPARE(m_controller->sortModel()->index(2, 0).data(COutlineModel::LocalIdRole).toInt(), made);
    QCOMPARE(scalar(QStringLiteral("select orderNum from tb_outline where localId = ?"), {made}).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select orderNum from tb_outline where localId = ?"), {first}).toInt(), 2);
    QCOMPARE(scalar(QStringLiteral("select orderNum from tb_outline where localId = ?"), {second}).toInt(), 3);

    // The same entry back up one row by the keyboard on its handle.
    QTRY_VERIFY(inRow(made, QStringLiteral("btnDrag")));
    // Looked up again rather than kept from before the drag, since the rows may have been rebuilt
    // after the drop.
    QQuickItem *button = inRow(made, QStringLiteral("btnDrag"));
    click(button);
    QTRY_VERIFY(button->hasActiveFocus());
    QTest::keyClick(m_view, Qt::Key_Up);
    // The key press adds a second job of the same kind. The entry goes from orderNum 1 to 2 and so
    // from row 2 to row 1.
    QTRY_COMPARE(count(QStringLiteral("select count(*) from tb_job where jobType = 1027")), 2);
    QTRY_COMPARE(m_controller->sortModel()->index(1, 0).data(COutlineModel::LocalIdRole).toInt(), made);
    QCOMPARE(scalar(QStringLiteral("select orderNum from tb_outline where localId = ?"), {made}).toInt(), 2);

    QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join('\n')));
}

// The style goes into applySkin, and the code is what the scene's theme property must then read.
// Colours are in lower case because QColor::name writes them so.
void TestOutlineScene::screenshots_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("background");
    QTest::newRow("light") << int(Style_Light) << "light" << 1 << "#ffffff";
    QTest::newRow("dark") << int(Style_Dark) << "dark" << 2 << "#212121";
    QTest::newRow("green") << int(Style_Green) << "green" << 3 << "#cbf1ce";
    QTest::newRow("geek") << int(Style_Geek) << "geek" << 4 << "#272829";
}

void TestOutlineScene::screenshots()
{
    QFETCH(int, style);
    QFETCH(QString, theme);
    QFETCH(int, code);
    QFETCH(QString, background);
    // Messages left by an earlier test or theme must not fail this one.
    g_messages.clear();
    CUiManager::getInstance()->windows().applySkin(style);
    QTRY_COMPARE(root()->property("theme").toInt(), code);
    T_Book *book = makeBook(QStringLiteral("长夜行舟"));
    saved(book, 1, 1, QStringLiteral("少年出海寻父，途经七岛，每岛一劫。"));
    saved(book, 2, 2, QStringLiteral("第三岛：雾中灯塔，守塔人是旧识。"));
    saved(book, 3, 3, QStringLiteral("林舟：十七岁，沉默，擅长看星。"));
    saved(book, 4, 4, QStringLiteral("航线图藏在罗盘夹层里。"));
    m_controller->addAllItem(book);
    // The new book takes the place of the one shown before: after the three rows of the previous
    // test there are four, not seven.
    QTRY_COMPARE(items(QStringLiteral("outlineDelegate")).size(), 4);
    click(item(QStringLiteral("btnSetting")));
    QTRY_VERIFY(item(QStringLiteral("btnFinish")));

    // Every text shown has a glyph in the scene's font.
    const QRawFont raw = QRawFont::fromFont(QFont(), QFontDatabase::SimplifiedChinese);
    // The title must stay first in the list, as the label is compared with the first text below.
    QStringList texts{QStringLiteral("《长夜行舟》"), QStringLiteral("完成导出删除本书情节人物其他保存取消")};
    for (const T_Outline *entry : book->outlineList.items)
        texts << entry->content;
    for (const QString &shown : texts) {
        for (const QChar c : shown) {
            QVERIFY2(raw.supportsCharacter(c) || QFontMetrics(QFont()).inFont(c), qPrintable(QString(c)));
        }
    }
    QCOMPARE(item(QStringLiteral("labelBookName"))->property("text").toString(), texts.first());
    screenshots::settle(&m_host);  // the row animations settle
    const QImage shot = m_host.grab().toImage();
    // In the system's temporary directory and not in the test's own, which is removed at the end,
    // so the images can be looked at after the run.
    const QString dir = QDir::temp().filePath(QStringLiteral("inkfarn-outline-screens"));
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath(QStringLiteral("outline-%1%2.png").arg(theme, m_suffix));
    // Saved before the colour is compared, so a theme with the wrong background still leaves its
    // picture.
    QVERIFY(shot.save(file));
    qInfo("screenshot: %s", qPrintable(file));
    // The scene's own background colour for the theme fills its middle.
    const QPoint corner = m_view->geometry().topLeft() + QPoint(4, m_view->height() - 6);
    QCOMPARE(QColor(shot.pixel(corner)).name(), background);
    // Leaves the mode that btnSetting opened, so the next theme finds the button in the same
    // state.
    click(item(QStringLiteral("btnFinish")));
    QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join('\n')));
}

QTEST_MAIN(TestOutlineScene)
#include "tst_outlinescene.moc"
