// The sign-in dialog and its pages: field rules, the banner, and registration,
// sign-in (with and without auto-sign-in) and password reset end to end
// against the local writing service on 127.0.0.1; refusals, lost answers and
// what leaves the program checked against the scripted loopback server.
#include <QtTest>

#include "manager/CJobState.h"
#include "support/TestImages.h"
#include "CLocalServiceProcess.h"
#include "LoginTestSupport.h"
#include "support/ScriptedHttpServer.h"
#include "support/Waits.h"

#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/app/CUiWindows.h"
#include "ui/app/CUiManager.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CTimerButton.h"
#include "ui/common/widget_tips.h"
#include "ui/common/CAccountInput.h"
#include "ui/login/Dialog_LoginMain.h"
#include "ui/login/Widget_Banner.h"
#include "ui/login/Widget_ForgetPwd.h"
#include "ui/login/Widget_Login.h"
#include "ui/login/Widget_Register.h"
#include "ui/login/Widget_WeChatLogin.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

using logintest::child;

namespace {

// Three distinct passwords of 14, 13 and 13 characters, so each passes the pages' minimum of 8 and
// stays whole under the limit of 16. No other text contains them by chance, which lets
// typedPasswordsNeverLogged look for them as plain substrings of log lines.
const QString kPassword = QStringLiteral("Inkfarn-2026pw");
const QString kNewPassword = QStringLiteral("Fresh-2026pw!");
const QString kWrongPassword = QStringLiteral("not-the-one-1");
const QString kNetworkError = QStringLiteral("Network error, please try again later");
const QString kMismatch = QStringLiteral("The two passwords do not match");
const QString kUnsupported = QStringLiteral("The password may only contain letters, digits and symbols");

// Every message logged since initTestCase installed captureLog, kept for the whole run because
// typedPasswordsNeverLogged searches it near the end.
QStringList g_logLines;
QtMessageHandler g_previousHandler = nullptr;

// Takes the place of the current message handler and chains to it, so warnings and worse still
// reach the test output as before.
void captureLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_logLines << message;
    // Debug and info messages are recorded but not passed on. They count for the password search
    // all the same, since the append above comes before this choice.
    if (type != QtDebugMsg && type != QtInfoMsg && g_previousHandler)
        g_previousHandler(type, context, message);
}

// Reads the first column of the first row as a number. A failed query or an empty result gives -1,
// which the callers can tell from the 0 they expect when no author is remembered; a NULL value
// reads as 0.
int scalar(const QString &sql)
{
    // The connection is the application's default one, so this sees the same database that the
    // program under test writes to.
    QSqlQuery query(QSqlDatabase::database());
    // A query stands before its first row after exec, so next() has to succeed before value(0) may
    // be read; the short circuit keeps that order.
    return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
}

// The registration and reset pages share their fields; only the action
// button differs.
std::unique_ptr<QWidget> makeCodePage(const QString &kind)
{
    // Only "register" is compared. Any other kind, "reset" included, gives the reset page, so a
    // misspelt kind in a data row would quietly test that page.
    if (kind == QLatin1String("register"))
        return std::make_unique<Widget_Register>();
    return std::make_unique<Widget_ForgetPwd>();
}

// Tells the two pages apart by what they contain: the lookup of btnRegister yields null on the
// reset page, and the second name is tried then. The result is null if the page has neither
// button, and the callers use it without a check.
QPushButton *actionButton(QWidget *page)
{
    if (auto *button = child<QPushButton>(page, "btnRegister"))
        return button;
    return child<QPushButton>(page, "btnResetPwd");
}


// Started as a second program on the same data folder: what the next start
// of the program does after the sign-in that this test made.
int runNextStart(int argc, char **argv)
{
    // Reports its finding as one word on standard output, which nextStart in the parent process
    // reads. The QApplication must exist before the windows that initData may bring up.
    QApplication app(argc, argv);
    // argv[2] is the parent test's own data folder. It is set before the managers are asked for,
    // so that they start from what the parent's sign-in left there.
    CCommonHelper::setDataRoot(QString::fromLocal8Bit(argv[2]));
    // Nobody can answer a modal dialog in this process, so each one handed to the runner counts as
    // accepted at once and cannot hold up the start.
    CModalRunner::setHandler([](QDialog *) { return int(QDialog::Accepted); });
    CJobManager::getInstance()->initData();
    CUiManager *ui = CUiManager::getInstance();
    const int uid = CPublicManager::getInstance()->authorInfo().uid;
    // Stays "nothing" when the start ends neither signed in with a bookshelf window nor with a
    // visible sign-in dialog, so the parent's comparison fails with a readable value.
    QByteArray result = "nothing";
    // All three signs are needed for a sign-in: the state, a real author number and the bookshelf
    // window. The number is printed too, so the parent can check that the same author came back,
    // for example "signed-in 12" for uid 12.
    if (CJobState::instance()->signInState() == CJobState::SignedIn && uid > 0 && ui->windows().bookshelf())
        result = "signed-in " + QByteArray::number(uid);
    else if (ui->windows().loginDialog() && ui->windows().loginDialog()->isVisible())
        result = "dialog";
    // _Exit does not flush stdio buffers, so without the explicit flush the parent would read an
    // empty result.
    std::fputs(result.constData(), stdout);
    std::fflush(stdout);
    // Ends the process here without running static destructors or the teardown of the windows and
    // managers. The function therefore does not return to main, and the exit code is 0 whatever
    // was printed.
    std::_Exit(0);
}

} // namespace

// QtTest runs the private slots in the order they are declared, and they share one running
// program, one service and one database. The end-to-end functions build on each other: 13900000001
// is registered by the first of them, signs in with kPassword in later ones, and has kNewPassword
// after the reset. Moving a declaration can therefore break a function that looks unrelated.
class TestLogin : public QObject
{
    Q_OBJECT

public slots:
    void onUrlOpened(const QUrl &url) { m_openedUrls << url.toString(); }

private slots:
    void initTestCase();
    void cleanupTestCase();

    // Password sign-in page rules.
    void loginFieldRules_data();
    void loginFieldRules();
    void loginPasteKeepsDigitsOnly();
    void loginEditEmptiesMessage();

    // Registration and reset page rules.
    void codePageActionButton_data();
    void codePageActionButton();
    void codeButtonFollowsCountdown_data();
    void codeButtonFollowsCountdown();
    void mismatchedPasswordsSendNothing_data();
    void mismatchedPasswordsSendNothing();

    // What is sent, refused and lost (scripted server).
    void onlyDigestLeavesThePage_data();
    void onlyDigestLeavesThePage();
    void passwordOutsideLatin1Refused_data();
    void passwordOutsideLatin1Refused();
    void unansweredRequestShowsNetworkError_data();
    void unansweredRequestShowsNetworkError();
    void refusedCodeRequestKeepsCountdown();

    // Banner.
    void bannerStartsWhenListArrives();
    void bannerFailureLeavesPlaceholder_data();
    void bannerFailureLeavesPlaceholder();
    void bannerRotation();
    void bannerDotClick();
    void bannerSingleImage();
    void bannerEmptyPaintsPlaceholder();
    void bannerLinks_data();
    void bannerLinks();

    // Dialog.
    void toggleSwitchesPages_data();
    void toggleSwitchesPages();
    void weChatWindowCreatedOnce();
    void escapeKeepsDialogOpen();
    void tipsShowForOneSecond();

    // End to end against the local service.
    void registerThenSignInWithAutoSignIn();
    void leavingRegisterPageKeepsLoginPage();
    void refusedRegistrationKeepsFields();
    void signInWithoutAutoShowsDialogNextStart();
    void returnKeySignsInOnlyWhenEnabled();
    // Changes the password of 13900000001. Functions that sign in with kPassword on that number
    // belong above this line, and weChatSignInEndsInAfterSignInWork, which uses kNewPassword,
    // below it.
    void resetPasswordThenSignIn();
    void weChatSignInEndsInAfterSignInWork();
    void agreementOpensServicePage();
    void guessingShowsTheServicesPause();
    // Placed after the functions that type the passwords, since it can only judge what has been
    // logged by then.
    void typedPasswordsNeverLogged();

    // Must stay last: it ends the application's event loops.
    void closeButtonQuits();

private:
    void useLocalService();
    void useScripted();
    Dialog_LoginMain *liveDialog();
    bool registerThroughDialog(const QString &phone, const QString &password);
    bool signInThroughDialog(const QString &phone, const QString &password, bool autoSignIn);
    void signOut();
    QString nextStart();

