#ifndef CSESSIONAUTOSTART_H
#define CSESSIONAUTOSTART_H

#include <QString>

// Starting a program with the desktop session: an XDG autostart entry
// "<config home>/autostart/<base name>.desktop" that runs the program, in
// the user's own configuration, so no elevated rights are needed.
class CSessionAutostart
{
public:
    CSessionAutostart() = delete;

    // $XDG_CONFIG_HOME when it is an absolute path, otherwise ~/.config.
    static QString configHome();
    // The entry of the program at programPath (its file name without
    // directory and extension names the entry); empty for an unusable path.
    static QString entryPath(const QString &programPath);
    // The Exec value that runs programPath, quoted and escaped for a
    // desktop entry; empty for an unusable path.
    static QString execValue(const QString &programPath);

    // Writes (on) or removes (off) the entry; true when the entry is now
    // as asked. Removing an absent entry changes nothing and succeeds.
    static bool setEnabled(const QString &programPath, bool on);
};

#endif // CSESSIONAUTOSTART_H
