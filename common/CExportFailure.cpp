#include "common/CExportFailure.h"

bool CExportFailure::isDiskFull(QFileDevice::FileError error)
{
    // A write or commit that ran out of space (ENOSPC) reports ResourceError.
    return error == QFileDevice::ResourceError;
}

QString CExportFailure::cause(QFileDevice::FileError error)
{
    return isDiskFull(error) ? tr("disk full") : tr("create power");
}