    // The program's data folder. nextStart hands the same path to a second process, so it must
    // outlive every such start.
    QTemporaryDir m_root;
    // Separate from m_root, so the service's accounts and the program's own records do not mix.
    // Declared before m_service, which means it is removed after that object is destroyed.
    QTemporaryDir m_serviceData;
    // Holds the pictures that the banner tests write. Each test uses its own file names.
    QTemporaryDir m_files;
    CLocalServiceProcess m_service;
    // Records requests and gives scripted answers. The settings decide whether the program talks
    // to this server or to m_service; useScripted and useLocalService switch between them.
    ScriptedHttpServer m_scripted;
    // Both managers are singletons fetched in initTestCase. The test only borrows them and does
    // not delete them.
    CJobManager *m_jobs = nullptr;
    CUiManager *m_ui = nullptr;
    // Collected by onUrlOpened. A test that checks it clears it first, because links opened by
    // earlier tests stay in the list.
    QStringList m_openedUrls;
};

// ---- fixture ------------------------------------------------------------------

void TestLogin::initTestCase()
{
    // A failed check in initTestCase makes QtTest skip all test functions, so they may rely on
    // everything set up here.
    QVERIFY(m_root.isValid() && m_serviceData.isValid() && m_files.isValid());
    // Installed from here rather than from main because QtTest puts its own handler in place when
    // qExec starts; this one then sits on top of it and can chain to it.
    g_previousHandler = qInstallMessageHandler(captureLog);
    CCommonHelper::setDataRoot(m_root.path());
    // Both servers must be running before their addresses are written to the settings, and the
    // settings must be in place before initData, since the sign-in dialog asks for its banner list
    // soon after it shows.
    QVERIFY(m_service.start(m_serviceData.path()));
    QVERIFY(m_scripted.start());
    useLocalService();
    // The program's modal dialogs would otherwise wait for a person and stop the run.
    CModalRunner::setHandler([](QDialog *) { return int(QDialog::Accepted); });

    m_jobs = CJobManager::getInstance();
    m_ui = CUiManager::getInstance();
    // The program's start: nobody signed in yet, so the sign-in dialog shows.
    QVERIFY(m_jobs->initData());
    QVERIFY(m_ui->windows().loginDialog());
    QVERIFY(m_ui->windows().loginDialog()->isVisible());

    // The schemes that should be refused are caught as well as http and https. A link that gets
    // through by mistake then appears in m_openedUrls and fails a comparison instead of starting
    // another program.
    for (const char *scheme : {"http", "https", "file", "ftp", "javascript", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "onUrlOpened");
}

void TestLogin::cleanupTestCase()
{
    for (const char *scheme : {"http", "https", "file", "ftp", "javascript", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    // The previous handler goes back before the service stops, so messages from the shutdown are
    // neither recorded nor filtered.
    qInstallMessageHandler(g_previousHandler);
    m_service.stop();
}

// The normal state between tests. A test that calls useScripted comes back here at its end,
// because the end-to-end functions expect the real service.
void TestLogin::useLocalService()
{
    writeServiceSettings(m_service.baseUrl(), 5000);
}

// Starts each test from an empty script and an empty request record, so requestCount() counts from
// 0 and an answer scripted by an earlier test cannot apply. Replies have to be set after this
// call, not before.
void TestLogin::useScripted()
{
    m_scripted.clearScript();
    m_scripted.clearRequests();
    writeServiceSettings(m_scripted.baseUrl(), 2000);
}

// Gives the program's current sign-in dialog, ready for use, or null if there is none or its
// banner request has not ended within 10 seconds. A sign-in deletes the dialog and signing out
// brings up a new one, so callers fetch it afresh instead of keeping the pointer across a sign-in.
Dialog_LoginMain *TestLogin::liveDialog()
{
    Dialog_LoginMain *dialog = m_ui->windows().loginDialog();
    if (!dialog)
        return nullptr;
    // Let the banner request of a new dialog come back first.
    if (!QTest::qWaitFor([dialog]() { return dialog->bannerListFetched(); }, 10000))
        return nullptr;
    return dialog;
}

// Registers an account the way an author would and leaves the dialog on the sign-in page. It
// returns false when there is no dialog, when the service has issued no code for the number, or
// when the page does not switch in time. The account stays on the service for the rest of the run.
bool TestLogin::registerThroughDialog(const QString &phone, const QString &password)
{
    Dialog_LoginMain *dialog = liveDialog();
    if (!dialog)
        return false;
    dialog->onDealToggle(Dialog_LoginMain::RegisterPage);
    Widget_Register *page = dialog->registerPage();
    child<QLineEdit>(page, "lineEditAccount")->setText(phone);
    child<CTimerButton>(page, "btnGetCode")->click();
    // The code exists only once the service has handled the request made by the click above, so
    // the two steps cannot be swapped.
    const QString code = m_service.smsCodeFor(phone);
    if (code.isEmpty())
        return false;
    child<QLineEdit>(page, "lineEditCode")->setText(code);
    child<QLineEdit>(page, "lineEditPwd")->setText(password);
    child<QLineEdit>(page, "lineEditPwdV")->setText(password);
    actionButton(page)->click();
    // The page returns to sign-in only after the switch delay of CAccountInput, so 3 seconds
    // leaves room beyond it. A refused registration stays on page 1 and ends here as false.
    return QTest::qWaitFor([dialog]() { return dialog->currentPage() == 0; }, 3000);
}

// Signs in and reports success once the dialog has been deleted. After a refusal the dialog stays,
// so the wait runs its full 5 seconds and gives false.
bool TestLogin::signInThroughDialog(const QString &phone, const QString &password, bool autoSignIn)
{
    // A QPointer turns null when the dialog is deleted, which the wait below depends on; a plain
    // pointer would keep its old value.
    QPointer<Dialog_LoginMain> dialog = liveDialog();
    if (!dialog)
        return false;
    dialog->onDealToggle(Dialog_LoginMain::LoginPage);
    Widget_Login *page = dialog->loginPage();
    page->setAccount(phone, password);
    // Set either way, because the box is ticked on a new page and an earlier test may have changed
    // it.
    child<QCheckBox>(page, "checkBoxAuto")->setChecked(autoSignIn);
    child<QPushButton>(page, "btnLogin")->click();
    // The coordinator hides the dialog at once and deletes it a little later.
    return QTest::qWaitFor([dialog]() { return !dialog; }, 5000);
}

// Brings the program back to the sign-in dialog for the next test. The session is reset first and
// the windows follow, so the new dialog appears with nobody signed in.
void TestLogin::signOut()
{
    m_jobs->logoutReset();
    m_ui->windows().logOut();
}

// Runs this same executable with --next-start on the same data folder, which main turns into
// runNextStart, and returns the printed word. "timed out" also covers a process that could not be
// started, since waitForFinished is false for that too.
QString TestLogin::nextStart()
{
    QProcess program;
    // The second process has its own singletons, which is what makes this a true fresh start; only
    // the files under m_root carry over.
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--next-start"), m_root.path()});
    if (!program.waitForFinished(30000))
        return QStringLiteral("timed out");
    return QString::fromUtf8(program.readAllStandardOutput()).trimmed();
}

// ---- password sign-in page rules --------------------------------------------------

void TestLogin::loginFieldRules_data()
{
    // The typed text and the text that should remain are separate columns, since the fields drop
    // what they do not accept. The button needs at least one digit and at least 8 password
    // characters; a complete phone number is not required.
    QTest::addColumn<QString>("typedAccount");
    QTest::addColumn<QString>("typedPwd");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("pwd");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("one digit, eight characters") << "1" << "abcdefgh" << "1" << "abcdefgh" << true;
    QTest::newRow("seven characters") << "13800000000" << "abcdefg" << "13800000000" << "abcdefg" << false;
    // Traced by character: 1 stays, a goes, 3 stays, the space goes, 8 stays, the hyphen goes, 0
    // stays, b goes, leaving 1380.
    QTest::newRow("letters and spaces dropped") << "1a3 8-0b" << "abcdefgh" << "1380" << "abcdefgh" << true;
    QTest::newRow("only letters: empty phone") << "abc" << "abcdefgh" << "" << "abcdefgh" << false;
    QTest::newRow("twelfth digit cut") << "138000000001" << "abcdefgh" << "13800000000" << "abcdefgh" << true;
    // Seventeen letters from a to q are typed and the field stops at 16, so q is lost and the
    // password ends in p. It is still long enough for the button.
    QTest::newRow("seventeenth character cut") << "1" << "abcdefghijklmnopq" << "1" << "abcdefghijklmnop" << true;
    QTest::newRow("nothing typed") << "" << "" << "" << "" << false;
}

void TestLogin::loginFieldRules()
{
    QFETCH(QString, typedAccount);
    QFETCH(QString, typedPwd);
    QFETCH(QString, account);
    QFETCH(QString, pwd);
    QFETCH(bool, enabled);

    // Each row gets a new page without a dialog around it, so nothing typed for one row can affect
    // the next.
    Widget_Login page;
    auto *login = child<QPushButton>(&page, "btnLogin");
    QVERIFY(!login->isEnabled());
    QVERIFY(child<QCheckBox>(&page, "checkBoxAuto")->isChecked());
    auto *accountEdit = child<QLineEdit>(&page, "lineEditAccount");
    auto *pwdEdit = child<QLineEdit>(&page, "lineEditPwd");
    QCOMPARE(pwdEdit->echoMode(), QLineEdit::Password);
    // Keys arrive one at a time, so a refused character is dropped while its neighbours stay.
    // Pasting behaves differently, as loginPasteKeepsDigitsOnly shows.
    QTest::keyClicks(accountEdit, typedAccount);
    QTest::keyClicks(pwdEdit, typedPwd);
    QCOMPARE(accountEdit->text(), account);
    QCOMPARE(pwdEdit->text(), pwd);
    QCOMPARE(login->isEnabled(), enabled);
}

// A paste is accepted or refused as a whole. Unlike typing, it does not pick the digits out of
// mixed text.
void TestLogin::loginPasteKeepsDigitsOnly()
{
    Widget_Login page;
    auto *accountEdit = child<QLineEdit>(&page, "lineEditAccount");
    // Typed, this text would leave 1380000. Pasted, the spaces and letters make the field refuse
    // all of it, so it stays empty.
    QApplication::clipboard()->setText(QStringLiteral("138 0000 abc"));
    accountEdit->paste();
    QCOMPARE(accountEdit->text(), QString());
    QApplication::clipboard()->setText(QStringLiteral("13800000000"));
    accountEdit->paste();
    QCOMPARE(accountEdit->text(), QStringLiteral("13800000000"));
}

void TestLogin::loginEditEmptiesMessage()
{
    Widget_Login page;
    auto *error = child<QLabel>(&page, "labelError");
    for (const char *field : {"lineEditAccount", "lineEditPwd"}) {
        // Set again for each field, because the edit in the previous round has already emptied the
        // label.
        error->setText(QStringLiteral("refused"));
        QTest::keyClicks(child<QLineEdit>(&page, field), QStringLiteral("1"));
        QVERIFY2(error->text().isEmpty(), field);
    }
}

// ---- registration and reset page rules ---------------------------------------------

void TestLogin::codePageActionButton_data()
{
    // Each case is added once per page, so both pages must follow the same rule: a phone and a
    // code that are not empty and two passwords of at least 8 characters each.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("pwd");
    QTest::addColumn<QString>("pwdAgain");
    QTest::addColumn<bool>("enabled");
    for (const QString kind : {QStringLiteral("register"), QStringLiteral("reset")}) {
        // The prefix keeps the row names distinct between the two pages and shows in a failure
        // which page was meant.
        const QByteArray k = kind.toLatin1() + ": ";
        QTest::newRow(k + "all filled") << kind << "13800000000" << "123456" << "abcdefgh" << "abcdefgh" << true;
        // The two passwords differ and the button is still enabled. Whether they match is judged
        // only after the click, which mismatchedPasswordsSendNothing covers.
        QTest::newRow(k + "short phone, letter code") << kind << "1" << "x" << "abcdefgh" << "12345678" << true;
        QTest::newRow(k + "no code") << kind << "13800000000" << "" << "abcdefgh" << "abcdefgh" << false;
        QTest::newRow(k + "short password") << kind << "13800000000" << "123456" << "abcdefg" << "abcdefgh" << false;
        // The first password is long enough here, so this row proves that the repeat field is
        // measured on its own.
        QTest::newRow(k + "short repeat") << kind << "13800000000" << "123456" << "abcdefgh" << "abcdefg" << false;
        QTest::newRow(k + "no phone") << kind << "" << "123456" << "abcdefgh" << "abcdefgh" << false;
    }
}

void TestLogin::codePageActionButton()
{
    QFETCH(QString, kind);
    QFETCH(QString, phone);
    QFETCH(QString, code);
    QFETCH(QString, pwd);
    QFETCH(QString, pwdAgain);
    QFETCH(bool, enabled);

    std::unique_ptr<QWidget> page = makeCodePage(kind);
    QVERIFY(!actionButton(page.get())->isEnabled());
    auto *codeEdit = child<QLineEdit>(page.get(), "lineEditCode");
    // The code field is limited by length only; the row with the letter x shows that it takes more
    // than digits.
    QCOMPARE(codeEdit->maxLength(), 10);
    QCOMPARE(child<QLineEdit>(page.get(), "lineEditPwd")->echoMode(), QLineEdit::Password);
    QCOMPARE(child<QLineEdit>(page.get(), "lineEditPwdV")->echoMode(), QLineEdit::Password);
    QTest::keyClicks(child<QLineEdit>(page.get(), "lineEditAccount"), phone);
    QTest::keyClicks(codeEdit, code);
    QTest::keyClicks(child<QLineEdit>(page.get(), "lineEditPwd"), pwd);
    QTest::keyClicks(child<QLineEdit>(page.get(), "lineEditPwdV"), pwdAgain);
    QCOMPARE(actionButton(page.get())->isEnabled(), enabled);
}

void TestLogin::codeButtonFollowsCountdown_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("register") << "register";
    QTest::newRow("reset") << "reset";
}

// Follows the code button through its whole cycle: disabled for 10 digits, enabled for 11, locked
// while the count-down runs whatever the number is, and judged by the number again when it ends.
void TestLogin::codeButtonFollowsCountdown()
{
    QFETCH(QString, kind);
    useScripted();
    // A request to a path without its own reply gets a code 200 envelope, so asking for a code
    // succeeds here for either page.
    m_scripted.setDefaultReply(ScriptedReply::envelope(200));
    std::unique_ptr<QWidget> page = makeCodePage(kind);
    // The focus check below needs a shown window, since a hidden widget cannot hold the keyboard
    // focus.
    page->show();
    auto *phone = child<QLineEdit>(page.get(), "lineEditAccount");
    auto *button = child<CTimerButton>(page.get(), "btnGetCode");
    QVERIFY(!button->isEnabled());
    QTest::keyClicks(phone, QStringLiteral("1380000000"));
    QVERIFY(!button->isEnabled());
    QTest::keyClicks(phone, QStringLiteral("1"));
    QVERIFY(button->isEnabled());

    button->click();
    QVERIFY(m_scripted.waitForRequests(1));
    QCOMPARE(m_scripted.lastRequest().path, QByteArray("/author/sendCode"));
    // Asking for a code moves the cursor to the code field. On a desktop that does not activate
    // the test window hasFocus() is false in any case, so the check then lets it pass.
    QVERIFY(child<QLineEdit>(page.get(), "lineEditCode")->hasFocus()
            || !page->isActiveWindow());
    QVERIFY(button->timer()->isActive());
    QVERIFY(!button->isEnabled());
    // Editing the number during the count-down does not bring the button back.
    phone->backspace();
    // The number goes from 13800000001 to 10 digits and then to 13800000002. It is complete again,
    // so only the running count-down can be holding the button back.
    QTest::keyClicks(phone, QStringLiteral("2"));
    QVERIFY(!button->isEnabled());

    // At the end of the count-down the button comes back only for 11 digits.
    phone->backspace();
    // Ticks of 1 ms instead of the normal length run the count-down out quickly. Setting the
    // interval of an active timer restarts it with the new value, so the change takes effect at
    // once.
    button->timer()->setInterval(1);
    QVERIFY(QTest::qWaitFor([button]() { return !button->timer()->isActive(); }, 3000));
    QVERIFY(!button->isEnabled());
    // The number had been cut to 1380000000, so the button stayed off at the end of the
    // count-down. The eleventh digit makes 13800000003 and brings it back.
    QTest::keyClicks(phone, QStringLiteral("3"));
    QVERIFY(button->isEnabled());
    button->timer()->setInterval(CTimerButton::kTickMs);
    useLocalService();
}

void TestLogin::mismatchedPasswordsSendNothing_data()
{
    // The same two rows are needed, one for each page, so the column and the rows are borrowed. A
    // row added there also runs here.
    codeButtonFollowsCountdown_data();
}

void TestLogin::mismatchedPasswordsSendNothing()
{
    QFETCH(QString, kind);
    useScripted();
    std::unique_ptr<QWidget> page = makeCodePage(kind);
    child<QLineEdit>(page.get(), "lineEditAccount")->setText(QStringLiteral("13800000000"));
    child<QLineEdit>(page.get(), "lineEditCode")->setText(QStringLiteral("123456"));
    child<QLineEdit>(page.get(), "lineEditPwd")->setText(QStringLiteral("abcdefgh"));
    // Differs from the first password only in the case of its last letter, so a comparison that
    // ignored case would let it through.
    child<QLineEdit>(page.get(), "lineEditPwdV")->setText(QStringLiteral("abcdefgH"));
    actionButton(page.get())->click();
    QCOMPARE(child<QLabel>(page.get(), "labelError")->text(), kMismatch);
    // A request would reach the server through the event loop, so a count taken right after the
    // click could miss one. Watching for 100 ms gives a wrongly sent request time to arrive.
    QVERIFY(waits::nothingHappensFor(
        100, [&] { return m_scripted.requestCount() > 0; }, "a request for passwords that differ"));
    useLocalService();
}

// ---- what is sent, refused and lost ------------------------------------------------

void TestLogin::onlyDigestLeavesThePage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("sign-in") << "login" << QByteArray("/author/login");
    QTest::newRow("registration") << "register" << QByteArray("/author/register");
    QTest::newRow("reset") << "reset" << QByteArray("/author/editPass");
}

// Sends a password from each of the three pages and searches what the server received for its
// plain text. The scripted refusal serves a second purpose: the page stays as it is, so its
// message and its fields can be checked afterwards.
void TestLogin::onlyDigestLeavesThePage()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, path);
    useScripted();
    // The message is made up for this test, so finding it in labelError proves that the page shows
    // the service's text and not one of its own.
    m_scripted.setPathReply(path, ScriptedReply::envelope(400, QJsonValue::Undefined,
                                                          QStringLiteral("refused by the service")));
    std::unique_ptr<QWidget> page;
    QPushButton *button = nullptr;
    // The sign-in page has no code or repeat field and is filled through setAccount, so it cannot
    // share the branch below.
    if (kind == QLatin1String("login")) {
        auto *login = new Widget_Login;
        // The smart pointer owns the page from here on; login stays only as a typed view for
        // setAccount, which QWidget does not have.
        page.reset(login);
        login->setAccount(QStringLiteral("13800000009"), kPassword);
        button = child<QPushButton>(login, "btnLogin");
    } else {
        page = makeCodePage(kind);
        child<QLineEdit>(page.get(), "lineEditAccount")->setText(QStringLiteral("13800000009"));
        child<QLineEdit>(page.get(), "lineEditCode")->setText(QStringLiteral("123456"));
        child<QLineEdit>(page.get(), "lineEditPwd")->setText(kPassword);
        child<QLineEdit>(page.get(), "lineEditPwdV")->setText(kPassword);
        button = actionButton(page.get());
    }
    QVERIFY(button->isEnabled());
    button->click();

    // Read straight after click() without a wait, so the test relies on the click returning only
    // when the request has been answered.
    QCOMPARE(m_scripted.requestCount(), 1);
    const RecordedRequest request = m_scripted.lastRequest();
    QCOMPARE(request.path, path);
    const QByteArray digest = CCommonHelper::passwordDigest(kPassword).toLatin1();
    // Checked first, so that the absence of the plain text below cannot simply mean that no
    // password was sent.
    QVERIFY(request.body.contains("password=" + digest));
    // Gathers the query, the body and all header values into one text to search. The path needs no
    // search, since it was compared in full above.
    QByteArray everything = request.query + request.body;
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        everything += it.value();
    QVERIFY(!everything.contains(kPassword.toLatin1()));
    QVERIFY(!everything.contains(QUrl::toPercentEncoding(kPassword)));

    // The service's refusal shows; the fields keep their text.
    QCOMPARE(child<QLabel>(page.get(), "labelError")->text(), QStringLiteral("refused by the service"));
    QCOMPARE(child<QLineEdit>(page.get(), "lineEditPwd")->text(), kPassword);
    QCOMPARE(child<QLineEdit>(page.get(), "lineEditAccount")->text(), QStringLiteral("13800000009"));
    useLocalService();
}

