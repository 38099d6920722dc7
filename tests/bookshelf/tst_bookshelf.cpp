/*
 * Drives the application's main window inside one test process and checks what comes out: widget
 * states, requests recorded by a loopback HTTP service, log lines and rows in the store.
 * Process-wide pieces are set up once, recordings are reset before each case, and a case gets its
 * window by writing a signed-in author straight into the model. The singletons outlive a case, so
 * cases that change the scale, the style or the lock put them back themselves. Web pages are fake
 * hosts: a page's script calls wait until the case reports its load as finished. Much of the
 * behaviour runs on timers or replies, hence the mix of immediate checks, polling checks and waits
 * that prove nothing happens.
 */
#include <QtTest>

#include <QButtonGroup>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QMovie>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTranslator>

#include "FakePageHost.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobNotifier.h"
#include "manager/CJobState.h"
#include "support/CoordinatorReset.h"
#include "support/StoreQueries.h"
#include "support/Waits.h"
#include "common/CDeploySettings.h"
#include <QWebChannel>
#include "support/ScriptedHttpServer.h"
#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "db/CInkfarnDb.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "remote/CInkfarnHttp.h"
#include "ui/app/CUiWindows.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/bookshelf/CWebEngineObject.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/creation/memo/MemoListWidget.h"
#include "ui/bookshelf/Widget_Bookshelf_Content.h"
#include "ui/bookshelf/Widget_Bookshelf_Top.h"
#include "ui/bookshelf/Widget_NoviceGuide.h"
#include "ui/bookshelf/Widget_PersonalData.h"
#include "ui/common/CIconButton.h"
#include "ui/common/CModalRunner.h"
#include "manager/CJobNotifier.h"
#include "ui/common/NcFramelessHelper.h"
#include "ui/common/Widget_ClientTips.h"

namespace {
// Holds the messages logged since the last clear, debug ones included. Page view reports and the
// failed page load are checked through it, as they leave no other trace here.
QStringList g_log;
// The handler that was in force before ours: it gets the forwarded messages and is put back at the
// end.
QtMessageHandler g_previous = nullptr;

// A plain function with file-level state, because qInstallMessageHandler takes a function pointer
// and cannot carry an object.
void captureLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_log << message;
    // Debug messages are kept in the list but go no further; the other types still reach the
    // earlier handler and so the test output.
    if (type != QtDebugMsg && g_previous)
        g_previous(type, context, message);
}

// Counts whole-line matches, so flag 1 does not count "pv: 12". The comparison adds 0 or 1 for a
// line.
int loggedPageViews(int flag)
{
    int n = 0;
    for (const QString &line : g_log)
        n += line == QStringLiteral("pv: %1").arg(flag);
    return n;
}

QList<FakePageHost *> g_hosts;
}

// The bookshelf window against a scripted loopback service: tabs, badge,
// close rules and frame, the top bar's indicator, the content pages and
// their web pages through fake page hosts, and sign-out while it is busy.
class TestBookshelf : public QObject
{
    Q_OBJECT
    QTemporaryDir root;
    ScriptedHttpServer service;
    CUiManager *ui = nullptr;
    CPublicManager *model = nullptr;
    // Addresses that reached QDesktopServices, recorded instead of opened. An empty list after a
    // request means the address was refused.
    QList<QUrl> opened;
    // A member because installTranslator does not take ownership: the translator has to live as
    // long as it is installed.
    QTranslator catalogue;

    // Skips the login dialog: fills in the author and settings the window reads, then has it
    // built. Returns null when the main window cannot be set up. A case that needs other values,
    // such as isTray or userGuide, has to set them after this call, or they are overwritten here.
    Widget_Bookshelf *signIn()
    {
        model->authorInfo().uid = 7;
        // Holds a single quote, a double quote and a closing script tag on purpose: feedbackPage
        // checks how such a token is written into a script call.
        model->authorInfo().token = QStringLiteral("tok'en\"</script>");
        // The HTTP client is handed the token separately from the model, so both have to be set.
        CInkfarnHttp::getInstance()->setToken(model->authorInfo().token);
        model->authorInfo().authorName = QStringLiteral("写手");
        model->systemConf().isTray = 1;
        // With 18 the first-use guide stays away; guideStartsOnceOnFreshStore sets 0 to bring it
        // up.
        CSystemManager::getInstance()->userGuide = 18;
        model->authorInfo().style = Style_Light;
        if (!ui->windows().initMain())
            return nullptr;
        return ui->windows().bookshelf();
    }

    // Searches the whole widget tree by object name and type. The names are part of the contract
    // between window and tests: after a rename, or with the wrong type, the result is null.
    template <class T>
    T *child(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }

    // The display scale as the loader writes it; the service settings in the
    // same file stay.
    static void useScale(double scale)
    {
        {
            // The inner block ends the QSettings object before the loader runs: its destructor
            // writes the values out, and loadDpiScale has to find them in the file.
            QSettings ini(DPIAdapter::settingsPath("tests"), QSettings::IniFormat);
            ini.beginGroup(QStringLiteral("system"));
            ini.setValue(QStringLiteral("dpiScale"), scale);
            // Scale 1.5 writes 1450 here and scale 1.0 writes 1000.
            ini.setValue(QStringLiteral("rheight"), int(900 * scale) + 100);
        }
        DPIAdapter::getInstance()->loadDpiScale("tests");
    }

