/*
 * Runs a QtTest program that checks the ranking panels, the rank list's model and row painter, the
 * result card and the level change card. main builds a temporary root, the scale, the application
 * and the translation before running the one test class. FakeGame stands between the tests and the
 * shared CSpellingBeePanels: a test edits its view and calls refresh(), and a clicked panel button
 * comes back through its mode sink, which changes the view and refreshes again. Head pictures come
 * from a scripted local HTTP server. The managers are process-wide singletons, so init() resets
 * them and the fake game before each case, and a case has to set up the window, page and ranking
 * it needs.
 */
#include "support/TestImages.h"
#include "support/WindowKit.h"
#include "RankTestSupport.h"

#include "../support/CoordinatorReset.h"
#include "../support/ScriptedHttpServer.h"
#include "support/Waits.h"
#include "db/CInkfarnDb.h"
#include "manager/CPublicManager.h"
#include "ui/common/CUiKinds.h"
#include "ui/app/CUiWindows.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/app/CUiPlacement.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/creation/Widget_Creation.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "records/BookRecords.h"
#include "ui/common/CModalRunner.h"
#include "ui/spellingbee/CSpellingBeePanels.h"
#include "ui/spellingbee/CSpellingBeeRankListDelegate.h"
#include "ui/spellingbee/CSpellingBeeRankListModel.h"
#include "manager/CSpellingBeeManager.h"
#include "ui/spellingbee/CSpellingBeeUiHost.h"
#include "ui/spellingbee/Dialog_PromotionMedal.h"
#include "ui/spellingbee/Dialog_SpellingBee_Result.h"
#include "ui/spellingbee/Widget_SpellingBee_EndSonn.h"
#include "ui/spellingbee/Widget_SpellingBee_Hide.h"
#include "ui/spellingbee/Widget_SpellingBee_Rank.h"
#include "ui/spellingbee/Widget_SpellingBee_RankList.h"
#include "ui_Dialog_PromotionMedal.h"
#include "ui_Dialog_SpellingBee_Result.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTranslator>

using namespace ranktest;

namespace {
// Points at the QTemporaryDir that lives on main's stack, so it is only usable while qExec runs.
// initTestCase hands its path to installLevels.
QTemporaryDir *g_root = nullptr;

// Reads a row back through the model's public role rather than its internals. A row without data
// gives an invalid QVariant, and value() then yields a default-constructed member, so a caller
// that cares about a missing row should check rowCount first.
T_SpellingBeeMember member(const CSpellingBeeRankListModel &rows, int row)
{
    return rows.data(rows.index(row), CSpellingBeeRankListModel::MemberRole).value<T_SpellingBeeMember>();
}

// The scale this process runs at. Tests of live widgets multiply their expected figures by it and
// truncate, while the static geometry functions are tested with a scale passed in, so those cases
// cover several scales in one run.
double scale()
{
    return DPIAdapter::getInstance()->getScale();
}


// Builds the resource paths that everyPictureLoads opens: six pictures for each of four themes,
// eight rank badges for each theme but dark, and ten card pictures that are looked up under light
// only. That makes 24 + 24 + 10 = 58 paths. A picture added to the panels is not covered until its
// name is added here.
QStringList rankPictures()
{
    QStringList paths;
    const QStringList themes{"light", "dark", "green", "geek"};
    for (const QString &theme : themes) {
        const QString folder = ":/res/skin/" + theme + "/spellingbee/";
        for (const char *name : {"ranklist_title_bg.png", "btn_spellingbee_up.png", "btn_spellingbee_tosmall.png",
                                 "btn_spellingbee_tosmall2.png", "btn_spellingbee_tobig2.png", "endsoon.png"})
            paths << folder + name;
        // The dark theme is left out of the badge check, so the list holds no path for dark
        // badges.
        if (theme != "dark")
            for (int k = 1; k <= 8; ++k)
                paths << folder + QString("rankorder_%1.png").arg(k);
    }
    const QString light = ":/res/skin/light/spellingbee/";
    for (const char *name : {"img_game_win.png", "img_game_loser.png", "img_game_win_close.png",
                             "img_game_loser_close.png", "img_game_win_head.png", "img_game_loser_head.png",
                             "promotion_arrow_bg.png", "promotion_arrow.png", "promotion_text_1.png",
                             "promotion_text_2.png"})
        paths << light + name;
    return paths;
}

// The panels' figures as a test sets them.
struct FakeGame
{
    // What the panels are told about the game. The source installed below returns a copy, so a
    // change made here shows only after the next refresh().
    CSpellingBeePanels::GameView view;
    // The modes the panels asked for, in click order. init() empties the list, so a test sees its
    // own clicks only.
    QList<int> modes;

    // Connects this object to the shared panels. Both callbacks keep the this pointer, so the
    // object must stay at its address for as long as the panels may call them; as a member of the
    // test object it lives until main returns.
    void install()
    {
        CSpellingBeePanels *panels = CSpellingBeePanels::instance();
        panels->setViewSource([this]() { return view; });
        // Closes the loop a button click starts: the requested mode is noted, written into the
        // view and applied by a refresh. Without the refresh the click would be recorded but the
        // panels would not change.
        panels->setModeSink([this](int mode) {
            modes << mode;
            view.mode = mode;
            CSpellingBeePanels::instance()->refresh();
        });
    }
};
} // namespace

// Each function with a _data partner runs once per row of that partner, and QtTest calls the slots
// in the order they are declared. The static calculations are tested with plain numbers; the
// window tests then check that live widgets end up at the same places.
class TestSpellingBeeRank : public QObject
{
    Q_OBJECT
private:
    // Fetched when the test object is constructed, which main does after the application and the
    // translator exist.
    CUiManager *ui = CUiManager::getInstance();
    CPublicManager *model = CPublicManager::getInstance();
    ScriptedHttpServer server;
    FakeGame game;

    // Three members whose heads lie under addresses of their own.
    QJsonArray three(const QString &prefix = "h") const
    {
        // The ranking most tests use: 30, 20 and 10 words, with uid 31 as the signed-in author
        // that init() sets. The prefix gives a test its own head addresses, so its requests can be
        // told apart from those of other tests. The server must be running, because the addresses
        // contain its base URL.
        return QJsonArray{entry(11, "alpha", 30, server.baseUrl() + "/" + prefix + "1.png"),
                          entry(31, "me", 20, server.baseUrl() + "/" + prefix + "2.png"),
                          entry(13, "gamma", 10, server.baseUrl() + "/" + prefix + "3.png")};
    }

private slots:
    // Runs once before the tests; if a QVERIFY in it fails, QtTest runs none of them. The styles
    // are loaded before one is selected, and the server is started before any test asks for its
    // address.
    void initTestCase()
    {
        QVERIFY(CInkfarnDb::getInstance()->init());
        CQssManager::getInstance()->loadCompiledThemes();
        CQssManager::getInstance()->setStyle(Style_Light);
        installLevels(g_root->path());
        QVERIFY(server.start());
        // A blue picture answers requests for paths that have no reply of their own, so the head
        // addresses from three() need no further setup.
        server.setDefaultReply(ScriptedReply::raw(testimages::pngBytes(Qt::blue)).withStatus(200));
        game.install();
    }
    // Called before each test function and again before each data row. The author's uid is set
    // after the reset so that the reset cannot undo it; the model uses it to mark the own row. A
    // new GameView also empties the ranking, and with an empty ranking a refresh creates no
    // panels.
    void init()
    {
        resetCoordinatorState();
        model->authorInfo().uid = 31;
        game.view = CSpellingBeePanels::GameView();
        game.modes.clear();
    }
    void cleanupTestCase() { resetCoordinatorState(); }

