#ifndef DISPLAYSCALE_H
#define DISPLAYSCALE_H

// The display scale the next window, panel or delegate is built with,
// written to the settings file as the loader leaves it (the data root must
// be overridden first).

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "common/DPIAdapter.h"

inline void useDisplayScale(double scale)
{
    const QString path = DPIAdapter::settingsPath("tests");
    QDir().mkpath(QFileInfo(path).path());
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("system"));
        settings.setValue(QStringLiteral("dpiScale"), scale);
        settings.setValue(QStringLiteral("rheight"), int(900 * scale) + 100);
        settings.endGroup();
    }
    DPIAdapter::getInstance()->loadDpiScale("tests");
}

#endif // DISPLAYSCALE_H
