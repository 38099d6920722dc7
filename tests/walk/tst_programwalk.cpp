// The author's walk off the main road through the program's own executable,
// run as a process of its own on a virtual X display with a window manager
// (openbox) and a compositing manager, against the local service run as a
// process. Every click, key and wheel turn comes from xdotool at the place
// the program's windows (found by its pid) show; what happened is read from
// the program's store, from the windows the window manager stacks and from
// pictures of the screen. One sign-in serves every step, in order.
#include <QtTest>

#include <QTemporaryDir>

#include "ProgramWalkFixture.h"
#include "ProgramWalkPlaces.h"
#include "db/CLockPassword.h"

using namespace programwindows;
using namespace programwalkplaces;

namespace {

const QSize kNoteListSize(380, 722);
const QSize kNoteSize(324, 324);
const QSize kChapterMenuSize(166, 276);

// Places inside the windows; those of the shelf and the writing window as
// they lie with the shadow margin.
const QPoint kShelfNoteTab(100, 542);
const QPoint kShelfSecondBook(479, 192);
// Over the settings page where the idle-lock time's box passes; the wheel
// rolls the page by steps of 60 pixels.
const QPoint kSettingsWheelAt(691, 390);
const int kWheelStep = 60;
const int kWheelTurns = 15;

const QPoint kNoteListAdd(30, 33);
const QPoint kNoteListClose(350, 33);
const QPoint kNoteClose(285, 28);
const QPoint kIntoTheNote(150, 250);

const QPoint kOutlineAdd(1035, 84);
const QPoint kOutlineSave(1157, 257);
const QPoint kOutlineClose(1163, 84);
const QPoint kTreeFirstChapter(78, 107);
const QPoint kTreeSecondChapter(78, 139);
const QRect kFirstRowRect(30, 95, 140, 24);
const QRect kTabRect(220, 32, 130, 28);
const QPoint kMenuRename(43, 84);
// The status bar's idle time.
const QRect kIdleClockRect(783, 733, 64, 18);

const QPoint kSensitiveConfirm(183, 262);  // 检测, then 确认
const QPoint kSensitiveDash(37, 215);

const QString kPhone = QStringLiteral("13900000520");
const QString kBookName = QStringLiteral("Night Ferry");

// Turns of the wheel at x, y inside the window: 4 rolls up, 5 down.
bool wheel(const XWindow &window, int x, int y, int button, int turns)
{
    return xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), window.id,
                QString::number(x), QString::number(y), QStringLiteral("click"), QStringLiteral("--repeat"),
                QString::number(turns), QStringLiteral("--delay"), QStringLiteral("60"), QString::number(button)});
}

// The top-level windows as the window manager stacks them, the lowest first.
QList<qulonglong> stackingOrder()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    xprop.waitForFinished(10000);
    const QString line = QString::fromLatin1(xprop.readAllStandardOutput());
    QList<qulonglong> ids;
    const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(line); it.hasNext();)
        ids << it.next().captured(0).toULongLong(nullptr, 16);
    return ids;
}

bool stackedAbove(const XWindow &upper, const XWindow &lower)
{
    const QList<qulonglong> order = stackingOrder();
    const int up = order.indexOf(upper.id.toULongLong());
    const int low = order.indexOf(lower.id.toULongLong());
    return up >= 0 && low >= 0 && up > low;
}

} // namespace

class TestProgramWalk : public QObject, private ProgramWalkFixture
{
    Q_OBJECT

public:
    TestProgramWalk() : ProgramWalkFixture(QStringLiteral("inkfarn-programwalk")) {}

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void signIn();
    void shelfNoteTabOpensTheNoteList();
    void wheelOverTheSettingsPageKeepsTheIdleLockTime();
    void openTheNewBook();
    void newNoteTakesTheKeysAndStaysAboveTheList();
    void newOutlineEntryTakesTheKeys();
    void exportWritesTheNameWithItsExtension();
    void renameAnotherChapterFromItsMenu();
    void sensitiveTreatmentReachesTheService();
    void writingLockIsRefusedInTheTutorial();

private:
    bool openChapterMenu(const QPoint &row);
    bool chooseRename();
    int chapterCount(const QString &name) const;

