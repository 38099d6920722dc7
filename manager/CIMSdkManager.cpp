/*
 * Signs the account in to the messaging library and routes what the library reports. A sign-in
 * runs in steps: imUser() asks for the account, asynBack() receives the answer and asks for the
 * signature, and sdkLogin() passes that to the library. Library callbacks touch only atomic
 * members directly and queue the rest to this object's thread. A generation number ties each login
 * result to its attempt, and a timer repeats the steps after a lost connection.
 */
#include "manager/CIMSdkManager.h"

#include "common/CImDeploySettings.h"
#include "common/JobType.h"
#include "manager/CJobManager.h"
#include "manager/CSpellingBeeManager.h"
#include "manager/CUserJobManager.h"
#include "platform/im/CImBackend.h"
#include "remote/CInkfarnHttp.h"
#include "remote/CInkfarnUrl.h"
#include "records/ImRecords.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QMetaObject>
#include <QTimer>

namespace {
// The two job numbers go out with the requests and come back in asynBack(), which tells the
// answers apart by them.
constexpr int kImUserJob = JobType::ImUser;
constexpr int kGetSignJob = JobType::ImSign;
constexpr int kGroupConversation = 2;
// Signing in again after a lost connection: the first wait, doubled after
// every failed attempt up to the last.
constexpr int kFirstReconnectDelayMs = 1000;
constexpr int kLongestReconnectDelayMs = 30000;
} // namespace

CIMSdkManager *CIMSdkManager::getInstance()
{
    static CIMSdkManager *instance = new CIMSdkManager;
    return instance;
}

CIMSdkManager::CIMSdkManager()
    : m_http(CInkfarnHttp::getInstance())
    , m_spellingBee(CSpellingBeeManager::getInstance())
{
    // Level messages count only from the service's own account.
    CUserJobManager::getInstance()->setLevelSenderCheck([](const QString &sender) {
        // The first test is needed when no service account is set: an empty sender would otherwise
        // equal the empty account name.
        return !sender.isEmpty() && sender == CImDeploySettings::serviceAccount();
    });
}

QByteArray CIMSdkManager::initConfigJson()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/logs/imsdk");
    QJsonObject config;
    config.insert(QStringLiteral("sdk_config_config_file_path"), path);
    config.insert(QStringLiteral("sdk_config_log_file_path"), path);
    return QJsonDocument(config).toJson(QJsonDocument::Compact);
}

QByteArray CIMSdkManager::setConfigJson()
{
    QJsonObject config;
    config.insert(QStringLiteral("set_config_log_level"), 0);
    config.insert(QStringLiteral("set_config_callback_log_level"), 0);
    config.insert(QStringLiteral("set_config_is_log_output_console"), false);
    return QJsonDocument(config).toJson(QJsonDocument::Compact);
}

// ---- sign-in ----------------------------------------------------------------

int CIMSdkManager::initSdk()
{
    qInfo() << "CIMSdkManager::initSdk";
    CImBackend *sdk = CImBackend::instance();
    // The flag is raised only after a successful init, so a failed one is tried again at the next
    // call. It also keeps the callbacks from being registered twice.
    if (!m_isInit) {
        const int result = sdk->init(CImDeploySettings::appId(), initConfigJson());
        if (result != CImBackend::Success) {
            qWarning() << "IM_SDK init failed" << result;
            return result;
        }
        sdk->setConfig(setConfigJson(), CImBackend::ResultCallback());
        m_isInit = true;
        qInfo() << "IM_SDK init success";
        sdk->addRecvNewMsgCallback([](const QByteArray &batch) {
            CIMSdkManager::getInstance()->recvNewMsgCallback(batch);
        });
        sdk->setKickedOfflineCallback([]() { CIMSdkManager::getInstance()->kickedOfflineCallback(); });
        sdk->setConnectionLostCallback([]() { CIMSdkManager::getInstance()->connectionLostCallback(); });
    }
    // Reached at every call, also when the library was initialised before, so each call starts a
    // new sign-in. A failed init returns earlier and starts none.
    imUser();
    return 0;
}

void CIMSdkManager::imUser()
{
    qInfo() << "CIMSdkManager::imUser()";
    T_Http_Custom custom;
    custom.jobType = kImUserJob;
    m_http->im_imUser_asyn(custom);
}

void CIMSdkManager::getUserSig()
{
    qInfo() << "CIMSdkManager::getUserSig()";
    T_Http_Custom custom;
    custom.jobType = kGetSignJob;
    m_http->im_getSign_asyn(custom);
}

void CIMSdkManager::asynBack(int jobType, const QByteArray &data)
{
    qInfo() << "CIMSdkManager::getUserSig() back";
    if (jobType == kImUserJob)
        asynBack_ImUser(data);
    else if (jobType == kGetSignJob)
        asynBack_GetSign(data);
}

