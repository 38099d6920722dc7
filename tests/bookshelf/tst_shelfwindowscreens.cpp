/*
 * Drives one signed-in bookshelf window through its pages in four themes, then tests the web
 * page's link channel, file choosers and console output. initTestCase builds what the later slots
 * share: the log hook, the local service, the settings file, the URL handlers and the signed-in
 * window that shelf() returns. Qt Test runs the private slots in the order they are declared, so
 * pages() hides the guide again before feedbackLinkOpensInBrowser uses the same window. The
 * chooser and console tests create their own views and leave the shelf alone. What the program
 * logs or opens ends up in g_log and opened, where the tests read it.
 */
#include <QtTest>

#include <memory>

#include "support/ScreenShots.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtWebEngine/qtwebengineglobal.h>

#include "CLocalServiceProcess.h"
#include "support/DisplayScale.h"
#include "support/ScriptedHttpServer.h"
#include "support/Waits.h"
#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "ui/app/CUiWindows.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/bookshelf/CWebEngineObject.h"
#include "ui/common/CWebEnginePage.h"
#include "ui/common/CWebPageHost.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/bookshelf/Widget_Bookshelf_Content.h"
#include "ui/bookshelf/Widget_NoviceGuide.h"
#include "ui/bookshelf/Widget_PersonalData.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CTimerButton.h"
#include "ui/common/CWindowShadow.h"
#include "ui/login/Dialog_LoginMain.h"
#include "ui/login/Widget_Login.h"
#include "ui/login/Widget_Register.h"

namespace {
// Filled by captureLog for the whole run; a test that reads it clears it first.
QStringList g_log;
QtMessageHandler g_previous = nullptr;

void captureLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_log << message;
    // Debug messages stay in g_log alone; other types also go on to the handler that was there
    // before, so Qt Test still reports them.
    if (g_previous && type != QtDebugMsg)
        g_previous(type, context, message);
}

// Searches the whole tree below parent. A null parent or an unknown name gives nullptr, so callers
// that use the result directly depend on the widget's object name staying as it is.
template <class T>
T *child(const QObject *parent, const char *name)
{
    return parent ? parent->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

// Runs a script in a page and waits for its answer.
QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    // Shared with the callback, which may come after a time-out here.
    const auto answer = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    // The lambda holds its own reference to answer, so a late reply writes to live memory. The
    // value is stored before the flag, so whoever sees the flag set finds the value in place.
    page->runJavaScript(script, [answer](const QVariant &value) {
        answer->second = value;
        answer->first = true;
    });
    // qWaitFor keeps the event loop turning, and the reply arrives through that loop.
    if (!QTest::qWaitFor([&]() { return answer->first; }, 10000)) {
        qWarning("the page did not answer: %s", qPrintable(script));
        // An invalid QVariant reads as an empty string, 0 or false in the callers' conversions.
        return QVariant();
    }
    return answer->second;
}
}

// The bookshelf window in a real window with real web views, reached the
// way an author reaches it: registering and signing in through the sign-in
// dialog against the local service, then clicking the tabs. Screenshots in
// the light and dark themes land in the temporary folder.
class TestBookshelfScreens : public QObject
{
    Q_OBJECT
    QTemporaryDir root;
    // Kept apart from root, so that client and service never share a folder. Declared before
    // service, it is destroyed after it.
    QTemporaryDir serviceData;
    CLocalServiceProcess service;
    CUiManager *ui = nullptr;
    QTranslator catalogue;
    double m_scale = 1.0;  // INKFARN_TEST_DPI_SCALE
    // Addresses the program passed to QDesktopServices, in order, collected by onUrl.
    QList<QUrl> opened;

    // Asks the window registry each time rather than keeping a pointer. It needs ui to be set, and
    // gives null until sign-in has created the window, which is why initTestCase polls it.
    Widget_Bookshelf *shelf() const { return ui->windows().bookshelf(); }

