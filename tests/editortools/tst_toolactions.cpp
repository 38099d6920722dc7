// The editor's tool actions and hotkeys in the writing window, against a
// real store and a scripted service: dispatch, marks, the floating buttons
// and their pop-ups, the overlays, and the pop-ups freed with the editor.
#include <QtTest>

#include "../editor/EditorFixture.h"
#include "support/WindowKit.h"
#include "EditorToolsFixture.h"
#include "records/DbBookRecords.h"
#include "manager/CSpellingBeeManager.h"
#include "support/CoordinatorReset.h"
#include "support/Waits.h"
#include "ui/app/CUiWindows.h"
#include "ui/app/CUiPlacement.h"
#include "ui/common/CEditorTextRules.h"
#include "ui/common/Widget_ClientTips.h"
#include "ui/creation/CreationControlItemModel.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/Widget_Creation.h"
#include "ui/creation/Widget_Creation_Bottom.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/Widget_Creation_Plane1.h"
#include "ui/creation/Widget_Creation_Top.h"
#include "ui/creation/Widget_Creation_Plane2.h"
#include "ui/creation/Widget_Creation_Plane2_1.h"
#include "ui/creation/Widget_Creation_Plane3.h"
#include "ui/creation/Widget_StatisticsBar.h"

#include <QClipboard>
#include <QListView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextBlock>
#include <QTranslator>

using namespace editortest;
using namespace toolstest;
using StoreQueries::count;
using StoreQueries::scalar;

namespace {
// Counts the writes of the editor settings row through a trigger of the store.
void watchConfWrites()
{
    // The temp table and trigger belong to this database connection, so they see the updates made
    // through it and leave the store's own schema alone.
    QSqlQuery query(QSqlDatabase::database());
    query.exec(QStringLiteral("create temp table if not exists conf_writes (n integer)"));
    // Every openBook calls this again on the same table, so the rows of the previous test have to
    // go before counting starts.
    query.exec(QStringLiteral("delete from conf_writes"));
    // The trigger adds one row per updated row, even when the new values equal the old ones.
    // Inserts into tb_creation_conf are not counted.
    query.exec(QStringLiteral("create temp trigger if not exists conf_written after update on tb_creation_conf "
                              "begin insert into conf_writes values (1); end"));
}

// Gives the updates since the last watchConfWrites, which openBook runs as its final step, so a
// test starts from 0.
int confWrites()
{
    return count(QStringLiteral("select count(*) from conf_writes"));
}

// The event is handed straight to creation_hotKeyPress, so focus and event delivery play no part.
// Tests of the whole road from the keyboard use QTest::keyClick on the editor instead.
QKeyEvent key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    return QKeyEvent(QEvent::KeyPress, k, mods);
}

// Only the id is set; the other fields keep the defaults of T_ItemData. An action run from such an
// item is therefore found by its id alone, and a test that needs a disabled entry must clear
// `enabled` itself.
T_ItemData itemOf(int id)
{
    T_ItemData item;
    item.id = id;
    return item;
}
}

// Most tests call openBook first, which fills m_book and m_content, then send an item to
// creation_btnPress or a key to creation_hotKeyPress and compare the editor, the settings in
// memory and the rows of the store. The managers are singletons that outlive a test, so init and
// cleanup put their state back around every test and every data row.
class TestToolActions : public QObject
{
    Q_OBJECT
    Store m_store;
    // A member, because an installed translator has to stay alive for as long as the application
    // looks up texts in it.
    QTranslator m_catalogue;
    // Both singletons are fetched while the test object is constructed, which is before
    // initTestCase starts the store.
    CUiManager *ui = CUiManager::getInstance();
    CPublicManager *model = CPublicManager::getInstance();
    T_Book *m_book = nullptr;
    // Taken from the writing window by openBook and set to null by init; edit() may be called only
    // after openBook.
    Widget_Creation_Content *m_content = nullptr;

    Creation_TextEdit *edit() { return m_content->getTextEdit(); }
    // A reference to the live settings: a test can write them before an action and read the
    // action's result through the same call.
    T_CreationConf &conf() { return model->creationConf(); }
    // Reads whatever the tip of the writing window holds at this moment, so compare it before
    // another action replaces the text.
    QString toast() { return ui->windows().creation()->clientTips()->text(); }

