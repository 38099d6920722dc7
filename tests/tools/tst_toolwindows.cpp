// The writing window's tool windows on a real store: time machine, chapter
// recycle bin, writing lock, power choice, remuneration and random names,
// each reached the way the author reaches it and driven through its
// operations and the modal seam.
#include "ToolsFixture.h"
#include "support/WindowKit.h"
#include "ToolPopUps.h"

#include <QButtonGroup>
#include <QDirIterator>
#include <QGraphicsDropShadowEffect>
#include <QRegularExpression>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextBrowser>
#include <algorithm>
#include <QSqlError>
#include <QSqlQuery>

#include "common/DPIAdapter.h"
#include "records/DbConfRecords.h"
#include <QSettings>
#include "manager/CSpellingBeeManager.h"
#include "platform/CCompositingProbe.h"
#include "support/CRecordingPowerActions.h"
#include "ui/app/CUiWindows.h"
#include "support/ScreenShots.h"
#include "ui/bookshelf/Dialog_CreateBook.h"
#include "ui/bookshelf/Widget_GuideTips.h"
#include <QQuickItem>
#include <QQuickWidget>
#include "ui/bookshelf/Widget_NoviceGuide.h"
#include "manager/CSystemManager.h"
#include "ui/common/CWindowTitles.h"
#include "ui/creation/Widget_Creation_Plane1.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/creation/memo/MemoItemWidget.h"
#include "ui/creation/memo/MemoListWidget.h"
#include "ui/creation/search/Dialog_Search.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/creation/Dialog_Reboot.h"
#include "ui/creation/Dialog_Remuneration.h"
#include "ui/creation/Dialog_WritingLock.h"
#include "ui/creation/Widget_Creation_Bottom.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/Widget_Creation_Left.h"
#include "ui/creation/Widget_Creation_Top.h"
#include "ui/creation/Widget_RandomName.h"
#include "ui/common/CTabButton.h"
#include "ui/creation/Widget_RecycleBin.h"
#include "ui/timemachine/Dialog_TimeMachine.h"
#include "volume/CBookVolumeController.h"
#include "volume/ChapterListModel.h"

using namespace toolstest;
using StoreQueries::count;
using StoreQueries::scalar;

namespace {

// The colour of every character of a text browser, by run: "text=#rrggbb"
// ("none" without a colour of its own).
QStringList colourRuns(QTextBrowser *browser)
{
    // Each fragment is a run of characters with one format, so neighbouring characters of the same
    // colour give one entry. A blue 乙 becomes "乙=#0000ff". The tests compare the whole list and so
    // check the order of the runs too.
    QStringList runs;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString colour = format.hasProperty(QTextFormat::ForegroundBrush)
                                       ? format.foreground().color().name()
                                       : QStringLiteral("none");
            QString text = fragment.text();
            // Goes backwards because a removal shifts only the characters behind it. A line break
            // held inside a run counts as a space and goes as well, which is how 丙 and 丁 on two
            // lines are expected as one run "丙丁".
            for (int i = text.size() - 1; i >= 0; --i) {
                if (text.at(i).isSpace())
                    text.remove(i, 1);
            }
            runs << text + QLatin1Char('=') + colour;
        }
    }
    // Runs of nothing but spaces leave "=none" and are dropped. A coloured run of spaces would
    // stay in the list as "=#rrggbb" and so still be noticed.
    runs.removeAll(QStringLiteral("=none"));
    return runs;
}

// A saved version with its own time, as the download synchronisation
// stores the service's list.
void addVersion(T_Chapter *chapter, const QString &text, int time)
{
    // Writes the row straight into the table instead of going through CJobManager, so the caller
    // decides the time. That lets a test put versions in a known order without waiting between
    // them.
    QSqlQuery insert(QSqlDatabase::database());
    insert.prepare(QStringLiteral("insert into tb_contentblade(uid,localBookId,localChapterId,bookId,chapterId,"
                                  "content,wordCount,createTime) values(?,?,?,0,0,?,?,?)"));
    // The values must follow the order of the question marks. bookId and chapterId are written as
    // 0 in the statement itself and take no value here, and the word count is the plain length of
    // the text.
    for (const QVariant &value : QVariantList{CPublicManager::getInstance()->authorInfo().uid, chapter->localBookId,
                                             chapter->localId, text, text.size(), time})
        insert.addBindValue(value);
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
}

// The display scale the next window is built with, through the settings
// file the loader writes.
void useScale(double scale)
{
    // The settings object lives in a block of its own because its destructor writes the file,
    // which has to happen before loadDpiScale() reads it. A scale of 1 stores an rheight of 1000,
    // a scale of 1.5 stores 1450. The scale stays for all later windows, so a caller has to set
    // 1.0 again.
    const QString path = DPIAdapter::settingsPath("tests");
    QDir().mkpath(QFileInfo(path).path());
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("system"));
        settings.setValue(QStringLiteral("dpiScale"), scale);
        settings.setValue(QStringLiteral("rheight"), int(900 * scale) + 100);
        settings.endGroup();
    }
    DPIAdapter::getInstance()->loadDpiScale("tests");
}

QPushButton *button(QWidget *parent, const char *name)
{
    return child<QPushButton>(parent, name);
}

} // namespace

// Each test makes its own book, most of them with a writing window on it. init() sets answers for
// dialogs and menus before every test or data row, and cleanup() removes the window and the shared
// state after it. The books and jobs stay in the store for the whole run, so tests compare job
// counts before and after instead of expecting fixed totals.
class TestToolWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void timeMachineListsComparesAndRestores();
    void timeMachineEmptyAndLegend();
    void timeMachineRefusedRestoreChangesNothing();
    void timeMachineQuestionOverItAndKeptVersionListed();

    void recycleBinDetailsAndEmptyPage();
    void recycleBinDeleteSelectsNeighbour_data();
    void recycleBinDeleteSelectsNeighbour();
    void recycleBinDeleteAllAsksFirst_data();
    void recycleBinDeleteAllAsksFirst();
    void recycleBinRecoverAndRefusals();
    void recycleBinButtonsAndEscape();
    void recycleBinRemainingDays_data();
    void recycleBinRemainingDays();

    void writingLockLimits_data();
    void writingLockLimits();
    void writingLockModeSwitch();
    void writingLockStoreFailureKeepsRecord();
    void writingLockOpenerRefuses();
    void writingLockRefusedInTheTutorial();
    void treeRenameReachesTheTab();

    void powerChoiceAfterBothSaves();
    void powerOffersWhatTheSystemAllows_data();
    void powerOffersWhatTheSystemAllows();

    void popUpFramesAndTitles_data();
    void popUpFramesAndTitles();
    void noPlaceholderWindowTitles();

    void remunerationPresetAndRange_data();
    void remunerationPresetAndRange();
    void remunerationButtonStoresRate();

    void randomNamesFirstShow();

    void writingGuideSpotsItsTargets();
    void randomNameKinds_data();
    void randomNameKinds();
    void randomNameCopyTip_data();
    void randomNameCopyTip();
    void randomNameArrowsAndColours();
    void randomNamesEscapeAndOneOfEach_data();
    void randomNamesEscapeAndOneOfEach();

    void cleanupTestCase();

private:
    Session m_session;
    // Both singletons are fetched when the test object is constructed, before initTestCase() has
    // started the session.
    CUiManager *m_ui = CUiManager::getInstance();
    CPublicManager *m_model = CPublicManager::getInstance();
};

void TestToolWindows::initTestCase()
{
    QVERIFY(m_session.start());
    CQssManager::getInstance()->loadCompiledThemes();
    CQssManager::getInstance()->setStyle(Style_Light);
    // The place and technique tables come with the service's name data.
    const QStringList tables = {QStringLiteral("伦敦,巴黎,罗马,维也纳"), QStringLiteral("堡,港,镇,湾"),
                                QStringLiteral("青石,白马,落霞,云梦"), QStringLiteral("山,城,村,关"),
                                QStringLiteral("幽影,星辉,龙脊,霜月"), QStringLiteral("天罡剑诀,玄冥掌,焚天诀"),
                                QStringLiteral("独孤九剑,降龙掌,凌波步"), QStringLiteral("混元功,九转玄功,太虚诀")};
    // Each row holds one whole list, separated by commas, under the types 13 to 20, so the order
    // of the lists matters: the first becomes 13, the last 20. Their lengths matter too, because
    // randomNameKinds() expects 16 names from four names and four suffixes, and 4 or 3 from the
    // single lists.
    for (int i = 0; i < tables.size(); ++i) {
        QSqlQuery insert(QSqlDatabase::database());
        insert.prepare(QStringLiteral("insert into tb_people(type,name) values(?,?)"));
        insert.addBindValue(13 + i);
        insert.addBindValue(tables.at(i));
        QVERIFY(insert.exec());
    }
}

// By default every dialog is answered with 0, which a question takes as "确定", and every menu
// closes without a choice. A test that wants a refusal or a look at the dialog sets its own
// handler, which lasts until the next test starts.
void TestToolWindows::init()
{
    CModalRunner::setHandler([](QDialog *) { return 0; });
    CModalRunner::setMenuHandler([](QMenu *, const QPoint &) { return nullptr; });
}

// Runs after every row, also when a check failed, so a test may leave its window, lock record and
// room status behind. recycleBinDetailsAndEmptyPage() also calls it directly to get rid of its
// first window.
void TestToolWindows::cleanup()
{
    delete m_ui->windows().creation();
    // Objects handed to deleteLater() are destroyed here, not in the middle of the next test when
    // its event loop first runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_model->lockConf() = T_LockConf();
    CSpellingBeeManager::getInstance()->setRoomStatus(SpellingBee_Room_Status(0));
}

void TestToolWindows::cleanupTestCase()
{
    CModalRunner::clearHandler();
    CModalRunner::setMenuHandler(nullptr);
}

// ---- time machine ---------------------------------------------------------------

