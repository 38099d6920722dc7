/*
 * Derives the interface scale from the settings file and sizes the main windows with it.
 * loadDpiScale has to run before the sizes are asked for, as they use the scale it stores; until
 * then it is 1.0. In some cases scaling is handed to Qt and the stored scale goes back to 1.0, so
 * that sizes are not enlarged twice.
 */
#include "common/DPIAdapter.h"

#include "common/CCommonHelper.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstdio>

namespace {
const char kSettingsTail[] = "/data/config/setting.ini";
const QSize kUnknownResolutionSize(1180, 664);

// Values the loader never writes (zero, negative, not a number) count as missing.
bool readPositive(const QSettings &settings, const QString &key, double *value)
{
    if (!settings.contains(key))
        return false;
    bool ok = false;
    const double read = settings.value(key).toDouble(&ok);
    // The negated comparison also refuses NaN, for which every ordering test is false.
    if (!ok || !(read > 0.0))
        return false;
    *value = read;
    return true;
}

// Qt requires this attribute to be set before the application object is constructed.
void enableQtHighDpiScaling()
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
}
} // namespace

DPIAdapter *DPIAdapter::getInstance()
{
    static DPIAdapter adapter;
    return &adapter;
}

DPIAdapter::DPIAdapter()
{
    const QSize large(1180, 722), medium(1062, 650), small(994, 577);
    for (const char *key : {"1920_1080", "1680_1050", "1280_1024", "1280_960"})
        m_resolutions.insert(QLatin1String(key), large);
    for (const char *key : {"1600_900", "1440_900", "1440_1050"})
        m_resolutions.insert(QLatin1String(key), medium);
    for (const char *key : {"1366_768", "1360_768", "1280_800", "1280_768", "1152_864", "1024_768"})
        m_resolutions.insert(QLatin1String(key), small);
    m_resolutions.insert(QStringLiteral("1280_720"), QSize(885, 540));
    m_resolutions.insert(QStringLiteral("1280_600"), QSize(767, 470));
}

QString DPIAdapter::settingsPath(const char *programPath)
{
    // The data root override wins; the program's own folder is used only without one.
    const QString root = CCommonHelper::dataRootOverride();
    if (!root.isEmpty())
        return root + QLatin1String(kSettingsTail);
    const QString program = QString::fromLocal8Bit(programPath ? programPath : "");
    const int cut = qMax(program.lastIndexOf(QLatin1Char('/')), program.lastIndexOf(QLatin1Char('\\')));
    // Without a folder part there is no settings file to find.
    if (cut < 0)
        return QString();
    return program.left(cut) + QLatin1String(kSettingsTail);
}

void DPIAdapter::loadDpiScale(const char *programPath)
{
    m_scale = 1.0;
    const QString path = settingsPath(programPath);
    if (path.isEmpty())
        return;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("system"));
    double s = 0.0;
    // Returning here keeps the 1.0 set above.
    if (!readPositive(settings, QStringLiteral("dpiScale"), &s))
        return;
    const int h = settings.value(QStringLiteral("rheight"), 0).toInt();
    m_scale = s;
    // The wanted scale is kept if it leaves at least 800 units of screen height; otherwise the
    // largest step that leaves more than 800 is taken. With height 1080 and scale 1.5 only 720
    // remain, and 1.25 is the first step to pass, with 864. A missing height reads as 0 and ends
    // at 1.0.
    if (h / s >= 800.0) {
        if (s == 2.0) {
            enableQtHighDpiScaling();
            m_scale = 1.0;
        }
    } else if (h / 2.25 > 800.0) {
        m_scale = 2.25;
    } else if (h >= 1602) {
        // Reached by heights from 1602 to 1800, where a factor of 2 still leaves at least 801
        // units.
        enableQtHighDpiScaling();
        m_scale = 1.0;
    } else if (h / 1.75 > 800.0) {
        m_scale = 1.75;
    } else if (h / 1.5 > 800.0) {
        m_scale = 1.5;
    } else if (h / 1.25 > 800.0) {
        m_scale = 1.25;
    } else {
        m_scale = 1.0;
    }
    settings.endGroup();
    std::printf("client dpi====================%f\n", m_scale);
    std::fflush(stdout);
}

bool DPIAdapter::isDX(const char *programPath)
{
    const QString path = settingsPath(programPath);
    if (path.isEmpty())
        return false;
    QSettings settings(path, QSettings::IniFormat);
    const QString key = QStringLiteral("system/isDX");
    return settings.contains(key) && settings.value(key).toInt() == 1;
}

QSize DPIAdapter::windowSizeForScreen(const QSize &screen) const
{
    const QString key = QString::number(screen.width()) + QLatin1Char('_')
                        + QString::number(screen.height());
    const QSize base = m_resolutions.value(key, kUnknownResolutionSize);
    // The 28 pixels are added after scaling and fractions are cut off: 1920x1080 at 1.25 gives
    // 1503 by 930.
    return QSize(int(m_scale * base.width() + 28.0), int(m_scale * base.height() + 28.0));
}
