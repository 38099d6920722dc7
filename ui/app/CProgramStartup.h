#ifndef CPROGRAMSTARTUP_H
#define CPROGRAMSTARTUP_H

#include <QString>
#include <QStringList>

class QApplication;
class CSingleApplication;

// The program's start-up and shut-down around the event loop. main() only
// creates the application object between prepareProcess() and run().
class CProgramStartup
{
public:
    CProgramStartup() = delete;

    // Before the application object exists: the data-root option, the
    // graphics attributes and the display scale. Returns the arguments
    // without the data-root option.
    static QStringList prepareProcess(int argc, char *argv[]);

    // Hands a second start's launch string to the running instance, or
    // starts this one, runs the event loop and saves once more after it.
    // Returns 0 on every path.
    static int run(CSingleApplication &app, const QString &firstArgument);

    // Opens the store through the job manager and runs the event loop; when
    // the store cannot be opened, shows "system init error!" and returns
    // without running the loop. Returns whether the loop ran.
    static bool runJobs(CSingleApplication &app);

    // The throw-away warm-up request of the network stack, on its own
    // thread; does nothing when the probe address setting is empty.
    static void startProbeThread();
    // Waits at most timeoutMs for a running probe thread to end.
    static bool waitForProbe(int timeoutMs);
    static void startupProbe(const QString &address);

    // The loop ends like the tray's quit when the session ends the program
    // (SIGTERM, SIGINT, SIGHUP); a request that arrives before the loop runs
    // keeps it from starting.
    static void quitOnTerminationSignals();

private:
    static void openLog();
    static void applyThemes();
};

#endif // CPROGRAMSTARTUP_H