void TestLogin::passwordOutsideLatin1Refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("sign-in") << "login";
    QTest::newRow("registration") << "register";
    QTest::newRow("reset") << "reset";
}

// A password with characters beyond Latin-1 must be stopped on the page with its own message,
// before anything is sent.
void TestLogin::passwordOutsideLatin1Refused()
{
    QFETCH(QString, kind);
    useScripted();
    // Four Chinese characters and eight others make 12, which is within 8 to 16. The length rule
    // therefore lets it pass and only the character rule can refuse it.
    const QString password = QStringLiteral("写作密码abcd1234");
    std::unique_ptr<QWidget> page;
    QPushButton *button = nullptr;
    if (kind == QLatin1String("login")) {
        auto *login = new Widget_Login;
        page.reset(login);
        login->setAccount(QStringLiteral("13800000009"), password);
        button = child<QPushButton>(login, "btnLogin");
    } else {
        page = makeCodePage(kind);
        child<QLineEdit>(page.get(), "lineEditAccount")->setText(QStringLiteral("13800000009"));
        child<QLineEdit>(page.get(), "lineEditCode")->setText(QStringLiteral("123456"));
        child<QLineEdit>(page.get(), "lineEditPwd")->setText(password);
        child<QLineEdit>(page.get(), "lineEditPwdV")->setText(password);
        button = actionButton(page.get());
    }
    button->click();
    QCOMPARE(child<QLabel>(page.get(), "labelError")->text(), kUnsupported);
    // The message alone would not show that nothing was sent, so the server is watched for a short
    // while as well.
    QVERIFY(waits::nothingHappensFor(
        100, [&] { return m_scripted.requestCount() > 0; }, "a request for a password that cannot be sent"));
    // Latin-1 beyond ASCII is digested faithfully and may be used.
    QVERIFY(CAccountInput::isSendablePassword(QStringLiteral("caf\u00e9-\u00e9t\u00e9-1")));
    // The euro sign is U+20AC, above the Latin-1 limit of U+00FF, while the accented e in the line
    // above is U+00E9 and within it.
    QVERIFY(!CAccountInput::isSendablePassword(QStringLiteral("abc\u20ac1234")));
    useLocalService();
}

