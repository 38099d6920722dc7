#ifndef CQSSMANAGER_H
#define CQSSMANAGER_H

#include <QMap>
#include <QObject>
#include <QString>

// The theme; values are bit flags. Any value with bit 0 set is shown with the
// dark sheet.
enum StyleType {
    Style_Dark = 1,
    Style_Light = 2,
    Style_Green = 4,
    Style_Geek = 8,
    Style_Custom = 16,
};

// Assembles one application style sheet per theme at start-up (theme sheet,
// then the sign-in sheet, then the size sheet scaled by the display scale) and
// switches the application's sheet when another theme is applied.
class CQssManager : public QObject
{
    Q_OBJECT
public:
    static CQssManager *getInstance();
    // Separate instances are for tests; the program uses getInstance().
    explicit CQssManager(QObject *parent = nullptr);

    void setQssStyle(int type, const QString &path);
    // Assembles the five compiled-in themes in the order light, dark, green,
    // geek, custom (the custom sheet builds on the light one).
    void loadCompiledThemes();
    void setStyle(int type);
    int currentStyle() const { return m_currentStyle; }
    // The current theme as the web pages number it: 0 light (and custom),
    // 1 the dark family, 2 green, 3 geek.
    int themeIndex() const;
    // The assembled sheet of a theme ("" when none is stored).
    QString styleSheet(int type) const { return m_sheets.value(type); }

    // Every "<digits>px" of a sheet multiplied by scale, truncated.
    static QString scalePixelSizes(const QString &sheet, double scale);

signals:
    // Emitted by every setStyle that found sheets to choose from, also when
    // the requested theme has none; the UI coordinator passes it on to the
    // writing window.
    void sig_StyleApplied();
    // The author chose another theme and it is applied: windows that draw
    // their own colours (tool windows, the settings pages, the scenes)
    // take the new ones.
    void sig_changeSkin();

private:
    QMap<int, QString> m_sheets;
    int m_currentStyle = 0;
};

#endif // CQSSMANAGER_H