    // Registers the phone number, then signs in with it through the same dialog. The result is
    // true only once the dialog has been destroyed; a step that times out or a missing code gives
    // false.
    bool registerAndSignIn(const QString &phone, const QString &password)
    {
        Dialog_LoginMain *dialog = ui->windows().loginDialog();
        if (!dialog)
            return false;
        if (!QTest::qWaitFor([dialog]() { return dialog->bannerListFetched(); }, 10000))
            return false;
        dialog->onDealToggle(Dialog_LoginMain::RegisterPage);
        Widget_Register *reg = dialog->registerPage();
        child<QLineEdit>(reg, "lineEditAccount")->setText(phone);
        child<CTimerButton>(reg, "btnGetCode")->click();
        // The service is asked for the code by phone number, so the account field must be filled
        // and the button clicked before this.
        const QString code = service.smsCodeFor(phone);
        if (code.isEmpty())
            return false;
        child<QLineEdit>(reg, "lineEditCode")->setText(code);
        child<QLineEdit>(reg, "lineEditPwd")->setText(password);
        child<QLineEdit>(reg, "lineEditPwdV")->setText(password);
        child<QPushButton>(reg, "btnRegister")->click();
        if (!QTest::qWaitFor([dialog]() { return dialog->currentPage() == 0; }, 5000))
            return false;
        // Signing in destroys the dialog. The QPointer turns null at that moment, which the raw
        // pointer could not show.
        QPointer<Dialog_LoginMain> live(dialog);
        dialog->onDealToggle(Dialog_LoginMain::LoginPage);
        Widget_Login *login = dialog->loginPage();
        login->setAccount(phone, password);
        child<QCheckBox>(login, "checkBoxAuto")->setChecked(false);
        child<QPushButton>(login, "btnLogin")->click();
        return QTest::qWaitFor([&live]() { return !live; }, 10000);
    }

    // The pattern matches a text made up wholly of ASCII letters, digits, spaces and . + ( ) /, so
    // one Chinese character is enough to break the match. The minimum keeps a page with hardly any
    // texts from passing. A failed check returns from this helper only, and pages() carries on
    // after it.
    void checkGlyphs(QWidget *page, const QString &name, int minimum = 4)
    {
        const screenshots::TextCheck texts = screenshots::checkTexts(page, true, QRegularExpression(QStringLiteral("^[0-9a-zA-Z .+()/]+$")));
        QVERIFY2(texts.fault.isEmpty(), qPrintable(name + ": " + texts.fault));
        QVERIFY2(texts.checked >= minimum, qPrintable(name + ": too few texts"));
    }

    void shoot(const QString &name)
    {
        screenshots::settle(shelf());
        // At scale 1.5, "light-books" becomes "light-books-1.5" and is saved as
        // bookshelf-light-books-1.5.png, so runs at different scales do not overwrite each other.
        const QImage image = shelf()->grab().toImage();
        // At scale 1 the names stay as they were; other scales add theirs.
        const QString scaled = m_scale == 1.0 ? name : QStringLiteral("%1-%2").arg(name).arg(m_scale);
        QVERIFY(!screenshots::save(image, QStringLiteral("inkfarn-bookshelf-screens"),
                                   QStringLiteral("bookshelf-%1.png").arg(scaled)).isEmpty());
        // A window that was grabbed before it painted shows few colours and fails here.
        QVERIFY2(screenshots::colourCount(image, 4) > 20, qPrintable(name + ": flat picture"));
    }

