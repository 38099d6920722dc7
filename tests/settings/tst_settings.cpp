// The settings page and the theme pages, reached by clicks on the bookshelf
// window's top bar, against a real store and the local service: loading,
// the password lock's states, the general options, the boss key through
// the simulated desktop, the account actions, and the theme choices.
#include <QtTest>

#include <QButtonGroup>
#include <QDesktopServices>
#include <QImage>
#include <QLayout>
#include <QSettings>
#include <QTemporaryDir>

#include "BookJobsServiceSession.h"
#include "SettingsTestSupport.h"
#include "manager/CJobState.h"
#include "support/CoordinatorReset.h"
#include "support/ScriptedHttpServer.h"
#include "support/StoreQueries.h"
#include "../ui/uitestutil.h"
#include "../bookshelf/BookshelfTestSupport.h"

#include "common/CDeploySettings.h"
#include "db/CInkfarnDb.h"
#include "db/CLockPassword.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSpellingBeeManager.h"
#include "manager/CSystemManager.h"
#include "ui/app/CUiWindows.h"
#include "ui/common/CQssManager.h"
#include "doubles/CFakeHotkeyBackend.h"
#include "ui/app/CUiManager.h"
#include "ui/bookshelf/Dialog_ThemeOption.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/bookshelf/Widget_Bookshelf_Content.h"
#include "ui/bookshelf/Widget_Bookshelf_Top.h"
#include "ui/bookshelf/Widget_ThemeSettings.h"
#include "ui/common/Widget_ClientTips.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/login/Dialog_LoginMain.h"
#include "ui/login/Dialog_Unlock.h"

using namespace SettingsTest;

namespace {
// Holds each message Qt passes to captureLog, one entry per message. init() empties it, so a test
// finds just the lines written since its own start.
QStringList g_log;
QtMessageHandler g_previous = nullptr;

// A plain function, because Qt's message handler is a function pointer and can't carry an object;
// that is why the log and the previous handler are globals here. Each message is recorded, and
// debug messages go no further, which keeps the test output short.
void captureLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_log << message;
    // The null check covers the moment between installing the handler and storing the previous one
    // in g_previous, when a message can already arrive.
    if (type >= QtWarningMsg && g_previous)
        g_previous(type, context, message);
}

// Native identities of the simulated desktop.
constexpr quint32 kCtrl = 0x0002, kShift = 0x0004;
// The letter codes are the ASCII capitals, such as 0x4E for N. The modifiers are single bits, so
// kCtrl | kShift is 6, and a combination in the fake backend is a pair of key and modifier mask.
constexpr quint32 kKeyK = 0x4B, kKeyN = 0x4E, kKeyQ = 0x51;

