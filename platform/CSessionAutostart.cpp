/*
 * Writes or removes the desktop entry that starts a program with the session. The entry's place
 * and its Exec value are both derived from the program path alone, and both come out empty when
 * that path fails the shared check. setEnabled tests the entry path first, so the entry text is
 * built only from a path that has passed.
 */
#include "platform/CSessionAutostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// An absolute path without control characters, which no entry can carry.
bool isUsableProgramPath(const QString &programPath)
{
    if (programPath.isEmpty() || !QDir::isAbsolutePath(programPath))
        return false;
    // A line feed in the path would end the Exec line and start another key in the entry.
    for (const QChar c : programPath) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    // A path ending in a slash, or a file named ".tool", has an empty base name and could not name
    // an entry.
    return !QFileInfo(programPath).completeBaseName().isEmpty();
}

// The string escapes of a desktop entry value.
QString escapeValue(const QString &text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
}

} // namespace

QString CSessionAutostart::configHome()
{
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return QDir::homePath() + QStringLiteral("/.config");
}

QString CSessionAutostart::entryPath(const QString &programPath)
{
    if (!isUsableProgramPath(programPath))
        return QString();
    return configHome() + QStringLiteral("/autostart/") + QFileInfo(programPath).completeBaseName()
           + QStringLiteral(".desktop");
}

QString CSessionAutostart::execValue(const QString &programPath)
{
    if (!isUsableProgramPath(programPath))
        return QString();
    // Quote the whole path, so that no character in it can split it or be
    // read by a shell, then apply the value escapes.
    QString quoted;
    // For /opt/a$b this loop gives /opt/a\$b; the value escape below doubles the backslash, so the
    // file holds "/opt/a\\$b" and a reader undoes the two layers in turn. A percent sign is
    // doubled last, because a single one starts a field code in Exec.
    for (const QChar c : QDir::toNativeSeparators(programPath)) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return escapeValue(QLatin1Char('"') + quoted + QLatin1Char('"'))
        .replace(QLatin1Char('%'), QLatin1String("%%"));
}

bool CSessionAutostart::setEnabled(const QString &programPath, bool on)
{
    const QString path = entryPath(programPath);
    if (path.isEmpty())
        return false;

    if (!on)
        return !QFileInfo::exists(path) || QFile::remove(path);

    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the entry only in commit, so a failed
    // write leaves an old entry whole and makes commit return false.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "Terminal=false\n")
                              .arg(escapeValue(QFileInfo(programPath).completeBaseName()),
                                   execValue(programPath));
    file.write(entry.toUtf8());
    return file.commit();
}