    // ---- pictures -----------------------------------------------------------

    void everyPictureLoads()
    {
        // QPixmap reports a missing or undecodable file only by being null, so each path is tested
        // and named in the failure message.
        for (const QString &path : rankPictures())
            QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
        // The sizes matter as well as the files: 37 x 19 is the size rankListRowsAndBadges expects
        // of the badge widgets, and the close picture has to be exactly three times 145, that is
        // 435 pixels wide.
        QCOMPARE(QPixmap(":/res/skin/light/spellingbee/img_game_win_close.png").width(), 3 * 145);
        QCOMPARE(QPixmap(":/res/skin/light/spellingbee/rankorder_1.png").size(), QSize(37, 19));
        QCOMPARE(QPixmap(":/res/skin/geek/spellingbee/endsoon.png").size(), QSize(217, 49));
    }

    // ---- placement ----------------------------------------------------------

    void placement_data()
    {
        // The numbers behind the rows: a normal window keeps 14 * s free at the right and starts
        // panels at 62 * s, so a compact panel 200 wide in a 1200 window at 1.5 lands at x = 1200
        // - 200 - 21 = 979, y = 93. Maximised and full-screen windows have no right gap and start
        // at 48 * s, as in 1920 - 577 = 1343 and y = 72 at 1.5.
        QTest::addColumn<double>("s");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("state");  // 0 normal, 1 maximised, 2 full screen
        QTest::addColumn<bool>("inGamePanel");
        // Modes are 1 for the tab, 2 for the compact panel and 3 for the list. Mode 4, the ended
        // game, and 0, unset, place nothing.
        QTest::addColumn<int>("mode");
        // For the list only the width is an input, hence the zero heights. Its height follows from
        // the window: 800 - 76 = 724 in a normal window, 1040 - 40 = 1000 when maximised, and the
        // full 1080 in full screen.
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("normal, compact, 1.5") << 1.5 << QSize(1200, 800) << 0 << false << 2 << QSize(200, 60)
                                             << QRect(979, 93, 200, 60);
        QTest::newRow("maximised, list, 1") << 1.0 << QSize(1920, 1040) << 1 << false << 3 << QSize(300, 0)
                                            << QRect(1620, 48, 300, 1000);
        QTest::newRow("normal, list, 1") << 1.0 << QSize(1200, 800) << 0 << false << 3 << QSize(222, 0)
                                         << QRect(964, 62, 222, 724);
        QTest::newRow("normal, tab, 1") << 1.0 << QSize(1200, 800) << 0 << false << 1 << QSize(26, 34)
                                        << QRect(1160, 62, 26, 34);
        QTest::newRow("maximised, compact, 1.5") << 1.5 << QSize(1920, 1040) << 1 << false << 2 << QSize(577, 51)
                                                 << QRect(1343, 72, 577, 51);
        QTest::newRow("full screen, list, 1") << 1.0 << QSize(1920, 1080) << 2 << false << 3 << QSize(222, 0)
                                              << QRect(1698, 48, 222, 1080);
        QTest::newRow("full screen, tab, 1.5") << 1.5 << QSize(1920, 1080) << 2 << false << 1 << QSize(39, 51)
                                               << QRect(1881, 72, 39, 51);
        // Inside the competition panel the list ignores the window's width: it sits at x = -10 *
        // s, y = 0, and its height is the window's less 76 * s. At 1.5 that is x = -15 and 800 -
        // 114 = 686.
        QTest::newRow("competition panel, 1") << 1.0 << QSize(1200, 800) << 0 << true << 3 << QSize(222, 0)
                                              << QRect(-10, 0, 222, 724);
        QTest::newRow("competition panel, 1.5") << 1.5 << QSize(1200, 800) << 0 << true << 3 << QSize(333, 0)
                                                << QRect(-15, 0, 333, 686);
        QTest::newRow("ended places nothing") << 1.0 << QSize(1200, 800) << 0 << false << 4 << QSize(222, 0)
                                              << QRect();
        QTest::newRow("unset places nothing") << 1.0 << QSize(1200, 800) << 0 << false << 0 << QSize(222, 0)
                                              << QRect();
    }
    void placement()
    {
        QFETCH(double, s);
        QFETCH(QSize, window);
        QFETCH(int, state);
        QFETCH(bool, inGamePanel);
        QFETCH(int, mode);
        QFETCH(QSize, panel);
        QFETCH(QRect, expected);
        // The input is a plain struct and placement() a static function of it, so no window is
        // created and any scale can be tried whatever this process runs at.
        CSpellingBeePanels::PlaceInput in;
        in.s = s;
        in.windowWidth = window.width();
        in.windowHeight = window.height();
        in.maximised = state == 1;
        in.fullScreen = state == 2;
        in.hostIsGamePanel = inGamePanel;
        in.mode = mode;
        in.listWidth = panel.width();
        // The compact panel and the tab get the same size. Only the mode's own panel is placed, so
        // the figures of the other one must not influence the result.
        in.compactWidth = in.tabWidth = panel.width();
        in.compactHeight = in.tabHeight = panel.height();
        const CSpellingBeePanels::Placement out = CSpellingBeePanels::placement(in);
        // Modes 0 and 4 fall through to the list's rectangle, which then has to equal the empty
        // QRect of their rows. The count below also covers the tab and the compact panel for them.
        const QRect placed = mode == 1 ? out.tab : mode == 2 ? out.compact : out.list;
        QCOMPARE(placed, expected);
        // Only the panel of the mode is placed.
        QCOMPARE(int(!out.tab.isNull()) + int(!out.compact.isNull()) + int(!out.list.isNull()),
                 expected.isNull() ? 0 : 1);
    }

    void bannerPlacement_data()
    {
        // The banner is placed from the list's position: x is the list's x less the banner's
        // width, 964 - 217 = 747, and y lies 91 * s below the list's y, 73 + 91 = 164. At 1.5 the
        // sum 50 + 136.5 is cut to 186. A negative x is a valid result, as in 100 - 325 = -225.
        QTest::addColumn<double>("s");
        QTest::addColumn<QPoint>("listPos");
        QTest::addColumn<int>("width");
        QTest::addColumn<QRect>("expected");
        // The banner ends at the list's left edge, clear of the No.1 badge.
        QTest::newRow("1") << 1.0 << QPoint(964, 73) << 217 << QRect(747, 164, 217, 0);
        QTest::newRow("1.5") << 1.5 << QPoint(100, 50) << 325 << QRect(-225, 186, 325, 0);
    }
    void bannerPlacement()
    {
        QFETCH(double, s);
        QFETCH(QPoint, listPos);
        QFETCH(int, width);
        QFETCH(QRect, expected);
        // Only the three values the banner depends on are set. Its height is not among the inputs
        // and stays 0 in the result.
        CSpellingBeePanels::PlaceInput in;
        in.s = s;
        in.listPos = listPos;
        in.bannerWidth = width;
        QCOMPARE(CSpellingBeePanels::placement(in).banner, expected);
    }

