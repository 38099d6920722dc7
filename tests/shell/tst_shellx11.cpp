/*
 * Sends key presses through the X server, so a press has to reach the program as a global shortcut
 * before the bookshelf and tray icon react. The database, themes and tray are set up once, before
 * any test calls initMain. Each test then opens the main window itself and ends with
 * resetCoordinator, so the next one can start afresh.
 */
#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>
#include <QX11Info>

#include "ui/app/CUiWindows.h"
#include "ShellFixture.h"
#include "common/CCommonHelper.h"
#include "platform/CGlobalHotkeyBackend.h"
#include "platform/CX11HotkeyBackend.h"
#include "platform/QxtGlobalShortcut.h"

using namespace shell;

// The boss key on a real X display (Xvfb), pressed with xdotool.
class TestShellX11 : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    // Blocks until xdotool exits, but the program handles the key only when its event loop runs,
    // so callers poll for the effect. A failed comparison here marks the test as failed yet
    // returns only from this helper.
    static void press(const QString &keys)
    {
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {"key", keys}), 0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QX11Info::isPlatformX11(), "needs an X display");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool missing");
        // The cast gives null, and the run stops, if another backend was chosen.
        QVERIFY(dynamic_cast<CX11HotkeyBackend *>(CGlobalHotkeyBackend::instance()));
        CCommonHelper::setDataRoot(m_root.path());
        QVERIFY(CInkfarnDb::getInstance()->init());
        loadThemes();
        CUiManager::getInstance()->tray().initTray();
        resetCoordinator();
    }
    void cleanupTestCase() { resetCoordinator(); }

    void bossKeyHidesAndShows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("press");
        QTest::newRow("default key") << "Ctrl+Shift+N" << "ctrl+shift+n";
        QTest::newRow("author's own key") << "Ctrl+Alt+Z" << "ctrl+alt+z";
    }
    void bossKeyHidesAndShows()
    {
        QFETCH(QString, key);
        QFETCH(QString, press);
        CUiManager *ui = CUiManager::getInstance();
        CPublicManager::getInstance()->systemConf().hideKey = key;
        QVERIFY(ui->windows().initMain()); // applies the author's key
        QVERIFY(ui->tray().bossKey()->isValid());
        Widget_Bookshelf *shelf = ui->windows().bookshelf();
        QVERIFY(QTest::qWaitForWindowExposed(shelf));
        // The fetched local named press hides the method, hence this->.
        this->press(press);
        QTRY_VERIFY(!shelf->isVisible());
        // Checked without polling: the icon must already be hidden by the time the shelf is seen
        // hidden.
        QVERIFY(!ui->tray().trayIcon()->isVisible());
        this->press(press);
        QTRY_VERIFY(shelf->isVisible());
        QVERIFY(ui->tray().trayIcon()->isVisible());
        resetCoordinator();
    }

    void restoreLockAsksOnTheWayBack()
    {
        CUiManager *ui = CUiManager::getInstance();
        QVERIFY(ui->windows().initMain());
        Widget_Bookshelf *shelf = ui->windows().bookshelf();
        QVERIFY(QTest::qWaitForWindowExposed(shelf));
        CPublicManager::getInstance()->systemConf().pwdLockType = 3;
        UnlockScript script;
        script.result = QDialog::Rejected;
        script.reason = Dialog_Unlock::Closed;
        CModalRunner::setHandler(script.handler());
        // No key is set in this test, so the press relies on Ctrl+Shift+N being in force again
        // after the Ctrl+Alt+Z row.
        press("ctrl+shift+n");
        QTRY_VERIFY(!shelf->isVisible());
        press("ctrl+shift+n");
        // The shelf is hidden already, so checking it straight after the press would prove
        // nothing; the dialog must have run first.
        QTRY_COMPARE(script.runs, 1);
        QVERIFY(!shelf->isVisible());
        resetCoordinator();
    }
};

QTEST_MAIN(TestShellX11)
#include "tst_shellx11.moc"
