// The bind-phone gate against a scripted service on 127.0.0.1: its input
// rules, the code button around the count-down, refusals, an unanswered
// request and a binding that signs the author in with the reply's token.
#include <QtTest>

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include "support/ScriptedHttpServer.h"

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "manager/CPublicManager.h"
#include "remote/CInkfarnHttp.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CTimerButton.h"
#include "ui/login/Dialog_BindPhone.h"

namespace {
// Looks a widget up by its object name through the whole child tree. The result is null when no
// child has both that name and type T, and the tests use it unchecked, so these strings must stay
// equal to the object names in the form.
template<typename T>
T *child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}
} // namespace

class TestBindPhone : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void inputRules();
    void codeButtonAroundTheCountdown();
    void refusalsAndNoAnswer();
    void bindingSignsIn();
    void escapeKeepsItOpen();

private:
    QTemporaryDir m_root;
    // Qt does not take ownership of an installed translator, so it is a member and lives as long
    // as the test object.
    QTranslator m_catalogue;
    ScriptedHttpServer m_server;
    // Fetched when the test object is built; QTEST_MAIN creates the application first, so the
    // instance is taken with an application in place.
    CPublicManager *m_model = CPublicManager::getInstance();
};

// Runs once before the tests. The data root is moved to the temporary directory ahead of the
// settings and the store, and the server is started before its base address is written into the
// settings.
void TestBindPhone::initTestCase()
{
    QVERIFY(m_root.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&m_catalogue);
    QVERIFY(m_server.start());
    writeServiceSettings(m_server.baseUrl(), 3000);
    QVERIFY(CInkfarnDb::getInstance()->init());
    CQssManager::getInstance()->loadCompiledThemes();
    CQssManager::getInstance()->setStyle(Style_Light);
}

// QtTest calls this before each test function. It drops the scripted replies and recorded requests
// of the previous test, so counts start from zero, and makes every path without a reply of its own
// answer 200 with an empty object.
void TestBindPhone::init()
{
    m_server.clearScript();
    m_server.clearRequests();
    m_server.setDefaultReply(ScriptedReply::envelope(200, QJsonObject()));
}

// Types into the fields key by key, so that each character passes the input rules as a user's
// would, and watches the confirm button follow the two texts.
void TestBindPhone::inputRules()
{
    Dialog_BindPhone dialog;
    QCOMPARE(dialog.size(), QSize(372, 270));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("手机号绑定"));
    auto *phone = child<QLineEdit>(&dialog, "lineEditAccount");
    auto *code = child<QLineEdit>(&dialog, "lineEditCode");
    auto *confirm = child<QPushButton>(&dialog, "btnConfirm");
    QVERIFY(!confirm->isEnabled());
    QVERIFY(!child<QPushButton>(&dialog, "btnGetCode")->isEnabled());
    // The letters a and x are dropped, which leaves 13900000000123; the field stops at eleven
    // digits, so the last three keys have no effect.
    QTest::keyClicks(phone, QStringLiteral("13a9x00000000123"));
    QCOMPARE(phone->text(), QStringLiteral("13900000000"));
    // The b is dropped and the code field stops at six digits, so 7 and 8 are lost.
    QTest::keyClicks(code, QStringLiteral("1b2345678"));
    QCOMPARE(code->text(), QStringLiteral("123456"));
    QVERIFY(confirm->isEnabled());
    code->clear();
    QVERIFY(!confirm->isEnabled());
    QTest::keyClicks(code, QStringLiteral("7"));
    // Three digits do not make a full number, yet confirm stays enabled: its rule is looser than
    // that of the code button, which wants eleven.
    phone->setText(QStringLiteral("139"));
    QVERIFY(confirm->isEnabled());  // any non-empty phone and code
}

// Follows the code button through three states: too few digits, count-down running, count-down
// over. The server refuses the code request, which shows that the count-down does not depend on a
// successful reply.
void TestBindPhone::codeButtonAroundTheCountdown()
{
    m_server.setPathReply("/author/sendCode", ScriptedReply::envelope(500, QJsonValue::Undefined, QStringLiteral("发送太频繁")));
    Dialog_BindPhone dialog;
    dialog.show();
    auto *phone = child<QLineEdit>(&dialog, "lineEditAccount");
    auto *getCode = child<CTimerButton>(&dialog, "btnGetCode");
    // Ten digits, one short; the key typed next completes the number and enables the button.
    QTest::keyClicks(phone, QStringLiteral("1390000000"));
    QVERIFY(!getCode->isEnabled());
    QTest::keyClicks(phone, QStringLiteral("1"));
    QVERIFY(getCode->isEnabled());
    QTest::mouseClick(getCode, Qt::LeftButton);
    // Checked straight after the click without waiting, so the request has to be finished by the
    // time the click returns.
    QCOMPARE(m_server.requestCount(), 1);
    // A refused request leaves the count-down running.
    QCOMPARE(child<QLabel>(&dialog, "labelError")->text(), QStringLiteral("发送太频繁"));
    QVERIFY(getCode->timer()->isActive());
    QVERIFY(!getCode->isEnabled());
    // Replaces the last digit, giving another full number. An edit must not enable the button
    // while the count-down is still running.
    QTest::keyClick(phone, Qt::Key_Backspace);
    QTest::keyClicks(phone, QStringLiteral("2"));
    QVERIFY(!getCode->isEnabled());
    // The end of the count-down: enabled only for a full number.
    getCode->timer()->stop();
    // Back to ten digits before the time-out is signalled, so the end of the count-down finds an
    // incomplete number.
    QTest::keyClick(phone, Qt::Key_Backspace);
    // Emitted by hand after the timer was stopped, which spares the test the wait for the real
    // count-down.
    emit getCode->sig_timeout();
    QVERIFY(!getCode->isEnabled());
    QTest::keyClicks(phone, QStringLiteral("3"));
    QVERIFY(getCode->isEnabled());
}

