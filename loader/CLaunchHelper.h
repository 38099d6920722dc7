#ifndef CLAUNCHHELPER_H
#define CLAUNCHHELPER_H

#include <QString>
#include <QStringList>

// What the three launch helpers share: where the settings file lives, the
// paths of the programs beside them, and starting a program detached.
//
// The data folder is the helper's own folder unless the same override as the
// main program's is given: "--data-root <folder>" / "--data-root=<folder>" on
// the command line (wins), or the INKFARN_DATA_ROOT environment variable.
// A helper that starts another program hands an override on to it through
// INKFARN_DATA_ROOT, so the whole chain reads the same settings file.
class CLaunchHelper
{
public:
    explicit CLaunchHelper(const QStringList &arguments);

    // Log lines in the main program's shape: level tag, time, source, function.
    static void installLogFormat();

    // The folder of the running executable.
    static QString programDir();
    // A program beside this one, e.g. "InkfarnWriting" -> "<folder>/InkfarnWriting(.exe)".
    static QString siblingProgram(const QString &baseName);

    QString dataRoot() const;
    QString settingsFilePath() const;

    // Starts `program` detached with exactly `arguments` (no shell is
    // involved). Logs and returns false when the start fails.
    bool startDetached(const QString &program, const QStringList &arguments) const;

private:
    QString m_dataRootOverride;
};

#endif // CLAUNCHHELPER_H
