#ifndef CPOWERACTIONS_H
#define CPOWERACTIONS_H

#include <QString>

#include <memory>

// Shutting the computer down, restarting it or putting it to sleep, the three
// choices of the power button that the writing lock offers. The default layer
// asks the desktop's login manager; tests install a recording layer in its
// place so that no test powers a machine off.
class CPowerActions
{
public:
    enum Action { Shutdown = 0, Restart = 1, Sleep = 2 };

    virtual ~CPowerActions();

    // Whether the system would carry out this choice for this user now;
    // false for any other number.
    virtual bool canRun(int action) = 0;

    // Asks the system to carry out one choice. False when the system refused
    // or could not be asked, or the number is no choice; *why (when given)
    // then says so in words the author reads.
    virtual bool run(int action, QString *why) = 0;

    // The name of a choice ("shutdown", "restart", "sleep"), empty for others.
    static QString actionName(int action);

    // The layer in use: set by setInstance, otherwise the login manager's.
    static CPowerActions *instance();
    static void setInstance(std::unique_ptr<CPowerActions> actions);

private:
    static std::unique_ptr<CPowerActions> &holder();
};

#endif // CPOWERACTIONS_H