    // Counts from the last clearRequests, which init calls before a case, so a case starts from
    // its own requests. Matching the end of the path leaves whatever stands before it open.
    int noticeRequests()
    {
        int n = 0;
        for (const RecordedRequest &r : service.requests())
            n += r.path.endsWith("/forum/htmlRed");
        return n;
    }

public slots:
    // Called by name through the meta-object from QDesktopServices, so it has to be a slot. It is
    // a public one because QtTest runs private slots as test cases.
    void onUrl(const QUrl &url) { opened << url; }

private slots:
    // Runs once before the first case, and the order matters: the log handler comes first to catch
    // the messages of the set-up itself, and the service has to be running before its address goes
    // into the settings.
    void initTestCase()
    {
        g_previous = qInstallMessageHandler(captureLog);
        QVERIFY(catalogue.load(QStringLiteral(":/res/client.qm")));
        QApplication::installTranslator(&catalogue);
        // Redirects the data root to the temporary folder before the settings are written and the
        // database is opened below. The folder is removed when the QTemporaryDir member is
        // destroyed.
        CCommonHelper::setDataRoot(root.path());
        QVERIFY(service.start());
        // The answer to a path no case has scripted: success with empty content.
        service.setDefaultReply(ScriptedReply::envelope(200, QJsonObject()));
        writeServiceSettings(service.baseUrl(), 2000);
        QVERIFY(CInkfarnDb::getInstance()->init());
        // The competition page's room query waits for a messaging sign-in,
        // which these cases have none of: they test the way to the page.
        Widget_Bookshelf_Content::defaultGameStatusHook() = nullptr;
        CQssManager::getInstance()->loadCompiledThemes();
        CQssManager::getInstance()->setStyle(Style_Light);
        ui = CUiManager::getInstance();
        model = CPublicManager::getInstance();
        // Page hosts made from here on are fakes, so no web engine is needed. The qobject_casts to
        // FakePageHost in the page cases rely on this.
        CWebPageHost::setFactory([](int kind, QWidget *parent) {
            auto *host = new FakePageHost(kind, parent);
            g_hosts << host;
            return host;
        });
        // The schemes the bridge must refuse are routed here too: if one were let through, it
        // would show up in the list instead of launching something on the desktop.
        for (const char *scheme : {"http", "https", "file", "ftp", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "onUrl");
    }
    // Runs before each case and each data row. The coordinator is reset first, so that whatever
    // the reset itself logs or requests is cleared away after it and not counted for the coming
    // case.
    void init()
    {
        resetCoordinatorState();
        g_hosts.clear();
        g_log.clear();
        opened.clear();
        service.clearRequests();
        service.clearScript();
        // Set again so that a case which replaced the default reply does not affect the next one.
        service.setDefaultReply(ScriptedReply::envelope(200, QJsonObject()));
    }
    void cleanupTestCase()
    {
        resetCoordinatorState();
        // The handlers refer to this object, so they are taken out while it still exists.
        for (const char *scheme : {"http", "https", "file", "ftp", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        qInstallMessageHandler(g_previous);
    }

    // ---- the window --------------------------------------------------------

    // The author column grows with the display scale: its width, the head
    // with its level frame and the head picture.
    void leftColumnFollowsTheScale_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("1") << 1.0;
        QTest::newRow("1.5") << 1.5;
    }
    void leftColumnFollowsTheScale()
    {
        QFETCH(double, scale);
        // The scale has to be in place before signIn, since the window takes its sizes while it is
        // built.
        useScale(scale);
        Widget_Bookshelf *shelf = signIn();
        // Back to 1.0 before the first check: a failing check returns from the function at once
        // and would otherwise leave the scale to later cases.
        useScale(1.0);
        QVERIFY(shelf);
        auto *column = child<QWidget>(shelf, "bookShelfLeft");
        // Scale 1.5 gives 270. The products are cut to whole pixels, not rounded.
        QCOMPARE(column->minimumWidth(), int(180 * scale));
        QCOMPARE(column->maximumWidth(), int(180 * scale));
        QCOMPARE(child<QWidget>(shelf, "widgetUserInfo")->maximumHeight(), int(270 * scale));
        auto *head = child<QWidget>(shelf, "widgetHead");
        QCOMPARE(head->size(), QSize(int(100 * scale), int(100 * scale)));
        QCOMPARE(child<QLabel>(shelf, "labelLevelFrame")->size(), head->size());
        auto *picture = child<QWidget>(shelf, "btnHeadImg");
        // The picture sits centred in the head: 19 + 62 + 19 = 100. At scale 1.5 the offset 28.5
        // is cut to 28 and the side is 93.
        QCOMPARE(picture->geometry(), QRect(int(19 * scale), int(19 * scale), int(62 * scale), int(62 * scale)));
        QCOMPARE(child<QWidget>(shelf, "btnCloseMac")->size(), QSize(int(12 * scale), int(12 * scale)));
    }

    void formAndPanel()
    {
        Widget_Bookshelf *shelf = signIn();
        QVERIFY(shelf);
        QCOMPARE(shelf->windowTitle(), QString::fromUtf8("Inkfarn写作"));
        QCOMPARE(shelf->minimumSize(), QSize(767, 540));
        QCOMPARE(child<QWidget>(shelf, "bookShelfLeft")->maximumWidth(), 180);
        QCOMPARE(shelf->authorName(), QString::fromUtf8("写手"));
        // isHidden reads the widget's own flag, so it holds whether or not the window is on
        // screen.
        QVERIFY(child<QWidget>(shelf, "btnHomePage")->isHidden());
        QVERIFY(child<QWidget>(shelf, "btnSign")->isHidden());
        QCOMPARE(shelf->checkedTab(), 1);
        QVERIFY(shelf->authorTimer()->isActive());
        // One refresh a minute. The refresh cases further down restart this timer with 0 instead
        // of waiting for it.
        QCOMPARE(shelf->authorTimer()->interval(), 60000);
        QCOMPARE(child<QPushButton>(shelf, "btnBookShelfIcon")->objectName(), QString("btnBookShelfIcon"));
        // No picture anywhere: the theme's own default head.
        QCOMPARE(shelf->headImage(), QString(":/res/skin/light/left/icon_head_def.png"));
        // A path can look right and name no resource; a pixmap loaded from a missing file is null.
        QVERIFY(!QPixmap(shelf->headImage()).isNull());
    }

    // The address and the content disagree on purpose: a PNG behind a script name, a JPEG behind a
    // .png name, and a page that is no picture at all. An empty format stands for the last.
    void headPictureNamedFromItsBytes_data()
    {
        QTest::addColumn<QString>("urlPath");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QString>("extension");
        QTest::newRow("png behind a script name") << "/up/x/evil.php?a=b" << QByteArray("PNG") << ".png";
        QTest::newRow("jpeg named png") << "/img/head.png" << QByteArray("JPG") << ".jpg";
        QTest::newRow("no picture") << "/img/head.png" << QByteArray() << "";
    }
    // A downloaded head is stored under the MD5 of its bytes, with an extension taken from the
    // detected format. The name in the address has no say, so an address ending in .php cannot
    // lead to a .php file on disk.
    void headPictureNamedFromItsBytes()
    {
        QFETCH(QString, urlPath);
        QFETCH(QByteArray, format);
        QFETCH(QString, extension);
        QByteArray body = "<html>not a picture</html>";
        if (!format.isEmpty()) {
            QImage picture(6, 6, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            // The buffer writes straight into body, so the HTML text is emptied out first, and
            // body holds the encoded picture once save returns.
            QBuffer buffer(&body);
            body.clear();
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(picture.save(&buffer, format.constData()));
        }
        // The reply is scripted for the path without its query: "/up/x/evil.php?a=b" is answered
        // under "/up/x/evil.php".
        service.setPathReply(QUrl(urlPath).path().toUtf8(), ScriptedReply::raw(body));
        model->authorInfo().headImgUrl = service.baseUrl() + urlPath;
        // Starts without a stored picture, so that a path found afterwards comes from this
        // download.
        model->authorInfo().localHeadImg.clear();
        Widget_Bookshelf *shelf = signIn();
        const QString folder = CCommonHelper::appDirPath() + "/data/img/";
        if (extension.isEmpty()) {
            // The theme's default head; nothing stored.
            QCOMPARE(shelf->headImage(), Widget_Bookshelf::defaultHeadImage(Style_Light));
            QVERIFY(model->authorInfo().localHeadImg.isEmpty());
            QVERIFY(!QFileInfo::exists(folder + CCommonHelper::byteArrayMd5(body) + ".png"));
        } else {
            const QString expected = folder + CCommonHelper::byteArrayMd5(body) + extension;
            QCOMPARE(shelf->headImage(), expected);
            QFile stored(expected);
            QVERIFY(stored.open(QIODevice::ReadOnly));
            // The stored file has to be the served bytes unchanged, not a re-encoded copy;
            // otherwise its name would no longer be their hash.
            QCOMPARE(stored.readAll(), body);
        }
        // The author data lives in the shared model: without this, later windows would ask for
        // this picture again.
        model->authorInfo().headImgUrl.clear();
        model->authorInfo().localHeadImg.clear();
    }

    // Several style numbers share a picture: 2 and 16 use the light one, 1 and 3 the dark one. A
    // number that belongs to no theme, such as 6, gives an empty path and not a fallback.
    void defaultHeads_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("path");
        QTest::newRow("light") << 2 << ":/res/skin/light/left/icon_head_def.png";
        QTest::newRow("custom") << 16 << ":/res/skin/light/left/icon_head_def.png";
        QTest::newRow("dark") << 1 << ":/res/skin/dark/left/icon_head_def.png";
        QTest::newRow("dark 3") << 3 << ":/res/skin/dark/left/icon_head_def.png";
        QTest::newRow("green") << 4 << ":/res/skin/green/left/icon_head_def.png";
        QTest::newRow("geek") << 8 << ":/res/skin/geek/left/icon_head_def.png";
        QTest::newRow("unknown") << 6 << "";
    }
    void defaultHeads()
    {
        QFETCH(int, theme);
        QFETCH(QString, path);
        QCOMPARE(Widget_Bookshelf::defaultHeadImage(theme), path);
        if (!path.isEmpty())
            QVERIFY(!QPixmap(path).isNull());
    }

    // Clicks the tabs one after another and checks that a click sends one notice request, whether
    // the page opens or is refused. The expected count is therefore the number of clicks so far.
    void everyTabClickSendsOneNotice()
    {
        Widget_Bookshelf *shelf = signIn();
        // The competition page's room query waits for the messaging sign-in,
        // which this case has none of: it tests the tabs.
        shelf->getContent()->setGameStatusHook(nullptr);
        // The competition tab is refused without a network, so the state is set before the first
        // round.
        CSystemManager::getInstance()->setNetWorkState(CSystemManager::kOnline);
        const QStringList tabs = {"btnUserInfo", "btnFeedback", "btnSpellingBee", "btnBookShelf"};
        const QList<int> pages = {3, 4, 6, 1};
        QCOMPARE(noticeRequests(), 0);
        for (int i = 0; i < tabs.size(); ++i) {
            child<QPushButton>(shelf, qPrintable(tabs[i]))->click();
            // The request goes out asynchronously, so its count is polled; the page and the tab
            // have already changed when click returns.
            QTRY_COMPARE(noticeRequests(), i + 1);
            QCOMPARE(shelf->getContent()->currentPage(), pages[i]);
            QCOMPARE(shelf->checkedTab(), pages[i]);
        }
        // Offline: the competition tab is refused, still with one notice.
        CSystemManager::getInstance()->setNetWorkState(CSystemManager::kNoNetwork);
        child<QPushButton>(shelf, "btnUserInfo")->click();
        QTRY_COMPARE(noticeRequests(), 5);
        child<QPushButton>(shelf, "btnSpellingBee")->click();
        QTRY_COMPARE(noticeRequests(), 6);
        // Polling stops as soon as the count is 6, so a surplus request just behind it would go
        // unseen without this further wait.
        QVERIFY(waits::nothingHappensFor(
            200, [&] { return noticeRequests() > 6; }, "a second notice request for the refused tab"));
        // The refused click leaves page 3, opened by btnUserInfo before it, and the selection goes
        // back to that page's tab.
        QCOMPARE(shelf->getContent()->currentPage(), 3);
        QCOMPARE(shelf->checkedTab(), 3);  // the last tab again
        QCOMPARE(shelf->clientTips()->text(), QString::fromUtf8("网络连接失败"));
        QCOMPARE(shelf->clientTips()->duration(), 1000);
        // On a page without a tab no tab stays selected.
        ui->windows().switchPage(2);
        // Page 2 was opened without a tab, so there is no tab to fall back to: the refusal ends
        // with none selected, not with the last one clicked.
        child<QPushButton>(shelf, "btnSpellingBee")->click();
        QCOMPARE(shelf->checkedTab(), -1);
        QCOMPARE(shelf->getContent()->currentPage(), 2);
    }

    // The notes button beside the tabs opens the note list over the shelf,
    // and selects no tab.
    void memoButtonOpensTheNoteList()
    {
        Widget_Bookshelf *shelf = signIn();
        // The click below is a simulated mouse event at a position, so the window has to be on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(shelf));
        const int page = shelf->getContent()->currentPage();
        auto *memo = child<CIconButton>(shelf, "btnMemo");
        QTest::mouseClick(memo, Qt::LeftButton, {}, memo->rect().center());
        QTRY_VERIFY(MemoItemManager::getInstance()->listWidget()
                    && MemoItemManager::getInstance()->listWidget()->isVisible());
        QCOMPARE(shelf->getContent()->currentPage(), page);
        QVERIFY(!memo->isChecked());
        // The list belongs to the MemoItemManager singleton and not to this case, so it is closed
        // here before the next case begins.
        MemoItemManager::getInstance()->closeAll();
    }

    // The case first sends 1 with 3, so the badge starts out visible with "3". Status 1 then shows
    // the new number, 0 hides the badge but still takes the number over, and 2 changes neither.
    void noticeBadge_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("num");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("text");
        QTest::newRow("1,5 shows 5") << 1 << 5 << true << "5";
        QTest::newRow("0 hides") << 0 << 5 << false << "5";
        QTest::newRow("2 ignored") << 2 << 9 << true << "3";
    }
    void noticeBadge()
    {
        QFETCH(int, status);
        QFETCH(int, num);
        QFETCH(bool, visible);
        QFETCH(QString, text);
        Widget_Bookshelf *shelf = signIn();
        auto *feedback = child<CIconButton>(shelf, "btnFeedback");
        emit CJobNotifier::instance()->sig_userNotice(1, 3);
        emit CJobNotifier::instance()->sig_userNotice(status, num);
        QCOMPARE(!feedback->badge()->isHidden(), visible);
        QCOMPARE(feedback->badge()->text(), text);
    }

    void noticeAnswerFromServiceShowsBadge()
    {
        Widget_Bookshelf *shelf = signIn();
        QJsonObject content{{"is_red", 1}, {"num", 5}};
        // Scripted after the window is built and just before the click, so that the click's own
        // request gets this answer. Its is_red and num values end in the same badge as the
        // signal's 1 and 5.
        service.setPathReply("/forum/htmlRed", ScriptedReply::envelope(200, content));
        child<QPushButton>(shelf, "btnBookShelf")->click();
        auto *feedback = child<CIconButton>(shelf, "btnFeedback");
        QTRY_VERIFY(!feedback->badge()->isHidden());
        QCOMPARE(feedback->badge()->text(), QString("5"));
    }

    // The lock goes before the tray: with both set, the window stays open and visible. With the
    // tray alone it hides, yet close() returns false, because the event is refused and the window
    // lives on. With neither, the close is accepted.
    void closeRules_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("isTray");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("visible");
        QTest::newRow("locked") << true << 1 << false << true;
        QTest::newRow("to the tray") << false << 1 << false << false;
        QTest::newRow("closes") << false << 0 << true << false;
    }
    void closeRules()
    {
        QFETCH(bool, locked);
        QFETCH(int, isTray);
        QFETCH(bool, accepted);
        QFETCH(bool, visible);
        Widget_Bookshelf *shelf = signIn();
        shelf->show();
        // Set after signIn, which writes 1 itself.
        model->systemConf().isTray = isTray;
        model->lockConf().lockType = locked ? 1 : 0;
        QCOMPARE(shelf->close(), accepted);
        QCOMPARE(shelf->isVisible(), visible);
        if (locked) {
            QCOMPARE(shelf->clientTips()->text(), QString::fromUtf8("客户端已锁定"));
            QCOMPARE(shelf->clientTips()->duration(), 1000);
        }
        // Unlocked again because the lock is kept in the shared model and would carry over to
        // other windows.
        model->lockConf().lockType = 0;
    }

