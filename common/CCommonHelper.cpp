#include "common/CCommonHelper.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &dataRootSlot()
{
    static QString root;
    return root;
}

const char kDataRootOption[] = "--data-root";
}

QString CCommonHelper::appDirPath()
{
    const QString root = dataRootOverride();
    if (!root.isEmpty())
        return root;
    return QCoreApplication::applicationDirPath();
}

void CCommonHelper::setDataRoot(const QString &folder)
{
    dataRootSlot() = folder.isEmpty() ? QString()
                                      : QDir::cleanPath(QDir(folder).absolutePath());
}

QString CCommonHelper::dataRootOverride()
{
    if (!dataRootSlot().isEmpty())
        return dataRootSlot();
    const QString fromEnv = QString::fromLocal8Bit(qgetenv("INKFARN_DATA_ROOT"));
    if (!fromEnv.isEmpty())
        setDataRoot(fromEnv);
    return dataRootSlot();
}

QStringList CCommonHelper::applyDataRootOption(const QStringList &arguments)
{
    QStringList rest;
    const QString option = QString::fromLatin1(kDataRootOption);
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == option && i + 1 < arguments.size()) {
            setDataRoot(arguments.at(++i));
        } else if (arg.startsWith(option + QLatin1Char('='))) {
            setDataRoot(arg.mid(option.size() + 1));
        } else {
            rest << arg;
        }
    }
    return rest;
}
