// Start-up, registration, sign-in, the queued profile edit and sign-out,
// end to end against the local writing service run as a real process on
// 127.0.0.1 with its own temporary data folder.
#include <QtTest>

#include "JobTestSupport.h"
#include "manager/CJobState.h"
#include "support/LocalServiceSession.h"
#include "support/OpenRequests.h"
#include "support/ScriptedHttpServer.h"
#include "support/Waits.h"

#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "ui/app/CUiWindows.h"
#include "ui/app/CUiManager.h"
#include "remote/CInkfarnHttp.h"
#include "ui/common/CModalRunner.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString kPassword = QStringLiteral("write every day");

int scalar(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

} // namespace

class TestJobSignIn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startUpWithoutAuthorShowsSignIn();
    void registerAndSignIn();
    void dictionariesAreNotFetchedAgainWhenCurrent();
    void queuedProfileEditSurvivesServiceOutage();
    void headImageIsKeptUnderItsDigest();
    void signOutAndInAsAnotherAuthorLeavesNoCrossTalk();
    void cleanupTestCase();

private:
    int registerAndLogin(const QString &phone);
    int dictionaryReplies() const;

    QTemporaryDir m_root;
    LocalServiceSession m_service;
    CJobManager *m_jobs = nullptr;
    CPublicManager *m_model = nullptr;
    CUiManager *m_ui = nullptr;
    QList<int> m_replyTypes;  // job types of the asynchronous replies seen
    int m_firstAuthor = 0;
    std::unique_ptr<OpenRequests> m_open;
};

void TestJobSignIn::initTestCase()
{
    QVERIFY(m_root.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    // The service publishes lists newer than those a new store holds
    // (categories 1, sensitive words 3, names 1).
    QFile seed(QStringLiteral(INKFARN_SERVICE_SEED));
    QVERIFY(seed.open(QIODevice::ReadOnly));
    QJsonObject dictionaries = QJsonDocument::fromJson(seed.readAll()).object();
    const QList<QPair<QString, int>> newer = {{QStringLiteral("categories"), 2},
                                              {QStringLiteral("sensitiveWords"), 4},
                                              {QStringLiteral("nameData"), 2}};
    for (const auto &list : newer) {
        QJsonObject section = dictionaries.value(list.first).toObject();
        section.insert(QStringLiteral("version"), list.second);
        dictionaries.insert(list.first, section);
    }
    QFile published(QDir(m_service.dataDir()).filePath(QStringLiteral("dictionaries.json")));
    QVERIFY(published.open(QIODevice::WriteOnly));
    published.write(QJsonDocument(dictionaries).toJson());
    published.close();

    QVERIFY(m_service.start(3000));
    // Every dialog the sign-in shows is accepted at once.
    CModalRunner::setHandler([](QDialog *) { return int(QDialog::Accepted); });

    m_jobs = CJobManager::getInstance();
    m_model = CPublicManager::getInstance();
    m_ui = CUiManager::getInstance();
    m_open.reset(new OpenRequests);
    connect(CInkfarnHttp::getInstance(), &CHttpBase::sigGetAsynData, this,
            [this](QNetworkReply *reply) {
                T_Http_Custom tag;
                tag.setUserData(QString::fromLatin1(reply->request().rawHeader("userdata")));
                m_replyTypes << tag.jobType;
            });
}

void TestJobSignIn::cleanupTestCase()
{
    m_service.stop();
}

int TestJobSignIn::dictionaryReplies() const
{
    return m_replyTypes.count(2002) + m_replyTypes.count(2004) + m_replyTypes.count(2005)
           + m_replyTypes.count(2009);
}

void TestJobSignIn::startUpWithoutAuthorShowsSignIn()
{
    QVERIFY(m_jobs->initData());
    QCOMPARE(m_model->authorInfo().uid, 0);
    QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedOut));
    QVERIFY(m_ui->windows().loginDialog());
    // The service's lists are newer than an empty store: they are fetched,
    // all but the author's own list, which waits for a signed-in author.
    QVERIFY(QTest::qWaitFor([this] { return dictionaryReplies() >= 4; }, 10000));
    // Every answer has landed before the next case counts.
    QVERIFY(m_open->waitUntilNoneOpen());
}

int TestJobSignIn::registerAndLogin(const QString &phone)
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
    if (registered.head.code != 200 || registered.uid <= 0)
        return -2;

    TC_Author_Login login;
    login.phone = phone;
    login.password = CCommonHelper::passwordDigest(kPassword);
    TS_Author_Login signedIn;
    m_jobs->author_login(login, signedIn, true);
    if (signedIn.head.code != 200 || signedIn.uid != registered.uid)
        return -3;
    return signedIn.uid;
}

