/*
 * Turns a power choice into two blocking D-Bus calls on the login manager: a question whether the
 * action may be taken, then the request itself. A table pairs each action number with both method
 * names, so a number outside it ends in false before anything is sent. run goes through canRun
 * first and sends its request only after a positive answer. The object keeps just the bus address;
 * the connection is looked up again for each call.
 */
#include "platform/CLoginManagerPowerActions.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDebug>

namespace {

// How long a question may take; the manager answers at once when it is there.
constexpr int kQuestionTimeoutMs = 3000;
// Carrying a choice out may wait for the user to give a password.
constexpr int kRequestTimeoutMs = 120000;

// The login manager's method that asks whether an action may be taken, and
// the one that takes it.
struct TS_ActionMethods
{
    int action;
    const char *question;
    const char *request;
};

constexpr TS_ActionMethods kActionMethods[] = {
    {CPowerActions::Shutdown, "CanPowerOff", "PowerOff"},
    {CPowerActions::Restart, "CanReboot", "Reboot"},
    {CPowerActions::Sleep, "CanSuspend", "Suspend"},
};

const TS_ActionMethods *methodsOf(int action)
{
    for (const TS_ActionMethods &methods : kActionMethods) {
        if (methods.action == action)
            return &methods;
    }
    return nullptr;
}

// An action outside the table gives an empty name, which canRun and run test before they build a
// message.
QString questionOf(int action)
{
    const TS_ActionMethods *methods = methodsOf(action);
    return methods ? QString::fromLatin1(methods->question) : QString();
}

QString requestOf(int action)
{
    const TS_ActionMethods *methods = methodsOf(action);
    return methods ? QString::fromLatin1(methods->request) : QString();
}

} // namespace

namespace {

QDBusConnection busAt(const QString &address)
{
    if (address.isEmpty())
        return QDBusConnection::systemBus();
    // Qt keeps connections by name and hands back the open one when the name is known, so a name
    // made from the address gives one shared connection per bus instead of a new one per call.
    return QDBusConnection::connectToBus(address, QStringLiteral("inkfarn-power-") + address);
}

} // namespace

CLoginManagerPowerActions::CLoginManagerPowerActions(const QString &busAddress)
    : m_busAddress(busAddress)
{
}

QString CLoginManagerPowerActions::serviceName()
{
    return QStringLiteral("org.freedesktop.login1");
}

QString CLoginManagerPowerActions::objectPath()
{
    return QStringLiteral("/org/freedesktop/login1");
}

QString CLoginManagerPowerActions::interfaceName()
{
    return QStringLiteral("org.freedesktop.login1.Manager");
}

bool CLoginManagerPowerActions::canRun(int action)
{
    const QString question = questionOf(action);
    QDBusConnection bus = busAt(m_busAddress);
    if (question.isEmpty() || !bus.isConnected())
        return false;
    const QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName(), question);
    const QDBusMessage reply = bus.call(call, QDBus::Block, kQuestionTimeoutMs);
    // An error and a timeout both come back as something other than a ReplyMessage. The argument
    // test guards constFirst below, which needs a list that is not empty.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qInfo() << "login manager:" << question << "unanswered:" << reply.errorName();
        return false;
    }
    const QString answer = reply.arguments().constFirst().toString();
    // "challenge" counts as a yes because run sends its request with the interactive flag set.
    return answer == QLatin1String("yes") || answer == QLatin1String("challenge");
}

bool CLoginManagerPowerActions::run(int action, QString *why)
{
    const QString request = requestOf(action);
    if (request.isEmpty()) {
        if (why)
            *why = tr("This power choice does not exist.");
        return false;
    }
    // Asking first gives a known refusal its own wording. This question may take up to 3 s before
    // the request's own limit of 120 s begins.
    if (!canRun(action)) {
        if (why)
            *why = tr("The system does not allow this program to do that.");
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName(), request);
    call << true; // the manager may ask the user for a password
    // Block waits without an event loop, so the calling thread handles no events while the user is
    // typing a password.
    const QDBusMessage reply = busAt(m_busAddress).call(call, QDBus::Block, kRequestTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        qInfo() << "login manager carries out" << actionName(action);
        return true;
    }
    qWarning() << "login manager refused" << request << reply.errorName() << reply.errorMessage();
    if (why)
        *why = tr("The system refused: %1").arg(reply.errorMessage());
    return false;
}