    // ---- rank list ----------------------------------------------------------

    void badgeGeometry_data()
    {
        // At scale 1 badge k sits at y = 118 + 58 * (k - 1). The step is truncated before it is
        // multiplied: at 1.25 it is int(72.5) = 72, so the second badge is at 147 + 72 = 219,
        // where scaling 176 directly would give 220. Scaling each position on its own would make
        // the badges drift away from the rows.
        QTest::addColumn<double>("s");
        QTest::addColumn<int>("x");
        QTest::addColumn<QList<int>>("ys");
        QTest::newRow("1") << 1.0 << 10 << QList<int>{118, 176, 234, 292, 350, 408, 466, 524};
        QTest::newRow("1.25") << 1.25 << 12 << QList<int>{147, 219, 291, 363, 435, 507, 579, 651};
        QTest::newRow("1.5") << 1.5 << 15 << QList<int>{177, 264, 351, 438, 525, 612, 699, 786};
    }
    void badgeGeometry()
    {
        QFETCH(double, s);
        QFETCH(int, x);
        QFETCH(QList<int>, ys);
        // Badges are numbered from 1, the expected positions from 0.
        for (int k = 1; k <= 8; ++k) {
            const QRect r = Widget_SpellingBee_RankList::badgeGeometry(k, s);
            QCOMPARE(r.x(), x);
            QCOMPARE(r.y(), ys.at(k - 1));
        }
        // The step is the row height: badges stay level with their rows.
        QCOMPARE(ys.at(1) - ys.at(0), CSpellingBeeRankListDelegate::rowSize(s).height() + (s == 1.25 ? 0 : 0));
    }

