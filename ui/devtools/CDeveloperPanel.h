#ifndef CDEVELOPERPANEL_H
#define CDEVELOPERPANEL_H

#include <QStringList>

class CUiNavigation;

// The developer test panel of developer builds (the CMake option
// INKFARN_DEVELOPER_PANEL): the switch "--developer-panel" opens it next to
// the program. Other builds know neither the switch nor the panel.
class CDeveloperPanel
{
public:
    CDeveloperPanel() = delete;

    static QString switchName() { return QStringLiteral("--developer-panel"); }
    // Takes the switch out of the arguments and remembers it.
    static QStringList takeSwitch(const QStringList &arguments);
    // Opens the panel when the switch was given (and the build has it); it
    // reaches the coordinator's competition room row.
    static void openIfAsked(CUiNavigation &navigation);
};

#endif // CDEVELOPERPANEL_H
