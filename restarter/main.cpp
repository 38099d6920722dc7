// restarter: starts the program named by its first argument one second later,
// without arguments, and ends once it has started it. When there is nothing
// it can start it says so and ends with a non-zero code instead of waiting.

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include "CLaunchHelper.h"

namespace {
const int kExitStarted = 0;
const int kExitCannotStart = 1;
const int kStartDelayMs = 1000;
} // namespace

int main(int argc, char *argv[])
{
    CLaunchHelper::installLogFormat();
    QCoreApplication app(argc, argv);

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2 || arguments.at(1).isEmpty()) {
        qCritical("no program given; usage: restarter <program path>");
        return kExitCannotStart;
    }
    const QFileInfo target(arguments.at(1));
    if (!target.exists()) {
        qCritical("no program file at \"%s\"", qUtf8Printable(arguments.at(1)));
        return kExitCannotStart;
    }
    // The file that was checked is the one started: an absolute path is never
    // looked up on the search path.
    const QString program = target.absoluteFilePath();

    // The restarter takes no data-root option; an inherited one passes on as is.
    const CLaunchHelper launch{QStringList()};
    QTimer::singleShot(kStartDelayMs, Qt::PreciseTimer, &app, [&launch, program]() {
        QCoreApplication::exit(launch.startDetached(program, {}) ? kExitStarted
                                                                : kExitCannotStart);
    });
    return app.exec();
}