void CIMSdkManager::asynBack_ImUser(const QByteArray &data)
{
    qInfo() << "CIMSdkManager::imUser() back";
    T_Http_S head;
    CInkfarnUrl::setHttpBase(data, &head);
    // Any other code ends this attempt. During a reconnect the timer is already running and brings
    // the next one.
    if (head.code == HttpCode::Success)
        getUserSig();
}

void CIMSdkManager::asynBack_GetSign(const QByteArray &data)
{
    // The signature is a credential: it is never logged.
    TS_Im_GetSign reply;
    CInkfarnUrl::setHttpImGetSign(data, &reply);
    // A success code alone is not enough: without a positive uid and a signature no login is
    // started.
    if (reply.head.code == HttpCode::Success && reply.uid > 0 && !reply.sign.isEmpty())
        sdkLogin(reply.uid, reply.sign);
}

void CIMSdkManager::sdkLogin(int uid, const QString &sign)
{
    // The callback keeps this number and compares it with the member later. If attempt 1 is still
    // open when attempt 2 starts, the member is 2, and the late result of attempt 1 is ignored.
    const int generation = ++m_loginGeneration;
    // Set before the login call, not on its success, so that a logout() in between still signs the
    // library out.
    m_sessionOpen.store(true);
    CImBackend::instance()->login(
        QString::number(uid), sign, [generation](int code, const QString &desc, const QByteArray &) {
            CIMSdkManager *self = CIMSdkManager::getInstance();
            if (generation != self->m_loginGeneration.load()) {
                qInfo() << "TIM Login result of an earlier sign-in ignored";
                return;
            }
            self->m_isLogin.store(code == CImBackend::Success);
            if (code == CImBackend::Success)
                qInfo() << "TIM Login  Success ==== ";
            else
                qWarning() << "TIM Login Failed ==== " << code << desc;
            // The reconnect state and the timer belong to the GUI thread, so this part is queued
            // there. The generation is compared again because a sign-out or a newer attempt may
            // come before it runs. A first sign-in stops at the test too, as m_reconnecting is
            // false then.
            QMetaObject::invokeMethod(self, [self, generation, code] {
                if (generation != self->m_loginGeneration.load() || !self->m_reconnecting
                    || code != CImBackend::Success)
                    return;   // the reconnect timer tries again
                qInfo() << "messaging: signed in again";
                self->m_reconnecting = false;
                // Zero makes the next lost connection begin with the shortest wait again.
                self->m_reconnectDelayMs = 0;
                self->m_reconnectTimer->stop();
                self->m_spellingBee->onMessagingReconnected();
            }, Qt::QueuedConnection);
        });
}

// The exchange lets only the first report after a successful login through; repeated reports, or
// one that arrives before the login is done, find false and return.
void CIMSdkManager::connectionLostCallback()
{
    // Any thread: the author is no longer signed in to the messaging service.
    if (!m_isLogin.exchange(false))
        return;
    QMetaObject::invokeMethod(this, [this] {
        // Tested here and not before queuing, because logout() may have run in the meantime. If a
        // reconnect is already under way, its timer goes on with the wait it has reached.
        if (!m_sessionOpen.load() || m_reconnecting)
            return;
        qWarning() << "messaging: the connection was lost, signing in again";
        m_reconnecting = true;
        m_reconnectDelayMs = 0;
        scheduleReconnect();
    }, Qt::QueuedConnection);
}

void CIMSdkManager::scheduleReconnect()
{
    // Made at first need on the GUI thread, where it must run. It is single-shot, so each attempt
    // has to start it again.
    if (!m_reconnectTimer) {
        m_reconnectTimer = new QTimer(this);
        m_reconnectTimer->setSingleShot(true);
        connect(m_reconnectTimer, &QTimer::timeout, this, &CIMSdkManager::reconnect);
    }
    // From 0 the waits are 1000, 2000, 4000, 8000 and 16000 ms; the next doubling gives 32000 and
    // is cut to 30000, where it stays.
    m_reconnectDelayMs = m_reconnectDelayMs <= 0 ? kFirstReconnectDelayMs
                                                 : qMin(m_reconnectDelayMs * 2, kLongestReconnectDelayMs);
    m_reconnectTimer->start(m_reconnectDelayMs);
}

void CIMSdkManager::reconnect()
{
    // Signed out meanwhile: the next sign-in starts its own session.
    if (!m_reconnecting || !m_sessionOpen.load())
        return;
    // A new signature every time: a restarted service may sign with a new
    // key. An attempt that fails, at any step, is followed by the next one
    // when the timer runs out again.
    imUser();
    // The timer starts along with the attempt instead of waiting for its failure, so an answer
    // that never comes cannot stop the retries. If a slow attempt overlaps the next one, the
    // generation number lets only the newest login count.
    scheduleReconnect();
}

