// The tree in the writing window on a real display: the author creates a
// volume and a chapter with the tree's buttons, renames in place, drags a
// chapter into another volume and right-clicks for both menus; screenshots
// in the light and dark themes, with a glyph check of the names and menus.
#include <QtTest>

#include "support/ScreenShots.h"
#include "support/Waits.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRawFont>
#include <QTemporaryDir>

#include "../bookjobs/BookJobsServiceSession.h"
#include "../ui/uitestutil.h"
#include "common/JobType.h"
#include "support/LocalServiceSession.h"
#include "support/ScriptedHttpServer.h"
#include "support/StoreQueries.h"
#include "support/DisplayScale.h"

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookJobManager.h"
#include "manager/CSystemManager.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/app/CUiWindows.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/common/CModalRunner.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/Widget_Creation.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/Widget_Creation_Left.h"
#include "volume/CBookVolumeController.h"

namespace {

// Filled by collect() and read at the end of authorWorksTheTreeByClicks(), which clears it before
// it installs the handler. An empty list there means that the scene reported nothing during the
// whole walk through the tree.
QStringList g_problems;
// The handler that was in place before collect(). It gets the messages that collect() passes on
// and is installed again at the end of the walk. collect() tests it for null before the call.
QtMessageHandler g_previous = nullptr;
// Passes the message on first, so that the normal log stays complete, and then keeps what concerns
// the scene: a text that names a qrc: address, or a category that starts with qt.qml or qt.quick.
// Debug and info messages are dropped before that test, so a console.log in the scene does not
// fail the walk.
void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_previous)
        g_previous(type, context, message);
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    const QString category = QString::fromLatin1(context.category);
    if (message.contains(QLatin1String("qrc:")) || category.startsWith(QLatin1String("qt.qml"))
        || category.startsWith(QLatin1String("qt.quick")))
        g_problems << message;
}

int now()
{
    return int(CCommonHelper::currentServerTime());
}

// Every character drawable by the font (or its substitutes) that shows it.
void checkGlyphs(const QFont &font, const QString &text, const QString &where)
{
    // The raw font is resolved for Simplified Chinese, because the names and menu entries checked
    // here are Chinese.
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    const QFontMetrics metrics(font);
    // The loop walks UTF-16 units, so a character outside the basic plane would be looked up as
    // two separate halves. The names and menu texts checked here should therefore stay within that
    // plane.
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        // One of the two lookups is enough to pass. The failure text names the theme, the
        // character and the whole string, so the missing glyph can be found without opening a
        // picture.
        QVERIFY2(raw.supportsCharacter(c) || metrics.inFont(c),
                 qPrintable(QStringLiteral("%1: no glyph for %2 in %3").arg(where, c, text)));
    }
}

} // namespace

// Qt Test runs the slots in the order of their declaration, and they share one book, one window
// and one view. The walk leaves m_book with two volumes and two chapters, which the screenshots
// then show; the two tests between them work on books of their own and put m_book back in the
// window when they end.
class TestVolumeScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void authorWorksTheTreeByClicks();
    void namesTakeTheKeys_data();
    void namesTakeTheKeys();
    void chaptersOpenWithNothingSelected();
    void screenshots_data();
    void screenshots();
    void cleanupTestCase();

private:
    QQuickItem *item(const QString &objectName, const QString &text = QString());
    QPoint centreOf(QQuickItem *target);
    T_Book *bookOfTwoChapters(const QString &name);
    void click(QQuickItem *target, Qt::MouseButton button = Qt::LeftButton);

    // Declared before the service, so it is destroyed after it: the directory is removed once the
    // service object is gone.
    QTemporaryDir m_root;
    LocalServiceSession m_service;
    // The controller's shared instance, taken in initTestCase(). The test does not own it and must
    // not delete it.
    CBookVolumeController *m_tree = nullptr;
    // Null until a test has shown the window. item() and click() need it set, and screenshots()
    // takes null as the sign that no earlier test has opened the window.
    QQuickWidget *m_view = nullptr;
    T_Book *m_book = nullptr;
    QString m_outDir;
    // Created with new in initTestCase() and deleted in cleanupTestCase(), so it is alive while
    // the menus are checked for Chinese text.
    uitest::Catalogue *m_catalogue = nullptr;
    // Empty in a plain run. With a display scale of 1.5 it is "-1.5", and the light picture of the
    // tree is saved as tree-light-1.5.png beside tree-light.png instead of over it.
    QString m_suffix;
};

