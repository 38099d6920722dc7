// Roads off the main one, walked on a real X display with the pointer and
// keys from outside the program (xdotool) at the places the windows show:
// the notes button beside the shelf's tabs, the book export's save dialog,
// the writing lock in the tutorial notebook, the lock screen's Return and
// the random-name window's Escape. The program's coordinator and windows
// run signed in against the local service; results are read from the
// windows, the file system and the store.
#include <QtTest>

#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProcess>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTranslator>

#include "BookJobsServiceSession.h"
#include "support/LocalServiceSession.h"
#include "support/ProgramWindows.h"
#include "support/Waits.h"

#include "db/CInkfarnDb.h"
#include "db/CLockPassword.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "ui/app/CUiWindows.h"
#include "ui/app/CUiManager.h"
#include "ui/bookshelf/CBookListDelegate.h"
#include "ui/bookshelf/CBookListModel.h"
#include "ui/bookshelf/Widget_BookShelfList.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/bookshelf/Widget_Bookshelf_Content.h"
#include "ui/common/CIconButton.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CQssManager.h"
#include "ui/common/Widget_ClientTips.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/Dialog_WritingLock.h"
#include "ui/creation/Widget_Creation.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/Widget_RandomName.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/creation/memo/MemoListWidget.h"
#include "ui/login/Dialog_Unlock.h"

namespace {

constexpr int kTutorialBookId = -1024;

using programwindows::xdo;

// A left or right click at the centre of a widget's rectangle (global).
bool clickAt(const QPoint &global, int button = 1)
{
    return xdo({"mousemove", "--sync", QString::number(global.x()), QString::number(global.y()), "click",
                    QString::number(button)});
}

bool clickOn(QWidget *widget, int button = 1)
{
    return clickAt(widget->mapToGlobal(widget->rect().center()), button);
}

bool typeText(const QString &text)
{
    return xdo({"type", "--delay", "40", text});
}

bool pressKey(const QString &key)
{
    return xdo({"key", key});
}

} // namespace

class TestWalkRoads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void notesButtonOpensTheNoteList();
    void bookExportSaveDialogAddsTheSuffix();
    void writingLockRefusedInTheTutorial();
    void randomNamesCloseWithEscape();
    void lockScreenConfirmsWithReturn();

private:
    T_Book *addBook(const QString &name, int bookId);
    Widget_Bookshelf *openShelf();
    Widget_Creation_Content *openBook(T_Book *book);

    T_Book *m_exportBook = nullptr;
    T_Book *m_tutorial = nullptr;
    T_Book *m_namesBook = nullptr;
    QTemporaryDir m_root;
    QTemporaryDir m_exports;
    LocalServiceSession m_service;
    QTranslator m_catalogue;
};

void TestWalkRoads::initTestCase()
{
    const QString fault = programwindows::displayFault({QStringLiteral("xdotool")});
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(m_root.isValid() && m_exports.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(m_service.start(3000));
    // The program installs its catalogue at start-up.
    QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&m_catalogue);
    QVERIFY(CInkfarnDb::getInstance()->init());
    CQssManager::getInstance()->loadCompiledThemes();
    const int uid = signInOnLocalService(m_service.process(), QStringLiteral("13900000552"));
    QVERIFY2(uid > 0, qPrintable(QString::number(uid)));
    CSystemManager::getInstance()->isFirstRun = false;
    CSystemManager::getInstance()->userGuide = Widget_Creation::kGuideFinished;
    // The shelf shows the books it finds when it opens.
    m_exportBook = addBook(QStringLiteral("导出之书"), 0);
    m_tutorial = addBook(QStringLiteral("教程笔记本"), 0);
    m_namesBook = addBook(QStringLiteral("取名之书"), 0);
    QVERIFY(m_exportBook && m_tutorial && m_namesBook);
}

void TestWalkRoads::cleanupTestCase()
{
    CModalRunner::clearHandler();
    m_service.stop();
}

T_Book *TestWalkRoads::addBook(const QString &name, int bookId)
{
    const int now = int(CCommonHelper::currentServerTime());
    CBookJobManager *books = CBookJobManager::getInstance();
    TC_Books_AddBook record(name, now, now, QString());
    record.custom.bookId = bookId;
    if (!books->books_addLocal(record))
        return nullptr;
    T_Book *book = CPublicManager::getInstance()->getBookByLocalId(record.custom.localBookId);
    TC_Volume_Add volume(book->localId, bookId, -1, 1, now, QStringLiteral("第一卷"), 1);
    volume.custom.syn = 1;
    if (!books->volume_add(volume))
        return nullptr;
    TC_Chapter_Create chapter(book->localId, bookId, volume.custom.localVolumeId, 0, now, 1,
                              QStringLiteral("第一章"));
    chapter.custom.syn = 1;
    if (!books->chapter_create(chapter))
        return nullptr;
    return book;
}

