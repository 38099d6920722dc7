/*
 * Drives the program's real CUiManager and its tray, lock, placement and window parts, with the
 * desktop replaced by a fake hotkey backend, a temporary data root and scripted dialogs. One-time
 * setup builds the tray, and init() then brings the shared singletons back to a known state before
 * each test row. A typical test signs in, changes settings in the shared model, triggers something
 * through a tray signal, a fake hotkey or hand-fired idle ticks, and checks window visibility and
 * the count of dialogs or saves. Since the state lives in singletons, a setting read at sign-in
 * must be written before signIn() is called.
 */
#include <QtTest>

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

#include "ShellFixture.h"
#include "manager/CJobState.h"
#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "common/InkfarnConstants.h"
#include "doubles/CFakeHotkeyBackend.h"
#include "platform/CSessionAutostart.h"
#include "platform/QxtGlobalShortcut.h"
#include "ui/common/CUiKinds.h"
#include "ui/app/CUiWindows.h"
#include "ui/app/CUiPlacement.h"
#include "ui/common/Widget_ClientTips.h"

using namespace shell;

namespace {
// Ctrl+Shift+N and Ctrl+Alt+Z as the desktop's hotkey layer names them.
constexpr quint32 kKeyN = 78, kKeyZ = 90;
// Modifier bits: both values share 2 for Ctrl, then 6 adds 4 for Shift and 3 adds 1 for Alt.
constexpr quint32 kCtrlShift = 6, kCtrlAlt = 3;

// Runs the event loop around `action`; true when the action ended the loop
// (the program's quit), false when the loop had to be ended from outside.
bool quitsLoop(const std::function<void()> &action)
{
    // The zero timer delays the action until exec() is running. A quit requested before the loop
    // starts would be lost, and the loop would then run until the guard ends it.
    QTimer::singleShot(0, qApp, action);
    QTimer guard;
    guard.setSingleShot(true);
    // Exit code 7 only has to differ from 0, the code a normal quit gives, so that the return
    // value tells the two endings apart.
    QObject::connect(&guard, &QTimer::timeout, qApp, []() { QCoreApplication::exit(7); });
    // A case that expects no quit always waits out these 800 ms. The guard is local, so it cannot
    // fire into the loop of a later test.
    guard.start(800);
    return QApplication::exec() == 0;
}

// An invalid QVariant removes the key, which is how the "absent" and "never chosen" rows get a
// settings file without it. The QSettings object is local, and its destructor writes the change
// out before the tested code reads it.
void writeSystemValue(const QString &key, const QVariant &value)
{
    QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
    if (value.isValid())
        settings.setValue("system/" + key, value);
    else
        settings.remove("system/" + key);
}

// A missing key comes back as an invalid QVariant, so callers can tell "not stored" from a stored
// 0.
QVariant systemValue(const QString &key)
{
    QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
    return settings.value("system/" + key);
}
} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot named like a test with
// _data added supplies its rows. init() runs before each row, so rows do not inherit window or
// settings state from each other.
class TestShell : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Stands in for the user's configuration directory, so that the session start entry is written
    // here and removed with the object.
    QTemporaryDir m_config;
    // Not owned: initTestCase hands the object to CGlobalHotkeyBackend and keeps this pointer to
    // press keys and inspect registrations.
    CFakeHotkeyBackend *m_fake = nullptr;
    // Null until initTestCase has prepared the data root, hotkey backend, database and themes; the
    // helpers below must not be called earlier.
    CUiManager *ui = nullptr;
    CPublicManager *model = CPublicManager::getInstance();

    // Opens the main window and returns it, or null when initMain fails. Signing in also registers
    // the boss key stored in the model, so a key set through setBoosKey beforehand is replaced.
    Widget_Bookshelf *signIn()
    {
        if (!ui->windows().initMain())
            return nullptr;
        return ui->windows().bookshelf();
    }

    // n ticks of the idle timer.
    void tick(int n)
    {
        // Fires the timer's signal by name and directly, so the connected code has run when the
        // call returns and no real time passes. A QVERIFY that fails here leaves tick() only; the
        // calling test goes on, although the failure is recorded.
        for (int i = 0; i < n; ++i)
            QVERIFY(QMetaObject::invokeMethod(ui->lock().idleTimer(), "timeout", Qt::DirectConnection));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid() && m_config.isValid());
        // The data root comes before the database is opened, so that the database is not looked
        // for in the user's own data directory.
        CCommonHelper::setDataRoot(m_root.path());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        auto fake = std::make_unique<CFakeHotkeyBackend>();
        // The raw pointer has to be taken before the move, because the unique_ptr is empty
        // afterwards.
        m_fake = fake.get();
        // The fake goes in before the tray is built and a key is set, so that the shortcuts of the
        // tests reach it and not the desktop.
        CGlobalHotkeyBackend::setInstance(std::move(fake));
        QVERIFY(CInkfarnDb::getInstance()->init());
        loadThemes();
        ui = CUiManager::getInstance();
        ui->tray().initTray();
    }
    void init()
    {
        resetCoordinator();
        // Tests change the registered key, and the tests below press Ctrl+Shift+N without setting
        // it themselves, so it is registered again for each row.
        ui->tray().setBoosKey("Ctrl+Shift+N");
        // A boss key test can end with the icon hidden, and later tests start from a visible one.
        ui->tray().trayIcon()->show();
    }
    void cleanupTestCase() { resetCoordinator(); }

    // ---- tray -----------------------------------------------------------------

    void trayIconAndMenu()
    {
        Catalogue catalogue;
        QSystemTrayIcon *tray = ui->tray().trayIcon();
        QVERIFY(tray && tray->isVisible());
        QVERIFY(!tray->icon().isNull());
        QCOMPARE(tray->contextMenu(), ui->tray().trayMenu());
        QMenu *menu = ui->tray().trayMenu();
        // Without a parent the menu is not tied to the lifetime of a main window, which comes and
        // goes with sign-in and sign-out.
        QVERIFY(!menu->parent());
        QCOMPARE(menu->actions().size(), 2);
        QVERIFY(menu->windowFlags() & Qt::Popup);
        QVERIFY(menu->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(menu->windowFlags() & Qt::NoDropShadowWindowHint);
        QVERIFY(menu->testAttribute(Qt::WA_TranslucentBackground));
        // The tray was made before this catalogue: the entries carry the keys,
        // which the program's catalogue shows in Chinese.
        QCOMPARE(menu->actions().at(0)->text(), QString("Main Client"));
        // "Quick" is the key of the quit entry, as its Chinese text below shows. Other tests
        // trigger the entries by index, 0 to show the window and 1 to quit, so their order
        // matters.
        QCOMPARE(menu->actions().at(1)->text(), QString("Quick"));
        QCOMPARE(CUiManager::tr("Main Client"), QString::fromUtf8("主界面"));
        QCOMPARE(CUiManager::tr("Quick"), QString::fromUtf8("退出"));
        ui->tray().initTray(); // a second call makes no second icon
        QCOMPARE(ui->tray().trayIcon(), tray);
    }

    void trayActivation_data()
    {
        // The activation reason is passed as an int and cast back in the test. A click and a
        // double click bring the window back; the other two reasons must leave it hidden.
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("shown");
        QTest::newRow("click") << int(QSystemTrayIcon::Trigger) << true;
        QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick) << true;
        QTest::newRow("right click opens the menu only") << int(QSystemTrayIcon::Context) << false;
        QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << false;
    }
    void trayActivation()
    {
        QFETCH(int, reason);
        QFETCH(bool, shown);
        Widget_Bookshelf *shelf = signIn();
        QVERIFY(shelf);
        ui->tray().closeMainWindow(); // isTray is 1 by default: to the tray
        QVERIFY(!shelf->isVisible());
        // Emitting the signal by hand takes the place of a click on the desktop's tray, which a
        // test cannot produce reliably.
        emit ui->tray().trayIcon()->activated(QSystemTrayIcon::ActivationReason(reason));
        QCOMPARE(shelf->isVisible(), shown);
    }

    void trayMainClientEntryShowsWindow()
    {
        Widget_Bookshelf *shelf = signIn();
        shelf->hide();
        ui->tray().trayMenu()->actions().at(0)->trigger();
        QVERIFY(shelf->isVisible());
        QCOMPARE(ui->lock().idleCounter(), 0);
    }

    void closeButton_data()
    {
        // isTray chooses between hiding (1) and quitting (0), but a non-zero lockType comes first
        // and refuses both, leaving the window on screen.
        QTest::addColumn<int>("isTray");
        QTest::addColumn<int>("lockType");
        QTest::addColumn<bool>("quits");
        QTest::addColumn<bool>("visibleAfter");
        QTest::newRow("close to the tray") << 1 << 0 << false << false;
        QTest::newRow("close quits") << 0 << 0 << true << false;
        QTest::newRow("writing lock refuses, tray on") << 1 << 1 << false << true;
        QTest::newRow("writing lock refuses, tray off") << 0 << 2 << false << true;
    }
    void closeButton()
    {
        QFETCH(int, isTray);
        QFETCH(int, lockType);
        QFETCH(bool, quits);
        QFETCH(bool, visibleAfter);
        Catalogue catalogue;
        Widget_Bookshelf *shelf = signIn();
        QVERIFY(shelf);
        model->systemConf().isTray = isTray;
        model->lockConf().lockType = lockType;
        SaveCounter saves;
        QCOMPARE(quitsLoop([this]() { ui->tray().closeMainWindow(); }), quits);
        // A quit saves the author's data exactly once; hiding to the tray or being refused saves
        // nothing.
        QCOMPARE(saves.count, quits ? 1 : 0);
        // After a quit the window's visibility is not checked, so visibleAfter has no effect in
        // the "close quits" row.
        if (!quits)
            QCOMPARE(shelf->isVisible(), visibleAfter);
        if (lockType != 0) {
            // The refusal is explained to the author by a tip saying that the client is locked.
            // Its kind is 0, while the tips for entering and leaving the dark room use 1.
            QCOMPARE(shelf->clientTips()->text(), QString::fromUtf8("客户端已锁定"));
            QCOMPARE(shelf->clientTips()->kind(), 0);
            QCOMPARE(shelf->clientTips()->duration(), 1000);
        }
        model->lockConf().lockType = 0;
    }

    void closeWithoutWindowDoesNothing()
    {
        // With isTray at 0 and a main window open this call would quit, so the test shows that the
        // missing window alone stops both the quit and the save.
        model->systemConf().isTray = 0;
        SaveCounter saves;
        QVERIFY(!quitsLoop([this]() { ui->tray().closeMainWindow(); }));
        QCOMPARE(saves.count, 0);
    }

    void trayQuit_data()
    {
        QTest::addColumn<int>("lockType");
        QTest::addColumn<bool>("quits");
        QTest::newRow("quits and saves") << 0 << true;
        QTest::newRow("writing lock: nothing") << 1 << false;
    }
    void trayQuit()
    {
        QFETCH(int, lockType);
        QFETCH(bool, quits);
        signIn();
        model->lockConf().lockType = lockType;
        SaveCounter saves;
        // isTray keeps its default of 1 here and the entry quits all the same: that setting
        // governs the close button, not the menu.
        QCOMPARE(quitsLoop([this]() { ui->tray().trayMenu()->actions().at(1)->trigger(); }), quits);
        QCOMPARE(saves.count, quits ? 1 : 0);
        model->lockConf().lockType = 0;
    }

    // ---- boss key ---------------------------------------------------------------

    void bossKeyTogglesWindowAndTray()
    {
        Widget_Bookshelf *shelf = signIn();
        QVERIFY(shelf->isVisible());
        // pressHotkey returns true when the combination is registered, so the check covers the
        // registration as well as the effect of the key.
        QVERIFY(m_fake->pressHotkey(kKeyN, kCtrlShift));
        QVERIFY(!shelf->isVisible());
        // The boss key hides the icon together with the window, so neither is left on screen; the
        // second press has to bring both back.
        QVERIFY(!ui->tray().trayIcon()->isVisible());
        QVERIFY(m_fake->pressHotkey(kKeyN, kCtrlShift));
        QVERIFY(shelf->isVisible());
        QVERIFY(ui->tray().trayIcon()->isVisible());
    }

    void secondStartBringsBackWindowAndTray()
    {
        Widget_Bookshelf *shelf = signIn();
        QVERIFY(m_fake->pressHotkey(kKeyN, kCtrlShift));
        QVERIFY(!shelf->isVisible());
        QVERIFY(!ui->tray().trayIcon()->isVisible());
        // Starting the program again is a second way back after the boss key, needed because the
        // tray icon is hidden too.
        ui->activeWindows("inkfarn-client");
        QVERIFY(shelf->isVisible());
        QVERIFY(ui->tray().trayIcon()->isVisible());
    }

    void bossKeyWithoutWindowDoesNothing()
    {
        QVERIFY(m_fake->pressHotkey(kKeyN, kCtrlShift));
        QVERIFY(ui->tray().trayIcon()->isVisible());
    }

    void bossKeyPassesTheRestoreLock_data()
    {
        // pwdLockType is a set of bits: 2 asks when the window is restored and 4 asks after
        // idling. So 5 (4 + 1) restores freely, while 3 (2 + 1) asks first.
        QTest::addColumn<int>("pwdLockType");
        QTest::addColumn<int>("unlock");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no restore bit") << 5 << int(QDialog::Rejected) << 0 << true;
        QTest::newRow("unlocked") << 3 << int(QDialog::Accepted) << 1 << true;
        QTest::newRow("unlock refused") << 3 << int(QDialog::Rejected) << 1 << false;
    }
    void bossKeyPassesTheRestoreLock()
    {
        QFETCH(int, pwdLockType);
        QFETCH(int, unlock);
        QFETCH(int, asked);
        QFETCH(bool, shown);
        Widget_Bookshelf *shelf = signIn();
        model->systemConf().pwdLockType = pwdLockType;
        // Far above the number of idle ticks that could occur during the test, so a dialog counted
        // here comes from the restore.
        model->systemConf().pwdLockTime = 300;
        QVERIFY(m_fake->pressHotkey(kKeyN, kCtrlShift));
        QVERIFY(!shelf->isVisible());
        UnlockScript script;
        script.result = unlock;
        script.reason = unlock == QDialog::Accepted ? Dialog_Unlock::Unlocked : Dialog_Unlock::Closed;
        // Installed after the first press, so the count covers the restore only.
        CModalRunner::setHandler(script.handler());
        QVERIFY(m_fake->pressHotkey(kKeyN, kCtrlShift));
        QCOMPARE(script.runs, asked);
        QCOMPARE(shelf->isVisible(), shown);
    }

    void bossKeyRegistration_data()
    {
        // The native codes are what the fake should see registered. For text that gives no key
        // they are zeros that the test never reads, as nothing is held or registered in those
        // rows.
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("heldElsewhere");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<quint32>("nativeKey");
        QTest::addColumn<quint32>("nativeMods");
        QTest::newRow("Ctrl+Alt+Z") << "Ctrl+Alt+Z" << false << true << kKeyZ << kCtrlAlt;
        QTest::newRow("F12 alone") << "F12" << false << true << quint32(123) << quint32(0);
        QTest::newRow("held by another program") << "Ctrl+Alt+Q" << true << false << quint32(81) << kCtrlAlt;
        QTest::newRow("not a key sequence") << "no such key" << false << false << quint32(0) << quint32(0);
        QTest::newRow("empty text") << "" << false << false << quint32(0) << quint32(0);
    }
    void bossKeyRegistration()
    {
        QFETCH(QString, key);
        QFETCH(bool, heldElsewhere);
        QFETCH(bool, registered);
        QFETCH(quint32, nativeKey);
        QFETCH(quint32, nativeMods);
        CFakeHotkeyBackend *fake = m_fake;
        // The combination must be taken before setBoosKey is called, so that registering it fails
        // as it would with another program holding it.
        if (heldElsewhere)
            fake->holdByOtherProgram(nativeKey, nativeMods);
        QCOMPARE(ui->tray().setBoosKey(key), registered);
        // A refused key leaves the previous one registered and working.
        QVERIFY(ui->tray().bossKey()->isValid());
        // The old key is present exactly when the new one was refused: a successful change
        // releases it, a failed one keeps it.
        QCOMPARE(fake->registered().contains({kKeyN, kCtrlShift}), !registered);
        if (registered) {
            // Comparing the whole set also proves that no leftover combination stays registered.
            QCOMPARE(fake->registered(), (QSet<CFakeHotkeyBackend::Combo>{{nativeKey, nativeMods}}));
            Widget_Bookshelf *shelf = signIn();
            ui->tray().setBoosKey(key); // sign-in applied the author's stored key
            QVERIFY(fake->pressHotkey(nativeKey, nativeMods));
            QVERIFY(!shelf->isVisible());
        } else {
            QCOMPARE(fake->registered(), (QSet<CFakeHotkeyBackend::Combo>{{kKeyN, kCtrlShift}}));
        }
        // The shortcut stays usable for a later key.
        QVERIFY(ui->tray().setBoosKey("Ctrl+Shift+N"));
    }

    void storedBossKeyAppliedAtSignIn()
    {
        // Set before signIn(), since the stored key is read and registered there.
        model->systemConf().hideKey = "Ctrl+Alt+Z";
        Widget_Bookshelf *shelf = signIn();
        QCOMPARE(m_fake->registered(), (QSet<CFakeHotkeyBackend::Combo>{{kKeyZ, kCtrlAlt}}));
        // The key from init() must be released at sign-in, so pressing it finds nothing
        // registered.
        QVERIFY(!m_fake->pressHotkey(kKeyN, kCtrlShift));
        QVERIFY(m_fake->pressHotkey(kKeyZ, kCtrlAlt));
        QVERIFY(!shelf->isVisible());
    }

    void keyDownReportsAndResetsIdle()
    {
        signIn();
        model->systemConf().pwdLockType = 7;
        // High enough that the three ticks below are counted without starting the lock.
        model->systemConf().pwdLockTime = 100;
        tick(3);
        QCOMPARE(ui->lock().idleCounter(), 3);
        QSignalSpy keys(CUiManager::getInstance(), &CUiManager::sig_GlobalKeyPressed);
        // The code itself is arbitrary; the signal must carry it unchanged, and a key press
        // anywhere on the desktop counts as activity.
        m_fake->keyDown(0x1E);
        QCOMPARE(keys.size(), 1);
        QCOMPARE(keys.first().first().toInt(), 0x1E);
        QCOMPARE(ui->lock().idleCounter(), 0);
    }

    // ---- password lock -----------------------------------------------------------

    void idleLock_data()
    {
        // The idle lock needs bit 4 in pwdLockType, a time above 0, lockType 0 and a main window
        // that is not hidden. 7 and 5 contain bit 4, 3 does not. Each row that must not lock
        // breaks one of these conditions.
        QTest::addColumn<int>("pwdLockType");
        QTest::addColumn<int>("pwdLockTime");
        QTest::addColumn<int>("lockType");
        QTest::addColumn<QString>("window"); // normal, minimised, hidden
        QTest::addColumn<bool>("locks");
        QTest::newRow("all bits: locks at the set tick") << 7 << 5 << 0 << "normal" << true;
        QTest::newRow("idle bit only") << 5 << 5 << 0 << "normal" << true;
        QTest::newRow("no idle bit") << 3 << 5 << 0 << "normal" << false;
        QTest::newRow("dark room keeps it off") << 7 << 5 << 1 << "normal" << false;
        QTest::newRow("minimised window still locks") << 7 << 5 << 0 << "minimised" << true;
        QTest::newRow("hidden window does not count") << 7 << 5 << 0 << "hidden" << false;
        QTest::newRow("no idle time set") << 7 << 0 << 0 << "normal" << false;
    }
    void idleLock()
    {
        QFETCH(int, pwdLockType);
        QFETCH(int, pwdLockTime);
        QFETCH(int, lockType);
        QFETCH(QString, window);
        QFETCH(bool, locks);
        Widget_Bookshelf *shelf = signIn();
        // A second top-level window, to check that locking hides the program's other windows too
        // and not just the bookshelf.
        QWidget other;
        other.show();
        if (window == "minimised")
            shelf->showMinimized();
        else if (window == "hidden")
            shelf->hide();
        model->systemConf().pwdLockType = pwdLockType;
        model->systemConf().pwdLockTime = pwdLockTime;
        model->lockConf().lockType = lockType;
        UnlockScript script;
        bool hiddenWhileAsked = false;
        // Visibility is sampled while the dialog is open, because an accepted unlock shows the
        // windows again before tick() returns.
        script.during = [&]() { hiddenWhileAsked = !shelf->isVisible() && !other.isVisible(); };
        CModalRunner::setHandler(script.handler());

        // pwdLockTime counts idle ticks: with 5, four ticks do nothing and the fifth asks.
        tick(4);
        QCOMPARE(script.runs, 0);
        tick(1);
        QCOMPARE(script.runs, locks ? 1 : 0);
        if (locks) {
            QVERIFY(hiddenWhileAsked);
            QVERIFY(shelf->isVisible()); // accepted: back again
            QVERIFY(!shelf->isMinimized());
            QCOMPARE(ui->lock().idleCounter(), 0);
        }
        // Each unlock restarts the count at 0, so 20 more ticks at 5 per lock ask four more times:
        // 1 + 4 = 5.
        tick(20);
        QCOMPARE(script.runs, locks ? 5 : 0);
        model->lockConf().lockType = 0;
    }

    void activityRestartsTheCount()
    {
        Widget_Bookshelf *shelf = signIn();
        model->systemConf().pwdLockType = 7;
        model->systemConf().pwdLockTime = 300;
        UnlockScript script;
        CModalRunner::setHandler(script.handler());
        // One tick short of the limit of 300. Without the resets by the mouse move and the press,
        // the first tick of the next round would lock.
        tick(299);
        QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(shelf, &move);
        QCOMPARE(ui->lock().idleCounter(), 0);
        tick(299);
        QCOMPARE(script.runs, 0);
        QTest::mousePress(shelf, Qt::LeftButton);
        tick(299);
        QCOMPARE(script.runs, 0);
        // 299 ticks since the press plus this one make 300, which shows that the press restarted
        // the count and did not switch it off.
        tick(1);
        QCOMPARE(script.runs, 1);
    }

    void idleLockRestoresFullScreen()
    {
        Widget_Bookshelf *shelf = signIn();
        ui->placement().setWindowFullScreen(true);
        QVERIFY(ui->placement().isFullScreen());
        // Idle bit without the restore bit, so the single dialog comes from the idle lock.
        model->systemConf().pwdLockType = 4 | 1;
        model->systemConf().pwdLockTime = 2;
        UnlockScript script;
        CModalRunner::setHandler(script.handler());
        tick(2);
        QCOMPARE(script.runs, 1);
        QVERIFY(shelf->isVisible());
        // Unlocking must return the window to full screen, not to its normal size.
        QVERIFY(ui->placement().isFullScreen());
    }

    void idleLockRefusedLeavesWindowHidden()
    {
        Widget_Bookshelf *shelf = signIn();
        model->systemConf().pwdLockType = 7;
        model->systemConf().pwdLockTime = 2;
        UnlockScript script;
        script.result = QDialog::Rejected;
        script.reason = Dialog_Unlock::Closed;
        CModalRunner::setHandler(script.handler());
        tick(2);
        QCOMPARE(script.runs, 1);
        QVERIFY(!shelf->isVisible());
        // Hidden: further ticks do not ask again, the tray does.
        tick(5);
        QCOMPARE(script.runs, 1);
        QCOMPARE(ui->lock().idleCounter(), 0);
        // The handler reads the script's fields when a dialog runs, so changing them here is
        // enough and it need not be installed again.
        script.result = QDialog::Accepted;
        script.reason = Dialog_Unlock::Unlocked;
        emit ui->tray().trayIcon()->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(script.runs, 2);
        QVERIFY(shelf->isVisible());
    }

    void restoreLock_data()
    {
        // A question is asked only when bit 2 is set and the window is hidden or minimised. Where
        // none is asked, the scripted refusal is never used and the window ends up shown.
        QTest::addColumn<int>("pwdLockType");
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("unlock");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("shown");
        QTest::newRow("hidden, unlocked") << 7 << "hidden" << int(QDialog::Accepted) << 1 << true;
        QTest::newRow("hidden, refused") << 7 << "hidden" << int(QDialog::Rejected) << 1 << false;
        QTest::newRow("minimised counts as hidden") << 3 << "minimised" << int(QDialog::Rejected) << 1 << false;
        QTest::newRow("visible window: no question") << 7 << "normal" << int(QDialog::Rejected) << 0 << true;
        QTest::newRow("no restore bit") << 5 << "hidden" << int(QDialog::Rejected) << 0 << true;
        QTest::newRow("lock off") << 0 << "hidden" << int(QDialog::Rejected) << 0 << true;
    }
    void restoreLock()
    {
        QFETCH(int, pwdLockType);
        QFETCH(QString, window);
        QFETCH(int, unlock);
        QFETCH(int, asked);
        QFETCH(bool, shown);
        Widget_Bookshelf *shelf = signIn();
        model->systemConf().pwdLockType = pwdLockType;
        if (window == "hidden")
            shelf->hide();
        else if (window == "minimised")
            shelf->showMinimized();
        UnlockScript script;
        script.result = unlock;
        // A refusal must end with Closed here: ForgotPassword also comes with Rejected but signs
        // the author out.
        script.reason = unlock == QDialog::Accepted ? Dialog_Unlock::Unlocked : Dialog_Unlock::Closed;
        CModalRunner::setHandler(script.handler());
        emit ui->tray().trayIcon()->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(script.runs, asked);
        // Qt reports a minimised window as visible, so isVisible() alone would pass for a window
        // that was never restored.
        QCOMPARE(shelf->isVisible() && !shelf->isMinimized(), shown);
    }

    void secondStartPassesTheRestoreLock()
    {
        Widget_Bookshelf *shelf = signIn();
        model->systemConf().pwdLockType = 7;
        shelf->hide();
        UnlockScript script;
        script.result = QDialog::Rejected;
        script.reason = Dialog_Unlock::Closed;
        CModalRunner::setHandler(script.handler());
        // A second start asks the same question as a tray click, and a refusal keeps the window
        // hidden.
        ui->activeWindows("inkfarn-client");
        QCOMPARE(script.runs, 1);
        QVERIFY(!shelf->isVisible());
    }

    void oneUnlockDialogAtATime()
    {
        Widget_Bookshelf *shelf = signIn();
        model->systemConf().pwdLockType = 7;
        shelf->hide();
        UnlockScript script;
        bool innerLocked = false;
        // Runs while the outer dialog is open. The nested check must report "locked" without
        // opening a second dialog, which the run count of 1 confirms. If the QVERIFY inside fails
        // it leaves only the lambda, but innerLocked then stays false and fails the test below.
        script.during = [&]() {
            QVERIFY(ui->lock().isUnlockShowing());
            innerLocked = ui->lock().checkPwdLock(CUiKinds::PwdLockOnRestore);
        };
        CModalRunner::setHandler(script.handler());
        // checkPwdLock returns true while access stays locked and false when the caller may go on,
        // so an accepted dialog gives false.
        QVERIFY(!ui->lock().checkPwdLock(CUiKinds::PwdLockOnRestore));
        QCOMPARE(script.runs, 1);
        QVERIFY(innerLocked);
        QVERIFY(!ui->lock().isUnlockShowing());
    }

    void forgottenPasswordSignsOut()
    {
        Widget_Bookshelf *shelf = signIn();
        QPointer<Widget_Bookshelf> guard(shelf);
        model->systemConf().pwdLockType = 7;
        model->systemConf().pwdLockTime = 300;
        model->systemConf().pwdLockPwd = "stored";
        shelf->hide();
        UnlockScript script;
        script.result = QDialog::Rejected;
        script.reason = Dialog_Unlock::ForgotPassword;
        CModalRunner::setHandler(script.handler());
        // Still true although the lock settings are cleared: the author has been signed out, so
        // the caller must not go on to show the window.
        QVERIFY(ui->lock().checkPwdLock(CUiKinds::PwdLockOnRestore));
        QCOMPARE(model->systemConf().pwdLockType, 0);
        QCOMPARE(model->systemConf().pwdLockTime, 0);
        QCOMPARE(model->systemConf().pwdLockPwd, T_SystemConf().pwdLockPwd);
        QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedOut));
        QVERIFY(ui->windows().loginDialog() && ui->windows().loginDialog()->isVisible());
        QVERIFY(!ui->lock().idleTimer()->isActive());
        // The QPointer turns null when the bookshelf is destroyed. The retrying check runs the
        // event loop, which a deferred deletion needs.
        QTRY_VERIFY(!guard);
    }

    // ---- dark room and start with the session -----------------------------------------

    void exeAutoReadWrite_data()
    {
        // Only a stored 1 reads as on; other numbers, text and a missing key read as off.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("reads");
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("2 is not 1") << QVariant(2) << false;
        QTest::newRow("text") << QVariant("yes") << false;
        QTest::newRow("absent") << QVariant() << false;
    }
    void exeAutoReadWrite()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, reads);
        writeSystemValue("exeAuto", stored);
        QCOMPARE(CUiTray::readExeAuto(), reads);
        CUiTray::writeExeAuto(true);
        QVERIFY(CUiTray::readExeAuto());
        // Compared as text, the form in which an INI file keeps its values.
        QCOMPARE(systemValue("exeAuto").toString(), QString("1"));
        CUiTray::writeExeAuto(false);
        QVERIFY(!CUiTray::readExeAuto());
        QCOMPARE(systemValue("exeAuto").toString(), QString("0"));
    }

    void darkRoomKeepsOwnExeAuto_data()
    {
        // The dark room forces exeAuto on and puts the author's own value back on leaving. A value
        // that was never chosen comes back as an explicit 0, not as a missing key.
        QTest::addColumn<QVariant>("own");
        QTest::addColumn<QString>("after");
        QTest::newRow("author had it off") << QVariant(0) << "0";
        QTest::newRow("author had it on") << QVariant(1) << "1";
        QTest::newRow("never chosen") << QVariant() << "0";
    }
    void darkRoomKeepsOwnExeAuto()
    {
        QFETCH(QVariant, own);
        QFETCH(QString, after);
        writeSystemValue("exeAuto", own);
        Widget_Bookshelf *shelf = signIn();
        model->lockConf().lockType = 1;
        // The second argument chooses whether a tip is shown; darkRoomTips passes true for it.
        ui->lock().setLock(true, false);
        QVERIFY(CUiTray::readExeAuto());
        QVERIFY(shelf->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(ui->placement().isFullScreen());
        // Entered again (a window switch, the restart at log-on): the kept
        // value is not overwritten by the forced one.
        ui->windows().showCreation(nullptr);
        ui->windows().showBookshelf();
        // If this repeated entry saved the current value again, it would keep the forced 1, and a
        // row that began with 0 would end with 1.
        ui->lock().setLock(true, false);
        QVERIFY(CUiTray::readExeAuto());
        model->lockConf().lockType = 0;
        ui->lock().setLock(false, false);
        QCOMPARE(systemValue("exeAuto").toString(), after);
        // The kept copy must be gone after leaving, so that the next entry saves the author's
        // value at that time and not an old one.
        QVERIFY(!systemValue("exeAutoBeforeLock").isValid());
        QVERIFY(!(shelf->windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!ui->placement().isFullScreen());
    }

    void darkRoomWithoutWindowChangesNothing()
    {
        writeSystemValue("exeAuto", 0);
        // No signIn() has been called, so there is no window to lock. exeAuto must stay 0, as
        // forcing it would change the author's setting without a dark room to leave.
        ui->lock().setLock(true, true);
        QVERIFY(!CUiTray::readExeAuto());
        QVERIFY(!ui->lock().isDarkRoomApplied());
    }

    void darkRoomTips_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("text");
        QTest::newRow("enter") << true << QString::fromUtf8("客户端开启锁定");
        QTest::newRow("leave") << false << QString::fromUtf8("客户端取消锁定");
    }
    void darkRoomTips()
    {
        QFETCH(bool, on);
        QFETCH(QString, text);
        Catalogue catalogue;
        Widget_Bookshelf *shelf = signIn();
        // Leaving is tested from inside, so the dark room is first entered without a tip that
        // could be mistaken for the expected one.
        if (!on)
            ui->lock().setLock(true, false);
        ui->lock().setLock(on, true);
        // Retried, as the tip may appear only after the event loop has run.
        QTRY_COMPARE(shelf->clientTips()->text(), text);
        QCOMPARE(shelf->clientTips()->kind(), 1);
        QCOMPARE(shelf->clientTips()->duration(), 1000);
        // Leaves the dark room in the "enter" row, so that the forced exeAuto and window state do
        // not reach later tests.
        ui->lock().setLock(false, false);
    }

    void sessionStart()
    {
        const QString entry = CSessionAutostart::entryPath(QCoreApplication::applicationFilePath());
        // Checked before anything is created or removed, so the test stops here if the path would
        // lie outside the temporary directory.
        QVERIFY(entry.startsWith(m_config.path()));
        ui->tray().setPowerboot(false); // absent: nothing changes
        QVERIFY(!QFile::exists(entry));
        ui->tray().setPowerboot(true);
        QVERIFY(QFile::exists(entry));
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The entry must name this very executable, or the session would start something else.
        QVERIFY(file.readAll().contains(QCoreApplication::applicationFilePath().toUtf8()));
        file.close();
        ui->tray().setPowerboot(false);
        QVERIFY(!QFile::exists(entry));
    }

    void webPagesFollowTheDeploySettings()
    {
        {
            // The inner block ends the life of this object, which writes the values to the file
            // before the page functions read them.
            QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
            settings.setValue("deploy/webSite", "http://site.test");
            settings.setValue("deploy/mobileWebSite", "http://m.site.test");
            settings.setValue("deploy/webViewHost", "http://view.site.test");
        }
        // The stored site has no final slash and the root adds one, so page names can be appended
        // directly.
        QCOMPARE(InkfarnConst::webSiteRoot(), QString("http://site.test/"));
        QCOMPARE(InkfarnConst::userAgreementPage(), QString("http://m.site.test/agreement"));
        QCOMPARE(InkfarnConst::privacyPage(), QString("http://m.site.test/privacy"));
        QCOMPARE(InkfarnConst::feedbackPage(), QString("http://view.site.test/webView/feedback.html"));
        QCOMPARE(InkfarnConst::competitionInvitationPage(42),
                 QString("http://view.site.test/webView/callApp.html?game_id=42"));
        // Removes the whole group, and the temporary object writes that out at the end of the
        // statement. The last check then sees the built-in default, a local address.
        QSettings(CDeploySettings::settingsFilePath(), QSettings::IniFormat).remove("deploy");
        QVERIFY(InkfarnConst::feedbackPage().startsWith("http://127.0.0.1:"));
    }

    // ---- window placement ---------------------------------------------------------------

    void toggleWindowSize_data()
    {
        // windowSize 1 fills the screen and 0 uses the remembered size. The toggle turns 0 into 1
        // and everything else into 0, so an unexpected 2 ends at the remembered size.
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("remembered size to screen") << 0 << 1;
        QTest::newRow("screen to remembered size") << 1 << 0;
        QTest::newRow("any other value") << 2 << 0;
    }
    void toggleWindowSize()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        Widget_Bookshelf *shelf = signIn();
        model->authorInfo().windowSize = before;
        ui->placement().toggleWindowSize();
        QCOMPARE(model->authorInfo().windowSize, after);
        QScreen *screen = QGuiApplication::primaryScreen();
        const QRect available = screen->availableGeometry();
        const QRect full = screen->geometry();
        // When the desktop reserves no space, available and full are equal and the window stays 2
        // pixels short of the full height: 1920 x 1080 gives 1920 x 1078.
        const QRect filled = available != full ? available : QRect(0, 0, full.width(), full.height() - 2);
        // The property "CG" on the window holds the remembered geometry used for size 0.
        QCOMPARE(shelf->geometry(), after == 1 ? filled : shelf->property("CG").toRect());
        QVERIFY(shelf->isVisible());
    }

    void minimise()
    {
        ui->placement().showMinimized(); // no window: nothing
        Widget_Bookshelf *shelf = signIn();
        ui->placement().showMinimized();
        QVERIFY(shelf->isMinimized());
    }

    void moveToCenter()
    {
        QWidget popup;
        popup.resize(101, 51);
        ui->placement().moveToCenter(nullptr);
        ui->placement().moveToCenter(&popup); // no main window: stays
        QCOMPARE(popup.pos(), QPoint(0, 0));
        Widget_Bookshelf *shelf = signIn();
        shelf->setGeometry(40, 30, 800, 600);
        ui->placement().moveToCenter(&popup);
        // Integer division gives 40 + 699 / 2 = 389 and 30 + 549 / 2 = 304.
        QCOMPARE(popup.pos(), QPoint(40 + (800 - 101) / 2, 30 + (600 - 51) / 2));
        QWidget over;
        over.resize(300, 201);
        QWidget child(&over);
        child.resize(101, 51);
        ui->placement().moveToCenter(&child, &over);
        // A child's position is relative to its parent, so the host's place on screen plays no
        // part: (300 - 101) / 2 = 99 and (201 - 51) / 2 = 75.
        QCOMPARE(child.pos(), QPoint(99, 75));
        QWidget big(&over);
        big.resize(401, 301);
        ui->placement().moveToCenter(&big, &over); // larger than its host: truncated toward zero
        // (300 - 401) / 2 is -101 / 2, which C++ truncates to -50; rounding down would give -51.
        QCOMPARE(big.pos(), QPoint(-50, -50));
    }

    void moveToCursor_data()
    {
        // The popup is 200 high. With the cursor 100 above the bottom edge it would stick out by
        // 100, so it is raised until its lower edge meets the window's, at -200. With 300 there is
        // room and it stays at the cursor.
        QTest::addColumn<int>("aboveBottom");
        QTest::addColumn<bool>("free");
        QTest::addColumn<int>("expectedY"); // relative to the main window's bottom edge
        QTest::newRow("would cross the bottom edge") << 100 << false << -200;
        QTest::newRow("free: at the cursor") << 100 << true << -100;
        QTest::newRow("room enough") << 300 << false << -300;
    }
    void moveToCursor()
    {
        QFETCH(int, aboveBottom);
        QFETCH(bool, free);
        QFETCH(int, expectedY);
        Widget_Bookshelf *shelf = signIn();
        shelf->setGeometry(20, 10, 900, 700);
        // y + height gives 710, the first row below the window; QRect::bottom() would be one less
        // and shift the expected positions.
        const int bottom = shelf->geometry().y() + shelf->geometry().height();
        QCursor::setPos(300, bottom - aboveBottom);
        // The desktop may move the pointer with a delay, so the test waits until it has arrived
        // before placing the popup by it.
        QTRY_COMPARE(QCursor::pos(), QPoint(300, bottom - aboveBottom));
        QWidget popup;
        popup.resize(150, 200);
        ui->placement().moveToCursor(&popup, free);
        QCOMPARE(popup.pos(), QPoint(300, bottom + expectedY));
    }

    void moveToCursorWithoutMainWindow()
    {
        QWidget popup;
        popup.move(5, 6);
        ui->placement().moveToCursor(nullptr, false);
        // Without a main window there is no edge to keep to, so the popup stays where it was; only
        // the free placement below works from the cursor alone.
        ui->placement().moveToCursor(&popup, false);
        QCOMPARE(popup.pos(), QPoint(5, 6));
        QCursor::setPos(70, 80);
        QTRY_COMPARE(QCursor::pos(), QPoint(70, 80));
        ui->placement().moveToCursor(&popup, true);
        QCOMPARE(popup.pos(), QPoint(70, 80));
    }

    void attachMemoWindow()
    {
        ui->placement().attachMemoWindow(nullptr);
        Widget_Bookshelf *shelf = signIn();
        // Created on the heap because attaching gives it a parent, and the bookshelf then deletes
        // it along with itself.
        QWidget *memo = new QWidget(nullptr, Qt::FramelessWindowHint);
        ui->placement().attachMemoWindow(memo);
        QCOMPARE(memo->parentWidget(), static_cast<QWidget *>(shelf));
        // Giving a widget a parent can turn it into an embedded child, so the window type must be
        // set along with the parent and the frameless flag kept.
        QVERIFY(memo->isWindow());
        QCOMPARE(memo->windowType(), Qt::Dialog);
        QVERIFY(memo->windowFlags() & Qt::FramelessWindowHint);
    }

    void screenChangeFollowsWindowSize()
    {
        Widget_Bookshelf *shelf = signIn();
        // Above the window's minimum size (767 x 540).
        model->authorInfo().windowSize = 1;
        // A smaller size would be enlarged to the minimum by Qt, and the comparisons with this
        // rectangle would no longer show what the screen change did.
        shelf->setGeometry(5, 5, 800, 600);
        QScreen *screen = QGuiApplication::primaryScreen();
        // Emitted by hand with the unchanged geometry: what counts is that the handler fits the
        // window again at size 1 and leaves it alone at size 0.
        emit screen->availableGeometryChanged(screen->availableGeometry());
        QVERIFY(shelf->geometry() != QRect(5, 5, 800, 600));
        model->authorInfo().windowSize = 0;
        shelf->setGeometry(5, 5, 800, 600);
        emit screen->availableGeometryChanged(screen->availableGeometry());
        QCOMPARE(shelf->geometry(), QRect(5, 5, 800, 600));
    }
};

// The macro supplies main() with the application object the widgets need. The moc file is included
// below because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
