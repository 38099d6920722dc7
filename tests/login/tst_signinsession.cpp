// Who is signed in is never in doubt: an answer acts only on the session its
// request was sent in. An automatic sign-in on a day the service publishes
// newer word lists keeps its session, a session the service ends later signs
// the author out; a sign-in whose session ends while it runs stops at the
// sign-in dialog; a slow answer of the first author changes nothing for the
// second. Against the local writing service on 127.0.0.1 and, where an answer
// has to be slow, the scripted loopback server.
#include <QtTest>

#include "support/LocalServiceSession.h"
#include "support/OpenRequests.h"
#include "support/ScriptedHttpServer.h"
#include "support/Waits.h"

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "manager/CJobManager.h"
#include "manager/CJobNotifier.h"
#include "manager/CJobState.h"
#include "manager/CPublicManager.h"
#include "remote/CInkfarnHttp.h"
#include "ui/app/CUiWindows.h"
#include "ui/app/CUiManager.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/common/CModalRunner.h"
#include "ui/login/Dialog_LoginMain.h"
#include "ui/login/Widget_Login.h"

#include <QDialog>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString kPassword = QStringLiteral("write every day");
const QString kOwnWords = QStringLiteral("本作者的词、另一个词");
// What the local service says to a token it no longer knows.
const QString kEndedSession = QStringLiteral("登录已失效，请重新登录");
const QString kNoSession = QStringLiteral("请先登录");
constexpr int kSlowAnswerMs = 8000;

int scalar(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

bool exec(const QString &sql)
{
    return QSqlQuery(QSqlDatabase::database()).exec(sql);
}

ScriptedReply loginAnswer(int uid)
{
    return ScriptedReply::envelope(
        200, QJsonObject{{QStringLiteral("uid"), uid}, {QStringLiteral("token"), QStringLiteral("token-%1").arg(uid)}});
}

ScriptedReply profileAnswer(int uid)
{
    return ScriptedReply::envelope(200, QJsonObject{{QStringLiteral("author_name"), QStringLiteral("作者%1").arg(uid)},
                                                   {QStringLiteral("isBindPhone"), true},
                                                   {QStringLiteral("level_id"), 1}});
}

} // namespace

class TestSignInSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void automaticSignInWithNewerWordListsKeepsItsSession();
    void sessionEndedDuringSignInStopsIt();
    void slowAnswerOfFirstAuthorLeavesTheSecondAlone();
    void cleanupTestCase();

private:
    int registerAndLogin(const QString &phone);
    void endProgramRun();
    bool signInScripted(int uid);
    bool signInDialogShown() const;
    QString signInReason() const;
    int successfulSynEnds() const;

    QTemporaryDir m_root;
    LocalServiceSession m_service;
    ScriptedHttpServer m_scripted;
    CJobManager *m_jobs = nullptr;
    CPublicManager *m_model = nullptr;
    CUiManager *m_ui = nullptr;
    std::unique_ptr<QSignalSpy> m_signedOut;
    std::unique_ptr<QSignalSpy> m_synEnded;
    std::unique_ptr<OpenRequests> m_open;
};