Widget_Bookshelf *TestWalkRoads::openShelf()
{
    CUiManager *ui = CUiManager::getInstance();
    if (!ui->windows().bookshelf() && !ui->windows().initMain())
        return nullptr;
    Widget_Bookshelf *shelf = ui->windows().bookshelf();
    shelf->show();
    shelf->raise();
    shelf->activateWindow();
    return QTest::qWaitForWindowExposed(shelf) ? shelf : nullptr;
}

Widget_Creation_Content *TestWalkRoads::openBook(T_Book *book)
{
    CUiManager *ui = CUiManager::getInstance();
    ui->windows().showCreation(book);
    Widget_Creation *window = ui->windows().creation();
    if (!window)
        return nullptr;
    window->show();
    window->raise();
    window->activateWindow();
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    Widget_Creation_Content *content = window->getContentWidget();
    if (!book->chapterList.isEmpty() && content->getCurrentChapter() != book->chapterList.first())
        ui->editor().showChapter(book, book->chapterList.first());
    return content;
}

// The notes button stands under the tabs; a click opens the note list.
void TestWalkRoads::notesButtonOpensTheNoteList()
{
    Widget_Bookshelf *shelf = openShelf();
    QVERIFY(shelf);
    auto *memo = shelf->findChild<CIconButton *>(QStringLiteral("btnMemo"));
    QVERIFY(memo && memo->isVisible());
    QVERIFY(clickOn(memo));
    QTRY_VERIFY_WITH_TIMEOUT(MemoItemManager::getInstance()->listWidget()
                                 && MemoItemManager::getInstance()->listWidget()->isVisible(),
                             5000);
    MemoItemManager::getInstance()->closeAll();
}