void TestLogin::unansweredRequestShowsNetworkError_data()
{
    // askCode chooses which button is pressed, because the registration and reset pages each send
    // to two paths. Only the path named in the row loses its answer.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("askCode");
    QTest::newRow("sign-in") << "login" << QByteArray("/author/login") << false;
    QTest::newRow("registration code") << "register" << QByteArray("/author/sendCode") << true;
    QTest::newRow("registration") << "register" << QByteArray("/author/register") << false;
    QTest::newRow("reset code") << "reset" << QByteArray("/author/sendCode") << true;
    QTest::newRow("reset") << "reset" << QByteArray("/author/editPass") << false;
}

void TestLogin::unansweredRequestShowsNetworkError()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, path);
    QFETCH(bool, askCode);
    useScripted();
    // The connection is cut instead of the reply being delivered, so the code 200 in the envelope
    // does not reach the page.
    m_scripted.setPathReply(path, ScriptedReply::envelope(200).dropped());
    std::unique_ptr<QWidget> page;
    QPushButton *button = nullptr;
    if (kind == QLatin1String("login")) {
        auto *login = new Widget_Login;
        page.reset(login);
        login->setAccount(QStringLiteral("13800000009"), kPassword);
        button = child<QPushButton>(login, "btnLogin");
    } else {
        page = makeCodePage(kind);
        child<QLineEdit>(page.get(), "lineEditAccount")->setText(QStringLiteral("13800000009"));
        child<QLineEdit>(page.get(), "lineEditCode")->setText(QStringLiteral("123456"));
        child<QLineEdit>(page.get(), "lineEditPwd")->setText(kPassword);
        child<QLineEdit>(page.get(), "lineEditPwdV")->setText(kPassword);
        // Both buttons are usable at this point, since the fields are complete and no count-down
        // has started on the new page.
        button = askCode ? child<QPushButton>(page.get(), "btnGetCode") : actionButton(page.get());
    }
    QVERIFY(button->isEnabled());
    button->click();
    // The network stack may try a cut connection once more on its own.
    QVERIFY(m_scripted.requestCount() >= 1);
    // Shows that the error comes from the request this row is about and not from another one the
    // page might make.
    QCOMPARE(m_scripted.lastRequest().path, path);
    QCOMPARE(child<QLabel>(page.get(), "labelError")->text(), kNetworkError);
    useLocalService();
}

// A refusal does not give the code button back early: the count-down starts with the request and
// keeps running whatever the service answers.
void TestLogin::refusedCodeRequestKeepsCountdown()
{
    useScripted();
    m_scripted.setPathReply("/author/sendCode",
                            ScriptedReply::envelope(400, QJsonValue::Undefined,
                                                    QStringLiteral("too many codes")));
    Widget_Register page;
    child<QLineEdit>(&page, "lineEditAccount")->setText(QStringLiteral("13800000009"));
    auto *button = child<CTimerButton>(&page, "btnGetCode");
    button->click();
    QCOMPARE(child<QLabel>(&page, "labelError")->text(), QStringLiteral("too many codes"));
    QVERIFY(button->timer()->isActive());
    // The number has all 11 digits, so the count-down is the only thing that keeps the button off.
    QVERIFY(!button->isEnabled());
    useLocalService();
}

// ---- banner -------------------------------------------------------------------------