void TestSignInSession::initTestCase()
{
    QVERIFY(m_root.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    // The service's sensitive-word lists are newer than any this store holds.
    QFile seed(QStringLiteral(INKFARN_SERVICE_SEED));
    QVERIFY(seed.open(QIODevice::ReadOnly));
    QJsonObject dictionaries = QJsonDocument::fromJson(seed.readAll()).object();
    QJsonObject words = dictionaries.value(QStringLiteral("sensitiveWords")).toObject();
    words.insert(QStringLiteral("version"), 9);
    dictionaries.insert(QStringLiteral("sensitiveWords"), words);
    QFile published(QDir(m_service.dataDir()).filePath(QStringLiteral("dictionaries.json")));
    QVERIFY(published.open(QIODevice::WriteOnly));
    published.write(QJsonDocument(dictionaries).toJson());
    published.close();
    QVERIFY(m_service.start(5000));
    QVERIFY(m_scripted.start());

    CModalRunner::setHandler([](QDialog *) { return int(QDialog::Accepted); });
    m_jobs = CJobManager::getInstance();
    m_model = CPublicManager::getInstance();
    m_ui = CUiManager::getInstance();
    m_open.reset(new OpenRequests);
    m_signedOut.reset(new QSignalSpy(CJobNotifier::instance(), &CJobNotifier::sig_signedOut));
    m_synEnded.reset(new QSignalSpy(CJobNotifier::instance(), &CJobNotifier::sig_synEnded));
    QVERIFY(CInkfarnDb::getInstance()->init());
}

void TestSignInSession::cleanupTestCase()
{
    m_service.stop();
}

int TestSignInSession::registerAndLogin(const QString &phone)
{
    TC_Author_SendCode codeRequest;
    codeRequest.phone = phone;
    TS_Author_SendCode codeReply;
    m_jobs->author_sendCode(codeRequest, codeReply);
    if (codeReply.head.code != 200)
        return -1;
    TC_Author_Register registration;
    registration.phone = phone;
    registration.code = m_service.smsCodeFor(phone);
    registration.password = CCommonHelper::passwordDigest(kPassword);
    TS_Author_Register registered;
    m_jobs->author_register(registration, registered);
    if (registered.head.code != 200)
        return -2;
    TC_Author_Login login;
    login.phone = phone;
    login.password = CCommonHelper::passwordDigest(kPassword);
    TS_Author_Login signedIn;
    m_jobs->author_login(login, signedIn, true);
    return signedIn.head.code == 200 ? signedIn.uid : -3;
}

// What the end of the program leaves: the store, and nothing in memory.
void TestSignInSession::endProgramRun()
{
    CInkfarnHttp::getInstance()->setToken(QString());
    m_model->authorInfo() = TS_Author_Info();
    m_model->userConf() = T_UserConf();
    m_model->sensitiveWordEngine()->forgetAuthor();
    CJobState::instance()->setSignInState(CJobState::NotSignedIn);
}

bool TestSignInSession::signInScripted(int uid)
{
    m_scripted.setPathReply("/author/login", loginAnswer(uid));
    m_scripted.setPathReply("/author/info", profileAnswer(uid));
    TC_Author_Login login;
    login.phone = QStringLiteral("139000%1").arg(uid, 5, 10, QLatin1Char('0'));
    login.password = CCommonHelper::passwordDigest(kPassword);
    TS_Author_Login reply;
    m_jobs->author_login(login, reply, true);
    return reply.head.code == 200 && m_model->authorInfo().uid == uid;
}

bool TestSignInSession::signInDialogShown() const
{
    return m_ui->windows().loginDialog() && m_ui->windows().loginDialog()->isVisible();
}

QString TestSignInSession::signInReason() const
{
    Dialog_LoginMain *dialog = m_ui->windows().loginDialog();
    QLabel *message = dialog && dialog->loginPage()
                          ? dialog->loginPage()->findChild<QLabel *>(QStringLiteral("labelError"))
                          : nullptr;
    return message ? message->text() : QString();
}

int TestSignInSession::successfulSynEnds() const
{
    int ends = 0;
    for (const QList<QVariant> &end : *m_synEnded)
        ends += end.value(0).toBool() ? 1 : 0;
    return ends;
}

void TestSignInSession::automaticSignInWithNewerWordListsKeepsItsSession()
{
    const QString phone = QStringLiteral("13800000031");
    const int uid = registerAndLogin(phone);
    QVERIFY2(uid > 0, qPrintable(QString::number(uid)));
    // The author's own words reach the service.
    TC_Sensitive_Edit edit;
    edit.words = kOwnWords;
    m_jobs->sensitive_edit(edit);
    QTRY_COMPARE_WITH_TIMEOUT(scalar(QStringLiteral("select count(*) from tb_job where uid = ?"), {uid}), 0, 10000);

    // The next start: this computer remembers the author, its lists are older
    // than the service's and it has lost the author's own list.
    endProgramRun();
    QVERIFY(exec(QStringLiteral("update tb_sys set sensitiveVersion = 1")));
    QVERIFY(exec(QStringLiteral("delete from tb_sensitive_words where type = 2")));
    QCOMPARE(scalar(QStringLiteral("select lastUid from tb_sys")), uid);
    m_signedOut->clear();
    m_synEnded->clear();

    QVERIFY(m_jobs->initData());
    QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedIn));
    QCOMPARE(m_model->authorInfo().uid, uid);
    QVERIFY(m_ui->windows().bookshelf());
    // The own list comes once the session is there, and the first
    // synchronisation ends.
    QTRY_COMPARE_WITH_TIMEOUT(m_model->sensitiveWordEngine()->customWordsText(), kOwnWords, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(successfulSynEnds() >= 1, 15000);
    QVERIFY(m_open->waitUntilNoneOpen());
    QCOMPARE(m_signedOut->count(), 0);
    QVERIFY(!signInDialogShown());
    QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedIn));
    QCOMPARE(m_model->synData().sensitiveVersion, 9);

    // The password is reset on another computer: every session ends there,
    // and the next request of this one signs the author out.
    TC_Author_SendCode codeRequest;
    codeRequest.phone = phone;
    TS_Author_SendCode codeReply;
    m_jobs->author_sendCode(codeRequest, codeReply);
    QCOMPARE(codeReply.head.code, 200);
    TC_Author_EditPwd reset;
    reset.phone = phone;
    reset.code = m_service.smsCodeFor(phone);
    reset.password = CCommonHelper::passwordDigest(QStringLiteral("a new one 2026"));
    TS_Author_EditPwd resetReply;
    m_jobs->author_editPass(reset, resetReply);
    QCOMPARE(resetReply.head.code, 200);
    QCOMPARE(m_signedOut->count(), 0);

    m_jobs->beginManualSyn(true);
    QTRY_COMPARE_WITH_TIMEOUT(CJobState::instance()->signInState(), int(CJobState::SignedOut), 10000);
    QTRY_VERIFY(!m_ui->windows().bookshelf());
    QVERIFY(signInDialogShown());
    QCOMPARE(m_signedOut->count(), 1);
    QCOMPARE(signInReason(), kEndedSession);
    QVERIFY(!CJobState::instance()->isSynRunning());
    QVERIFY(m_open->waitUntilNoneOpen());
}