void TestVolumeScreens::initTestCase()
{
    // The order of the steps matters: the data root is set before the store is opened, the scale
    // before any window, and the service runs before the sign-in that needs it.
    QVERIFY(m_root.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    // A second run takes the display scale 1.5 before any window is built.
    const QByteArray wanted = qgetenv("INKFARN_TEST_DPI_SCALE");
    // An unset and an empty variable are treated alike: the scale is left as it is and the picture
    // names get no suffix.
    if (!wanted.isEmpty()) {
        useDisplayScale(wanted.toDouble());
        m_suffix = QStringLiteral("-%1").arg(wanted.toDouble());
    }
    // This lies in the system's temporary directory and not in m_root, because QTemporaryDir
    // deletes its content at the end and the pictures are meant to be looked at after the run.
    m_outDir = QDir::temp().filePath(QStringLiteral("inkfarn-volume-screens"));
    QDir().mkpath(m_outDir);
    m_catalogue = new uitest::Catalogue;
    QVERIFY(m_catalogue->loaded());
    CUiManager::getInstance()->initFont();
    CQssManager *qss = CQssManager::getInstance();
    // All four style sheets are registered here, since each row of screenshots_data() switches to
    // one of them by its style number.
    qss->setQssStyle(Style_Light, ":/res/qss/light.qss");
    qss->setQssStyle(Style_Dark, ":/res/qss/dark.qss");
    qss->setQssStyle(Style_Green, ":/res/qss/green.qss");
    qss->setQssStyle(Style_Geek, ":/res/qss/geek.qss");
    qss->setStyle(Style_Light);
    QVERIFY(m_service.start(3000));
    // Nobody is there to press a button, so a dialog shown through CModalRunner is answered with 0
    // at once instead of holding up the run.
    CModalRunner::setHandler([](QDialog *) { return 0; });
    QVERIFY(CInkfarnDb::getInstance()->init());
    CBookJobManager *books = CBookJobManager::getInstance();
    // The hook is replaced by an empty function, so a call through it starts nothing during the
    // tests.
    CJobManager::getInstance()->hooks().startSynData = []() {};
    m_tree = CBookVolumeController::getInstance();
    // The writing window's first-use guide is done: its bubble would stand
    // over the tree in the pictures.
    CSystemManager::getInstance()->userGuide = 18;
    QVERIFY(signInOnLocalService(m_service.process(), QStringLiteral("13900000121")) > 0);

    TC_Books_AddBook record(QStringLiteral("雨夜长歌"), now(), now(), QString());
    m_book = books->books_add(record, false);
    QVERIFY(m_book);
    // The two names are written straight into the records, without a rename job, before any window
    // shows the book. The tree then reads them from memory; the lookups in the tests depend on
    // these exact texts.
    m_book->volumeList.first()->volumeName = QStringLiteral("第一卷 风起青萍");
    m_book->chapterList.first()->name = QStringLiteral("第一章 夜雨敲窗");
}

void TestVolumeScreens::cleanupTestCase()
{
    CModalRunner::clearHandler();
    CModalRunner::setMenuHandler(nullptr);
    // The window is missing when the run ended before any test opened it, so the pointer is tested
    // before use.
    if (Widget_Creation *window = CUiManager::getInstance()->windows().creation())
        window->hide();
    m_service.stop();
    delete m_catalogue;
}

// The visual tree: list delegates have a parent item but no parent object.
void collectItems(QQuickItem *from, const QString &objectName, QList<QQuickItem *> &out)
{
    // Depth first, with a parent ahead of its descendants. The search goes on below a match as
    // well, so nested items with the same name are found too; item() depends on this order when it
    // takes the first one that fits.
    for (QQuickItem *child : from->childItems()) {
        if (child->objectName() == objectName)
            out << child;
        collectItems(child, objectName, out);
    }
}

// Gives the first visible item with this object name and, when a text is passed, with exactly this
// text. Null means that none is shown at the moment, so callers poll it with QTRY_VERIFY:
// item("volumeEdit") turns non-null when the name field opens and null again when it closes.
// m_view must be set and its scene loaded.
QQuickItem *TestVolumeScreens::item(const QString &objectName, const QString &text)
{
    QList<QQuickItem *> found;
    collectItems(m_view->rootObject(), objectName, found);
    for (QQuickItem *candidate : found) {
        // An item is also invisible when one of its parents is hidden, so an edit field that
        // exists in a row but is not open does not count as found.
        if (!candidate->isVisible())
            continue;
        // An item without a text property yields an empty string here and so cannot match a
        // requested text.
        if (text.isEmpty() || candidate->property("text").toString() == text)
            return candidate;
    }
    return nullptr;
}

// The result is in scene coordinates, which for a QQuickWidget are the widget's own. It can
// therefore go to QTest::mouseDClick() as it is, while uitest::sendMouse() needs it mapped to the
// screen first. The target must not be null.
QPoint TestVolumeScreens::centreOf(QQuickItem *target)
{
    return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
}

void TestVolumeScreens::click(QQuickItem *target, Qt::MouseButton button)
{
    // Callers pass the result of item() directly. A row that is not shown ends the click here as a
    // failed check, before centreOf() would use the pointer.
    QVERIFY(target);
    const QPoint global = m_view->mapToGlobal(centreOf(target));
    uitest::sendMouse(m_view, QEvent::MouseButtonPress, global, button);
    uitest::sendMouse(m_view, QEvent::MouseButtonRelease, global, button);
    // The scene takes the click in its own event turn; callers await its effect.
    QCoreApplication::processEvents();
}

// One continuous session: each step works on what the previous one left. The generated volume
// receives the new chapter, the new chapter is the target of the drag, and the dragged chapter is
// the one whose menu is opened last. A step cannot be moved or removed without looking at those
// after it.
void TestVolumeScreens::authorWorksTheTreeByClicks()
{
    g_problems.clear();
    // Installed before the window is shown, so that messages from the first appearance of the tree
    // in it are collected as well.
    g_previous = qInstallMessageHandler(collect);

    // The bookshelf opens a book through the coordinator: the writing
    // window's left bar hosts the tree and shows the book.
    CUiManager::getInstance()->windows().showCreation(m_book);
    Widget_Creation *window = CUiManager::getInstance()->windows().creation();
    QVERIFY(window);
    window->resize(1000, 640);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Keyboard focus takes effect in the active window only, and the steps below type into the
    // tree's name fields.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    m_view = m_tree->getView();
    m_view->setFocus();
    QVERIFY(window->getLeftWidget()->isAncestorOf(m_view));
    m_view->setMinimumWidth(200);
    QCOMPARE(m_tree->book(), m_book);
    QTRY_VERIFY(item(QStringLiteral("volumeName"), QStringLiteral("第一卷 风起青萍")));
    QTRY_VERIFY(item(QStringLiteral("chapterName"), QStringLiteral("第一章 夜雨敲窗")));

    // The tree's buttons create a volume, then a chapter in the selected one.
    click(item(QStringLiteral("btnCreateVolume")));
    QTRY_COMPARE(m_book->volumeList.size(), 2);
    T_Volume *second = m_book->volumeList.last();
    // Creating a volume opens its name for editing by itself. Escape closes the field and leaves
    // the generated name, which the next click uses to find the row.
    QTRY_VERIFY(item(QStringLiteral("volumeEdit")));
    QTest::keyClick(m_view, Qt::Key_Escape);
    QTRY_VERIFY(!item(QStringLiteral("volumeEdit")));
    click(item(QStringLiteral("volumeName"), second->volumeName));
    // Checked before the button is pressed, because the new chapter goes into the selected volume;
    // a wrong selection would otherwise show up only as a wrong localVolumeId further down.
    QCOMPARE(m_tree->volumeModel()->getSelectedVolume().localId, second->localId);
    click(item(QStringLiteral("btnCreateChapter")));
    QTRY_COMPARE(m_book->chapterList.size(), 2);
    T_Chapter *created = m_book->chapterList.last();
    QCOMPARE(created->localVolumeId, second->localId);

    // The new chapter's name opens in place; the author types a new one.
    QTRY_VERIFY(item(QStringLiteral("chapterEdit")));
    // Selects the whole generated name, so that the committed text replaces it instead of being
    // added to it.
    QTest::keyClick(m_view, Qt::Key_A, Qt::ControlModifier);
    QInputMethodEvent typed;  // Chinese arrives through the input method
    typed.setCommitString(QStringLiteral("第二章 灯下"));
    QApplication::sendEvent(m_view, &typed);
    QTest::keyClick(m_view, Qt::Key_Return);
    QTRY_COMPARE(created->name, QStringLiteral("第二章 灯下"));
    QTRY_VERIFY(item(QStringLiteral("chapterName"), QStringLiteral("第二章 灯下")));
    // The record is awaited but the store is read without waiting: by the time the new name is in
    // memory, the row has to be written as well.
    QCOMPARE(StoreQueries::scalar(QStringLiteral("select name from tb_chapter where localId = ?"),
                                  {created->localId}).toString(), QStringLiteral("第二章 灯下"));

    // A click opens a chapter in the editor.
    T_Chapter *first = nullptr;
    for (T_Chapter *chapter : m_book->chapterList) {
        if (chapter->name == QStringLiteral("第一章 夜雨敲窗"))
            first = chapter;
    }
    QVERIFY(first);
    click(item(QStringLiteral("chapterName"), first->name));
    QCOMPARE(m_tree->currentChapter(), first);
    QCOMPARE(CUiManager::getInstance()->editor().currentChapter(), first);

    // Double-click renames in place too.
    QQuickItem *firstName = item(QStringLiteral("chapterName"), QStringLiteral("第一章 夜雨敲窗"));
    // Unlike click(), this takes the position inside the view and not on the screen.
    QTest::mouseDClick(m_view, Qt::LeftButton, {}, centreOf(firstName));
    QTRY_VERIFY(item(QStringLiteral("chapterEdit")));
    QTest::keyClick(m_view, Qt::Key_Escape);
    QTRY_VERIFY(!item(QStringLiteral("chapterEdit")));

    // Drag the first chapter below the chapter of the second volume.
    const QPoint from = centreOf(item(QStringLiteral("chapterName"), first->name));
    // Eight pixels below the centre of the target row, so that the drop counts as after that
    // chapter. The check of orderNum below depends on it.
    const QPoint to = centreOf(item(QStringLiteral("chapterName"), QStringLiteral("第二章 灯下"))) + QPoint(0, 8);
    const QPoint fromGlobal = m_view->mapToGlobal(from);
    uitest::sendMouse(m_view, QEvent::MouseButtonPress, fromGlobal);
    // Eight equal steps, the last of which lands on the target. From y 100 to y 180 the moves
    // arrive at 110, 120 and so on up to 180. Qt Quick starts a drag only after the pointer has
    // travelled some distance, so a press and a release alone would be a click.
    for (int step = 1; step <= 8; ++step) {
        const QPoint at = from + (to - from) * step / 8;
        uitest::sendMouse(m_view, QEvent::MouseMove, m_view->mapToGlobal(at));
        QCoreApplication::processEvents();  // each move in an event turn of its own, as a hand's
    }
    // The picture under the pointer shows that the drag has begun. It is awaited before the
    // release, which would otherwise end an ordinary press.
    QTRY_VERIFY(item(QStringLiteral("dragImage")));
    uitest::sendMouse(m_view, QEvent::MouseButtonRelease, m_view->mapToGlobal(to));
    QTRY_COMPARE(first->localVolumeId, second->localId);
    QCOMPARE(m_tree->volumeModel()->findChapterModel(second->localId)->count(), 2);
    QVERIFY(first->orderNum > created->orderNum);
    QCOMPARE(StoreQueries::scalar(QStringLiteral("select localVolumeId from tb_chapter where localId = ?"),
                                  {first->localId}).toInt(), second->localId);

    // Right clicks open both menus at the pointer.
    QList<QMenu *> menus;
    QList<QPoint> where;
    // The handler stands in for the popup: it notes the menu and its position and returns null, so
    // no entry is carried out. It holds references to the two local lists and must be removed
    // before they go out of scope.
    CModalRunner::setMenuHandler([&](QMenu *menu, const QPoint &pos) {
        menus << menu;
        where << pos;
        return nullptr;
    });
    QQuickItem *chapterName = item(QStringLiteral("chapterName"), first->name);
    const QPoint chapterPoint = m_view->mapToGlobal(centreOf(chapterName));
    click(chapterName, Qt::RightButton);
    QQuickItem *volumeName = item(QStringLiteral("volumeName"), second->volumeName);
    click(volumeName, Qt::RightButton);
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus.at(0), m_tree->chapterMenu());
    QCOMPARE(menus.at(1), m_tree->volumeMenu());
    QCOMPARE(where.at(0), chapterPoint);
    CModalRunner::setMenuHandler(nullptr);

    // The earlier handler goes back before the check, so it is in place again whether the check
    // passes or not.
    qInstallMessageHandler(g_previous);
    QVERIFY2(g_problems.isEmpty(), qPrintable(g_problems.join('\n')));
}

