/*
 * Exercises the UI coordinator of a writing program with Qt Test: text rules first, then start-up,
 * window and page switching, locks, toasts, chapter tabs and answers coming from the job layer.
 * The cases share process-wide singletons (coordinator, model, job state), so init() puts them
 * back to a known state before a case runs, and cases that add books empty the shared list
 * themselves. Modal dialogs are answered by a handler in place of a user, so code that waits for a
 * dialog's result can run to its end. Most window cases start with signIn(), because the bookshelf
 * window exists only after initMain() has succeeded. Work that the coordinator puts off to the
 * event loop is awaited with the QTRY macros.
 */
#include <QtTest>

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>

#include "manager/CJobState.h"
#include "support/CoordinatorReset.h"
#include "support/Waits.h"
#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "common/TextRules.h"
#include "db/CInkfarnDb.h"
#include "db/CLockPassword.h"
#include "records/DbBookRecords.h"
#include "manager/CIMSdkManager.h"
#include "manager/CJobNotifier.h"
#include "manager/CPublicManager.h"
#include "ui/common/CUiKinds.h"
#include "ui/app/CUiWindows.h"
#include "ui/common/CQssManager.h"
#include "manager/CSystemManager.h"
#include "ui/app/CUiManager.h"
#include "ui/app/CUiPlacement.h"
#include "ui/app/CUiToasts.h"
#include "tst_core.h"
#include "ui/common/CEditorTextRules.h"
#include "uitestutil.h"
#include "ui/bookshelf/Dialog_ThemeOption.h"
#include "ui/bookshelf/CBookListModel.h"
#include "ui/bookshelf/Widget_BookShelfList.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/bookshelf/Widget_Bookshelf_Content.h"
#include "ui/bookshelf/Widget_Bookshelf_Top.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CTabButton.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/common/Widget_ClientTips.h"
#include "ui/creation/Widget_Creation.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/Widget_Creation_Top.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/creation/memo/MemoItemWidget.h"
#include "ui/login/Dialog_BindPhone.h"
#include "ui/login/Dialog_LoginMain.h"
#include "ui/login/Dialog_Unlock.h"
#include "ui/login/Widget_WeChatLogin.h"
#include "ui/spellingbee/Dialog_PromotionMedal.h"
#include "ui/spellingbee/Widget_SpellingBee_RoomMemberList.h"

namespace {
// The ideographic space U+3000, one full-width blank. Two of them make the paragraph indent
// expected from formatChapterText(), and a single one serves as a leading blank that textToHtml()
// has to trim.
const QString kIdeo(QChar(0x3000));

// Needed once before the window cases: applySkinReachesWindows() compares the application's style
// sheet with the sheet the manager holds for the chosen style.
void loadThemes()
{
    CQssManager::getInstance()->loadCompiledThemes();
}

// Brings the coordinator and the model back to a signed-in author with no
// windows, no locks and no waiting launch parameter.
void resetCoordinator()
{
    resetCoordinatorState();
    CUiManager *ui = CUiManager::getInstance();
    // synchronisationIndicator() changes both flags, and they live in a singleton that outlasts
    // the case, so they are set here and not left to the case that touched them.
    CJobState::instance()->setShowSyncProgress(true);
    CJobState::instance()->setSynRunning(false);
}

// Answers modal runs: the theme dialog picks `theme`, the unlock dialog ends
// with `unlock` and the end reason `reason`, other dialogs with `other`.
struct DialogScript
{
    // The position handed to the theme dialog, not a style value: position 1 leads to style 3 in
    // firstRunThemeChoice_data().
    int theme = 0;
    int unlock = QDialog::Accepted;
    // Kept apart from the dialog result because closing the dialog and forgetting the password
    // both end in Rejected; this value alone tells the two apart.
    int reason = Dialog_Unlock::Unlocked;
    int other = QDialog::Accepted;
    // Object names in the order the dialogs ran, repeats included. Cases compare the whole list,
    // so an unexpected extra dialog fails them as well as a missing one.
    QStringList seen;

    CModalRunner::Handler handler()
    {
        // The lambda holds a pointer to this script, so the script must outlive the handler; the
        // cases declare it before their ModalAnswer for that reason. It also means that a field
        // changed later takes effect at the next dialog, which bindPhoneAndMedal() uses to switch
        // from declining to accepting.
        return [this](QDialog *dialog) {
            seen << dialog->objectName();
            if (auto *theme = qobject_cast<Dialog_ThemeOption *>(dialog)) {
                // The local dialog pointer hides the member of the same name, hence the explicit
                // this.
                theme->setCheckedTheme(this->theme);
                return int(QDialog::Accepted);
            }
            if (auto *unlockDialog = qobject_cast<Dialog_Unlock *>(dialog)) {
                // The reason is stored before the result is returned, so the code that ran the
                // dialog finds both when it goes on.
                unlockDialog->unlockResult = reason;
                return unlock;
            }
            return other;
        };
    }
};

// Lets the model create the book from a request, so the book enters the shared book list and shows
// up in a bookshelf opened later. The local id travels in the custom part of the request. Cases
// end by emptying the list, since the next case counts rows from zero.
T_Book *makeBook(int localId, const QString &name)
{
    TC_Books_AddBook request(name, 1, 1, QString());
    request.custom.localBookId = localId;
    return CPublicManager::getInstance()->addBook(request);
}

// Builds the record by hand and appends it to the book directly, without the model or the
// database. Most callers pass 0 as chapterId, the value of a chapter the service has not numbered
// yet, so localId is what distinguishes the chapters of a case.
T_Chapter *makeChapter(T_Book *book, int localId, int chapterId, const QString &content)
{
    auto *chapter = new T_Chapter;
    chapter->localId = localId;
    chapter->chapterId = chapterId;
    chapter->localBookId = book->localId;
    chapter->name = QString("chapter %1").arg(localId);
    chapter->content = content;
    chapter->isContentLoaded = true;
    // Written after the legacy layout: opening it re-flows nothing.
    chapter->createTime = 1700000000;
    chapter->updateTime = 1700000000;
    book->chapterList.append(chapter);
    return chapter;
}
}