    // With windowSize 1 the window fills its space: no margin, no moving or resizing by the user,
    // and the kept geometry stays as it was even if the window moves. With 0 the margin of 14
    // returns and the kept geometry follows the window.
    void frameFollowsWindowSize()
    {
        Widget_Bookshelf *shelf = signIn();
        model->authorInfo().windowSize = 1;
        shelf->updateFrameState();
        QCOMPARE(shelf->frameMargin(), 0);
        QVERIFY(!shelf->frameless()->isMovable());
        QVERIFY(!shelf->frameless()->isResizable());
        // Taken before the window is moved and resized by code, which frameless() does not
        // prevent, to prove that neither step overwrites the stored value.
        const QVariant kept = shelf->property("CG");
        shelf->move(shelf->pos() + QPoint(30, 20));
        shelf->resize(shelf->size() + QSize(20, 10));
        QCOMPARE(shelf->property("CG"), kept);

        model->authorInfo().windowSize = 0;
        shelf->updateFrameState();
        QCOMPARE(shelf->frameMargin(), 14);
        QVERIFY(shelf->frameless()->isMovable());
        QVERIFY(shelf->frameless()->isResizable());
        shelf->move(shelf->pos() + QPoint(5, 5));
        QCOMPARE(shelf->property("CG").toRect(), shelf->geometry());
    }

