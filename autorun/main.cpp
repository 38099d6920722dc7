// InkfarnAutoRun: started at log-on; starts the loader beside it when the
// author chose to start the program with the system ("exeAuto" is 1).

#include <QCoreApplication>
#include <QSettings>

#include "CLaunchHelper.h"

namespace {
const int kExitDone = 0;
const int kExitStartFailed = 1;

bool startIsDue(const QString &settingsPath)
{
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("system"));
    bool isNumber = false;
    const int exeAuto = settings.value(QStringLiteral("exeAuto")).toInt(&isNumber);
    settings.endGroup();
    return isNumber && exeAuto == 1;
}
} // namespace

int main(int argc, char *argv[])
{
    CLaunchHelper::installLogFormat();
    QCoreApplication app(argc, argv);
    const CLaunchHelper launch(QCoreApplication::arguments());

    if (!startIsDue(launch.settingsFilePath()))
        return kExitDone;

    const QString loader = CLaunchHelper::siblingProgram(QStringLiteral("InkfarnLoader"));
    return launch.startDetached(loader, {loader}) ? kExitDone : kExitStartFailed;
}