// Adds a book, which comes with one volume and one chapter, creates the second chapter through the
// job manager and gives both a text. Null stands for a failure at any of these steps, so callers
// have to check the result.
T_Book *TestVolumeScreens::bookOfTwoChapters(const QString &name)
{
    TC_Books_AddBook record(name, now(), now(), QString());
    T_Book *book = CBookJobManager::getInstance()->books_add(record, false);
    if (!book || book->volumeList.isEmpty() || book->chapterList.isEmpty())
        return nullptr;
    const T_Volume *volume = book->volumeList.first();
    TC_Chapter_Create second(book->localId, book->bookId, volume->localId, volume->volumeId, now(), 2,
                             QStringLiteral("第二章 渡口"));
    if (!CJobManager::getInstance()->chapter_create(second))
        return nullptr;
    const QStringList texts{QStringLiteral("江水向东流"), QStringLiteral("渡口的船还没来")};
    // The texts are paired with the chapters by position: chapter 0 gets the first text and
    // chapter 1 the second. Each is put into the record and also sent through the edit job, so
    // that memory and store agree when a test begins.
    for (int i = 0; i < 2; ++i) {
        T_Chapter *chapter = book->chapterList.at(i);
        chapter->content = texts.at(i);  // the job stores the record's text
        chapter->isContentLoaded = true;
        TC_Chapter_Edit_Content request;
        request.custom.localBookId = book->localId;
        request.custom.localChapterId = chapter->localId;
        request.custom.jobType = JobType::ChapterEditContent;
        request.content = texts.at(i);
        request.update_time = now();
        request.isSendToSrv = true;
        if (!CJobManager::getInstance()->chapter_edit_content(request))
            return nullptr;
    }
    return book;
}

