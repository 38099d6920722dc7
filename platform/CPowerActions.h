#ifndef CPOWERACTIONS_H
#define CPOWERACTIONS_H

#include <QString>
#include <QStringList>

#include <memory>

// Shutting the computer down, restarting it or putting it to sleep, the three
// choices of the power button that the writing lock offers. The default layer
// of this desktop only logs the choice: the program never powers a machine
// off here, and tests install a recording layer in its place.
class CPowerActions
{
public:
    enum Action { Shutdown = 0, Restart = 1, Sleep = 2 };

    virtual ~CPowerActions();

    // Carries out one choice; any other number does nothing and gives false.
    virtual bool run(int action) = 0;

    // The name of a choice ("shutdown", "restart", "sleep"), empty for others.
    static QString actionName(int action);

    // The layer in use: set by setInstance, otherwise the logging layer.
    static CPowerActions *instance();
    static void setInstance(std::unique_ptr<CPowerActions> actions);

private:
    static std::unique_ptr<CPowerActions> &holder();
};

// The default here: writes the choice to the log and runs nothing.
class CLoggingPowerActions : public CPowerActions
{
public:
    bool run(int action) override;
};

// For tests: remembers the names of the choices it was asked to carry out.
class CRecordingPowerActions : public CPowerActions
{
public:
    bool run(int action) override;
    QStringList done;
};

#endif // CPOWERACTIONS_H
