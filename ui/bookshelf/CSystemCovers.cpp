/*
 * Fills a folder with the cover files from the program's resources, leaving existing files
 * untouched, so it can run repeatedly.
 */
#include "ui/bookshelf/CSystemCovers.h"

#include "common/CCommonHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kShipped = QStringLiteral(":/res/cover");
}

void CSystemCovers::installMissing(const QString &folder)
{
    const QDir shipped(kShipped);
    const QStringList names = shipped.entryList(QDir::Files, QDir::Name);
    if (names.isEmpty() || !CCommonHelper::makePath(folder))
        return;
    for (const QString &name : names) {
        const QString target = QDir(folder).filePath(name);
        if (QFileInfo::exists(target))
            continue;
        // Files copied out of Qt resources arrive read-only; this gives the owner write access
        // again. A failed copy is skipped and the loop goes on.
        if (QFile::copy(shipped.filePath(name), target))
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                              | QFile::ReadOther);
    }
}