// The author writes in chapter 2, then opens a name for editing: whatever
// held the keyboard, the typed name lands in the name and never in a text.
void TestVolumeScreens::namesTakeTheKeys_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("menu rename, another chapter open") << "other";
    QTest::newRow("menu rename, same chapter open") << "same";
    QTest::newRow("menu volume rename") << "volume";
    QTest::newRow("new chapter, tree button") << "new";
    QTest::newRow("new chapter, menu") << "new from menu";
}

void TestVolumeScreens::namesTakeTheKeys()
{
    QFETCH(QString, road);
    // The road is part of the title, so the rows work on differently named books and do not touch
    // each other's chapters.
    T_Book *book = bookOfTwoChapters(QStringLiteral("键盘之书 ") + road);
    QVERIFY(book);
    T_Chapter *first = book->chapterList.at(0);
    T_Chapter *second = book->chapterList.at(1);
    // A new book's first chapter is named without a trailing space.
    QCOMPARE(first->name, QStringLiteral("第1章"));
    // Taken before anything is typed. At the end the store must still hold exactly these texts for
    // both chapters, the open one and the other.
    const QMap<int, QString> texts{{first->localId, first->content}, {second->localId, second->content}};
    CUiManager *ui = CUiManager::getInstance();
    // The later screenshots show the fixture's own book again.
    const auto backToTheFixtureBook = qScopeGuard([this, ui]() {
        // This runs on each way out of the test, also when a failed check returns before the
        // handler is cleared further down.
        CModalRunner::setMenuHandler(nullptr);
        ui->windows().showCreation(m_book);
    });
    ui->windows().showCreation(book);
    Widget_Creation *window = ui->windows().creation();
    QVERIFY(window);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    m_view = m_tree->getView();
    QTRY_COMPARE(m_tree->book(), book);
    QTRY_VERIFY(item(QStringLiteral("chapterName"), second->name));

    // A click opens chapter 2 and the editor takes the keys.
    click(item(QStringLiteral("chapterName"), second->name));
    QTRY_COMPARE(ui->editor().currentChapter(), second);
    Creation_TextEdit *editor = window->getContentWidget()->getTextEdit();
    // The editor must really hold the keyboard before the rename begins. Without this the typed
    // name could land in the field although nothing had taken the focus away from the text.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor));

    // Installs a handler that picks the menu entry by its object name, which does not change with
    // the translation. The captured pointer stays valid because the callers pass string literals.
    // With no matching entry it returns null, and the wait for the name field then fails.
    const auto choose = [](const char *entryName) {
        CModalRunner::setMenuHandler([entryName](QMenu *menu, const QPoint &) -> QAction * {
            for (QAction *action : menu->actions()) {
                if (action->objectName() == QLatin1String(entryName))
                    return action;
            }
            return nullptr;
        });
    };
    QString field = QStringLiteral("chapterEdit");
    // Stays 0 on the volume road, and the checks below use that to tell a renamed volume from a
    // renamed chapter.
    int renamedChapter = 0;
    if (road == QLatin1String("other")) {
        choose("Rename Chapter");
        click(item(QStringLiteral("chapterName"), first->name), Qt::RightButton);
        renamedChapter = first->localId;
    } else if (road == QLatin1String("same")) {
        choose("Rename Chapter");
        click(item(QStringLiteral("chapterName"), second->name), Qt::RightButton);
        renamedChapter = second->localId;
    } else if (road == QLatin1String("volume")) {
        choose("Rename Volume");
        click(item(QStringLiteral("volumeName"), book->volumeList.first()->volumeName), Qt::RightButton);
        field = QStringLiteral("volumeEdit");
    } else {
        if (road == QLatin1String("new")) {
            click(item(QStringLiteral("btnCreateChapter")));
        } else {
            choose("Creater Chapter");
            click(item(QStringLiteral("chapterName"), first->name), Qt::RightButton);
        }
        QTRY_COMPARE(book->chapterList.size(), 3);
        // The new chapter is the last in the list. Its name continues the last chapter of the
        // volume: after "第二章 渡口" comes "第三章", with the number written in the same style.
        renamedChapter = book->chapterList.last()->localId;
        // Its generated name, in the tree and in the store, ends without a space.
        QCOMPARE(book->chapterList.last()->name, QStringLiteral("第三章"));
        QCOMPARE(StoreQueries::scalar(QStringLiteral("select name from tb_chapter where localId = ?"),
                                      {renamedChapter}).toString(), QStringLiteral("第三章"));
    }
    CModalRunner::setMenuHandler(nullptr);
    QTRY_VERIFY(item(field));

    // Everything is typed where the keyboard is, as a person's keys arrive.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Two Roads"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    if (renamedChapter > 0) {
        QTRY_COMPARE(book->getChapter(renamedChapter)->name, QStringLiteral("Two Roads"));
        QCOMPARE(StoreQueries::scalar(QStringLiteral("select name from tb_chapter where localId = ?"),
                                      {renamedChapter}).toString(), QStringLiteral("Two Roads"));
    } else {
        const int volume = book->volumeList.first()->localId;
        QTRY_COMPARE(book->volumeList.first()->volumeName, QStringLiteral("Two Roads"));
        QCOMPARE(StoreQueries::scalar(QStringLiteral("select volumeName from tb_volume where localId = ?"),
                                      {volume}).toString(), QStringLiteral("Two Roads"));
    }
    QTRY_VERIFY(!item(field));

    // The open chapter is stored as the editor holds it: no text took a key.
    ui->editor().saveChapter();
    QVERIFY(!editor->toPlainText().contains(QLatin1String("Two")));
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        QCOMPARE(StoreQueries::scalar(QStringLiteral("select content from tb_chapter where localId = ?"),
                                      {it.key()}).toString(), it.value());
    }
    // Covers the whole book, including a chapter created on the way that the map of texts does not
    // know.
    QCOMPARE(StoreQueries::count(QStringLiteral("select count(*) from tb_chapter where localBookId = ? "
                                                "and content like '%Two%'"), {book->localId}), 0);
}

