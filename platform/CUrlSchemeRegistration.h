#ifndef CURLSCHEMEREGISTRATION_H
#define CURLSCHEMEREGISTRATION_H

#include <QString>

// Makes the desktop's URL handler start the program for its own launch
// strings ("inkfarnwriting://?game_id=<room>", as the service's invitation
// page hands them over): an XDG desktop entry for the scheme in the user's
// data folder and the entry named as the scheme's default there, so no
// elevated rights are needed. A second start hands the string to the
// running program.
class CUrlSchemeRegistration
{
public:
    CUrlSchemeRegistration() = delete;

    static const char *scheme() { return "inkfarnwriting"; }
    // $XDG_DATA_HOME when it is an absolute path, otherwise ~/.local/share.
    static QString dataHome();
    // "<data home>/applications/inkfarnwriting-url.desktop".
    static QString entryPath();
    // "<data home>/applications/mimeapps.list".
    static QString defaultsPath();

    // Writes the entry for the program at programPath and makes it the
    // scheme's default, keeping every other line of the defaults file.
    // True when both are in place.
    static bool registerProgram(const QString &programPath);
};

#endif // CURLSCHEMEREGISTRATION_H
