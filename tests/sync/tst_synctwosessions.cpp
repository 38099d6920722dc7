// Two sessions of one author against the local writing service run as a
// real process on 127.0.0.1: session A (a separate program with its own data
// folder) writes a book, a volume, a chapter, an outline entry and a note;
// this program, session B, synchronises and finds them in its own store, and
// after its confirmation the service sends them no more.
#include <QtTest>

#include "manager/CJobState.h"
#include "../localservice/CLocalServiceProcess.h"
#include "SyncTestSupport.h"

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSynDataManager.h"
#include "manager/CSystemManager.h"
#include "ui/app/CUiManager.h"
#include "remote/CInkfarnHttp.h"
#include "ui/common/CModalRunner.h"

#include <QNetworkReply>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace SyncTest;

namespace {
const QString kPhone = QStringLiteral("13900000042");
const QString kPassword = QStringLiteral("two sessions");
constexpr int kWaitMs = 20000;
} // namespace

class TestSyncTwoSessions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void changesOfSessionAReachSessionB();
    void confirmedChangesAreNotSentAgain();
    void manyChangesArriveInOneRun();
    void cleanupTestCase();

private:
    bool runSynchronisation();
    QJsonObject runPeer(const QString &dataFolder, int moreChapters);
    int changeItems() const;
    int serviceChapterCount(int bookId) const;

    QTemporaryDir m_root;
    QTemporaryDir m_peerRoot;
    QTemporaryDir m_serviceData;
    CLocalServiceProcess m_service;
    CJobManager *m_jobs = nullptr;
    CSynDataManager *m_syn = nullptr;
    CUiManager *m_ui = nullptr;
    QJsonObject m_peerIds;
    QList<QJsonArray> m_changeLists;  // the change lists this session received
};