    // Null while the content has no feedback host; the callers click the feedback tab first.
    QWebEngineView *feedbackView() const
    {
        CWebPageHost *host = shelf()->getContent()->feedbackHost();
        return host ? host->view() : nullptr;
    }

public slots:
    // QDesktopServices calls this by name through the meta-object, so it must remain a slot. It is
    // public because Qt Test would run a private slot as a test.
    void onUrl(const QUrl &url) { opened << url; }

private slots:
    // The order counts: the service must run before its address is written to the settings, and
    // the settings must be on disk before the managers are created.
    void initTestCase()
    {
        g_previous = qInstallMessageHandler(captureLog);
        QVERIFY(catalogue.load(QStringLiteral(":/res/client.qm")));
        QApplication::installTranslator(&catalogue);
        CCommonHelper::setDataRoot(root.path());
        const QByteArray scale = qgetenv("INKFARN_TEST_DPI_SCALE");
        if (!scale.isEmpty()) {
            m_scale = scale.toDouble();
            useDisplayScale(m_scale);
        }
        QVERIFY(service.start(serviceData.path()));
        writeServiceSettings(service.baseUrl(), 5000);
        QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
        settings.setValue("deploy/webViewHost", service.baseUrl());
        settings.setValue("deploy/webSite", service.baseUrl());
        settings.setValue("deploy/mobileWebSite", service.baseUrl());
        // Writes the file now, so that other QSettings objects opened on it find these addresses.
        settings.sync();
        // With these handlers in place an address of one of the five schemes reaches onUrl instead
        // of starting a browser on the machine.
        for (const char *scheme : {"http", "https", "file", "ftp", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "onUrl");
        // Answers each dialog run through CModalRunner during sign-in with Accepted, as nobody is
        // there to press a button. It is cleared straight after sign-in.
        CModalRunner::setHandler([](QDialog *) { return int(QDialog::Accepted); });

        ui = CUiManager::getInstance();
        CQssManager::getInstance()->loadCompiledThemes();
        QVERIFY(CJobManager::getInstance()->initData());
        QVERIFY(ui->windows().loginDialog());
        // The first sign-in asks for a theme first: the light one.
        QVERIFY(registerAndSignIn("13900000029", "secret29pw"));
        CModalRunner::clearHandler();
        QTRY_VERIFY(shelf());
        QTRY_VERIFY(shelf()->isVisible());
        // A fresh store: the guide comes up after the first resize.
        QTRY_VERIFY(shelf()->guide() && shelf()->guide()->isVisible());
        // Set before the resize below, because a resize with the guide at 0 brings it up, as
        // pages() relies on.
        CSystemManager::getInstance()->setUserGuide(18);
        shelf()->guide()->hide();
        // At scale 1 this gives 1100 by 700, at scale 1.5 it gives 1650 by 1050.
        shelf()->resize(int(1100 * m_scale), int(700 * m_scale));
        QVERIFY(QTest::qWaitForWindowExposed(shelf()));
    }

    void cleanupTestCase()
    {
        // The handlers point at this object, so the list must name the same schemes as the one in
        // initTestCase.
        for (const char *scheme : {"http", "https", "file", "ftp", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        qInstallMessageHandler(g_previous);
        service.stop();
    }

    // The style number selects the skin; the theme text only labels failures and picture files.
    void pages_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << int(Style_Light) << "light";
        QTest::newRow("dark") << int(Style_Dark) << "dark";
        QTest::newRow("green") << int(Style_Green) << "green";
        QTest::newRow("geek") << int(Style_Geek) << "geek";
    }
    // Runs once per theme on the same window: books, personal data, feedback, then the guide. The
    // last two lines put the guide away again, which the next row and the next test count on.
    void pages()
    {
        QFETCH(int, style);
        QFETCH(QString, theme);
        ui->windows().applySkin(style);
        Widget_Bookshelf *window = shelf();

        child<QPushButton>(window, "btnBookShelf")->click();
        QCOMPARE(window->getContent()->currentPage(), 1);
        checkGlyphs(window, theme + " book page");
        shoot(theme + "-books");

        // Personal data: the local statistics page draws the week.
        child<QPushButton>(window, "btnUserInfo")->click();
        QCOMPARE(window->getContent()->currentPage(), 3);
        QWebEngineView *stats = window->getContent()->personalData()->pageHost()->view();
        QVERIFY(stats);
        // With theme index 2 the address must end in "?theme=2". The view loads by itself, hence
        // the repeated check.
        QTRY_VERIFY_WITH_TIMEOUT(stats->url().toString().endsWith(QStringLiteral("?theme=%1").arg(CQssManager::getInstance()->themeIndex())), 30000);
        // Index 0 expects an empty class name and index 2 expects "t2". The title is checked first
        // because an unanswered script also reads as empty, which alone would look right for index
        // 0.
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(stats->page(), "document.title").toString() == "ready"
                                     && evaluate(stats->page(), "document.documentElement.className").toString()
                                            == (CQssManager::getInstance()->themeIndex() ? QStringLiteral("t%1").arg(CQssManager::getInstance()->themeIndex()) : QString()),
                                 30000);
        QVERIFY(evaluate(stats->page(), "document.getElementById('bars').children.length").toInt() == 7);
        shoot(theme + "-personal");

        // Feedback: served by the local service, themed and signed in.
        child<QPushButton>(window, "btnFeedback")->click();
        QCOMPARE(window->getContent()->currentPage(), 4);
        QWebEngineView *feedback = feedbackView();
        QVERIFY(feedback);
        QTRY_COMPARE_WITH_TIMEOUT(feedback->title(), QString("signed-in"), 30000);
        QCOMPARE(evaluate(feedback->page(), "document.documentElement.className").toString(),
                 CQssManager::getInstance()->themeIndex() ? QStringLiteral("t%1").arg(CQssManager::getInstance()->themeIndex()) : QString());
        // The view paints the new theme a moment after the page took it: the
        // picture is taken once the page's background shows there.
        const QColor pageColours[] = {QColor("#FBFBFB"), QColor("#2B2D31"), QColor("#E6F1E4"), QColor("#0E1410")};
        const QColor pageColour = pageColours[CQssManager::getInstance()->themeIndex()];
        // Samples the middle of the view, 10 pixels above the bottom edge. The comparison is
        // exact, so this spot has to stay bare background.
        QTRY_VERIFY_WITH_TIMEOUT(feedback->grab().toImage().pixelColor(feedback->width() / 2, feedback->height() - 10)
                                     == pageColour,
                                 30000);
        shoot(theme + "-feedback");

        // The guide over the window: a fresh store shows it after a resize.
        child<QPushButton>(window, "btnBookShelf")->click();
        CSystemManager::getInstance()->setUserGuide(0);
        // Hidden first, so that the visible guide checked below is one the resize brought up.
        if (window->guide())
            window->guide()->hide();
        window->resize(window->size() + QSize(2, 2));
        QTRY_VERIFY(window->guide() && window->guide()->isVisible());
        window->guide()->showGuide(1);
        // It covers the window inside its shadow margin, which is there only
        // where the window system blends.
        const int margin = CWindowShadow::margin(14);
        QCOMPARE(window->guide()->pos(), QPoint(margin, margin));
        // With a margin of 14 and a window 1102 wide, the guide should be 1102 - 28 = 1074 wide;
        // 1072 to 1076 pass.
        QVERIFY(qAbs(window->guide()->width() - (window->width() - 2 * margin)) <= 2);
        QVERIFY(qAbs(window->guide()->height() - (window->height() - 2 * margin)) <= 2);
        checkGlyphs(window->guide(), theme + " guide", 3);
        shoot(theme + "-guide");
        // Its bubble's buttons stay clear of the author column's tabs.
        auto *skip = window->guide()->findChild<QPushButton *>(QStringLiteral("btnSkip"));
        QVERIFY(skip && skip->isVisible());
        // Its white 跳过 reads on what lies behind it, over a light page too.
        const QImage shot = window->grab().toImage();
        // The point lies 3 pixels inside the button's left edge, to hit its background rather than
        // a character. The picture is in device pixels, so at a ratio of 2 the window point (100,
        // 50) becomes (200, 100).
        const QPoint inside = skip->mapTo(window, QPoint(3, skip->height() / 2)) * shot.devicePixelRatio();
        const double skipContrast = screenshots::contrast(shot.pixelColor(inside), Qt::white);
        QVERIFY2(skipContrast >= 3.0, qPrintable(QStringLiteral("%1: 跳过 at %2:1").arg(theme).arg(skipContrast)));
        // Both rectangles are mapped to the window's coordinates; otherwise the overlap test would
        // compare different origins.
        const QRect skipArea(skip->mapTo(window, QPoint(0, 0)), skip->size());
        for (const char *tab : {"btnBookShelf", "btnSpellingBee", "btnUserInfo", "btnFeedback", "btnMemo"}) {
            auto *button = child<QPushButton>(window, tab);
            // A tab that is absent or hidden cannot be covered, so it is passed over.
            if (button && button->isVisible()) {
                const QRect tabArea(button->mapTo(window, QPoint(0, 0)), button->size());
                QVERIFY2(!skipArea.intersects(tabArea), tab);
            }
        }
        window->guide()->hide();
        CSystemManager::getInstance()->setUserGuide(18);
    }

    void feedbackLinkOpensInBrowser()
    {
        child<QPushButton>(shelf(), "btnFeedback")->click();
        QWebEngineView *feedback = feedbackView();
        QTRY_COMPARE_WITH_TIMEOUT(feedback->title(), QString("signed-in"), 30000);
        // The title can be right before the page holds its bridge object, and a click needs the
        // bridge to reach the program.
        QTRY_VERIFY(evaluate(feedback->page(), "inkfarnBridge !== null").toBool());
        opened.clear();
        // Created before the first click, so that it counts the calls from both scripts.
        QSignalSpy callback(shelf()->getContent()->bridge(), &CWebEngineObject::callback);
        // The closing 1 gives the script a plain number as its value, whatever the call before it
        // returns.
        evaluate(feedback->page(), "document.getElementById('guide').click(); 1");
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(opened[0], QUrl(service.baseUrl() + "/webView/guide"));
        // A file address through the same channel is dropped.
        evaluate(feedback->page(), "openOutside('file:///etc/passwd'); 1");
        // The guide link makes the first callback and the file address the second. Only after the
        // second has been handled does an unchanged opened list mean that the address was dropped.
        QTRY_COMPARE(callback.size(), 2);
        QVERIFY(waits::nothingHappensFor(
            200, [&] { return opened.size() > 1; }, "a file address opened from the page"));
    }

    // ---- the page's file choosers and console --------------------------------

    void chooseFiles_data()
    {
        // The number is cast to the page's selection mode; the row names tell what 0 to 3 ask for.
        // Mode 7 must return nothing and show no dialog, even though a file would have been
        // picked.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("picked");   // files the dialog selects
        QTest::addColumn<int>("results");
        QTest::newRow("open one") << 0 << 1 << 1;
        QTest::newRow("open one, cancelled") << 0 << 0 << 0;
        QTest::newRow("open several, cancelled") << 1 << 0 << 0;
        QTest::newRow("open several") << 1 << 3 << 3;
        QTest::newRow("folder") << 2 << 1 << 1;
        QTest::newRow("folder, cancelled") << 2 << 0 << 0;
        QTest::newRow("save, cancelled") << 3 << 0 << 0;
        QTest::newRow("save") << 3 << 1 << 1;
        QTest::newRow("unknown mode") << 7 << 1 << 0;
    }
    // Two hooks stand in for the user: one receives dialogs, the other the save request. Both
    // count in dialogs, so the check for one dialog holds whichever way a mode takes.
    void chooseFiles()
    {
        QFETCH(int, mode);
        QFETCH(int, picked);
        QFETCH(int, results);
        QTemporaryDir files;
        QStringList paths;
        for (int i = 0; i < 3; ++i) {
            paths << files.filePath(QStringLiteral("f%1.txt").arg(i));
            QFile f(paths.last());
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QWebEngineView view;
        auto *page = new CWebEnginePage(&view);
        view.setPage(page);
        int dialogs = 0;
        QString startFolder;
        CModalRunner::setHandler([&](QDialog *d) {
            ++dialogs;
            auto *fd = qobject_cast<QFileDialog *>(d);
            // Read before setDirectory below replaces the folder the page had chosen.
            startFolder = fd->directory().absolutePath();
            // Qt's own dialog takes the names set from code; a platform dialog may not.
            fd->setOption(QFileDialog::DontUseNativeDialog);
            fd->setDirectory(files.path());
            // What the author would type into the dialog's name field.
            QStringList names;
            for (int i = 0; i < picked; ++i)
                names << QFileInfo(paths[i]).fileName();
            if (picked == 0)
                return int(QDialog::Rejected);
            // Several names go in as one text, each in quotes with a space between: "f0.txt"
            // "f1.txt" "f2.txt".
            if (picked == 1)
                fd->selectFile(names[0]);
            else if (picked > 1)
                fd->selectFile('"' + names.join(QStringLiteral("\" \"")) + '"');
            return int(QDialog::Accepted);
        });
        QString chooserDir;
        CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &dir, const QString &) {
            ++dialogs;
            chooserDir = dir;
            // An empty path stands for a cancelled chooser.
            return picked ? files.path() : QString();
        });
        const QStringList got = page->chooseFiles(QWebEnginePage::FileSelectionMode(mode),
                                                  {mode == 3 ? QStringLiteral("/x/y/report.pdf") : QString()}, {});
        // Both hooks refer to local variables and a failed QCOMPARE returns at once, so they are
        // removed before the first check.
        CModalRunner::clearHandler();
        CModalRunner::setFileChooser(nullptr);
        QCOMPARE(got.size(), results);
        QCOMPARE(dialogs, mode == 7 ? 0 : 1);
        if (mode == 0 && results == 1) {
            QCOMPARE(got[0], paths[0]);
            // No start folder given: the desktop (when this machine has one).
            const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
            QVERIFY(startFolder == QDir(desktop).absolutePath() || !QDir(desktop).exists());
        }
        if (mode == 1 && results > 0)
            QCOMPARE(got, paths);  // in the dialog's order
        if (mode == 3) {
            // The download folder joined with the suggestion's file name.
            QCOMPARE(chooserDir, QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
                                     .filePath("report.pdf"));
        }
    }