    void rankListRowsAndBadges()
    {
        Widget_SpellingBee_RankList panel(windowKit().placement, nullptr);
        // Three members show three of the eight badges. The goal of 3000 words appears as text
        // with its unit, and the time is passed through unchanged.
        panel.setRankInfo("03:15", 3000, three());
        QCOMPARE(panel.model()->rowCount(), 3);
        QCOMPARE(panel.targetText(), QString("3000 字"));
        QCOMPARE(panel.timeText(), QString("03:15"));
        for (int k = 1; k <= 8; ++k) {
            QCOMPARE(panel.badge(k)->isVisibleTo(&panel), k <= 3);
            // Positions follow the process's scale, but the badge itself is expected at 37 x 19
            // whatever the scale.
            QCOMPARE(panel.badge(k)->pos(), Widget_SpellingBee_RankList::badgeGeometry(k, scale()).topLeft());
            QCOMPARE(panel.badge(k)->size(), QSize(37, 19));
            QCOMPARE(panel.badge(k)->objectName(), QString("spellingbee_ranklist_icon%1").arg(k));
        }
        // More members than badges: all ten become rows while the badges stop at eight. An empty
        // time and a goal of 0 are legal input and give an empty text and "0 字".
        QJsonArray ten;
        for (int i = 0; i < 10; ++i)
            ten.append(entry(100 + i, QString("p%1").arg(i), 10 - i));
        panel.setRankInfo(QString(), 0, ten);
        QCOMPARE(panel.model()->rowCount(), 10);
        QCOMPARE(panel.targetText(), QString("0 字"));
        QCOMPARE(panel.timeText(), QString());
        for (int k = 1; k <= 8; ++k)
            QVERIFY(panel.badge(k)->isVisibleTo(&panel));
        QCOMPARE(panel.listView()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(panel.listView()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        panel.clearList();
        QCOMPARE(panel.model()->rowCount(), 0);
    }

    void buttonsSetPanelModes()
    {
        // The three panels are built without parents, and the clicks still reach the fake game,
        // because the buttons report to the shared CSpellingBeePanels. The view holds no ranking
        // here, so the refresh after each click has nothing to create.
        Widget_SpellingBee_RankList list(windowKit().placement, nullptr);
        Widget_SpellingBee_Rank compact(nullptr);
        Widget_SpellingBee_Hide tab(nullptr);
        QCOMPARE(list.shrinkButton()->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(list.shrinkButton(), Qt::LeftButton);
        QTest::mouseClick(compact.findChild<QPushButton *>("lb_spellingbee_full"), Qt::LeftButton);
        QTest::mouseClick(compact.findChild<QPushButton *>("lb_spellingbee_close"), Qt::LeftButton);
        QTest::mouseClick(tab.findChild<QPushButton *>("btn_spellingbee_tobig2"), Qt::LeftButton);
        // In click order: the list shrinks to compact (2), compact grows to the list (3), compact
        // closes to the tab (1), and the tab opens compact again (2).
        QCOMPARE(game.modes, (QList<int>{2, 3, 1, 2}));
        // No button may take the focus, or a click on a panel would pull the keyboard away from
        // the editor or the book list underneath.
        for (QPushButton *button : compact.findChildren<QPushButton *>())
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QCOMPARE(tab.findChild<QPushButton *>("btn_spellingbee_tobig2")->focusPolicy(), Qt::NoFocus);
    }

    // ---- model --------------------------------------------------------------

    void modelReordersWithoutDownloads()
    {
        CSpellingBeeRankListModel rows;
        // The tester listens to the model's signals and checks the item model contract as the rows
        // change; in this mode a breach counts as a test failure.
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Forgets earlier traffic so that the request counts below start from zero.
        server.clearRequests();
        rows.setRankList(three("reorder"));
        // The downloads finish: the rows take their heads as they arrive.
        QTRY_VERIFY(member(rows, 0).headLoaded && member(rows, 1).headLoaded && member(rows, 2).headLoaded);
        // Counts requests by path prefix, so downloads started for other addresses do not disturb
        // the figure.
        auto asked = [this]() {
            int n = 0;
            for (const RecordedRequest &request : server.requests())
                n += request.path.startsWith("/reorder") ? 1 : 0;
            return n;
        };
        QCOMPARE(asked(), 3);

        QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
        // The same three uids in a new order with new word counts, and with no head address given.
        // The rows must take the new order and counts and still keep the heads they already have,
        // without a further request.
        QJsonArray reordered{entry(13, "gamma", 50), entry(11, "alpha", 40), entry(31, "me", 35)};
        rows.setRankList(reordered);
        QCOMPARE(rows.rowCount(), 3);
        const QList<int> uids{13, 11, 31};
        const QList<int> words{50, 40, 35};
        for (int i = 0; i < 3; ++i) {
            const T_SpellingBeeMember m = member(rows, i);
            QCOMPARE(m.uid, uids.at(i));
            QCOMPARE(m.word_num, words.at(i));
            QVERIFY(m.headLoaded);
            // The own row is recognised by uid, so the mark moves with the member from the second
            // place to the third.
            QCOMPARE(m.self, m.uid == 31);
        }
        QCOMPARE(asked(), 3);

        // One new member rebuilds every row, heads from the finished downloads.
        QJsonArray withNew = three("reorder");
        // The new member has no head address, so the last row stays without a head while the first
        // three have theirs at once. The request count is still 3 afterwards.
        withNew.append(entry(77, "delta", 1));
        rows.setRankList(withNew);
        QCOMPARE(rows.rowCount(), 4);
        for (int i = 0; i < 4; ++i) {
            const T_SpellingBeeMember m = member(rows, i);
            QCOMPARE(m.uid, withNew.at(i).toObject().value("uid").toInt());
            QCOMPARE(m.headLoaded, i < 3);
        }
        QCOMPARE(asked(), 3);
        // Row 9 does not exist among four rows, so index() gives an invalid index and data() has
        // to answer with an invalid value. The edit role is not served either, and the default
        // display role gives the shortened nickname.
        QVERIFY(!rows.data(rows.index(9), CSpellingBeeRankListModel::MemberRole).isValid());
        QVERIFY(!rows.data(rows.index(0), Qt::EditRole).isValid());
        QCOMPARE(rows.data(rows.index(0)).toString(), QString("alph"));
    }

    void modelNicknames_data()
    {
        // Nicknames are trimmed first and then cut to four characters: "  abcdefghi  " becomes
        // "abcd", not two spaces and "ab". Chinese characters count one each, and an empty name
        // stays empty.
        QTest::addColumn<QString>("nicker");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nine with spaces") << QString("  abcdefghi  ") << QString("abcd");
        QTest::newRow("four") << QString("abcd") << QString("abcd");
        QTest::newRow("five") << QString("abcde") << QString("abcd");
        QTest::newRow("chinese") << QString("墨客写手作家") << QString("墨客写手");
        QTest::newRow("empty") << QString() << QString();
    }
    void modelNicknames()
    {
        QFETCH(QString, nicker);
        QFETCH(QString, shown);
        CSpellingBeeRankListModel rows;
        rows.setRankList(QJsonArray{entry(5, nicker, 1)});
        QCOMPARE(member(rows, 0).nicker, shown);
    }

    void lateHeadGoesToFirstRowOnly()
    {
        CSpellingBeeRankListModel rows;
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Two members share one address. When the download finishes, the first row with that
        // address takes the picture and the second stays without.
        const QString shared = server.baseUrl() + "/shared-late.png";
        // The delay lets the rows exist before the picture arrives, so the head has to come
        // through a change signal instead of being ready when the list is set.
        server.setPathReply("/shared-late.png", ScriptedReply::raw(testimages::pngBytes(Qt::red)).withDelay(300));
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        rows.setRankList(QJsonArray{entry(1, "a", 1, shared), entry(2, "b", 1, shared)});
        // Exactly one change signal for exactly row 0 also shows that setting the list did not
        // itself emit dataChanged.
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 0);
        const T_SpellingBeeMember first = member(rows, 0);
        QVERIFY(first.headLoaded);
        // The served picture is brought to 32 x 32, the size of the head in the row layout at
        // scale 1.
        QCOMPARE(first.head.size(), QSize(32, 32));
        QVERIFY(!member(rows, 1).headLoaded);
        // The finished signal is shared by everyone who downloads pictures. A null argument has to
        // be ignored: no crash and no second change.
        emit model->sig_downloadImgFinished(nullptr);
        QCOMPARE(changed.count(), 1);
    }

    void removeRowsRemoves()
    {
        CSpellingBeeRankListModel rows;
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setRankList(QJsonArray{entry(1, "a", 3), entry(2, "b", 2), entry(3, "c", 1)});
        // Removing the middle row moves uid 3 up to row 1.
        QVERIFY(rows.removeRows(1, 1));
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(member(rows, 1).uid, 3);
        // Out-of-range requests are refused as a whole: asking for five rows from row 1 of two
        // must not remove the one that exists. A negative start and a valid parent are refused
        // too, since a flat list has no children.
        QVERIFY(!rows.removeRows(1, 5));
        QVERIFY(!rows.removeRows(-1, 1));
        QVERIFY(!rows.removeRows(0, 1, rows.index(0)));
        QCOMPARE(rows.rowCount(), 2);
        QVERIFY(rows.clear());
        QCOMPARE(rows.rowCount(), 0);
    }

    // ---- row painter --------------------------------------------------------

    void rowLayoutAtScaleOne()
    {
        // The frame surrounds the head with 10 pixels on each side: 49 - 10 = 39, 13 - 10 = 3 and
        // 32 + 20 = 52. The nickname and the word count share the baseline y = 34. Row size scales
        // from 172 x 58, which gives 258 x 87 at 1.5.
        const CSpellingBeeRankListDelegate::RowLayout l =
            CSpellingBeeRankListDelegate::rowLayout(QRect(0, 0, 172, 58), 1.0);
        QCOMPARE(l.highlight, QRect(0, 4, 172, 52));
        QCOMPARE(l.head, QRect(49, 13, 32, 32));
        QCOMPARE(l.frame, QRect(39, 3, 52, 52));
        QCOMPARE(l.nick, QPoint(95, 34));
        QCOMPARE(l.words, QPoint(153, 34));
        QCOMPARE(CSpellingBeeRankListDelegate::rowSize(1.5), QSize(258, 87));
    }

    void themeColours_data()
    {
        // There are only two colour sets. Light, green and custom use the first; dark, geek and
        // the style number 3 use the second.
        QTest::addColumn<int>("style");
        QTest::addColumn<QColor>("highlight");
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QString>("words");
        const QColor light(250, 242, 223);
        const QColor dark(81, 73, 54);
        QTest::newRow("light") << int(Style_Light) << light << "#70737a" << "#333333";
        QTest::newRow("green") << int(Style_Green) << light << "#70737a" << "#333333";
        QTest::newRow("custom") << int(Style_Custom) << light << "#70737a" << "#333333";
        QTest::newRow("dark") << int(Style_Dark) << dark << "#9a9faa" << "#c6c8cd";
        QTest::newRow("dark family") << 3 << dark << "#9a9faa" << "#c6c8cd";
        QTest::newRow("geek") << int(Style_Geek) << dark << "#9a9faa" << "#c6c8cd";
    }
    void themeColours()
    {
        QFETCH(int, style);
        QFETCH(QColor, highlight);
        QFETCH(QString, nick);
        QFETCH(QString, words);
        const auto c = CSpellingBeeRankListDelegate::themeColours(style);
        QCOMPARE(c.highlight, highlight);
        QCOMPARE(c.nick.name(), nick);
        QCOMPARE(c.words.name(), words);
    }

    void paintsRowsIntoImage_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("light") << int(Style_Light);
        QTest::newRow("dark") << int(Style_Dark);
    }
    void paintsRowsIntoImage()
    {
        QFETCH(int, style);
        // The delegate takes its colours from the current style, so the style is set before
        // anything is painted.
        CQssManager::getInstance()->setStyle(style);
        const double s = scale();
        CSpellingBeeRankListModel rows;
        // Uid 31 is the signed-in author, so the second row is the one that gets the highlight and
        // the first is the counter-example.
        rows.setRankList(QJsonArray{entry(11, "WWWWWW", 1234), entry(31, "MMMM", 5)});
        CSpellingBeeRankListDelegate painter(nullptr);
        // The size hint has to agree with the static rowSize, because the image and the row
        // rectangles below are built from it.
        const QSize rowSize = painter.sizeHint(QStyleOptionViewItem(), rows.index(0));
        QCOMPARE(rowSize, CSpellingBeeRankListDelegate::rowSize(s));
        QImage image(rowSize.width(), rowSize.height() * 2, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the QPainter before the image is read. The second row is
            // painted at an offset, which also shows that the delegate respects option.rect and
            // does not paint at the origin.
            QPainter p(&image);
            for (int row = 0; row < 2; ++row) {
                QStyleOptionViewItem option;
                option.rect = QRect(0, row * rowSize.height(), rowSize.width(), rowSize.height());
                painter.paint(&p, option, rows.index(row));
            }
        }
        const auto colours = CSpellingBeeRankListDelegate::themeColours(style);
        // Samples a point two pixels in from the highlight's left edge at half its height, at
        // scale 1 the point (2, 29) of the first row. It is left of the head and the texts, so
        // only the background can colour it.
        auto probe = [&](int row) {
            const auto l = CSpellingBeeRankListDelegate::rowLayout(
                QRect(0, row * rowSize.height(), rowSize.width(), rowSize.height()), s);
            return QColor(image.pixel(l.highlight.x() + 2, l.highlight.center().y()));
        };
        QCOMPARE(probe(1), colours.highlight);  // the own row
        QCOMPARE(probe(0), QColor(Qt::white));
        // The nickname and count are drawn in the theme's colours.
        auto hasColour = [&](const QRect &area, const QColor &colour) {
            for (int y = qMax(0, area.top()); y <= qMin(image.height() - 1, area.bottom()); ++y)
                for (int x = qMax(0, area.left()); x <= qMin(image.width() - 1, area.right()); ++x)
                    if (QColor(image.pixel(x, y)) == colour)
                        return true;
            return false;
        };
        const auto l0 = CSpellingBeeRankListDelegate::rowLayout(QRect(QPoint(0, 0), rowSize), s);
        const int fh = l0.fontPixels;
        // The layout's text points are baselines, so the search runs from one font height above to
        // just below them. The nickname's area ends where the word count begins, so one colour
        // cannot stand in for the other.
        QVERIFY(hasColour(QRect(l0.nick.x(), l0.nick.y() - fh, l0.words.x() - l0.nick.x(), fh + 2), colours.nick));
        QVERIFY(hasColour(QRect(l0.words.x(), l0.words.y() - fh, image.width() - l0.words.x(), fh + 2),
                          colours.words));
        // Checks that the installed catalogue translates the unit for the delegate's context; main
        // refuses to run without that catalogue.
        QCOMPARE(QCoreApplication::translate("CSpellingBeeRankListDelegate", "%1word").arg(1234), QString("1234字"));
        // The style belongs to a shared manager, so it is put back for the tests that follow.
        CQssManager::getInstance()->setStyle(Style_Light);
    }

    // ---- compact panel, tab, banner -----------------------------------------

    void compactTexts()
    {
        Widget_SpellingBee_Rank compact(nullptr);
        // The rank passed in counts from zero and is shown from one: 0 gives "No.1", and -1, no
        // rank, gives "No.0".
        compact.setRankInfo("01:02", 0);
        QCOMPARE(compact.rankText(), QString("No.1"));
        QCOMPARE(compact.timeText(), QString("01:02"));
        compact.setRankInfo(QString(), -1);
        QCOMPARE(compact.rankText(), QString("No.0"));
        QCOMPARE(compact.timeText(), QString());
        compact.setWordNum(0);
        QCOMPARE(compact.wordNumText(), QString("0 字"));
        compact.setWordNum(256);
        QCOMPARE(compact.wordNumText(), QString("256 字"));
        QVERIFY(compact.testAttribute(Qt::WA_TranslucentBackground));
    }

    void bannerHidesItself()
    {
        QWidget window;
        window.resize(600, 400);
        window.show();
        auto *banner = new Widget_SpellingBee_EndSonn(&window);
        QVERIFY(banner->isHidden());
        // The clock starts before the banner is shown, so it can never read less than the time the
        // banner has been visible. The two milliseconds taken off leave room for rounding between
        // the two timings.
        QElapsedTimer clock;
        clock.start();
        banner->showEndSonn();
        QVERIFY(banner->isVisible());
        QVERIFY(waits::nothingHappensBefore(clock, Widget_SpellingBee_EndSonn::kShowMs - 2,
                                            [&] { return !banner->isVisible(); }, "the banner gone before its time"));
        QTRY_VERIFY_WITH_TIMEOUT(!banner->isVisible(), 6000);
    }

    // ---- panels over the main window -----------------------------------------

    void panelsFollowModeAndPage()
    {
        CSpellingBeePanels *panels = CSpellingBeePanels::instance();
        panels->refresh();  // no ranking: nothing is made
        QVERIFY(!panels->rankListPanel());

        model->authorInfo().windowSize = 0;
        QVERIFY(ui->windows().initMain());
        Widget_Bookshelf *shelf = ui->windows().bookshelf();
        QVERIFY(shelf);
        ui->windows().switchPage(CUiKinds::BookListPage);
        // The view's mode is left at its default, for which the full list is expected to show.
        // Rank 1 counts from zero and appears as "No.2" on the compact panel.
        game.view.rankList = three();
        game.view.timeText = "00:42";
        game.view.overWord = 500;
        game.view.rank = 1;
        panels->refresh();
        // A QPointer rather than a plain pointer, because the test later deletes the window that
        // owns the list and checks that the list went with it.
        QPointer<Widget_SpellingBee_RankList> list = panels->rankListPanel();
        QVERIFY(list && panels->rankPanel() && panels->hidePanel() && panels->endSoonPanel());
        // Created hidden: nothing shows before it has its window.
        QVERIFY(!list->isVisible() && !panels->rankPanel()->isVisible());
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->parentWidget(), static_cast<QWidget *>(shelf));
        QVERIFY(!list->isWindow());
        QCOMPARE(list->model()->rowCount(), 3);
        QCOMPARE(panels->rankPanel()->rankText(), QString("No.2"));
        const double s = scale();
        // The same rule as the normal-window rows of placement_data: a list 222 wide in a 1200 x
        // 800 window at scale 1 would get (964, 62, 222, 724). The whole expression is truncated
        // once, not term by term.
        const QRect expected(int(shelf->width() - list->width() - 14 * s), int(62 * s), list->width(),
                             int(shelf->height() - 76 * s));
        QCOMPARE(list->geometry(), expected);
        QCOMPARE(panels->endSoonPanel()->parentWidget(), static_cast<QWidget *>(shelf));

        // The banner shows only with the full list.
        panels->showEndSoon();
        QVERIFY(panels->endSoonPanel()->isVisible());
        // Hidden by hand, so the check after the shrink tests whether showEndSoon() stays quiet in
        // compact mode and does not depend on the banner's own timer.
        panels->endSoonPanel()->hide();

        shelf->setFocus();
        QWidget *focused = shelf->focusWidget();
        // The click runs through the fake game's sink, which sets mode 2 and refreshes. The wait
        // is needed because a panel may become visible only after events have been processed.
        QTest::mouseClick(list->shrinkButton(), Qt::LeftButton);
        QTRY_VERIFY(panels->rankPanel()->isVisible());
        QCOMPARE(shelf->focusWidget(), focused);  // the book list keeps the focus
        QVERIFY(!list->isVisible());
        QVERIFY(!panels->hidePanel()->isVisible());
        QVERIFY(!panels->rankPanel()->isWindow());
        panels->showEndSoon();
        QVERIFY(!panels->endSoonPanel()->isVisible());

        // Another page hides them all; back on the book list the mode's panel shows.
        ui->windows().switchPage(2);
        panels->refresh();
        QVERIFY(!panels->rankPanel()->isVisible());
        ui->windows().switchPage(CUiKinds::BookListPage);
        panels->refresh();
        QTRY_VERIFY(panels->rankPanel()->isVisible());

        game.view.mode = CSpellingBeePanels::ModeEnded;
        panels->refresh();
        QTRY_VERIFY(!panels->rankPanel()->isVisible());
        QVERIFY(!list->isVisible() && !panels->hidePanel()->isVisible());

        // Signing out deletes the window and the panels with it; the next
        // refresh makes new ones.
        delete ui->windows().bookshelf();
        QVERIFY(!list);
        QVERIFY(!panels->rankPanel());
        // A deleted main window has to be recreated and put on the book list before a refresh can
        // place panels again.
        QVERIFY(ui->windows().initMain());
        ui->windows().switchPage(CUiKinds::BookListPage);
        game.view.mode = CSpellingBeePanels::ModeFullList;
        panels->refresh();
        QVERIFY(panels->rankListPanel());
        QTRY_VERIFY(panels->rankListPanel()->isVisible());
        QCOMPARE(panels->rankListPanel()->parentWidget(), static_cast<QWidget *>(ui->windows().bookshelf()));
    }

