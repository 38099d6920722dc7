#ifndef PROGRAMWINDOWS_H
#define PROGRAMWINDOWS_H

// Driving the program's own executable, run as a process of its own on the
// X display, from outside: its windows as xdotool finds them, pointer and
// key events at the places the windows show, pictures of the windows, and
// the environment that keeps each copy of the program to itself.
#include <QDir>
#include <QPoint>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QFile>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include "platform/CCompositingProbe.h"
#include <QTest>

#include <functional>

#include <unistd.h>

namespace programwindows {

struct XWindow
{
    QString id;
    QString name;
    QRect geometry;
};

// Empty when this display can be driven from outside: an X display and the
// tools named on the path; else what is missing.
inline QString displayFault(const QStringList &tools)
{
    // What QX11Info::isPlatformX11() asks, without its library.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("needs an X display");
    for (const QString &tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return QStringLiteral("%1 missing").arg(tool);
    }
    return QString();
}

inline bool windowManagerRuns()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    xprop.waitForFinished(10000);
    return xprop.readAllStandardOutput().contains("window id");
}

// Starts a window manager (openbox) on this display; empty once it has
// taken the display, else what went wrong.
inline QString startWindowManager(QProcess &process)
{
    process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!process.waitForStarted(30000))
        return QStringLiteral("openbox did not start");
    if (!QTest::qWaitFor(windowManagerRuns, 30000))
        return QStringLiteral("openbox did not take the display");
    return QString();
}

inline void stopWindowManager(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    process.waitForFinished(10000);
}

// Starts a compositing manager on this display, so that the program's
// windows keep their shadow margins as on most desktops and the click
// points below hold; true once it runs.
inline bool startCompositor(QProcess &process)
{
    process.start(QStringLiteral("xcompmgr"), QStringList());
    if (!process.waitForStarted(30000))
        return false;
    return QTest::qWaitFor([]() { return CCompositingProbe::isRunning(); }, 30000);
}

inline void stopCompositor(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    process.waitForFinished(30000);
}

// How far the main windows' contents stand nearer their top-left corner than
// with a shadow margin: the margin is drawn only under a compositing manager.
inline int missingShadowMargin()
{
    return CCompositingProbe::isRunning() ? 0 : 14;
}

// A point of the bookshelf or writing window given as it lies with the
// shadow margin, where it lies on this display.
inline int px(int withMargin)
{
    return withMargin - missingShadowMargin();
}

// The centre of the first-use guide's Skip button on the bookshelf (scale
// 1): the first bubble stands beside the author's head.
inline QPoint bookshelfGuideSkip()
{
    return QPoint(px(14 + 149 + 36), px(14 + 67 + 84));
}

inline QString xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The visible top-level windows; with pid above 0 only those of that
// process.
inline QList<XWindow> visibleWindows(qint64 pid = 0)
{
    QList<XWindow> windows;
    // Every condition must hold (xdotool's default is any of them).
    QStringList search{QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible")};
    if (pid > 0)
        search << QStringLiteral("--pid") << QString::number(pid);
    search << QStringLiteral("--name") << QString();
    const QStringList ids = xdotool(search).split('\n', Qt::SkipEmptyParts);
    for (const QString &id : ids) {
        XWindow window;
        window.id = id.trimmed();
        window.name = xdotool({"getwindowname", window.id}).trimmed();
        const QString shell = xdotool({"getwindowgeometry", "--shell", window.id});
        auto field = [&shell](const char *key) {
            const QRegularExpression line(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(key)),
                                          QRegularExpression::MultilineOption);
            return line.match(shell).captured(1).toInt();
        };
        window.geometry = QRect(field("X"), field("Y"), field("WIDTH"), field("HEIGHT"));
        // The root window of the display is not one of the program's.
        if (window.geometry.topLeft() == QPoint(0, 0) && window.geometry.width() >= 1600)
            continue;
        windows << window;
    }
    return windows;
}

