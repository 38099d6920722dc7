// InkfarnLoader: records the display values in the settings file, then starts
// the main program beside it with the main program's own path as argument.

#include <QGuiApplication>
#include <QSettings>

#include "CDisplayProbe.h"
#include "CLaunchHelper.h"

namespace {
// Exit codes: the main program was started (1, what callers have always
// seen), or it could not be started.
const int kExitStarted = 1;
const int kExitStartFailed = 2;

void writeDisplayValues(const QString &settingsPath)
{
    T_DisplayValues values;
    if (!CDisplayProbe::measure(&values)) {
        qWarning("no screen found; the display values are left as they were");
        return;
    }
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("system"));
    settings.setValue(QStringLiteral("rwidth"), values.rwidth);
    settings.setValue(QStringLiteral("rheight"), values.rheight);
    settings.setValue(QStringLiteral("dpiScale"), values.dpiScale);
    settings.endGroup();
    // The main program reads these values at start-up: they must be on disk first.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qWarning("cannot write the settings file \"%s\"", qUtf8Printable(settingsPath));
}
} // namespace

int main(int argc, char *argv[])
{
    CLaunchHelper::installLogFormat();
    QGuiApplication app(argc, argv);
    const CLaunchHelper launch(QCoreApplication::arguments());

    writeDisplayValues(launch.settingsFilePath());

    const QString mainProgram = CLaunchHelper::siblingProgram(QStringLiteral("InkfarnWriting"));
    if (!launch.startDetached(mainProgram, {mainProgram}))
        return kExitStartFailed;
    return kExitStarted;
}