void TestJobSignIn::registerAndSignIn()
{
    const int uid = registerAndLogin(QStringLiteral("13800000001"));
    QVERIFY2(uid > 0, qPrintable(QString::number(uid)));
    m_firstAuthor = uid;
    QCOMPARE(m_model->authorInfo().uid, uid);
    QVERIFY(!m_model->authorInfo().token.isEmpty());
    QVERIFY(!m_model->authorInfo().uniqueCode.isEmpty());

    // The author row, its settings rows and the remembered sign-in.
    QCOMPARE(scalar(QStringLiteral("select count(*) from tb_user where uid = ?"), {uid}), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from tb_creation_conf where uid = ?"), {uid}), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from tb_system_conf where uid = ?"), {uid}), 1);
    QCOMPARE(scalar(QStringLiteral("select lastUid from tb_sys")), uid);

    const int listsBefore = m_replyTypes.count(2004);
    QVERIFY(m_jobs->loadUserData());
    QCOMPARE(CJobState::instance()->signInState(), int(CJobState::SignedIn));
    QCOMPARE(m_model->userConf().uid, uid);
    // Now that the author's session is there, the own list is asked for.
    QVERIFY(QTest::qWaitFor([&] { return m_replyTypes.count(2004) == listsBefore + 1; }, 10000));
    // The queue timer runs from sign-in on.
    QVERIFY(m_jobs->syncTimer()->isActive());
    QCOMPARE(m_jobs->syncTimer()->interval(), CJobManager::kSyncIntervalMs);
    // A sign-in through the dialog reports usage flag 1 once.
    QCOMPARE(m_model->clientStatistics().uvList.value(0), QStringLiteral("1"));
    // A second call in the same sign-in loads nothing again.
    QVERIFY(m_jobs->loadUserData());
}

void TestJobSignIn::dictionariesAreNotFetchedAgainWhenCurrent()
{
    // The answers raised the stored versions to the service's.
    const TS_SynchronizaTion_SynData &stored = m_model->synData();
    QCOMPARE(stored.cateVersion, 2);
    QCOMPARE(stored.sensitiveVersion, 4);
    QCOMPARE(stored.peopleNameDataVersion, 2);
    QCOMPARE(scalar(QStringLiteral("select cateVersion from tb_sys")), 2);
    QCOMPARE(scalar(QStringLiteral("select sensitiveVersion from tb_sys")), 4);
    QCOMPARE(scalar(QStringLiteral("select peopleNameVersion from tb_sys")), 2);
    QVERIFY(m_model->cateData().male && m_model->cateData().male->count > 0);
    // The level table too: stored, with its version, and in the manager's
    // table that the level cards read.
    QCOMPARE(stored.levelVersion, 1);
    QCOMPARE(scalar(QStringLiteral("select levelVersion from tb_sys")), 1);
    QVERIFY(scalar(QStringLiteral("select count(*) from tb_level")) >= 3);
    CSystemManager *system = CSystemManager::getInstance();
    QCOMPARE(system->getLevelName(2), QStringLiteral("小有所成"));
    QCOMPARE(system->getLevelScore(3), 500);

    const int before = dictionaryReplies();
    TS_SynchronizaTion_SynData versions = stored;
    QCOMPARE(CSystemManager::getInstance()->initSysData(versions), 200);
    QVERIFY(waits::nothingHappensFor(
        500, [&] { return dictionaryReplies() != before; }, "a list fetched again though its version is stored"));
    // The tree comes from the store instead.
    QVERIFY(m_model->cateData().male && m_model->cateData().male->count > 0);
    QCOMPARE(m_model->cateData().version, stored.cateVersion);
}

void TestJobSignIn::queuedProfileEditSurvivesServiceOutage()
{
    const int uid = m_firstAuthor;
    m_service.stop();

    TC_Author_Update edit;
    edit.author_name = QStringLiteral("离线写的笔名");
    edit.sex = QStringLiteral("2");
    TS_Author_Update editReply;
    m_jobs->author_updateAuthor(edit, editReply);
    QCOMPARE(m_model->authorInfo().authorName, edit.author_name);
    QCOMPARE(JobRows::count(uid), 1);
    T_JobData queued;
    QSqlQuery query(QSqlDatabase::database());
    QVERIFY(query.exec(QStringLiteral("select jobId from tb_job")) && query.next());
    queued = JobRows::read(query.value(0).toInt());
    QCOMPARE(queued.jobType, 2);
    QVERIFY(queued.content.contains(edit.author_name));

    // While the service is away a manual synchronisation sends it in vain
    // and the job stays.
    OpenRequests attempts;
    m_jobs->beginManualSyn(false);
    QTRY_VERIFY(attempts.started() > 0);
    QVERIFY(attempts.waitUntilNoneOpen());
    QCOMPARE(JobRows::count(uid), 1);

    QVERIFY(m_service.startAgain());
    m_jobs->beginManualSyn(false);
    QVERIFY(QTest::qWaitFor([uid] { return JobRows::count(uid) == 0; }, 10000));

    TC_Author_Info request;
    request.custom.jobType = JobType::UserEdit;
    TS_Author_Info profile;
    m_jobs->author_info(request, profile);
    QCOMPARE(profile.head.code, 200);
    QCOMPARE(profile.authorName, edit.author_name);
    QCOMPARE(profile.sex, edit.sex);
}