    void panelsInWritingWindow()
    {
        CSpellingBeePanels *panels = CSpellingBeePanels::instance();
        model->authorInfo().windowSize = 0;
        QVERIFY(ui->windows().initMain());
        // The writing window needs a book to open, so one is added to the model first.
        TC_Books_AddBook request("race", 1, 1, QString());
        request.custom.localBookId = 41;
        T_Book *book = model->addBook(request);
        ui->windows().showCreation(book);
        Widget_Creation *creation = ui->windows().creation();
        QVERIFY(creation && creation->isVisible());
        QCOMPARE(ui->windows().page(), int(CUiKinds::CreationPage));
        // The competition panel next to the editor. It is the list's parent while writing, whereas
        // the compact panel belongs to the writing window itself, so the compact panel can stay
        // visible when the competition panel closes.
        QWidget *gamePanel = creation->getContentWidget()->gameHost();
        QVERIFY(gamePanel);

        game.view.rankList = three();
        game.view.mode = CSpellingBeePanels::ModeFullList;
        panels->refresh();
        QPointer<Widget_SpellingBee_RankList> list = panels->rankListPanel();
        QTRY_VERIFY(list && list->isVisible());
        // The list lies inside the competition panel beside the editor.
        QCOMPARE(list->parentWidget(), gamePanel);
        QVERIFY(!gamePanel->isHidden());
        const double s = scale();
        // Matches the competition panel rows of placement_data: 10 * s to the left of the host's
        // edge, at its top, with the height taken from the writing window and not from the host.
        QCOMPARE(list->pos(), QPoint(int(-10 * s), 0));
        QCOMPARE(list->height(), int(creation->height() - 76 * s));
        QCOMPARE(panels->rankPanel()->parentWidget(), static_cast<QWidget *>(creation));

        // Shrinking closes the competition panel and shows the compact panel
        // at the top right of the writing window; the editor keeps the focus.
        creation->setFocus();
        // The focus is deliberately on the window itself before the click, so finding it inside
        // the content widget afterwards proves that it was moved there.
        QCOMPARE(creation->focusWidget(), static_cast<QWidget *>(creation));
        QTest::mouseClick(list->shrinkButton(), Qt::LeftButton);
        QCOMPARE(game.modes.last(), int(CSpellingBeePanels::ModeCompact));
        QTRY_VERIFY(panels->rankPanel()->isVisible());
        QVERIFY(gamePanel->isHidden());
        QVERIFY(!list->isVisible());
        const QWidget *compact = panels->rankPanel();
        QCOMPARE(compact->pos(), QPoint(int(creation->width() - compact->width() - 14 * s), int(62 * s)));
        // The window's focus child (the window need not be active offscreen).
        QWidget *content = creation->getContentWidget();
        QVERIFY(creation->focusWidget() == content || content->isAncestorOf(creation->focusWidget()));

        // The end of the game hides every panel; the competition panel stays closed.
        game.view.mode = CSpellingBeePanels::ModeFullList;
        panels->refresh();
        QTRY_VERIFY(list->isVisible());
        QVERIFY(!gamePanel->isHidden());
        game.view.mode = CSpellingBeePanels::ModeEnded;
        panels->refresh();
        QTRY_VERIFY(gamePanel->isHidden());
        QVERIFY(!list->isVisible() && !panels->rankPanel()->isVisible() && !panels->hidePanel()->isVisible());
        ui->windows().showBookshelf();
    }