void TestToolWindows::timeMachineListsComparesAndRestores()
{
    T_Book *book = newBook(QStringLiteral("时光之书"));
    T_Chapter *other = addChapter(book, QStringLiteral("别章"), QStringLiteral("别的"));
    T_Chapter *chapter = addChapter(book, QStringLiteral("第一章"), QStringLiteral("甲乙丙\n丁"));
    // The base lies far enough back that all twelve versions are in the past. They take the times
    // base + 1 to base + 12, and the list is expected to show the ten newest: the first row is
    // base + 12 and the tenth is base + 3, so the two oldest are left out.
    const int base = now() - 10000;
    for (int i = 1; i <= 11; ++i)
        addVersion(chapter, QStringLiteral("旧版%1").arg(i), base + i);
    addVersion(chapter, QStringLiteral("甲丙\n丁戊<b>&"), base + 12);  // the newest
    // A book opened later stands first on the shelf; the restore brings ours back.
    newBook(QStringLiteral("后来的书"));
    Widget_Creation *window = openWritingWindow(book);
    CBookVolumeController *tree = CBookVolumeController::getInstance();
    // The chapter has to be the one in the editor, because the end of the test expects the
    // restored text in the open text field as well as in the store.
    tree->selectChapter(chapter);
    QCOMPARE(m_ui->editor().currentChapter(), chapter);
    const int versionJobsBefore = jobs(1019);

    bool seen = false;
    CModalRunner::setMenuHandler([](QMenu *menu, const QPoint &) -> QAction * {
        for (QAction *action : menu->actions()) {
            if (action->objectName() == QLatin1String("Time Machine"))
                return action;
        }
        return nullptr;
    });
    CModalRunner::setHandler([&](QDialog *dialog) {
        // Restoring raises a question while this handler is still at work on the time machine, so
        // the handler is entered a second time with the question and has to answer it before
        // looking for the time machine.
        if (qobject_cast<ZuMessageBox *>(dialog))
            return 0;  // "确定"
        auto *machine = qobject_cast<Dialog_TimeMachine *>(dialog);
        if (!machine)
            return 0;
        seen = true;
        machine->show();
        auto *list = child<QListView>(machine, "listView");
        auto *count = child<QLabel>(machine, "labelCount");
        auto *right = child<QTextBrowser>(machine, "text_blade_current_content");
        auto *left = child<QTextBrowser>(machine, "text_blade_content");
        // QCOMPARE and QVERIFY leave the function with a plain return, which does not fit a
        // handler that returns int. The checks therefore stand in a lambda without a result, and
        // the handler goes on after it.
        [&]() {
            QCOMPARE(machine->size(), QSize(880, 528));
            QCOMPARE(list->model()->rowCount(), 10);
            QCOMPARE(list->model()->index(0, 0).data().toString(), CCommonHelper::secsToDateTime(quint32(base + 12)));
            QCOMPARE(list->model()->index(9, 0).data().toString(), CCommonHelper::secsToDateTime(quint32(base + 3)));
            QCOMPARE(count->text(), QStringLiteral("版本列表（1/10）"));
            // the author's own "<b>&" shows as typed on both sides
            QVERIFY(left->toPlainText().contains(QStringLiteral("<b>&")));
            // The chapter reads 甲乙丙丁 and the version 甲丙丁戊 followed by the typed signs. What only
            // the chapter has, 乙, is blue; what only the version has is red; the shared words have
            // no colour of their own.
            QCOMPARE(colourRuns(right), (QStringList{QStringLiteral("甲=none"), QStringLiteral("乙=#0000ff"),
                                                     QStringLiteral("丙丁=none"),
                                                     QStringLiteral("戊<b>&=#ff0000")}));
            const QRect third = list->visualRect(list->model()->index(2, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
            QCOMPARE(count->text(), QStringLiteral("版本列表（3/10）"));
            QCOMPARE(machine->selectedIndex(), 2);
            // Row 0 is the text stored last and row 1 is 旧版11, so the third row is 旧版10.
            QCOMPARE(left->toPlainText().trimmed(), QStringLiteral("旧版10"));
            // back to the newest and put it back
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualRect(list->model()->index(0, 0)).center());
            button(machine, "btnRestore")->click();
            // After the restore the chapter and the chosen version are the same text, so no
            // coloured run may be left.
            for (const QString &run : colourRuns(right))
                QVERIFY2(run.endsWith(QLatin1String("=none")), qPrintable(run));
            QCOMPARE(list->model()->rowCount(), 10);
        }();
        return 0;
    });
    tree->showMenu(1, QPoint(), chapter->localVolumeId, chapter->localId, 0, 1);
    QVERIFY(seen);
    const QString restored = QStringLiteral("甲丙\n丁戊<b>&");
    QCOMPARE(chapter->content, restored);
    QCOMPARE(scalar(QStringLiteral("select content from tb_chapter where localId = ?"), {chapter->localId}).toString(),
             restored);
    // The restored text must be queued as a chapter edit exactly once, whichever of the two job
    // types carries it.
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job where jobType in (1016, 1017) and localChapterId = ? "
                                  "and content like ?"),
                   {chapter->localId, QStringLiteral("%丁戊%")}),
             1);
    // One version job more than before, and its content is the text the restore replaced, so the
    // author can get that text back.
    QCOMPARE(jobs(1019), versionJobsBefore + 1);
    QVERIFY(scalar(QStringLiteral("select content from tb_job where jobType = 1019 order by jobId desc limit 1"))
                .toString()
                .contains(QStringLiteral("甲乙丙")));
    // The restored book has moved to the front, ahead of the one created after it.
    QCOMPARE(m_model->bookList().first(), book);
    QCOMPARE(window->getContentWidget()->findChild<QTextEdit *>(QStringLiteral("tedit_creation"))->toPlainText(),
             restored);
    Q_UNUSED(other)
}

void TestToolWindows::timeMachineEmptyAndLegend()
{
    T_Book *book = newBook(QStringLiteral("无版本"));
    T_Chapter *chapter = addChapter(book, QStringLiteral("孤章"), QStringLiteral("只有一版"));
    {
        // The first dialog stands in a block so that it is gone before the version is added. The
        // second one is built afterwards and finds a version to show.
        Dialog_TimeMachine machine(windowKit().toasts, windowKit().editor, chapter, nullptr);
        machine.show();
        auto *pages = child<QStackedWidget>(&machine, "stackedWidget");
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("page_2"));
        QCOMPARE(child<QLabel>(&machine, "labelExplain")->text(), QStringLiteral("这里还没有内容哦 时光机需要在联网情况下使用"));
        QVERIFY(!child<QLabel>(&machine, "labelPixmap")->pixmap()->isNull());
    }
    addVersion(chapter, QStringLiteral("只有一版"), now() - 5);
    Dialog_TimeMachine machine(windowKit().toasts, windowKit().editor, chapter, nullptr);
    machine.show();
    QVERIFY(QTest::qWaitForWindowExposed(&machine));
    // equal texts: nothing coloured
    for (const QString &run : colourRuns(child<QTextBrowser>(&machine, "text_blade_current_content")))
        QVERIFY2(run.endsWith(QLatin1String("=none")), qPrintable(run));
    auto *tips = child<QPushButton>(&machine, "btnTips");
    // Hover events are sent by hand, so the result does not depend on where the real pointer is.
    // The legend's corner is expected 6 pixels to the right of the button's top right corner and
    // 16 above it, and leaving the button hides it.
    QEvent enter(QEvent::HoverEnter);
    QCoreApplication::sendEvent(tips, &enter);
    QVERIFY(machine.legend()->isVisible());
    QCOMPARE(machine.legend()->pos(), tips->mapToGlobal(tips->rect().topRight()) + QPoint(6, -16));
    QEvent leave(QEvent::HoverLeave);
    QCoreApplication::sendEvent(tips, &leave);
    QVERIFY(!machine.legend()->isVisible());
}

void TestToolWindows::timeMachineRefusedRestoreChangesNothing()
{
    T_Book *book = newBook(QStringLiteral("拒绝之书"));
    T_Chapter *chapter = addChapter(book, QStringLiteral("一章"), QStringLiteral("现在的字"));
    addVersion(chapter, QStringLiteral("过去的字"), now() - 50);
    openWritingWindow(book);
    Dialog_TimeMachine machine(windowKit().toasts, windowKit().editor, chapter, nullptr);
    machine.show();
    // The word count and the rendered comparison are noted before the attempt. A refused restore
    // has to leave the chapter in memory and the text on screen as they were, not only the store.
    const int words = chapter->wordCount;
    const QString right = child<QTextBrowser>(&machine, "text_blade_current_content")->toHtml();
    // The store refuses the edit: the chapter's book is not known to it.
    const int bookId = chapter->localBookId;
    // An id that no book has makes the store turn the edit down. The real id returns right after
    // the call, before any check can end the test.
    chapter->localBookId = 987654;
    machine.restoreVersion();
    chapter->localBookId = bookId;
    QCOMPARE(chapter->content, QStringLiteral("现在的字"));
    QCOMPARE(chapter->wordCount, words);
    QCOMPARE(child<QTextBrowser>(&machine, "text_blade_current_content")->toHtml(), right);
    QCOMPARE(lastTip(), QStringLiteral("版本恢复失败，章节内容未改变"));
    // Declined: nothing happens at all.
    CModalRunner::setHandler([](QDialog *) { return 1; });
    const int edits = jobs(1016) + jobs(1017);
    machine.restoreVersion();
    QCOMPARE(chapter->content, QStringLiteral("现在的字"));
    QCOMPARE(jobs(1016) + jobs(1017), edits);
}