    QTemporaryDir m_exports;
    XWindow m_shelf;
    XWindow m_writing;
    XWindow m_menu;
    bool m_signedIn = false;
};

void TestProgramWalk::initTestCase()
{
    QVERIFY(m_exports.isValid());
    const QString fault = startSession();
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(startProgram());
}

void TestProgramWalk::cleanup()
{
    reportFailedStep(4000);
}

void TestProgramWalk::cleanupTestCase()
{
    endSession();
}

// ---- the way in ----------------------------------------------------------------------

// Registers and signs in through the sign-in dialog; the theme offered first
// is taken and the bookshelf's guide skipped.
void TestProgramWalk::signIn()
{
    const XWindow login = awaitOwn(named(kSignInTitle));
    QVERIFY2(!login.id.isEmpty(), "no sign-in dialog");
    const QString fault = signInAndSkipTheShelfGuide(login, kPhone, &m_shelf);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    shoot(QStringLiteral("shelf.png"));
    m_signedIn = true;
}

// ---- the bookshelf -------------------------------------------------------------------

// The shelf's 便签 tab opens the note list; its × closes it.
void TestProgramWalk::shelfNoteTabOpensTheNoteList()
{
    QVERIFY(m_signedIn);
    QVERIFY(click(m_shelf, px(kShelfNoteTab.x()), px(kShelfNoteTab.y())));
    const XWindow list = awaitOwn(sized(kNoteListSize));
    QVERIFY2(!list.id.isEmpty(), "the 便签 tab opened no note list");
    QVERIFY(!isBlank(grab(list)));
    QVERIFY(click(list, kNoteListClose.x(), kNoteListClose.y()));
    QVERIFY2(gone(list), "the note list stays after its ×");
}

// The idle lock on, with an hour's time, as an author set it on an earlier
// day: the program starts again on that store. The wheel rolled over the
// settings page scrolls it; the idle-lock time under the pointer keeps its
// value, in the store too.
void TestProgramWalk::wheelOverTheSettingsPageKeepsTheIdleLockTime()
{
    QVERIFY(m_signedIn);
    stopProgram();
    QVERIFY(writeStore(QStringLiteral("update tb_system_conf set pwdLockType = 5, pwdLockTime = 3600, pwdLockPwd = ?"),
                       {CLockPassword::derive(QStringLiteral("1111"))}));
    QVERIFY(startProgram());
    // The lock asks for its password at the start; Return sends it.
    const XWindow lock = awaitOwn(named(QStringLiteral("密码锁")), 30000);
    QVERIFY2(!lock.id.isEmpty(), "no lock screen at the start");
    QVERIFY(click(lock, 174, 296));
    QVERIFY(type(QStringLiteral("1111")));
    QVERIFY(key(QStringLiteral("Return")));
    m_shelf = awaitOwn(sized(kShelfSize), 30000);
    QVERIFY2(!m_shelf.id.isEmpty(), "no bookshelf after the restart");
    const QImage shelfPage = steadyPicture(m_shelf);
    QVERIFY(click(m_shelf, px(kShelfSettings.x()), px(kShelfSettings.y())));
    const QImage top = steadyPicture(m_shelf, 10000, shelfPage);
    QVERIFY(top != shelfPage);

    // The wheel rolls the page by steps: from pointer heights a quarter
    // step apart, the idle-lock time's box comes to lie under the pointer
    // between two turns on one of the ways down or up.
    for (int offset = 0; offset < kWheelStep; offset += kWheelStep / 4) {
        const int y = px(kSettingsWheelAt.y() + offset);
        QVERIFY(wheel(m_shelf, px(kSettingsWheelAt.x()), y, 5, kWheelTurns));
        if (offset == 0) {
            QVERIFY2(QTest::qWaitFor([&]() { return grabNow(m_shelf) != top; }, 5000), "the wheel did not scroll the page");
            shoot(QStringLiteral("settings-scrolled.png"));
        }
        QVERIFY(wheel(m_shelf, px(kSettingsWheelAt.x()), y, 4, kWheelTurns));
    }
    QCOMPARE(storeValue(QStringLiteral("select pwdLockTime from tb_system_conf")).toInt(), 3600);
}