    void levelFrame()
    {
        Widget_Bookshelf *shelf = signIn();
        emit CJobNotifier::instance()->sig_levelUpgraded(3, 4);
        // The picture follows the second number of the signal: 4, not 3.
        QCOMPARE(shelf->levelFrame()->styleSheet(),
                 QString("border-image:url(%1)").arg(CSystemManager::getInstance()->getLevelImg(4, 2)));
        // The frame is as large as the head, so clicks have to pass through it to reach the head
        // button, which opens the profile dialog.
        QVERIFY(shelf->levelFrame()->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // Checking a tab from code moves the selection but not lastTab, the tab a refused click
    // returns to. The call with 3 leaves tab 6 checked.
    void tabCheckedAndCleared()
    {
        Widget_Bookshelf *shelf = signIn();
        QAbstractButton *last = shelf->lastTab();
        shelf->setTabChecked(6);
        QCOMPARE(shelf->checkedTab(), 6);
        QCOMPARE(shelf->lastTab(), last);
        shelf->setTabChecked(3);
        QCOMPARE(shelf->checkedTab(), 6);
        shelf->clearTabChecked();
        QCOMPARE(shelf->checkedTab(), -1);
        // An exclusive QButtonGroup does not let its checked button be unchecked, so clearing has
        // to switch exclusivity off. The next click switches it on again; without that, two tabs
        // could be checked together.
        QVERIFY(!shelf->tabGroup()->exclusive());
        child<QPushButton>(shelf, "btnUserInfo")->click();
        QVERIFY(shelf->tabGroup()->exclusive());
    }

    // ---- first-use guide start ---------------------------------------------

    void guideStartsOnceOnFreshStore()
    {
        Widget_Bookshelf *shelf = signIn();
        // signIn has just written 18, so the fresh state is set after it and before the window is
        // shown.
        CSystemManager::getInstance()->setUserGuide(0);
        QElapsedTimer clock;
        // Started before show(), so the 450 ms measured here cannot run past the guide's own 500
        // ms delay, which starts later.
        clock.start();
        shelf->show();
        // Showing and resizing twice gives several occasions for a start; a single guide has to
        // come of them.
        shelf->resize(1000, 660);
        shelf->resize(1010, 670);
        QVERIFY(waits::nothingHappensBefore(
            clock, 450, [&] { return shelf->guide() != nullptr; }, "the guide before its 500 ms"));
        QTRY_VERIFY(shelf->guide());
        Widget_NoviceGuide *guide = shelf->guide();
        QCOMPARE(guide->step(), 1);
        QCOMPARE(CSystemManager::getInstance()->userGuide, 1);
        // The step is written to the store as soon as the guide starts, not when it ends, so it
        // counts as begun after a restart too.
        QCOMPARE(StoreQueries::scalar("SELECT userGuide FROM tb_sys").toInt(), 1);
        // The guide covers the window inside its shadow margin of 14 on each side: 1010 - 28 = 982
        // by 670 - 28 = 642.
        QTRY_COMPARE(guide->size(), QSize(1010 - 28, 670 - 28));
        QCOMPARE(guide->pos(), QPoint(14, 14));
        QVERIFY(guide->isVisible());
        // A later resize starts nothing more.
        shelf->resize(1020, 680);
        // 700 ms is longer than the 500 ms delay, so a second start set off by the resize would
        // fall within the wait.
        QVERIFY(waits::nothingHappensFor(
            700, [&] { return shelf->guide() != guide || guide->step() != 1; }, "a second guide start 500 ms on"));
        CSystemManager::getInstance()->userGuide = 18;
    }

    // ---- top bar -----------------------------------------------------------

    // A synchronisation that kept a conflict copy ends right after telling
    // it: the notice holds and fades out whole under its own text, and the
    // run's end is told after it, not over it.
    void conflictNoticeOutlastsTheRunsEnd()
    {
        Widget_Bookshelf *shelf = signIn();
        shelf->show();
        ui->listenToJobs();  // as the start-up does
        CJobState::instance()->setShowSyncProgress(true);
        Widget_Bookshelf_Top *top = shelf->getTop();
        Widget_ClientTips *tips = shelf->clientTips();
        emit CJobNotifier::instance()->sig_synStarted();
        QVERIFY(top->isSynIndicatorShown());
        // A run long past the indicator's minimum time: its end is told at once.
        top->synIndicator()->setProperty("msec", QDateTime::currentMSecsSinceEpoch() - 2500);
        emit CBookJobManager::getInstance()->conflictCopyArrived(1, {QStringLiteral("第一章（冲突）")});
        emit CJobNotifier::instance()->sig_synEnded(true);
        QVERIFY(!top->isSynIndicatorShown());
        // Read after the run's end has been told: the text still has to be the conflict notice.
        const QString notice = tips->text();
        QVERIFY2(notice.contains(QStringLiteral("两份都已保留")) && notice.contains(QStringLiteral("第一章（冲突）")),
                 qPrintable(notice));
        QVERIFY(!tips->isHidden());
        // Waits for whichever comes first, a new text or the tip hiding. The two checks after it
        // show that the tip hid with its text unchanged, so nothing was written over it.
        QVERIFY(QTest::qWaitFor([&] { return tips->text() != notice || tips->isHidden(); }, 12000));
        QCOMPARE(tips->text(), notice);
        QVERIFY(tips->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(tips->text(), QString::fromUtf8("同步成功"), 3000);
        QVERIFY(!tips->isHidden());
    }

    // The indicator stays for about two seconds even if the run is shorter, so that it does not
    // just flash. A short run's end toast is held back until then; a run already past that time is
    // closed at once.
    void indicatorMinimumTime()
    {
        Widget_Bookshelf *shelf = signIn();
        Widget_Bookshelf_Top *top = shelf->getTop();
        top->endSynData(true);  // nothing running: no toast
        QVERIFY(shelf->clientTips()->isHidden());

        QElapsedTimer clock;
        clock.start();
        top->beginSynData();
        QVERIFY(top->isSynIndicatorShown());
        top->beginSynData();  // running: nothing new
        // A run of 300 ms, well inside the indicator's minimum time.
        QVERIFY(waits::nothingHappensFor(
            300, [&] { return !top->isSynIndicatorShown(); }, "the indicator gone while the run goes on"));
        // The run ends after about 300 ms and the indicator has to stay.
        top->endSynData(true);
        QVERIFY(top->isSynIndicatorShown());
        // Counted from before beginSynData, so 1950 ms leaves a little room below the minimum
        // time. The 4000 ms after it bound the other side, so the indicator cannot stay for good.
        QVERIFY(waits::nothingHappensBefore(
            clock, 1950, [&] { return !top->isSynIndicatorShown(); }, "the indicator gone before its minimum time"));
        QTRY_VERIFY_WITH_TIMEOUT(!top->isSynIndicatorShown(), 4000);
        QCOMPARE(shelf->clientTips()->text(), QString::fromUtf8("同步成功"));
        QCOMPARE(shelf->clientTips()->duration(), 1000);

        // Started 2500 ms ago: the failure toast comes at once.
        top->beginSynData();
        // The indicator keeps its start time in this property. Moving it back by 2500 ms stands in
        // for a long run without waiting for one.
        top->synIndicator()->setProperty("msec", QDateTime::currentMSecsSinceEpoch() - 2500);
        top->endSynData(false);
        QVERIFY(!top->isSynIndicatorShown());
        QCOMPARE(shelf->clientTips()->text(), QString::fromUtf8("同步失败，请检查网络是否正常。"));
        // The widgets that give way to the indicator have to be back once it is gone.
        for (QWidget *w : top->idleWidgets())
            QVERIFY(!w->isHidden());
    }

    // The counter belongs to the class and not to a run: it cycles through 0, 1 and 2, and a new
    // run carries on with the text after the last one shown.
    void syncTextCounterIsShared()
    {
        Widget_Bookshelf *shelf = signIn();
        Widget_Bookshelf_Top *top = shelf->getTop();
        auto *tip = child<QLabel>(top, "labelSyncTip");
        const QStringList texts = {QString::fromUtf8("同步中."), QString::fromUtf8("同步中.."),
                                   QString::fromUtf8("同步中...")};
        top->beginSynData();
        // Earlier cases may have moved the counter, so the case works from its present value. If
        // it is 2, the label shows three dots and the counter goes on to (2 + 1) % 3 = 0, one dot.
        const int first = Widget_Bookshelf_Top::syncTextCounter();
        QTRY_COMPARE_WITH_TIMEOUT(tip->text(), texts[first], 1000);
        // Ends the run right after its first text and past the minimum time, so that the counter
        // has moved one step and stops there.
        top->synIndicator()->setProperty("msec", QDateTime::currentMSecsSinceEpoch() - 5000);
        top->endSynData(true);
        const int next = Widget_Bookshelf_Top::syncTextCounter();
        QCOMPARE(next, (first + 1) % 3);
        // A second synchronisation goes on from there.
        top->beginSynData();
        QTRY_COMPARE_WITH_TIMEOUT(tip->text(), texts[next], 1000);
        top->synIndicator()->setProperty("msec", QDateTime::currentMSecsSinceEpoch() - 5000);
        top->endSynData(true);
    }

    // The button shows as checked when windowSize is 1 or while the client is locked, whatever
    // windowSize says then.
    void maxButtonInDarkRoom()
    {
        Widget_Bookshelf *shelf = signIn();
        Widget_Bookshelf_Top *top = shelf->getTop();
        auto *max = child<QPushButton>(top, "btn_max");
        model->authorInfo().windowSize = 0;
        top->updateMaxButton();
        QVERIFY(!max->isChecked());
        model->lockConf().lockType = 1;
        top->updateMaxButton();
        QVERIFY(max->isChecked());
        const QSize before = shelf->size();
        // While locked, a click must neither toggle the button nor resize the window, although a
        // checkable button toggles by itself when clicked.
        max->click();
        QVERIFY(max->isChecked());
        QCOMPARE(shelf->size(), before);
        model->lockConf().lockType = 0;
        model->authorInfo().windowSize = 1;
        top->updateMaxButton();
        QVERIFY(max->isChecked());
        model->authorInfo().windowSize = 0;
    }

    void syncMovies_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("file");
        QTest::newRow("light") << 2 << ":/res/skin/light/top/gif_sync.gif";
        QTest::newRow("custom") << 16 << ":/res/skin/light/top/gif_sync.gif";
        QTest::newRow("dark") << 1 << ":/res/skin/dark/top/gif_sync.gif";
        QTest::newRow("dark 5") << 5 << ":/res/skin/dark/top/gif_sync.gif";
        QTest::newRow("green") << 4 << ":/res/skin/green/top/gif_sync.gif";
        QTest::newRow("geek") << 8 << ":/res/skin/geek/top/gif_sync.gif";
        QTest::newRow("unknown") << 6 << "";
    }
    void syncMovies()
    {
        QFETCH(int, theme);
        QFETCH(QString, file);
        QCOMPARE(Widget_Bookshelf_Top::syncMovieFile(theme), file);
        if (!file.isEmpty()) {
            QMovie movie(file);
            QVERIFY(movie.isValid());
            // More than one frame: a still picture would load as well but would not move.
            QVERIFY(movie.frameCount() > 1);
        }
    }

    // Pages 2 and 8 are reached from the top bar and have no tab on the left, so opening them
    // clears the tab selection. Going back to a tab releases both top buttons.
    void topButtonsSwitchPages()
    {
        Widget_Bookshelf *shelf = signIn();
        Widget_Bookshelf_Top *top = shelf->getTop();
        child<QPushButton>(top, "btn_setup")->click();
        QCOMPARE(shelf->getContent()->currentPage(), 2);
        QCOMPARE(shelf->checkedTab(), -1);
        child<QPushButton>(top, "btn_style")->click();
        QCOMPARE(shelf->getContent()->currentPage(), 8);
        QVERIFY(!shelf->getContent()->isTabPage());
        child<QPushButton>(shelf, "btnBookShelf")->click();
        QVERIFY(!child<QPushButton>(top, "btn_style")->isChecked());
        QVERIFY(!child<QPushButton>(top, "btn_setup")->isChecked());
        QVERIFY(child<QPushButton>(top, "btn_msg")->isHidden());
    }

    // ---- content pages -----------------------------------------------------

    void usageEvents()
    {
        Widget_Bookshelf *shelf = signIn();
        Widget_Bookshelf_Content *content = shelf->getContent();
        // Page views of earlier tests go out a second after their flags, on
        // timers nothing else shows: they come in first.
        QVERIFY(waits::pastTimersOf(1000));
        g_log.clear();
        // Each index in turn: 1 is current already and reports nothing.
        for (int page : {1, 2, 3, 4, 5, 6, 7, 8, 3})
            content->toggleBookShelf(page);
        // Page 3 comes up twice in the row above, with others between, so flag 8 is due twice. The
        // reports leave about a second late, hence the longer limit.
        QTRY_COMPARE_WITH_TIMEOUT(loggedPageViews(8), 2, 3000);
        QCOMPARE(loggedPageViews(12), 1);
        QCOMPARE(loggedPageViews(6), 1);
        QCOMPARE(loggedPageViews(11), 1);
        // Page 4, 5, 7: none, and 5 and 7 leave the page as it was.
        content->toggleBookShelf(8);
        content->toggleBookShelf(5);
        QCOMPARE(content->currentPage(), 8);
        content->toggleBookShelf(7);
        QCOMPARE(content->currentPage(), 8);
        content->toggleBookShelf(3);  // from 8: reported
        content->toggleBookShelf(3);  // current already: not reported
        // Flag 8 goes from 2 to 3 for the return from page 8; the repeated call for page 3 adds
        // nothing. Flag 11 reaches 2 through the second visit to page 8.
        QTRY_COMPARE_WITH_TIMEOUT(loggedPageViews(8), 3, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(loggedPageViews(11), 2, 3000);
        QCOMPARE(loggedPageViews(2), 0);  // 1 was current from the start
    }

    // The page is a local file with the theme index in its address, so a new theme needs a reload.
    // The data goes in by a script call, which has to wait for the load to finish.
    void statisticsPage()
    {
        Widget_Bookshelf *shelf = signIn();
        Widget_Bookshelf_Content *content = shelf->getContent();
        content->toggleBookShelf(3);
        auto *host = qobject_cast<FakePageHost *>(content->personalData()->pageHost());
        QVERIFY(host);
        QCOMPARE(host->loads.size(), 1);
        QVERIFY(host->loads[0].isLocalFile());
        QVERIFY(host->loads[0].toString().endsWith("/data/h5/statistics.html?theme=0"));
        QVERIFY(QFileInfo::exists(CCommonHelper::appDirPath() + "/data/h5/statistics.html"));
        QVERIFY(host->scripts.isEmpty());
        // Plays the browser's part: until a case calls this, the page counts as still loading.
        host->finish(true);
        QCOMPARE(host->scripts.size(), 1);
        QVERIFY(host->scripts[0].startsWith("getDataFromQt({"));
        // Cuts the bare JSON out of the call: "getDataFromQt(" is 14 characters long and the
        // closing bracket is one.
        const QJsonDocument data = QJsonDocument::fromJson(host->scripts[0].mid(14).chopped(1).toUtf8());
        QVERIFY(data.isObject());
        QCOMPARE(data.object().value("wordData").toArray().size(), 7);

        // Same theme: no reload, only the data call.
        content->toggleBookShelf(1);
        content->toggleBookShelf(3);
        QCOMPARE(host->loads.size(), 1);
        QCOMPARE(host->scripts.size(), 2);
        // A theme change reloads with the new index.
        CQssManager::getInstance()->setStyle(Style_Dark);
        shelf->changeSkin();
        QCOMPARE(host->loads.size(), 2);
        QVERIFY(host->loads[1].toString().endsWith("?theme=1"));
        // A failed load runs no data call; the theme counts as loaded.
        host->finish(false);
        // Still 2: a page that did not load has nothing to receive the data.
        QCOMPARE(host->scripts.size(), 2);
        QVERIFY(g_log.contains("loadError"));
        content->toggleBookShelf(3);
        // The failed load is not repeated on the next selection, as the theme has not changed
        // since; the data call alone runs again, as the third.
        QCOMPARE(host->loads.size(), 2);
        QCOMPARE(host->scripts.size(), 3);
        // signIn sets the author's style but not the style manager's, so the case puts that one
        // back itself.
        CQssManager::getInstance()->setStyle(Style_Light);
    }

    // The argument is parsed as JSON before it goes into the script. "1);alert(2" does not parse,
    // so an empty object takes its place and no code can slip in behind the bracket.
    void statisticsDataGoesInAsJson()
    {
        QCOMPARE(Widget_PersonalData::dataScript("{\"a\":[1,2]}"), QString("getDataFromQt({\"a\":[1,2]})"));
        QCOMPARE(Widget_PersonalData::dataScript("1);alert(2"), QString("getDataFromQt({})"));
    }

    // Unlike the statistics page, this one gets its theme by a script call and not through its
    // address, so a skin change or a new selection runs the call again without a reload.
    void feedbackPage()
    {
        Widget_Bookshelf *shelf = signIn();
        model->updateVersionName = QStringLiteral("v2.0.0");
        Widget_Bookshelf_Content *content = shelf->getContent();
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        content->toggleBookShelf(4);
        auto *host = qobject_cast<FakePageHost *>(content->feedbackHost());
        QVERIFY(host);
        QCOMPARE(host->kind, int(CWebPageHost::FeedbackPage));
        QCOMPARE(host->loads.size(), 1);
        const QUrl url = host->loads[0];
        QCOMPARE(url.path(), QString("/webView/feedback.html"));
        QVERIFY(url.toString().startsWith(CDeploySettings::webViewHost()));
        // The query is a time in seconds taken when the page is loaded, so it cannot be earlier
        // than the moment noted before the switch. It makes the address differ from one load to
        // the next.
        QVERIFY(url.query().toLongLong() >= before);
        QVERIFY(host->channel);
        // The page finds the bridge under this name, so the name has to match what its scripts
        // use.
        QCOMPARE(host->channel->registeredObjects().value("inkfarn"), static_cast<QObject *>(content->bridge()));
        QVERIFY(host->scripts.isEmpty());
        host->finish(true);
        QCOMPARE(host->scripts.size(), 1);
        // Token and version are string literals that no value can end.
        QCOMPARE(host->scripts[0],
                 QString("getTheme(0,\"tok'en\\\"</script>\",1,\"v2.0.0\")"));
        // Skin change re-runs it with the new index; a failed load runs none.
        CQssManager::getInstance()->setStyle(Style_Green);
        shelf->changeSkin();
        QCOMPARE(host->scripts.size(), 2);
        QVERIFY(host->scripts[1].startsWith("getTheme(2,"));
        host->finish(false);
        QCOMPARE(host->scripts.size(), 2);
        // Later selections only re-run the theme call.
        content->toggleBookShelf(1);
        content->toggleBookShelf(4);
        QCOMPARE(host->loads.size(), 1);
        QCOMPARE(host->scripts.size(), 3);
        CQssManager::getInstance()->setStyle(Style_Light);
    }

    // Just http and https may open. An address without a scheme is refused as well, not completed
    // with one.
    void bridgeOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("http") << "http://127.0.0.1:1/guide" << true;
        QTest::newRow("https") << "https://example.org/a?b=1" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("custom scheme") << "javascript:alert(1)" << false;
        QTest::newRow("ftp") << "ftp://example.org/x" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no scheme") << "/webView/guide" << false;
    }
    // The bridge itself reports any address it is given, with request type 0; whether it opens is
    // decided by the receiver of that signal. So the callback comes once in the refused rows too.
    void bridgeOpensOnlyWebAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        Widget_Bookshelf *shelf = signIn();
        shelf->getContent()->toggleBookShelf(4);
        CWebEngineObject *bridge = shelf->getContent()->bridge();
        QSignalSpy callback(bridge, &CWebEngineObject::callback);
        bridge->jumpWebPage(address);
        QCOMPARE(callback.size(), 1);
        QCOMPARE(callback[0][0].toInt(), 0);
        QCOMPARE(callback[0][1].value<QVariant>().toString(), address);
        QCOMPARE(opened.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(opened[0], QUrl(address));
        // Other request types are only logged.
        emit bridge->callback(1, QVariant(QString("http://127.0.0.1:1/x")));
        // Sent with type 1, an address that would open under type 0 must leave the count as it
        // was.
        QCOMPARE(opened.size(), opens ? 1 : 0);
    }

    // The hook may run an event loop of its own, in which another switch to page 6 can arrive.
    // That request has to wait until the hook has returned and then still be served.
    void gameStatusIsNotReentered()
    {
        Widget_Bookshelf *shelf = signIn();
        Widget_Bookshelf_Content *content = shelf->getContent();
        int depth = 0;
        int maxDepth = 0;
        int runs = 0;
        content->setGameStatusHook([&](QWidget *page) {
            QVERIFY(page);
            ++depth;
            ++runs;
            maxDepth = qMax(maxDepth, depth);
            // Nests a loop in the first run alone; doing so in the second as well would need more
            // timed calls and prove nothing new.
            if (runs == 1) {
                // A nested wait in which a second switch arrives.
                QEventLoop loop;
                // Fires inside the nested loop, while the first run is still on the stack. The
                // second timer ends that loop after 30 ms.
                QTimer::singleShot(0, content, [content]() { content->toggleBookShelf(6); });
                QTimer::singleShot(30, &loop, &QEventLoop::quit);
                loop.exec();
            }
            --depth;
        });
        content->toggleBookShelf(6);
        QCOMPARE(maxDepth, 1);
        QCOMPARE(runs, 2);  // the later request ran after the first returned
        QCOMPARE(content->currentPage(), 6);
        // The hook refers to local variables of this case, so it is taken out before they go.
        content->setGameStatusHook(nullptr);
    }

    // ---- sign-out while busy -----------------------------------------------

    void signOutDuringProfileDialog()
    {
        Widget_Bookshelf *shelf = signIn();
        // Turns null when the window is destroyed, which a plain pointer would not show.
        QPointer<Widget_Bookshelf> window(shelf);
        shelf->show();
        QString seen;
        // Set before the click, because the click does not return until the dialog's modal loop
        // has ended. The timer fires inside that loop and signs out from there.
        QTimer::singleShot(100, [&seen]() {
            if (QWidget *modal = QApplication::activeModalWidget())
                seen = modal->objectName();
            CJobManager::getInstance()->logoutReset();
            CUiManager::getInstance()->windows().logOut();
        });
        // The real modal loop runs; the sign-out comes from inside it.
        child<QPushButton>(shelf, "btnHeadImg")->click();
        QCOMPARE(seen, QString("Dialog_UserInfo"));
        QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedOut));
        // The window is given up at once, but the object itself may be deleted a little later, as
        // its own click handler was still on the stack; hence the polling check after this one.
        QVERIFY(!ui->windows().bookshelf());
        QTRY_VERIFY(!window);
        QVERIFY(ui->windows().loginDialog());
    }