// Every road that shows a chapter leaves the cursor at the text's end with
// nothing selected, so that the author's first key never replaces the text.
void TestVolumeScreens::chaptersOpenWithNothingSelected()
{
    CUiManager *ui = CUiManager::getInstance();
    T_Book *book = bookOfTwoChapters(QStringLiteral("选区之书"));
    QVERIFY(book);
    T_Chapter *first = book->chapterList.at(0);
    // Reads the cursor from the window again on each call, so it sees the state after the latest
    // step. The given text names the step in the failure message.
    const auto openedCleanly = [ui](const char *road) {
        const QTextCursor cursor = ui->windows().creation()->getContentWidget()->getTextEdit()->textCursor();
        QVERIFY2(!cursor.hasSelection() && cursor.atEnd(), road);
    };
    // Closes the side panel and shows the fixture's book again even when a check fails midway,
    // because the screenshots use the same window.
    const auto backToTheFixtureBook = qScopeGuard([this, ui]() {
        ui->editor().setCreationSidebar(false);
        ui->windows().showCreation(m_book);
    });
    ui->windows().showCreation(book);
    openedCleanly("the window's opening");
    m_view = m_tree->getView();
    QTRY_VERIFY(item(QStringLiteral("chapterName"), first->name));
    click(item(QStringLiteral("chapterName"), first->name));
    QTRY_COMPARE(ui->editor().currentChapter(), first);
    openedCleanly("a click of the tree");
    ui->editor().setCreationSidebar(true);  // a competition game's panel beside the text
    ui->windows().creation()->resize(ui->windows().creation()->width() - 40, ui->windows().creation()->height());
    // The resize's own delayed layout pass (100 ms) has run.
    QCoreApplication::sendPostedEvents();
    QVERIFY(waits::pastTimersOf(100));
    openedCleanly("the game panel and a resize");
    // The other book is shown in between so that the second call really opens this one anew.
    ui->windows().showCreation(m_book);
    ui->windows().showCreation(book);
    openedCleanly("the book opened again");
    ui->editor().reloadChapter(book, first);
    openedCleanly("the chapter shown again");
}