// The restore question opens centred over the time machine wherever that
// stands, and the text a restore replaced is listed as the newest version
// at once, the restored version still the one compared.
void TestToolWindows::timeMachineQuestionOverItAndKeptVersionListed()
{
    T_Book *book = newBook(QStringLiteral("居中之书"));
    T_Chapter *chapter = addChapter(book, QStringLiteral("一章"), QStringLiteral("现在的字"));
    const int base = now() - 1000;
    addVersion(chapter, QStringLiteral("更早的字"), base);
    addVersion(chapter, QStringLiteral("过去的字"), base + 10);
    openWritingWindow(book);
    QRect machineFrame;
    QRect questionFrame;
    QStringList titlesAfter;
    QString countAfter;
    int selectedAfter = -1;
    // The scene notes places, titles and counts, and the test compares them after exec() has
    // returned, because a check macro cannot leave a function that returns int.
    CModalRunner::setLoopScene([&](QDialog *dialog) {
        if (auto *question = qobject_cast<ZuMessageBox *>(dialog)) {
            questionFrame = question->frameGeometry();
            return 0;  // "确定"
        }
        auto *machine = qobject_cast<Dialog_TimeMachine *>(dialog);
        if (!machine)
            return 0;
        // Moves the time machine away from where it opened. A question centred on the screen or on
        // the writing window would then miss it by more than the tolerance.
        machine->move(machine->pos() + QPoint(173, 91));
        machineFrame = machine->frameGeometry();
        auto *list = child<QListView>(machine, "listView");
        // Row 1 is the older of the two versions. Restoring one that is not the newest shows
        // whether the selection follows its version when a row is added above it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model()->index(1, 0)).center());
        QTest::mouseClick(button(machine, "btnRestore"), Qt::LeftButton);
        for (int row = 0; row < list->model()->rowCount(); ++row)
            titlesAfter << list->model()->index(row, 0).data().toString();
        countAfter = child<QLabel>(machine, "labelCount")->text();
        selectedAfter = machine->selectedIndex();
        return 0;
    });
    Dialog_TimeMachine machine(windowKit().toasts, windowKit().editor, chapter, nullptr);
    CModalRunner::exec(&machine);
    CModalRunner::setHandler([](QDialog *) { return 0; });

    QVERIFY(machineFrame.isValid() && questionFrame.isValid());
    // Sums the distances across and down, so 4 pixels in all are allowed for rounding and window
    // frames.
    const QPoint offset = questionFrame.center() - machineFrame.center();
    QVERIFY2(offset.manhattanLength() <= 4, qPrintable(QStringLiteral("question %1,%2 over machine %3,%4")
                                                            .arg(questionFrame.center().x()).arg(questionFrame.center().y())
                                                            .arg(machineFrame.center().x()).arg(machineFrame.center().y())));
    QCOMPARE(chapter->content, QStringLiteral("更早的字"));
    // Two versions were stored and the restore adds the replaced text on top. The restored
    // version, dated base, moves from the second row to the third, which is why the index is
    // expected to be 2 and the count to read 3/3.
    QCOMPARE(titlesAfter.size(), 3);
    QCOMPARE(titlesAfter.at(2), CCommonHelper::secsToDateTime(quint32(base)));
    QVERIFY(titlesAfter.at(0) != CCommonHelper::secsToDateTime(quint32(base + 10)));
    QCOMPARE(selectedAfter, 2);
    QCOMPARE(countAfter, QStringLiteral("版本列表（3/3）"));
}

// ---- recycle bin ---------------------------------------------------------------

namespace {

// The pointers to the window and its list belong to the writing window, so they hold until
// cleanup() deletes it. The list of recycled chapters is filled once in creation order and does
// not follow later restores or deletes; tests note an id before they delete its chapter.
struct Bin
{
    T_Book *book = nullptr;
    QList<T_Chapter *> recycled;
    Widget_RecycleBin *window = nullptr;
    QListView *list = nullptr;

    QString label(const char *name) const { return child<QLabel>(window, name)->text(); }
    QString page() const { return child<QStackedWidget>(window, "stackedWidget")->currentWidget()->objectName(); }
    int currentRow() const { return list->currentIndex().row(); }
    // Each row's data is a packed list item, so the name has to be taken out of it before it can
    // be compared.
    QStringList rowNames() const
    {
        QStringList names;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            names << ChapterListModel::itemFrom(list->model()->index(row, 0).data()).name;
        return names;
    }
};

// A book with `count` recycled chapters and one live one, its writing
// window, and the bin opened by the tree's recycle request.
Bin openBin(int count, const QString &bookName)
{
    // The chapters are recycled before the window is opened, so the bin finds them all on its
    // first show. The first has the text "ab", a line break and "cd", which the bin counts as 5
    // words because the break is counted too.
    Bin bin;
    bin.book = newBook(bookName);
    addChapter(bin.book, QStringLiteral("留下"), QStringLiteral("正文"));
    for (int i = 1; i <= count; ++i) {
        T_Chapter *chapter = addChapter(bin.book, QStringLiteral("废章%1").arg(i), i == 1 ? QStringLiteral("ab\ncd") : QStringLiteral("内容%1").arg(i));
        recycle(chapter);
        // Known to the service, so that a delete for good is queued for it.
        chapter->chapterId = 90000 + chapter->localId;
        bin.recycled << chapter;
    }
    Widget_Creation *window = openWritingWindow(bin.book);
    CBookVolumeController::getInstance()->openRecycleBin();
    bin.window = window->getLeftWidget()->recycleBin();
    bin.list = child<QListView>(bin.window, "recycle_listview");
    return bin;
}

} // namespace

void TestToolWindows::recycleBinDetailsAndEmptyPage()
{
    Bin empty = openBin(0, QStringLiteral("空回收站"));
    QVERIFY(empty.window->isVisible());
    QCOMPARE(empty.page(), QStringLiteral("page_2"));
    for (const char *name : {"label_creatTime", "label_wordCount", "label_DateTime", "label_volumeName"})
        QVERIFY(empty.label(name).isEmpty());
    QCOMPARE(empty.label("labelExplain"), QStringLiteral("这里还没有内容哦"));
    // Ends the first writing window so that the second book gets its own. The widgets in the first
    // Bin are gone with it and must not be used below.
    cleanup();

    Bin bin = openBin(2, QStringLiteral("有回收"));
    T_Chapter *first = bin.recycled.first();
    QCOMPARE(bin.window->size(), QSize(828, 528));
    QCOMPARE(bin.page(), QStringLiteral("page"));
    QCOMPARE(bin.currentRow(), 0);
    QCOMPARE(bin.label("label_creatTime"),
             QStringLiteral("创建时间 : ") + CCommonHelper::secsToDateTime(quint32(first->createTime)));
    QCOMPARE(bin.label("label_wordCount"), QStringLiteral("5 字"));
    QCOMPARE(bin.label("label_DateTime"), QStringLiteral("剩余30天"));
    QCOMPARE(bin.label("label_volumeName"), bin.book->volumeList.first()->volumeName);
    QCOMPARE(child<QTextBrowser>(bin.window, "textEdit_recycle")->toPlainText(), QStringLiteral("ab\ncd"));
    // A chapter whose volume is gone shows no volume name.
    T_Chapter *second = bin.recycled.at(1);
    const int volume = second->localVolumeId;
    // No volume of the book has this id. Choosing the chapter again makes the bin fill its labels
    // anew, and the true id is put back afterwards.
    second->localVolumeId = 4242;
    bin.window->onMousePressedByLeftBtn(second->localId);
    QVERIFY(bin.label("label_volumeName").isEmpty());
    second->localVolumeId = volume;
    // The menu opens on a right press over a row, on that row's chapter.
    bin.window->onMousePressedByRightBtn(first->localId, 0);
    QVERIFY(bin.window->menu()->isVisible());
    QCOMPARE(bin.window->currentChapter(), first);
    bin.window->menu()->hide();
}

// The chapter after the deleted one is chosen next. The last row has none after it and falls back
// to the one above, and the only row leaves the empty page.
void TestToolWindows::recycleBinDeleteSelectsNeighbour_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("selected");  // empty: the empty page
    QTest::newRow("last selects the one above") << 3 << 2 << QStringLiteral("废章2");
    QTest::newRow("middle selects the one after") << 3 << 1 << QStringLiteral("废章3");
    QTest::newRow("first selects the one after") << 3 << 0 << QStringLiteral("废章2");
    QTest::newRow("only row shows the empty page") << 1 << 0 << QString();
}

void TestToolWindows::recycleBinDeleteSelectsNeighbour()
{
    QFETCH(int, count);
    QFETCH(int, row);
    QFETCH(QString, selected);
    Bin bin = openBin(count, QStringLiteral("删除之书%1%2").arg(count).arg(row));
    // Noted first, because the chapter is gone once it has been deleted and the store is asked for
    // this id afterwards.
    const int deletedId = bin.recycled.at(row)->localId;
    bin.window->onMousePressedByLeftBtn(deletedId);
    int questions = 0;
    CModalRunner::setHandler([&](QDialog *dialog) {
        questions += qobject_cast<ZuMessageBox *>(dialog) ? 1 : 0;
        return 0;
    });
    // One delete job is expected because openBin() gave the chapter a service id. The question
    // must come exactly once.
    const int deletes = jobs(1011);
    bin.window->deleteCurrent();
    QCOMPARE(questions, 1);
    QCOMPARE(jobs(1011), deletes + 1);
    // The qualified name is needed here: the local number called count hides the function of the
    // same name.
    QCOMPARE(StoreQueries::count(QStringLiteral("select count(*) from tb_chapter where localId = ?"), {deletedId}), 0);
    QCOMPARE(bin.list->model()->rowCount(), count - 1);
    if (selected.isEmpty()) {
        QCOMPARE(bin.page(), QStringLiteral("page_2"));
        QVERIFY(bin.label("label_creatTime").isEmpty());
        QVERIFY(!bin.window->currentChapter());
    } else {
        QCOMPARE(bin.window->currentChapter()->name, selected);
        QCOMPARE(bin.rowNames().at(bin.currentRow()), selected);
    }
}

void TestToolWindows::recycleBinDeleteAllAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("confirmed") << 0;
    QTest::newRow("declined") << 1;
}

void TestToolWindows::recycleBinDeleteAllAsksFirst()
{
    QFETCH(int, answer);
    Bin bin = openBin(3, QStringLiteral("全删%1").arg(answer));
    const QList<int> ids = {bin.recycled.at(0)->localId, bin.recycled.at(1)->localId, bin.recycled.at(2)->localId};
    CModalRunner::setHandler([&](QDialog *) { return answer; });
    const int deletes = jobs(1011);
    // Remembers the newest job, so that the query further down reads only the jobs this Delete All
    // adds and not those of earlier rows.
    const qint64 firstJob = scalar(QStringLiteral("select ifnull(max(jobId), 0) from tb_job")).toLongLong();
    bin.window->deleteAll();
    // A refused question leaves the queue, the list on screen and the book's own recycle list
    // untouched.
    if (answer != 0) {
        QCOMPARE(jobs(1011), deletes);
        QCOMPARE(bin.list->model()->rowCount(), 3);
        QCOMPARE(bin.book->recycleChapterList.size(), 3);
        return;
    }
    QCOMPARE(jobs(1011), deletes + 3);
    QList<int> order;
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(QStringLiteral("select localChapterId from tb_job where jobType = 1011 and jobId > ? order by jobId"));
    query.addBindValue(firstJob);
    QVERIFY(query.exec());
    while (query.next())
        order << query.value(0).toInt();
    // The deletes must be queued in the order in which the chapters stood in the bin.
    QCOMPARE(order, ids);
    QCOMPARE(bin.page(), QStringLiteral("page_2"));
    QVERIFY(bin.book->recycleChapterList.isEmpty());
}