    void signOutAnswerToAuthorRefresh()
    {
        Widget_Bookshelf *shelf = signIn();
        QPointer<Widget_Bookshelf> window(shelf);
        // Code 300 is the service's answer for an expired token, and receiving it signs the author
        // out.
        service.setPathReply("/author/info", ScriptedReply::envelope(300, QJsonObject(), "token expired"));
        // A repeating timer with interval 0 would fire on every pass of the event loop. Single
        // shot gives exactly one refresh, which the count at the end depends on.
        shelf->authorTimer()->setSingleShot(true);
        shelf->authorTimer()->start(0);
        // The refresh does not wait: the window is still whole after it.
        QTRY_VERIFY(service.requestCount() > 0);
        QTRY_COMPARE(CJobState::instance()->signInState(), int(CJobState::SignedOut));
        QTRY_VERIFY(!window);
        int asked = 0;
        for (const RecordedRequest &r : service.requests())
            asked += r.path.endsWith("/author/info");
        // One request in all: the refused refresh is not tried again after the sign-out.
        QCOMPARE(asked, 1);
    }

    void authorRefreshUpdatesPanel()
    {
        Widget_Bookshelf *shelf = signIn();
        QJsonObject profile{{"author_name", "新名字"}, {"level_id", 2}};
        // Scripted after signIn, which set another name, so the new one on the panel can only come
        // from the refresh.
        service.setPathReply("/author/info", ScriptedReply::envelope(200, profile));
        shelf->authorTimer()->setSingleShot(true);
        shelf->authorTimer()->start(0);
        QTRY_COMPARE(shelf->authorName(), QString::fromUtf8("新名字"));
    }
};

// Creates a QApplication, as widgets are in use, and runs the private slots. The moc file is
// included after it because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestBookshelf)
#include "tst_bookshelf.moc"