    // The page is destroyed while its chooseFiles call is still waiting for the dialog. The call
    // must then come back with an empty list and without touching the page.
    void destroyedPageEndsItsDialog()
    {
        auto *view = new QWebEngineView;
        QPointer<CWebEnginePage> page = new CWebEnginePage(view);
        view->setPage(page);
        // Neither Accepted nor Rejected, so the last check fails if the handler never ran.
        int resultAfterDestroy = -1;
        QTemporaryDir files;
        CModalRunner::setHandler([&](QDialog *d) {
            QPointer<QDialog> dialog(d);
            delete view;  // takes the page with it
            // A dialog destroyed along with the view counts as rejected; one that survives must
            // have been rejected by then.
            resultAfterDestroy = dialog ? dialog->result() : int(QDialog::Rejected);
            // Accepted on purpose: the empty list must come from the page being gone, not from a
            // refused dialog.
            return int(QDialog::Accepted);
        });
        const QStringList got = page->chooseFiles(QWebEnginePage::FileSelectOpen, {files.path()}, {});
        CModalRunner::clearHandler();
        QVERIFY(!page);
        QVERIFY(got.isEmpty());
        QCOMPARE(resultAfterDestroy, int(QDialog::Rejected));
    }

    void consoleMessageIsOneLogLine()
    {
        QWebEngineView view;
        auto *page = new CWebEnginePage(&view);
        view.setPage(page);
        g_log.clear();
        page->setHtml("<html><body><script>\n\n\n\n\n\n\n\n\n\n\nconsole.warn('careful');</script></body></html>",
                      QUrl("http://127.0.0.1/page.html"));
        // Exactly one entry may contain the word, so a message logged twice or split with the word
        // repeated fails.
        QTRY_VERIFY(g_log.filter("careful").size() == 1);
        const QString line = g_log.filter("careful").first();
        QCOMPARE(line, QString("QWebEnginePage::WarningMessageLevel careful 12 http://127.0.0.1/page.html"));
    }
};

int main(int argc, char **argv)
{
    // Must be set before the application object exists, as must the engine's initialisation below.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine reads this from the environment when it starts, so it comes before initialize().
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QtWebEngine::initialize();
    QApplication app(argc, argv);
    // Without this, closing the last visible window, such as the sign-in dialog, could ask the
    // application to quit in the middle of a test.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    TestBookshelfScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shelfwindowscreens.moc"
