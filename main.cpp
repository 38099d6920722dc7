#include "Log/CLog.h"
#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "manager/CQssManager.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QTranslator>

#include <cstdio>

namespace {
// "--data-root <folder>" must be known before the settings file is read,
// which happens before the application object exists. Returns the arguments
// without that option.
QStringList applyDataRoot(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return CCommonHelper::applyDataRootOption(arguments);
}

void chooseDisplay(const char *programPath)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (DPIAdapter::isDX(programPath)) {
        std::printf("dx-----\n");
        std::fflush(stdout);
        QCoreApplication::setAttribute(Qt::AA_UseOpenGLES);
    }
    DPIAdapter::getInstance()->loadDpiScale(programPath);
}

void openLog()
{
    const QString logPath = CCommonHelper::logDirPath() + QStringLiteral("/client_")
                            + QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss"))
                            + QStringLiteral(".log");
    CLog::getInstance()->init(logPath);
}

void applyThemes()
{
    CQssManager *themes = CQssManager::getInstance();
    themes->setQssStyle(Style_Light, QStringLiteral(":/res/qss/light.qss"));
    themes->setQssStyle(Style_Dark, QStringLiteral(":/res/qss/dark.qss"));
    themes->setQssStyle(Style_Green, QStringLiteral(":/res/qss/green.qss"));
    themes->setQssStyle(Style_Geek, QStringLiteral(":/res/qss/geek.qss"));
    themes->setQssStyle(Style_Custom, QStringLiteral(":/res/qss/custom.qss"));
    themes->setStyle(Style_Light);
}
} // namespace

int main(int argc, char *argv[])
{
    const QStringList arguments = applyDataRoot(argc, argv);
    chooseDisplay(argv[0]);

    QApplication app(argc, argv);
    const QString launchString = arguments.value(1);
    qDebug() << launchString;

    QTranslator catalogue;
    if (catalogue.load(QStringLiteral(":/res/client.qm")))
        app.installTranslator(&catalogue);

    openLog();
    applyThemes();
    return 0;
}
