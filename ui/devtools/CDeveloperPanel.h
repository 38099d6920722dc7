#ifndef CDEVELOPERPANEL_H
#define CDEVELOPERPANEL_H

#include <QStringList>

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
    // Opens the panel when the switch was given (and the build has it).
    static void openIfAsked();
};

#endif // CDEVELOPERPANEL_H
