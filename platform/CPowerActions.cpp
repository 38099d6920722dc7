/*
 * Holds the one power layer in use in a function-local static and builds the login manager's layer
 * when instance finds none.
 */
#include "platform/CPowerActions.h"

#include "platform/CLoginManagerPowerActions.h"

CPowerActions::~CPowerActions() = default;

QString CPowerActions::actionName(int action)
{
    switch (action) {
    case Shutdown:
        return QStringLiteral("shutdown");
    case Restart:
        return QStringLiteral("restart");
    case Sleep:
        return QStringLiteral("sleep");
    default:
        return QString();
    }
}

std::unique_ptr<CPowerActions> &CPowerActions::holder()
{
    static std::unique_ptr<CPowerActions> current;
    return current;
}

CPowerActions *CPowerActions::instance()
{
    std::unique_ptr<CPowerActions> &current = holder();
    if (!current)
        current.reset(new CLoginManagerPowerActions);
    return current.get();
}

// Destroys the previous layer, so pointers from instance must not outlive this call; null brings
// the default back.
void CPowerActions::setInstance(std::unique_ptr<CPowerActions> actions)
{
    holder() = std::move(actions);
}
