/*
 * Works out a launch helper's data folder once, at construction, and derives the settings path
 * from it. The command line is read first, then the environment; the result stays empty when
 * neither names a folder, and dataRoot then falls back to the executable's folder. That fallback
 * and siblingProgram need the application object to exist already.
 */
#include "CLaunchHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtGlobal>

namespace {
const char kDataRootOption[] = "--data-root";
const char kDataRootVariable[] = "INKFARN_DATA_ROOT";

// The last option wins: "--data-root a --data-root=b" gives b. An empty value counts as not given
// and falls through to the environment.
QString dataRootFrom(const QStringList &arguments)
{
    const QString option = QString::fromLatin1(kDataRootOption);
    QString root;
    // Element 0 is the program path.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // A "--data-root" at the very end has no value and is skipped. The ++i keeps the value
        // from being read as an option itself.
        if (arg == option && i + 1 < arguments.size())
            root = arguments.at(++i);
        else if (arg.startsWith(option + QLatin1Char('=')))
            root = arg.mid(option.size() + 1);
    }
    if (root.isEmpty())
        root = QString::fromLocal8Bit(qgetenv(kDataRootVariable));
    if (root.isEmpty())
        return QString();
    // Made absolute against the current folder here, so a program handed the value does not depend
    // on its own working directory.
    return QDir::cleanPath(QDir(root).absolutePath());
}

// Detached starts do not tell why they failed; name the likely cause.
QString startFailureReason(const QString &program)
{
    const QFileInfo file(program);
    if (!file.exists())
        return QStringLiteral("no such file");
    if (!file.isFile())
        return QStringLiteral("not a file");
    if (!file.isExecutable())
        return QStringLiteral("not executable");
    return QStringLiteral("the system refused to start it");
}
} // namespace

CLaunchHelper::CLaunchHelper(const QStringList &arguments)
    : m_dataRootOverride(dataRootFrom(arguments))
{
}

void CLaunchHelper::installLogFormat()
{
    qSetMessagePattern(QStringLiteral(
        "[%{if-debug}Debug%{endif}%{if-info}Info%{endif}%{if-warning}Warning%{endif}"
        "%{if-critical}Critical%{endif}%{if-fatal}Fatal%{endif}] "
        "%{time yyyy-MM-dd hh:mm:ss-zzz} %{file} %{line} %{function} %{message}"));
}

QString CLaunchHelper::programDir()
{
    return QCoreApplication::applicationDirPath();
}

QString CLaunchHelper::siblingProgram(const QString &baseName)
{
#ifdef Q_OS_WIN
    const QString suffix = QStringLiteral(".exe");
#else
    const QString suffix;
#endif
    return programDir() + QLatin1Char('/') + baseName + suffix;
}

QString CLaunchHelper::dataRoot() const
{
    return m_dataRootOverride.isEmpty() ? programDir() : m_dataRootOverride;
}

QString CLaunchHelper::settingsFilePath() const
{
    return dataRoot() + QStringLiteral("/data/config/setting.ini");
}

bool CLaunchHelper::startDetached(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Without an override the child simply inherits the environment.
    if (!m_dataRootOverride.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kDataRootVariable), m_dataRootOverride);
        process.setProcessEnvironment(environment);
    }
    if (process.startDetached())
        return true;
    qCritical("cannot start \"%s\": %s", qUtf8Printable(program),
              qUtf8Printable(startFailureReason(program)));
    return false;
}
