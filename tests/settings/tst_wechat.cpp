// WeChat sign-in and binding against the local service, with the service's
// confirmation page standing in for the scan on a phone: the QR window's
// nonces and polls, the sign-in of a user with a phone, an expired code and
// its refresh, and the binding from the settings page.
#include <QtTest>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "BookJobsServiceSession.h"
#include "manager/CJobState.h"
#include "support/ScriptedHttpServer.h"
#include "support/StoreQueries.h"
#include "../ui/uitestutil.h"

#include "db/CInkfarnDb.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "ui/app/CUiWindows.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/common/CWebPageHost.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/bookshelf/Widget_Bookshelf_Content.h"
#include "ui/bookshelf/Widget_Bookshelf_Top.h"
#include "ui/bookshelf/Widget_Setting.h"
#include "ui/login/Dialog_BindPhone.h"
#include "ui/login/Dialog_LoginMain.h"
#include "ui/login/Widget_BindWechat.h"
#include "ui/login/Widget_WeChatLogin.h"
#include "ui/common/CTimerButton.h"
#include "ui/common/CModalRunner.h"

namespace {
// Messages in order of arrival since captureLog was installed. bindFromTheSettingsPage clears the
// list and later searches it for the session token.
QStringList g_log;
// The handler that was active before captureLog; cleanupTestCase puts it back.
QtMessageHandler g_previous = nullptr;

// Keeps each message and passes on those from QtWarningMsg upwards. By Qt's numbering QtInfoMsg is
// 4 and lies above the warning's 1, so info messages are passed on too and debug ones are just
// kept.
void captureLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_log << message;
    if (type >= QtWarningMsg && g_previous)
        g_previous(type, context, message);
}

// Records every address a page host is asked to load.
class RecordingHost : public CWebPageHost
{
public:
    using CWebPageHost::CWebPageHost;
    // Shared by all hosts, in order of loading, so a test that counts entries clears it first.
    static QStringList loaded;
    // Nothing is fetched and no page is shown; the tests request the addresses themselves where
    // they need the content.
    void load(const QUrl &url) override { loaded << url.toString(); }
    void runJavaScript(const QString &) override {}
};
QStringList RecordingHost::loaded;

const char kPhone[] = "13900000033";
// Handed to the service at its start and used again for the wait in expiredCodeOffersARefresh, so
// the two stay in step. Kept short because that test sits through it.
constexpr int kQrLifetimeSecs = 3;
} // namespace