void TestVolumeScreens::screenshots_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("name");
    QTest::newRow("light") << int(Style_Light) << "light";
    QTest::newRow("dark") << int(Style_Dark) << "dark";
    QTest::newRow("green") << int(Style_Green) << "green";
    QTest::newRow("geek") << int(Style_Geek) << "geek";
}

void TestVolumeScreens::screenshots()
{
    QFETCH(int, style);
    QFETCH(QString, name);
    // The row name and the scale suffix together tell the pictures of different runs apart.
    name += m_suffix;
    // Happens when only this test is selected on the command line. The window's size then follows
    // the display scale: at 1.5 it is 1500 by 960.
    if (!m_view) {  // a run of the pictures alone
        CUiManager::getInstance()->windows().showCreation(m_book);
        Widget_Creation *window = CUiManager::getInstance()->windows().creation();
        QVERIFY(window);
        const double scale = DPIAdapter::getInstance()->getScale();
        window->resize(int(1000 * scale), int(640 * scale));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        m_view = m_tree->getView();
        m_view->setFocus();
        QTRY_VERIFY(item(QStringLiteral("chapterName"), m_book->chapterList.first()->name));
    }
    // The style is set for the widgets first and the tree is told through its signal afterwards;
    // the background check below proves that the scene followed.
    CQssManager::getInstance()->setStyle(style);
    emit m_tree->sigTheme();
    // One chapter selected, one volume collapsed, a drop line shown.
    m_tree->selectChapter(m_book->chapterList.first());
    screenshots::settle(m_view);
    const QImage tree = m_view->grabFramebuffer();
    QVERIFY(tree.save(QDir(m_outDir).filePath(QStringLiteral("tree-%1.png").arg(name))));
    const QImage window = CUiManager::getInstance()->windows().creation()->grab().toImage();
    QVERIFY(window.save(QDir(m_outDir).filePath(QStringLiteral("window-%1.png").arg(name))));
    // pictureFault() describes what is wrong with the picture, so an empty answer is a pass and
    // any other serves as the failure message.
    QVERIFY2(screenshots::pictureFault(window, 20, CUiManager::getInstance()->windows().creation()->size()).isEmpty(),
             qPrintable(screenshots::pictureFault(window, 20, CUiManager::getInstance()->windows().creation()->size())));
    // A rename from the chapter's menu: the name field is open and has the keys.
    CModalRunner::setMenuHandler([](QMenu *menu, const QPoint &) -> QAction * {
        for (QAction *action : menu->actions()) {
            if (action->objectName() == QLatin1String("Rename Chapter"))
                return action;
        }
        return nullptr;
    });
    click(item(QStringLiteral("chapterName"), m_book->chapterList.first()->name), Qt::RightButton);
    CModalRunner::setMenuHandler(nullptr);
    QTRY_VERIFY(item(QStringLiteral("chapterEdit")));
    // The open field lies in the scene, so the widget with the focus is the view. The Escape below
    // is sent to the focus widget and relies on this.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_view));
    screenshots::settle(m_view);
    QVERIFY(CUiManager::getInstance()->windows().creation()->grab().toImage().save(
        QDir(m_outDir).filePath(QStringLiteral("window-rename-%1.png").arg(name))));
    // Leaves the name unchanged, so the next theme finds the same chapter text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!item(QStringLiteral("chapterEdit")));

    // The scene's background follows the theme.
    const QColor background = tree.pixelColor(tree.width() - 3, tree.height() - 3);
    // A style without an entry here would give an invalid colour and fail the comparison, so a new
    // theme needs a line in this table as well as a row in screenshots_data().
    const QHash<int, QColor> page{{Style_Light, QColor("#F5F6F7")}, {Style_Dark, QColor("#2B2D31")},
                                  {Style_Green, QColor("#E6F1E4")}, {Style_Geek, QColor("#0E1410")}};
    QCOMPARE(background, page.value(style));

    // Names and menu entries have glyphs in the fonts that draw them.
    for (const T_Volume *volume : m_book->volumeList)
        checkGlyphs(m_view->font(), volume->volumeName, name);
    for (const T_Chapter *chapter : m_book->chapterList)
        checkGlyphs(m_view->font(), chapter->name, name);
    for (QMenu *menu : {m_tree->chapterMenu(), m_tree->volumeMenu()}) {
        // popup() returns at once, whereas exec() would wait for a choice, so the open menu can be
        // examined and drawn here.
        menu->popup(m_view->mapToGlobal(QPoint(40, 120)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            // One Chinese character in the range 4E00 to 9FFF is enough to count as translated; an
            // entry that still shows its English key has none.
            QVERIFY2(action->text().contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))),
                     qPrintable(name + ": untranslated " + action->text()));
            checkGlyphs(menu->font(), action->text(), name);
        }
        const QImage shot = menu->grab().toImage();
        QVERIFY(shot.save(QDir(m_outDir).filePath(QStringLiteral("%1-%2.png").arg(menu->objectName(), name))));
        menu->hide();
    }
}

// The class is declared in a source file, so the moc output has to be included below it for its
// meta-object to be compiled in.
QTEST_MAIN(TestVolumeScreens)
#include "tst_volumescreens.moc"
