/*
 * Logs each library call with its arguments and returns a code at once, while results, message
 * batches and kicks are queued to one worker thread and run there in the order queued. The mutex
 * guards the call log, the scripted codes, the stored callbacks and the login state, since the
 * test's thread and the worker both use them. Callbacks are invoked with the mutex released, so
 * they may call back into this object.
 */
#include "doubles/CFakeImBackend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>

CFakeImBackend::CFakeImBackend()
{
    m_worker = new QThread;
    m_worker->setObjectName(QStringLiteral("fake-im"));
    m_workerContext = new QObject;
    // Functors queued to this object run in the thread it lives in. It has no parent, because Qt
    // refuses to move an object that has one.
    m_workerContext->moveToThread(m_worker);
    m_worker->start();
}

CFakeImBackend::~CFakeImBackend()
{
    // Queued work captures this, so it has to finish before the event loop is told to quit. Login
    // answers still held back are dropped without being run.
    drain();
    m_worker->quit();
    m_worker->wait();
    // The thread has ended: its context object can go from here.
    delete m_workerContext;
    delete m_worker;
}

void CFakeImBackend::record(const QString &name, const QStringList &args)
{
    // Locks the mutex itself, and it is not recursive: a caller that already holds it would
    // deadlock. That is why the library calls record first and lock afterwards.
    QMutexLocker locker(&m_mutex);
    m_calls.append({name, args});
}

void CFakeImBackend::onWorker(std::function<void()> work)
{
    // Queued even when called on the worker, so the work runs after the current callback returns
    // and never nested inside it.
    QMetaObject::invokeMethod(m_workerContext, std::move(work), Qt::QueuedConnection);
}

void CFakeImBackend::drain()
{
    // The worker cannot wait for itself: it would block the only thread able to release the
    // semaphore.
    if (QThread::currentThread() == m_worker)
        return;
    QSemaphore done;
    // The marker runs after everything queued before it. Work that a callback queues while this
    // waits lands behind the marker and is not waited for.
    onWorker([&done]() { done.release(); });
    done.acquire();
}

// ---- the library's calls ------------------------------------------------------

int CFakeImBackend::init(quint64 appId, const QByteArray &configJson)
{
    record(QStringLiteral("init"), {QString::number(appId), QString::fromUtf8(configJson)});
    QMutexLocker locker(&m_mutex);
    // The scripted code serves one call: after failNextInit(7), init returns 7 and the next init
    // returns Success.
    const int result = m_nextInitResult;
    m_nextInitResult = Success;
    return result;
}

int CFakeImBackend::setConfig(const QByteArray &configJson, ResultCallback done)
{
    record(QStringLiteral("setConfig"), {QString::fromUtf8(configJson)});
    if (done)
        onWorker([done]() { done(Success, QString(), QByteArray()); });
    return Success;
}

int CFakeImBackend::addRecvNewMsgCallback(MessageCallback onBatch)
{
    record(QStringLiteral("addRecvNewMsgCallback"), {});
    QMutexLocker locker(&m_mutex);
    // Only one callback is kept: adding a second replaces the first.
    m_onBatch = std::move(onBatch);
    return Success;
}

int CFakeImBackend::setKickedOfflineCallback(KickedCallback onKicked)
{
    record(QStringLiteral("setKickedOfflineCallback"), {});
    QMutexLocker locker(&m_mutex);
    m_onKicked = std::move(onKicked);
    return Success;
}

int CFakeImBackend::login(const QString &userId, const QString &userSig, ResultCallback done)
{
    record(QStringLiteral("login"), {userId, userSig});
    QMutexLocker locker(&m_mutex);
    // The code is taken when login is called, not when the answer runs, so a later
    // setNextLoginResult does not change an answer being held. The call itself returns Success
    // even then; a refusal arrives only through the callback.
    const int code = m_nextLoginResult;
    m_nextLoginResult = Success;
    auto answer = [this, code, userId, done]() {
        {
            QMutexLocker inner(&m_mutex);
            // The login state changes only when the answer runs on the worker. A refused login
            // also clears the user of an earlier one.
            m_loggedIn = code == Success;
            m_user = m_loggedIn ? userId : QString();
        }
        if (done)
            done(code, code == Success ? QString() : QStringLiteral("login refused"), QByteArray());
    };
    // The mutex is still held here, which is fine because onWorker only posts the answer; the
    // worker takes the lock once this call lets go.
    if (m_holdLogin)
        m_heldLogins.append(answer);
    else
        onWorker(answer);
    return Success;
}

int CFakeImBackend::groupQuit(const QString &groupId, ResultCallback done)
{
    record(QStringLiteral("groupQuit"), {groupId});
    if (done)
        onWorker([done]() { done(Success, QString(), QByteArray()); });
    return Success;
}