// Plays both sides of a WeChat sign-in: the app's windows on one, and on the other the person who
// confirms, through plain HTTP requests to the service's confirmation page. The two meet in the
// nonce: the window makes it and polls, confirm() posts a form under it, and the next poll brings
// the result into the model and the windows. initTestCase creates one account with a phone, and
// signedOut() takes the slots that need it back to the sign-in dialog. The windows, the model and
// the service settings are shared by all slots, so a slot that changes them affects the next ones.
class TestWeChat : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    QTemporaryDir m_serviceData;
    CLocalServiceProcess m_service;
    CUiManager *ui = nullptr;
    CPublicManager *model = nullptr;
    // The account made in initTestCase. Later tests compare with it: the sign-in by phone must end
    // on this uid, and a new WeChat user on another one.
    int m_uid = 0;
    QNetworkAccessManager m_net;

    // Runs the event loop until the reply is done and takes over its deletion. isFinished() is
    // asked first, because a signal sent before the spy existed would never be seen and the wait
    // would run its full ten seconds.
    QString finished(QNetworkReply *reply)
    {
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!reply->isFinished() && !done.wait(10000)) {
            reply->deleteLater();
            return QStringLiteral("<no answer>");
        }
        const QString page = QString::fromUtf8(reply->readAll());
        reply->deleteLater();
        return page;
    }
    // The nonce goes into the address as it stands, so a caller can append further parameters to
    // it; the sign-in test does so to try a confirmation by GET.
    QString confirmationPage(const QString &nonce)
    {
        return finished(m_net.get(QNetworkRequest(QUrl(m_service.baseUrl() + "/wx/confirm?nonce=" + nonce))));
    }
    // What the person at this machine does on the confirmation page: opens
    // it and sends one of its forms (with the page's own token); an empty
    // form only opens it.
    QString confirm(const QString &nonce, const QString &form)
    {
        const QString page = confirmationPage(nonce);
        const QRegularExpressionMatch token =
            QRegularExpression("name=\"page_token\" value=\"([^\"]+)\"").match(page);
        // A page without a token offers no form to send. The page itself is returned, so the
        // caller can read its message, for example that the code has expired.
        if (form.isEmpty() || !token.hasMatch())
            return page;
        QNetworkRequest request(QUrl(m_service.baseUrl() + "/wx/confirm"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        // The form is inserted unchanged and has to arrive percent-encoded: a password with spaces
        // is written as write%20every%20day.
        const QString body = "nonce=" + nonce + "&page_token=" + token.captured(1) + "&" + form;
        return finished(m_net.post(request, body.toUtf8()));
    }
    // A new WeChat user proves a phone without an account by its SMS code.
    QString confirmAsNewUser(const QString &nonce, const QString &phone)
    {
        // The first post makes the service issue the SMS code, which is then read from the service
        // and sent back in the second post.
        confirm(nonce, "step=sms&phone=" + phone);
        const QString code = m_service.smsCodeFor(phone);
        // The empty result contains no success message, so the caller's check fails instead of a
        // post with an empty code being tried.
        if (code.isEmpty())
            return QString();
        return confirm(nonce, "as=new&phone=" + phone + "&code=" + code);
    }
    // Logs out when a main window or a signed-in author is left from an earlier test, and then
    // waits for the sign-in dialog. The result is null when none appears within three seconds, so
    // callers that use the dialog check it first.
    Dialog_LoginMain *signedOut()
    {
        if (ui->windows().bookshelf() || model->authorInfo().uid > 0) {
            CJobManager::getInstance()->logoutReset();
            ui->windows().logOut();
        }
        QTest::qWaitFor([this]() { return ui->windows().loginDialog() != nullptr; }, 3000);
        return ui->windows().loginDialog();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid() && m_serviceData.isValid());
        CCommonHelper::setDataRoot(m_root.path());
        QVERIFY(m_service.start(m_serviceData.path(), {"--wx-qr-lifetime", QString::number(kQrLifetimeSecs)}));
        writeServiceSettings(m_service.baseUrl(), 5000);
        QVERIFY(CJobManager::getInstance()->initData());
        CQssManager::getInstance()->loadCompiledThemes();
        // Installed before the first WeChat window is opened, so that their page hosts are
        // recording ones. The host's kind, the first argument, makes no difference here.
        CWebPageHost::setFactory([](int, QWidget *parent) { return new RecordingHost(parent); });
        ui = CUiManager::getInstance();
        model = CPublicManager::getInstance();
        CSystemManager::getInstance()->isFirstRun = false;
        CSystemManager::getInstance()->userGuide = 18;
        m_uid = signInOnLocalService(m_service, QString::fromLatin1(kPhone));
        QVERIFY(m_uid > 0);
        // Installed after the first sign-in, so g_log holds nothing from the setup.
        g_previous = qInstallMessageHandler(captureLog);
    }
    void cleanupTestCase()
    {
        qInstallMessageHandler(g_previous);
        CModalRunner::clearHandler();
        // Either window may be absent, depending on where the last test stopped; deleting a null
        // pointer does nothing.
        delete ui->windows().bookshelf();
        delete ui->windows().loginDialog();
        m_service.stop();
    }

    void signInAsAUserWithAPhone()
    {
        Dialog_LoginMain *dialog = signedOut();
        QVERIFY(dialog);
        // The count of two loads further down is meant for this window alone.
        RecordingHost::loaded.clear();
        dialog->onDealToggle(Dialog_LoginMain::WeChatPage);
        // A QPointer, because the dialog deletes this window when the sign-in succeeds; it then
        // turns null, which the test checks at the end.
        QPointer<Widget_WeChatLogin> window = dialog->existingWeChatLogin();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QString("WeChat Login"));
        QCOMPARE(window->size(), QSize(636, 660));
        const QString first = window->nonce();
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(first).hasMatch());
        QVERIFY(window->pollTimer()->isActive());
        // One poll a second, so a confirmation is noticed shortly after it is given.
        QCOMPARE(window->pollTimer()->interval(), 1000);

        // Shown again: a new nonce and a new QR page; hidden: no polls.
        window->hide();
        QVERIFY(!window->pollTimer()->isActive());
        window->show();
        const QString second = window->nonce();
        QVERIFY(second != first);
        // One load for the first showing and one for the second; hiding adds none.
        QCOMPARE(RecordingHost::loaded.size(), 2);
        QVERIFY(RecordingHost::loaded.last().contains("/wx/qr?nonce=" + second));
        QVERIFY(RecordingHost::loaded.last().startsWith(m_service.baseUrl()));

        // The served QR page shows the code of the confirmation address.
        QNetworkReply *qr = m_net.get(QNetworkRequest(QUrl(RecordingHost::loaded.last())));
        QSignalSpy qrDone(qr, &QNetworkReply::finished);
        QVERIFY(qrDone.wait(5000));
        const QString qrPage = QString::fromUtf8(qr->readAll());
        QVERIFY(qrPage.contains("<svg"));
        QVERIFY(qrPage.contains("/wx/confirm?nonce=" + second));

        QSignalSpy quit(window.data(), &Widget_WeChatLogin::sig_quit);
        // With an empty form confirm() just opens the page, which offers the sign-in by phone.
        QVERIFY(confirm(second, QString()).contains("asPhone"));
        // Neither a GET nor a POST without the owner's proof signs anyone in.
        QVERIFY(!confirmationPage(second + "&as=phone&phone=" + QString::fromLatin1(kPhone)).contains("已确认登录"));
        // Three failing tries go before the good one: by GET, without a password and with a wrong
        // one. They use the same nonce, so the final success also shows that failed tries do not
        // use it up.
        QVERIFY(!confirm(second, "as=phone&phone=" + QString::fromLatin1(kPhone)).contains("已确认登录"));
        QVERIFY(!confirm(second, "as=phone&password=wrong&phone=" + QString::fromLatin1(kPhone)).contains("已确认登录"));
        QVERIFY(confirm(second, "as=phone&password=write%20every%20day&phone=" + QString::fromLatin1(kPhone))
                    .contains("已确认登录"));
        // Nothing tells the window of the confirmation; the main window appears after a later poll
        // has found it, hence the wait.
        QTRY_VERIFY_WITH_TIMEOUT(ui->windows().bookshelf(), 8000);
        // The existing account was signed in, not a new one created.
        QCOMPARE(model->authorInfo().uid, m_uid);
        QVERIFY(!window); // the sign-in dialog let it go
        QTRY_VERIFY(!ui->windows().loginDialog());
    }

    // A new WeChat user without a phone binds one before the sign-in ends.
    void newUserBindsAPhone()
    {
        Dialog_LoginMain *dialog = signedOut();
        QVERIFY(dialog);
        dialog->onDealToggle(Dialog_LoginMain::WeChatPage);
        QPointer<Widget_WeChatLogin> window = dialog->existingWeChatLogin();
        QVERIFY(window);
        QSignalSpy toggle(window.data(), &Widget_WeChatLogin::sig_toggle);
        QSignalSpy quit(window.data(), &Widget_WeChatLogin::sig_quit);
        QVERIFY(confirmAsNewUser(window->nonce(), "13900000051").contains("已确认登录"));
        // The poll's answer sends this user on to the phone page through sig_toggle, while
        // sig_quit, the end of the sign-in, must not come yet.
        QTRY_COMPARE_WITH_TIMEOUT(toggle.count(), 1, 5000);
        QCOMPARE(toggle.first().first().toInt(), 4);
        QVERIFY(quit.isEmpty());
        QVERIFY(!window->isVisible());
        QTRY_VERIFY(dialog->bindPage() && dialog->bindPage()->isVisible());
        QVERIFY(dialog->closeButton()->isHidden());
        Widget_BindWechat *page = dialog->bindPage();
        auto *phone = page->findChild<QLineEdit *>("lineEditAccount");
        auto *code = page->findChild<QLineEdit *>("lineEditCode");
        auto *getCode = page->findChild<CTimerButton *>("btnGetCode");
        auto *bind = page->findChild<QPushButton *>("btnConfirm");
        auto *error = page->findChild<QLabel *>("labelError");

        // Digits only; the code button needs eleven of them.
        QTest::keyClicks(phone, "1390000a003");
        QCOMPARE(phone->text(), QString("1390000003"));
        QVERIFY(!getCode->isEnabled());
        QTest::keyClicks(phone, "5");
        QCOMPARE(phone->text(), QString("13900000035"));
        QVERIFY(getCode->isEnabled());
        QVERIFY(!bind->isEnabled());
        // Back to ten digits and again to eleven: the button has to follow the length in both
        // directions, not just switch on once.
        QTest::keyClick(phone, Qt::Key_Backspace);
        QVERIFY(!getCode->isEnabled());
        QTest::keyClicks(phone, "5");

        // A wrong code: the service's message.
        QTest::mouseClick(getCode, Qt::LeftButton);
        QVERIFY(getCode->timer()->isActive());
        QVERIFY(!getCode->isEnabled());
        // The number becomes complete again while the countdown runs. By its length alone the
        // button would be enabled, so the countdown has to take precedence.
        QTest::keyClick(phone, Qt::Key_Backspace);
        QTest::keyClicks(phone, "5");
        QVERIFY(!getCode->isEnabled()); // never during the countdown
        const QString sms = m_service.smsCodeFor("13900000035");
        QVERIFY(!sms.isEmpty());
        // Picks a code that is certain to be wrong: should the real one be 000000, 111111 is
        // typed.
        QTest::keyClicks(code, sms == "000000" ? "111111" : "000000");
        QVERIFY(bind->isEnabled());
        QTest::mouseClick(bind, Qt::LeftButton);
        // Read directly after the click without any wait, so the binding request has to be
        // finished before the click handler returns.
        QVERIFY(!error->text().isEmpty());
        QVERIFY(!ui->windows().bookshelf());

        // A new entry removes the old error. The code sent before is then typed correctly, so one
        // wrong try must not have spent it.
        code->clear();
        QVERIFY(error->text().isEmpty());
        QTest::keyClicks(code, sms);
        QTest::mouseClick(bind, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(ui->windows().bookshelf(), 8000);
        const int uid = model->authorInfo().uid;
        // A uid of its own shows that the phone was bound to the new WeChat account rather than to
        // the one from initTestCase.
        QVERIFY(uid > 0 && uid != m_uid);
        QVERIFY(model->authorInfo().isBindWx);
        QCOMPARE(StoreQueries::scalar("select isBindWx from tb_user where uid = ?", {uid}).toInt(), 1);
        // The local store has to hold the same session as the model, since a later start signs in
        // from the stored token.
        QCOMPARE(StoreQueries::scalar("select token from tb_user where uid = ?", {uid}).toString(),
                 model->authorInfo().token);
        QTRY_VERIFY(!ui->windows().loginDialog());
    }

    void bindingPageWithoutAnswer()
    {
        Widget_BindWechat page;
        ScriptedHttpServer silent;
        QVERIFY(silent.start());
        // The connection is dropped in place of an answer, so the page meets a network failure and
        // not a refusal by the service.
        silent.setDefaultReply(ScriptedReply::envelope(200).dropped());
        writeServiceSettings(silent.baseUrl(), 1500);
        page.findChild<QLineEdit *>("lineEditAccount")->setText("13900000036");
        page.findChild<QLineEdit *>("lineEditCode")->setText("123456");
        QTest::mouseClick(page.findChild<QPushButton *>("btnConfirm"), Qt::LeftButton);
        // Put back before the comparison, because a failing QCOMPARE returns at once and would
        // leave the following tests on the silent server. The label is already set by then, as the
        // click handler waits for the request.
        writeServiceSettings(m_service.baseUrl(), 5000);
        QCOMPARE(page.findChild<QLabel *>("labelError")->text(), QString("Network error, please try again later"));
    }

    void expiredCodeOffersARefresh()
    {
        Dialog_LoginMain *dialog = signedOut();
        QVERIFY(dialog);
        dialog->onDealToggle(Dialog_LoginMain::WeChatPage);
        QPointer<Widget_WeChatLogin> window = dialog->existingWeChatLogin();
        QVERIFY(window);
        QSignalSpy quit(window.data(), &Widget_WeChatLogin::sig_quit);
        QSignalSpy toggle(window.data(), &Widget_WeChatLogin::sig_toggle);
        // Kept, since the refresh below gives the window another nonce.
        const QString expired = window->nonce();
        // Waits up to (3 + 4) * 1000 = 7000 ms: the lifetime of the code plus some room for the
        // poll that notices its end.
        QTRY_VERIFY_WITH_TIMEOUT(!window->refreshButton()->isHidden(), (kQrLifetimeSecs + 4) * 1000);
        QVERIFY(!window->pollTimer()->isActive());
        // Expiry is neither a sign-in nor a step to the phone page; the window stays open and
        // offers the refresh.
        QVERIFY(quit.isEmpty() && toggle.isEmpty());
        // The service refuses the old nonce as well, so the expiry does not rest on the window
        // alone.
        QVERIFY(confirm(expired, "as=new&phone=13900000054&code=000000").contains("二维码已失效"));

        // An answer of another code never signs in, whatever its status.
        TS_Author_PollingWx other;
        // The status and the phone flag are filled in while the head carries 400, so the head's
        // code is what has to stop this answer.
        other.head.code = 400;
        other.status = 1;
        other.isBindPhone = 1;
        window->pollingWx(other);
        QVERIFY(quit.isEmpty() && toggle.isEmpty());

        // One click has to undo the whole expired state: the button hides, a new nonce is made and
        // polling starts again.
        QTest::mouseClick(window->refreshButton(), Qt::LeftButton);
        QVERIFY(window->refreshButton()->isHidden());
        QVERIFY(window->nonce() != expired);
        QVERIFY(window->pollTimer()->isActive());
        window->close();
    }

    void bindFromTheSettingsPage()
    {
        signedOut();
        // This test signs in directly on the service and opens the main window itself, so the
        // dialog is removed first. A null pointer is harmless here.
        delete ui->windows().loginDialog();
        QVERIFY(signInOnLocalService(m_service, QStringLiteral("13900000034")) > 0);
        // The session token to search for: it must appear in none of the recorded addresses and
        // log lines.
        const QString token = model->authorInfo().token;
        CJobState::instance()->setSignInState(CJobState::SignedIn);
        QVERIFY(ui->windows().initMain());
        Widget_Bookshelf *shelf = ui->windows().bookshelf();
        QTest::mouseClick(shelf->getTop()->findChild<QPushButton *>("btn_setup"), Qt::LeftButton);
        auto *page = qobject_cast<Widget_Setting *>(shelf->getContent()->page(2));
        QVERIFY(page);
        // Both records start empty here, so what is searched later comes from the binding and not
        // from the sign-in before it.
        g_log.clear();
        RecordingHost::loaded.clear();
        QTest::mouseClick(page->findChild<QPushButton *>("btnBind"), Qt::LeftButton);
        QPointer<Widget_WeChatLogin> window = page->bindWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->mode(), int(Widget_WeChatLogin::Bind));
        // The window identifies itself to the service by a nonce of its own; using the session
        // token for that would put it into the page address.
        QVERIFY(window->nonce() != token);
        QVERIFY(!RecordingHost::loaded.isEmpty());
        for (const QString &address : RecordingHost::loaded)
            QVERIFY(!address.contains(token));

        QSignalSpy bound(window.data(), &Widget_WeChatLogin::sig_bind);
        // For a nonce opened from a signed-in session the page offers the binding form, where the
        // sign-in test gets the phone form.
        QVERIFY(confirm(window->nonce(), QString()).contains("id=\"bind\""));
        QVERIFY(confirm(window->nonce(), "as=bind").contains("已绑定微信"));
        // The result arrives with a poll. The window then hides itself and the settings page
        // changes its button, so both can be checked directly afterwards.
        QTRY_COMPARE_WITH_TIMEOUT(bound.count(), 1, 5000);
        QCOMPARE(bound.first().first().toBool(), true);
        QVERIFY(!window->isVisible());
        auto *bind = page->findChild<QPushButton *>("btnBind");
        QCOMPARE(bind->text(), QString("Binded"));
        QVERIFY(!bind->isEnabled());
        QVERIFY(model->authorInfo().isBindWx);
        // The binding has to reach the local store too, not merely the author data in memory.
        QCOMPARE(StoreQueries::scalar("select isBindWx from tb_user where uid = ?", {model->authorInfo().uid}).toInt(), 1);
        // The service says so too.
        TC_Author_Info request;
        TS_Author_Info info;
        // Asks the service afresh, so the flag is confirmed by its own records and not by what the
        // app remembers.
        CJobManager::getInstance()->author_info(request, info);
        QVERIFY(info.isBindWx);
        // The session token went into no address and no log line.
        for (const QString &line : qAsConst(g_log))
            QVERIFY2(!line.contains(token), qPrintable(line));
        // The service writes this log in its data folder; it is searched as raw bytes, hence the
        // token in UTF-8.
        const QString serviceLog = m_serviceData.filePath("service.log");
        QFile file(serviceLog);
        if (file.open(QIODevice::ReadOnly))
            QVERIFY(!file.readAll().contains(token.toUtf8()));
    }

    // The phone gate after sign-in binds through the service's own binding.
    void bindPhoneDialogOnTheService()
    {
        Dialog_LoginMain *login = signedOut();
        QVERIFY(login);
        login->onDealToggle(Dialog_LoginMain::WeChatPage);
        QPointer<Widget_WeChatLogin> window = login->existingWeChatLogin();
        QVERIFY(window);
        QVERIFY(confirmAsNewUser(window->nonce(), "13900000052").contains("已确认登录"));
        // The account has no phone yet, so the sign-in stops at the phone page. By then the poll
        // has already put the account's uid and token into the model, and both are read next.
        QTRY_VERIFY_WITH_TIMEOUT(login->bindPage() && login->bindPage()->isVisible(), 5000);
        const int uid = model->authorInfo().uid;
        QVERIFY(uid > 0 && uid != m_uid);
        // Kept for comparison: binding a phone has to replace the session.
        const QString wxToken = model->authorInfo().token;

        Dialog_BindPhone dialog;
        // show() returns at once, unlike exec(), so the test can go on to type into the dialog.
        dialog.show();
        auto *phone = dialog.findChild<QLineEdit *>("lineEditAccount");
        auto *code = dialog.findChild<QLineEdit *>("lineEditCode");
        auto *confirmButton = dialog.findChild<QPushButton *>("btnConfirm");
        auto *error = dialog.findChild<QLabel *>("labelError");
        QTest::keyClicks(phone, "13900000037");
        QTest::mouseClick(dialog.findChild<CTimerButton *>("btnGetCode"), Qt::LeftButton);
        const QString sms = m_service.smsCodeFor("13900000037");
        QVERIFY(!sms.isEmpty());
        // A wrong code: the service refuses, the dialog stays.
        QTest::keyClicks(code, sms == "000000" ? "111111" : "000000");
        confirmButton->click();
        QVERIFY(!error->text().isEmpty());
        // Rejected is also the result of a dialog that was never finished, so this line alone
        // would not tell it from a closed one; the visibility check below does.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.isVisible());

        code->clear();
        QTest::keyClicks(code, sms);
        confirmButton->click();
        // After the right code the dialog finishes by itself, within the click.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(error->text().isEmpty());
        // The same author, a new session, and the service now knows the phone.
        QCOMPARE(model->authorInfo().uid, uid);
        // The uid stays while the token changes; the check after it makes sure that the new token,
        // not the old one, is in the store.
        QVERIFY(model->authorInfo().token != wxToken);
        QVERIFY(model->authorInfo().isBindWx);
        QVERIFY(model->authorInfo().isBindPhone);
        QCOMPARE(StoreQueries::scalar("select token from tb_user where uid = ?", {uid}).toString(),
                 model->authorInfo().token);
        TC_Author_Info request;
        TS_Author_Info info;
        // The last word is the service's: it must now report a phone for this session.
        CJobManager::getInstance()->author_info(request, info);
        QCOMPARE(info.head.code, 200);
        QVERIFY(info.isBindPhone);
    }

    // A phone-less WeChat account that signs in with its kept session meets
    // the phone gate; closing it signs the author out, and the sign-in
    // dialog returns after the deferral.
    void phoneGateAfterSignIn()
    {
        Dialog_LoginMain *login = signedOut();
        QVERIFY(login);
        login->onDealToggle(Dialog_LoginMain::WeChatPage);
        QPointer<Widget_WeChatLogin> window = login->existingWeChatLogin();
        QVERIFY(window);
        QVERIFY(confirmAsNewUser(window->nonce(), "13900000053").contains("已确认登录"));
        // The phone-less account's session arrives with the poll's answer.
        QTRY_VERIFY_WITH_TIMEOUT(model->authorInfo().uid > 0 && model->authorInfo().uid != m_uid, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(login->bindPage() && login->bindPage()->isVisible(), 5000);
        const int uid = model->authorInfo().uid;
        // The stored token is what loadUserData can sign in with below, so the test makes sure
        // that it is there.
        QVERIFY(!StoreQueries::scalar("select token from tb_user where uid = ?", {uid}).toString().isEmpty());

        CSystemManager::getInstance()->isFirstRun = false;
        model->systemConf().pwdLockType = 0;
        // Put back to not signed in, while the stored session stays, so that loadUserData starts
        // as it would for a returning user.
        CJobState::instance()->setSignInState(CJobState::NotSignedIn);
        int gates = 0;
        // Answers each dialog with Rejected, as if it were closed, and counts the phone gates
        // among them; another dialog does not raise the count.
        CModalRunner::setHandler([&](QDialog *dialog) {
            if (qobject_cast<Dialog_BindPhone *>(dialog)) {
                ++gates;
                // The profile the service gave: no phone yet.
                return int(QDialog::Rejected);
            }
            return int(QDialog::Rejected);
        });
        // The gate runs inside this call, so the handler can be cleared and the count compared as
        // soon as it returns.
        QVERIFY(CJobManager::getInstance()->loadUserData());
        CModalRunner::clearHandler();
        QCOMPARE(gates, 1);
        QVERIFY(!model->authorInfo().isBindPhone);
        // The sign-in dialog comes back later, from the event loop, so it is waited for; the main
        // window has to be gone as well.
        QTRY_VERIFY_WITH_TIMEOUT(ui->windows().loginDialog() && ui->windows().loginDialog()->isVisible(), 5000);
        QTRY_VERIFY(!ui->windows().bookshelf());
    }
};

QTEST_MAIN(TestWeChat)
#include "tst_wechat.moc"