void TestToolWindows::recycleBinRecoverAndRefusals()
{
    Bin bin = openBin(3, QStringLiteral("恢复之书"));
    const QList<T_Chapter *> chapters = bin.recycled;
    // Recovering the first of three selects the former second.
    bin.window->recoverCurrent();
    QCOMPARE(bin.window->currentChapter(), chapters.at(1));
    QCOMPARE(bin.currentRow(), 0);
    QVERIFY(bin.book->chapterList.contains(chapters.at(0)));
    QCOMPARE(scalar(QStringLiteral("select status from tb_chapter where localId = ?"), {chapters.at(0)->localId}).toInt(), 1);

    // A delete the store refuses keeps its row and its chapter.
    T_Chapter *refused = chapters.at(1);
    const int bookId = refused->localBookId;
    // With an unknown book id the store refuses this chapter and no other. The same change is used
    // again for Delete All, where the chapter behind it must still be deleted.
    refused->localBookId = 987654;
    bin.window->deleteCurrent();
    refused->localBookId = bookId;
    QCOMPARE(bin.rowNames(), (QStringList{QStringLiteral("废章2"), QStringLiteral("废章3")}));
    QCOMPARE(bin.window->currentChapter(), refused);
    QCOMPARE(lastTip(), QStringLiteral("章节删除失败"));

    // Delete All walks a snapshot: the refused chapter is tried once and stays.
    refused->localBookId = 987654;
    const int deletes = jobs(1011);
    bin.window->deleteAll();
    refused->localBookId = bookId;
    // Only the chapter the store accepts queues a job, so the count rises by one and 废章2 is left
    // alone in the bin.
    QCOMPARE(jobs(1011), deletes + 1);
    QCOMPARE(bin.rowNames(), QStringList{QStringLiteral("废章2")});
    QCOMPARE(bin.page(), QStringLiteral("page"));

    // Recover All empties the bin; on an empty bin it calls nothing.
    bin.window->recoverAll();
    QCOMPARE(bin.page(), QStringLiteral("page_2"));
    QVERIFY(bin.book->recycleChapterList.isEmpty());
    // The second Recover All finds nothing to restore and may queue no further restore job.
    const int restores = jobs(1010);
    bin.window->recoverAll();
    QCOMPARE(jobs(1010), restores);
    QCOMPARE(bin.page(), QStringLiteral("page_2"));
}

// Restoring and deleting are buttons in sight, not only a right click's
// menu; Escape closes the window.
void TestToolWindows::recycleBinButtonsAndEscape()
{
    Bin bin = openBin(3, QStringLiteral("按钮之书"));
    // Keyboard focus goes to the active window, so the focus checks have to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(bin.window));
    // The window has the keyboard as it opens; Escape closes it.
    const auto binHasFocus = [&bin]() {
        QWidget *focused = QApplication::focusWidget();
        return focused && (focused == bin.window || bin.window->isAncestorOf(focused));
    };
    QTRY_VERIFY2(binHasFocus(), QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    QWidget *focused = QApplication::focusWidget();
    // The key goes to the widget that holds the focus, as a typed key would, and must find its way
    // from there to the window.
    QTest::keyClick(focused, Qt::Key_Escape);
    QVERIFY(!bin.window->isVisible());
    // Closing only hid the window: the same pointer is used again and is expected to be visible
    // after the bin is reopened.
    CBookVolumeController::getInstance()->openRecycleBin();
    QVERIFY(bin.window->isVisible());
    const QList<T_Chapter *> chapters = bin.recycled;
    // Gives the button only if it exists, is visible and has the expected caption, so one check
    // covers all three. Inside this test it hides the helper function of the same name.
    const auto button = [&bin](const char *name, const QString &text) {
        auto *found = child<QPushButton>(bin.window, name);
        return found && found->isVisible() && found->text() == text ? found : nullptr;
    };
    QVERIFY(button("btnRecover", QStringLiteral("恢复")));
    QVERIFY(button("btnDelete", QStringLiteral("删除")));
    QVERIFY(button("btnRecoverAll", QStringLiteral("全部恢复")));
    QVERIFY(button("btnDeleteAll", QStringLiteral("全部删除")));

    QTest::mouseClick(button("btnRecover", QStringLiteral("恢复")), Qt::LeftButton);
    QVERIFY(bin.book->chapterList.contains(chapters.at(0)));
    QCOMPARE(scalar(QStringLiteral("select status from tb_chapter where localId = ?"), {chapters.at(0)->localId}).toInt(), 1);
    QCOMPARE(bin.window->currentChapter(), chapters.at(1));

    CModalRunner::setHandler([](QDialog *) { return 0; });
    const int deletedId = chapters.at(1)->localId;
    QTest::mouseClick(button("btnDelete", QStringLiteral("删除")), Qt::LeftButton);
    QCOMPARE(StoreQueries::count(QStringLiteral("select count(*) from tb_chapter where localId = ?"), {deletedId}), 0);
    QCOMPARE(bin.rowNames(), QStringList{QStringLiteral("废章3")});

    QTest::mouseClick(button("btnRecoverAll", QStringLiteral("全部恢复")), Qt::LeftButton);
    QVERIFY(bin.book->recycleChapterList.isEmpty());
    QCOMPARE(bin.page(), QStringLiteral("page_2"));
}

// The bin keeps a chapter for 2592000 seconds, which is 30 days of 86400. A day that has begun
// counts whole: after one second 2591999 are left and 30 is shown, and with one second left it is
// still 1. From the limit on the result stays 0 and does not turn negative.
void TestToolWindows::recycleBinRemainingDays_data()
{
    QTest::addColumn<qint64>("age");
    QTest::addColumn<int>("days");
    QTest::newRow("just now") << qint64(0) << 30;
    QTest::newRow("one second") << qint64(1) << 30;
    QTest::newRow("one day") << qint64(86400) << 29;
    QTest::newRow("last second") << qint64(2592000 - 1) << 1;
    QTest::newRow("expired") << qint64(2592000) << 0;
    QTest::newRow("long gone") << qint64(9000000) << 0;
}

void TestToolWindows::recycleBinRemainingDays()
{
    QFETCH(qint64, age);
    QFETCH(int, days);
    // A fixed moment is used, and both times are passed in, so the clock of the machine has no
    // part in the result.
    const qint64 recycled = 1700000000;
    QCOMPARE(Widget_RecycleBin::remainingDays(recycled, recycled + age), days);
}

// ---- writing lock and power ---------------------------------------------------------

void TestToolWindows::writingLockLimits_data()
{
    // Each limit is tried on both sides. Both ends belong to the allowed range: 1000 to 200000
    // words, and 10 to 1440 minutes.
    QTest::addColumn<bool>("byTime");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");
    const QString words = QStringLiteral("锁定字数最少1000字，最多20万字");
    QTest::newRow("999 words") << false << "999" << false;
    QTest::newRow("1000 words") << false << "1000" << true;
    QTest::newRow("200000 words") << false << "200000" << true;
    QTest::newRow("200001 words") << false << "200001" << false;
    QTest::newRow("9 minutes") << true << "9" << false;
    QTest::newRow("10 minutes") << true << "10" << true;
    QTest::newRow("1440 minutes") << true << "1440" << true;
    QTest::newRow("1441 minutes") << true << "1441" << false;
}

void TestToolWindows::writingLockLimits()
{
    QFETCH(bool, byTime);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    T_Book *book = newBook(QStringLiteral("锁%1").arg(value));
    addChapter(book, QStringLiteral("章"), QStringLiteral("字"));
    openWritingWindow(book);
    Dialog_WritingLock dialog(windowKit().toasts);
    QCOMPARE(dialog.size(), QSize(372, 322));
    // Confirm is off while the field still holds its first 0 and is on for any typed number, even
    // one out of range. The limits are checked when it is pressed, and then a tip gives the
    // reason.
    QVERIFY(!button(&dialog, "btnConfirm")->isEnabled());
    if (byTime)
        QTest::mouseClick(child<QRadioButton>(&dialog, "radioButtonTime"), Qt::LeftButton);
    QLineEdit *field = child<QLineEdit>(&dialog, byTime ? "lineEditTime" : "lineEditWords");
    // The field starts with 0, which would otherwise stay in front of the typed digits.
    field->clear();
    QTest::keyClicks(field, value);
    QVERIFY(button(&dialog, "btnConfirm")->isEnabled());
    button(&dialog, "btnConfirm")->click();
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    const int uid = m_model->authorInfo().uid;
    const QVariantList stored = {
        scalar(QStringLiteral("select lockType from tb_lock where uid = ?"), {uid}),
        scalar(QStringLiteral("select lockWords from tb_lock where uid = ?"), {uid}),
        scalar(QStringLiteral("select lockTime from tb_lock where uid = ?"), {uid})};
    if (accepted) {
        // The values are type, words and minutes. The kind that was not chosen is stored as 0, so
        // 1440 minutes give 2, 0, 1440 and 1000 words give 1, 1000, 0.
        const QVariantList expected = byTime ? QVariantList{2, 0, value.toInt()} : QVariantList{1, value.toInt(), 0};
        QCOMPARE(stored.at(0).toInt(), expected.at(0).toInt());
        QCOMPARE(stored.at(1).toInt(), expected.at(1).toInt());
        QCOMPARE(stored.at(2).toInt(), expected.at(2).toInt());
        QCOMPARE(m_model->lockConf().lockType, expected.at(0).toInt());
    } else {
        QCOMPARE(m_model->lockConf().lockType, 0);
        QCOMPARE(lastTip(), byTime ? QStringLiteral("锁定时间最小10分钟，最大24小时")
                                   : QStringLiteral("锁定字数最少1000字，最多20万字"));
    }
    // cleanup() resets only the record in memory. The stored one is emptied here, so that the next
    // row does not read the lock of this one.
    QVERIFY(CJobManager::getInstance()->updateWriteLock(T_LockConf(), uid));
}

void TestToolWindows::writingLockModeSwitch()
{
    Dialog_WritingLock dialog(windowKit().toasts);
    auto *words = child<QLineEdit>(&dialog, "lineEditWords");
    auto *minutes = child<QLineEdit>(&dialog, "lineEditTime");
    auto *confirm = button(&dialog, "btnConfirm");
    QCOMPARE(words->text(), QStringLiteral("0"));
    QVERIFY(!minutes->isEnabled());
    words->clear();
    QTest::keyClicks(words, QStringLiteral("5000"));
    QVERIFY(confirm->isEnabled());
    // Changing the kind sets the field left behind to 0 and disables it. Confirm goes off too,
    // because the newly enabled field holds no number above 0 yet.
    QTest::mouseClick(child<QRadioButton>(&dialog, "radioButtonTime"), Qt::LeftButton);
    QCOMPARE(words->text(), QStringLiteral("0"));
    QVERIFY(!words->isEnabled());
    QVERIFY(minutes->isEnabled());
    QVERIFY(!confirm->isEnabled());
    QTest::keyClicks(minutes, QStringLiteral("3"));
    QVERIFY(confirm->isEnabled());
    // The 3 was typed beside the 0 already in the field, so it takes two steps back to empty it.
    QTest::keyClick(minutes, Qt::Key_Backspace);
    QTest::keyClick(minutes, Qt::Key_Backspace);
    QVERIFY(!confirm->isEnabled());
    QTest::keyClicks(minutes, QStringLiteral("a"));  // the validator takes digits only
    QVERIFY(minutes->text().isEmpty());
    QTest::mouseClick(child<QRadioButton>(&dialog, "radioButtonWords"), Qt::LeftButton);
    QCOMPARE(minutes->text(), QStringLiteral("0"));
    QVERIFY(!minutes->isEnabled());
    QVERIFY(!confirm->isEnabled());
}

void TestToolWindows::writingLockStoreFailureKeepsRecord()
{
    T_Book *book = newBook(QStringLiteral("锁败"));
    addChapter(book, QStringLiteral("章"), QStringLiteral("字"));
    openWritingWindow(book);
    QSqlQuery query(QSqlDatabase::database());
    // Taking the table away makes the save fail in the store itself. It gets its name back right
    // after the click and before the checks, since a check that failed first would leave every
    // later test without the table.
    QVERIFY(query.exec(QStringLiteral("alter table tb_lock rename to tb_lock_away")));
    Dialog_WritingLock dialog(windowKit().toasts);
    dialog.show();
    auto *words = child<QLineEdit>(&dialog, "lineEditWords");
    words->clear();
    QTest::keyClicks(words, QStringLiteral("3000"));
    button(&dialog, "btnConfirm")->click();
    QVERIFY(query.exec(QStringLiteral("alter table tb_lock_away rename to tb_lock")));
    // The author can try again: the dialog stays open and is not accepted, and the record in
    // memory still has no lock, so the window does not act as locked while nothing is stored.
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.result() != QDialog::Accepted);
    QCOMPARE(m_model->lockConf().lockType, 0);
    QCOMPARE(m_model->lockConf().lockWords, 0);
    QCOMPARE(lastTip(), QStringLiteral("锁定设置保存失败"));
}