void TestLogin::bannerStartsWhenListArrives()
{
    useScripted();
    const QString base = m_scripted.baseUrl();
    // The second entry has an empty link on purpose. Links and pictures are matched by position,
    // so the empty one has to keep its place in the list.
    const QJsonArray list{
        QJsonObject{{"pic_url", base + "/img/first.png"}, {"link_url", "https://example.org/first"}},
        QJsonObject{{"pic_url", base + "/img/second.png"}, {"link_url", ""}}};
    // The delay of 300 ms leaves time to look at the dialog before its banner list arrives.
    m_scripted.setPathReply("/author/bannerList",
                            ScriptedReply::envelope(200, QJsonObject{{"bannerList", list}}).withDelay(300));
    // Pictures are sent as bare bytes with an image content type, not inside the JSON envelope
    // that the other paths use.
    ScriptedReply first = ScriptedReply::raw(testimages::pngBytes(Qt::red));
    first.contentType = "image/png";
    ScriptedReply second = ScriptedReply::raw(testimages::pngBytes(Qt::blue));
    second.contentType = "image/png";
    m_scripted.setPathReply("/img/first.png", first);
    m_scripted.setPathReply("/img/second.png", second);

    // A dialog of the test's own, apart from the one the program shows, so its banner can be
    // examined from the very start.
    Dialog_LoginMain dialog;
    dialog.show();
    // The dialog is on screen before the list is asked for.
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.bannerListFetched());
    QVERIFY(dialog.banner()->dots().isEmpty());

    QVERIFY(QTest::qWaitFor([&dialog]() { return dialog.bannerListFetched(); }, 5000));
    Widget_Banner *banner = dialog.banner();
    QCOMPARE(banner->imageList().size(), 2);
    // The banner is given local files, not web addresses: each picture has been fetched and stored
    // before its path enters the list.
    for (const QString &path : banner->imageList()) {
        QVERIFY2(path.startsWith(CCommonHelper::appDirPath() + "/data/banner/"), qPrintable(path));
        QVERIFY(QFileInfo(path).isFile());
    }
    // Two entries for two pictures, in the order of the service's list, with the empty link still
    // in second place.
    QCOMPARE(banner->linkList(), QStringList({"https://example.org/first", ""}));
    QCOMPARE(banner->dots().size(), 2);
    QVERIFY(banner->dots().at(0)->isChecked());
    // The timer runs because there are two pictures to change between. bannerSingleImage shows
    // that it stays off for one.
    QVERIFY(banner->imageTimer()->isActive());
    useLocalService();
}

void TestLogin::bannerFailureLeavesPlaceholder_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("drop");
    // Three ways to end up without pictures: an error code, a good answer with an empty array, and
    // a connection that is cut. All must leave the banner in the same state.
    QTest::newRow("refused") << 500 << false;
    QTest::newRow("empty list") << 200 << false;
    QTest::newRow("no answer") << 200 << true;
}

void TestLogin::bannerFailureLeavesPlaceholder()
{
    QFETCH(int, code);
    QFETCH(bool, drop);
    useScripted();
    ScriptedReply reply = ScriptedReply::envelope(code, QJsonObject{{"bannerList", QJsonArray()}});
    m_scripted.setPathReply("/author/bannerList", drop ? reply.dropped() : reply);
    Dialog_LoginMain dialog;
    dialog.show();
    // bannerListFetched() turns true after a failure as well. It means that the request is over,
    // not that pictures came, and liveDialog depends on this too.
    QVERIFY(QTest::qWaitFor([&dialog]() { return dialog.bannerListFetched(); }, 5000));
    QVERIFY(dialog.banner()->imageList().isEmpty());
    QVERIFY(dialog.banner()->dots().isEmpty());
    QVERIFY(!dialog.banner()->imageTimer()->isActive());
    // Sign-in works without banners.
    QCOMPARE(dialog.currentPage(), 0);
    QVERIFY(dialog.loginPage()->isVisible());
    useLocalService();
}

// One plain colour per picture makes a single pixel enough to tell which one shows.
void TestLogin::bannerRotation()
{
    Widget_Banner banner;
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < colours.size(); ++i) {
        const QString path = m_files.filePath(QStringLiteral("rotate%1.png").arg(i));
        QVERIFY(logintest::writeImage(path, colours.at(i)));
        banner.addImage(path);
    }
    // The pictures are 40 by 30, the same 4 to 3 shape as this size, and the pixel read below at
    // 100, 75 is the centre.
    banner.resize(200, 150);
    banner.show();
    banner.startBanner();
    QCOMPARE(banner.dots().size(), 3);
    QCOMPARE(banner.currentIndex(), 0);
    QVERIFY(banner.dots().at(0)->isChecked());
    QVERIFY(banner.imageTimer()->isActive());
    QCOMPARE(banner.imageTimer()->interval(), 3000);
    // Before the first change the first picture shows alone.
    QCOMPARE(banner.grab().toImage().pixelColor(100, 75), QColor(Qt::red));

    // Calls the timer's slot directly, so the test need not wait 3 seconds for each change. The
    // index goes 0, 1, 2 and then wraps to 0. Each call starts a new fade while the last one is
    // still running, which must not disturb the order.
    for (int expected : {1, 2, 0}) {
        banner.onImageChangeTimeout();
        QCOMPARE(banner.currentIndex(), expected);
        QVERIFY(banner.dots().at(expected)->isChecked());
        QCOMPARE(banner.fadeAnimation()->state(), QAbstractAnimation::Running);
        QCOMPARE(banner.fadeAnimation()->duration(), 1000);
    }
    // At the end of a fade the incoming picture is all that shows.
    QVERIFY(QTest::qWaitFor([&banner]() {
        return banner.fadeAnimation()->state() == QAbstractAnimation::Stopped; }, 3000));
    // The last change went from blue to red, so red alone in the centre means that no trace of the
    // outgoing picture is left.
    QCOMPARE(banner.grab().toImage().pixelColor(100, 75), QColor(Qt::red));
}

void TestLogin::bannerDotClick()
{
    Widget_Banner banner;
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < colours.size(); ++i) {
        const QString path = m_files.filePath(QStringLiteral("dot%1.png").arg(i));
        QVERIFY(logintest::writeImage(path, colours.at(i)));
        banner.addImage(path);
    }
    banner.resize(200, 150);
    banner.show();
    banner.startBanner();
    // The banner runs a while first, well inside its picture time.
    QTRY_VERIFY(banner.imageTimer()->remainingTime() <= Widget_Banner::kIntervalMs - 300);
    // Dot 0 fades from the last picture into the first.
    banner.dots().at(0)->click();
    QCOMPARE(banner.currentIndex(), 0);
    QVERIFY(banner.dots().at(0)->isChecked());
    // More than 2 seconds remain, and a fade lasts 1 second, so the automatic change cannot come
    // in between and alter the picture checked after the fade.
    QVERIFY(banner.imageTimer()->remainingTime() > 2000);
    // Read at the very start of the fade. Picture 0 is selected, but the fade begins from its
    // neighbour in the cycle, picture 2, so blue still fills the banner.
    QCOMPARE(banner.grab().toImage().pixelColor(100, 75), QColor(Qt::blue));
    QVERIFY(QTest::qWaitFor([&banner]() {
        return banner.fadeAnimation()->state() == QAbstractAnimation::Stopped; }, 3000));
    QCOMPARE(banner.grab().toImage().pixelColor(100, 75), QColor(Qt::red));
    // The dot of the picture already shown fades into it again.
    banner.dots().at(2)->click();
    QCOMPARE(banner.currentIndex(), 2);
    banner.dots().at(2)->click();
    QCOMPARE(banner.currentIndex(), 2);
    QVERIFY(banner.dots().at(2)->isChecked());
    QCOMPARE(banner.fadeAnimation()->state(), QAbstractAnimation::Running);
}

// With one picture there is nothing to change to, so startBanner makes its dot but leaves the
// timer off.
void TestLogin::bannerSingleImage()
{
    Widget_Banner banner;
    const QString path = m_files.filePath(QStringLiteral("single.png"));
    QVERIFY(logintest::writeImage(path, Qt::darkGreen));
    banner.addImage(path);
    // linkList() gives access to the banner's own list, so the link is added in place. Its
    // position must match that of the picture added above.
    banner.linkList() << QStringLiteral("https://example.org/one");
    banner.resize(120, 90);
    banner.show();
    banner.startBanner();
    QCOMPARE(banner.dots().size(), 1);
    QVERIFY(banner.dots().at(0)->isChecked());
    QVERIFY(!banner.imageTimer()->isActive());
    QCOMPARE(banner.grab().toImage().pixelColor(60, 20), QColor(Qt::darkGreen));
    // Its dot starts the timer, but the one picture stays.
    banner.dots().at(0)->click();
    QVERIFY(banner.imageTimer()->isActive());
    // Stepping on from the only picture wraps back to 0, so the index and the colour stay the
    // same.
    QCOMPARE(banner.currentIndex(), 0);
    QCOMPARE(banner.grab().toImage().pixelColor(60, 20), QColor(Qt::darkGreen));
}