// A new book through the add card's menu and the create dialog, opened by
// its cover; the writing window's guide skipped.
void TestProgramWalk::openTheNewBook()
{
    QVERIFY(m_signedIn);
    QVERIFY(click(m_shelf, px(kShelfWriting.x()), px(kShelfWriting.y())));
    const QString created = createBookFromAddCard(m_shelf, kShelfAddCard, kBookName);
    QVERIFY2(created.isEmpty(), qPrintable(created));
    QVERIFY(QTest::qWaitFor(
        [this]() {
            return storeValue(QStringLiteral("select count(*) from tb_book where bookName = ?"), {kBookName}).toInt() == 1;
        },
        15000));
    QVERIFY(click(m_shelf, px(kShelfFirstBook.x()), px(kShelfFirstBook.y())));
    m_writing = awaitOwn(sized(kWritingSize));
    QVERIFY2(!m_writing.id.isEmpty(), "no writing window");
    QVERIFY2(awaitGuideStep(m_root.path(), 6), "the writing window's guide did not come up");
    QVERIFY(click(m_writing, px(kWritingGuideSkip.x()), px(kWritingGuideSkip.y())));
    shoot(QStringLiteral("writing.png"));
}

// F10, the list's +, then typing: the new note takes every key and stores
// it; a click into its text and into the chapter keeps it above the list.
void TestProgramWalk::newNoteTakesTheKeysAndStaysAboveTheList()
{
    QVERIFY(!m_writing.id.isEmpty());
    QVERIFY(click(m_writing, px(kIntoTheText.x()), px(kIntoTheText.y())));
    QVERIFY(key(QStringLiteral("F10")));
    const XWindow list = awaitOwn(sized(kNoteListSize));
    QVERIFY2(!list.id.isEmpty(), "F10 opened no note list");
    const int notes = storeValue(QStringLiteral("select count(*) from tb_memo")).toInt();
    QVERIFY(click(list, kNoteListAdd.x(), kNoteListAdd.y()));
    const auto aNote = [&](const XWindow &w) { return w.id != list.id && w.id != m_writing.id; };
    const XWindow note = awaitOwn(aNote);
    QVERIFY2(!note.id.isEmpty(), "the list's + opened no note");
    QCOMPARE(note.geometry.size(), kNoteSize);
    // The note's text has the keys: the space does not press its own +.
    QVERIFY(type(QStringLiteral("a b")));
    QVERIFY2(QTest::qWaitFor(
                 [&]() {
                     return storeValue(QStringLiteral("select count(*) from tb_memo where content = ?"), {QStringLiteral("a b")})
                                .toInt()
                            == 1;
                 },
                 10000),
             "the note's text is not stored");
    QCOMPARE(storeValue(QStringLiteral("select count(*) from tb_memo")).toInt(), notes + 1);
    QCOMPARE(visibleWindows(pid()).size(), 3);

    // Into the note's text, then into the chapter: the note stays above the
    // list it opened over, in the window manager's stacking and on the screen.
    QVERIFY(click(note, kIntoTheNote.x(), kIntoTheNote.y()));
    QVERIFY(click(m_writing, px(kIntoTheText.x()), px(kIntoTheText.y())));
    QVERIFY2(QTest::qWaitFor([&]() { return stackedAbove(note, list); }, 5000), "the note lies under the note list");
    const QPoint spot = note.geometry.topLeft() + kIntoTheNote;
    QVERIFY(list.geometry.contains(spot));
    const QColor own = grabNow(note).pixelColor(kIntoTheNote);
    QVERIFY2(QTest::qWaitFor([&]() { return screenPicture().pixelColor(spot) == own; }, 5000),
             "the screen shows the list where the note lies");
    shoot(QStringLiteral("note-above-list.png"));

    QVERIFY(click(note, kNoteClose.x(), kNoteClose.y()));
    QVERIFY2(gone(note), "the note stays after its ×");
    QVERIFY(click(list, kNoteListClose.x(), kNoteListClose.y()));
    QVERIFY2(gone(list), "the note list stays after its ×");
}