void TestSignInSession::sessionEndedDuringSignInStopsIt()
{
    m_scripted.clearScript();
    m_scripted.clearRequests();
    writeServiceSettings(m_scripted.baseUrl(), 5000);
    // Signed out, as the case before leaves it (run alone: signed out here).
    if (!signInDialogShown()) {
        m_jobs->logoutReset();
        m_ui->windows().logOut();
    }
    QVERIFY(signInDialogShown());
    QVERIFY(signInScripted(501));
    m_signedOut->clear();

    // The sign-in's profile request is slow; meanwhile a request of the new
    // session is answered that the service no longer knows it.
    m_scripted.setPathReply("/author/info", profileAnswer(501).withDelay(1000));
    m_scripted.setPathReply("/forum/htmlRed", ScriptedReply::envelope(300, QJsonValue::Undefined, kNoSession));
    QTimer::singleShot(100, this, []() {
        T_Http_Custom tag;
        tag.jobType = 7;
        CInkfarnHttp::getInstance()->forum_htmlRed_asyn(tag);
    });
    QVERIFY(m_jobs->loadUserData());

    QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedOut));
    QVERIFY(waits::nothingHappensFor(500, [this] { return m_ui->windows().bookshelf() != nullptr; },
                                     "the bookshelf of a sign-in whose session ended"));
    QVERIFY(signInDialogShown());
    QCOMPARE(m_signedOut->count(), 1);
    QCOMPARE(signInReason(), kNoSession);
    QVERIFY(m_open->waitUntilNoneOpen());
}

void TestSignInSession::slowAnswerOfFirstAuthorLeavesTheSecondAlone()
{
    m_scripted.clearScript();
    m_scripted.clearRequests();
    writeServiceSettings(m_scripted.baseUrl(), 5000);
    // The first author's change list is answered late, and then with 300.
    m_scripted.setPathReply("/synchronization/synBookData",
                            ScriptedReply::envelope(300, QJsonValue::Undefined, kNoSession).withDelay(kSlowAnswerMs));
    int firstAuthorAnswers = 0;
    QMetaObject::Connection counting =
        connect(CInkfarnHttp::getInstance(), &CHttpBase::sigGetAsynData, this, [&](QNetworkReply *reply) {
            firstAuthorAnswers += reply->request().rawHeader("token") == "token-601"
                                  && reply->url().path().endsWith(QLatin1String("/synchronization/synBookData"));
        });

    QVERIFY(signInScripted(601));
    m_signedOut->clear();
    m_synEnded->clear();
    QVERIFY(m_jobs->loadUserData());
    QVERIFY(m_ui->windows().bookshelf());
    QTRY_VERIFY(CJobState::instance()->isSynRunning());
    QTRY_VERIFY_WITH_TIMEOUT(
        [this] {
            for (const RecordedRequest &request : m_scripted.requests())
                if (request.path == "/synchronization/synBookData")
                    return true;
            return false;
        }(),
        5000);

    // Sign-out and sign-in as another author while that answer is on its way.
    m_jobs->logoutReset();
    m_ui->windows().logOut();
    QVERIFY(!CJobState::instance()->isSynRunning());
    m_scripted.setPathReply("/synchronization/synBookData", ScriptedReply::envelope(200));
    QVERIFY(signInScripted(602));
    QVERIFY(m_jobs->loadUserData());
    QVERIFY(m_ui->windows().bookshelf());
    QTRY_VERIFY_WITH_TIMEOUT(successfulSynEnds() >= 1, 10000);
    QCOMPARE(firstAuthorAnswers, 0);  // the case needs the answer still on its way

    QTRY_VERIFY_WITH_TIMEOUT(firstAuthorAnswers >= 1, kSlowAnswerMs + 5000);
    QVERIFY(m_open->waitUntilNoneOpen());
    disconnect(counting);
    QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedIn));
    QCOMPARE(m_model->authorInfo().uid, 602);
    QVERIFY(m_ui->windows().bookshelf());
    QVERIFY(!signInDialogShown());
    // The first author signed out from the settings; nothing signalled a
    // sign-out since.
    QCOMPARE(m_signedOut->count(), 0);

    // The second author's session goes on: its next synchronisation ends too.
    const int endsBefore = successfulSynEnds();
    m_jobs->beginManualSyn(false);
    QTRY_VERIFY_WITH_TIMEOUT(successfulSynEnds() > endsBefore, 10000);
    QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedIn));
}

QTEST_MAIN(TestSignInSession)
#include "tst_signinsession.moc"
