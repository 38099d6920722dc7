#ifndef PROGRAMWALKFIXTURE_H
#define PROGRAMWALKFIXTURE_H

// What every walk through the program's own executable stands on: a window
// manager and a compositing manager on the virtual display, the local
// service run as a process with its own store, the program's process with
// a data root and a home of its own, and the ways to read both stores, to
// await the program's windows (found by its pid) and to keep pictures of
// the screen. A test class derives from it beside QObject.
#include <QProcess>
#include <QTemporaryDir>

#include "CLocalServiceProcess.h"
#include "ProgramWalkPlaces.h"
#include "common/CCommonHelper.h"
#include "support/ProgramWindows.h"
#include "support/ScriptedHttpServer.h"

class ProgramWalkFixture
{
protected:
    // Pictures go to the temporary folder's shotsFolder; the program's
    // windows are awaited ownWindowTimeoutMs unless a step says otherwise.
    explicit ProgramWalkFixture(const QString &shotsFolder, int ownWindowTimeoutMs = 20000)
        : m_shotsDir(QDir::temp().filePath(shotsFolder)), m_ownWindowTimeoutMs(ownWindowTimeoutMs)
    {
    }

    // Empty once the display's managers and the service run and the
    // program's settings point at the service; else what went wrong.
    QString startSession()
    {
        QString fault = programwindows::displayFault({QStringLiteral("xdotool"), QStringLiteral("openbox")});
        if (fault.isEmpty())
            fault = programwindows::startWindowManager(m_windowManager);
        if (!fault.isEmpty())
            return fault;
        if (!programwindows::startCompositor(m_compositor))
            return QStringLiteral("xcompmgr did not start");
        if (!m_root.isValid() || !m_home.isValid() || !m_serviceData.isValid())
            return QStringLiteral("no temporary folders");
        if (!m_service.start(m_serviceData.path()))
            return QStringLiteral("the local service did not start");
        CCommonHelper::setDataRoot(m_root.path());
        writeServiceSettings(m_service.baseUrl());
        return QString();
    }

    void endSession()
    {
        stopProgram();
        programwindows::stopCompositor(m_compositor);
        m_service.stop();
        programwindows::stopWindowManager(m_windowManager);
    }

    // After a failed step: a picture of the screen and the end of the log.
    void reportFailedStep(int logChars) const
    {
        if (!QTest::currentTestFailed())
            return;
        shoot(QStringLiteral("failed-%1.png").arg(QString::fromLatin1(QTest::currentTestFunction())));
        qInfo().noquote() << "program log:\n" << programwindows::programLog(m_root.path()).right(logChars);
    }

    bool startProgram() { return programwindows::startProgram(m_program, m_root.path(), m_home.path()); }
    void stopProgram() { programwindows::stopProgram(m_program); }
    qint64 pid() const { return m_program.processId(); }

    programwindows::XWindow awaitOwn(const std::function<bool(const programwindows::XWindow &)> &wanted) const
    {
        return awaitOwn(wanted, m_ownWindowTimeoutMs);
    }
    programwindows::XWindow awaitOwn(const std::function<bool(const programwindows::XWindow &)> &wanted,
                                     int timeoutMs) const
    {
        return programwindows::awaitWindow(wanted, timeoutMs, pid());
    }
    programwindows::XWindow awaitOther(const QList<programwindows::XWindow> &known, int timeoutMs = 20000) const
    {
        return programwindows::awaitOtherWindow(known, timeoutMs, pid());
    }
    bool gone(const programwindows::XWindow &window, int timeoutMs = 10000) const
    {
        return programwindows::windowGone(window, pid(), timeoutMs);
    }