void TestLogin::bannerEmptyPaintsPlaceholder()
{
    Widget_Banner banner;
    banner.resize(100, 80);
    banner.show();
    banner.startBanner();
    QVERIFY(banner.dots().isEmpty());
    QVERIFY(!banner.imageTimer()->isActive());
    // The plain grey that the banner paints when it has no picture at all.
    QCOMPARE(banner.grab().toImage().pixelColor(50, 40), QColor(0xD8, 0xD8, 0xD8));
    m_openedUrls.clear();
    // A click must cope with empty lists, where there is no current picture to look up a link for.
    QTest::mouseClick(&banner, Qt::LeftButton, Qt::NoModifier, QPoint(50, 40));
    QVERIFY(m_openedUrls.isEmpty());
}

void TestLogin::bannerLinks_data()
{
    // An empty second column means that nothing may be opened. Only http and https links pass; the
    // others are refused by their scheme, however the rest of the address looks.
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened");
    QTest::newRow("https") << "https://example.org/news?id=1" << "https://example.org/news?id=1";
    QTest::newRow("http") << "http://example.org/a" << "http://example.org/a";
    // The scheme is matched without regard to case, and the opened address comes back with it in
    // lower case.
    QTest::newRow("upper-case scheme") << "HTTPS://example.org/b" << "https://example.org/b";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("local file") << "file:///etc/passwd" << "";
    QTest::newRow("script") << "javascript:alert(1)" << "";
    QTest::newRow("ftp") << "ftp://example.org/x" << "";
    QTest::newRow("mail") << "mailto:someone@example.org" << "";
}

void TestLogin::bannerLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, opened);
    Widget_Banner banner;
    const QString path = m_files.filePath(QStringLiteral("link.png"));
    QVERIFY(logintest::writeImage(path, Qt::gray));
    banner.addImage(path);
    banner.linkList() << link;
    banner.resize(120, 90);
    banner.show();
    banner.startBanner();
    m_openedUrls.clear();
    QTest::mouseClick(&banner, Qt::LeftButton, Qt::NoModifier, QPoint(60, 20));
    // An empty expectation has to become an empty list, because a list holding one empty string
    // would not equal it. The comparison also fails if a link is opened twice.
    QCOMPARE(m_openedUrls, opened.isEmpty() ? QStringList() : QStringList{opened});
}

// ---- dialog --------------------------------------------------------------------------

void TestLogin::toggleSwitchesPages_data()
{
    // The columns are the page shown first, the number passed to onDealToggle and the page
    // expected after it. The first page differs from the expected one wherever a switch should
    // happen, so a call that did nothing would be noticed. Number 3 is left to
    // weChatWindowCreatedOnce, as it opens a window.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("page");
    QTest::newRow("sign-in") << 2 << 0 << 0;
    QTest::newRow("registration") << 0 << 1 << 1;
    QTest::newRow("reset") << 0 << 2 << 2;
    QTest::newRow("phone binding shows the sign-in page") << 1 << 4 << 0;
    QTest::newRow("five changes nothing") << 1 << 5 << 1;
    QTest::newRow("negative changes nothing") << 2 << -1 << 2;
}

void TestLogin::toggleSwitchesPages()
{
    QFETCH(int, from);
    QFETCH(int, index);
    QFETCH(int, page);
    useScripted();
    Dialog_LoginMain dialog;
    dialog.show();
    QVERIFY(QTest::qWaitFor([&dialog]() { return dialog.bannerListFetched(); }, 5000));
    dialog.onDealToggle(from);
    QCOMPARE(dialog.currentPage(), from);
    dialog.onDealToggle(index);
    QCOMPARE(dialog.currentPage(), page);
    // The WeChat window is made on demand, and none of the numbers in these rows may bring it into
    // being.
    QVERIFY(!dialog.existingWeChatLogin());
    QVERIFY(dialog.closeButton()->isVisible());
    useLocalService();
}

// Follows the WeChat window from the first request to its end: created once, reused after being
// closed, and deleted together with the dialog.
void TestLogin::weChatWindowCreatedOnce()
{
    useScripted();
    // Made with new, because the test deletes the dialog itself to see what happens to the window.
    auto *dialog = new Dialog_LoginMain;
    dialog->show();
    QVERIFY(QTest::qWaitFor([dialog]() { return dialog->bannerListFetched(); }, 5000));
    // The sign-in page's WeChat button asks for it.
    QSignalSpy toggled(dialog->loginPage(), &Widget_Login::sig_toggle);
    child<QPushButton>(dialog->loginPage(), "btnWechat")->click();
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(toggled.at(0).at(0).toInt(), 3);
    QPointer<Widget_WeChatLogin> window = dialog->existingWeChatLogin();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // A separate top-level window, although the dialog owns it. The pages behind it do not change,
    // which is why the current page is still 0 below.
    QVERIFY(window->isWindow());
    QCOMPARE(window->mode(), 0);
    QCOMPARE(dialog->currentPage(), 0);
    window->close();
    dialog->onDealToggle(Dialog_LoginMain::WeChatPage);
    // Closing has only hidden the window, so the second request shows the same object again
    // instead of making another.
    QCOMPARE(dialog->existingWeChatLogin(), window.data());
    QVERIFY(window->isVisible());
    // It goes with the dialog.
    delete dialog;
    // The QPointer is null only if the window was really destroyed, so this checks the ownership
    // and not just that it is out of sight.
    QVERIFY(!window);
    useLocalService();
}

// A QDialog normally rejects and hides itself on Escape, which would leave the program without its
// only window before sign-in.
void TestLogin::escapeKeepsDialogOpen()
{
    useScripted();
    Dialog_LoginMain dialog;
    dialog.show();
    QVERIFY(QTest::qWaitFor([&dialog]() { return dialog.bannerListFetched(); }, 5000));
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // A key that the page ignores travels up to its parents, so Escape has to be harmless from a
    // child widget too.
    QTest::keyClick(dialog.loginPage(), Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QCOMPARE(rejected.count(), 0);
    // The close button keeps to the top-right corner.
    QPushButton *close = dialog.closeButton();
    QCOMPARE(close->objectName(), QStringLiteral("loginCloseBtn"));
    // QRect::right() is left plus width minus 1, hence the added 1. With a width of 882 and a
    // margin of 28 the button's edge lies at 854, so right() is 853.
    QCOMPARE(close->geometry().right() + 1, dialog.width() - 28);
    QCOMPARE(close->y(), 28);
    QCOMPARE(dialog.size(), QSize(882, 505));
    useLocalService();
}

void TestLogin::tipsShowForOneSecond()
{
    useScripted();
    Dialog_LoginMain dialog;
    dialog.show();
    QVERIFY(QTest::qWaitFor([&dialog]() { return dialog.bannerListFetched(); }, 5000));
    QCOMPARE(dialog.tips()->duration(), 1000);
    // The tip lies over the stack of pages, not inside one of them, so it stays in view when the
    // page changes.
    QCOMPARE(dialog.tips()->parentWidget()->objectName(), QStringLiteral("stackedWidget"));
    QElapsedTimer clock;
    // Started before the tip is shown, so the measured time is never shorter than the tip's own
    // and the 500 ms check cannot run past the half-way point.
    clock.start();
    dialog.onDealTips(QStringLiteral("Registration Successful"));
    QVERIFY(dialog.tips()->isVisible());
    QCOMPARE(dialog.tips()->text(), QStringLiteral("Registration Successful"));
    QVERIFY(waits::nothingHappensBefore(
        clock, 500, [&] { return !dialog.tips()->isVisible(); }, "the tip gone half-way through its second"));
    // The upper limit is generous, since a busy machine may deliver the hiding late; the check
    // above guards against hiding too early.
    QVERIFY(QTest::qWaitFor([&dialog]() { return !dialog.tips()->isVisible(); }, 3000));
    useLocalService();
}

// ---- end to end against the local service ---------------------------------------------

void TestLogin::registerThenSignInWithAutoSignIn()
{
    // A number that no earlier function has registered. The account is kept, and later functions
    // sign in with it.
    const QString phone = QStringLiteral("13900000001");
    Dialog_LoginMain *dialog = liveDialog();
    QVERIFY(dialog);
    dialog->onDealToggle(Dialog_LoginMain::RegisterPage);
    Widget_Register *page = dialog->registerPage();
    // Typed key by key, unlike in registerThroughDialog, so the fields' input rules take part in
    // this complete run.
    QTest::keyClicks(child<QLineEdit>(page, "lineEditAccount"), phone);
    auto *getCode = child<CTimerButton>(page, "btnGetCode");
    QVERIFY(getCode->isEnabled());
    getCode->click();
    QCOMPARE(child<QLabel>(page, "labelError")->text(), QString());
    const QString code = m_service.smsCodeFor(phone);
    QVERIFY(!code.isEmpty());
    QTest::keyClicks(child<QLineEdit>(page, "lineEditCode"), code);
    QTest::keyClicks(child<QLineEdit>(page, "lineEditPwd"), kPassword);
    QTest::keyClicks(child<QLineEdit>(page, "lineEditPwdV"), kPassword);
    auto *registerButton = child<QPushButton>(page, "btnRegister");
    QVERIFY(registerButton->isEnabled());
    registerButton->click();
    QCOMPARE(child<QLabel>(page, "labelError")->text(), QString());
    QVERIFY(dialog->tips()->isVisible());
    QCOMPARE(dialog->tips()->text(), QStringLiteral("Registration Successful"));
    // The tip comes at once but the page stays for the switch delay, which gives the author time
    // to read it.
    QCOMPARE(dialog->currentPage(), 1);
    // An edit during the wait does not change what the sign-in page gets.
    child<QLineEdit>(page, "lineEditPwd")->setText(QStringLiteral("typed-afterwards"));
    QVERIFY(QTest::qWaitFor([dialog]() { return dialog->currentPage() == 0; }, 3000));
    Widget_Login *login = dialog->loginPage();
    QCOMPARE(child<QLineEdit>(login, "lineEditAccount")->text(), phone);
    // The password that was registered, not the text typed afterwards: the page has to take its
    // values at the moment of the click.
    QCOMPARE(child<QLineEdit>(login, "lineEditPwd")->text(), kPassword);
    QVERIFY(child<QPushButton>(login, "btnLogin")->isEnabled());

    // Sign in with auto-sign-in: the program goes on to the bookshelf window.
    QPointer<Dialog_LoginMain> held = dialog;
    QVERIFY(child<QCheckBox>(login, "checkBoxAuto")->isChecked());
    child<QPushButton>(login, "btnLogin")->click();
    // The dialog may already be gone or only hidden when the click returns, so both are accepted
    // here and the deletion is awaited below.
    QVERIFY(!held || !held->isVisible());
    QVERIFY(QTest::qWaitFor([held]() { return !held; }, 5000));
    QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedIn));
    const int uid = CPublicManager::getInstance()->authorInfo().uid;
    QVERIFY(uid > 0);
    QVERIFY(m_ui->windows().bookshelf() && m_ui->windows().bookshelf()->isVisible());
    // This record is what the next start uses to sign the author in.
    // signInWithoutAutoShowsDialogNextStart expects 0 in the same two columns.
    QCOMPARE(scalar(QStringLiteral("select lastUid from tb_sys")), uid);
    QVERIFY(scalar(QStringLiteral("select lastLoginTime from tb_sys")) > 0);

    // The next start signs this author in without the dialog.
    QCOMPARE(nextStart(), QStringLiteral("signed-in %1").arg(uid));
    // The second process has to run before this line, because the state it starts from is that of
    // an author who is still signed in.
    signOut();
    QVERIFY(m_ui->windows().loginDialog() && m_ui->windows().loginDialog()->isVisible());
}