    // ---- result card ----------------------------------------------------------

    void resultPlaces_data()
    {
        // Places count from zero: 0 to 3 use the winner page, 4 and up the loser page. Outside 0
        // to 7 there is no name for the place, so the text is just "获得". A place of -1 with words
        // written still gets the winner page, and with no words it gets the loser page and "未上榜".
        QTest::addColumn<int>("place");
        QTest::addColumn<bool>("loser");
        QTest::addColumn<QString>("ranking");
        QTest::addColumn<int>("words");
        QTest::newRow("first") << 0 << false << QString("获得第一名") << 321;
        QTest::newRow("second") << 1 << false << QString("获得第二名") << 321;
        QTest::newRow("third") << 2 << false << QString("获得第三名") << 321;
        QTest::newRow("fourth") << 3 << false << QString("获得第四名") << 321;
        QTest::newRow("fifth") << 4 << true << QString("获得第五名") << 321;
        QTest::newRow("sixth") << 5 << true << QString("获得第六名") << 321;
        QTest::newRow("seventh") << 6 << true << QString("获得第七名") << 321;
        QTest::newRow("eighth") << 7 << true << QString("获得第八名") << 321;
        QTest::newRow("never ranked") << -1 << false << QString("获得") << 321;
        QTest::newRow("ninth") << 8 << true << QString("获得") << 321;
        // Nobody is congratulated for a place without a word written.
        QTest::newRow("nothing written") << -1 << true << QString("未上榜") << 0;
    }
    void resultPlaces()
    {
        QFETCH(int, place);
        QFETCH(bool, loser);
        QFETCH(QString, ranking);
        QFETCH(int, words);
        // The arguments are a total of 350, a gain of 5 and level 3, followed by place, words and
        // time. The gain appears with a plus sign on both pages, whichever one is current.
        Dialog_SpellingBee_Result dialog(nullptr, 350, 5, 3, {place, words, "05:00"});
        Ui::Dialog_SpellingBee_Result *f = dialog.form();
        QCOMPARE(f->stackedWidget->currentWidget(), loser ? f->pageLoser : f->pageWinner);
        QCOMPARE((loser ? f->labelRanking_2 : f->labelRanking)->text(), ranking);
        QCOMPARE((loser ? f->labelCount_2 : f->labelCount)->text(), QStringLiteral("%1字").arg(words));
        QCOMPARE((loser ? f->labelTime_2 : f->labelTime)->text(), QString("05:00"));
        QCOMPARE(f->labelScore->text(), QString("+5"));
        QCOMPARE(f->labelScore_2->text(), QString("+5"));
    }