// Checks the text rules on plain strings and a bare QTextEdit, so no coordinator window is needed.
// Qt Test pairs a function with the table whose name adds _data and runs it once per row.
class TestCoordinatorText : public QObject
{
    Q_OBJECT
private slots:
    void formatChapterText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("indent");
        QTest::addColumn<int>("spaces");
        QTest::addColumn<QString>("expected");
        const QString ii = kIdeo + kIdeo;
        // Worked through: the blanks around x go, the empty paragraph is dropped, x and y get two
        // ideographic spaces in front, and with spacing on they are joined by two line feeds where
        // the plain form uses one.
        QTest::newRow("indent and spacing") << QString("  x \n\ny") << 1 << 1 << (ii + "x\n\n" + ii + "y");
        // A carriage return with its line feed counts as one break, and the output holds the line
        // feed alone.
        QTest::newRow("indent only") << QString("a\r\nb") << 1 << 0 << (ii + "a\n" + ii + "b");
        QTest::newRow("no flags trims") << QString("  a  \n b ") << 0 << 0 << QString("a\nb");
        QTest::newRow("blank paragraph skipped") << QString("a\n   \nb") << 0 << 0 << QString("a\nb");
        // Dropped paragraphs at the end still leave one separator behind. Spacing is on here, so
        // that separator is two line feeds and the text comes back unchanged.
        QTest::newRow("trailing empty lines keep the line feed") << QString("a\n\n") << 0 << 1 << QString("a\n\n");
        // With no paragraph left there is nothing to indent, so the result is empty even though
        // both flags are set.
        QTest::newRow("only blanks") << QString(" \n\t\n") << 1 << 1 << QString();
    }
    void formatChapterText()
    {
        QFETCH(QString, text);
        QFETCH(int, indent);
        QFETCH(int, spaces);
        QFETCH(QString, expected);
        T_CreationConf &conf = CPublicManager::getInstance()->creationConf();
        conf.isIndent = indent;
        conf.isSpaces = spaces;
        // A non-empty start value shows that the function replaces the output: without that, the
        // row with only blanks would still hold this word.
        QString out = "stale";
        CEditorTextRules::formatChapterText(text, out);
        QCOMPARE(out, expected);
        // conf is a reference into the shared model, so this assignment puts the defaults back for
        // the cases that follow.
        conf = T_CreationConf();
    }

    void textToHtml_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("markup");
        QTest::addColumn<QString>("body");
        // The three numbers are the arguments of the call in textToHtml() in another order: 16 is
        // the font size, 30 the line height and 32 the indent of the first line.
        const QString p = "<p style='line-height:30px;text-indent:32px;font-size:16px;'>";
        QTest::newRow("empty") << QString() << false << QString();
        QTest::newRow("two paragraphs, empty skipped, trimmed")
            << QString(" a \n\n" + kIdeo + "b") << false << (p + "a</p>" + p + "b</p>");
        // Text typed by an author goes in with markup false, so that characters such as < appear
        // as written and do not turn into tags. Passing true skips this step, as the next row
        // shows, and suits text that is meant to be HTML.
        QTest::newRow("author text is escaped")
            << QString("x < y & <b>z</b>") << false << (p + "x &lt; y &amp; &lt;b&gt;z&lt;/b&gt;</p>");
        QTest::newRow("markup passed on purpose") << QString("<b>z</b>") << true << (p + "<b>z</b></p>");
    }
    void textToHtml()
    {
        QFETCH(QString, text);
        QFETCH(bool, markup);
        QFETCH(QString, body);
        QString html;
        TextRules::textToHtml(text, html, 16, 30, 32, markup);
        // The html and body wrapper is expected for empty text too; only the paragraphs between
        // them vary.
        QCOMPARE(html, "<html><body style=''>" + body + "</body></html>");
    }

    void setLineHeight()
    {
        QTextEdit edit;
        edit.setPlainText("one\ntwo\nthree");
        CEditorTextRules::setLineHeight(25, &edit);
        for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
            // For a spacing of 25 the distance between lines is 12, what a whole-number half of 25
            // gives, while the top margin takes the full 25. An odd value is used here, so a
            // change in the rounding would show.
            QCOMPARE(block.blockFormat().lineHeight(), 12.0);
            QCOMPARE(block.blockFormat().lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
            QCOMPARE(block.blockFormat().topMargin(), 25.0);
        }
        // The call also moves the cursor to the start of the last block, which is position 8 in
        // this text: two words of three letters with their line breaks take up 0 to 7.
        QCOMPARE(edit.textCursor().position(), edit.document()->lastBlock().position());
        // A null editor has to be accepted; the check is that the call returns.
        CEditorTextRules::setLineHeight(10, nullptr);
    }
};

// Runs the coordinator's cases one after another in one process. initTestCase() sets up what lasts
// for the whole run (data directory, database, themes), while init() resets what a case may have
// changed.
class TestCoordinator : public QObject
{
    Q_OBJECT
private:
    CUiManager *ui = CUiManager::getInstance();
    CPublicManager *model = CPublicManager::getInstance();
    // Removed from disk together with this object, so the database and other data of the run do
    // not outlast it.
    QTemporaryDir dataRoot;