    QString storeFile() const { return m_root.filePath(QStringLiteral("data/db/wrt.db")); }
    // A value the program keeps in its store, read beside it.
    QVariant storeValue(const QString &sql, const QVariantList &values = {}) const
    {
        return programwindows::readStoreValue(storeFile(), sql, values);
    }
    // A value the service keeps in its store, read beside it.
    QVariant serviceValue(const QString &sql, const QVariantList &values = {}) const
    {
        return programwindows::readStoreValue(m_serviceData.filePath(QStringLiteral("service.db")), sql, values);
    }
    // A change to the store while the program is not running.
    bool writeStore(const QString &sql, const QVariantList &values) const
    {
        return programwindows::writeStoreRows(storeFile(), sql, values);
    }

    void shoot(const QString &name) const
    {
        programwindows::savePicture(programwindows::screenPicture(), m_shotsDir, name);
    }
    void keepPicture(const QImage &picture, const QString &name) const
    {
        programwindows::savePicture(picture, m_shotsDir, name);
    }
    QString shotsDir() const { return m_shotsDir; }

    // A new author registers and signs in on the sign-in dialog, takes the
    // theme offered first and skips the bookshelf's guide; the bookshelf
    // into *shelf. Empty when done; else what went wrong.
    QString signInAndSkipTheShelfGuide(const programwindows::XWindow &login, const QString &phone,
                                       programwindows::XWindow *shelf)
    {
        using namespace programwindows;
        const QString fault =
            signInAsNewAuthor(login, phone, QStringLiteral("inkfarn2026"),
                              [this](const QString &number) { return m_service.smsCodeFor(number); },
                              m_root.path(), pid(), 30000, 5000);
        if (!fault.isEmpty())
            return fault;
        const XWindow theme = awaitOwn(named(QStringLiteral("选择主题")));
        if (theme.id.isEmpty())
            return QStringLiteral("no theme choice");
        if (!click(theme, 305, 411))
            return QStringLiteral("the theme could not be chosen");
        *shelf = awaitOwn(sized(programwalkplaces::kShelfSize), 30000);
        if (shelf->id.isEmpty())
            return QStringLiteral("no bookshelf");
        if (!awaitGuideStep(m_root.path(), 1))
            return QStringLiteral("the bookshelf's guide did not come up");
        if (!click(*shelf, bookshelfGuideSkip().x(), bookshelfGuideSkip().y()))
            return QStringLiteral("the bookshelf's guide could not be skipped");
        if (!awaitGuideStep(m_root.path(), 5))
            return QStringLiteral("the bookshelf's guide stays");
        return QString();
    }

    // A new book by the name through the add card's menu (the card at
    // addCard on the shelf, as it lies with the shadow margin) and the create
    // dialog. Empty once the dialog has gone; else what went wrong.
    QString createBookFromAddCard(const programwindows::XWindow &shelf, const QPoint &addCard, const QString &name)
    {
        using namespace programwindows;
        using namespace programwalkplaces;
        if (!click(shelf, px(addCard.x()), px(addCard.y())))
            return QStringLiteral("the add card could not be clicked");
        const XWindow menu = awaitOwn(sized(kAddMenuSize));
        if (menu.id.isEmpty())
            return QStringLiteral("no add-book menu");
        if (!click(menu, 40, 18))
            return QStringLiteral("the add-book menu could not be clicked");
        const XWindow create = awaitOwn(sized(kCreateSize));
        if (create.id.isEmpty())
            return QStringLiteral("no create dialog");
        if (!type(name) || !click(create, 211, 385))
            return QStringLiteral("the create dialog could not be filled in");
        if (!gone(create, 15000))
            return QStringLiteral("the create dialog stays");
        return QString();
    }

    QProcess m_windowManager;
    QProcess m_compositor;
    QTemporaryDir m_root;
    QTemporaryDir m_home;
    QTemporaryDir m_serviceData;
    CLocalServiceProcess m_service;
    QProcess m_program;

private:
    const QString m_shotsDir;
    const int m_ownWindowTimeoutMs;
};

#endif // PROGRAMWALKFIXTURE_H