void TestSyncTwoSessions::initTestCase()
{
    QVERIFY(m_root.isValid() && m_peerRoot.isValid() && m_serviceData.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(m_service.start(m_serviceData.path()));
    writeServiceSettings(m_service.baseUrl(), 3000);
    QVERIFY(CInkfarnDb::getInstance()->init());
    CModalRunner::setHandler([](QDialog *) { return 0; });
    CSystemManager::getInstance()->setUpdateDialog([](TS_UpdateOnline &) {});

    // Seen before the job manager reads the reply.
    connect(CInkfarnHttp::getInstance(), &CHttpBase::sigGetAsynData, this,
            [this](QNetworkReply *reply) {
                T_Http_Custom tag;
                tag.setUserData(QString::fromLatin1(reply->request().rawHeader("userdata")));
                if (tag.jobType != JobType::ChangeList || reply->error() != QNetworkReply::NoError)
                    return;
                const QJsonObject envelope =
                    QJsonDocument::fromJson(reply->peek(reply->bytesAvailable())).object();
                m_changeLists << envelope.value(QStringLiteral("content")).toArray();
            });
    m_jobs = CJobManager::getInstance();
    m_syn = CSynDataManager::getInstance();
    m_ui = CUiManager::getInstance();

    // The author registers here and signs in: session B.
    TC_Author_SendCode codeRequest;
    codeRequest.phone = kPhone;
    TS_Author_SendCode codeReply;
    m_jobs->author_sendCode(codeRequest, codeReply);
    QCOMPARE(codeReply.head.code, 200);
    TC_Author_Register registration;
    registration.phone = kPhone;
    registration.code = m_service.smsCodeFor(kPhone);
    registration.password = CCommonHelper::passwordDigest(kPassword);
    TS_Author_Register registered;
    m_jobs->author_register(registration, registered);
    QCOMPARE(registered.head.code, 200);
    TC_Author_Login login;
    login.phone = kPhone;
    login.password = CCommonHelper::passwordDigest(kPassword);
    TS_Author_Login signedIn;
    m_jobs->author_login(login, signedIn, false);
    QCOMPARE(signedIn.head.code, 200);
    CPublicManager::getInstance()->systemConf().isNotebook = 1;
    CJobState::instance()->setSignInState(CJobState::SignedIn);
}

bool TestSyncTwoSessions::runSynchronisation()
{
    m_changeLists.clear();
    CJobState::instance()->setSynRunning(false);
    m_jobs->execUserJob();
    if (!QTest::qWaitFor([this] { return CJobState::instance()->isSynRunning(); }, 2000))
        return false;
    return QTest::qWaitFor(
        [this] { return m_syn->pass() == CSynDataManager::Ended && !CJobState::instance()->isSynRunning(); },
        kWaitMs);
}

QJsonObject TestSyncTwoSessions::runPeer(const QString &dataFolder, int moreChapters)
{
    QProcess peer;
    peer.start(QStringLiteral(INKFARN_SYNC_PEER_BIN),
               {dataFolder, m_service.baseUrl(), kPhone, CCommonHelper::passwordDigest(kPassword),
                QString::number(moreChapters)});
    if (!peer.waitForFinished(120000) || peer.exitCode() != 0) {
        qWarning() << peer.readAllStandardError().right(2000).constData();
        return QJsonObject();
    }
    const QList<QByteArray> lines = peer.readAllStandardOutput().trimmed().split('\n');
    return QJsonDocument::fromJson(lines.last()).object();
}

// Read from the service's own store, through a connection of this test's.
int TestSyncTwoSessions::serviceChapterCount(int bookId) const
{
    const QString name = QStringLiteral("service-store");
    int chapters = -1;
    {
        QSqlDatabase store = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        store.setDatabaseName(m_serviceData.path() + QStringLiteral("/service.db"));
        store.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (store.open()) {
            QSqlQuery query(store);
            query.prepare(QStringLiteral("select count(*) from chapters where book_id = ?"));
            query.addBindValue(bookId);
            if (query.exec() && query.next())
                chapters = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return chapters;
}

int TestSyncTwoSessions::changeItems() const
{
    int items = 0;
    for (const QJsonArray &list : m_changeLists)
        items += list.size();
    return items;
}

void TestSyncTwoSessions::changesOfSessionAReachSessionB()
{
    // B's own state first: nothing of A's yet.
    QVERIFY(runSynchronisation());

    m_peerIds = runPeer(m_peerRoot.path(), 0);
    QVERIFY(m_peerIds.value("bookId").toInt() > 0);

    QVERIFY(runSynchronisation());
    QVERIFY(changeItems() >= 5);
    QCOMPARE(m_changeLists.size(), 2);

    QCOMPARE(count("select count(*) from tb_book where bookId = ? and bookName = '两端同步的书'",
                   {m_peerIds.value("bookId").toInt()}),
             1);
    QCOMPARE(count("select count(*) from tb_volume where volumeId = ? and volumeName = '第二卷'",
                   {m_peerIds.value("volumeId").toInt()}),
             1);
    QCOMPARE(count("select count(*) from tb_chapter where chapterId = ? and name = '第二卷第一章'",
                   {m_peerIds.value("chapterId").toInt()}),
             1);
    QCOMPARE(count("select count(*) from tb_outline where outlineId = ? and title = '主角'",
                   {m_peerIds.value("outlineId").toInt()}),
             1);
    QCOMPARE(count("select count(*) from tb_memo where memoId = ? and content = '两端便签'",
                   {m_peerIds.value("memoId").toInt()}),
             1);
    // Applied from the service: nothing of it goes back as a job.
    QTRY_COMPARE_WITH_TIMEOUT(count("select count(*) from tb_job"), 0, kWaitMs);
}

void TestSyncTwoSessions::confirmedChangesAreNotSentAgain()
{
    QVERIFY(!m_peerIds.isEmpty());
    const int books = count("select count(*) from tb_book");
    const int memos = count("select count(*) from tb_memo");
    QVERIFY(runSynchronisation());
    QCOMPARE(m_changeLists.size(), 2);
    QCOMPARE(changeItems(), 0);
    QCOMPARE(count("select count(*) from tb_book"), books);
    QCOMPARE(count("select count(*) from tb_memo"), memos);
}

// More changes than the service lists at once all arrive in one run: the
// run asks for the next page while a page is full.
void TestSyncTwoSessions::manyChangesArriveInOneRun()
{
    constexpr int kMoreChapters = 620;
    QTemporaryDir peerRoot;
    const QJsonObject ids = runPeer(peerRoot.path(), kMoreChapters);
    const int bookId = ids.value("bookId").toInt();
    QVERIFY(bookId > 0);

    QVERIFY(runSynchronisation());
    QVERIFY2(m_changeLists.size() >= 3, qPrintable(QString::number(m_changeLists.size())));
    QCOMPARE(m_changeLists.first().size(), CSynDataManager::kChangePageSize);
    // Every chapter the service holds of the book (its first chapter, the
    // second volume's and the rest), each once.
    const int onService = serviceChapterCount(bookId);
    QVERIFY(onService >= kMoreChapters + 2);
    QCOMPARE(count("select count(*) from tb_chapter where bookId = ?", {bookId}), onService);
    QCOMPARE(count("select count(distinct chapterId) from tb_chapter where bookId = ?", {bookId}), onService);
}

void TestSyncTwoSessions::cleanupTestCase()
{
    m_service.stop();
}

QTEST_MAIN(TestSyncTwoSessions)
#include "tst_synctwosessions.moc"