    // Takes the same way as a program start, through initMain(). Whatever a case sets beforehand,
    // such as an author style, a lock type or a waiting launch parameter, therefore takes effect
    // during this call.
    void signIn()
    {
        QVERIFY(ui->windows().initMain());
        QVERIFY(ui->windows().bookshelf());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dataRoot.isValid());
        // Set before the database is initialised, so that what it stores can go to the temporary
        // directory.
        CCommonHelper::setDataRoot(dataRoot.path());
        QVERIFY(CInkfarnDb::getInstance()->init());
        // The competition page's room query waits for a messaging sign-in,
        // which these cases have none of: they test the way to the page.
        Widget_Bookshelf_Content::defaultGameStatusHook() = nullptr;
        loadThemes();
    }
    // Qt Test calls this before a test function, and for a table before its rows one by one, so a
    // row does not see the windows of the row before it.
    void init() { resetCoordinator(); }
    void cleanupTestCase() { resetCoordinator(); }

    void singleton()
    {
        // The job layer reaches this coordinator through its bridge, not the
        // silent stand-in, and sees the state set here.
        QCOMPARE(CUiBridge::instance(), static_cast<CUiBridge *>(&ui->editor()));
        CJobState::instance()->setSynRunning(true);
        QVERIFY(CJobState::instance()->isSynRunning());
        CJobState::instance()->setSynRunning(false);
        QVERIFY(!CJobState::instance()->isSynRunning());
        // With no window open the coordinator answers with a null pointer, an empty rectangle and
        // height 0. Callers may therefore ask before sign-in without checking first.
        QCOMPARE(ui->windows().currentWindow().data(), static_cast<QWidget *>(nullptr));
        QCOMPARE(ui->windows().currentWindowRect(), QRect());
        QCOMPARE(ui->windows().currentWindowHeight(), 0);
        QVERIFY(!ui->editor().currentChapter());
    }

    void initMainOpensBookshelf()
    {
        // A style picked before the start, so that the check of currentStyle() at the end shows
        // that opening the windows applies the author's own style.
        model->authorInfo().style = Style_Green;
        makeBook(1, "first");
        auto *login = new Dialog_LoginMain;
        login->show();
        // The sign-in dialog is the coordinator's until sign-in.
        ui->windows().logOut();
        // The hand-made dialog belongs to this case and is freed here. The one the coordinator
        // opened in logOut() is a separate object and stays in use.
        delete login;
        QPointer<Dialog_LoginMain> dialog = ui->windows().loginDialog();
        QVERIFY(dialog && dialog->isVisible());
        // logOut() left the state at SignedOut and no real sign-in runs in this case, so the state
        // is set by hand before the windows open.
        CJobState::instance()->setSignInState(CJobState::SignedIn);

        signIn();
        QVERIFY(!dialog->isVisible());
        // The dialog is hidden at once but deleted later from the event loop. QTRY_VERIFY keeps
        // that loop running until the guarded pointer turns null.
        QTRY_VERIFY(!dialog);
        QVERIFY(!ui->windows().loginDialog());
        Widget_Bookshelf *shelf = ui->windows().bookshelf();
        QVERIFY(shelf->isVisible());
        QCOMPARE(ui->windows().windowMode(), int(CUiKinds::BookshelfMode));
        QVERIFY(ui->windows().isBookshelfMode());
        QCOMPARE(ui->windows().currentWindow().data(), static_cast<QWidget *>(shelf));
        QCOMPARE(shelf->size(), DPIAdapter::getInstance()->getWindowSize());
        // The window carries its normal geometry in this property. placement() relies on it when
        // the window leaves the size that fills the screen.
        QCOMPARE(shelf->property("CG").toRect(), shelf->geometry());
        // This rectangle is in the window's own coordinates, so it starts at (0, 0) wherever the
        // window stands on the screen.
        QCOMPARE(ui->windows().currentWindowRect(), QRect(QPoint(0, 0), shelf->size()));
        QCOMPARE(ui->windows().currentWindowHeight(), shelf->height());
        // The book was added before any window existed, so the row proves that the list fills
        // itself from the model when it opens.
        QCOMPARE(shelf->getContent()->getBookShelfList()->model()->bookRowCount(), 1);
        QVERIFY(ui->lock().idleTimer()->isActive());
        QCOMPARE(ui->lock().idleTimer()->interval(), 1000);
        QCOMPARE(CQssManager::getInstance()->currentStyle(), int(Style_Green));
        // qDeleteAll() frees the books but leaves their pointers in the list, so clear() has to
        // follow directly.
        qDeleteAll(model->bookList());
        model->bookList().clear();
    }

    // Links three numberings: the position checked in the dialog, the style stored for the author
    // and the index of the loaded theme. Position and index agree, but styles are not consecutive:
    // position 3 is stored as style 8 and comes back as index 3.
    void firstRunThemeChoice_data()
    {
        QTest::addColumn<int>("checked");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("index");
        QTest::newRow("light") << 0 << 2 << 0;
        QTest::newRow("dark") << 1 << 3 << 1;
        QTest::newRow("green") << 2 << 4 << 2;
        QTest::newRow("geek") << 3 << 8 << 3;
    }
    void firstRunThemeChoice()
    {
        QFETCH(int, checked);
        QFETCH(int, style);
        QFETCH(int, index);
        // This flag is what makes initMain() ask for a theme; it must be false afterwards, or the
        // question would come again at the next start.
        CSystemManager::getInstance()->isFirstRun = true;
        model->authorInfo().style = Style_Light;
        DialogScript script;
        script.theme = checked;
        uitest::ModalAnswer answer(script.handler());
        // The author's own style is applied after the choice; make it the choice.
        QSignalSpy skins(CQssManager::getInstance(), &CQssManager::sig_changeSkin);
        QVERIFY(ui->windows().initMain());
        QCOMPARE(script.seen, QStringList{"Dialog_ThemeOption"});
        QVERIFY(!CSystemManager::getInstance()->isFirstRun);
        // One signal comes from the choice and one from applying the author's style, so the spy
        // has to exist before initMain() runs.
        QCOMPARE(skins.count(), 2);
        QCOMPARE(model->authorInfo().style, style);
        QCOMPARE(CQssManager::getInstance()->currentStyle(), style);
        QCOMPARE(CQssManager::getInstance()->themeIndex(), index);
    }

    // Several styles may share a theme: 2 and 16 both give index 0, and 1 and 3 both give index 1.
    // The index cannot be turned back into a style, which is why the style itself is stored.
    void themeIndex_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("index");
        QTest::newRow("light") << 2 << 0;
        QTest::newRow("custom") << 16 << 0;
        QTest::newRow("dark") << 1 << 1;
        QTest::newRow("odd dark family") << 3 << 1;
        QTest::newRow("green") << 4 << 2;
        QTest::newRow("geek") << 8 << 3;
    }
    void themeIndex()
    {
        QFETCH(int, style);
        QFETCH(int, index);
        ui->windows().applySkin(style);
        QCOMPARE(CQssManager::getInstance()->themeIndex(), index);
    }

    void applySkinReachesWindows()
    {
        // The author's row has to exist before the skin changes, because the end of the case reads
        // the style back from the database under this uid.
        model->authorInfo().uid = 31;
        QVERIFY(CInkfarnDb::getInstance()->insertUser(model->authorInfo(), model->userConf()));
        signIn();
        model->authorInfo().style = Style_Light;
        // Opens the writing window, since the second spy needs its content widget and the skin
        // change has to reach that window too.
        ui->windows().showCreation(makeBook(4, "skins"));
        QVERIFY(ui->windows().creation());
        QSignalSpy skins(CQssManager::getInstance(), &CQssManager::sig_changeSkin);
        QSignalSpy clean(ui->windows().creation()->getContentWidget(), &Widget_Creation_Content::sig_CleanCreationScroll);
        ui->windows().applySkin(Style_Geek);
        QCOMPARE(skins.count(), 1);
        QCOMPARE(model->authorInfo().style, int(Style_Geek));
        QCOMPARE(CQssManager::getInstance()->currentStyle(), int(Style_Geek));
        QVERIFY(qApp->styleSheet() == CQssManager::getInstance()->styleSheet(Style_Geek));
        QVERIFY(clean.count() >= 1);
        // The author row keeps the choice.
        TS_Author_Info stored;
        T_UserConf conf;
        QVERIFY(CInkfarnDb::getInstance()->getUserData(31, stored, conf));
        QCOMPARE(stored.style, int(Style_Geek));
    }

    void startLockAccepted()
    {
        // With this lock type set, initMain() runs the unlock dialog before any window opens and
        // goes on to the bookshelf only after it was accepted.
        model->systemConf().pwdLockType = 7;
        DialogScript script;
        uitest::ModalAnswer answer(script.handler());
        QVERIFY(ui->windows().initMain());
        QCOMPARE(script.seen, QStringList{"Dialog_Unlock"});
        QVERIFY(ui->windows().bookshelf());
    }

    void startLockClosedQuits()
    {
        model->systemConf().pwdLockType = 7;
        DialogScript script;
        script.unlock = QDialog::Rejected;
        script.reason = Dialog_Unlock::Closed;
        uitest::ModalAnswer answer(script.handler());
        // Started before initMain(), so the measured time covers the whole wait, including the
        // moment at which the quit is scheduled.
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!ui->windows().initMain());
        QVERIFY(!ui->windows().bookshelf());
        // The quit comes 500 ms later and ends the running event loop.
        const waits::MomentMarker notBefore(clock, 450);
        QEventLoop loop;
        // A safety net: if no quit comes, the loop ends after 3 s with 42, while a normal quit
        // makes exec() return 0. The comparison below therefore fails and the run does not hang.
        QTimer::singleShot(3000, &loop, [&loop]() { loop.exit(42); });
        QCOMPARE(loop.exec(), 0);
        QVERIFY2(notBefore.hasCome(), "the quit came before its 500 ms");
    }

    void startLockForgottenSignsOut()
    {
        model->systemConf().pwdLockType = 7;
        model->systemConf().pwdLockTime = 300;
        // Any value that differs from the default will do; it is never typed in and only has to be
        // gone after the reset.
        model->systemConf().pwdLockPwd = "derived";
        model->authorInfo().uid = 12;
        DialogScript script;
        script.unlock = QDialog::Rejected;
        script.reason = Dialog_Unlock::ForgotPassword;
        uitest::ModalAnswer answer(script.handler());
        // False tells the caller that the main windows did not open. Here the lock settings are
        // cleared, the author is signed out and the sign-in dialog takes the place of the
        // bookshelf.
        QVERIFY(!ui->windows().initMain());
        QCOMPARE(model->systemConf().pwdLockType, 0);
        QCOMPARE(model->systemConf().pwdLockTime, 0);
        // Compared with a freshly built configuration, so the check follows the default if that
        // ever changes.
        QCOMPARE(model->systemConf().pwdLockPwd, T_SystemConf().pwdLockPwd);
        QCOMPARE(model->authorInfo().uid, 0);
        QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedOut));
        QVERIFY(ui->windows().loginDialog() && ui->windows().loginDialog()->isVisible());
        QVERIFY(!ui->windows().bookshelf());
    }

    void showCreationAndBack()
    {
        signIn();
        T_Book *book = makeBook(3, "novel");
        // Opened before the switch to show that entering the writing window closes memo windows.
        // The pointer is guarded because the memo may be deleted or just hidden, and the check
        // below accepts both.
        QPointer<MemoItemWidget> memo = MemoItemManager::getInstance()->creatItemWidget();
        QVERIFY(memo && memo->isVisible());
        ui->windows().showCreation(book);
        QVERIFY(MemoItemManager::getInstance()->openWindows().isEmpty());
        QVERIFY(!memo || !memo->isVisible());
        Widget_Creation *creation = ui->windows().creation();
        QVERIFY(creation && creation->isVisible());
        QVERIFY(!ui->windows().bookshelf()->isVisible());
        QCOMPARE(ui->windows().page(), int(CUiKinds::CreationPage));
        QCOMPARE(ui->windows().windowMode(), int(CUiKinds::CreationMode));
        QCOMPARE(ui->windows().currentWindow().data(), static_cast<QWidget *>(creation));
        QCOMPARE(creation->book(), book);
        QCOMPARE(model->userConf().curLocalBookId, 3);
        const QSize base = DPIAdapter::getInstance()->getWindowSize();
        // The writing window keeps the base width and takes 1.12 times the height, cut to a whole
        // number: a base height of 605 gives 677.6 and so 677.
        QCOMPARE(creation->size(), QSize(base.width(), int(base.height() * 1.12)));
        QCOMPARE(creation->property("CG").toRect(), creation->geometry());

        // Created after the window was shown, so it counts just the signals sent on leaving it, of
        // which there must be exactly one.
        QSignalSpy clean(creation->getContentWidget(), &Widget_Creation_Content::sig_CleanCreationScroll);
        ui->windows().showBookshelf();
        QCOMPARE(clean.count(), 1);
        QVERIFY(!creation->isVisible());
        QVERIFY(ui->windows().bookshelf()->isVisible());
        QCOMPARE(ui->windows().page(), int(CUiKinds::BookListPage));
        QVERIFY(ui->windows().isBookshelfMode());
        // The writing window is kept for the next time.
        ui->windows().showCreation(book);
        QCOMPARE(ui->windows().creation(), creation);
        // The size is worked out from the base again, not from the window's current height, so
        // going back and forth does not make the window grow.
        QCOMPARE(creation->size(), QSize(base.width(), int(base.height() * 1.12)));
        qDeleteAll(model->bookList());
        model->bookList().clear();
    }

    // Two outcomes for the tab row. Pages 2, 5 and 8 leave no tab checked, reported as -1. For 3
    // and 6 switchPage() leaves tab 1 as showBookShelfPage() set it; checking tab 6 is part of the
    // way through writingGame().
    void pages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("tabsCleared");
        QTest::newRow("2 clears tabs") << 2 << true;
        QTest::newRow("5 clears tabs") << 5 << true;
        QTest::newRow("8 clears tabs") << 8 << true;
        QTest::newRow("3 clears top") << 3 << false;
        QTest::newRow("6 clears top") << 6 << false;
    }
    void pages()
    {
        QFETCH(int, page);
        QFETCH(bool, tabsCleared);
        ui->windows().switchPage(page); // without a bookshelf: nothing
        signIn();
        Widget_Bookshelf *shelf = ui->windows().bookshelf();
        ui->windows().showBookShelfPage();
        QCOMPARE(ui->windows().page(), 1);
        QCOMPARE(shelf->checkedTab(), 1);
        QCOMPARE(shelf->getContent()->currentPage(), 1);
        ui->windows().switchPage(page);
        QCOMPARE(ui->windows().page(), page);
        // The messages page (5) has no content page: the book list stays.
        QCOMPARE(shelf->getContent()->currentPage(), page == 5 ? 1 : page);
        QCOMPARE(shelf->checkedTab(), tabsCleared ? -1 : 1);
    }

    void logOutIsIdempotent()
    {
        signIn();
        // A null book is accepted: the writing window is created and shown without one. Cases that
        // just need the window to exist use this form.
        ui->windows().showCreation(nullptr);
        // Guarded pointers turn null when the windows are deleted, which happens later in the
        // event loop and not inside logOut().
        QPointer<Widget_Bookshelf> shelf = ui->windows().bookshelf();
        QPointer<Widget_Creation> creation = ui->windows().creation();
        ui->windows().logOut();
        QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedOut));
        QPointer<Dialog_LoginMain> login = ui->windows().loginDialog();
        QVERIFY(login && login->isVisible());
        QVERIFY(!ui->lock().idleTimer()->isActive());
        QTRY_VERIFY(!shelf && !creation);
        // A second call must find the dialog already there and keep it; the pointer comparison
        // would fail if another one were opened.
        ui->windows().logOut();
        QCOMPARE(ui->windows().loginDialog(), login.data());
        QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedOut));
    }

    // The accepted form is one "//?" marker, then a pair with a single equals sign and a value of
    // 1 to 64 characters. Letters, digits, underscore and hyphen pass; dots, slashes, angle
    // brackets, blanks and letters outside ASCII do not.
    void parseParams_data()
    {
        QTest::addColumn<QString>("launch");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("value");
        QTest::newRow("room") << "app//?room=123" << true << "123";
        // The part after the marker is divided at the ampersand and the first pair, x=1, supplies
        // the value; the second pair is ignored.
        QTest::newRow("first pair counts") << "app//?x=1&y=2" << true << "1";
        // The plain "//" after the scheme is no marker, because the question mark is missing. The
        // text still has exactly two parts, and the key's name plays no role.
        QTest::newRow("key not examined") << "inkfarn://open//?anything=ab_C-9" << true << "ab_C-9";
        QTest::newRow("no value") << "app//?room" << false << "";
        QTest::newRow("no marker") << "app" << false << "";
        QTest::newRow("three parts") << "a//?b//?c" << false << "";
        QTest::newRow("second instance default") << "inkfarn-client" << false << "";
        QTest::newRow("empty value refused") << "app//?room=" << false << "";
        QTest::newRow("two equals") << "app//?room=1=2" << false << "";
        QTest::newRow("path characters refused") << "app//?room=../../x" << false << "";
        QTest::newRow("markup refused") << "app//?room=<b>" << false << "";
        QTest::newRow("space refused") << "app//?room=a b" << false << "";
        // This row and the next hold the length limit from both sides: 64 passes, 65 is refused as
        // a whole and not shortened.
        QTest::newRow("64 characters") << ("app//?room=" + QString(64, 'a')) << true << QString(64, 'a');
        QTest::newRow("65 characters refused") << ("app//?room=" + QString(65, 'a')) << false << "";
        QTest::newRow("non-ASCII letters refused") << QString::fromUtf8("app//?room=房间") << false << "";
    }
    void parseParams()
    {
        QFETCH(QString, launch);
        QFETCH(bool, ok);
        QFETCH(QString, value);
        // Leaves an earlier parameter waiting, so the rows that are refused also show that a
        // failed parse clears it.
        QVERIFY(ui->windows().parseParams("app//?room=old"));
        QCOMPARE(ui->windows().parseParams(launch), ok);
        QCOMPARE(ui->windows().hasLaunchParam(), ok);
        // The value is fixed only for a successful parse; after a refusal callers have to go by
        // hasLaunchParam().
        if (ok)
            QCOMPARE(ui->windows().launchParam(), value);
    }

    // In these rows network 0 is the working state and 1 the missing connection. Page 6 is the
    // competition and page 1 the book list, where a refusal leaves the author. The -1 in the first
    // row fills the column and is not compared, since no tip appears.
    void writingGame_data()
    {
        QTest::addColumn<int>("lockType");
        QTest::addColumn<int>("network");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("page");
        QTest::newRow("joins the room") << 0 << 0 << QString() << -1 << 6;
        QTest::newRow("dark room refuses")
            << 1 << 0 << QString::fromUtf8("请先退出小黑屋") << 1 << 1;
        QTest::newRow("no network refuses")
            << 0 << 1 << QString::fromUtf8("网络连接失败，暂不能进入拼字比赛") << 0 << 1;
    }
    void writingGame()
    {
        QFETCH(int, lockType);
        QFETCH(int, network);
        QFETCH(QString, tip);
        QFETCH(int, kind);
        QFETCH(int, page);
        uitest::Catalogue catalogue;
        signIn();
        // The competition page's room query waits for the messaging sign-in,
        // which these cases have none of: they test the way to the page.
        ui->windows().bookshelf()->getContent()->setGameStatusHook(nullptr);
        ui->windows().showBookShelfPage();
        // Set after signIn() on purpose: a lock type present during sign-in makes the coordinator
        // enter the dark room later, as lockedSignInEntersDarkRoomLater() shows.
        model->lockConf().lockType = lockType;
        CSystemManager::getInstance()->setNetWorkState(network);
        QVERIFY(ui->windows().parseParams("app//?room=123"));
        ui->windows().writingGame();
        // The waiting parameter is used up even when joining is refused, so a later call does not
        // try again. Its value stays readable after a successful join, as checked below.
        QVERIFY(!ui->windows().hasLaunchParam());
        QCOMPARE(ui->windows().page(), page);
        Widget_Bookshelf *shelf = ui->windows().bookshelf();
        Widget_ClientTips *tips = shelf->clientTips();
        if (tip.isEmpty()) {
            QCOMPARE(shelf->getContent()->currentPage(), 6);
            QCOMPARE(shelf->checkedTab(), 6);
            QCOMPARE(ui->windows().launchParam(), QString("123"));
            QVERIFY(!tips->isVisible());
        } else {
            QVERIFY(tips->isVisible());
            QCOMPARE(tips->text(), tip);
            QCOMPARE(tips->kind(), kind);
            QCOMPARE(tips->duration(), 1000);
        }
        // Without a waiting parameter nothing happens.
        ui->windows().showBookShelfPage();
        ui->windows().writingGame();
        QCOMPARE(ui->windows().page(), 1);
        model->lockConf().lockType = 0;
    }

    void secondStartWhileSignInShown()
    {
        CJobState::instance()->setSignInState(CJobState::SignedIn);
        ui->windows().logOut();
        Dialog_LoginMain *login = ui->windows().loginDialog();
        // Hidden by hand, so that the next call has something to bring back.
        login->hide();
        // Nobody is signed in, so the parameter cannot be used yet. The second start shows the
        // dialog again and keeps the parameter waiting.
        ui->activeWindows("app//?room=abc");
        QVERIFY(login->isVisible());
        QVERIFY(ui->windows().hasLaunchParam());
        // After sign-in the waiting parameter is used.
        CJobState::instance()->setSignInState(CJobState::SignedIn);
        signIn();
        // Nothing in this case calls writingGame(): opening the main windows uses the waiting
        // parameter by itself.
        QVERIFY(!ui->windows().hasLaunchParam());
        QCOMPARE(ui->windows().page(), 6);
        QCOMPARE(ui->windows().launchParam(), QString("abc"));
    }

    void secondStartWhileSignedIn()
    {
        signIn();
        ui->windows().showCreation(nullptr);
        // The hardest starting point for a second start: the author is in the writing window and
        // it is minimised. The coordinator has to go back to the bookshelf before it can show the
        // competition page.
        ui->windows().creation()->showMinimized();
        ui->activeWindows("app//?room=r1");
        QVERIFY(ui->windows().bookshelf()->isVisible());
        QCOMPARE(ui->windows().page(), 6);
        QVERIFY(!ui->windows().hasLaunchParam());
        // A plain second start only brings the window back.
        ui->windows().showBookShelfPage();
        // This text has no marker and so no parameter, which is why page 1 stays.
        ui->activeWindows("inkfarn-client");
        QCOMPARE(ui->windows().page(), 1);
    }

    void openUrlJoinsLater()
    {
        signIn();
        // The parameter is stored at once but joining is left to the event loop. Right after the
        // call it is still waiting; page 6 follows within the 3 s limit.
        ui->onOpenUrl("app//?room=late");
        QVERIFY(ui->windows().hasLaunchParam());
        QTRY_COMPARE_WITH_TIMEOUT(ui->windows().page(), 6, 3000);
        QVERIFY(!ui->windows().hasLaunchParam());
    }

    void toastsGoToTheCurrentWindow_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::newRow("bookshelf") << false;
        QTest::newRow("writing window") << true;
    }
    void toastsGoToTheCurrentWindow()
    {
        QFETCH(bool, writing);
        signIn();
        // Run for both rows so that both windows exist; the other window's tip could not be
        // checked otherwise. The bookshelf row then switches back.
        ui->windows().showCreation(nullptr);
        if (!writing)
            ui->windows().showBookshelf();
        Widget_ClientTips *shown = writing ? ui->windows().creation()->clientTips() : ui->windows().bookshelf()->clientTips();
        Widget_ClientTips *other = writing ? ui->windows().bookshelf()->clientTips() : ui->windows().creation()->clientTips();
        // Pairs the expected kind with the call that should produce it. showStateTip() has two
        // kinds, 2 for success and 3 for failure, and showTip() passes its kind through unchanged.
        struct Case { int kind; std::function<void()> call; };
        const QList<Case> cases = {
            {0, [this] { ui->toasts().showInfoTip("t", 1500); }},
            {1, [this] { ui->toasts().showNoticeTip("t", 1500); }},
            {2, [this] { ui->toasts().showStateTip("t", true, 1500); }},
            {3, [this] { ui->toasts().showStateTip("t", false, 1500); }},
            {5, [this] { ui->toasts().showTip("t", 5, 1500); }},
        };
        for (const Case &c : cases) {
            c.call();
            QVERIFY(shown->isVisible());
            QCOMPARE(shown->kind(), c.kind);
            QCOMPARE(shown->duration(), 1500);
            QVERIFY(!other->isVisible());
        }
    }

    void copyOnlyOnTheWritingPage()
    {
        signIn();
        T_Book *book = makeBook(1, "b");
        T_Chapter *chapter = makeChapter(book, 10, 0, "hello world");
        ui->windows().showCreation(book);
        ui->editor().showChapter(book, chapter);
        QCOMPARE(ui->editor().currentChapter(), chapter);
        QTextEdit *edit = ui->windows().creation()->getContentWidget()->getTextEdit();
        QTextCursor cursor = edit->textCursor();
        // textCursor() returns a copy, so the selection takes effect only with setTextCursor().
        // Positions 0 to 5 select "hello" and leave the caret at 5.
        cursor.setPosition(0);
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        // A known value in the clipboard, so that a copy made from the wrong page would be seen.
        QApplication::clipboard()->setText("before");
        ui->windows().showBookshelf();
        ui->editor().copyText();
        QCOMPARE(QApplication::clipboard()->text(), QString("before"));
        // On the bookshelf page this is ignored: the caret stays at 5, while on the writing page
        // the same call takes it to 11.
        ui->editor().moveCursorTo(1);
        QCOMPARE(edit->textCursor().position(), 5);
        ui->windows().showCreation(book);
        // The window reopens the book's chapter through its tree.
        QTRY_COMPARE(edit->toPlainText(), QString("hello world"));
        // Fetched again because the chapter has been loaded anew and the earlier selection can no
        // longer be relied on.
        cursor = edit->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        ui->editor().copyText();
        QCOMPARE(QApplication::clipboard()->text(), QString("hello"));
        // Argument 1 goes to the end of the text, position 11 in "hello world", and 0 to its
        // start. The paste that follows therefore appends the copied word.
        ui->editor().moveCursorTo(1);
        QCOMPARE(edit->textCursor().position(), 11);
        ui->editor().pasteText();
        QCOMPARE(edit->toPlainText(), QString("hello worldhello"));
        ui->editor().moveCursorTo(0);
        QCOMPARE(edit->textCursor().position(), 0);
        qDeleteAll(model->bookList());
        model->bookList().clear();
    }

    // Both chapters carry service id 0, so comparing by that id would take any unsent chapter for
    // the one shown. The second row fails if the match uses anything but the local id.
    void chapterContentMatchesByLocalId_data()
    {
        QTest::addColumn<int>("otherLocalId");
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("same chapter") << 10 << true;
        QTest::newRow("another unsent chapter") << 11 << false;
    }
    void chapterContentMatchesByLocalId()
    {
        QFETCH(int, otherLocalId);
        QFETCH(bool, reloaded);
        signIn();
        T_Book *book = makeBook(1, "b");
        T_Chapter *shown = makeChapter(book, 10, 0, "old text");
        ui->windows().showCreation(book);
        ui->editor().showChapter(book, shown);
        // A replaced chapter record: both have the service id 0.
        T_Chapter replacement;
        replacement.localId = otherLocalId;
        replacement.content = "new text";
        replacement.createTime = replacement.updateTime = 1700000000;
        ui->editor().chapterContent(book, &replacement);
        QTextEdit *edit = ui->windows().creation()->getContentWidget()->getTextEdit();
        QCOMPARE(edit->toPlainText(), reloaded ? QString("new text") : QString("old text"));
        // The comparison is by address: after a match the coordinator points at the record it was
        // given and does not keep a copy.
        QCOMPARE(ui->editor().currentChapter(), reloaded ? &replacement : shown);
        // Another book never matches.
        T_Book other;
        other.localId = 2;
        ui->editor().chapterContent(&other, shown);
        ui->editor().reloadChapter(book, shown);
        qDeleteAll(model->bookList());
        model->bookList().clear();
    }

    void chapterTabs()
    {
        signIn();
        T_Book *book = makeBook(1, "b");
        QList<T_Chapter *> chapters;
        // Local ids run from 20 to 25 while the service id is 0 for all six, so the tabs have to
        // be told apart by local id.
        for (int i = 0; i < 6; ++i)
            chapters << makeChapter(book, 20 + i, 0, QString("text %1").arg(i));
        // A last-edited chapter the book does not hold: the book opens with no tab.
        book->lastEditChapterId = 999;
        ui->windows().showCreation(book);
        // refreshChapter() opens a tab for a chapter that has none and makes it current, so after
        // five calls the last chapter is shown.
        for (int i = 0; i < 5; ++i)
            ui->editor().refreshChapter(book, chapters.at(i));
        QCOMPARE(ui->editor().currentChapter(), chapters.at(4));
        // All five tabs are in use: the sixth is not shown.
        ui->editor().refreshChapter(book, chapters.at(5));
        QCOMPARE(ui->editor().currentChapter(), chapters.at(4));
        // Local id 22 is the third chapter, index 2. The record takes the full new name even if
        // the tab has to shorten it, which is why the tab's text is compared with the elided
        // title.
        ui->editor().renameChapterTab(22, "renamed");
        QCOMPARE(chapters.at(2)->name, QString("renamed"));
        CTabButton *tab = ui->windows().creation()->getTopWidget()->tabOf(chapters.at(2));
        QCOMPARE(tab->text(), tab->elidedTitle("renamed"));
        // No chapter has this id, and the call has to pass without effect.
        ui->editor().renameChapterTab(99, "nobody");
        ui->editor().showChapter(book, chapters.at(1));
        QVERIFY(ui->windows().creation()->getTopWidget()->tabOf(chapters.at(1))->isChecked());
        qDeleteAll(model->bookList());
        model->bookList().clear();
    }

    void sensitiveWords()
    {
        // Without a writing window there is no text to search, and the answer is 0.
        QCOMPARE(ui->editor().checkSensitiveWords(3), 0);
        signIn();
        T_Book *book = makeBook(1, "b");
        T_Chapter *chapter = makeChapter(book, 5, 0, QString::fromUtf8("坏词和坏词，还有禁语"));
        model->creationConf().isFocusing = 0;  // no current-line mark among the selections
        ui->windows().showCreation(book);
        ui->editor().showChapter(book, chapter);
        CSensitiveWordEngine *engine = model->sensitiveWordEngine();
        // The list is divided at the ideographic comma. The blanks around the second word and the
        // empty entry at the end are deliberate: they must not become part of a word or count as
        // one.
        engine->setNormalWords(QString::fromUtf8("坏词、 禁语 、"));
        // The first word occurs twice and the second once, which makes 3. Group 2 has no words
        // set, so the next check finds 0.
        QCOMPARE(ui->editor().checkSensitiveWords(1), 3);
        QCOMPARE(ui->editor().checkSensitiveWords(2), 0);
        QTextEdit *edit = ui->windows().creation()->getContentWidget()->getTextEdit();
        // The search for group 2 came last and found nothing, so group 1 is searched again before
        // its matches are used.
        ui->editor().checkSensitiveWords(1);
        Widget_Creation_Content *content = ui->windows().creation()->getContentWidget();
        // The argument selects what happens to the matches: 1 marks them in half-transparent red,
        // 9 takes the marks away and 3 overwrites the words.
        ui->editor().replaceSensitiveWords(1);
        QVERIFY(content->isHighlighted());
        QCOMPARE(content->highlightAt(edit->toPlainText().indexOf(QString::fromUtf8("坏词"))), QColor(255, 0, 0, 128));
        ui->editor().replaceSensitiveWords(9);
        QVERIFY(!content->isHighlighted());
        ui->editor().replaceSensitiveWords(3);
        // A word is replaced by as many asterisks as it has characters, two for each of the three
        // matches here, so the length of the text stays the same.
        QCOMPARE(edit->toPlainText(), QString::fromUtf8("**和**，还有**"));
        QCOMPARE(ui->editor().checkSensitiveWords(1), 0);
        qDeleteAll(model->bookList());
        model->bookList().clear();
    }

    void floatingButtons_data()
    {
        QTest::addColumn<bool>("panel");
        QTest::addColumn<int>("offset");
        // Distance of the buttons from the right edge of the text area. With the side panel shown
        // they move 212 pixels further left, from 62 to 274.
        QTest::newRow("side panel shown") << true << 274;
        QTest::newRow("side panel hidden") << false << 62;
    }
    void floatingButtons()
    {
        QFETCH(bool, panel);
        QFETCH(int, offset);
        // Called before any window exists, where it must do nothing.
        ui->editor().placeFloatingButtons();
        signIn();
        ui->windows().showCreation(nullptr);
        ui->editor().setCreationSidebar(panel);
        Widget_Creation_Content *content = ui->windows().creation()->getContentWidget();
        QCOMPARE(content->isGamePanelVisible(), panel);
        ui->editor().placeFloatingButtons();
        // Measured from the text area, so that the status bar stays uncovered.
        const QRect r = content->findChild<QWidget *>(QStringLiteral("widget_creation_textedit"))->geometry();
        // For a text area at (0, 0) of 1000 by 700 with the panel shown, the first button stands
        // at (726, 662) and the second 44 pixels above it at (726, 618).
        QCOMPARE(content->floatingButton(0)->pos(), QPoint(r.x() + r.width() - offset, r.y() + r.height() - 38));
        QCOMPARE(content->floatingButton(1)->pos(), QPoint(r.x() + r.width() - offset, r.y() + r.height() - 82));
        QVERIFY(content->floatingButton(0)->isVisible());
    }

    void synchronisationIndicator()
    {
        // No window is open yet: the end of a synchronisation has to clear the running flag even
        // when there is no indicator to update.
        CJobState::instance()->setSynRunning(true);
        CJobNotifier::instance()->reportSynEnded(true);
        QVERIFY(!CJobState::instance()->isSynRunning());
        signIn();
        Widget_Bookshelf_Top *top = ui->windows().bookshelf()->getTop();
        CJobState::instance()->setShowSyncProgress(false);
        // Sent directly in place of a real synchronisation. With progress display turned off the
        // start must not show the indicator.
        emit CJobNotifier::instance()->sig_synStarted();
        QVERIFY(!top->isSynIndicatorShown());
        CJobState::instance()->setShowSyncProgress(true);
        emit CJobNotifier::instance()->sig_synStarted();
        QVERIFY(top->isSynIndicatorShown());
        QVERIFY(top->synAnimationTimer()->isActive());
        QVERIFY(top->synIndicator()->property("msec").toLongLong() > 0);
        // isHidden() tells whether the widget itself was hidden, so a covered or hidden parent
        // does not falsify the check.
        for (QWidget *w : top->idleWidgets())
            QVERIFY(w->isHidden());
        CJobState::instance()->setSynRunning(true);
        // The flag falls at once and the failure is remembered for lastSynSucceeded(), but the
        // indicator does not go with the flag, so a very short run can still be noticed.
        CJobNotifier::instance()->reportSynEnded(false);
        QVERIFY(!CJobState::instance()->isSynRunning());
        // The indicator stays up for its minimum time, then goes.
        QVERIFY(top->isSynIndicatorShown());
        QTRY_VERIFY_WITH_TIMEOUT(!top->isSynIndicatorShown(), 4000);
        QVERIFY(!top->lastSynSucceeded());
    }

    void bookshelfForwarders()
    {
        T_Book *book = makeBook(4, "four");
        // The model already holds the book. The count of 1 after sign-in shows that this early
        // call did not leave a second row waiting.
        ui->insertBook(book); // no bookshelf: nothing
        signIn();
        Widget_BookShelfList *list = ui->windows().bookshelf()->getContent()->getBookShelfList();
        CBookListModel *rows = list->model();
        // Reads the name through the model's data(), the way a view does, so a stale row would be
        // noticed even if the book itself is right.
        auto nameAt = [rows](int row) {
            return rows->index(row, 0).data().value<BookShelf_Book>().bookName;
        };
        QCOMPARE(rows->bookRowCount(), 1);
        // The list's addBook makes the book, at the front of the shared list.
        TC_Books_AddBook request("added", 1, 1, QString());
        request.custom.localBookId = 5;
        ui->addBook(request, 0, true);
        QCOMPARE(rows->bookRowCount(), 2);
        // The new book goes to the front, which moves the older one to row 1; the refresh below
        // therefore reports row 1.
        QCOMPARE(model->bookList().first()->localId, 5);
        QCOMPARE(nameAt(0), QString("added"));
        book->bookName = "renamed";
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
        ui->refreshBook(book);
        // Refreshing one book must signal one change for its own row, not rebuild the list.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(nameAt(1), QString("renamed"));
        // Removing moves the book to the recycled list and does not delete it, so the pointer
        // stays valid for the steps below.
        ui->removeBook(book);
        QCOMPARE(rows->bookRowCount(), 1);
        QVERIFY(model->recycledBookList().contains(book));
        // The model takes the book back first; insertBook() then adds the row, again at the front.
        model->restoreBook(book);
        ui->insertBook(book);
        QCOMPARE(rows->bookRowCount(), 2);
        QCOMPARE(nameAt(0), QString("renamed"));
        TS_Author_Info author;
        author.authorName = "Writer";
        author.localHeadImg = "/tmp/head.png";
        ui->initUserInfo(author);
        QCOMPARE(ui->windows().bookshelf()->authorName(), QString("Writer"));
        ui->loadUserHeadImg("/tmp/other.png");
        QCOMPARE(ui->windows().bookshelf()->headImage(), QString("/tmp/other.png"));
        model->dropBooks();
    }

    void weChatPolling()
    {
        TS_Author_PollingWx reply;
        reply.status = 1;
        ui->pollingWx(reply); // no sign-in dialog: nothing
        ui->windows().logOut();
        Widget_WeChatLogin *view = ui->windows().loginDialog()->weChatLogin();
        // Both spies are attached before the reply arrives, so that their staying empty shows that
        // an expired code neither ends nor switches the sign-in view.
        QSignalSpy quit(view, &Widget_WeChatLogin::sig_quit);
        QSignalSpy toggle(view, &Widget_WeChatLogin::sig_toggle);
        reply.status = 2; // expired: the window offers a refresh, nothing else
        ui->pollingWx(reply);
        QVERIFY(quit.isEmpty() && toggle.isEmpty());
        QVERIFY(!view->refreshButton()->isHidden());

        // A settings page without a bind window: the answer goes nowhere.
        QWidget settings;
        TS_Author_PollingBindWx bindReply;
        bindReply.status = 1;
        ui->windows().setSettingWidget(&settings);
        QCOMPARE(ui->windows().settingWidget(), &settings);
        ui->pollingBindWx(bindReply);
    }

    void bindPhoneAndMedal()
    {
        DialogScript script;
        script.other = QDialog::Rejected;
        uitest::ModalAnswer answer(script.handler());
        // An author with a bound phone gets true without a dialog. Once isBindPhone is false, the
        // result is whatever the dialog ended with.
        QVERIFY(ui->windows().showBindPhone());
        QVERIFY(script.seen.isEmpty());
        model->authorInfo().isBindPhone = false;
        QVERIFY(!ui->windows().showBindPhone());
        script.other = QDialog::Accepted;
        QVERIFY(ui->windows().showBindPhone());
        // The extra parentheses keep the macro from taking the comma inside the braces as a
        // separator between its arguments.
        QCOMPARE(script.seen, (QStringList{"Dialog_BindPhone", "Dialog_BindPhone"}));

        script.seen.clear();
        // The medal dialog needs the bookshelf as its parent; before sign-in the call shows
        // nothing.
        ui->windows().openLevelUpgradeDlg(true, 2, 3);
        QVERIFY(script.seen.isEmpty());
        signIn();
        bool checked = false;
        // Takes the place of the scripted handler. The dialog is inspected inside the handler
        // because it is only sure to exist while it runs.
        CModalRunner::setHandler([&](QDialog *dialog) {
            auto *medal = qobject_cast<Dialog_PromotionMedal *>(dialog);
            checked = medal && !medal->isUp() && medal->ownLevelId() == 4 && medal->levelId() == 3
                      && medal->parentWidget() == ui->windows().bookshelf();
            return 0;
        });
        ui->windows().openLevelUpgradeDlg(false, 4, 3);
        QVERIFY(checked);
    }

    // The jobs loaded an author without a bound phone who declines to bind
    // one: the windows open, the binding is asked, then the sign-in returns.
    void sessionLoadedWithoutABoundPhoneSignsOut()
    {
        model->authorInfo().isBindPhone = false;
        DialogScript script;
        script.other = QDialog::Rejected;
        uitest::ModalAnswer answer(script.handler());
        // Stands in for the jobs reporting a loaded author. The windows open and the binding is
        // asked before this line returns, whereas the sign-out is waited for in the event loop.
        emit CJobNotifier::instance()->sig_sessionLoaded();
        QVERIFY(ui->windows().bookshelf());
        QCOMPARE(script.seen, QStringList{"Dialog_BindPhone"});
        QTRY_VERIFY_WITH_TIMEOUT(ui->windows().loginDialog() && ui->windows().loginDialog()->isVisible(), 10000);
        QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedOut));
    }

    // Signed in elsewhere: the author reads why in a box over the window,
    // then the sign-in returns.
    void kickedOutTellsThenShowsSignIn()
    {
        signIn();
        ui->listenToJobs();
        QStringList texts;
        bool overTheShelf = false;
        uitest::ModalAnswer answer([&](QDialog *dialog) {
            // The parent is tested for null first, because a box without a parent would otherwise
            // match a bookshelf that does not exist.
            overTheShelf = dialog->parentWidget() && dialog->parentWidget() == ui->windows().bookshelf();
            // The texts are collected while the box is running, since its labels and buttons may
            // be gone once the handler has returned.
            for (QLabel *label : dialog->findChildren<QLabel *>())
                texts << label->text();
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                texts << button->text();
            return 0;
        });
        emit CIMSdkManager::getInstance()->sig_kickedOut();
        QVERIFY(texts.isEmpty());  // told from the event loop, not inside the messaging client
        QTRY_VERIFY_WITH_TIMEOUT(ui->windows().loginDialog() && ui->windows().loginDialog()->isVisible(), 10000);
        // The expected texts are looked up under the same context and keys, so the check holds
        // whichever language is loaded.
        QVERIFY2(texts.contains(QCoreApplication::translate("CIMSdkManager", "IM kick"))
                     && texts.contains(QCoreApplication::translate("CIMSdkManager", "same account login"))
                     && texts.contains(QCoreApplication::translate("CIMSdkManager", "Ok")),
                 qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY(overTheShelf);
        QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedOut));
    }

    // The list is built on the first request and handed out again afterwards. It has no parent, so
    // closing another window does not delete it.
    void roomMemberListCreatedOnce()
    {
        QPointer<Widget_SpellingBee_RoomMemberList> list = ui->windows().roomMemberList();
        QVERIFY(list);
        QVERIFY(!list->parent());
        QCOMPARE(ui->windows().roomMemberList(), list);
    }

    void placement()
    {
        // Set before sign-in because the window takes its size while it opens. Size 1 fills the
        // screen; 0 returns to the geometry kept in the window's property.
        model->authorInfo().windowSize = 1;
        signIn();
        QScreen *screen = QGuiApplication::primaryScreen();
        const QRect available = screen->availableGeometry();
        const QRect full = screen->geometry();
        // If nothing reserves space on the screen, the available area equals the full one and the
        // window stays 2 pixels lower: 1920 by 1080 gives a height of 1078.
        const QRect expected = available != full ? available : QRect(0, 0, full.width(), full.height() - 2);
        QCOMPARE(ui->windows().bookshelf()->geometry(), expected);
        model->authorInfo().windowSize = 0;
        ui->placement().fitWindowToScreen();
        QCOMPARE(ui->windows().bookshelf()->geometry(), ui->windows().bookshelf()->property("CG").toRect());
    }

    void fullScreen()
    {
        uitest::Catalogue catalogue;
        ui->placement().setWindowFullScreen(true); // no window: nothing
        QVERIFY(!ui->placement().isFullScreen());
        signIn();
        Widget_Bookshelf *shelf = ui->windows().bookshelf();
        // Full screen is entered from a maximised window to check that this state is remembered:
        // the flag stays set during full screen, and the window is maximised again afterwards.
        shelf->showMaximized();
        QTRY_VERIFY(shelf->isMaximized());
        ui->placement().setWindowFullScreen(true);
        QVERIFY(ui->placement().isFullScreen());
        QVERIFY(shelf->windowState() & Qt::WindowMaximized);
        QTRY_VERIFY(shelf->clientTips()->isVisible());
        QCOMPARE(shelf->clientTips()->text(), QString::fromUtf8("esc退出全屏"));
        QCOMPARE(shelf->clientTips()->duration(), 3000);
        ui->placement().setWindowFullScreen(false);
        QVERIFY(!ui->placement().isFullScreen());
        QVERIFY(shelf->windowState() & Qt::WindowMaximized);
    }

    void darkRoom()
    {
        uitest::Catalogue catalogue;
        signIn();
        Widget_Bookshelf *shelf = ui->windows().bookshelf();
        // Applies the dark room's form (full screen, on top, with a tip) without setting the
        // model's lock type. The two are separate: the type is read at the next window switch and
        // decides whether the form stays.
        ui->lock().setLock(true, true);
        QVERIFY(ui->lock().isDarkRoomApplied());
        QVERIFY(ui->placement().isFullScreen());
        QVERIFY(shelf->windowFlags() & Qt::WindowStaysOnTopHint);
        QTRY_COMPARE(shelf->clientTips()->text(), QString::fromUtf8("客户端开启锁定"));
        QCOMPARE(shelf->clientTips()->kind(), 1);
        QCOMPARE(shelf->clientTips()->duration(), 1000);

        // While the writing lock runs, switching windows keeps the form.
        model->lockConf().lockType = 1;
        ui->windows().showCreation(nullptr);
        // The form passes on to the window being shown, so changing windows is no way out of a
        // running lock.
        QVERIFY(ui->windows().creation()->isFullScreen());
        ui->windows().showBookshelf();
        QVERIFY(shelf->isVisible());
        QVERIFY(ui->lock().isDarkRoomApplied());
        // The lock has ended: the next return to the bookshelf leaves the form.
        model->lockConf().lockType = 0;
        ui->windows().showBookshelf();
        QVERIFY(!ui->lock().isDarkRoomApplied());
        QVERIFY(!ui->placement().isFullScreen());
        QVERIFY(!(shelf->windowFlags() & Qt::WindowStaysOnTopHint));
        // Changing window flags hides a widget in Qt, so the window has to be shown again after
        // the on-top flag is dropped.
        QVERIFY(shelf->isVisible());
    }

    void lockedSignInEntersDarkRoomLater()
    {
        model->lockConf().lockType = 2;
        signIn();
        // The windows open in their normal form first; the dark room is applied afterwards from
        // the event loop, here within 3 s.
        QVERIFY(!ui->lock().isDarkRoomApplied());
        QTRY_VERIFY_WITH_TIMEOUT(ui->lock().isDarkRoomApplied(), 3000);
        model->lockConf().lockType = 0;
    }

    // A result of -1 marks rows whose dialog stays open and has no result to compare. Reason 1 is
    // also what the dialog holds while nothing is decided, so a wrong password and a cancelled
    // reset leave it at 1.
    void unlockDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("action"); // 0 confirm, 1 forget (confirmed), 2 forget (cancelled), 3 close
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("open");
        QTest::newRow("right password") << "secret" << 0 << int(QDialog::Accepted) << 0 << false;
        QTest::newRow("wrong password") << "guess" << 0 << -1 << 1 << true;
        QTest::newRow("forget confirmed") << "" << 1 << int(QDialog::Rejected) << 2 << false;
        QTest::newRow("forget cancelled") << "" << 2 << -1 << 1 << true;
        QTest::newRow("closed from the title bar") << "" << 3 << int(QDialog::Rejected) << 1 << false;
    }
    void unlockDialog()
    {
        QFETCH(QString, typed);
        QFETCH(int, action);
        QFETCH(int, result);
        QFETCH(int, reason);
        QFETCH(bool, open);
        uitest::Catalogue catalogue;
        // The configuration holds the derived form, so the dialog has to derive what was typed
        // before the two can match.
        model->systemConf().pwdLockPwd = CLockPassword::derive("secret");
        Dialog_Unlock dialog;
        // open() returns at once, unlike exec(), so the case can type and click in the dialog from
        // here.
        dialog.open();
        QVERIFY(!dialog.confirmButton()->isEnabled());
        QCOMPARE(dialog.passwordEdit()->maxLength(), 8);
        QTest::keyClicks(dialog.passwordEdit(), typed);
        QCOMPARE(dialog.confirmButton()->isEnabled(), !typed.isEmpty());
        // A QDialog normally closes on Escape. The lock has to stay up, so the key must have no
        // effect.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QString title;
        uitest::ModalAnswer answer([&](QDialog *box) {
            title = qobject_cast<ZuMessageBox *>(box)->title();
            // The box returns the index of the chosen button: 0 confirms the reset and 1 cancels
            // it.
            return action == 1 ? 0 : 1;
        });
        if (action == 0)
            dialog.confirmButton()->click();
        else if (action == 3)
            dialog.closeButton()->click();
        else
            dialog.forgetButton()->click();
        QCOMPARE(dialog.isVisible(), open);
        QCOMPARE(dialog.unlockResult, reason);
        if (!open)
            QCOMPARE(dialog.result(), result);
        if (action == 0 && open) {
            QCOMPARE(dialog.errorLabel()->text(), QString::fromUtf8("密码错误"));
            // After a wrong password the typed text stays in the field, and the error appears next
            // to it.
            QCOMPARE(dialog.passwordEdit()->text(), typed);
        }
        if (action == 1 || action == 2)
            QCOMPARE(title, QString::fromUtf8("忘记密码"));
        dialog.resetInput();
        QVERIFY(dialog.errorLabel()->text().isEmpty());
        QVERIFY(dialog.passwordEdit()->text().isEmpty());
        QVERIFY(!dialog.confirmButton()->isEnabled());
    }

    void applicationFont()
    {
        // The font belongs to the whole application, so it is saved here and put back at the end
        // for the cases that follow.
        const QFont before = QApplication::font();
        ui->initFont();
        QCOMPARE(QApplication::font().family(), QString("Microsoft YaHei"));
        QCOMPARE(QApplication::font().pointSize(), 12);
        const QString cjk = CCommonHelper::systemChineseFontFamily();
        // A system may have no Chinese font to name; the substitution is then not checked.
        if (!cjk.isEmpty())
            QVERIFY(QFont::substitutes("Microsoft YaHei").contains(cjk, Qt::CaseInsensitive));
        QApplication::setFont(before);
    }

    void idleCounterResetByActivity()
    {
        signIn();
        QTRY_VERIFY_WITH_TIMEOUT(true, 10);
        QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent() delivers the event before it returns, so the counter is read straight after
        // the activity, ahead of a further tick of the 1000 ms timer.
        QApplication::sendEvent(ui->windows().bookshelf(), &move);
        QCOMPARE(ui->lock().idleCounter(), 0);
    }
};

// Runs the text suite and then the coordinator suite, the second even if the first has failed.
// Combining the results with OR keeps a failure of either one visible as a non-zero status.
int runCoordinatorSuites(int argc, char **argv)
{
    int status = 0;
    TestCoordinatorText text;
    status |= QTest::qExec(&text, argc, argv);
    TestCoordinator coordinator;
    status |= QTest::qExec(&coordinator, argc, argv);
    return status;
}

#include "tst_coordinator.moc"