// The switch to the sign-in page that follows a registration must be dropped when the author has
// moved to another page in the meantime, and the sign-in fields must then stay as they were.
void TestLogin::leavingRegisterPageKeepsLoginPage()
{
    const QString phone = QStringLiteral("13900000002");
    Dialog_LoginMain *dialog = liveDialog();
    QVERIFY(dialog);
    dialog->onDealToggle(Dialog_LoginMain::RegisterPage);
    Widget_Register *page = dialog->registerPage();
    child<QLineEdit>(page, "lineEditAccount")->setText(phone);
    child<CTimerButton>(page, "btnGetCode")->click();
    child<QLineEdit>(page, "lineEditCode")->setText(m_service.smsCodeFor(phone));
    child<QLineEdit>(page, "lineEditPwd")->setText(kPassword);
    child<QLineEdit>(page, "lineEditPwdV")->setText(kPassword);
    Widget_Login *login = dialog->loginPage();
    // Emptied before the click, so that any text found there later can only have come from the
    // switch.
    login->setAccount(QString(), QString());
    child<QPushButton>(page, "btnRegister")->click();
    QCOMPARE(dialog->tips()->text(), QStringLiteral("Registration Successful"));
    // The author moves on to the reset page before the switch.
    dialog->onDealToggle(Dialog_LoginMain::ResetPage);
    // Past the one-second switch, which must not come.
    QVERIFY(waits::pastTimersOf(CAccountInput::kPageSwitchDelayMs));
    QCOMPARE(dialog->currentPage(), 2);
    QCOMPARE(child<QLineEdit>(login, "lineEditAccount")->text(), QString());
    QCOMPARE(child<QLineEdit>(login, "lineEditPwd")->text(), QString());
    // "Free Registration" goes back with the registration fields unchanged.
    child<QPushButton>(dialog->resetPage(), "btnGotoRegister")->click();
    // Going back shows the same page object, so the number entered before is still there.
    QCOMPARE(dialog->currentPage(), 1);
    QCOMPARE(child<QLineEdit>(page, "lineEditAccount")->text(), phone);
    child<QPushButton>(page, "btnGotoLogin")->click();
    QCOMPARE(dialog->currentPage(), 0);
}

void TestLogin::refusedRegistrationKeepsFields()
{
    Dialog_LoginMain *dialog = liveDialog();
    QVERIFY(dialog);
    dialog->onDealToggle(Dialog_LoginMain::RegisterPage);
    Widget_Register *page = dialog->registerPage();
    // Already registered in the test above.
    child<QLineEdit>(page, "lineEditAccount")->setText(QStringLiteral("13900000001"));
    // No code was requested here. The service refuses the registration, and the test asks only
    // that some message of its own appears, without fixing the wording.
    child<QLineEdit>(page, "lineEditCode")->setText(QStringLiteral("000000"));
    child<QLineEdit>(page, "lineEditPwd")->setText(kPassword);
    child<QLineEdit>(page, "lineEditPwdV")->setText(kPassword);
    child<QPushButton>(page, "btnRegister")->click();
    const QString message = child<QLabel>(page, "labelError")->text();
    QVERIFY(!message.isEmpty());
    // Tells an answered refusal from an answer that did not arrive; both would fill the label.
    QVERIFY(message != kNetworkError);
    QCOMPARE(child<QLineEdit>(page, "lineEditCode")->text(), QStringLiteral("000000"));
    QCOMPARE(dialog->currentPage(), 1);
    // Any edit empties the message line.
    QTest::keyClicks(child<QLineEdit>(page, "lineEditCode"), QStringLiteral("1"));
    QCOMPARE(child<QLabel>(page, "labelError")->text(), QString());
    // The dialog is the program's own and is used again by the next functions, so it is left on
    // the page they expect.
    dialog->onDealToggle(Dialog_LoginMain::LoginPage);
}

void TestLogin::signInWithoutAutoShowsDialogNextStart()
{
    QVERIFY(signInThroughDialog(QStringLiteral("13900000001"), kPassword, false));
    QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedIn));
    QVERIFY(m_ui->windows().bookshelf() && m_ui->windows().bookshelf()->isVisible());
    // 0 shows that the columns were read and hold no author. A failed query would give -1 and fail
    // the comparison.
    QCOMPARE(scalar(QStringLiteral("select lastUid from tb_sys")), 0);
    QCOMPARE(scalar(QStringLiteral("select lastLoginTime from tb_sys")), 0);
    // The sign-in itself worked, as checked above, so the dialog on the next start comes only from
    // the box being off.
    QCOMPARE(nextStart(), QStringLiteral("dialog"));
    signOut();
    QVERIFY(m_ui->windows().loginDialog() && m_ui->windows().loginDialog()->isVisible());
}

// Wrong passwords pause the account on the service after five; the page
// shows the service's own message, and while the pause lasts the right
// password is refused with it too.
void TestLogin::guessingShowsTheServicesPause()
{
    // An account used nowhere else, so the pause does not reach the functions that sign in with
    // 13900000001.
    const QString phone = QStringLiteral("13900000031");
    QVERIFY(registerThroughDialog(phone, kPassword));
    Dialog_LoginMain *dialog = liveDialog();
    QVERIFY(dialog);
    Widget_Login *page = dialog->loginPage();
    auto *pwd = child<QLineEdit>(page, "lineEditPwd");
    auto *error = child<QLabel>(page, "labelError");
    page->setAccount(phone, QString());
    // The service writes the minutes left into its message, so the number is matched as digits
    // here and compared exactly once below.
    const QRegularExpression pause(QStringLiteral("^密码错误次数过多，请\\d+分钟后再试$"));
    for (int guess = 1; guess <= 5; ++guess) {
        // Each guess is a different text, from not-the-one-11 to not-the-one-15. All have 14
        // characters, so the sign-in button is enabled and the Return key sends them.
        pwd->setText(kWrongPassword + QString::number(guess));
        QTest::keyClick(pwd, Qt::Key_Return);
        // Guesses 1 to 4 get the ordinary message about a wrong number or password. The fifth is
        // the one that starts the pause and already shows it.
        QVERIFY2(guess == 5 ? pause.match(error->text()).hasMatch() : error->text() == QStringLiteral("手机号或密码错误"),
                 qPrintable(error->text()));
    }
    pwd->setText(kPassword);
    QTest::keyClick(pwd, Qt::Key_Return);
    QVERIFY2(pause.match(error->text()).hasMatch(), qPrintable(error->text()));
    QCOMPARE(error->text(), QStringLiteral("密码错误次数过多，请1分钟后再试"));
    QVERIFY(dialog->isVisible());
    QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedOut));
}