    void resultProgress_data()
    {
        // Progress is the total less the level's start, held between 0 and 100: 342 at level 3
        // gives 42, 550 gives 250 and is cut to 100, and 280 gives -20 and is raised to 0. The
        // medal names the next level, so level 3 shows "level4".
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("medal");
        // Level n begins at n * 100.
        QTest::newRow("threshold") << 300 << 3 << "0/100" << 0 << "level4";
        QTest::newRow("inside") << 342 << 3 << "42/100" << 42 << "level4";
        QTest::newRow("250 above") << 550 << 3 << "100/100" << 100 << "level4";
        QTest::newRow("below the threshold") << 280 << 3 << "0/100" << 0 << "level4";
        // Level 34 is the last one. There and for any higher number the bar is full and the medal
        // stays at "level34", so no level beyond the table is looked up.
        QTest::newRow("top level") << 0 << 34 << "100/100" << 100 << "level34";
        QTest::newRow("above the top") << 10 << 40 << "100/100" << 100 << "level34";
        QTest::newRow("unknown level") << 60 << 99 << "100/100" << 100 << "level34";
        QTest::newRow("level 0") << 60 << 0 << "60/100" << 60 << "level1";
    }
    void resultProgress()
    {
        QFETCH(int, total);
        QFETCH(int, level);
        QFETCH(QString, progress);
        QFETCH(int, bar);
        QFETCH(QString, medal);
        Dialog_SpellingBee_Result dialog(nullptr, total, 0, level, {});
        Ui::Dialog_SpellingBee_Result *f = dialog.form();
        // Both pages carry the same progress, so either can be shown without further work.
        QCOMPARE(f->labelProgress->text(), progress);
        QCOMPARE(f->labelProgress_2->text(), progress);
        QCOMPARE(f->progressBar->value(), bar);
        QCOMPARE(f->progressBar_2->value(), bar);
        QCOMPARE(f->labelMedal->text(), medal);
        QCOMPARE(f->labelScore->text(), QString("+0"));
    }

    void resultScaleAndFrame()
    {
        Dialog_SpellingBee_Result dialog(nullptr, 300, 1, 3, {0, 1, "1"});
        Ui::Dialog_SpellingBee_Result *f = dialog.form();
        const double s = scale();
        // Margins and positions scale with the process: int(36 * 1.5) = 54 and int(60 * 1.5) = 90.
        // The spacing of verticalLayout_4 is the exception and stays 8 at each scale.
        QCOMPARE(f->verticalLayout_3->contentsMargins(), QMargins(0, int(36 * s), 0, int(60 * s)));
        QCOMPARE(f->verticalLayout_4->contentsMargins(), QMargins(0, int(36 * s), 0, int(60 * s)));
        QCOMPARE(f->verticalLayout_3->spacing(), int(8 * s));
        QCOMPARE(f->verticalLayout_4->spacing(), 8);
        for (QLayout *l : {static_cast<QLayout *>(f->gridLayout), static_cast<QLayout *>(f->gridLayout_2),
                           static_cast<QLayout *>(f->verticalLayout_6), static_cast<QLayout *>(f->verticalLayout_7)})
            QCOMPARE(l->contentsMargins(), QMargins(int(30 * s), 0, int(30 * s), 0));
        QCOMPARE(f->labelPixmap->pos(), QPoint(int(14 * s), int(14 * s)));
        // Literal figures for scale 1.5, which check the results without repeating the formula. At
        // another scale this block is skipped.
        if (s == 1.5) {
            QCOMPARE(f->verticalLayout_3->contentsMargins(), QMargins(0, 54, 0, 90));
            QCOMPARE(f->verticalLayout_3->spacing(), 12);
            QCOMPARE(f->gridLayout->contentsMargins().left(), 45);
            QCOMPARE(f->labelPixmap->pos(), QPoint(21, 21));
        }
        // The level's frame lies in a folder whose name holds ")": the quoted
        // rule still shows it.
        QVERIFY(f->widget_head->styleSheet().contains("\"" + CSystemManager::getInstance()->getLevelImg(3, 2) + "\""));
        dialog.show();
        // Looks at the rendered result, since a rule that fails to parse would still pass the text
        // check above but draw no picture. The sample is taken at mid-width, a tenth of the way
        // down.
        QImage shot = f->widget_head->grab().toImage();
        QCOMPARE(QColor(shot.pixel(shot.width() / 2, int(shot.height() * 0.1))), QColor(40, 200, 40));
        // Quotes and backslashes in a path are escaped with a backslash, so a"b\c cannot end the
        // quoted URL early.
        QCOMPARE(Dialog_SpellingBee_Result::borderImageRule("x", "a\"b\\c"),
                 QString("#x{border-image:url(\"a\\\"b\\\\c\");}"));
    }

    void resultCloses()
    {
        // Escape and the close buttons of both pages must each end the card once and as Rejected.
        // Way 2 uses place 5 to get the loser page, whose widgets carry the suffix _2.
        for (int way = 0; way < 3; ++way) {
            Dialog_SpellingBee_Result dialog(nullptr, 0, 0, 1, {way == 2 ? 5 : 0, 0, QString()});
            QSignalSpy finished(&dialog, &QDialog::finished);
            // open() returns at once, so the test can send the key or click itself; exec() would
            // block here.
            dialog.open();
            if (way == 0)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(way == 1 ? dialog.form()->btnResultClose : dialog.form()->btnResultClose_2,
                                  Qt::LeftButton);
            QCOMPARE(finished.count(), 1);
            QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
        }
    }

    void hostShowsResultWithoutBlocking()
    {
        CSpellingBeeUiHost host(CSpellingBeeManager::getInstance(), ui->windows(), ui->lock(), ui->editor(), ui->placement());
        bool closed = false;
        // With a modal answer installed the card is answered at once.
        CModalRunner::setHandler([](QDialog *dialog) {
            return qobject_cast<Dialog_SpellingBee_Result *>(dialog) ? int(QDialog::Rejected) : -1;
        });
        // With an answer at hand the closing callback has already run when showResult returns.
        // Callers must therefore cope with it running either during the call or later.
        host.showResult(300, 3, 3, [&closed]() { closed = true; });
        QVERIFY(closed);
        CModalRunner::clearHandler();

        // Otherwise it opens over the window and the caller goes on at once.
        QVERIFY(ui->windows().initMain());
        closed = false;
        host.showResult(300, 3, 3, [&closed]() { closed = true; });
        QVERIFY(!closed);
        // The card is a child of the window, which is how the test finds it. A QPointer follows it
        // because it is expected to delete itself after closing.
        QPointer<Dialog_SpellingBee_Result> dialog = ui->windows().bookshelf()->findChild<Dialog_SpellingBee_Result *>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QTest::mouseClick(dialog->form()->btnResultClose, Qt::LeftButton);
        QVERIFY(closed);
        // The callback runs during the click, but the card is deleted a little later, so only the
        // deletion needs a wait.
        QTRY_VERIFY(!dialog);
    }