// F3, the outline's +, then typing: the new entry's text takes every key,
// spaces included, and 保存 stores one entry.
void TestProgramWalk::newOutlineEntryTakesTheKeys()
{
    QVERIFY(!m_writing.id.isEmpty());
    QVERIFY(click(m_writing, px(kIntoTheText.x()), px(kIntoTheText.y())));
    const QImage before = steadyPicture(m_writing);
    QVERIFY(key(QStringLiteral("F3")));
    QVERIFY2(!steadyPicture(m_writing, 10000, before).isNull(), "F3 showed no outline");
    const int entries = storeValue(QStringLiteral("select count(*) from tb_outline")).toInt();
    QVERIFY(click(m_writing, px(kOutlineAdd.x()), px(kOutlineAdd.y())));
    // The new entry's text has the keys: the spaces add no entries.
    QVERIFY(type(QStringLiteral("a b")));
    QVERIFY(click(m_writing, px(kOutlineSave.x()), px(kOutlineSave.y())));
    QVERIFY2(QTest::qWaitFor(
                 [&]() {
                     return storeValue(QStringLiteral("select count(*) from tb_outline where content = ?"),
                                       {QStringLiteral("a b")})
                                .toInt()
                            == 1;
                 },
                 10000),
             "the outline entry's text is not stored");
    QCOMPARE(storeValue(QStringLiteral("select count(*) from tb_outline")).toInt(), entries + 1);
    shoot(QStringLiteral("outline.png"));
    QVERIFY(click(m_writing, px(kOutlineClose.x()), px(kOutlineClose.y())));
}

// F1 exports the open chapter: a name typed without its extension is
// written as name.txt.
void TestProgramWalk::exportWritesTheNameWithItsExtension()
{
    QVERIFY(!m_writing.id.isEmpty());
    QVERIFY(click(m_writing, px(kIntoTheText.x()), px(kIntoTheText.y())));
    QVERIFY(type(QStringLiteral("the ferry left at dawn")));
    QVERIFY(key(QStringLiteral("F1")));
    const XWindow chooser = awaitOwn([this](const XWindow &w) { return w.id != m_writing.id; });
    QVERIFY2(!chooser.id.isEmpty(), "F1 opened no file dialog");
    QCOMPARE(chooser.name, QStringLiteral("请选择保存的位置"));
    QVERIFY(!isBlank(steadyPicture(chooser)));
    shoot(QStringLiteral("export-dialog.png"));
    const QString typed = QDir(m_exports.path()).filePath(QStringLiteral("night"));
    QVERIFY(key(QStringLiteral("ctrl+a")));
    QVERIFY(type(typed));
    QVERIFY(key(QStringLiteral("Return")));
    const QString written = typed + QStringLiteral(".txt");
    QVERIFY2(QTest::qWaitFor([&]() { return QFileInfo::exists(written); }, 10000), "no night.txt written");
    QVERIFY(!QFileInfo::exists(typed));
    QFile file(written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("the ferry left at dawn")));
}