// Return and Enter must obey the button: no request while it is disabled, and the same sign-in as
// a click while it is enabled.
void TestLogin::returnKeySignsInOnlyWhenEnabled()
{
    Dialog_LoginMain *dialog = liveDialog();
    QVERIFY(dialog);
    dialog->onDealToggle(Dialog_LoginMain::LoginPage);
    Widget_Login *page = dialog->loginPage();
    auto *account = child<QLineEdit>(page, "lineEditAccount");
    auto *pwd = child<QLineEdit>(page, "lineEditPwd");
    auto *error = child<QLabel>(page, "labelError");
    // "short" has 5 characters, under the 8 needed, so the keys below have nothing they may send.
    page->setAccount(QStringLiteral("13900000001"), QStringLiteral("short"));
    QVERIFY(!child<QPushButton>(page, "btnLogin")->isEnabled());
    QTest::keyClick(pwd, Qt::Key_Return);
    QTest::keyClick(account, Qt::Key_Enter);
    // A sign-in with this password would be refused with a message, so an empty label shows that
    // none was tried.
    QCOMPARE(error->text(), QString());
    QVERIFY(dialog->isVisible());

    // Enabled: the key signs in as the button does; a wrong password is refused.
    pwd->setText(kWrongPassword);
    QTest::keyClick(pwd, Qt::Key_Return);
    QVERIFY(!error->text().isEmpty());
    QVERIFY(error->text() != kNetworkError);
    // A refusal leaves the password in its field, so a typing slip can be corrected.
    QCOMPARE(pwd->text(), kWrongPassword);
    QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedOut));

    // The right one signs in from the Enter key.
    pwd->setText(kPassword);
    QPointer<Dialog_LoginMain> held = dialog;
    QTest::keyClick(account, Qt::Key_Enter);
    QVERIFY(QTest::qWaitFor([held]() { return !held; }, 5000));
    QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedIn));
    signOut();
}

void TestLogin::resetPasswordThenSignIn()
{
    const QString phone = QStringLiteral("13900000001");
    Dialog_LoginMain *dialog = liveDialog();
    QVERIFY(dialog);
    // Other values are put on the sign-in page first, so the checks after the reset prove that the
    // number was replaced and the password was emptied.
    dialog->loginPage()->setAccount(QStringLiteral("1"), QStringLiteral("something"));
    dialog->onDealToggle(Dialog_LoginMain::ResetPage);
    Widget_ForgetPwd *page = dialog->resetPage();
    QTest::keyClicks(child<QLineEdit>(page, "lineEditAccount"), phone);
    child<CTimerButton>(page, "btnGetCode")->click();
    QCOMPARE(child<QLabel>(page, "labelError")->text(), QString());
    const QString code = m_service.smsCodeFor(phone);
    QVERIFY(!code.isEmpty());
    QTest::keyClicks(child<QLineEdit>(page, "lineEditCode"), code);
    QTest::keyClicks(child<QLineEdit>(page, "lineEditPwd"), kNewPassword);
    QTest::keyClicks(child<QLineEdit>(page, "lineEditPwdV"), kNewPassword);
    child<QPushButton>(page, "btnResetPwd")->click();
    QCOMPARE(child<QLabel>(page, "labelError")->text(), QString());
    QCOMPARE(dialog->tips()->text(), QStringLiteral("Password reset Successful"));
    QVERIFY(QTest::qWaitFor([dialog]() { return dialog->currentPage() == 0; }, 3000));
    Widget_Login *login = dialog->loginPage();
    QCOMPARE(child<QLineEdit>(login, "lineEditAccount")->text(), phone);
    // Unlike after a registration, the new password is not carried over; the author has to type
    // it, and the button stays off until then.
    QCOMPARE(child<QLineEdit>(login, "lineEditPwd")->text(), QString());
    QVERIFY(!child<QPushButton>(login, "btnLogin")->isEnabled());

    // The old password no longer signs in; the new one does.
    login->setAccount(phone, kPassword);
    child<QPushButton>(login, "btnLogin")->click();
    QVERIFY(!child<QLabel>(login, "labelError")->text().isEmpty());
    QVERIFY(dialog->isVisible());
    // From here on 13900000001 has kNewPassword for the rest of the run.
    QVERIFY(signInThroughDialog(phone, kNewPassword, true));
    QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedIn));
    signOut();
}

// The scan of a QR code cannot be played by a test, so its two outcomes are produced by hand: a
// stored session, and then the window's success signal. What follows must match a password
// sign-in.
void TestLogin::weChatSignInEndsInAfterSignInWork()
{
    QPointer<Dialog_LoginMain> dialog = liveDialog();
    QVERIFY(dialog);
    dialog->onDealToggle(Dialog_LoginMain::WeChatPage);
    QPointer<Widget_WeChatLogin> window = dialog->existingWeChatLogin();
    QVERIFY(window && window->isVisible());

    // The QR sign-in stores the session before the window reports success.
    TC_Author_Login request;
    request.phone = QStringLiteral("13900000001");
    // The job manager is given the digest, as the page would send it. The plain text is
    // kNewPassword because resetPasswordThenSignIn ran before.
    request.password = CCommonHelper::passwordDigest(kNewPassword);
    TS_Author_Login reply;
    m_jobs->author_login(request, reply, true);
    // Checked before the signal, since sig_quit only makes sense once a session exists.
    QCOMPARE(reply.head.code, 200);
    emit window->sig_quit();
    QVERIFY(!window || !window->isVisible());
    QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedIn));
    QVERIFY(m_ui->windows().bookshelf() && m_ui->windows().bookshelf()->isVisible());
    // The window and the dialog must both be deleted. The QPointers are captured by reference, so
    // the wait sees them turn null.
    QVERIFY(QTest::qWaitFor([&]() { return !window && !dialog; }, 5000));
    signOut();
}

void TestLogin::agreementOpensServicePage()
{
    Widget_Register page;
    m_openedUrls.clear();
    child<QPushButton>(&page, "btnAgreement")->click();
    // The expected address is built from the deploy settings, so it follows whatever site they
    // name. Comparing whole lists also requires that exactly one page was opened.
    QCOMPARE(m_openedUrls, QStringList{CDeploySettings::mobileWebSite() + QStringLiteral("/agreement")});
    QVERIFY(m_openedUrls.first().startsWith(QStringLiteral("http")));
}

void TestLogin::typedPasswordsNeverLogged()
{
    // With an empty record the loops below would pass without checking anything.
    QVERIFY(!g_logLines.isEmpty());
    // Matching by substring also covers the guesses in guessingShowsTheServicesPause, which are
    // kWrongPassword with a digit added.
    for (const QString &password : {kPassword, kNewPassword, kWrongPassword}) {
        for (const QString &line : qAsConst(g_logLines))
            QVERIFY2(!line.contains(password), qPrintable(line));
    }
}

void TestLogin::closeButtonQuits()
{
    Dialog_LoginMain *dialog = liveDialog();
    QVERIFY(dialog);
    // A local loop takes the place of the program's main one. Quitting the application ends the
    // loops running in its thread, and their exec() then returns the application's exit code.
    QEventLoop loop;
    // Queued rather than clicked directly, so that the click happens once the loop below is
    // running and can be ended by it.
    QTimer::singleShot(0, dialog->closeButton(), &QPushButton::click);
    // If the click does not quit, the loop ends itself after 3 seconds with 7, so the test fails
    // with a clear value instead of hanging.
    QTimer::singleShot(3000, &loop, [&loop]() { loop.exit(7); });
    QCOMPARE(loop.exec(), 0);
}

int main(int argc, char **argv)
{
    // Decided before the QApplication and QtTest exist: runNextStart creates its own QApplication,
    // of which a process may have only one, and QtTest would reject --next-start as an unknown
    // option.
    if (argc >= 3 && qstrcmp(argv[1], "--next-start") == 0)
        return runNextStart(argc, argv);
    QApplication app(argc, argv);
    TestLogin test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_login.moc"