// Confirms twice with the same input: first the service refuses, then it gives no answer. Neither
// may close the dialog.
void TestBindPhone::refusalsAndNoAnswer()
{
    Dialog_BindPhone dialog;
    dialog.show();
    auto *phone = child<QLineEdit>(&dialog, "lineEditAccount");
    auto *code = child<QLineEdit>(&dialog, "lineEditCode");
    auto *error = child<QLabel>(&dialog, "labelError");
    QTest::keyClicks(phone, QStringLiteral("13900000000"));
    QTest::keyClicks(code, QStringLiteral("111111"));
    // The message of a refusal is shown word for word, and the phone and code stay in their fields
    // for another try.
    m_server.setPathReply("/author/wxBindPhone", ScriptedReply::envelope(400, QJsonValue::Undefined, QStringLiteral("验证码错误")));
    child<QPushButton>(&dialog, "btnConfirm")->click();
    QCOMPARE(error->text(), QStringLiteral("验证码错误"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(phone->text(), QStringLiteral("13900000000"));
    QCOMPARE(code->text(), QStringLiteral("111111"));
    // Replaces the refusal scripted for this path. With the reply dropped there is no service
    // message to show, so the dialog falls back on its own network text.
    m_server.setPathReply("/author/wxBindPhone", ScriptedReply::envelope(200).dropped());
    child<QPushButton>(&dialog, "btnConfirm")->click();
    QCOMPARE(error->text(), QStringLiteral("网络异常，请稍后重试"));
    QVERIFY(dialog.isVisible());
}

// Confirms a binding that succeeds and checks that the shared model has taken over the token and
// that the dialog has closed as accepted.
void TestBindPhone::bindingSignsIn()
{
    m_model->userConf().uid = 41;
    m_model->authorInfo().uid = 41;
    // Set to false beforehand, so that the true found at the end must come from the binding. The
    // binding reply itself holds just the uid and the token.
    m_model->authorInfo().isBindWx = false;
    QJsonObject content{{QStringLiteral("uid"), 41}, {QStringLiteral("token"), QStringLiteral("tok-bound")}};
    m_server.setPathReply("/author/wxBindPhone", ScriptedReply::envelope(200, content));
    // The profile the job manager reads again after the binding.
    m_server.setPathReply("/author/info", ScriptedReply::envelope(200, QJsonObject{{QStringLiteral("uid"), 41},
                                                                                  {QStringLiteral("isBindWx"), true},
                                                                                  {QStringLiteral("isBindPhone"), true}}));
    Dialog_BindPhone dialog;
    dialog.show();
    QTest::keyClicks(child<QLineEdit>(&dialog, "lineEditAccount"), QStringLiteral("13900000001"));
    QTest::keyClicks(child<QLineEdit>(&dialog, "lineEditCode"), QStringLiteral("123456"));
    child<QPushButton>(&dialog, "btnConfirm")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(m_model->authorInfo().token, QStringLiteral("tok-bound"));
    QCOMPARE(m_model->authorInfo().uid, 41);
    QVERIFY(m_model->authorInfo().isBindWx);
    // The requests are searched for the path rather than counted, because the profile may be
    // requested as well.
    bool sawBinding = false;
    for (const RecordedRequest &request : m_server.requests())
        sawBinding = sawBinding || request.path == "/author/wxBindPhone";
    QVERIFY(sawBinding);
}

// A plain QDialog rejects on Escape. Here the key, which the line edit passes on to its parent,
// must leave the dialog open, while the title bar's close signal still rejects it.
void TestBindPhone::escapeKeepsItOpen()
{
    Dialog_BindPhone dialog;
    dialog.show();
    QTest::keyClick(child<QLineEdit>(&dialog, "lineEditAccount"), Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    emit child<CBaseTitleBar>(&dialog, "widgetTitle")->sig_close();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestBindPhone)
#include "tst_bindphone.moc"