// The first visible window (of the process, with pid above 0) that the
// predicate accepts, awaited; an empty id after the time-out, when what
// the display shows instead is logged.
inline XWindow awaitWindow(const std::function<bool(const XWindow &)> &wanted, int timeoutMs = 20000,
                           qint64 pid = 0)
{
    XWindow found;
    (void)QTest::qWaitFor(
        [&]() {
            for (const XWindow &window : visibleWindows(pid)) {
                if (wanted(window)) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    if (found.id.isEmpty() && timeoutMs > 0) {
        for (const XWindow &window : visibleWindows(pid))
            qInfo() << "visible:" << window.id << window.name << window.geometry;
    }
    return found;
}

inline std::function<bool(const XWindow &)> named(const QString &name)
{
    return [name](const XWindow &w) { return w.name == name; };
}

inline std::function<bool(const XWindow &)> sized(const QSize &size)
{
    return [size](const XWindow &w) { return w.geometry.size() == size; };
}

// A left click at x, y inside the window; the window is raised first, as
// another program's windows may lie over it (the display has no window
// manager to do it). The program takes the click in its own time, but in
// the order of the display's events: keys and clicks sent later reach it
// after this one. Callers await the click's effect.
inline bool click(const XWindow &window, int x, int y)
{
    QProcess::execute(QStringLiteral("xdotool"), {"windowraise", window.id});
    const int code = QProcess::execute(QStringLiteral("xdotool"),
                                       {"mousemove", "--sync", "--window", window.id, QString::number(x),
                                        QString::number(y), "click", "1"});
    return code == 0;
}

// Keys go to the window under the pointer (no window manager gives focus),
// in order with the clicks around them.
inline bool type(const QString &text, int delayMs = 40)
{
    const int code =
        QProcess::execute(QStringLiteral("xdotool"), {"type", "--delay", QString::number(delayMs), text});
    return code == 0;
}

inline bool key(const QString &name)
{
    const int code = QProcess::execute(QStringLiteral("xdotool"), {"key", name});
    return code == 0;
}

// A command to xdotool; true when it did its part.
inline bool xdo(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

inline bool rightClick(const XWindow &window, int x, int y)
{
    return xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), window.id,
                QString::number(x), QString::number(y), QStringLiteral("click"), QStringLiteral("3")});
}

// True once no visible window of the process (of any, with pid 0) is the
// window given.
inline bool windowGone(const XWindow &window, qint64 pid, int timeoutMs = 10000)
{
    return QTest::qWaitFor(
        [&]() {
            for (const XWindow &shown : visibleWindows(pid)) {
                if (shown.id == window.id)
                    return false;
            }
            return true;
        },
        timeoutMs);
}

// The first visible window of the process that is none of those known.
inline XWindow awaitOtherWindow(const QList<XWindow> &known, int timeoutMs, qint64 pid)
{
    return awaitWindow(
        [&known](const XWindow &w) {
            for (const XWindow &k : known) {
                if (k.id == w.id)
                    return false;
            }
            return true;
        },
        timeoutMs, pid);
}

// The sign-in dialog's register page, opened by its register button and sent
// filled in: the phone, the SMS code the service gave for it, the password
// twice. Empty when sent; otherwise what went wrong.
inline QString registerOnSignInDialog(const XWindow &login, const QString &phone, const QString &password,
                                      const std::function<QString(const QString &)> &smsCodeFor)
{
    if (!click(login, 682, 374) || !click(login, 665, 157) || !type(phone) || !click(login, 766, 215))
        return QStringLiteral("the register page could not be filled in");
    const QString code = smsCodeFor(phone);  // sent by the last click
    if (code.isEmpty())
        return QStringLiteral("no SMS code on the service's console");
    if (!click(login, 596, 215) || !type(code) || !click(login, 665, 272) || !type(password)
        || !click(login, 665, 329) || !type(password) || !click(login, 667, 405))
        return QStringLiteral("the register page could not be sent");
    return QString();  // registers; the sign-in page comes back filled in
}

inline QImage grabNow(const XWindow &window)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(WId(window.id.toULongLong())).toImage() : QImage();
}

// True for a picture of one colour: a window not drawn yet.
inline bool isBlank(const QImage &image)
{
    if (image.isNull())
        return true;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            if (image.pixel(x, y) != first)
                return false;
        }
    }
    return true;
}

// The window's picture once the program has drawn it: pictures are taken
// until two in a row are alike and not blank (a window still drawing, or
// not yet drawn again after being raised, differs between them), the last
// one after the time-out. With `unlike` given, a picture like it does not
// count: the program has not yet drawn what it was asked to.
inline QImage steadyPicture(const XWindow &window, int timeoutMs = 10000, const QImage &unlike = QImage())
{
    QImage last = grabNow(window);
    QImage now = last;
    (void)QTest::qWaitFor(
        [&]() {
            now = grabNow(window);
            const bool steady = now == last && !isBlank(now) && (unlike.isNull() || now != unlike);
            last = now;
            return steady;
        },
        timeoutMs);
    return now;
}

// The whole screen as the display shows it.
inline QImage screenPicture()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage() : QImage();
}

// The window's picture as the display shows it, raised first so that no
// other window covers it, once drawn.
inline QImage grab(const XWindow &window)
{
    QProcess::execute(QStringLiteral("xdotool"), {"windowraise", window.id});
    return steadyPicture(window);
}