// The menu's 重命名: the name field takes the keys until Escape, Return
// or a click elsewhere ends it, and the chapter's tab follows the new name.
void TestProgramWalk::renameAnotherChapterFromItsMenu()
{
    QVERIFY(!m_writing.id.isEmpty());
    // A second chapter, named as offered; it opens.
    QVERIFY(click(m_writing, px(kTreeNewChapter.x()), px(kTreeNewChapter.y())));
    QVERIFY(QTest::qWaitFor([&]() { return chapterCount(QStringLiteral("第2章")) == 1; }, 10000));
    QVERIFY(key(QStringLiteral("Return")));

    // The first chapter's menu, closed again: the chapter is open now and
    // its row and tab show its name.
    QVERIFY(openChapterMenu(kTreeFirstChapter));
    const QPoint renameSpot = m_menu.geometry.topLeft() + kMenuRename;
    QVERIFY(key(QStringLiteral("Escape")));
    QVERIFY(gone(m_menu, 5000));
    // The pointer where the menu's 重命名 will leave it, for like pictures.
    QVERIFY(xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(renameSpot.x()),
                 QString::number(renameSpot.y())}));
    const QRect rowRect = kFirstRowRect.translated(-missingShadowMargin(), -missingShadowMargin());
    const QRect tabRect = kTabRect.translated(-missingShadowMargin(), -missingShadowMargin());
    const QImage shown = steadyPicture(m_writing);
    const QImage row = shown.copy(rowRect);
    const QImage tab = shown.copy(tabRect);

    // Escape: the name stays, the field goes, the keys went nowhere else.
    QVERIFY(openChapterMenu(kTreeFirstChapter));
    QVERIFY(chooseRename());
    QVERIFY(type(QStringLiteral("Harbour")));
    QVERIFY(key(QStringLiteral("Escape")));
    QVERIFY2(QTest::qWaitFor([&]() { return grabNow(m_writing).copy(rowRect) == row; }, 10000),
             "the name field stays open after Escape");
    QCOMPARE(chapterCount(QStringLiteral("第1章")), 1);
    QCOMPARE(chapterCount(QStringLiteral("Harbour")), 0);
    QCOMPARE(storeValue(QStringLiteral("select count(*) from tb_chapter where content like '%Harbour%'")).toInt(), 0);

    // Return: the new name is stored and shows on the open chapter's tab.
    QVERIFY(openChapterMenu(kTreeFirstChapter));
    QVERIFY(chooseRename());
    QVERIFY(type(QStringLiteral("Harbour")));
    QVERIFY(key(QStringLiteral("Return")));
    QVERIFY2(QTest::qWaitFor([&]() { return chapterCount(QStringLiteral("Harbour")) == 1; }, 10000),
             "the new name is not stored");
    QCOMPARE(chapterCount(QStringLiteral("第1章")), 0);
    QVERIFY2(QTest::qWaitFor([&]() { return grabNow(m_writing).copy(tabRect) != tab; }, 10000),
             "the chapter's tab keeps the old name");
    shoot(QStringLiteral("renamed.png"));

    // A click into the text ends the edit and keeps what was typed.
    QVERIFY(openChapterMenu(kTreeSecondChapter));
    QVERIFY(chooseRename());
    QVERIFY(type(QStringLiteral("Dawn")));
    QVERIFY(click(m_writing, px(kIntoTheText.x()), px(kIntoTheText.y())));
    QVERIFY2(QTest::qWaitFor([&]() { return chapterCount(QStringLiteral("Dawn")) == 1; }, 10000),
             "a click elsewhere did not keep the new name");
    QCOMPARE(chapterCount(QStringLiteral("第2章")), 0);
}

bool TestProgramWalk::openChapterMenu(const QPoint &row)
{
    if (!rightClick(m_writing, px(row.x()), px(row.y())))
        return false;
    m_menu = awaitOwn(sized(kChapterMenuSize), 10000);
    return !m_menu.id.isEmpty();
}

bool TestProgramWalk::chooseRename()
{
    return click(m_menu, kMenuRename.x(), kMenuRename.y()) && gone(m_menu, 5000);
}

int TestProgramWalk::chapterCount(const QString &name) const
{
    return storeValue(QStringLiteral("select count(*) from tb_chapter where name = ?"), {name}).toInt();
}