void TestJobSignIn::headImageIsKeptUnderItsDigest()
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString chosen = QDir(m_service.dataDir()).filePath(QStringLiteral("me.png"));
    QVERIFY(picture.save(chosen));
    QFile file(chosen);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString expected = CCommonHelper::appDirPath() + QStringLiteral("/data/img/")
                             + CCommonHelper::byteArrayMd5(bytes) + QStringLiteral(".png");

    TC_Author_UploadImg upload;
    upload.imgPath = chosen;
    CCommonHelper::imageToDataUri(chosen, upload.img);
    QVERIFY(upload.img.startsWith(QStringLiteral("data:image/png;base64,")));
    T_Author_uoloadImg reply;
    m_jobs->author_uploadimg(upload, reply);
    QCOMPARE(reply.head.code, 200);
    QCOMPARE(m_model->authorInfo().localHeadImg, expected);
    QFile copy(expected);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), bytes);
    copy.close();
    QVERIFY(!m_model->authorInfo().headImgUrl.isEmpty());

    // A file left short under that name by an earlier write is not trusted:
    // it is written again whole.
    QVERIFY(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
    copy.write(bytes.left(5));
    copy.close();
    m_model->authorInfo().localHeadImg.clear();
    T_Author_uoloadImg again;
    m_jobs->author_uploadimg(upload, again);
    QCOMPARE(m_model->authorInfo().localHeadImg, expected);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), bytes);
    copy.close();

    // A copy that cannot be written is not taken as the head picture.
    QVERIFY(QFile::remove(expected));
    QVERIFY(QDir().mkpath(expected));
    m_model->authorInfo().localHeadImg.clear();
    T_Author_uoloadImg blocked;
    m_jobs->author_uploadimg(upload, blocked);
    QVERIFY(m_model->authorInfo().localHeadImg.isEmpty());
    QVERIFY(QDir(expected).removeRecursively());
}

void TestJobSignIn::signOutAndInAsAnotherAuthorLeavesNoCrossTalk()
{
    const int first = m_firstAuthor;
    // A change of the first author still waits in the queue at sign-out.
    T_Http_Custom late;
    late.uid = first;
    late.jobType = JobType::UserEdit;
    QVERIFY(CInkfarnDb::getInstance()->addJob(
        late, QStringLiteral("{\"sex\":\"1\",\"name\":\"first author late\"}"),
        int(CCommonHelper::currentServerTime()), 0));
    QCOMPARE(JobRows::count(first), 1);
    // The first author's own sensitive words.
    TC_Sensitive_Edit words;
    words.words = QStringLiteral("甲作者的词、第二个词");
    m_jobs->sensitive_edit(words);
    QCOMPARE(m_model->sensitiveWordEngine()->customWordsText(), words.words);
    QVERIFY(QTest::qWaitFor([first] { return JobRows::count(first) == 1; }, 5000));

    m_jobs->logoutReset();
    m_ui->windows().logOut();
    QCOMPARE(m_model->authorInfo().uid, 0);
    QVERIFY(m_model->authorInfo().token.isEmpty());
    QCOMPARE(m_model->userConf().uid, 0);
    QCOMPARE(scalar(QStringLiteral("select lastUid from tb_sys")), 0);
    m_jobs->onSynTimer();  // nobody signed in: nothing is sent

    const int second = registerAndLogin(QStringLiteral("13800000002"));
    QVERIFY2(second > 0 && second != first, qPrintable(QString::number(second)));
    // This author chose to start with the session: from now on the auto-run
    // program does it.
    T_SystemConf startsWithSession = m_model->systemConf();
    startsWithSession.isAutoOpen = 1;
    QVERIFY(CInkfarnDb::getInstance()->updateSystemConf(startsWithSession, second));
    QVERIFY(m_jobs->loadUserData());
    QCOMPARE(m_model->systemConf().isAutoOpen, 0);
    QCOMPARE(scalar(QStringLiteral("select isAutoOpen from tb_system_conf where uid = ?"), {second}), 0);
    QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("system/exeAuto")).toInt(), 1);
    QCOMPARE(m_model->authorInfo().uid, second);
    QCOMPARE(m_model->userConf().uid, second);
    // The second author's own pen name, the one every new account starts with.
    const QString secondPenName = QStringLiteral("作者%1").arg(second);
    QCOMPARE(m_model->authorInfo().authorName, secondPenName);
    QVERIFY(m_model->sensitiveWordEngine()->customWordsText().isEmpty());
    // Whatever the second sign-in sends has been answered.
    waits::expectNothingFor(500, "a send of the first author's job for the second author");

    // The first author's job is neither sent for the second author nor lost.
    QCOMPARE(JobRows::count(first), 1);
    TC_Author_Info request;
    request.custom.jobType = JobType::UserEdit;
    TS_Author_Info profile;
    m_jobs->author_info(request, profile);
    QCOMPARE(profile.head.code, 200);
    QCOMPARE(profile.authorName, secondPenName);
    QCOMPARE(scalar(QStringLiteral("select count(*) from tb_user")), 2);
}

QTEST_MAIN(TestJobSignIn)
#include "tst_jobsignin.moc"
