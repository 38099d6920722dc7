#ifndef SIGNEDINJOBMANAGER_H
#define SIGNEDINJOBMANAGER_H

#include <QDialog>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

#include "support/OpenRequests.h"
#include "support/ScriptedHttpServer.h"

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookViewHooks.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "remote/CInkfarnHttp.h"
#include "ui/app/CUiManager.h"
#include "ui/common/CModalRunner.h"
#include "manager/CJobState.h"

// A signed-in job manager over a real store in a temporary data folder,
// talking to a scripted service on 127.0.0.1. setUp() once per test case;
// reset() before each case brings back an author with no books and no jobs.
class SignedInJobManager
{
public:
    explicit SignedInJobManager(int uid = 7) : m_uid(uid) {}

    bool setUp(int syncTimeoutMs = 3000)
    {
        if (!m_root.isValid())
            return false;
        CCommonHelper::setDataRoot(m_root.path());
        if (!m_server.start())
            return false;
        writeServiceSettings(m_server.baseUrl(), syncTimeoutMs);
        if (!CInkfarnDb::getInstance()->init())
            return false;
        CModalRunner::setHandler([](QDialog *) { return 0; });
        m_requests.reset(new OpenRequests);
        return true;
    }

    // False when answers of the case before were still on their way.
    bool reset()
    {
        // The answers of the case before land before anything is counted.
        const bool quiet = m_requests->waitUntilNoneOpen(10000);
        m_requests->resetStarted();
        CJobManager::getInstance()->logoutReset();
        QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("delete from tb_job"));
        CPublicManager *model = CPublicManager::getInstance();
        model->dropBooks();
        TS_Author_Info &author = model->authorInfo();
        author.uid = m_uid;
        author.token = QStringLiteral("session-token");
        CInkfarnHttp::getInstance()->setToken(author.token);
        model->userConf().uid = m_uid;
        CBookViewHooks::resetToDefaults();
        CUiManager *ui = CUiManager::getInstance();
        CJobState::instance()->setSignInState(CJobState::SignedIn);
        CJobState::instance()->setSynRunning(true);  // no download synchronisation unless a case asks
        m_server.clearScript();
        m_server.clearRequests();
        m_server.setDefaultReply(echoed(200));
        return quiet;
    }

    // A service envelope that echoes the request's job tag, as the service does.
    static ScriptedReply echoed(int code)
    {
        ScriptedReply reply = ScriptedReply::envelope(code, QJsonValue::Undefined, QString(), 1700000000);
        reply.echoUserData = true;
        return reply;
    }

    int uid() const { return m_uid; }
    ScriptedHttpServer &server() { return m_server; }
    OpenRequests &requests() { return *m_requests; }
    QString dataRoot() const { return m_root.path(); }

private:
    int m_uid;
    QTemporaryDir m_root;
    ScriptedHttpServer m_server;
    std::unique_ptr<OpenRequests> m_requests;
};

#endif // SIGNEDINJOBMANAGER_H