void TestToolWindows::writingLockOpenerRefuses()
{
    T_Book *book = newBook(QStringLiteral("锁门"));
    addChapter(book, QStringLiteral("章"), QStringLiteral("字"));
    Widget_Creation *window = openWritingWindow(book);
    Widget_Creation_Content *content = window->getContentWidget();
    int dialogs = 0;
    CModalRunner::setHandler([&](QDialog *dialog) {
        dialogs += qobject_cast<Dialog_WritingLock *>(dialog) ? 1 : 0;
        return int(QDialog::Rejected);
    });
    // Two states are tried in turn, a room status of 3 and a lock that is already set. Each has to
    // keep the dialog from opening, and the first also tells the author why.
    CSpellingBeeManager::getInstance()->setRoomStatus(SpellingBee_Room_Status(3));
    content->openWritingLock();
    QCOMPARE(dialogs, 0);
    QCOMPARE(lastTip(), QStringLiteral("比赛中无法进入小黑屋"));
    CSpellingBeeManager::getInstance()->setRoomStatus(SpellingBee_Room_Status(0));
    m_model->lockConf().lockType = 1;
    content->openWritingLock();
    QCOMPARE(dialogs, 0);
    m_model->lockConf().lockType = 0;
    content->openWritingLock();
    // With both states cleared the same call opens the dialog. This shows that the refusals came
    // from those states, and rejecting the dialog leaves the window unlocked.
    QCOMPARE(dialogs, 1);
    QVERIFY(!m_ui->lock().isLocked());
}

// The tutorial notebook takes no typing, so a lock ended by words would
// never end there: F9 does not open the lock dialog.
void TestToolWindows::writingLockRefusedInTheTutorial()
{
    T_Book *book = newBook(QStringLiteral("教程"));
    addChapter(book, QStringLiteral("章"), QStringLiteral("字"));
    // This book id marks the tutorial notebook. It is set before the window is opened and put back
    // to 0 at the end.
    book->bookId = -1024;
    Widget_Creation *window = openWritingWindow(book);
    int dialogs = 0;
    CModalRunner::setHandler([&](QDialog *dialog) {
        dialogs += qobject_cast<Dialog_WritingLock *>(dialog) ? 1 : 0;
        return int(QDialog::Rejected);
    });
    // Goes through the key instead of the opener, so the path from the shortcut to the refusal is
    // tested as well.
    QTest::keyClick(window, Qt::Key_F9);
    QCOMPARE(dialogs, 0);
    QVERIFY(!m_ui->lock().isLocked());
    QCOMPARE(lastTip(), QStringLiteral("教程笔记本不能开启写作锁，请在自己的书里开启"));
    book->bookId = 0;
}

// A rename in the tree (the name field's Return calls the controller)
// reaches the chapter's tab at once, also for an open chapter that is not
// the one shown.
void TestToolWindows::treeRenameReachesTheTab()
{
    T_Book *book = newBook(QStringLiteral("改名"));
    T_Chapter *first = addChapter(book, QStringLiteral("第1章"), QStringLiteral("一"));
    T_Chapter *second = addChapter(book, QStringLiteral("第2章"), QStringLiteral("二"));
    Widget_Creation *window = openWritingWindow(book);
    // Opens both chapters as tabs. The second stays the one shown, so the renamed chapter has a
    // tab but is not in the editor.
    m_ui->editor().refreshChapter(book, first);
    m_ui->editor().refreshChapter(book, second);
    Widget_Creation_Top *top = window->getTopWidget();
    CTabButton *tab = top->tabOf(first);
    QVERIFY(tab && tab->isVisibleTo(top));
    QCOMPARE(window->getContentWidget()->getCurrentChapter(), second);
    CBookVolumeController::getInstance()->changeChapterName(first->localVolumeId, first->localId, 0,
                                                            QStringLiteral("树上改名"));
    QCOMPARE(first->name, QStringLiteral("树上改名"));
    QCOMPARE(scalar(QStringLiteral("select name from tb_chapter where localId = ?"), {first->localId}).toString(),
             QStringLiteral("树上改名"));
    // A tab may shorten a long name to fit, so the text is compared with what the tab itself makes
    // of the new name. The other tab must keep its own.
    QCOMPARE(tab->text(), tab->elidedTitle(QStringLiteral("树上改名")));
    QCOMPARE(top->tabOf(second)->text(), top->tabOf(second)->elidedTitle(QStringLiteral("第2章")));
}

namespace {
int g_chapterSaves = 0;
int g_userSaves = 0;
// A message handler is a plain function and can capture nothing, so what it notes has to live
// outside the test. The list is cleared before each use.
QStringList g_order;
QtMessageHandler g_previous = nullptr;
// Learns the order of the steps from the program's log lines, so rewording
// "CUiManager::saveChapter", "power action" or "power choice" makes the test blind. Debug and info
// lines are swallowed here; warnings and worse still go to the handler that was there before.
void countSaves(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message == QLatin1String("CUiManager::saveChapter"))
        g_order << QStringLiteral("chapter");
    if (message.startsWith(QLatin1String("power action")) || message.startsWith(QLatin1String("power choice")))
        g_order << QStringLiteral("choice");
    if (type != QtDebugMsg && type != QtInfoMsg && g_previous)
        g_previous(type, context, message);
}
} // namespace

void TestToolWindows::powerChoiceAfterBothSaves()
{
    T_Book *book = newBook(QStringLiteral("关机"));
    addChapter(book, QStringLiteral("章"), QStringLiteral("字"));
    Widget_Creation *window = openWritingWindow(book);
    // The recorder is handed over to CPowerActions, and the plain pointer is kept to read what was
    // asked of it. It stands in for the real actions, so the machine running the test is not shut
    // down. The pointer may be used until setInstance() is called again.
    auto recording = std::make_unique<CRecordingPowerActions>();
    CRecordingPowerActions *power = recording.get();
    CPowerActions::setInstance(std::move(recording));
    // Puts the top bar into its locked state, where the power button belongs.
    m_model->lockConf().lockType = 1;
    window->setPanelLayout();
    // The user data save stamps tb_sys; the chapter save logs itself.
    QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("update tb_sys set lastTime = 0"));
    g_order.clear();
    // Installed just before the click and taken off right after it, so that only the messages of
    // this one click are noted.
    g_previous = qInstallMessageHandler(countSaves);
    int shown = 0;
    CModalRunner::setHandler([&](QDialog *dialog) {
        auto *reboot = qobject_cast<Dialog_Reboot *>(dialog);
        if (!reboot)
            return 0;
        ++shown;
        [&]() {
            QCOMPARE(reboot->size(), QSize(354, 208));
            QCOMPARE(reboot->choice(), 0);
        }();
        // The dialog opens with choice 0 and is accepted as it stands, which has to end in a
        // shutdown.
        return int(QDialog::Accepted);
    });
    button(window->getTopWidget(), "btnReboot")->click();
    qInstallMessageHandler(g_previous);
    QCOMPARE(shown, 1);
    QCOMPARE(power->done, QStringList{QStringLiteral("shutdown")});
    // The first step noted must be the chapter's save. If the power action came first, the machine
    // could go down with unsaved text.
    QCOMPARE(g_order.first(), QStringLiteral("chapter"));

    // Its close button runs nothing.
    power->done.clear();
    CModalRunner::setHandler([&](QDialog *dialog) {
        if (auto *reboot = qobject_cast<Dialog_Reboot *>(dialog)) {
            reboot->show();
            // Emits the title bar's close signal, then hands back the result the dialog has set
            // for itself, so the dialog decides what closing means. Nothing may be recorded then.
            child<CBaseTitleBar>(reboot, "widgetTitle")->sig_close();
            return reboot->result();
        }
        return 0;
    });
    button(window->getTopWidget(), "btnReboot")->click();
    QVERIFY(power->done.isEmpty());
    CPowerActions::setInstance(nullptr);
}

