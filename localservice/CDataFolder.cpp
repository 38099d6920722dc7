/*
 * Creates the data folder if needed and takes group and other permissions away from it and what
 * lies beneath, stopping at the first entry that cannot be changed. The umask is set first and
 * holds for the whole process, so files created later start out private too.
 */
#include "CDataFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;

bool tighten(const QString &path, bool folder)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    // A link is left alone: its target need not be ours to change.
    if (::lstat(name.constData(), &info) != 0 || S_ISLNK(info.st_mode))
        return true;
    const mode_t wanted = folder ? kPrivateFolder : kPrivateFile;
    // A file needs only to be closed to others, so 0400 stays; 0644 becomes 0600 and 0755 becomes
    // 0700, while folders get exactly 0700.
    if ((info.st_mode & 07777) == wanted || (!folder && (info.st_mode & 0077) == 0))
        return true;
    return ::chmod(name.constData(), folder ? wanted : mode_t(info.st_mode & 0700)) == 0;
}

} // namespace

bool CDataFolder::prepare(const QString &folder, QString *error)
{
    ::umask(0077);
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create the data folder %1").arg(folder);
        return false;
    }
    if (!tighten(folder, true)) {
        *error = QStringLiteral("cannot make the data folder %1 private").arg(folder);
        return false;
    }
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QFileInfo info = entries.fileInfo();
        // isDir follows links, hence the extra test for a link to a folder.
        if (!tighten(path, info.isDir() && !info.isSymLink())) {
            *error = QStringLiteral("cannot make %1 private").arg(path);
            return false;
        }
    }
    return true;
}
