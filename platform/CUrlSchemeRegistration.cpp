/*
 * Writes two files in the user's data folder so that the desktop opens the scheme's links with
 * this program. registerProgram() first writes a desktop entry with the program's command line,
 * then reads the defaults file, sets the scheme's line in it and writes it back. Both go through
 * the same write-and-replace helper, and a failure at any step ends the registration with false.
 */
#include "platform/CUrlSchemeRegistration.h"

#include "platform/CSessionAutostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

const char kEntryName[] = "inkfarnwriting-url.desktop";
const char kDefaultsGroup[] = "[Default Applications]";

QString handlerKey()
{
    return QStringLiteral("x-scheme-handler/") + QLatin1String(CUrlSchemeRegistration::scheme());
}

// QSaveFile writes to a temporary file and renames it over the target in commit(). A failed
// write() makes commit() return false and leaves the old file whole, which is why the result of
// write() is not checked here.
bool writeWhole(const QString &path, const QByteArray &text)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(text);
    return file.commit();
}

// The defaults file with the scheme's line set in its group, every other
// line as it was.
QString withDefault(const QString &existing)
{
    const QString line = handlerKey() + QLatin1Char('=') + QLatin1String(kEntryName) + QLatin1Char(';');
    QStringList lines = existing.split(QLatin1Char('\n'));
    // Trailing blank lines go so that an added line follows the text directly. An empty file
    // splits into one empty string, which this loop removes too.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    int group = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed() == QLatin1String(kDefaultsGroup)) {
            group = i;
            break;
        }
    }
    if (group < 0) {
        lines << QLatin1String(kDefaultsGroup) << line;
        return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    int end = group + 1;
    // The group reaches to the next line that starts with '[' or to the end of the file. A key of
    // the same name in another group is therefore left alone.
    while (end < lines.size() && !lines.at(end).trimmed().startsWith(QLatin1Char('[')))
        ++end;
    for (int i = group + 1; i < end; ++i) {
        if (lines.at(i).section(QLatin1Char('='), 0, 0).trimmed() == handlerKey()) {
            // The whole line is replaced, including other programs listed in its value.
            lines[i] = line;
            return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
        }
    }
    lines.insert(end, line);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

QString CUrlSchemeRegistration::dataHome()
{
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString CUrlSchemeRegistration::entryPath()
{
    return dataHome() + QStringLiteral("/applications/") + QLatin1String(kEntryName);
}

QString CUrlSchemeRegistration::defaultsPath()
{
    return dataHome() + QStringLiteral("/applications/mimeapps.list");
}

// The program's path in the Exec key: as it stands when it holds none of
// the characters the desktop entry format reserves (URL openers that split
// the key at spaces take it whole then), otherwise quoted and escaped as
// the autostart entry is, so that no character can split the command or
// reach a shell.
static QString execProgram(const QString &programPath)
{
    const QString quoted = CSessionAutostart::execValue(programPath);
    // Empty is passed on as failure, so registerProgram() stops before it writes anything.
    if (quoted.isEmpty())
        return QString();
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`%=");
    for (const QChar c : programPath) {
        if (reserved.contains(c))
            return quoted;
    }
    return programPath;
}

bool CUrlSchemeRegistration::registerProgram(const QString &programPath)
{
    const QString exec = execProgram(programPath);
    if (exec.isEmpty())
        return false;
    // The three values go into one arg() call, which fills all places in a single pass, so a "%1"
    // inside a path is not replaced again. "%u" is no numbered place and stays for the desktop to
    // fill with the link. Backslashes in the name are doubled because the entry format reads them
    // as escapes.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2 %u\n"
                                         "MimeType=%3;\n"
                                         "NoDisplay=true\n"
                                         "Terminal=false\n")
                              .arg(QFileInfo(programPath).completeBaseName().replace(QLatin1Char('\\'),
                                                                                     QLatin1String("\\\\")),
                                   exec, handlerKey());
    if (!writeWhole(entryPath(), entry.toUtf8()))
        return false;
    QString existing;
    QFile defaults(defaultsPath());
    if (defaults.exists()) {
        // An existing file that cannot be read ends the registration; going on with empty text
        // would overwrite the user's other defaults.
        if (!defaults.open(QIODevice::ReadOnly))
            return false;
        existing = QString::fromUtf8(defaults.readAll());
        defaults.close();
    }
    return writeWhole(defaultsPath(), withDefault(existing).toUtf8());
}