// The numbers name the choices: 0 is shutting down, 1 restarting, 2 sleeping, and -1 is no choice.
// "offered" is what the system says it can do, while "refused" is what it turns down once asked,
// so the last row offers a shutdown and still fails.
void TestToolWindows::powerOffersWhatTheSystemAllows_data()
{
    QTest::addColumn<QList<int>>("offered");
    QTest::addColumn<QList<int>>("refused");
    QTest::addColumn<QList<bool>>("enabled"); // shut down, restart, sleep
    QTest::addColumn<int>("picked");
    QTest::addColumn<QStringList>("done");
    QTest::addColumn<QString>("tip");
    QTest::newRow("all offered") << QList<int>{0, 1, 2} << QList<int>{} << QList<bool>{true, true, true} << 0
                                 << QStringList{QStringLiteral("shutdown")} << QString();
    QTest::newRow("sleep only") << QList<int>{2} << QList<int>{} << QList<bool>{false, false, true} << 2
                                << QStringList{QStringLiteral("sleep")} << QString();
    QTest::newRow("nothing offered") << QList<int>{} << QList<int>{} << QList<bool>{false, false, false} << -1
                                     << QStringList{} << QStringLiteral("refused");
    QTest::newRow("refused when asked") << QList<int>{0, 1, 2} << QList<int>{0} << QList<bool>{true, true, true}
                                        << 0 << QStringList{} << QStringLiteral("refused");
}

// The dialog lets the author pick only what the system allows, and a refusal
// is told to the author instead of passing for success.
void TestToolWindows::powerOffersWhatTheSystemAllows()
{
    QFETCH(QList<int>, offered);
    QFETCH(QList<int>, refused);
    QFETCH(QList<bool>, enabled);
    QFETCH(int, picked);
    QFETCH(QStringList, done);
    QFETCH(QString, tip);
    T_Book *book = newBook(QStringLiteral("电源"));
    addChapter(book, QStringLiteral("章"), QStringLiteral("字"));
    Widget_Creation *window = openWritingWindow(book);
    auto recording = std::make_unique<CRecordingPowerActions>();
    CRecordingPowerActions *power = recording.get();
    power->offered = QSet<int>(offered.begin(), offered.end());
    power->refused = QSet<int>(refused.begin(), refused.end());
    CPowerActions::setInstance(std::move(recording));
    m_model->lockConf().lockType = 1;
    window->setPanelLayout();
    QList<bool> seenEnabled;
    // Starts at a value that is no choice and not the -1 for none either, so a handler that did
    // not run cannot look like a result.
    int seenPick = -2;
    bool confirmEnabled = false;
    CModalRunner::setHandler([&](QDialog *dialog) {
        auto *reboot = qobject_cast<Dialog_Reboot *>(dialog);
        if (!reboot)
            return 0;
        for (const char *name : {"radioButton_shutdown", "radioButton_reboot", "radioButton_sleep"})
            seenEnabled << child<QRadioButton>(reboot, name)->isEnabled();
        seenPick = reboot->choice();
        confirmEnabled = button(reboot, "btnConfirm")->isEnabled();
        // Accepts the dialog even where Confirm is disabled. The row with nothing offered thus
        // hands on the choice -1, and the author must be told about the refusal there too.
        return int(QDialog::Accepted);
    });
    button(window->getTopWidget(), "btnReboot")->click();
    QCOMPARE(seenEnabled, enabled);
    QCOMPARE(seenPick, picked);
    QCOMPARE(confirmEnabled, picked >= 0);
    QCOMPARE(power->done, done);
    if (!tip.isEmpty())
        QCOMPARE(lastTip(), tip);
    CPowerActions::setInstance(nullptr);
}

// ---- frames and titles of the pop-ups ------------------------------------------------

namespace {

// Names that a form gets when nobody has set one. Both title tests use the list, one on the
// finished windows and one on the form files.
const QStringList kPlaceholderTitles{QStringLiteral("Dialog"), QStringLiteral("Form"),
                                     QStringLiteral("InkfarnWriting")};

} // namespace

void TestToolWindows::popUpFramesAndTitles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("blended");
    QTest::addColumn<bool>("softShadow"); // false: the shadow is in the window's pictures
    const QList<QPair<QString, bool>> kinds{
        {QStringLiteral("power"), true},       {QStringLiteral("confirmation"), true},
        {QStringLiteral("create book"), true}, {QStringLiteral("time machine"), true},
        {QStringLiteral("recycle bin"), true}, {QStringLiteral("search"), true},
        {QStringLiteral("note"), true},        {QStringLiteral("note list"), true},
        {QStringLiteral("tool pop-up"), false}};
    // Nine kinds of window with and without blending give 18 rows. The kind is also the name
    // makePopUp() is called with, so the two have to agree.
    for (const auto &kind : kinds) {
        for (const bool blended : {true, false}) {
            const QString row = kind.first + (blended ? QStringLiteral(", blended") : QStringLiteral(", not blended"));
            QTest::newRow(qPrintable(row)) << kind.first << blended << kind.second;
        }
    }
}

// With a window system that blends, a pop-up keeps its see-through shadow
// margin; without one that margin would show as a black frame, so the window
// is opaque, draws no shadow and is cut to its panel. Either way the task bar
// names it as its title bar does.
void TestToolWindows::popUpFramesAndTitles()
{
    QFETCH(QString, kind);
    QFETCH(bool, blended);
    QFETCH(bool, softShadow);
    CWindowTitles::install();
    T_Book *book = newBook(QStringLiteral("边框"));
    T_Chapter *chapter = addChapter(book, QStringLiteral("章"), QStringLiteral("字"));
    // The answer is forced only while the window is built, which is when it decides on its shadow
    // and its mask. It is released before the first check, so a failure cannot carry it into other
    // tests.
    CCompositingProbe::setAnswer(blended);
    std::unique_ptr<QWidget> window(makePopUp(kind, chapter));
    CCompositingProbe::setAnswer(std::nullopt);
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    const int shadows = window->findChildren<QGraphicsDropShadowEffect *>().size();
    QCOMPARE(window->testAttribute(Qt::WA_TranslucentBackground), blended);
    // With blending the window keeps its whole rectangle and has no mask. The tool pop-up has no
    // shadow effect even then, because its shadow is part of its pictures.
    if (blended) {
        QCOMPARE(shadows > 0, softShadow);
        QVERIFY(window->mask().isEmpty());
    } else {
        QCOMPARE(shadows, 0);
        // The mask has to leave out the corner, which lies in the shadow margin, and keep the
        // middle, which lies in the panel. An empty mask would mean that the window is not cut at
        // all.
        const QRegion shown = window->mask();
        QVERIFY2(!shown.isEmpty(), "the window is not cut to its panel");
        QVERIFY2(!shown.contains(QPoint(0, 0)), "the corner of the margin still shows");
        QVERIFY(shown.contains(window->rect().center()));
    }

    const QString title = window->windowTitle();
    QVERIFY2(!title.isEmpty() && !kPlaceholderTitles.contains(title), qPrintable(title));
    QString barTitle;
    for (CBaseTitleBar *bar : window->findChildren<CBaseTitleBar *>()) {
        // Takes the first title bar that has a text and belongs to this very window; a bar inside
        // another window the pop-up owns is passed over. A pop-up without such a bar has to carry
        // the program's name.
        if (barTitle.isEmpty() && bar->window() == window.get())
            barTitle = bar->title();
    }
    QCOMPARE(title, barTitle.isEmpty() ? QStringLiteral("Inkfarn写作") : barTitle);
}

// No form of the program leaves the designer's placeholder as a window's name.
void TestToolWindows::noPlaceholderWindowTitles()
{
    // Reads the form files in the source tree, not built windows, so forms no test opens are
    // covered too. Paths that contain "/build" are passed over, since copies of the forms may lie
    // there.
    QDirIterator forms(QStringLiteral(INKFARN_SOURCE_DIR), {QStringLiteral("*.ui")}, QDir::Files,
                       QDirIterator::Subdirectories);
    // The text may carry attributes such as a translation mark and may start on a new line. A form
    // that sets no window title does not match and is accepted.
    const QRegularExpression title(
        QStringLiteral("<property name=\"windowTitle\">\\s*<string[^>]*>([^<]*)</string>"));
    int read = 0;
    while (forms.hasNext()) {
        const QString path = forms.next();
        if (path.contains(QLatin1String("/build")))
            continue;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        ++read;
        const QRegularExpressionMatch match = title.match(text);
        if (match.hasMatch())
            QVERIFY2(!kPlaceholderTitles.contains(match.captured(1)), qPrintable(path));
    }
    // Guards against a wrong or empty folder, in which the loop would find nothing to object to.
    QVERIFY(read > 50);
}

// ---- remuneration ------------------------------------------------------------------------

void TestToolWindows::remunerationPresetAndRange_data()
{
    // A rate is shown with two decimals and cut to five characters, so 100 appears as "100.0".
    // Both ends of the range, 0.01 and 10000, are allowed. An empty text in the third column
    // confirms the preset as it stands, which is how the rate 0 is refused.
    QTest::addColumn<double>("preset");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");  // empty: confirm the preset
    QTest::addColumn<bool>("accepted");
    QTest::newRow("rate 0") << 0.0 << "0.00" << QString() << false;
    QTest::newRow("rate 12.5") << 12.5 << "12.50" << QString() << true;
    QTest::newRow("rate 100 cut to five") << 100.0 << "100.0" << QString() << true;
    QTest::newRow("0.01") << 1.0 << "1.00" << "0.01" << true;
    QTest::newRow("10000") << 1.0 << "1.00" << "10000" << true;
    QTest::newRow("0.009") << 1.0 << "1.00" << "0.009" << false;
    QTest::newRow("10001") << 1.0 << "1.00" << "10001" << false;
    QTest::newRow("lone point") << 1.0 << "1.00" << "." << false;
    QTest::newRow("two points") << 1.0 << "1.00" << "1.2.3" << false;
}

void TestToolWindows::remunerationPresetAndRange()
{
    QFETCH(double, preset);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    Dialog_Remuneration dialog;
    QCOMPARE(dialog.size(), QSize(310, 200));
    dialog.setRate(preset);
    auto *field = child<QLineEdit>(&dialog, "lineEdit");
    auto *error = child<QLabel>(&dialog, "lb_error");
    QCOMPARE(field->text(), shown);
    if (!typed.isEmpty()) {
        field->clear();
        QTest::keyClicks(field, typed);
        // The field takes even "1.2.3" or a lone point as typed, and Confirm stays enabled. Such a
        // text is turned down only when Confirm is pressed.
        QCOMPARE(field->text(), typed);
    }
    QVERIFY(button(&dialog, "btnConfirm")->isEnabled());
    button(&dialog, "btnConfirm")->click();
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(error->text(), accepted ? QString() : QStringLiteral("稿费设置范围:0.01元 - 10000元"));
    if (!accepted) {
        // The message disappears with the next edit, so it does not stand beside a value it was
        // not meant for.
        QTest::keyClick(field, Qt::Key_Backspace);
        QVERIFY(error->text().isEmpty());
    }
}

