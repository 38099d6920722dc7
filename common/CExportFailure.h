#ifndef CEXPORTFAILURE_H
#define CEXPORTFAILURE_H

#include <QCoreApplication>
#include <QFileDevice>
#include <QString>

// Why an export's file could not be written, in the words the author reads.
// A full disk is told as such: the author frees space rather than looking
// for a permission that is there.
class CExportFailure
{
    Q_DECLARE_TR_FUNCTIONS(CExportFailure)

public:
    CExportFailure() = delete;

    static bool isDiskFull(QFileDevice::FileError error);
    // The cause of a failed open, write or commit.
    static QString cause(QFileDevice::FileError error);
};

#endif // CEXPORTFAILURE_H
