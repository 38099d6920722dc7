#ifndef CCOMMONHELPER_H
#define CCOMMONHELPER_H

#include <QString>
#include <QStringList>

// Free-standing helpers shared by every part of the program.
class CCommonHelper
{
public:
    CCommonHelper() = delete;

    // The folder that holds the program's data ("/data", "/logs" ...): the
    // program folder unless overridden (tests always override it).
    static QString appDirPath();

    // Data-root override: the INKFARN_DATA_ROOT environment variable, or the
    // "--data-root <folder>" / "--data-root=<folder>" command-line option,
    // which wins over the variable. Returns the arguments without the option.
    static QStringList applyDataRootOption(const QStringList &arguments);
    static void setDataRoot(const QString &folder);
    static QString dataRootOverride();
};

#endif // CCOMMONHELPER_H
