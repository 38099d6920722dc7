#ifndef DPIADAPTER_H
#define DPIADAPTER_H

#include <QMap>
#include <QObject>
#include <QSize>
#include <QString>

// The display scale (1.0 to 2.25) by which every pixel size of the user
// interface is multiplied. Chosen once, before the application object exists,
// from the values the loader writes into the settings file.
class DPIAdapter : public QObject
{
    Q_OBJECT
public:
    static DPIAdapter *getInstance();

    // programPath: element 0 of the command line (local 8-bit text).
    void loadDpiScale(const char *programPath);
    static bool isDX(const char *programPath);

    double getScale() const { return m_scale; }
    // The default size of the main windows for the primary screen.
    QSize getWindowSize() const;
    QSize windowSizeForScreen(const QSize &screen) const;

    // "<data root>/data/config/setting.ini", or beside the program when no
    // data root is set.
    static QString settingsPath(const char *programPath);

private:
    DPIAdapter();

    double m_scale = 1.0;
    QMap<QString, QSize> m_resolutions;
};

#endif // DPIADAPTER_H
