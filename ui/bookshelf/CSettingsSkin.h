#ifndef CSETTINGSSKIN_H
#define CSETTINGSSKIN_H

#include <QString>

// The theme sheet of the settings page, the theme page and the first-run
// theme choice: one sheet per skin, display-scaled; the custom theme takes
// the light one with transparent page backgrounds so the picture shows.
class CSettingsSkin
{
public:
    CSettingsSkin() = delete;

    static QString styleSheet();
    static QString styleSheet(int theme);
};

#endif // CSETTINGSSKIN_H