    // The writing window with a book of one chapter holding `text`.
    void openBook(const QString &text, int bookId = 11)
    {
        // One text in the list makes one chapter, which is why the steps below take
        // chapterList.first().
        m_book = m_store.makeBook({text}, bookId);
        QVERIFY(m_book);
        // The window has to be shown through the coordinator before creation() is asked for it.
        ui->windows().showCreation(m_book);
        Widget_Creation *window = ui->windows().creation();
        QVERIFY(window);
        // A fixed size keeps the positions worked out by the geometry tests independent of the
        // default window size.
        window->resize(1100, 760);
        window->show();
        window->openChapter(m_book, m_book->chapterList.first());
        // Delivers the pending layout and posted events, so the content widget is settled before
        // it is read.
        QCoreApplication::processEvents();
        m_content = window->getContentWidget();
        QCOMPARE(m_content->getCurrentChapter(), m_book->chapterList.first());
        QCOMPARE(m_content->getPlainText(), text);
        // Comes last so that settings written while the chapter opens are not charged to the
        // action under test.
        watchConfWrites();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_store.start());
        QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
        QCoreApplication::installTranslator(&m_catalogue);
        // Scale 1.0 is the base for all tests; geometry changes it and sets it back at its end.
        useDisplayScale(1.0);
    }
    void init()
    {
        // This runs before every data row too, so no row inherits a window, a setting or a game
        // from the one before.
        resetCoordinatorState();
        // Some tests wait in the event loop; a stopped timer cannot fire in the middle of them.
        ui->lock().idleTimer()->stop();
        m_store.reset();
        conf() = T_CreationConf();
        // Set explicitly because centring changes nothing while focusing is on, which hotkeyMarks
        // relies on.
        conf().isFocusing = 0;
        model->systemConf() = T_SystemConf();
        CSpellingBeeManager::getInstance()->setRoomStatus(SpellingBee_Room_Status(0));
        CSpellingBeeManager::getInstance()->setPanelMode(SpellingBee_Panel_Mode(0));
        // Answers every dialog with 0 instead of running it, so no test blocks on a modal window.
        // It also replaces a handler left by an earlier test, whose lambda refers to a local
        // counter that no longer exists.
        CModalRunner::setHandler([](QDialog *) { return 0; });
        m_content = nullptr;
    }
    void cleanup()
    {
        // writingLockGuards sets a lock type; it is cleared before the coordinator is reset so
        // that the lock does not reach the next test.
        model->lockConf() = T_LockConf();
        resetCoordinatorState();
        m_store.reset();
    }
    void cleanupTestCase() { resetCoordinatorState(); }

    // The tutorial book is the one with id -1024, and it refuses the divider. The last row uses an
    // ordinary id but closes the book first, so there the missing book is the reason for refusal.
    void divider_data()
    {
        QTest::addColumn<int>("bookId");
        QTest::addColumn<bool>("closeBook");
        QTest::addColumn<bool>("inserted");
        QTest::newRow("own book") << 11 << false << true;
        QTest::newRow("tutorial book") << -1024 << false << false;
        QTest::newRow("no book") << 11 << true << false;
    }
    void divider()
    {
        QFETCH(int, bookId);
        QFETCH(bool, closeBook);
        QFETCH(bool, inserted);
        openBook(QStringLiteral("第一段"), bookId);
        // With the book closed the text is set again by hand, so the final comparison still has a
        // known text that must stay unchanged.
        if (closeBook) {
            m_content->closeBook();
            edit()->setPlainText(QStringLiteral("第一段"));
        }
        // The divider goes in at the cursor, and the expected text has it after the paragraph.
        edit()->moveCursor(QTextCursor::End);
        T_ItemData item = itemOf(16);
        m_content->creation_btnPress(&item);
        // The rule stands on its own line: 3 characters, a line break, 38 dashes and a line break,
        // 43 characters in all.
        const QString expected = QStringLiteral("第一段\n") + QString(38, '-') + QStringLiteral("\n");
        QCOMPARE(m_content->getPlainText(), inserted ? expected : QStringLiteral("第一段"));
        QCOMPARE(confWrites(), 0);
        // Ctrl+F4 is the same action.
        QKeyEvent ctrlF4 = key(Qt::Key_F4, Qt::ControlModifier);
        // QString::count also counts overlapping matches, so the 2 below shows that the rules are
        // separate: a single joined run of 76 dashes would give 39.
        m_content->creation_hotKeyPress(&ctrlF4);
        QCOMPARE(m_content->getPlainText().count(QString(38, '-')), inserted ? 2 : 0);
    }

    // Bold reaches every character, puts the cursor and selection back and
    // stores the settings; select all keeps its selection.
    void boldAndSelectAll()
    {
        openBook(QStringLiteral("甲乙丙\n丁戊己"));
        QTextCursor cursor = edit()->textCursor();
        // Anchor 1 and position 3 select the second and third characters of the first paragraph.
        // The second paragraph stays outside the selection, yet the loop below expects it to be
        // bold too.
        cursor.setPosition(1);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        edit()->setTextCursor(cursor);
        T_ItemData bold = itemOf(29);
        m_content->creation_btnPress(&bold);
        QCOMPARE(conf().isBlod, 1);
        // Anchor and position are compared one by one, so a selection restored in the opposite
        // direction would fail.
        QCOMPARE(edit()->textCursor().anchor(), 1);
        QCOMPARE(edit()->textCursor().position(), 3);
        // A fragment is a run of text with one format, so checking each fragment of each block
        // covers every character.
        for (QTextBlock block = edit()->document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it)
                QCOMPARE(it.fragment().charFormat().fontWeight(), int(QFont::Bold));
        }
        // The setting must have reached the row of the user as well as memory, and by a single
        // update.
        QCOMPARE(scalar("select isBlod from tb_creation_conf where uid = ?", {Store::kUid}).toInt(), 1);
        QCOMPARE(confWrites(), 1);

        T_ItemData all = itemOf(24);
        m_content->creation_btnPress(&all);
        // Only the sizes can be compared: selectedText() gives U+2029 where the plain text has a
        // line feed. Both count 7 characters here.
        QCOMPARE(edit()->textCursor().selectedText().size(), m_content->getPlainText().size());
        // Still the one write from bold: selecting all stores no settings.
        QCOMPARE(confWrites(), 1);
    }

    // F5 typesets and saves once; Ctrl+F5 does nothing.
    void typesettingHotkeys()
    {
        // Set before the chapter is typeset; the check further down expects the flowed text to
        // begin with a full-width space.
        conf().isIndent = 1;
        conf().isSpaces = 0;
        openBook(QStringLiteral("  第一段  \n\n\n第二段"));
        const int chapterId = m_book->chapterList.first()->localId;
        const QString jobs = QStringLiteral("select count(*) from tb_job where localChapterId = ?");
        // Opening the chapter must leave no job behind, so the count of 1 at the end belongs to F5
        // alone.
        const int before = count(jobs, {chapterId});
        QCOMPARE(before, 0);
        // Ctrl+F5 goes first, while the text still has its outer spaces and empty lines, so any
        // typesetting by it would show.
        QKeyEvent ctrlF5 = key(Qt::Key_F5, Qt::ControlModifier);
        m_content->creation_hotKeyPress(&ctrlF5);
        QCOMPARE(m_content->getPlainText(), QStringLiteral("  第一段  \n\n\n第二段"));
        QKeyEvent f5 = key(Qt::Key_F5);
        m_content->creation_hotKeyPress(&f5);
        QString flowed;
        // The expected text comes from the same rules the editor should use. The test is thus
        // about the editor, the chapter in memory and the stored row agreeing, not about the
        // details of the layout.
        CEditorTextRules::formatChapterText(QStringLiteral("  第一段  \n\n\n第二段"), flowed);
        QCOMPARE(m_content->getPlainText(), flowed);
        // The source begins with ordinary spaces, so U+3000 at the front proves that the rules
        // really changed the text.
        QVERIFY(flowed.startsWith(QChar(0x3000)));
        QCOMPARE(m_book->chapterList.first()->content, flowed);
        QCOMPARE(scalar("select content from tb_chapter where localId = ?", {chapterId}).toString(), flowed);
        // One job row for the chapter means that one key press queued one save.
        QCOMPARE(count(jobs, {chapterId}), 1);
        QCOMPARE(confWrites(), 0);
    }

    // Ctrl+F1..F3 flip the editing panel's marks; Ctrl+F6 centres without
    // touching the centring entry's text.
    void hotkeyMarks()
    {
        openBook(QStringLiteral("正文"));
        m_content->floatingButton(0)->click();
        // The panel may not exist until the click has been handled, so the pointer is tested
        // before it is used, and the check is retried.
        QTRY_VERIFY(m_content->plane2() && m_content->plane2()->isVisible());
        // The model of the open panel, so the marks below are read while the panel is on show and
        // not after a reopening.
        CreationControlItemModel *marks = m_content->plane2()->model();
        QVERIFY(!marks->findItem(29)->selected);
        QKeyEvent ctrlF1 = key(Qt::Key_F1, Qt::ControlModifier);
        m_content->creation_hotKeyPress(&ctrlF1);
        QCOMPARE(conf().isBlod, 1);
        QVERIFY(marks->findItem(29)->selected);
        QKeyEvent ctrlF3 = key(Qt::Key_F3, Qt::ControlModifier);
        m_content->creation_hotKeyPress(&ctrlF3);
        QVERIFY(marks->findItem(31)->selected);
        QCOMPARE(conf().isUnderLine, 1);

        // The setting is 0 or 1, so 1 - centre is the flipped value whichever one it starts from.
        const int centre = conf().isCenter;
        const int state = marks->findItem(21)->state;
        QKeyEvent ctrlF6 = key(Qt::Key_F6, Qt::ControlModifier);
        m_content->creation_hotKeyPress(&ctrlF6);
        QCOMPARE(conf().isCenter, 1 - centre);
        QCOMPARE(marks->findItem(21)->state, state);
        // While focusing, centring changes nothing.
        conf().isFocusing = 1;
        // A second flip would bring back the first value; staying at 1 - centre shows that this
        // press was ignored.
        m_content->creation_hotKeyPress(&ctrlF6);
        QCOMPARE(conf().isCenter, 1 - centre);
    }

    // The typing sound only flips the program setting and toasts.
    void soundToggle()
    {
        openBook(QStringLiteral("正文"));
        // Here count() returns the single number the query selects, the stored isSound value, not
        // a number of rows.
        const int stored = count("select isSound from tb_system_conf where uid = ?", {Store::kUid});
        T_ItemData sound = itemOf(11);
        // init has put fresh program settings in place, so the first press switches the sound on
        // and the second one off.
        m_content->creation_btnPress(&sound);
        QCOMPARE(model->systemConf().isSound, 1);
        QCOMPARE(toast(), QStringLiteral("打字音效已开启"));
        m_content->creation_btnPress(&sound);
        QCOMPARE(model->systemConf().isSound, 0);
        QCOMPARE(toast(), QStringLiteral("打字音效已关闭"));
        QCOMPARE(count("select isSound from tb_system_conf where uid = ?", {Store::kUid}), stored);
        QCOMPARE(confWrites(), 0);
    }

    // Each refused row changes one thing against the first: the book's id, or the text on the
    // clipboard.
    void paste_data()
    {
        QTest::addColumn<int>("bookId");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("pasted");
        QTest::newRow("own book") << 11 << QStringLiteral("粘贴的字") << true;
        QTest::newRow("tutorial book") << -1024 << QStringLiteral("粘贴的字") << false;
        QTest::newRow("empty clipboard") << 11 << QString() << false;
    }
    void paste()
    {
        QFETCH(int, bookId);
        QFETCH(QString, clipboard);
        QFETCH(bool, pasted);
        openBook(QStringLiteral("正文"), bookId);
        QApplication::clipboard()->setText(clipboard);
        // The full save after a paste hands the day's figures to the store.
        const QString stored = QStringLiteral("select coalesce(sum(wordCountAll), 0) from tb_statistics where uid = ?");
        // Adding the figure in memory to the stored sum keeps the total the same wherever the
        // words are. Four pasted words count as 4 whether they are still in memory (4 + 0) or
        // already handed over (0 + 4).
        auto counted = [&]() { return model->todayStatistics().wordCountAll + count(stored, {Store::kUid}); };
        const int words = counted();
        // Puts the pasted text after the existing two characters, as the expected string has it.
        edit()->moveCursor(QTextCursor::End);
        T_ItemData item = itemOf(19);
        m_content->creation_btnPress(&item);
        QCOMPARE(m_content->getPlainText(), pasted ? QStringLiteral("正文") + clipboard : QStringLiteral("正文"));
        // The pasted text has four characters and each counts as one word; a refused paste must
        // count none.
        QCOMPARE(counted(), words + (pasted ? 4 : 0));
        if (pasted)
            QCOMPARE(m_book->chapterList.first()->content, QStringLiteral("正文粘贴的字"));
        // Cut and copy take the selection through the clipboard.
        QApplication::clipboard()->clear();
        // The clipboard was cleared just before, so the text found on it afterwards can only come
        // from the copy action.
        edit()->selectAll();
        T_ItemData copy = itemOf(18);
        m_content->creation_btnPress(&copy);
        QCOMPARE(QApplication::clipboard()->text(), m_content->getPlainText());
    }

    // The writing lock refuses during a game and while locked; no dialog runs.
    void writingLockGuards_data()
    {
        // The two room rows leave the client unlocked and the last row has no game, so each tip is
        // tied to one cause.
        QTest::addColumn<int>("roomStatus");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("tip");
        QTest::newRow("in a room") << 2 << false << QStringLiteral("比赛中无法进入小黑屋");
        QTest::newRow("game running") << 3 << false << QStringLiteral("比赛中无法进入小黑屋");
        QTest::newRow("locked") << 0 << true << QStringLiteral("客户端已锁定");
    }
    void writingLockGuards()
    {
        QFETCH(int, roomStatus);
        QFETCH(bool, locked);
        QFETCH(QString, tip);
        openBook(QStringLiteral("正文"));
        int dialogs = 0;
        // Replaces the silent handler of init with one that counts, so a dialog that slips past
        // the guard is noticed.
        CModalRunner::setHandler([&dialogs](QDialog *) {
            ++dialogs;
            return 0;
        });
        // The status is set after openBook, so the window opens normally and only the action meets
        // the guard.
        CSpellingBeeManager::getInstance()->setRoomStatus(SpellingBee_Room_Status(roomStatus));
        if (locked)
            model->lockConf().lockType = 1;
        T_ItemData item = itemOf(10);
        m_content->creation_btnPress(&item);
        QCOMPARE(toast(), tip);
        QCOMPARE(ui->windows().creation()->clientTips()->duration(), 1000);
        QKeyEvent f9 = key(Qt::Key_F9);
        m_content->creation_hotKeyPress(&f9);
        // Covers both attempts, the panel entry and F9.
        QCOMPARE(dialogs, 0);
    }

    // A separator or a disabled entry runs nothing; the same id enabled does.
    void disabledEntriesRunNothing()
    {
        openBook(QStringLiteral("正文"));
        // With text selected the cut has something to take, so only the cleared `enabled` flag can
        // hold it back.
        edit()->selectAll();
        T_ItemData cut = itemOf(17);
        cut.enabled = false;
        m_content->creation_btnPress(&cut);
        QCOMPARE(m_content->getPlainText(), QStringLiteral("正文"));
        T_ItemData separator(0, 101, 2, QString(), QString(), QString(), QString(), QString());
        m_content->creation_btnPress(&separator);
        T_ItemData bold = itemOf(29);
        bold.enabled = false;
        m_content->creation_btnPress(&bold);
        // One pair of checks covers the three presses above: neither the setting nor its row was
        // touched.
        QCOMPARE(conf().isBlod, 0);
        QCOMPARE(confWrites(), 0);
        // The selection is made again and the same item is enabled, which shows that the flag made
        // the difference and not the id.
        edit()->selectAll();
        cut.enabled = true;
        m_content->creation_btnPress(&cut);
        QCOMPARE(m_content->getPlainText(), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("正文"));
    }

    // Sizes and families reach the editor from the sub-panel by their item.
    void sizeAndFamily()
    {
        openBook(QStringLiteral("正文"));
        CreationControlItemModel sizes(4);
        // The items belong to the local model, so it must live through the press. Index 4 is the
        // fifth entry of its list, and it carries the size 18.
        m_content->creation_btnPress(sizes.getItems()->at(4));
        QCOMPARE(conf().fontSize, 18);
        QCOMPARE(scalar("select fontSize from tb_creation_conf where uid = ?", {Store::kUid}).toInt(), 18);
        T_ItemData family(37, 5, 5, QString(), QStringLiteral("宋体"), QStringLiteral("宋体"), QString(),
                          QStringLiteral("宋体"));
        // The setting is what gets compared, not the font drawn on screen.
        m_content->creation_btnPress(&family);
        QCOMPARE(conf().fontFamily, QStringLiteral("宋体"));
        // Entries 34 and 35 choose between line and paragraph focus through isFocusLine, and 33
        // ends focusing altogether.
        T_ItemData line = itemOf(34);
        m_content->creation_btnPress(&line);
        QCOMPARE(conf().isFocusing, 1);
        QCOMPARE(conf().isFocusLine, 1);
        T_ItemData paragraph = itemOf(35);
        m_content->creation_btnPress(&paragraph);
        QCOMPARE(conf().isFocusLine, 0);
        T_ItemData none = itemOf(33);
        m_content->creation_btnPress(&none);
        QCOMPARE(conf().isFocusing, 0);
        // Five presses, one settings write each: size, family, line, paragraph and none.
        QCOMPARE(confWrites(), 5);
    }

    // Only a number in 0.01..10000 becomes the book's rate; nothing else is stored.
    void remuneration_data()
    {
        // `rate` is the value expected afterwards. Refused texts keep the 3.0 the test starts
        // from; both ends of the range, 0.01 and 10000, are accepted.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<double>("rate");
        QTest::newRow("rate") << "12.5" << true << 12.5;
        QTest::newRow("lowest") << "0.01" << true << 0.01;
        QTest::newRow("highest") << "10000" << true << 10000.0;
        QTest::newRow("zero") << "0" << false << 3.0;
        QTest::newRow("too high") << "10000.5" << false << 3.0;
        QTest::newRow("not a number") << "abc" << false << 3.0;
        QTest::newRow("empty") << "" << false << 3.0;
        QTest::newRow("negative") << "-5" << false << 3.0;
    }
    void remuneration()
    {
        QFETCH(QString, text);
        QFETCH(bool, stored);
        QFETCH(double, rate);
        openBook(QStringLiteral("正文"));
        // The book, the writing state and the stored row all start at 3.0, so a refused text has
        // to leave three places alone and an accepted one has to change all three.
        m_book->money = 3.0;
        model->writingState().bookMoney = 3.0;
        QVERIFY(CJobManager::getInstance()->updateBookMoney(m_book->localId, 3.0));
        QCOMPARE(m_content->applyRemuneration(text), stored);
        QCOMPARE(m_book->money, rate);
        QCOMPARE(model->writingState().bookMoney, rate);
        QCOMPARE(scalar("select money from tb_book where localId = ?", {m_book->localId}).toDouble(), rate);
    }

    // The floating buttons stand above the status bar at both scales; the
    // pop-ups and overlays are placed from them; the reopen guard holds.
    void geometry_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("1") << 1.0;
        QTest::newRow("1.5") << 1.5;
    }
    void geometry()
    {
        QFETCH(double, scale);
        // The scale is set before openBook, so the window is already built with it.
        useDisplayScale(scale);
        openBook(QStringLiteral("正文"));
        Widget_Creation_Content *c = m_content;
        c->setScale(scale);
        // Scales a length and cuts off the fraction: S(38) is 38 at scale 1 and 57 at 1.5.
        auto S = [scale](double v) { return int(v * scale); };
        QWidget *textArea = c->findChild<QWidget *>(QStringLiteral("widget_creation_textedit"));
        const QRect area = textArea->geometry();
        for (bool game : {false, true}) {
            c->showGamePanel(game);
            // The game panel moves the buttons 212 further left (274 - 62), scaled: at 1.5 the
            // offsets are 411 and 93.
            const int offset = S(game ? 274 : 62);
            QPushButton *tool = c->floatingButton(0);
            QPushButton *focus = c->floatingButton(1);
            // QRect::right() and bottom() name the last pixel inside, so 1 is added to get the
            // real edge. In an area 1000 wide from x = 0, right() is 999 and the button stands at
            // 1000 - 62 = 938.
            QCOMPARE(tool->pos(), QPoint(area.right() + 1 - offset, area.bottom() + 1 - S(38)));
            // The buttons start 44 apart (82 - 38) and are 24 high, which leaves a gap of 20
            // between them at scale 1.
            QCOMPARE(focus->pos(), QPoint(area.right() + 1 - offset, area.bottom() + 1 - S(82)));
            QCOMPARE(tool->size(), QSize(S(24), S(24)));
            QVERIFY(tool->isVisible() && focus->isVisible());
            // Nothing of the status bar is covered.
            const QRect bar(c->statusBar()->mapTo(c, QPoint(0, 0)), c->statusBar()->size());
            // The bar's corner was mapped into the content widget, so both rectangles use the same
            // coordinates.
            QVERIFY(!tool->geometry().intersects(bar));
            QVERIFY(!focus->geometry().intersects(bar));
        }
        c->showGamePanel(false);
        QCOMPARE(c->outlineBall()->size(), QSize(S(36), S(36)));
        // Half of the ball hangs over the right edge: at scale 1 it is 36 wide and starts 18
        // before the edge.
        QCOMPARE(c->outlineBall()->pos(), QPoint(int(c->width() - S(36) / 2.0), S(16)));

        // Plane2 above its button, Plane3 above its own.
        c->floatingButton(0)->click();
        QTRY_VERIFY(c->plane2() && c->plane2()->isVisible());
        Widget_Creation_Plane2 *plane2 = c->plane2();
        // The pop-up has no parent, so its position is in screen coordinates and the button's
        // corner must be mapped to them.
        QPoint corner = c->floatingButton(0)->mapToGlobal(QPoint(0, 0));
        // The bottom of the pop-up meets the top of the button, and its right edge lies 58
        // (scaled) to the right of the button's left edge.
        QCOMPARE(plane2->pos(), QPoint(int(corner.x() - plane2->width() + 58 * scale), corner.y() - plane2->height()));
        QCOMPARE(c->hoveredItemId(), 0);
        // The sub-panel beside it: sizes, then families, then hidden.
        T_ItemData *size = plane2->model()->findItem(27);
        // The slot is called directly in place of a moving mouse, so the result does not depend on
        // where the real pointer is.
        c->on_EnterItem(size);
        QTRY_VERIFY(c->plane2_1() && c->plane2_1()->isVisible());
        Widget_Creation_Plane2_1 *sub = c->plane2_1();
        // The sub-panel overlaps the panel by 11 and starts 12 below its top. The fraction is cut
        // after the whole sum: at 1.5 the overlap enters as 16.5.
        QCOMPARE(sub->pos(), QPoint(int(plane2->x() - sub->width() + 11 * scale), int(plane2->y() + 12 * scale)));
        QCOMPARE(sub->listView()->model(), sub->sizeModel());
        QCOMPARE(plane2->companion(), sub);
        c->on_EnterItem(plane2->model()->findItem(28));
        // One list view serves both lists by changing its model; the panel also moves down from 12
        // to 41, next to the family entry.
        QTRY_COMPARE(sub->listView()->model(), sub->familyModel());
        QCOMPARE(sub->pos(), QPoint(int(plane2->x() - sub->width() + 11 * scale), int(plane2->y() + 41 * scale)));
        // Entry 29 has no sub-panel. The check after it does not wait, so the hiding must happen
        // within the call.
        c->on_EnterItem(plane2->model()->findItem(29));
        QVERIFY(!sub->isVisible());
        QVERIFY(!sub->companion());
        // Opened once more to try the other way of closing, the slot on_Plane2_1_hide, which must
        // also clear the hovered entry.
        c->on_EnterItem(size);
        QTRY_VERIFY(sub->isVisible());
        c->on_Plane2_1_hide();
        QVERIFY(!sub->isVisible());
        QCOMPARE(c->hoveredItemId(), 0);

        c->floatingButton(1)->click();
        QTRY_VERIFY(c->plane3() && c->plane3()->isVisible());
        corner = c->floatingButton(1)->mapToGlobal(QPoint(0, 0));
        QCOMPARE(c->plane3()->pos(),
                 QPoint(int(corner.x() - c->plane3()->width() + 58 * scale), corner.y() - c->plane3()->height()));
        c->plane3()->hide();

        // The 200 ms guard: a close just now keeps the pop-up shut.
        plane2->hide();
        // Set after hide(), so that the click below is measured from this time whatever the hiding
        // itself recorded.
        plane2->setCloseTime(CCommonHelper::currentTimeMsecs());
        c->floatingButton(0)->click();
        // The watch of 100 ms ends well inside the 200 ms of the guard, so a late opening is not
        // mistaken for a failure.
        QVERIFY(waits::nothingHappensFor(
            100, [&] { return plane2->isVisible(); }, "the pop-up opening again just after its close"));
        // 250 ms ago lies past the guard, so the same click now opens the pop-up.
        plane2->setCloseTime(CCommonHelper::currentTimeMsecs() - 250);
        c->floatingButton(0)->click();
        QTRY_VERIFY(plane2->isVisible());
        plane2->hide();
        // A close time 150 ms ahead keeps the elapsed time below 200 ms during the whole watch.
        c->plane3()->setCloseTime(CCommonHelper::currentTimeMsecs() + 150);
        c->floatingButton(1)->click();
        QVERIFY(waits::nothingHappensFor(
            100, [&] { return c->plane3()->isVisible(); }, "the pop-up opening within its close guard"));
        useDisplayScale(1.0);
    }

    // Opening the editing panel enables cut, copy, paste, undo and redo by
    // the editor's state at that moment.
    void editingPanelEntries()
    {
        openBook(QStringLiteral("正文"));
        QApplication::clipboard()->setText(QStringLiteral("字"));
        // Moving the cursor drops any selection, so cut and copy must be disabled, while the text
        // on the clipboard keeps paste enabled.
        edit()->moveCursor(QTextCursor::End);
        m_content->floatingButton(0)->click();
        QTRY_VERIFY(m_content->plane2() && m_content->plane2()->isVisible());
        CreationControlItemModel *entries = m_content->plane2()->model();
        QVERIFY(!entries->findItem(17)->enabled);
        QVERIFY(!entries->findItem(18)->enabled);
        QVERIFY(entries->findItem(19)->enabled);
        m_content->plane2()->hide();
        // Without this the guard against reopening would swallow the second click, which follows
        // at once.
        m_content->plane2()->setCloseTime(0);
        edit()->selectAll();
        m_content->floatingButton(0)->click();
        QTRY_VERIFY(m_content->plane2()->isVisible());
        // The same model is read again: its entries were refreshed by the second opening, when the
        // text was selected.
        QVERIFY(entries->findItem(17)->enabled);
        QVERIFY(entries->findItem(18)->enabled);
    }

    // Full screen: the statistics bar right of the text, the ball below it.
    void fullScreenOverlays_data()
    {
        // extraX and extraY are the shifts caused by the game panel. The first row has the same
        // mode as the second but no game, so the mode alone must not move the bar.
        QTest::addColumn<int>("room");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("extraX");
        QTest::addColumn<int>("extraY");
        QTest::newRow("no game") << 0 << 3 << 0 << 0;
        QTest::newRow("game, side panel") << 3 << 3 << 212 << 0;
        QTest::newRow("game, top panel") << 3 << 2 << 0 << 32;
    }
    void fullScreenOverlays()
    {
        QFETCH(int, room);
        QFETCH(int, mode);
        QFETCH(int, extraX);
        QFETCH(int, extraY);
        openBook(QStringLiteral("正文"));
        ui->placement().setWindowFullScreen(true);
        QVERIFY(ui->placement().isFullScreen());
        CSpellingBeeManager::getInstance()->setRoomStatus(SpellingBee_Room_Status(room));
        CSpellingBeeManager::getInstance()->setPanelMode(SpellingBee_Panel_Mode(mode));
        Widget_Creation_Content *c = m_content;
        // The room and the panel mode are set first, because the positions are worked out from
        // them in this call.
        c->placeOverlays();
        // Searched from the window, as the statistics bar is not reached through the content
        // widget here.
        auto *bar = ui->windows().creation()->findChild<Widget_StatisticsBar *>();
        QVERIFY(bar);
        QVERIFY(c->statusBar()->isHidden());
        QVERIFY(bar->isVisible());
        // With the side panel the bar ends 252 before the right edge (40 + 212); with the top
        // panel it starts at y = 92 (60 + 32).
        QCOMPARE(bar->pos(), QPoint(c->width() - bar->width() - 40 - extraX, 60 + extraY));
        // The ball hangs half over the edge, 18 of its 36, and follows the bar's height, 15 below
        // it.
        QCOMPARE(c->outlineBall()->pos(), QPoint(int(c->width() - 18.0), bar->y() + bar->height() + 15));
        // Typing in full screen hides the floating buttons.
        QSignalSpy editing(c, &Widget_Creation_Content::sig_full_editing);
        c->placeFloatButtons();
        QTest::keyClick(edit(), Qt::Key_A);
        QCOMPARE(editing.count(), 1);
        QVERIFY(c->floatingButton(0)->isHidden());
        // Leaving full screen and the game must undo the swap of the two bars.
        ui->placement().setWindowFullScreen(false);
        CSpellingBeeManager::getInstance()->setRoomStatus(SpellingBee_Room_Status(0));
        c->placeOverlays();
        QVERIFY(!c->statusBar()->isHidden());
        QVERIFY(bar->isHidden());
    }

    // The parentless pop-ups go with the editor that made them, and no old
    // pop-up answers the click signal afterwards.
    void popupsFreedWithTheEditor()
    {
        // A QPointer turns null when its object is destroyed, so it can be asked about the pop-ups
        // after the editor is gone.
        QPointer<Widget_Creation_Plane2> plane2;
        QPointer<Widget_Creation_Plane3> plane3;
        QPointer<Widget_Creation_Plane2_1> sub;
        {
            Widget_Creation_Content content;
            // This editor is made without the coordinator, so the test gives it the window kit
            // itself, before any pop-up is opened.
            content.setWindowKit(windowKit());
            content.resize(900, 600);
            content.show();
            content.floatingButton(0)->click();
            content.floatingButton(1)->click();
            QTRY_VERIFY(content.plane2() && content.plane3());
            content.on_EnterItem(content.plane2()->model()->findItem(27));
            QVERIFY(content.plane2_1());
            plane2 = content.plane2();
            plane3 = content.plane3();
            sub = content.plane2_1();
        }
        // No event loop runs between the closing brace and these checks, so the pop-ups must be
        // deleted together with the editor; a deletion merely posted for later would fail.
        QVERIFY(!plane2);
        QVERIFY(!plane3);
        QVERIFY(!sub);
        // Another writing window's presses reach no freed panel.
        Widget_Creation_Content other;
        T_ItemData bold = itemOf(29);
        // No check follows; it is enough that the signal is delivered and the call returns.
        emit other.sig_Creation_Btn_Press(&bold);
    }

    // The road: the writing window's top bar opens the tool panel, whose
    // entries run their actions by clicks.
    void toolPanelByClicks()
    {
        openBook(QStringLiteral("正文"));
        auto *setup = ui->windows().creation()->findChild<QPushButton *>(QStringLiteral("btn_creation_setup1"));
        QVERIFY(setup);
        setup->click();
        // Fetched after the click, since the panel may be made only when it is first opened.
        auto *plane1 = ui->windows().creation()->getTopWidget()->plane1();
        QVERIFY(plane1);
        QTRY_VERIFY(plane1->isVisible());
        QListView *list = plane1->listView();
        // "写作设置": a dialog through the modal seam.
        int dialogs = 0;
        CModalRunner::setHandler([&dialogs](QDialog *dialog) {
            ++dialogs;
            return dialog->objectName() == QStringLiteral("Dialog_WritingSettings") ? 0 : -1;
        });
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the list view around it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(10, 0)).center());
        QCOMPARE(dialogs, 1);
        QVERIFY(!plane1->isVisible());

        // The same dialog from F11 pressed in the editor, and F8 switches the skin.
        QTest::keyClick(edit(), Qt::Key_F11);
        QCOMPARE(dialogs, 2);
        const int style = CQssManager::getInstance()->currentStyle();
        QTest::keyClick(edit(), Qt::Key_F8);
        QVERIFY(CQssManager::getInstance()->currentStyle() != style || style == 0);
        // Ctrl+F1 from the editor formats bold.
        QTest::keyClick(edit(), Qt::Key_F1, Qt::ControlModifier);
        // Unlike in hotkeyMarks, the key passes through the editor's own event handling before it
        // reaches the action.
        QCOMPARE(conf().isBlod, 1);
    }
};

// This main creates a QApplication, which the widgets and the clipboard need, before it constructs
// the test object.
QTEST_MAIN(TestToolActions)
#include "tst_toolactions.moc"
