/*
 * Keeps the launcher in use in a function-local static, created on first demand, and implements
 * the system launcher with Qt's process and file functions.
 */
#include "platform/CProgramLauncher.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

CProgramLauncher::~CProgramLauncher() = default;

std::unique_ptr<CProgramLauncher> &CProgramLauncher::holder()
{
    static std::unique_ptr<CProgramLauncher> launcher;
    return launcher;
}

CProgramLauncher *CProgramLauncher::instance()
{
    if (!holder())
        holder() = std::make_unique<CSystemProgramLauncher>();
    return holder().get();
}

void CProgramLauncher::setInstance(std::unique_ptr<CProgramLauncher> launcher)
{
    holder() = std::move(launcher);
}

bool CSystemProgramLauncher::startInstaller(const QString &absolutePath)
{
    const QFileInfo info(absolutePath);
    // Refuses relative paths, folders and absent files before any permission is touched.
    if (!info.isAbsolute() || !info.isFile())
        return false;
    // Adds the owner's execute bit to the bits already set, since a downloaded file usually lacks
    // it and could not be started.
    QFile::setPermissions(absolutePath, QFile::permissions(absolutePath) | QFileDevice::ExeOwner);
    return QProcess::startDetached(absolutePath, QStringList(), info.absolutePath());
}

void CSystemProgramLauncher::endStickyNoteProgram()
{
    qInfo() << "no separate sticky-note program runs on this system";
}

void CSystemProgramLauncher::quitProgram()
{
    QCoreApplication::quit();
}
