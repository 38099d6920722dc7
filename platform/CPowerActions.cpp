#include "platform/CPowerActions.h"

#include <QDebug>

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
        current.reset(new CLoggingPowerActions);
    return current.get();
}

void CPowerActions::setInstance(std::unique_ptr<CPowerActions> actions)
{
    holder() = std::move(actions);
}

bool CLoggingPowerActions::run(int action)
{
    const QString name = actionName(action);
    if (name.isEmpty())
        return false;
    qInfo() << "power action chosen:" << name << "(not carried out on this desktop)";
    return true;
}

bool CRecordingPowerActions::run(int action)
{
    const QString name = actionName(action);
    if (name.isEmpty())
        return false;
    done << name;
    return true;
}
