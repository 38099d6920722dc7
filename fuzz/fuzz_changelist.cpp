// The download synchronisation's change list as the service sends it: the
// reply body is applied item by item (and the items' "extra" texts read) to
// a real store in a temporary folder holding a small fixture: book 42 with
// volume 5, chapter 77 and outline entry 88, book 43 in the book recycle bin
// and note 55. No request leaves the process: every one is held back at the
// client's gate, and the item that waits for its answer is answered at once,
// as the reply router does. The notes pass gets an empty list.
#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "db/CInkfarnDb.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSynDataManager.h"
#include "manager/CUiBridge.h"
#include "remote/CInkfarnHttp.h"
#include "support/SyncFixtureBooks.h"
#include "manager/CJobState.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kUid = 8101;
// Far more steps than any list of the input's size can take: more is a
// run that does not end.
constexpr int kMaxSteps = 100000;

// The change-list requests the run sent, newest last.
QList<int> g_listTokens;

void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_changelist: %s\n", what);
    std::abort();
}

// Once per process: the application, the data folder with its settings, the
// store and the managers.
void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static int argc = 1;
    static char name[] = "fuzz_changelist";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    // Removed at exit; libFuzzer ends with exit(), which runs it.
    static QTemporaryDir root;
    if (!root.isValid())
        fail("no temporary folder");
    CCommonHelper::setDataRoot(root.path());
    {
        const QString path = CDeploySettings::settingsFilePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSettings settings(path, QSettings::IniFormat);
        // A blocking request, should one be made, fails at once.
        settings.setValue(QStringLiteral("deploy/apiBase"), QStringLiteral("http://127.0.0.1:9"));
        settings.setValue(QStringLiteral("deploy/syncTimeoutMs"), 200);
    }
    if (!CInkfarnDb::getInstance()->init())
        fail("the store does not open");
    // A throw-away store: its disk syncs (a checkpoint's among them) would
    // only measure the disk, and under a busy one run past the time-out.
    QSqlQuery noSync(QSqlDatabase::database());
    if (!noSync.exec(QStringLiteral("PRAGMA synchronous=OFF")))
        fail("the store's sync level");
    CJobManager::getInstance();
    CSynDataManager::getInstance();
    // Replaces the job manager's gate: nothing is sent.
    CInkfarnHttp::getInstance()->setRequestGate([](const QByteArray &userData) {
        T_Http_Custom tag;
        tag.setUserData(QString::fromLatin1(userData));
        if (tag.jobType == CSynDataManager::kChangeListJob)
            g_listTokens.append(tag.localBookId);
        return false;
    });
    CPublicManager *model = CPublicManager::getInstance();
    model->authorInfo().uid = kUid;
    model->authorInfo().token = QStringLiteral("session-token");
    model->userConf().uid = kUid;
}

void exec(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        fail(qPrintable(sql));
}

// Every input starts from the same store and model.
void reset()
{
    QSqlQuery query(QSqlDatabase::database());
    exec(query, QStringLiteral("begin"));
    for (const char *table : {"tb_job", "tb_book", "tb_volume", "tb_chapter", "tb_outline",
                              "tb_memo", "tb_statistics", "tb_client_statistics"})
        exec(query, QStringLiteral("delete from %1").arg(QLatin1String(table)));
    exec(query, QStringLiteral("commit"));

    SyncFixture::emptyModel();
    CJobState::instance()->setSignInState(CJobState::SignedIn);
    CJobState::instance()->setSynRunning(false);

    if (const char *failed = SyncFixture::makeBooks())
        fail(failed);
}

// The change list the run asked for last, if it has not been answered.
int takeListToken()
{
    return g_listTokens.isEmpty() ? 0 : g_listTokens.takeLast();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setUp();
    reset();
    const QByteArray body(reinterpret_cast<const char *>(data), int(size));
    CSynDataManager *syn = CSynDataManager::getInstance();
    g_listTokens.clear();
    syn->getSynData();
    syn->setSynData(body, takeListToken());
    int steps = 0;
    while (syn->pass() != CSynDataManager::Ended) {
        if (++steps > kMaxSteps)
            fail("the run does not end");
        if (syn->waitToken() != 0) {
            T_Http_Custom answer;
            answer.syn = syn->waitToken();
            syn->onSynReply(answer);
            continue;
        }
        const int token = takeListToken();
        if (token == 0)
            fail("the run waits for nothing");
        syn->setSynData(QByteArrayLiteral("{\"code\":200,\"content\":[]}"), token);
    }
    // Timers the handlers set (a later request, at most a second ahead) run
    // once due, so they do not pile up over a long run.
    QCoreApplication::processEvents();
    return 0;
}
