#ifndef CRECORDINGPOWERACTIONS_H
#define CRECORDINGPOWERACTIONS_H

#include "platform/CPowerActions.h"

#include <QSet>
#include <QStringList>

// The power layer of the tests: offers the choices it is told to, records the
// names of those it was asked to carry out and powers nothing off. A choice it
// does not offer is refused, as the system would; so are those in refused.
class CRecordingPowerActions : public CPowerActions
{
public:
    bool canRun(int action) override { return offered.contains(action); }
    bool run(int action, QString *why) override
    {
        if (!canRun(action) || refused.contains(action)) {
            if (why)
                *why = refusal;
            return false;
        }
        done << actionName(action);
        return true;
    }

    QSet<int> offered{Shutdown, Restart, Sleep};
    QSet<int> refused; // offered, but the system says no when asked
    QString refusal = QStringLiteral("refused");
    QStringList done;
};

#endif // CRECORDINGPOWERACTIONS_H