int CFakeImBackend::logout(ResultCallback done)
{
    record(QStringLiteral("logout"), {});
    {
        // Unlike login, this takes effect on the calling thread before logout returns; only the
        // callback goes through the worker.
        QMutexLocker locker(&m_mutex);
        m_loggedIn = false;
        m_user.clear();
    }
    if (done)
        onWorker([done]() { done(Success, QString(), QByteArray()); });
    return Success;
}

// ---- script -------------------------------------------------------------------

void CFakeImBackend::failNextInit(int code)
{
    QMutexLocker locker(&m_mutex);
    m_nextInitResult = code;
}

void CFakeImBackend::setNextLoginResult(int code)
{
    QMutexLocker locker(&m_mutex);
    m_nextLoginResult = code;
}

void CFakeImBackend::holdLoginResults(bool hold)
{
    QMutexLocker locker(&m_mutex);
    m_holdLogin = hold;
}

void CFakeImBackend::releaseLogin()
{
    QList<std::function<void()>> held;
    {
        QMutexLocker locker(&m_mutex);
        // Swapping empties the held list in one step, so no answer is posted twice. Holding stays
        // switched on for later logins until holdLoginResults(false), which in turn releases
        // nothing already held.
        held.swap(m_heldLogins);
    }
    for (const std::function<void()> &answer : held)
        onWorker(answer);
}

void CFakeImBackend::deliverBatch(const QByteArray &messageArrayJson)
{
    onWorker([this, messageArrayJson]() {
        MessageCallback onBatch;
        {
            QMutexLocker locker(&m_mutex);
            // The callback is looked up when the task runs, so one registered after deliverBatch
            // but before that moment still gets the batch. Without a callback the batch is
            // dropped.
            onBatch = m_onBatch;
        }
        if (onBatch)
            onBatch(messageArrayJson);
    });
}

void CFakeImBackend::kick()
{
    onWorker([this]() {
        KickedCallback onKicked;
        {
            QMutexLocker locker(&m_mutex);
            // Cleared before the callback, which therefore already sees isLoggedIn() as false.
            m_loggedIn = false;
            onKicked = m_onKicked;
        }
        if (onKicked)
            onKicked();
    });
}

// ---- record -------------------------------------------------------------------

QList<CFakeImBackend::Call> CFakeImBackend::calls() const
{
    QMutexLocker locker(&m_mutex);
    return m_calls;
}

int CFakeImBackend::callCount(const QString &name) const
{
    QMutexLocker locker(&m_mutex);
    int count = 0;
    for (const Call &call : m_calls)
        count += call.name == name ? 1 : 0;
    return count;
}

CFakeImBackend::Call CFakeImBackend::lastCall(const QString &name) const
{
    QMutexLocker locker(&m_mutex);
    // Searches from the newest call back; if the name was never called, the result is a Call with
    // an empty name.
    for (int i = m_calls.size() - 1; i >= 0; --i) {
        if (m_calls.at(i).name == name)
            return m_calls.at(i);
    }
    return Call();
}

bool CFakeImBackend::isLoggedIn() const
{
    QMutexLocker locker(&m_mutex);
    return m_loggedIn;
}

QString CFakeImBackend::loggedInUser() const
{
    QMutexLocker locker(&m_mutex);
    return m_user;
}

QByteArray CFakeImBackend::batch(const QString &conversationId, int conversationType,
                                 const QString &sender, const QList<QByteArray> &texts)
{
    QJsonArray messages;
    for (const QByteArray &text : texts) {
        QJsonObject element;
        element.insert(QStringLiteral("elem_type"), 0);
        // Text from messageText() becomes a JSON string inside the batch's JSON, so a receiver
        // parses twice: first the batch, then the text.
        element.insert(QStringLiteral("text_elem_content"), QString::fromUtf8(text));
        QJsonObject message;
        message.insert(QStringLiteral("conv_id"), conversationId);
        message.insert(QStringLiteral("conv_type"), conversationType);
        message.insert(QStringLiteral("message_sender"), sender);
        message.insert(QStringLiteral("message_elem_array"), QJsonArray{element});
        messages.append(message);
    }
    return QJsonDocument(messages).toJson(QJsonDocument::Compact);
}

QByteArray CFakeImBackend::messageText(const QString &sceneType, const QString &funcType,
                                       const QJsonObject &content)
{
    QJsonObject text;
    text.insert(QStringLiteral("sceneType"), sceneType);
    text.insert(QStringLiteral("funcType"), funcType);
    text.insert(QStringLiteral("content"), content);
    return QJsonDocument(text).toJson(QJsonDocument::Compact);
}