    // The coordinator's host answers the manager's result: the card over the
    // current window (none behind the lock screen), and back in the writing
    // window the editor has the focus.
    void gameResultOpensTheCard_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("cards");
        QTest::newRow("book list") << false << false << 1;
        QTest::newRow("writing window") << true << false << 1;
        QTest::newRow("behind the lock screen") << false << true << 0;
    }
    void gameResultOpensTheCard()
    {
        QFETCH(bool, writing);
        QFETCH(bool, locked);
        QFETCH(int, cards);
        model->authorInfo().windowSize = 0;
        QVERIFY(ui->windows().initMain());
        Widget_Creation *creation = nullptr;
        if (writing) {
            TC_Books_AddBook request("race", 1, 1, QString());
            request.custom.localBookId = 42;
            ui->windows().showCreation(model->addBook(request));
            creation = ui->windows().creation();
            QVERIFY(creation && creation->isVisible());
            // Puts the focus on the window itself, so the check at the end can tell that the
            // result moved it into the content widget.
            creation->setFocus();
            QCOMPARE(creation->focusWidget(), static_cast<QWidget *>(creation));
        } else {
            ui->windows().switchPage(CUiKinds::BookListPage);
        }
        // This local is the real manager and hides the FakeGame member of the same name.
        CSpellingBeeManager *game = CSpellingBeeManager::getInstance();
        QList<QWidget *> cardParents;
        int unlockDialogs = 0;
        // Plays the author for both kinds of dialog. A result card is noted with its parent and
        // dismissed. For the unlock dialog it emits the game result while the dialog is still up,
        // so a card opened by mistake would re-enter this handler and be counted in cardParents.
        CModalRunner::setHandler([&](QDialog *dialog) {
            if (qobject_cast<Dialog_SpellingBee_Result *>(dialog)) {
                cardParents << dialog->parentWidget();
                // The lambda's return type is deduced, so each path has to return int; hence the
                // casts from the dialog codes.
                return int(QDialog::Rejected);
            }
            if (!ui->lock().isUnlockShowing())
                return -1;
            // The game ends while the author is asked for the password.
            ++unlockDialogs;
            emit game->sig_gameResult(300, 3, 3);
            return int(QDialog::Accepted);
        });

        // The result is emitted from inside the unlock dialog here, so nothing is emitted
        // afterwards. The dialog count proves that the handler really passed through that case and
        // that zero cards is not just the effect of a lock that never appeared.
        if (locked) {
            model->systemConf().pwdLockType = CUiKinds::PwdLockOnRestore;
            ui->windows().bookshelf()->hide();
            QVERIFY(!ui->lock().checkPwdLock(CUiKinds::PwdLockOnRestore));
            QCOMPARE(unlockDialogs, 1);
        } else {
            emit game->sig_gameResult(300, 3, 3);
        }

        QCOMPARE(cardParents.size(), cards);
        if (cards > 0)
            QCOMPARE(cardParents.first(), ui->windows().currentWindow().data());
        if (writing) {
            QWidget *content = creation->getContentWidget();
            QVERIFY(creation->focusWidget() == content || content->isAncestorOf(creation->focusWidget()));
            ui->windows().showBookshelf();
        }
    }

    // ---- level change card -----------------------------------------------------

    void promotionCard_data()
    {
        // The title follows the flag alone: "up" with levels 9 and 2 still shows the promotion
        // text, though the number falls.
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("title");
        QTest::newRow("up") << true << 3 << 4 << "promotion_text_1.png";
        QTest::newRow("down") << false << 4 << 3 << "promotion_text_2.png";
        QTest::newRow("up whatever the ids") << true << 9 << 2 << "promotion_text_1.png";
    }
    void promotionCard()
    {
        QFETCH(bool, up);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, title);
        Dialog_PromotionMedal dialog(nullptr);
        dialog.setLevelChange(up, from, to);
        Ui::Dialog_PromotionMedal *f = dialog.form();
        QVERIFY(f->labelTitle->styleSheet().contains(title));
        QCOMPARE(f->labelMedalText_1->text(), QString("level%1").arg(from));
        QCOMPARE(f->labelMedalText_2->text(), QString("level%1").arg(to));
        // The medals lie in a folder whose name holds ")": shown as pictures.
        QVERIFY(!f->labelMedal_1->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(!f->labelMedal_2->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    }

    void promotionUnknownLevelAndEnds()
    {
        Dialog_PromotionMedal dialog(nullptr);
        // Level 77 is not in the level table: its side stays without text and picture, while the
        // known level 3 on the other side is still filled in.
        dialog.setLevelChange(true, 77, 3);
        QCOMPARE(dialog.form()->labelMedalText_1->text(), QString());
        QVERIFY(dialog.form()->labelMedal_1->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(dialog.form()->labelMedalText_2->text(), QString("level3"));

        QSignalSpy finished(&dialog, &QDialog::finished);
        // The same dialog is opened twice, so last() picks the result of the round just finished:
        // confirming gives Accepted, Escape gives Rejected.
        dialog.open();
        QTest::mouseClick(dialog.form()->btnConfirmGame, Qt::LeftButton);
        QCOMPARE(finished.last().first().toInt(), int(QDialog::Accepted));
        dialog.open();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(finished.last().first().toInt(), int(QDialog::Rejected));
    }

    void promotionNeedsMainWindow()
    {
        int runs = 0;
        CModalRunner::setHandler([&runs](QDialog *) {
            ++runs;
            return int(QDialog::Accepted);
        });
        // No main window exists yet, as init() has reset the coordinator, so the request must be
        // dropped without running a dialog. The same call after initMain() runs exactly one.
        ui->windows().openLevelUpgradeDlg(true, 3, 4);
        QCOMPARE(runs, 0);
        QVERIFY(ui->windows().initMain());
        ui->windows().openLevelUpgradeDlg(true, 3, 4);
        QCOMPARE(runs, 1);
        CModalRunner::clearHandler();

        // Without a modal answer the card opens over the window and the
        // caller goes on; signing out takes the open card with the window.
        ui->windows().openLevelUpgradeDlg(false, 4, 3);
        QPointer<Dialog_PromotionMedal> card = ui->windows().bookshelf()->findChild<Dialog_PromotionMedal *>();
        QVERIFY(card && card->isVisible());
        // Lowering from 4 to 3 is the opposite of the calls above, so this also shows that the
        // flag reaches the card.
        QVERIFY(!card->isUp());
        QCOMPARE(card->windowModality(), Qt::WindowModal);
        delete ui->windows().bookshelf();
        QVERIFY(!card);
    }
};

int main(int argc, char **argv)
{
    QTemporaryDir root;
    g_root = &root;
    // There is no application object yet, so the program's path is passed on from argv[0].
    chooseScale(root.path(), argv[0]);
    QApplication app(argc, argv);
    QTranslator catalogue;
    // Expected texts in the tests are in Chinese, so without the catalogue the run ends here with
    // an error instead of failing test by test.
    if (!catalogue.load(QStringLiteral(":/res/client.qm")))
        return 1;
    QApplication::installTranslator(&catalogue);
    // Built last, because its members fetch the managers on construction. The locals are destroyed
    // in reverse order, so the temporary directory outlives the test object and the application.
    TestSpellingBeeRank test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_spellingbeerank.moc"
