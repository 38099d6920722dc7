#ifndef CLOGINMANAGERPOWERACTIONS_H
#define CLOGINMANAGERPOWERACTIONS_H

#include "platform/CPowerActions.h"

#include <QCoreApplication>

// The power choices carried out by the login manager of the desktop session
// over D-Bus (org.freedesktop.login1). A choice is offered when the manager
// answers "yes" or "challenge" (it asks the user for a password itself);
// "no", "na", an error or a missing manager offer nothing.
class CLoginManagerPowerActions : public CPowerActions
{
    Q_DECLARE_TR_FUNCTIONS(CLoginManagerPowerActions)
public:
    // busAddress: the message bus to ask; empty for the system's.
    explicit CLoginManagerPowerActions(const QString &busAddress = QString());

    bool canRun(int action) override;
    bool run(int action, QString *why) override;

    static QString serviceName();
    static QString objectPath();
    static QString interfaceName();

private:
    QString m_busAddress;
};

#endif // CLOGINMANAGERPOWERACTIONS_H