// signInAgain() signs in with these two and expects the same uid as before, so the password must
// be the one the account holds on the local service. A test that changes it has to change it back.
const char kPhone[] = "13900000032";
const char kAccountPassword[] = "write every day";
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    // Declared before m_service, so the service object is destroyed before the folder it was
    // started on is removed.
    QTemporaryDir m_serviceData;
    CLocalServiceProcess m_service;
    // Not owned: the hotkey backend takes the object over in initTestCase(). The pointer is kept
    // to ask what is registered and to simulate key presses.
    CFakeHotkeyBackend *m_fake = nullptr;
    CUiManager *ui = nullptr;
    // The shared in-memory state that the pages work on. Tests write to it directly, both to
    // prepare a case and to act as another part of the program.
    CPublicManager *model = nullptr;
    int m_uid = 0;
    // The token of the latest sign-in. signedInWith() copies it back into the model, so whoever
    // signs in again must store the new one here, or the next case starts with an outdated token.
    QString m_token;
    QList<QUrl> m_opened;
    uitest::Catalogue *m_catalogue = nullptr;

    // The bookshelf window and a click on the top bar's button of the page.
    QWidget *openPage(const char *button, int page)
    {
        // The window is built once per case, since init() closes the earlier one, and a second
        // call within a case uses the same window. Building sets a dialog handler and clears it
        // afterwards, so a test must set its own handler after the page is open.
        if (!ui->windows().bookshelf()) {
            // A lock set at sign-in asks for its password first.
            CModalRunner::setHandler([](QDialog *dialog) {
                // The unlock dialog is accepted without a password being typed; other dialogs that
                // come up while the window is built are rejected.
                return qobject_cast<Dialog_Unlock *>(dialog) ? int(QDialog::Accepted) : int(QDialog::Rejected);
            });
            // The result is kept so that the handler is cleared on failure too and can't answer
            // dialogs of a later step.
            const bool opened = ui->windows().initMain();
            CModalRunner::clearHandler();
            if (!opened)
                return nullptr;
        }
        Widget_Bookshelf *shelf = ui->windows().bookshelf();
        shelf->show();
        QTest::mouseClick(child<QPushButton>(shelf->getTop(), button), Qt::LeftButton);
        // A click that did not lead to the wanted page gives null instead of a wrong page, and the
        // caller's QVERIFY reports it.
        if (shelf->getContent()->currentPage() != page)
            return nullptr;
        return shelf->getContent()->page(page);
    }
    // Null if the page did not open or is of another type, because qobject_cast passes null on and
    // refuses a foreign class. Callers have to check it before they look up children.
    Widget_Setting *openSettings()
    {
        return qobject_cast<Widget_Setting *>(openPage("btn_setup", 2));
    }
    Widget_ThemeSettings *openThemes()
    {
        return qobject_cast<Widget_ThemeSettings *>(openPage("btn_style", 8));
    }
    // Deletes the windows at once instead of closing them, so the next openPage() builds new ones
    // from the current settings. Deleting null is harmless, so it can be called with neither
    // window open.
    void closeWindows()
    {
        CModalRunner::clearHandler();
        delete ui->windows().bookshelf();
        delete ui->windows().loginDialog();
        // Objects released with deleteLater() would otherwise wait for an event loop to run and
        // could live on into the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The author as the sign-in left them, with the given settings.
    void signedInWith(const T_SystemConf &system)
    {
        // The windows go first, so no open page from the last case is there while the state under
        // it is replaced.
        closeWindows();
        CJobState::instance()->setSignInState(CJobState::SignedIn);
        // With this flag set, building the window would bring up the theme chooser, as
        // firstRunThemeChoice() shows.
        CSystemManager::getInstance()->isFirstRun = false;
        CSystemManager::getInstance()->userGuide = 18;
        model->authorInfo().uid = m_uid;
        model->authorInfo().token = m_token;
        model->authorInfo().style = Style_Light;
        model->authorInfo().isBindWx = false;
        model->userConf().uid = m_uid;
        // The same settings go into memory and into the store, so that a test starts with both in
        // agreement and can tell which of them an action changed. A failed QVERIFY in this helper
        // leaves only the helper; the calling test goes on, though it is marked as failed.
        model->systemConf() = system;
        QVERIFY(CJobManager::getInstance()->updateSystemConf(system, m_uid));
        // Room status and dark room are what changeAccount() alters. Resetting them here keeps
        // them from blocking the account actions of another case.
        CSpellingBeeManager::getInstance()->setRoomStatus(SpellingBee_Room_Status(0));
        model->lockConf().lockType = 0;
    }
    // For cases that end signed out or with a new session. It signs in through the service with
    // the password's digest, checks that it is still the same author, and keeps the new token for
    // signedInWith().
    void signInAgain()
    {
        TC_Author_Login login;
        login.phone = QString::fromLatin1(kPhone);
        login.password = CCommonHelper::passwordDigest(QString::fromLatin1(kAccountPassword));
        TS_Author_Login signedIn;
        CJobManager::getInstance()->author_login(login, signedIn, true);
        QCOMPARE(signedIn.head.code, 200);
        QCOMPARE(signedIn.uid, m_uid);
        m_token = model->authorInfo().token;
    }
    // The lock as stored: type, time and password, in that order. A switched-off lock reads {0, 0,
    // "0"}. If the author has no row, value(0) gives an empty list, which a comparison reports as
    // a difference.
    QVariantList storedLock()
    {
        const QList<QVariantList> rows =
            StoreQueries::rows("select pwdLockType, pwdLockTime, pwdLockPwd from tb_system_conf where uid = ?", {m_uid});
        return rows.value(0);
    }
    // The complete row, for comparing before and after: a change in a column the test does not
    // name is noticed too.
    QVariantList storedRow()
    {
        return StoreQueries::rows("select * from tb_system_conf where uid = ?", {m_uid}).value(0);
    }
    // The text of the bookshelf window's toast.
    QString lastTip()
    {
        if (!ui->windows().bookshelf())
            return QString();
        // Searched by type through the whole window, so null means no toast has been made yet; the
        // caller then gets an empty text.
        auto *tips = ui->windows().bookshelf()->findChild<Widget_ClientTips *>();
        return tips ? tips->text() : QString();
    }
    QString iniPath() const { return CDeploySettings::settingsFilePath(); }
    QVariant iniValue(const char *key)
    {
        QSettings settings(iniPath(), QSettings::IniFormat);
        return settings.value(QLatin1String(key));
    }
    // An invalid QVariant removes the key, which is how a test sets up a setting that was never
    // written. The local QSettings writes its changes to the file when it goes out of scope, so
    // the file's bytes can be read right after the call.
    void setIni(const char *key, const QVariant &value)
    {
        QSettings settings(iniPath(), QSettings::IniFormat);
        if (value.isValid())
            settings.setValue(QLatin1String(key), value);
        else
            settings.remove(QLatin1String(key));
    }

public slots:
    // Called by QDesktopServices through its name, so it must stay a slot taking one QUrl. It
    // stands under public slots because QtTest runs the private ones as tests.
    void onUrl(const QUrl &url) { m_opened << url; }

private slots:
    // Runs once before the tests; if a check fails here, QtTest runs none of them. The order
    // matters: the data root is set before the store is opened, the fake hotkeys are in place
    // before the UI is asked for, and the service runs before its address is written to the
    // settings.
    void initTestCase()
    {
        QVERIFY(m_root.isValid() && m_serviceData.isValid());
        CCommonHelper::setDataRoot(m_root.path());
        auto fake = std::make_unique<CFakeHotkeyBackend>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        m_fake = fake.get();
        CGlobalHotkeyBackend::setInstance(std::move(fake));
        QVERIFY(m_service.start(m_serviceData.path()));
        writeServiceSettings(m_service.baseUrl(), 5000);
        m_catalogue = new uitest::Catalogue;
        QVERIFY(m_catalogue->loaded());
        QVERIFY(CJobManager::getInstance()->initData());
        CQssManager::getInstance()->loadCompiledThemes();
        CQssManager::getInstance()->setStyle(Style_Light);
        ui = CUiManager::getInstance();
        model = CPublicManager::getInstance();
        m_uid = signInOnLocalService(m_service, QString::fromLatin1(kPhone));
        QVERIFY(m_uid > 0);
        m_token = model->authorInfo().token;
        QVERIFY(!m_token.isEmpty());
        // Links for both schemes end in onUrl(), so no browser is started by the tests.
        for (const char *scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "onUrl");
        // Installed last, so the messages of the setup above go the usual way and are not
        // recorded.
        g_previous = qInstallMessageHandler(captureLog);
    }
    // QtTest calls this before each test and also before each row of a data-driven one, so rows
    // don't inherit changes from each other.
    void init()
    {
        signedInWith(T_SystemConf());
        // signedInWith() sets the stored settings but does not register a hotkey, so the key left
        // over from the last case is replaced here.
        ui->tray().setBoosKey(Widget_Setting::defaultBossKey());
        // Cleared after the reset, so the reset's own messages don't count as the test's.
        g_log.clear();
        m_opened.clear();
    }
    void cleanupTestCase()
    {
        // The windows go while the service, the catalogue and the handlers they may use still
        // exist. The service is stopped last.
        closeWindows();
        for (const char *scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        qInstallMessageHandler(g_previous);
        delete m_catalogue;
        m_service.stop();
    }

    // ---- loading -----------------------------------------------------------

    void loadingShowsTheStoredSettings_data()
    {
        QTest::addColumn<int>("lockType");
        QTest::addColumn<int>("lockTime");
        QTest::addColumn<QVariant>("isDX");
        QTest::addColumn<bool>("bound");
        // The lock type is a set of bits: the checks below read 2 as the restore trigger and 4 as
        // the idle trigger, and 1 remains when both are off. So 3 is the lock with restore only,
        // and 7 is 1 + 2 + 4.
        QTest::newRow("lock off, no DX key") << 0 << 0 << QVariant() << false;
        QTest::newRow("restore only, DX 1") << 3 << 300 << QVariant(1) << false;
        // 77 seconds is no entry of the list and 2 is no choice of the page, so this row shows
        // what unknown stored values look like: the first time and the OpenGL button.
        QTest::newRow("all triggers, DX 2, bound") << 7 << 77 << QVariant(2) << true;
    }
    // Prepares memory, store and settings file, opens the page once and checks that the widgets
    // show those values and that opening changed neither the file nor the row.
    void loadingShowsTheStoredSettings()
    {
        QFETCH(int, lockType);
        QFETCH(int, lockTime);
        QFETCH(QVariant, isDX);
        QFETCH(bool, bound);
        T_SystemConf system;
        system.pwdLockType = lockType;
        system.pwdLockTime = lockTime;
        // Without a lock the password column holds the text "0", the same value that switching the
        // lock off writes.
        system.pwdLockPwd = lockType ? CLockPassword::derive("1234") : QStringLiteral("0");
        // Neighbouring flags get different values, so a box that shows the wrong flag is noticed.
        system.isSound = 1;
        system.isTray = 0;
        system.isShowMsgPt = 1;
        system.isRecvMsg = 0;
        signedInWith(system);
        // Has to follow signedInWith(), which sets the binding to false.
        model->authorInfo().isBindWx = bound;
        setIni("system/isDX", isDX);
        setIni("system/exeAuto", 1);
        // Both copies are taken after the last preparation and before the page is built, so a
        // difference later can only come from the page.
        const QByteArray iniBefore = fileBytes(iniPath());
        const QVariantList rowBefore = storedRow();

        Widget_Setting *page = openSettings();
        QVERIFY(page);
        QVERIFY(page->isVisible());
        auto *lock = child<QCheckBox>(page, "checkBoxPwdLock");
        auto *restore = child<QCheckBox>(page, "checkBoxTray");
        auto *idle = child<QCheckBox>(page, "checkBoxFree");
        auto *combo = child<QComboBox>(page, "comboBoxTime");
        QCOMPARE(lock->isChecked(), lockType != 0);
        QCOMPARE(restore->isChecked(), (lockType & 2) != 0);
        QCOMPARE(idle->isChecked(), (lockType & 4) != 0);
        // These four follow the lock as a whole, while the time list follows the idle trigger
        // alone: with type 3 they are enabled and the list is not.
        for (const char *name : {"checkBoxTray", "checkBoxFree", "btnChangePwd", "btnForgotPwd"})
            QCOMPARE(child<QWidget>(page, name)->isEnabled(), lockType != 0);
        QCOMPARE(combo->isEnabled(), (lockType & 4) != 0);
        QCOMPARE(combo->count(), 6);
        // A time that matches no entry shows the first one.
        QCOMPARE(combo->currentText(), lockTime == 300 ? QString("5分钟") : QString("30秒"));

        auto *bind = child<QPushButton>(page, "btnBind");
        QCOMPARE(bind->text(), bound ? QString("已绑定") : QString("绑定"));
        QCOMPARE(bind->isEnabled(), !bound);
        QCOMPARE(child<QLabel>(page, "labelIcon")->isEnabled(), !bound);
        QCOMPARE(child<QLabel>(page, "labelCurV")->text(), QString("当前版本v2.0.0"));
        // Only the value 1 selects DX. A missing key is an invalid QVariant and differs from 1, so
        // it selects OpenGL just as 2 does.
        QCOMPARE(child<QRadioButton>(page, "radioButton_dx")->isChecked(), isDX == QVariant(1));
        QCOMPARE(child<QRadioButton>(page, "radioButton_opengl")->isChecked(), isDX != QVariant(1));
        QVERIFY(child<QCheckBox>(page, "checkBox_auto")->isChecked());
        QVERIFY(child<QCheckBox>(page, "checkBox_audio")->isChecked());
        QVERIFY(child<QRadioButton>(page, "radioButton_quit")->isChecked());
        // Shown but not offered: nothing acts on these two flags.
        QVERIFY(child<QCheckBox>(page, "checkBox_number")->isChecked());
        QVERIFY(!child<QCheckBox>(page, "checkBox_notice")->isChecked());
        QVERIFY(!child<QCheckBox>(page, "checkBox_number")->isEnabled());
        QVERIFY(!child<QCheckBox>(page, "checkBox_notice")->isEnabled());
        // isHidden() looks at the widget's own flag, so the check means the page hid these
        // controls itself and not merely that a parent is not shown.
        for (const char *name : {"btnModifUserInfo", "radioButton_auto", "radioButton_manual", "btnCheckUpdate",
                                 "label_11", "lineEdit_6"})
            QVERIFY(child<QWidget>(page, name)->isHidden());
        QVERIFY(!child<QLabel>(page, "labelPixmap")->pixmap()->isNull());
        QCOMPARE(child<QLabel>(page, "labelPixmap")->pixmap()->size(), QSize(74, 74));
        // The shortcut list names the keys as they are pressed.
        QCOMPARE(child<QLineEdit>(page, "lineEdit_4")->text(), QString("Ctrl+Shift+Z"));

        // The stored boss key is shown shortly after; building wrote nothing.
        QTRY_COMPARE(child<QLineEdit>(page, "lineEditBoss")->text(), QString("Ctrl+Shift+N"));
        // Compared only after the wait above, because the late boss key step might write as well;
        // an earlier comparison would miss it.
        QCOMPARE(fileBytes(iniPath()), iniBefore);
        QCOMPARE(storedRow(), rowBefore);
        // contains() on a list compares whole entries, so the message must be exactly this text,
        // for example "PwdLock 3 300".
        QVERIFY(g_log.contains(QStringLiteral("PwdLock %1 %2").arg(lockType).arg(lockTime)));
    }

    // ---- the password lock -------------------------------------------------

    void lockTransitionsOnTheStore()
    {
        Widget_Setting *page = openSettings();
        QVERIFY(page);
        auto *lock = child<QCheckBox>(page, "checkBoxPwdLock");
        auto *restore = child<QCheckBox>(page, "checkBoxTray");
        auto *idle = child<QCheckBox>(page, "checkBoxFree");
        auto *combo = child<QComboBox>(page, "comboBoxTime");

        // Create, rejected: nothing stored.
        int prompts = 0;
        // Counts the dialogs that go through the modal runner. The counter is used again further
        // down to show that the verify dialog does not take this way.
        CModalRunner::setHandler([&](QDialog *) { ++prompts; return int(QDialog::Rejected); });
        // A check box reacts only on its mark and text. The default click goes to the middle of
        // the widget, which can miss both when the box is wider than its text, so the click is
        // aimed at the mark on the left.
        QTest::mouseClick(lock, Qt::LeftButton, {}, QPoint(5, lock->height() / 2));
        QCOMPARE(prompts, 1);
        QVERIFY(!lock->isChecked());
        QVERIFY(!restore->isEnabled());
        QCOMPARE(storedLock(), (QVariantList{0, 0, "0"}));

        // Create, accepted: 7 and 30, both triggers, "30秒", a derived password.
        CModalRunner::setHandler([](QDialog *dialog) { return answerPrompt(dialog, QString(), "4321"); });
        QTest::mouseClick(lock, Qt::LeftButton, {}, QPoint(5, lock->height() / 2));
        QVERIFY(lock->isChecked());
        QVERIFY(restore->isChecked() && restore->isEnabled());
        QVERIFY(idle->isChecked() && idle->isEnabled());
        QVERIFY(combo->isEnabled());
        QCOMPARE(combo->currentText(), QString("30秒"));
        QVariantList stored = storedLock();
        // 7 is the lock bit 1 plus restore 2 plus idle 4, and 30 is the first entry of the time
        // list.
        QCOMPARE(stored.mid(0, 2), (QVariantList{7, 30}));
        // The stored text must be in the derived form, must match the typed password and must not
        // contain it, so what was typed can't be read from the store.
        QVERIFY(CLockPassword::isDerived(stored.at(2).toString()));
        QVERIFY(CLockPassword::matches(stored.at(2).toString(), "4321"));
        QVERIFY(!stored.at(2).toString().contains("4321"));

        // Each idle entry stores its seconds.
        const QList<int> seconds = {30, 60, 300, 900, 1800, 3600};
        // Runs from the last entry to the first because the list stands at entry 0, and setting
        // the index it already has emits no change and would store nothing. Downwards each step is
        // a real change: 5 stores 3600, then 4 stores 1800, down to 0 with 30.
        for (int i = seconds.size() - 1; i >= 0; --i) {
            combo->setCurrentIndex(i);
            QCOMPARE(storedLock().at(1).toInt(), seconds.at(i));
        }
        // Leaves 300 seconds stored, a value other than the default 30, so the steps below can
        // show that the triggers don't touch the time.
        combo->setCurrentIndex(2);

        // Idle unchecked: 7 becomes 3, the time stays; restore unchecked clears 2.
        QTest::mouseClick(idle, Qt::LeftButton, {}, QPoint(5, idle->height() / 2));
        // Only bit 4 goes: 7 becomes 3. Removing bit 2 next leaves 1, the lock without triggers,
        // and the two clicks after that add 2 and 4 again to give 7.
        QCOMPARE(storedLock().mid(0, 2), (QVariantList{3, 300}));
        QVERIFY(!combo->isEnabled());
        QTest::mouseClick(restore, Qt::LeftButton, {}, QPoint(5, restore->height() / 2));
        QCOMPARE(storedLock().mid(0, 2), (QVariantList{1, 300}));
        QTest::mouseClick(restore, Qt::LeftButton, {}, QPoint(5, restore->height() / 2));
        QTest::mouseClick(idle, Qt::LeftButton, {}, QPoint(5, idle->height() / 2));
        QCOMPARE(storedLock().mid(0, 2), (QVariantList{7, 300}));

        // Unchecking opens the verify dialog window-modally and returns at once.
        CModalRunner::setHandler([&](QDialog *) { ++prompts; return int(QDialog::Rejected); });
        prompts = 0;
        QTest::mouseClick(lock, Qt::LeftButton, {}, QPoint(5, lock->height() / 2));
        // Still zero, so the dialog was not run through the modal runner and the click returned
        // while the dialog waits. From here the test answers the dialog itself.
        QCOMPARE(prompts, 0);
        // A QPointer turns null if the dialog is deleted, so the checks below fail cleanly instead
        // of using a dead object.
        QPointer<QDialog> verify = page->verifyLockDialog();
        QVERIFY(verify);
        QTRY_VERIFY(verify->isVisible());
        QCOMPARE(verify->windowModality(), Qt::WindowModal);
        // While the dialog waits, the box is already off but the store still has the lock on. The
        // store changes only once the password is accepted.
        QVERIFY(!lock->isChecked());
        QCOMPARE(storedLock().at(0).toInt(), 7);

        // Rejected: the switch is on again, nothing stored.
        verify->reject();
        QVERIFY(lock->isChecked());
        QCOMPARE(storedLock().mid(0, 2), (QVariantList{7, 300}));

        // A wrong password does not pass; the right one switches the lock off.
        QTest::mouseClick(lock, Qt::LeftButton, {}, QPoint(5, lock->height() / 2));
        QVERIFY(verify->isVisible());
        // An open dialog also reports Rejected as its result, so this line alone does not show
        // that the password was refused; the visible dialog and its error text do.
        QCOMPARE(answerPrompt(verify, "9999", QString()), int(QDialog::Rejected));
        QVERIFY(verify->isVisible());
        QVERIFY(!lockDialogError(verify).isEmpty());
        QCOMPARE(answerPrompt(verify, "4321", QString()), int(QDialog::Accepted));
        QCOMPARE(storedLock(), (QVariantList{0, 0, "0"}));
        QVERIFY(!lock->isChecked());
        for (const char *name : {"checkBoxTray", "checkBoxFree", "btnChangePwd", "btnForgotPwd", "comboBoxTime"})
            QVERIFY(!child<QWidget>(page, name)->isEnabled());
        // The marks stay while disabled.
        QVERIFY(restore->isChecked() && idle->isChecked());

        // The same verify dialog is used again, emptied.
        CModalRunner::setHandler([](QDialog *dialog) { return answerPrompt(dialog, QString(), "5555"); });
        QTest::mouseClick(lock, Qt::LeftButton, {}, QPoint(5, lock->height() / 2));
        // The lock is on again with another password, so the next click must ask for verification
        // once more. The old "4321" was typed into this same dialog object, and the field has to
        // be empty when it opens again.
        QCOMPARE(storedLock().at(0).toInt(), 7);
        QTest::mouseClick(lock, Qt::LeftButton, {}, QPoint(5, lock->height() / 2));
        QCOMPARE(page->verifyLockDialog(), verify.data());
        QVERIFY(child<QLineEdit>(verify, "lineEditOriginal")->text().isEmpty());
        verify->reject();
        CModalRunner::clearHandler();
    }

    // Follows a changed password to where it matters: from the page's dialog into the store, then
    // into memory, and from there to a newly built lock screen that must refuse the old password
    // and accept the new one.
    void changedLockPasswordOpensTheLockScreen()
    {
        T_SystemConf system;
        system.pwdLockType = 7;
        system.pwdLockTime = 30;
        system.pwdLockPwd = CLockPassword::derive("1111");
        signedInWith(system);
        Widget_Setting *page = openSettings();
        QVERIFY(page);
        CModalRunner::setHandler([](QDialog *dialog) { return answerPrompt(dialog, "1111", "2222"); });
        QTest::mouseClick(child<QPushButton>(page, "btnChangePwd"), Qt::LeftButton);
        CModalRunner::clearHandler();
        QCOMPARE(lastTip(), QString("修改密码锁密码成功"));
        const QString stored = storedLock().at(2).toString();
        QVERIFY(CLockPassword::matches(stored, "2222"));
        QVERIFY(!CLockPassword::matches(stored, "1111"));
        QVERIFY(!stored.contains("2222"));
        // The lock screen opens for the new password only.
        QCOMPARE(model->systemConf().pwdLockPwd, stored);
        Dialog_Unlock unlock;
        QTest::keyClicks(unlock.passwordEdit(), "1111");
        unlock.confirmButton()->click();
        QCOMPARE(unlock.result(), int(QDialog::Rejected));
        // Emptied first, so the second password is not added behind what may remain of the first.
        unlock.passwordEdit()->clear();
        QTest::keyClicks(unlock.passwordEdit(), "2222");
        unlock.confirmButton()->click();
        QCOMPARE(unlock.result(), int(QDialog::Accepted));
    }

    // Presses the button twice, once cancelled and once confirmed. Confirming clears the lock,
    // sets the last author to 0 and swaps the bookshelf window for the sign-in window.
    void forgottenLockPasswordSignsOut()
    {
        T_SystemConf system;
        system.pwdLockType = 7;
        system.pwdLockTime = 60;
        system.pwdLockPwd = CLockPassword::derive("1111");
        signedInWith(system);
        Widget_Setting *page = openSettings();
        QVERIFY(page);
        QStringList boxes;
        CModalRunner::setHandler([&](QDialog *dialog) {
            boxes << dialog->metaObject()->className();
            // For this message box 1 means cancel and 0 means confirm, unlike QDialog's own codes,
            // where 0 is Rejected. The handler has already added its entry, so size 1 is the first
            // box.
            return boxes.size() == 1 ? 1 : 0; // cancel first, then confirm
        });
        QTest::mouseClick(child<QPushButton>(page, "btnForgotPwd"), Qt::LeftButton);
        QCOMPARE(storedLock().at(0).toInt(), 7);
        // The window must have survived the cancel, also because the next click uses a button of
        // the same page.
        QVERIFY(ui->windows().bookshelf());
        QTest::mouseClick(child<QPushButton>(page, "btnForgotPwd"), Qt::LeftButton);
        CModalRunner::clearHandler();
        QCOMPARE(boxes, (QStringList{"ZuMessageBox", "ZuMessageBox"}));
        QCOMPARE(storedLock(), (QVariantList{0, 0, "0"}));
        QCOMPARE(StoreQueries::scalar("select lastUid from tb_sys").toInt(), 0);
        // The windows are exchanged through the event loop, so both checks wait instead of looking
        // once.
        QTRY_VERIFY(ui->windows().loginDialog());
        QTRY_VERIFY(!ui->windows().bookshelf());
        signInAgain();
    }

    // ---- general -----------------------------------------------------------

    void generalOptionsTakeEffectAtOnce()
    {
        // Known starting points: auto start off, so the first click turns it on, and no DX key, so
        // the page starts with OpenGL.
        setIni("system/exeAuto", 0);
        setIni("system/isDX", QVariant());
        Widget_Setting *page = openSettings();
        QVERIFY(page);
        // Remembered to show that the auto start box works on the settings file alone; this column
        // must be the same after the clicks.
        const int autoOpen = StoreQueries::scalar("select isAutoOpen from tb_system_conf where uid = ?", {m_uid}).toInt();

        QTest::mouseClick(child<QRadioButton>(page, "radioButton_quit"), Qt::LeftButton);
        QCOMPARE(StoreQueries::scalar("select isTray from tb_system_conf where uid = ?", {m_uid}).toInt(), 0);
        QCOMPARE(model->systemConf().isTray, 0);
        QTest::mouseClick(child<QRadioButton>(page, "radioButton_tray"), Qt::LeftButton);
        QCOMPARE(StoreQueries::scalar("select isTray from tb_system_conf where uid = ?", {m_uid}).toInt(), 1);

        auto *autoStart = child<QCheckBox>(page, "checkBox_auto");
        QTest::mouseClick(autoStart, Qt::LeftButton, {}, QPoint(5, autoStart->height() / 2));
        QCOMPARE(iniValue("system/exeAuto").toInt(), 1);
        QTest::mouseClick(autoStart, Qt::LeftButton, {}, QPoint(5, autoStart->height() / 2));
        // Compared as text, because a missing key would also give 0 through toInt(). The text "0"
        // shows that the key was written and not removed. The OpenGL check below does the same.
        QCOMPARE(iniValue("system/exeAuto").toString(), QString("0"));
        QCOMPARE(StoreQueries::scalar("select isAutoOpen from tb_system_conf where uid = ?", {m_uid}).toInt(), autoOpen);

        QTest::mouseClick(child<QRadioButton>(page, "radioButton_dx"), Qt::LeftButton);
        QCOMPARE(iniValue("system/isDX").toInt(), 1);
        QTest::mouseClick(child<QRadioButton>(page, "radioButton_opengl"), Qt::LeftButton);
        QCOMPARE(iniValue("system/isDX").toString(), QString("0"));

        // The typing sound is saved, and read again on every show.
        auto *sound = child<QCheckBox>(page, "checkBox_audio");
        QTest::mouseClick(sound, Qt::LeftButton, {}, QPoint(5, sound->height() / 2));
        QCOMPARE(StoreQueries::scalar("select isSound from tb_system_conf where uid = ?", {m_uid}).toInt(), 1);
        QTest::mouseClick(child<QPushButton>(ui->windows().bookshelf()->getTop(), "btn_style"), Qt::LeftButton);
        QVERIFY(!page->isVisible());
        // Changes memory only, behind the hidden page, so the store still has 1. Showing the page
        // again has to bring both the box and the stored value to 0.
        model->systemConf().isSound = 0; // the writing window's tools switched it off
        QTest::mouseClick(child<QPushButton>(ui->windows().bookshelf()->getTop(), "btn_setup"), Qt::LeftButton);
        QVERIFY(page->isVisible());
        QVERIFY(!sound->isChecked());
        QCOMPARE(StoreQueries::scalar("select isSound from tb_system_conf where uid = ?", {m_uid}).toInt(), 0);
    }

    // ---- boss key ----------------------------------------------------------

    void bossKeyField()
    {
        Widget_Setting *page = openSettings();
        QVERIFY(page);
        auto *field = child<QLineEdit>(page, "lineEditBoss");
        auto *error = child<QLabel>(page, "labelError");
        // The field is filled some time after the page is built, so the test must wait here before
        // it types, or the late step could overwrite its input.
        QTRY_COMPARE(field->text(), QString("Ctrl+Shift+N"));
        // Compares the complete set, so a second key left registered by mistake would fail as
        // well.
        QCOMPARE(m_fake->registered(), (QSet<CFakeHotkeyBackend::Combo>{{kKeyN, kCtrl | kShift}}));
        // Twice built, the reserved list holds its seven texts once.
        QCOMPARE(Widget_Setting::reservedHotkeys().size(), 7);

        // A letter alone, or Ctrl alone, changes nothing.
        QTest::keyClick(field, Qt::Key_K);
        QTest::keyClick(field, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(field->text(), QString("Ctrl+Shift+N"));
        QVERIFY(error->text().isEmpty());

        // The editor's keys are refused and keep the old key.
        const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> reserved = {
            {Qt::Key_S, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Y, Qt::ControlModifier},
            {Qt::Key_F, Qt::ControlModifier}, {Qt::Key_P, Qt::ControlModifier}, {Qt::Key_W, Qt::ControlModifier},
            {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}};
        for (const auto &key : reserved) {
            // Cleared in each round, so the message must come from this key and not from the one
            // before.
            error->clear();
            QTest::keyClick(field, key.first, key.second);
            QCOMPARE(error->text(), QString("快捷键冲突"));
            QCOMPARE(field->text(), QString("Ctrl+Shift+N"));
            QCOMPARE(model->systemConf().hideKey, QString("Ctrl+Shift+N"));
        }

        // Shift, Ctrl, K: the combination, stored with the next save.
        QTest::keyPress(field, Qt::Key_Shift, Qt::ShiftModifier);
        QTest::keyPress(field, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
        QTest::keyPress(field, Qt::Key_K, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(field->text(), QString("Ctrl+Shift+N")); // nothing while pressed
        QTest::keyRelease(field, Qt::Key_K, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(field->text(), QString("Ctrl+Shift+K"));
        QVERIFY(error->text().isEmpty());
        QCOMPARE(model->systemConf().hideKey, QString("Ctrl+Shift+K"));
        QCOMPARE(m_fake->registered(), (QSet<CFakeHotkeyBackend::Combo>{{kKeyK, kCtrl | kShift}}));
        // The new key is at work in memory and in the hotkey backend while the row still has the
        // old one. The click on the tray option saves the settings as a whole and takes the key
        // along.
        QCOMPARE(StoreQueries::scalar("select hideKey from tb_system_conf where uid = ?", {m_uid}).toString(),
                 QString("Ctrl+Shift+N"));
        QTest::mouseClick(child<QRadioButton>(page, "radioButton_tray"), Qt::LeftButton);
        QCOMPARE(StoreQueries::scalar("select hideKey from tb_system_conf where uid = ?", {m_uid}).toString(),
                 QString("Ctrl+Shift+K"));

        // A combination another program holds: the old key stays registered and working.
        m_fake->holdByOtherProgram(kKeyQ, kCtrl | kShift);
        QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
        // After a refusal by the system the field is empty, while a reserved key leaves the old
        // text in place. In both cases the key in memory stays.
        QVERIFY(field->text().isEmpty());
        QCOMPARE(error->text(), QString("快捷键冲突"));
        QCOMPARE(model->systemConf().hideKey, QString("Ctrl+Shift+K"));
        QCOMPARE(m_fake->registered(), (QSet<CFakeHotkeyBackend::Combo>{{kKeyK, kCtrl | kShift}}));
        Widget_Bookshelf *shelf = ui->windows().bookshelf();
        QVERIFY(shelf->isVisible());
        // The old key must not only be listed but still do its work, so it is pressed in the fake
        // backend and the window has to hide.
        QVERIFY(m_fake->pressHotkey(kKeyK, kCtrl | kShift));
        QTRY_VERIFY(!shelf->isVisible());
        // Shown again because the remaining clicks need the page on screen.
        shelf->show();

        // Restore stores the default at once and clears the message.
        QTest::mouseClick(child<QPushButton>(page, "btnRestore"), Qt::LeftButton);
        QCOMPARE(field->text(), QString("Ctrl+Shift+N"));
        QVERIFY(error->text().isEmpty());
        QCOMPARE(StoreQueries::scalar("select hideKey from tb_system_conf where uid = ?", {m_uid}).toString(),
                 QString("Ctrl+Shift+N"));
        QCOMPARE(m_fake->registered(), (QSet<CFakeHotkeyBackend::Combo>{{kKeyN, kCtrl | kShift}}));
    }

    // The stored key differs from the registered one, so the test can see the page apply it: the
    // field is empty right after building, then shows K, and K has replaced N as the only
    // registered key.
    void storedBossKeyAppliedAfterLoad()
    {
        T_SystemConf system;
        system.hideKey = QStringLiteral("Ctrl+Shift+K");
        signedInWith(system);
        ui->tray().setBoosKey(QStringLiteral("Ctrl+Shift+N"));
        Widget_Setting *page = openSettings();
        QVERIFY(page);
        auto *field = child<QLineEdit>(page, "lineEditBoss");
        QVERIFY(field->text().isEmpty());
        QTRY_COMPARE(field->text(), QString("Ctrl+Shift+K"));
        QCOMPARE(m_fake->registered(), (QSet<CFakeHotkeyBackend::Combo>{{kKeyK, kCtrl | kShift}}));
    }

    // ---- account -----------------------------------------------------------

    void accountPasswordChange()
    {
        Widget_Setting *page = openSettings();
        QVERIFY(page);
        const QString newPassword = QStringLiteral("a new secret 7");
        QStringList tips;
        // A wrong old password: the service's message.
        CModalRunner::setHandler([&](QDialog *dialog) { return answerPrompt(dialog, "not my password", newPassword); });
        QTest::mouseClick(child<QPushButton>(page, "btnModifPwd"), Qt::LeftButton);
        const QString failTip = lastTip();
        // On failure the message prints the log lines about the password call and the last five
        // lines, to show what the service answered.
        QVERIFY2(!failTip.isEmpty(), qPrintable(g_log.filter("setNewPwd").join('|') + g_log.mid(g_log.size() - 5).join('|')));
        QVERIFY(failTip != QString("密码修改成功"));

        CModalRunner::setHandler([&](QDialog *dialog) {
            return answerPrompt(dialog, QString::fromLatin1(kAccountPassword), newPassword);
        });
        QTest::mouseClick(child<QPushButton>(page, "btnModifPwd"), Qt::LeftButton);
        CModalRunner::clearHandler();
        QCOMPARE(lastTip(), QString("密码修改成功"));
        // The typed texts went nowhere but into their digests.
        for (const QString &line : qAsConst(g_log)) {
            QVERIFY2(!line.contains(newPassword), qPrintable(line));
            QVERIFY2(!line.contains(QString::fromLatin1(kAccountPassword)), qPrintable(line));
        }
        // The service took the digest of the new password.
        TC_Author_Login login;
        login.phone = QString::fromLatin1(kPhone);
        login.password = CCommonHelper::passwordDigest(newPassword);
        TS_Author_Login signedIn;
        // Signing in with the new digest shows that the service itself changed the password, not
        // just that the page said so. It also renews the token, which is stored for the later
        // cases.
        CJobManager::getInstance()->author_login(login, signedIn, true);
        QCOMPARE(signedIn.head.code, 200);
        QCOMPARE(signedIn.uid, m_uid);
        m_token = model->authorInfo().token;
        // Back to the old one for the other cases.
        TC_Author_SetNewPwd back;
        back.old_pwd = CCommonHelper::passwordDigest(newPassword);
        back.new_pwd = CCommonHelper::passwordDigest(QString::fromLatin1(kAccountPassword));
        TS_Author_EditPwd backReply;
        // Sent directly, without the page. Later cases sign in with kAccountPassword, so the
        // account has to get it back here.
        CJobManager::getInstance()->author_setNewPwd(back, backReply);
        QCOMPARE(backReply.head.code, 200);
    }

    void accountPasswordWithoutAnswer()
    {
        ScriptedHttpServer silent;
        QVERIFY(silent.start());
        // The server accepts the request but drops the reply, so the page meets a missing answer
        // and not an error code from the service.
        silent.setDefaultReply(ScriptedReply::envelope(200).dropped());
        writeServiceSettings(silent.baseUrl(), 1500);
        Widget_Setting *page = openSettings();
        QVERIFY(page);
        CModalRunner::setHandler([](QDialog *dialog) { return answerPrompt(dialog, "old secret", "new secret"); });
        QTest::mouseClick(child<QPushButton>(page, "btnModifPwd"), Qt::LeftButton);
        CModalRunner::clearHandler();
        // The real service is set again before the comparison, because a failed QCOMPARE leaves
        // the function and the following cases would then talk to the silent server.
        writeServiceSettings(m_service.baseUrl(), 5000);
        QCOMPARE(lastTip(), QString("网络异常，请稍后重试"));
    }

    void changeAccount_data()
    {
        QTest::addColumn<bool>("darkRoom");
        QTest::addColumn<int>("roomStatus");
        QTest::addColumn<QString>("tip");
        // An empty tip means the change is allowed. Of the room states tried, 2 blocks it, while 1
        // and 3 let it pass; the dark room blocks it with room status 0.
        QTest::newRow("dark room") << true << 0 << QString("小黑屋下不能切换账号。");
        QTest::newRow("waiting in a room") << false << 2 << QString("请先退出拼字房间再切换用户");
        QTest::newRow("game running") << false << 3 << QString();
        QTest::newRow("free") << false << 1 << QString();
    }
    void changeAccount()
    {
        QFETCH(bool, darkRoom);
        QFETCH(int, roomStatus);
        QFETCH(QString, tip);
        Widget_Setting *page = openSettings();
        QVERIFY(page);
        // Set after the page is open, so the restrictions are read at the click and not while the
        // window is built.
        model->lockConf().lockType = darkRoom ? 1 : 0;
        CSpellingBeeManager::getInstance()->setRoomStatus(SpellingBee_Room_Status(roomStatus));
        // Cancelled: nothing.
        CModalRunner::setHandler([](QDialog *) { return 1; });
        QTest::mouseClick(child<QPushButton>(page, "btnChangeUser"), Qt::LeftButton);
        QVERIFY(ui->windows().bookshelf() && !ui->windows().loginDialog());
        CModalRunner::setHandler([](QDialog *) { return 0; });
        QTest::mouseClick(child<QPushButton>(page, "btnChangeUser"), Qt::LeftButton);
        CModalRunner::clearHandler();
        // Undone before the checks, so a check that fails and returns can't leave the restriction
        // behind.
        model->lockConf().lockType = 0;
        CSpellingBeeManager::getInstance()->setRoomStatus(SpellingBee_Room_Status(0));
        if (!tip.isEmpty()) {
            QCOMPARE(lastTip(), tip);
            QVERIFY(ui->windows().bookshelf() && !ui->windows().loginDialog());
            // The blocked rows end here: the author is still signed in, so there is no new sign-in
            // to do.
            return;
        }
        QTRY_VERIFY(ui->windows().loginDialog());
        QTRY_VERIFY(!ui->windows().bookshelf());
        // Signed in again for the next cases.
        signInAgain();
    }

    void aboutLinksOpenInTheBrowser()
    {
        Widget_Setting *page = openSettings();
        QVERIFY(page);
        QTest::mouseClick(child<QPushButton>(page, "btnWebsite"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(page, "btnPrivacy"), Qt::LeftButton);
        // The list is compared as a whole, so each button must open exactly one address, in the
        // order of the clicks.
        QCOMPARE(m_opened, (QList<QUrl>{QUrl(CDeploySettings::webSite()),
                                        QUrl(CDeploySettings::webSite() + "/privacy")}));
    }

    // ---- themes ------------------------------------------------------------

    void firstRunThemeChoice_data()
    {
        QTest::addColumn<int>("choice"); // -1: closed at once
        QTest::addColumn<int>("style");
        // The choice is an index into the button names in the test below, counted from 0 for
        // white, and style is the number expected in memory and store. Closing the dialog has to
        // give a style too, 2, rather than keep the one from before.
        QTest::newRow("closed at once") << -1 << 2;
        QTest::newRow("black") << 1 << 3;
        QTest::newRow("green") << 2 << 4;
        QTest::newRow("geek") << 3 << 8;
    }
    void firstRunThemeChoice()
    {
        QFETCH(int, choice);
        QFETCH(int, style);
        closeWindows();
        CJobState::instance()->setSignInState(CJobState::SignedIn);
        CSystemManager::getInstance()->setFirstRun(true);
        // The start value 16 is none of the expected results, so each row shows that the style was
        // really set.
        model->authorInfo().style = 16;
        int shown = 0;
        CModalRunner::setHandler([&](QDialog *dialog) {
            auto *theme = qobject_cast<Dialog_ThemeOption *>(dialog);
            if (!theme)
                return int(QDialog::Rejected);
            ++shown;
            if (choice < 0)
                return int(QDialog::Rejected);
            // A choice below 0 has already returned, so the index is valid here. Clicking,
            // confirming and reading the result happen inside the handler because the dialog
            // exists only while initMain() waits for it.
            auto *button = theme->findChild<QPushButton *>(
                QStringList{"btnThemeWhite", "btnThemeBlack", "btnThemeGreen", "btnThemeGeek"}.at(choice));
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::mouseClick(button, Qt::LeftButton); // a second click keeps it checked
            QTest::mouseClick(theme->findChild<QPushButton *>("btnConfirm"), Qt::LeftButton);
            return theme->result();
        });
        QVERIFY(ui->windows().initMain());
        QCOMPARE(shown, 1);
        QCOMPARE(model->authorInfo().style, style);
        QCOMPARE(StoreQueries::scalar("select style from tb_user where uid = ?", {m_uid}).toInt(), style);
        QVERIFY(!CSystemManager::getInstance()->isFirstRun);
        QVERIFY(StoreQueries::scalar("select isFirstRun from tb_sys").toInt() != 1);
        // Not again: the next start, or another author, gets the stored style.
        closeWindows();
        // Must come after closeWindows(), which clears the handler. Adding the comparison counts
        // one for a theme dialog and nothing for others, so shown stays 1 if the chooser does not
        // return.
        CModalRunner::setHandler([&](QDialog *dialog) {
            shown += qobject_cast<Dialog_ThemeOption *>(dialog) != nullptr;
            return int(QDialog::Rejected);
        });
        // Loads the state from the store again, as a new start does, so the check shows that the
        // end of the first run was saved and not just noted in memory.
        QVERIFY(CJobManager::getInstance()->initData());
        QVERIFY(!CSystemManager::getInstance()->isFirstRun);
        model->authorInfo().style = Style_Green;
        QVERIFY(ui->windows().initMain());
        QCOMPARE(shown, 1);
        QCOMPARE(model->authorInfo().style, int(Style_Green));
        CModalRunner::clearHandler();
    }

    void themeOptionForm()
    {
        Dialog_ThemeOption dialog;
        QCOMPARE(dialog.windowTitle(), QString("选择主题"));
        // Theme 0 is checked before a click, and Escape below leaves it so.
        QCOMPARE(dialog.checkedTheme(), 0);
        QVERIFY(dialog.findChild<QWidget *>("CommonWidgetBg"));
        for (const char *name : {"btnThemeWhite", "btnThemeBlack", "btnThemeGreen", "btnThemeGeek"}) {
            auto *button = dialog.findChild<QPushButton *>(name);
            QVERIFY(button->isCheckable());
            QCOMPARE(button->size(), QSize(204, 124));
        }
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.checkedTheme(), 0);
    }

    void themeOptionMarginsFollowTheScale()
    {
        // The margins are 26, 28, 26 and 30 at normal size; times 1.5 they are 39, 42, 39 and 45.
        // Each scale gets a newly built dialog, and the inner block destroys the scaled one before
        // the scale is set back.
        BookshelfTest::setScale(1.5);
        {
            Dialog_ThemeOption dialog;
            const QMargins margins = dialog.findChild<QWidget *>("widgetContent")->layout()->contentsMargins();
            QCOMPARE(margins, QMargins(39, 42, 39, 45));
        }
        BookshelfTest::setScale(1.0);
        writeServiceSettings(m_service.baseUrl(), 5000); // the scale was written into a fresh file
        Dialog_ThemeOption dialog;
        QCOMPARE(dialog.findChild<QWidget *>("widgetContent")->layout()->contentsMargins(), QMargins(26, 28, 26, 30));
    }

    void everyPictureLoads_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *name : {"white", "black", "green", "geek"}) {
            QTest::newRow(name) << QStringLiteral(":/res/common/theme_%1.png").arg(name);
            // The row name is a temporary text, which is fine because newRow() copies it before
            // the statement ends.
            QTest::newRow(qPrintable(QString(name) + " checked"))
                << QStringLiteral(":/res/common/theme_%1_checked.png").arg(name);
        }
        for (const char *skin : {"light", "dark", "green", "geek"}) {
            QTest::newRow(qPrintable(QString("add ") + skin))
                << QStringLiteral(":/res/skin/%1/bookshelf/theme_add.png").arg(skin);
            QTest::newRow(qPrintable(QString("arrow ") + skin))
                << QStringLiteral(":/res/skin/%1/bookshelf/setting_arrow.png").arg(skin);
        }
        QTest::newRow("wechat") << ":/res/common/setting_wechat.png";
        QTest::newRow("wechat bound") << ":/res/common/setting_wechat_bound.png";
        QTest::newRow("check") << ":/res/common/setting_check.png";
    }
    void everyPictureLoads()
    {
        QFETCH(QString, path);
        // QPixmap gives a null picture both for a missing resource and for one it can't decode, so
        // a wrong path and a broken file are caught alike. The path is printed with the failure.
        QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
    }

    void themePage()
    {
        model->authorInfo().style = Style_Green;
        Widget_ThemeSettings *page = openThemes();
        QVERIFY(page);
        auto *black = child<QPushButton>(page, "btnThemeBlack");
        auto *white = child<QPushButton>(page, "btnThemeWhite");
        QVERIFY(child<QPushButton>(page, "btnThemeGreen")->isChecked());
        QTest::mouseClick(black, Qt::LeftButton);
        // Black adds 1 to the theme below it: green is 4, so black over green is 5, and further
        // down black over 16 is 17.
        QCOMPARE(model->authorInfo().style, 5);
        QCOMPARE(StoreQueries::scalar("select style from tb_user where uid = ?", {m_uid}).toInt(), 5);
        QCOMPARE(CQssManager::getInstance()->currentStyle(), 5);
        // A second click on the chosen theme must neither uncheck it nor add to the number again.
        QTest::mouseClick(black, Qt::LeftButton);
        QCOMPARE(model->authorInfo().style, 5);
        QVERIFY(black->isChecked());

        // A cancelled chooser changes nothing.
        CModalRunner::setFileChooser([](QWidget *, const QString &, const QString &, const QString &) { return QString(); });
        QTest::mouseClick(child<QPushButton>(page, "btnCustom"), Qt::LeftButton);
        QCOMPARE(model->authorInfo().style, 5);
        QVERIFY(!QFileInfo::exists(Widget_ThemeSettings::customPicturePath()));

        // A large picture is kept at its size and the theme becomes 16.
        const QString picture = m_root.filePath("big.png");
        QImage big(4000, 3000, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it is filled before saving. At four bytes a pixel
        // it takes 48,000,000 bytes in memory, large enough to notice if the page scaled it down.
        big.fill(QColor("#336699"));
        QVERIFY(big.save(picture));
        QString caption, filter;
        CModalRunner::setFileChooser([&](QWidget *, const QString &c, const QString &, const QString &f) {
            caption = c;
            filter = f;
            return picture;
        });
        QTest::mouseClick(child<QPushButton>(page, "btnCustom"), Qt::LeftButton);
        QCOMPARE(caption, QString("Select image"));
        QCOMPARE(filter, QString("*.png *.jpg *.jpeg *.bmp"));
        QCOMPARE(model->authorInfo().style, 16);
        QCOMPARE(QImage(Widget_ThemeSettings::customPicturePath()).size(), QSize(4000, 3000));
        for (auto *button : {white, black, child<QPushButton>(page, "btnThemeGreen"), child<QPushButton>(page, "btnThemeGeek")})
            QVERIFY(!button->isChecked());
        // Shown again while the theme is 16: nothing checked.
        QTest::mouseClick(child<QPushButton>(ui->windows().bookshelf()->getTop(), "btn_setup"), Qt::LeftButton);
        // The window is still open, so this returns to the same page object and the button
        // pointers taken earlier stay valid.
        QVERIFY(openThemes());
        QVERIFY(!black->isChecked() && !white->isChecked());
        // Black over custom: 17, checked alone.
        QTest::mouseClick(black, Qt::LeftButton);
        QCOMPARE(model->authorInfo().style, 17);
        QVERIFY(black->isChecked() && !white->isChecked());

        // A file that is no picture, or a folder that cannot be written: the
        // theme stays and the author is told.
        const QString notPicture = m_root.filePath("notes.png");
        // The name ends in .png and fits the chooser's filter, so only reading the content can
        // show that it is no picture.
        QFile text(notPicture);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("just words");
        text.close();
        CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return notPicture; });
        QTest::mouseClick(child<QPushButton>(page, "btnCustom"), Qt::LeftButton);
        QCOMPARE(model->authorInfo().style, 17);
        QCOMPARE(lastTip(), QString("主题图片保存失败"));

        QFile::remove(Widget_ThemeSettings::customPicturePath());
        // The folder is removed and a plain file put in its place, so the folder can't be created
        // and saving fails whatever rights the user running the tests has.
        QDir(CCommonHelper::appDirPath() + "/data/img").removeRecursively();
        QFile blocker(CCommonHelper::appDirPath() + "/data/img");
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        // The good picture is chosen again, so the failure can come only from the blocked folder.
        // Once the blocker is gone, the same click succeeds.
        CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return picture; });
        QTest::mouseClick(child<QPushButton>(page, "btnCustom"), Qt::LeftButton);
        QCOMPARE(model->authorInfo().style, 17);
        QCOMPARE(lastTip(), QString("主题图片保存失败"));
        QFile::remove(CCommonHelper::appDirPath() + "/data/img");
        // With the folder missing the page makes it.
        QTest::mouseClick(child<QPushButton>(page, "btnCustom"), Qt::LeftButton);
        QCOMPARE(model->authorInfo().style, 16);
        QVERIFY(QFileInfo::exists(Widget_ThemeSettings::customPicturePath()));
        // The chooser refers to local variables of this test, so it must not outlive the function.
        CModalRunner::setFileChooser(nullptr);
    }
};

// Creates the application object that widgets and pixmaps need, then runs the private slots in the
// order they are declared.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