// Everything the program's log files under its data root hold so far.
inline QString programLog(const QString &dataRoot)
{
    // One file per start, named by its start time: read in that order, so an
    // offset taken before a restart still marks where the restart begins.
    QString text;
    const QDir logs(dataRoot + QStringLiteral("/logs"));
    for (const QString &name : logs.entryList({QStringLiteral("client_*.log")}, QDir::Files, QDir::Name)) {
        QFile file(logs.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

// A new author's way in through the sign-in dialog: the dialog's banners
// awaited in the program's log under the data root, the register page sent,
// then 登录 pressed (up to five times, each allowed goneTimeoutMs) until no
// window of the process is the dialog or bears its name. Empty when signed
// in; else what went wrong.
inline QString signInAsNewAuthor(const XWindow &login, const QString &phone, const QString &password,
                                 const std::function<QString(const QString &)> &smsCodeFor,
                                 const QString &dataRoot, qint64 pid, int bannerTimeoutMs, int goneTimeoutMs)
{
    const QRegularExpression banners(QStringLiteral("banner image:|bannerList errCode"));
    if (!QTest::qWaitFor([&]() { return programLog(dataRoot).contains(banners); }, bannerTimeoutMs))
        return QStringLiteral("the sign-in dialog's banners were not fetched");
    const QString registered = registerOnSignInDialog(login, phone, password, smsCodeFor);
    if (!registered.isEmpty())
        return registered;
    const auto dialogGone = [&]() {
        for (const XWindow &shown : visibleWindows(pid)) {
            if (shown.id == login.id || shown.name == login.name)
                return false;
        }
        return true;
    };
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!click(login, 682, 328))
            return QStringLiteral("the sign-in button could not be clicked");
        if (QTest::qWaitFor(dialogGone, goneTimeoutMs))
            return QString();
    }
    return QStringLiteral("the sign-in dialog stays");
}

// One query on an SQLite file beside the program (or the service) that
// keeps it, on a connection of its own; `take` reads the answer from the
// query, told whether it ran.
template <typename Answer>
inline Answer queryStoreFile(const QString &file, const QString &connectOptions, const QString &sql,
                             const QVariantList &values, const std::function<Answer(QSqlQuery &, bool)> &take)
{
    const QString connection = QStringLiteral("beside-the-program");
    Answer answer{};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        db.setConnectOptions(connectOptions);
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(sql);
            for (const QVariant &bound : values)
                query.addBindValue(bound);
            const bool ran = query.exec();
            answer = take(query, ran);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return answer;
}

// The first value a read-only query finds in the file; invalid when there
// is none.
inline QVariant readStoreValue(const QString &file, const QString &sql, const QVariantList &values = {})
{
    return queryStoreFile<QVariant>(file, QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"), sql,
                                    values, [](QSqlQuery &query, bool ran) {
                                        return ran && query.next() ? query.value(0) : QVariant();
                                    });
}

// A change to the file while the program is not running; true when a row
// changed.
inline bool writeStoreRows(const QString &file, const QString &sql, const QVariantList &values = {})
{
    return queryStoreFile<bool>(file, QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"), sql, values,
                                [](QSqlQuery &query, bool ran) { return ran && query.numRowsAffected() > 0; });
}

// The first-use guide's step the program keeps in its store under the data
// root (0 before any guide; a guide that comes up stores its step first).
inline int storedGuideStep(const QString &dataRoot)
{
    return readStoreValue(dataRoot + QStringLiteral("/data/db/wrt.db"), QStringLiteral("select userGuide from tb_sys"))
        .toInt();
}

// Awaits the guide that comes up inside a window a moment after it shows,
// unseen from outside but for the step it stores.
inline bool awaitGuideStep(const QString &dataRoot, int step, int timeoutMs = 20000)
{
    return QTest::qWaitFor([&]() { return storedGuideStep(dataRoot) >= step; }, timeoutMs);
}

// Saves the picture into dir; answers the file's path, or empty.
inline QString savePicture(const QImage &image, const QString &dir, const QString &fileName)
{
    const QString file = QDir(dir).filePath(fileName);
    if (!QDir().mkpath(dir) || image.isNull() || !image.save(file))
        return QString();
    qInfo("screenshot: %s", qPrintable(file));
    return file;
}

// The environment of one copy of the program: start-at-login entries and
// the like go to a home of its own, and its runtime folder (where the
// single-instance guard meets a second start) is its own too.
inline QProcessEnvironment programEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    env.remove(QStringLiteral("INKFARN_DATA_ROOT"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (::getuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    return env;
}

// Starts the program on the data root with the environment of its own home;
// what it prints is added to program-output.txt there.
inline bool startProgram(QProcess &program, const QString &dataRoot, const QString &home)
{
    program.setProcessEnvironment(programEnvironment(home));
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(dataRoot + QStringLiteral("/program-output.txt"), QIODevice::Append);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/InkfarnWriting"),
                  {QStringLiteral("--data-root"), dataRoot});
    return program.waitForStarted();
}

// Ends the program as the session would, killing it only if it stays.
inline void stopProgram(QProcess &program)
{
    if (program.state() == QProcess::NotRunning)
        return;
    program.terminate();
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished(5000);
    }
}

} // namespace programwindows

#endif // PROGRAMWINDOWS_H