// Returns true before the library has answered; a refusal shows only in the log.
bool CIMSdkManager::quitRoom(const QString &roomId)
{
    CImBackend::instance()->groupQuit(roomId, [](int code, const QString &desc, const QByteArray &) {
        if (code != CImBackend::Success)
            qWarning() << "TIM QuitRoom Failed ==== " << code << desc;
        else
            qInfo() << "TIM QuitRoom  Success ==== ";
    });
    return true;
}

void CIMSdkManager::logout()
{
    // Raised first, so the result of a login still on its way no longer matches and cannot mark
    // the account as signed in.
    ++m_loginGeneration;
    m_reconnecting = false;
    if (m_reconnectTimer)
        m_reconnectTimer->stop();
    // From here on, kicks and lost connections that are reported late find false and do nothing.
    m_isLogin.store(false);
    // A sign-in still on its way counts too: the library may finish it.
    if (!m_sessionOpen.exchange(false))
        return;
    CImBackend::instance()->logout(CImBackend::ResultCallback());
}

// ---- receiving --------------------------------------------------------------

void CIMSdkManager::recvNewMsgCallback(const QByteArray &messageArrayJson)
{
    // A batch that is not valid JSON, or whose top level is not an array, is dropped whole.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(messageArrayJson, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return;
    const QJsonArray messages = document.array();
    for (const QJsonValue &messageValue : messages) {
        const QJsonObject message = messageValue.toObject();
        const QString conversationId = message.value(QStringLiteral("conv_id")).toString();
        const int conversationType = message.value(QStringLiteral("conv_type")).toInt();
        const QString sender = message.value(QStringLiteral("message_sender")).toString();
        const QJsonArray elements = message.value(QStringLiteral("message_elem_array")).toArray();
        for (const QJsonValue &elementValue : elements) {
            const QJsonObject element = elementValue.toObject();
            // Only type 0 goes on. A missing type also reads as 0 and is treated as text.
            if (element.value(QStringLiteral("elem_type")).toInt(0) != 0)
                continue;
            const QByteArray text = element.value(QStringLiteral("text_elem_content")).toString().toUtf8();
            // Text that is not a JSON object gives an empty body here. Its sceneType is then empty
            // as well, and deliver() ignores it.
            const QJsonObject body = QJsonDocument::fromJson(text).object();
            const QString sceneType = body.value(QStringLiteral("sceneType")).toString();
            const QString funcType = body.value(QStringLiteral("funcType")).toString();
            const QJsonObject content = body.value(QStringLiteral("content")).toObject();
            // The lambda holds copies, since the parsed batch is gone by the time it runs. One
            // call is queued for each element, and Qt runs them in the order they were posted.
            QMetaObject::invokeMethod(
                this,
                [this, conversationId, conversationType, sender, sceneType, funcType, content]() {
                    deliver(conversationId, conversationType, sender, sceneType, funcType, content);
                },
                Qt::QueuedConnection);
        }
    }
}

void CIMSdkManager::deliver(const QString &conversationId, int conversationType,
                            const QString &sender, const QString &sceneType,
                            const QString &funcType, const QJsonObject &content)
{
    if (sceneType == QLatin1String("code")) {
        // The conversation type is tested first, so acceptsRoomMessage() is asked only about group
        // conversations. Both tests must pass before the game manager sees the message.
        if (conversationType != kGroupConversation
            || !m_spellingBee->acceptsRoomMessage(conversationId, content)) {
            qWarning() << "competition message" << funcType << "outside the author's room dropped";
            return;
        }
        m_spellingBee->dispatchImMsg(funcType, content);
    } else if (sceneType == QLatin1String("level")) {
        // No test of the sender is made here; it is handed on with the message.
        CUserJobManager::getInstance()->onLevelMessage(sender, funcType, content);
    }
}

// ---- forced sign-out ----------------------------------------------------------

void CIMSdkManager::kickedOfflineCallback()
{
    // Only a signed-in account can be pushed out, and one forced sign-out
    // runs however many kicks arrive.
    if (!m_isLogin.load())
        return;
    // The first kick finds false and goes on; later ones find true and return, until
    // kickAnswered() clears the flag.
    if (m_kickPending.exchange(true))
        return;
    // Called by name, which works because reLogin() is declared as a slot; renaming it means
    // changing this string too.
    QMetaObject::invokeMethod(this, "reLogin", Qt::QueuedConnection);
}

void CIMSdkManager::reLogin()
{
    // The reset comes before the signal, so the windows are told only once it has returned.
    CJobManager::getInstance()->logoutReset();
    // Without windows nobody answers: the sign-out is complete here.
    if (isSignalConnected(QMetaMethod::fromSignal(&CIMSdkManager::sig_kickedOut)))
        emit sig_kickedOut();
    else
        kickAnswered();
}

// Every forced sign-out must end here, by the windows or by reLogin() itself; while the flag stays
// set, no later kick starts a new one.
void CIMSdkManager::kickAnswered()
{
    m_kickPending.store(false);
}
