/*
 * Keeps an on/off choice as 1 or 0 in an INI file, opened afresh by each call.
 */
#include "ui/common/CExeAutoSetting.h"

#include "common/CDeploySettings.h"

#include <QLatin1String>
#include <QSettings>

namespace {
const char *const kExeAutoKey = "system/exeAuto";
}

bool CExeAutoSetting::read()
{
    QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
    if (!settings.contains(QLatin1String(kExeAutoKey)))
        return false;
    bool ok = false;
    // Spaces around the number are ignored; 2 or "true" reads as off, like a missing key.
    return settings.value(QLatin1String(kExeAutoKey)).toString().trimmed().toInt(&ok) == 1 && ok;
}

void CExeAutoSetting::write(bool on)
{
    QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
    settings.setValue(QLatin1String(kExeAutoKey), on ? 1 : 0);
}
