#include "ui/app/CProgramStartup.h"
#include "ui/common/CWindowTitles.h"

#include "ui/account/Dialog_UpdateOnline.h"

#include "Log/CLog.h"
#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "ui/app/CImBackendChoice.h"
#include "common/DPIAdapter.h"
#include "manager/CJobManager.h"
#include "ui/common/CQssManager.h"
#include "ui/devtools/CDeveloperPanel.h"
#include "ui/app/CUiManager.h"
#include "ui/common/CWindowKit.h"
#include "ui/app/CUiWindows.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "platform/CSingleApplication.h"
#include "platform/CUrlSchemeRegistration.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/ZuMessageBox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSemaphore>
#include <QSocketNotifier>
#include <QTimer>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QUrl>
#include <QtWebEngine/qtwebengineglobal.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kProbeWaitMs = 2000;
// A probe still running when the loop has ended gets this long to finish
// before the process tears down what its network stack uses.
constexpr int kProbeShutdownWaitMs = 2500;

// Released by the probe thread when it ends; shared so that a detached
// thread never outlives it.
std::shared_ptr<QSemaphore> &probeDone()
{
    static std::shared_ptr<QSemaphore> done;
    return done;
}

int g_signalPipe[2] = {-1, -1};
// Set when the session asked the program to end before its loop started.
bool g_terminationRequested = false;

void onTerminationSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe calls here: the loop reads the pipe.
    ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    (void)written;
}

// The level pictures the program brings along go into its game folder,
// where the level table finds them by name; pictures already there stay.
void installGamePictures()
{
    const QString folder = CCommonHelper::appDirPath() + QStringLiteral("/data/game/");
    if (!QDir().mkpath(folder)) {
        qWarning() << "no game folder at" << folder;
        return;
    }
    const QDir shipped(QStringLiteral(":/res/game"));
    for (const QString &name : shipped.entryList(QDir::Files)) {
        const QString target = folder + name;
        if (QFileInfo::exists(target))
            continue;
        if (!QFile::copy(shipped.filePath(name), target))
            qWarning() << "level picture not installed:" << name;
        else
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}
} // namespace

QStringList CProgramStartup::prepareProcess(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // "--data-root" must be known before the settings file is read.
    arguments = CCommonHelper::applyDataRootOption(arguments);
    arguments = CDeveloperPanel::takeSwitch(arguments);

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (DPIAdapter::isDX(argv[0])) {
        std::printf("dx-----\n");
        std::fflush(stdout);
        QCoreApplication::setAttribute(Qt::AA_UseOpenGLES);
    }
    DPIAdapter::getInstance()->loadDpiScale(argv[0]);
    return arguments;
}

int CProgramStartup::run(CSingleApplication &app, const QString &firstArgument)
{
    // No request of the program goes through the system's proxy settings.
    QNetworkProxyFactory::setUseSystemConfiguration(false);

    qDebug() << firstArgument;
    const QString message = CSingleApplication::handOverMessage(firstArgument);
    if (!firstArgument.isEmpty())
        CUiManager::getInstance()->windows().parseParams(firstArgument);

    if (app.isRunning()) {
        app.sendMessage(message, CSingleApplication::defaultTimeoutMs);
        return 0;
    }

    quitOnTerminationSignals();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QtWebEngine::initialize();

    // The toolkit's own catalogue, where the system has it, under ours: our
    // catalogue also names the labels of the file dialogs and buttons.
    QTranslator toolkitCatalogue;
    if (toolkitCatalogue.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                              QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&toolkitCatalogue);
    QTranslator catalogue;
    catalogue.load(QStringLiteral(":/res/client.qm"));
    app.installTranslator(&catalogue);

    openLog();
    installGamePictures();
    // The service's invitation page reaches the program through the
    // desktop's URL handler.
    if (!CUrlSchemeRegistration::registerProgram(QCoreApplication::applicationFilePath()))
        qWarning() << "the launch-string handler could not be registered in" << CUrlSchemeRegistration::dataHome();
    startProbeThread();
    applyThemes();
    CWindowTitles::install();
    CUiManager *ui = CUiManager::getInstance();
    ui->initFont();
    ui->tray().initTray();
    ui->listenToJobs();

    CImBackendChoice::installFromSettings();
    CDeveloperPanel::openIfAsked(CUiManager::getInstance()->windows());
    runJobs(app);
    waitForProbe(kProbeShutdownWaitMs);
    return 0;
}

bool CProgramStartup::runJobs(CSingleApplication &app)
{
    CJobManager *jobs = CJobManager::getInstance();
    // The note windows hear of every note change, the synchronised ones too.
    MemoItemManager::getInstance();
    if (!jobs->initData()) {
        ZuMessageBox box(2, QStringLiteral("warning"), QObject::tr("system init error!"), nullptr);
        box.addButton(ZuMessageBox::Ok);
        CModalRunner::exec(&box);
        return false;
    }
    QObject::connect(&app, &CSingleApplication::messageReceived, CUiManager::getInstance(),
                     &CUiManager::activeWindows);
    qInfo() << "start-up done, hand-over connected";
    const CWindowKit &kit = CUiManager::getInstance()->windowKit();
    Dialog_UpdateOnline::installAsUpdateHook(kit.toasts, kit.editor);
    if (!g_terminationRequested)
        app.exec();
    if (!jobs->saveUserData())
        qWarning() << "ending with settings not stored";
    return true;
}

void CProgramStartup::openLog()
{
    const QString logPath = CCommonHelper::logDirPath() + QStringLiteral("/client_")
                            + QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss"))
                            + QStringLiteral(".log");
    CLog::getInstance()->init(logPath);
}

void CProgramStartup::applyThemes()
{
    CQssManager *themes = CQssManager::getInstance();
    themes->loadCompiledThemes();
    themes->setStyle(Style_Light);
}

void CProgramStartup::startProbeThread()
{
    const QString address = CDeploySettings::probeUrl();
    if (address.isEmpty())
        return;
    auto done = std::make_shared<QSemaphore>(0);
    probeDone() = done;
    QSemaphore started;
    std::thread probe([address, done, &started]() {
        started.release();
        startupProbe(address);
        done->release();
    });
    started.acquire();
    probe.detach();
}

bool CProgramStartup::waitForProbe(int timeoutMs)
{
    std::shared_ptr<QSemaphore> done = probeDone();
    if (!done)
        return true;
    if (!done->tryAcquire(1, timeoutMs))
        return false;
    probeDone().reset();
    return true;
}

void CProgramStartup::startupProbe(const QString &address)
{
    QNetworkRequest request(QUrl(address, QUrl::TolerantMode));
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(request);
    QEventLoop wait;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::readyRead, &wait, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    limit.start(kProbeWaitMs);
    wait.exec();
    // Nothing of the answer is read: the request only warms the stack up.
}

void CProgramStartup::quitOnTerminationSignals()
{
    static QSocketNotifier *notifier = nullptr;
    if (notifier)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, []() {
        char byte = 0;
        ssize_t got = ::read(g_signalPipe[0], &byte, 1);
        (void)got;
        qInfo() << "ended by the session";
        g_terminationRequested = true;
        CUiManager *ui = CUiManager::getInstance();
        // The session ends the program whatever the store says.
        if (!ui->windows().isBookshelfMode() && !ui->editor().saveChapter())
            qWarning() << "ended with the open chapter's typing not stored";
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}