// The check's treatment, "-" between the word's characters, reaches the
// service's store at once, as a replace-all does, not at the next save.
void TestProgramWalk::sensitiveTreatmentReachesTheService()
{
    QVERIFY(!m_writing.id.isEmpty());
    QVERIFY(click(m_writing, px(kIntoTheText.x()), px(kIntoTheText.y())));
    // Characters outside the keyboard's map go slower: xdotool maps each in turn.
    QVERIFY(type(QStringLiteral("他去赌博了"), 150));
    const auto serviceHolds = [this](const QString &text) {
        return serviceValue(QStringLiteral("select count(*) from chapters where content like ?"),
                            {QStringLiteral("%") + text + QStringLiteral("%")})
                   .toInt()
               == 1;
    };
    // The typed text is saved and sent by Ctrl+S before the treatment.
    QVERIFY(key(QStringLiteral("ctrl+s")));
    QVERIFY2(QTest::qWaitFor([&]() { return serviceHolds(QStringLiteral("赌博")); }, 30000),
             "the typed text did not reach the service");

    QVERIFY(key(QStringLiteral("F7")));
    const XWindow check = awaitOwn(named(QStringLiteral("敏感词检测")));
    QVERIFY2(!check.id.isEmpty(), "F7 opened no sensitive-word check");
    // The author pauses: the idle clock on the status bar moves on, and the
    // save that follows the end of typing is behind; the treatment that
    // follows comes by the mouse alone.
    const QRect idleClock = kIdleClockRect.translated(-missingShadowMargin(), -missingShadowMargin());
    const QImage clock = steadyPicture(m_writing).copy(idleClock);
    QVERIFY2(QTest::qWaitFor([&]() { return grabNow(m_writing).copy(idleClock) != clock; }, 20000),
             "the idle clock does not move");
    QVERIFY(click(check, kSensitiveConfirm.x(), kSensitiveConfirm.y()));  // 检测
    QVERIFY(QTest::qWaitFor([&]() { return !isBlank(grabNow(check)); }, 5000));
    const QImage found = steadyPicture(check);
    QVERIFY(click(check, kSensitiveDash.x(), kSensitiveDash.y()));
    QVERIFY(QTest::qWaitFor([&]() { return grabNow(check) != found; }, 5000));  // the choice shows
    shoot(QStringLiteral("sensitive-treatment.png"));
    QVERIFY(click(check, kSensitiveConfirm.x(), kSensitiveConfirm.y()));  // 确认
    QVERIFY2(QTest::qWaitFor([&]() { return serviceHolds(QStringLiteral("赌-博")); }, 15000),
             "the treated text did not reach the service at once");
    QVERIFY(click(check, kSensitiveClose.x(), kSensitiveClose.y()));
    QVERIFY2(gone(check), "the check stays after its ×");
}

// The writing lock in the read-only tutorial notebook, where typing could
// never end it, is refused.
void TestProgramWalk::writingLockIsRefusedInTheTutorial()
{
    QVERIFY(!m_writing.id.isEmpty());
    QVERIFY(click(m_writing, px(kWritingClose.x()), px(kWritingClose.y())));
    QVERIFY2(gone(m_writing), "the writing window stays");
    // The tutorial notebook, second on the shelf now.
    QVERIFY(click(m_shelf, px(kShelfSecondBook.x()), px(kShelfSecondBook.y())));
    const XWindow tutorial = awaitOwn(sized(kWritingSize));
    QVERIFY2(!tutorial.id.isEmpty(), "the tutorial notebook did not open");
    QVERIFY(click(tutorial, px(kIntoTheText.x()), px(kIntoTheText.y())));

    // F9 is refused (no lock dialog takes the keys): F10 after it opens the
    // note list, and the window keeps its size.
    QVERIFY(key(QStringLiteral("F9")));
    QVERIFY(key(QStringLiteral("F10")));
    const XWindow list = awaitOwn(sized(kNoteListSize));
    QVERIFY2(!list.id.isEmpty(), "the keys after F9 went to a writing-lock dialog");
    shoot(QStringLiteral("tutorial-lock-refused.png"));
    const QList<XWindow> shown = visibleWindows(pid());
    QCOMPARE(shown.size(), 2);
    for (const XWindow &window : shown)
        QVERIFY2(window.id == list.id || window.geometry == tutorial.geometry, qPrintable(window.name));
    QVERIFY(click(list, kNoteListClose.x(), kNoteListClose.y()));
    QVERIFY(gone(list));
}

QTEST_MAIN(TestProgramWalk)
#include "tst_programwalk.moc"