void TestToolWindows::remunerationButtonStoresRate()
{
    T_Book *book = newBook(QStringLiteral("稿费"));
    addChapter(book, QStringLiteral("章"), QStringLiteral("字"));
    Widget_Creation *window = openWritingWindow(book);
    auto *bottom = window->findChild<Widget_Creation_Bottom *>();
    QVERIFY(bottom);
    CModalRunner::setHandler([](QDialog *dialog) {
        auto *money = qobject_cast<Dialog_Remuneration *>(dialog);
        if (!money)
            return 0;
        // Sets a known start and then replaces it by typing, so the rate stored below can only
        // come from the field.
        money->setRate(0);
        auto *field = child<QLineEdit>(money, "lineEdit");
        field->clear();
        QTest::keyClicks(field, QStringLiteral("8.5"));
        return int(QDialog::Accepted);
    });
    button(bottom, "btn_setMoney")->click();
    // The rate has to arrive in three places: the book in memory, the state the writing window
    // works with, and the book's row in the store.
    QCOMPARE(book->money, 8.5);
    QCOMPARE(m_model->writingState().bookMoney, 8.5);
    QCOMPARE(scalar(QStringLiteral("select money from tb_book where localId = ?"), {book->localId}).toDouble(), 8.5);
    // Closing leaves it as it was.
    CModalRunner::setHandler([](QDialog *) { return int(QDialog::Rejected); });
    button(bottom, "btn_setMoney")->click();
    QCOMPARE(book->money, 8.5);
}

// ---- random names -----------------------------------------------------------------------

void TestToolWindows::randomNamesFirstShow()
{
    T_Book *book = newBook(QStringLiteral("取名"));
    addChapter(book, QStringLiteral("章"), QStringLiteral("字"));
    Widget_Creation *window = openWritingWindow(book);
    Widget_Creation_Content *content = window->getContentWidget();
    content->openRandomName();
    Widget_RandomName *names = content->randomNameWindow();
    QVERIFY(names && names->isVisible());
    QCOMPARE(names->size(), QSize(618, 478));
    auto *model = qobject_cast<QStringListModel *>(child<QListView>(names, "listView")->model());
    QCOMPARE(model->rowCount(), 20);
    // The same engine call, made again, is what the window shows: compare by kind of name.
    QStringList expected;
    // Names are drawn at random, so the window's list cannot be compared with this one word by
    // word. Only the number of names and their length, two to four characters, are compared.
    CJobManager::getInstance()->getPersonName(1, 1, 3, 3, expected, 20, QString());
    QCOMPARE(expected.size(), 20);
    for (const QString &name : model->stringList())
        QVERIFY2(name.size() >= 2 && name.size() <= 4, qPrintable(name));
    // One instance for the session.
    child<QPushButton>(names, "btnGongWx")->click();
    // Closing keeps the window: opening it again gives the same pointer, still with the kind
    // chosen before, which is 9.
    names->close();
    content->openRandomName();
    QCOMPARE(content->randomNameWindow(), names);
    QCOMPARE(names->kind(), 9);
}

void TestToolWindows::randomNameKinds_data()
{
    // "shown" lists the optional panels visible for a kind, and any panel not listed has to be
    // hidden. The number in "drawn" follows from the lists stored in initTestCase(), so the two
    // must be changed together.
    QTest::addColumn<QString>("kindButton");
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("drawCaption");
    QTest::addColumn<bool>("field");
    // Every name of a draw is another one: the fixture's small place and
    // technique tables give 16 (4 names by 4 suffixes), 4 and 3 names.
    QTest::addColumn<int>("drawn");
    QTest::newRow("chinese person") << "btnChineseName" << 0 << QStringList{"widgetFamily", "widgetSex", "widgetNumber"} << "姓氏" << "随机姓氏" << true << 20;
    QTest::newRow("western person") << "btnEnglishName" << 1 << QStringList{"widgetCondition", "widgetSex"} << "姓氏" << "随机姓氏" << true << 20;
    QTest::newRow("japanese person") << "btnJapanesName" << 2 << QStringList{"widgetCondition", "widgetSex"} << "姓氏" << "随机姓氏" << true << 20;
    QTest::newRow("chinese place") << "btnChineseToponym" << 4 << QStringList{"widgetCondition"} << "地名后缀" << "随机后缀" << true << 16;
    QTest::newRow("western place") << "btnWestToponym" << 5 << QStringList{"widgetCondition"} << "地名后缀" << "随机后缀" << true << 16;
    QTest::newRow("fantasy place") << "btnFntsyToponym" << 6 << QStringList{} << "奇幻地名" << "随机后缀" << false << 4;
    QTest::newRow("fantasy technique") << "btnGongQh" << 8 << QStringList{} << "奇幻功法" << "随机后缀" << false << 3;
    QTest::newRow("wuxia technique") << "btnGongWx" << 9 << QStringList{} << "武侠功法" << "随机后缀" << false << 3;
    QTest::newRow("xuanhuan technique") << "btnGongXh" << 10 << QStringList{} << "玄幻功法" << "随机后缀" << false << 3;
}

void TestToolWindows::randomNameKinds()
{
    QFETCH(QString, kindButton);
    QFETCH(int, id);
    QFETCH(QStringList, shown);
    QFETCH(QString, caption);
    QFETCH(QString, drawCaption);
    QFETCH(bool, field);
    QFETCH(int, drawn);
    Widget_RandomName names;
    names.show();
    // The sections hold their buttons: open them all.
    for (const char *header : {"btnToponym", "btnGong"})
        QTest::mouseClick(child<QPushButton>(&names, header), Qt::LeftButton);
    auto *kind = child<QPushButton>(&names, kindButton.toLatin1().constData());
    QVERIFY(kind->isVisible());
    // Western and Japanese first, so that the draw button's caption is set by the row.
    if (id >= 6)
        QTest::mouseClick(child<QPushButton>(&names, "btnWestToponym"), Qt::LeftButton);
    QTest::mouseClick(kind, Qt::LeftButton);
    QCOMPARE(names.kind(), id);
    for (const char *widget : {"widgetFamily", "widgetSex", "widgetNumber", "widgetCondition"})
        QCOMPARE(child<QWidget>(&names, widget)->isVisible(), shown.contains(QLatin1String(widget)));
    QCOMPARE(child<QLabel>(&names, "labelName")->text(), caption);
    QCOMPARE(child<QLineEdit>(&names, "lineEdit")->isVisible(), field);
    QCOMPARE(child<QPushButton>(&names, "btnSurname")->text(), drawCaption);
    auto *model = qobject_cast<QStringListModel *>(child<QListView>(&names, "listView")->model());
    QCOMPARE(model->rowCount(), drawn);
    const QStringList shownNames = model->stringList();
    // Putting the names into a set removes repeats, so an equal size means that no name was drawn
    // twice.
    const QSet<QString> distinct(shownNames.begin(), shownNames.end());
    QCOMPARE(distinct.size(), drawn);
    // The draw buttons fill the field without drawing new names.
    const QStringList before = model->stringList();
    auto *line = child<QLineEdit>(&names, "lineEdit");
    // Drawing a surname or suffix fills the field with at most six characters and leaves the list
    // alone. Only Confirm draws again, and with the suffix fixed there can be fewer names: four
    // names with one suffix give at most 4, not 16.
    if (shown.contains(QStringLiteral("widgetCondition"))) {
        QTest::mouseClick(child<QPushButton>(&names, "btnSurname"), Qt::LeftButton);
        QVERIFY(!line->text().isEmpty());
        QVERIFY(line->text().size() <= 6);
        QCOMPARE(model->stringList(), before);
        QTest::mouseClick(child<QPushButton>(&names, "btnConfirm"), Qt::LeftButton);
        QVERIFY(model->rowCount() >= 1 && model->rowCount() <= drawn);
    }
    // Only Chinese persons have the two buttons for surnames of one or two characters. Every name
    // drawn after Confirm has to begin with the surname in the field.
    if (id == 0) {
        QTest::mouseClick(child<QPushButton>(&names, "btnSingle"), Qt::LeftButton);
        QCOMPARE(line->text().size(), 1);
        QTest::mouseClick(child<QPushButton>(&names, "btnDouble"), Qt::LeftButton);
        QCOMPARE(line->text().size(), 2);
        const QString surname = line->text();
        QTest::mouseClick(child<QPushButton>(&names, "btnConfirm"), Qt::LeftButton);
        for (const QString &name : model->stringList())
            QVERIFY2(name.startsWith(surname), qPrintable(name));
    }
}

void TestToolWindows::randomNameCopyTip_data()
{
    QTest::addColumn<int>("mouseButton");
    QTest::addColumn<double>("scale");
    QTest::newRow("left") << int(Qt::LeftButton) << 1.0;
    QTest::newRow("right") << int(Qt::RightButton) << 1.0;
    QTest::newRow("left at 1.5") << int(Qt::LeftButton) << 1.5;
}