// Right click on a book's cover, 全本导出, a name typed without ".txt" and
// Return in the save dialog: the file is written with ".txt", and the
// dialog's labels are Chinese.
void TestWalkRoads::bookExportSaveDialogAddsTheSuffix()
{
    CModalRunner::setFileChooser(nullptr);
    T_Book *book = m_exportBook;
    Widget_Bookshelf *shelf = openShelf();
    QVERIFY(shelf);
    Widget_BookShelfList *grid = shelf->getContent()->getBookShelfList();
    QListView *view = grid->listView();
    int row = -1;
    QTRY_VERIFY([&]() {
        for (int i = 0; i < grid->model()->bookRowCount(); ++i) {
            if (grid->model()->index(i, 0).data().value<BookShelf_Book>().localBookId == book->localId)
                row = i;
        }
        return row >= 0;
    }());
    QTRY_VERIFY(view->visualRect(grid->model()->index(row, 0)).isValid());
    const QRect cover = grid->delegate()->coverRect(view->visualRect(grid->model()->index(row, 0)));
    QVERIFY(clickAt(view->viewport()->mapToGlobal(cover.center()), 3));
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
    QAction *exportEntry = nullptr;
    for (QAction *action : menu->actions())
        exportEntry = action->text() == QStringLiteral("全本导出") ? action : exportEntry;
    QVERIFY2(exportEntry, "no export entry in the book's menu");

    // The dialog runs its own loop once the entry is clicked: it is filled
    // in from there, by keys from outside.
    QStringList labels;
    bool typed = false;
    QElapsedTimer waited;
    QTimer poll;
    poll.setInterval(100);
    connect(&poll, &QTimer::timeout, this, [&]() {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        if (!waited.isValid()) {
            waited.start();
            // The display has no window manager to give the new dialog the keys.
            dialog->activateWindow();
        }
        if (waited.elapsed() > 20000) {
            poll.stop();
            dialog->reject();  // fails below rather than waiting for ever
            return;
        }
        if (typed || !dialog->isActiveWindow())
            return;
        typed = true;
        // Kept for a look at its labels (Chinese, nothing cut).
        const QString pictures = QCoreApplication::applicationDirPath() + QStringLiteral("/walk-pictures");
        QDir().mkpath(pictures);
        dialog->grab().save(pictures + QStringLiteral("/save-dialog.png"));
        for (QLabel *label : dialog->findChildren<QLabel *>())
            labels << label->text();
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
            labels << button->text();
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        clickOn(name);
        pressKey(QStringLiteral("ctrl+a"));
        typeText(m_exports.filePath(QStringLiteral("my-book")));
        pressKey(QStringLiteral("Return"));
    });
    poll.start();
    QVERIFY(clickAt(menu->mapToGlobal(menu->actionGeometry(exportEntry).center())));
    const QString written = m_exports.filePath(QStringLiteral("my-book.txt"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(written), 15000);
    QVERIFY(!QFileInfo::exists(m_exports.filePath(QStringLiteral("my-book"))));
    QVERIFY2(labels.contains(QStringLiteral("保存(&S)")), qPrintable(labels.join(QLatin1Char('|'))));
    QVERIFY(labels.contains(QStringLiteral("取消")));
    QVERIFY(!labels.contains(QStringLiteral("&Save")));
}

// F9 in the tutorial notebook, which takes no typing, opens no lock and
// says why.
void TestWalkRoads::writingLockRefusedInTheTutorial()
{
    T_Book *book = m_tutorial;
    book->bookId = kTutorialBookId;
    int lockDialogs = 0;
    CModalRunner::setHandler([&](QDialog *dialog) {
        lockDialogs += qobject_cast<Dialog_WritingLock *>(dialog) ? 1 : 0;
        return int(QDialog::Rejected);
    });
    Widget_Creation_Content *content = openBook(book);
    QVERIFY(content);
    Creation_TextEdit *edit = content->getTextEdit();
    QVERIFY(QTest::qWaitForWindowActive(CUiManager::getInstance()->windows().creation()));
    QVERIFY(clickAt(edit->viewport()->mapToGlobal(edit->viewport()->rect().center())));
    QTRY_VERIFY(edit->hasEditorFocus());
    QVERIFY(pressKey(QStringLiteral("F9")));
    Widget_ClientTips *tips = CUiManager::getInstance()->windows().creation()->clientTips();
    QTRY_COMPARE(tips->text(), QStringLiteral("教程笔记本不能开启写作锁，请在自己的书里开启"));
    QCOMPARE(lockDialogs, 0);
    QVERIFY(!CUiManager::getInstance()->lock().isLocked());
    CModalRunner::clearHandler();
    book->bookId = 0;
}

// F4 opens the random names; every name of a draw is a different one; Escape
// closes the window.
void TestWalkRoads::randomNamesCloseWithEscape()
{
    Widget_Creation_Content *content = openBook(m_namesBook);
    QVERIFY(content);
    Creation_TextEdit *edit = content->getTextEdit();
    QVERIFY(QTest::qWaitForWindowActive(CUiManager::getInstance()->windows().creation()));
    QVERIFY(clickAt(edit->viewport()->mapToGlobal(edit->viewport()->rect().center())));
    QTRY_VERIFY(edit->hasEditorFocus());
    QVERIFY(pressKey(QStringLiteral("F4")));
    QTRY_VERIFY(content->randomNameWindow() && content->randomNameWindow()->isVisible());
    Widget_RandomName *names = content->randomNameWindow();
    QVERIFY(QTest::qWaitForWindowExposed(names));
    auto *model = qobject_cast<QStringListModel *>(names->findChild<QListView *>(QStringLiteral("listView"))->model());
    const QStringList drawn = model->stringList();
    QCOMPARE(QSet<QString>(drawn.begin(), drawn.end()).size(), drawn.size());
    // A click on its caption (no name, no button); the display has no window
    // manager to hand it the keys, so it is activated as one would.
    names->activateWindow();
    QVERIFY(clickOn(names->findChild<QLabel *>(QStringLiteral("labelName"))));
    QTRY_VERIFY(names->isActiveWindow());
    QVERIFY(pressKey(QStringLiteral("Escape")));
    QTRY_VERIFY(!names->isVisible());
}

// The lock screen: the password typed and Return unlocks; Return on an
// empty field does nothing.
void TestWalkRoads::lockScreenConfirmsWithReturn()
{
    CPublicManager::getInstance()->systemConf().pwdLockPwd = CLockPassword::derive(QStringLiteral("Ab1"));
    Dialog_Unlock dialog;
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(clickOn(dialog.passwordEdit()));
    QTRY_VERIFY(dialog.passwordEdit()->hasFocus());
    QVERIFY(pressKey(QStringLiteral("Return")));
    QVERIFY(waits::nothingHappensFor(500, [&]() { return !dialog.isVisible(); }, "the lock screen going on an empty Return"));
    QVERIFY(typeText(QStringLiteral("Ab1")));
    QTRY_COMPARE(dialog.passwordEdit()->text(), QStringLiteral("Ab1"));
    QVERIFY(pressKey(QStringLiteral("Return")));
    QTRY_COMPARE(dialog.unlockResult, int(Dialog_Unlock::Unlocked));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestWalkRoads)
#include "tst_walkroads.moc"