void TestToolWindows::randomNameCopyTip()
{
    QFETCH(int, mouseButton);
    QFETCH(double, scale);
    // The window takes its sizes from the scale when it is built, so the scale is set first. At
    // 1.5 the expected size is 927 by 717.
    useScale(scale);
    Widget_RandomName names;
    QCOMPARE(names.size(), QSize(int(618 * scale), int(478 * scale)));
    names.show();
    QVERIFY(QTest::qWaitForWindowExposed(&names));
    auto *list = child<QListView>(&names, "listView");
    auto *delegate = qobject_cast<CRandomNameDelegate *>(list->itemDelegate());
    QVERIFY(delegate);
    const QModelIndex cell = list->model()->index(3, 0);
    const QRect rect = list->visualRect(cell);
    // Only pressed at first: the copy and the tip have to be there before the button is released.
    // The release follows after the checks.
    QTest::mousePress(list->viewport(), Qt::MouseButton(mouseButton), Qt::NoModifier, rect.center());
    QCOMPARE(QApplication::clipboard()->text(), cell.data().toString());
    Float_Tips *tips = delegate->tips();
    QVERIFY(tips->isVisible());
    QCOMPARE(tips->text(), QStringLiteral("已复制"));
    // The tip stands centred above the cell and touches its upper edge. For a cell 260 pixels wide
    // and a tip of 60 it begins 100 pixels from the cell's left edge.
    const QPoint expected = list->viewport()->mapToGlobal(
        QPoint(rect.left() + (rect.width() - tips->width()) / 2, rect.top() - tips->height()));
    QCOMPARE(tips->pos(), expected);
    QTest::mouseRelease(list->viewport(), Qt::MouseButton(mouseButton), Qt::NoModifier, rect.center());
    tips->hide();
    // The twenty cells fill two columns of ten rows without a scroll bar.
    const QRect first = list->visualRect(list->model()->index(0, 0));
    QCOMPARE(list->visualRect(list->model()->index(1, 0)).top(), first.top());
    QVERIFY(list->visualRect(list->model()->index(2, 0)).top() > first.top());
    QCOMPARE(list->visualRect(list->model()->index(2, 0)).left(), first.left());
    QVERIFY(list->viewport()->rect().contains(list->visualRect(list->model()->index(19, 0))));
    // The scale is shared, and later tests expect windows in their plain size.
    useScale(1.0);
}

// Escape closes the window as it closes the dialogs; a draw shows every
// name once, also from a table of few names.
void TestToolWindows::randomNamesEscapeAndOneOfEach_data()
{
    QTest::addColumn<QString>("kindButton");
    QTest::newRow("chinese person") << "btnChineseName";
    QTest::newRow("fantasy place") << "btnFntsyToponym";
    QTest::newRow("wuxia technique") << "btnGongWx";
}

void TestToolWindows::randomNamesEscapeAndOneOfEach()
{
    QFETCH(QString, kindButton);
    Widget_RandomName names;
    names.show();
    QVERIFY(QTest::qWaitForWindowExposed(&names));
    for (const char *header : {"btnToponym", "btnGong"})
        QTest::mouseClick(child<QPushButton>(&names, header), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(&names, kindButton.toLatin1().constData()), Qt::LeftButton);
    auto *model = qobject_cast<QStringListModel *>(child<QListView>(&names, "listView")->model());
    // The draws are random and one could be free of repeats by luck, so twenty are made. The short
    // lists of three or four names would show a repeat soonest.
    for (int draw = 0; draw < 20; ++draw) {
        QTest::mouseClick(child<QPushButton>(&names, "btnConfirm"), Qt::LeftButton);
        const QStringList drawn = model->stringList();
        QVERIFY(!drawn.isEmpty());
        QCOMPARE(QSet<QString>(drawn.begin(), drawn.end()).size(), drawn.size());
    }
    names.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&names));
    auto *list = child<QListView>(&names, "listView");
    // The focus is put into the list, so Escape has to work from inside the window and not only
    // when the window itself gets the key.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!names.isVisible());
}

void TestToolWindows::randomNameArrowsAndColours()
{
    Widget_RandomName names;
    auto *header = child<QPushButton>(&names, "btnToponym");
    const QString light = QStringLiteral(":/res/skin/light/creation/arrow_left.png");
    // Icons cannot be compared with each other, so both are rendered at the same size and their
    // pixels are compared.
    QCOMPARE(header->icon().pixmap(16).toImage(), QIcon(light).pixmap(16).toImage());
    QCOMPARE(CRandomNameDelegate::selectedColor().name(), QStringLiteral("#e1ecf9"));
    struct Theme { int style; const char *skin; const char *text; const char *selected; };
    // The light theme comes last on purpose: the check after the loop expects the light arrow, and
    // later tests start from the light theme again.
    const Theme themes[] = {{Style_Dark, "dark", "#ffffff", "#272b2f"}, {Style_Green, "green", "#333333", "#aad6ad"},
                            {Style_Geek, "geek", "#d4d4d4", "#244a24"}, {Style_Light, "light", "#333333", "#e1ecf9"}};
    for (const Theme &theme : themes) {
        CQssManager::getInstance()->setStyle(theme.style);
        // The style is set first and the signal sent after it, so whoever answers the signal
        // already reads the new style. The window was built before the loop and has to change its
        // arrow while it exists.
        emit CQssManager::getInstance()->sig_changeSkin();
        const QString arrow = QStringLiteral(":/res/skin/%1/creation/arrow_left.png").arg(QLatin1String(theme.skin));
        QCOMPARE(header->icon().pixmap(16).toImage(), QIcon(arrow).pixmap(16).toImage());
        QCOMPARE(CRandomNameDelegate::textColor().name(), QLatin1String(theme.text));
        QCOMPARE(CRandomNameDelegate::selectedColor().name(), QLatin1String(theme.selected));
    }
    QTest::mouseClick(header, Qt::LeftButton);
    QCOMPARE(header->icon().pixmap(16).toImage(),
             QIcon(QStringLiteral(":/res/skin/light/creation/arrow_down.png")).pixmap(16).toImage());
}

// Test slots run in the order in which the class declares them, not in which they are defined. The
// guide's test below therefore still runs, right after randomNamesFirstShow().
QTEST_MAIN(TestToolWindows)
// ---- first-use guide in the writing window ----------------------------------------

// Each step of the writing window's guide leaves the part it names clear of
// its dimming, wherever that part stands, and the last step says it ends
// the guide.
void TestToolWindows::writingGuideSpotsItsTargets()
{
    CSystemManager *system = CSystemManager::getInstance();
    const int before = system->userGuide;
    // With 5 stored, the guide is due to begin at step 6 when the writing window opens. The value
    // found here is put back at the end, as it is shared by all tests.
    system->userGuide = 5;
    T_Book *book = newBook(QStringLiteral("引导之书"));
    addChapter(book, QStringLiteral("第一章"), QStringLiteral("开头"));
    Widget_Creation *window = openWritingWindow(book);
    window->resize(1180, 760);
    QTRY_VERIFY(window->guide() && window->guide()->isVisible());
    Widget_NoviceGuide *guide = window->guide();
    QCOMPARE(guide->step(), 6);
    Widget_Creation_Content *content = window->getContentWidget();
    // The middle of a part of the window, or of an item of the tree's scene.
    auto widgetMiddle = [window](QWidget *part) {
        // Aims at the middle across, but at most 12 pixels below the top: a part 20 high is tested
        // at 10, a list 400 high at 12. A part that is missing or hidden gives -1, -1, which the
        // loop reports as not shown.
        return part && part->isVisible() ? part->mapTo(window, QPoint(part->width() / 2, qMin(part->height() / 2, 12)))
                                         : QPoint(-1, -1);
    };
    // The tree's parts are items of a Qt Quick scene and not widgets. They are found by object
    // name, and their place is taken from the scene to the view and from there to the window.
    auto sceneMiddle = [window](const char *name) {
        auto *view = window->getLeftWidget()->findChild<QQuickWidget *>();
        QQuickItem *item = view && view->rootObject()
                               ? view->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name))
                               : nullptr;
        if (!item || !item->isVisible())
            return QPoint(-1, -1);
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, qMin(item->height() / 2, 12.0)));
        return view->mapTo(window, at.toPoint());
    };
    // All places are measured once, before the first step. The window must not be resized or its
    // panels moved while the steps are walked.
    const QList<QPair<int, QPoint>> targets = {
        {6, sceneMiddle("btnRecycleBin")},
        {7, sceneMiddle("listViewVolume")},
        {8, widgetMiddle(child<QWidget>(window->getTopWidget(), "btn_creation_setup1"))},
        {9, widgetMiddle(child<QWidget>(content, "btnPlaneFocus"))},
        {10, widgetMiddle(child<QWidget>(content, "btnPlaneTool"))},
        {11, widgetMiddle(child<QWidget>(content, "btn_setMoney"))},
    };
    QPushButton *next = child<QPushButton>(guide->bubble(), "btnNext");
    for (const auto &target : targets) {
        QCOMPARE(guide->step(), target.first);
        QVERIFY2(target.second.x() >= 0, qPrintable(QStringLiteral("step %1: its part is not shown").arg(target.first)));
        const QString where = QStringLiteral("step %1").arg(target.first);
        // The part's middle, on the overlay alone over white: not dimmed.
        const QPoint middle = target.second - guide->pos();
        // The bubble could cover the part, so it is hidden while the overlay is drawn. Only the
        // overlay and its children are painted, over white: a pixel that is still white was left
        // clear, while dimming would have darkened it.
        guide->bubble()->hide();
        QImage image(guide->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        guide->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        guide->bubble()->show();
        const QString pictures = QDir::temp().filePath(QStringLiteral("inkfarn-tools-screens"));
        QDir().mkpath(pictures);
        window->grab().save(QDir(pictures).filePath(QStringLiteral("writing-guide-%1.png").arg(target.first)));
        // The same step in the other themes, to be looked at.
        for (const auto &theme : {qMakePair(int(Style_Dark), QStringLiteral("dark")),
                                  qMakePair(int(Style_Green), QStringLiteral("green")),
                                  qMakePair(int(Style_Geek), QStringLiteral("geek"))}) {
            // The overlay was already drawn into its picture above, so these changes of theme
            // cannot affect the check below. The light theme returns before the next step.
            CUiManager::getInstance()->windows().applySkin(theme.first);
            screenshots::settle(window);  // the tree's scene draws the new colours
            window->grab().save(QDir(pictures).filePath(
                QStringLiteral("writing-guide-%1-%2.png").arg(target.first).arg(theme.second)));
        }
        CUiManager::getInstance()->windows().applySkin(Style_Light);
        QCoreApplication::processEvents();
        // Stands after the pictures are saved, so that they can be looked at when it fails.
        QVERIFY2(image.pixelColor(middle) == QColor(Qt::white),
                 qPrintable(where + QStringLiteral(" is dimmed at %1,%2").arg(middle.x()).arg(middle.y())));
        QTest::mouseClick(next, Qt::LeftButton);
    }
    // Six targets moved the guide from step 6 to 12. The button there has to say that it finishes,
    // and pressing it stores 13, so that this section does not come up again.
    QCOMPARE(guide->step(), 12);
    QCOMPARE(guide->bubble()->buttonText(), QString::fromUtf8("完成"));
    QTest::mouseClick(next, Qt::LeftButton);
    QVERIFY(!guide->isVisible());
    QCOMPARE(system->userGuide, 13);
    system->userGuide = before;
}

#include "tst_toolwindows.moc"
