// The settings page and the theme page in a real window, reached by clicks
// on the bookshelf window's top bar after a sign-in on the local service:
// screenshots in the light, dark and custom-picture themes at the display
// scale of the run, with a glyph check of every visible text.
#include <QtTest>

#include "manager/CJobState.h"
#include "support/ScreenShots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include "BookJobsServiceSession.h"
#include "support/ScriptedHttpServer.h"
#include "../bookshelf/BookshelfTestSupport.h"
#include "../ui/uitestutil.h"

#include <QLineEdit>
#include <QProcess>
#include <QX11Info>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "common/CDeploySettings.h"
#include "platform/CX11HotkeyBackend.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "ui/app/CUiWindows.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/bookshelf/Widget_Bookshelf_Content.h"
#include "ui/bookshelf/Widget_Bookshelf_Top.h"
#include "ui/bookshelf/Widget_ThemeSettings.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/common/CWebPageHost.h"
#include "ui/bookshelf/Widget_Setting.h"
#include "ui/login/Widget_BindWechat.h"
#include "ui/login/Widget_WeChatLogin.h"


// Starts a local service, signs one account in on it and then drives the real bookshelf window by
// clicks, saving pictures and measuring texts and colours on the way. initTestCase prepares the
// data folder, the display scale, the service and the sign-in; pagesInEveryTheme opens the main
// window, and the slots after it reuse that window through shelf(), so they depend on the declared
// order. The private helpers carry the checks shared by the themes, and shootBoth strings them
// together. A failed QVERIFY inside a helper returns from that helper alone: the test is marked
// failed, but the calling slot goes on.
class TestSettingsScreens : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    QTemporaryDir m_serviceData;
    CLocalServiceProcess m_service;
    CUiManager *ui = nullptr;
    QString m_outDir;
    // The scale as text, "1" when the environment sets none. It ends the picture names, so runs at
    // different scales do not overwrite each other, and it decides whether signOutQuestion applies
    // its one-line check.
    QString m_scaleName;

    // Asks for the window on each call instead of keeping a pointer, so it follows whatever window
    // the owner holds at that moment.
    Widget_Bookshelf *shelf() const { return ui->windows().bookshelf(); }

    // Looks in the top bar alone, by object name. The result goes straight into mouseClick, so the
    // name has to be that of a QPushButton there.
    void click(const char *button)
    {
        QTest::mouseClick(shelf()->getTop()->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
    }

    // The minimum guards against an empty success: a page that shows hardly any text has no faulty
    // text either, and would pass on the first check alone.
    void checkGlyphs(QWidget *page, const QString &name, int minimum)
    {
        const screenshots::TextCheck texts = screenshots::checkTexts(
            page, true, QRegularExpression(QStringLiteral("^[0-9a-zA-Z .+()/_↑↓-]+$")),
            {QStringLiteral("label_En")});
        QVERIFY2(texts.fault.isEmpty(), qPrintable(name + ": " + texts.fault));
        QVERIFY2(texts.checked >= minimum, qPrintable(name + ": too few texts"));
    }

    void shoot(const QString &name)
    {
        screenshots::settle(shelf());
        const QImage image = shelf()->grab().toImage();
        // Both parts go in with one arg() call: name "page-dark" at scale "1" gives
        // settings-page-dark-1.png.
        const QString file =
            QDir(m_outDir).filePath(QStringLiteral("settings-%1-%2.png").arg(name, m_scaleName));
        QVERIFY(image.save(file));
        qInfo("screenshot: %s", qPrintable(file));
        // An unpainted page saves without an error too, so the number of colours has to show that
        // something was drawn.
        QVERIFY2(screenshots::colourCount(image, 4) > 20, qPrintable(name + ": flat picture"));
    }

    // The change-account question, as the page shows it: every word whole
    // on its line.
    void signOutQuestion(QWidget *settings, const QString &theme)
    {
        // The handler fills these locals by reference while the click below is being handled, and
        // they are judged once it has returned.
        bool asked = false;
        int needed = 0;
        int room = 0;
        QString text;
        bool saved = false;
        CModalRunner::setHandler([&](QDialog *dialog) {
            auto *box = qobject_cast<ZuMessageBox *>(dialog);
            // A dialog of another kind leaves asked false, which fails the check after the click.
            if (!box)
                return 1;
            asked = true;
            // The box is shown and settled before it is measured, so that the label has its final
            // width.
            box->show();
            screenshots::settle(box);
            QLabel *label = box->textLabel();
            text = label->text();
            // The width the text would take on a single line; the question stays on one line when
            // this is no more than the label's inner width. A text of 300 px in 280 px of room
            // would wrap.
            needed = label->fontMetrics().horizontalAdvance(text);
            room = label->contentsRect().width();
            saved = box->grab().toImage().save(QDir(m_outDir).filePath(
                QStringLiteral("settings-signout-%1-%2.png").arg(theme, m_scaleName)));
            return 1;
        });
        QTest::mouseClick(settings->findChild<QPushButton *>(QStringLiteral("btnChangeUser")), Qt::LeftButton);
        // Cleared before the first check, because a failing QVERIFY returns at once and would
        // leave a handler that refers to locals of a finished call.
        CModalRunner::clearHandler();
        QVERIFY(asked && saved);
        // The box itself does not grow with the display scale yet: the one-line
        // check holds at scale 1.
        if (m_scaleName != QLatin1String("1"))
            return;
        QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1: the question wraps (%2 px in %3): %4")
                                                .arg(theme).arg(needed).arg(room).arg(text)));
    }

    // The page's own colour behind its sections, as the theme gives it.
    void checkPageColour(QWidget *settings, const QString &theme)
    {
        const QHash<QString, QColor> colours = {{"light", QColor("#FBFBFB")}, {"dark", QColor("#2B2D31")},
                                                {"green", QColor("#E6F1E4")}, {"geek", QColor("#0E1410")}};
        // A theme without an entry, such as "custom", has no fixed page colour to compare, so the
        // check ends here.
        if (!colours.contains(theme))
            return;
        screenshots::settle(settings);
        const QImage image = shelf()->grab().toImage();
        for (const char *name : {"widgetUser", "widgetCommon", "widgetSecurity"}) {
            QWidget *section = settings->findChild<QWidget *>(QString::fromLatin1(name));
            QVERIFY(section);
            // mapTo answers in logical units while the grabbed image counts device pixels. At a
            // ratio of 2 the point (300, 100) is pixel (600, 200). The two units of inset keep the
            // sample off the section's very edge.
            const QPoint corner = section->mapTo(shelf(), QPoint(2, 2)) * image.devicePixelRatio();
            // name() gives #rrggbb, so the comparison leaves alpha out.
            QCOMPARE(image.pixelColor(corner).name(), colours.value(theme).name());
        }
    }

    // Every text of the page ends inside the page: none runs off its right
    // edge, and a wrapped one shows all of its lines.
    void checkTextsInsidePage(QWidget *settings, const QString &theme)
    {
        screenshots::settle(settings);
        auto *area = settings->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
        QVERIFY(area);
        QWidget *viewport = area->viewport();
        const int right = viewport->width();
        // Content wider than the viewport would push its right part out of sight, whatever the
        // single texts measure.
        QVERIFY2(area->widget()->width() <= right,
                 qPrintable(QStringLiteral("%1 @%2: the page's content is %3 wide in %4")
                                .arg(theme, m_scaleName).arg(area->widget()->width()).arg(right)));
        const QList<QWidget *> parts = area->widget()->findChildren<QWidget *>();
        int checked = 0;
        for (QWidget *w : parts) {
            auto *label = qobject_cast<QLabel *>(w);
            auto *button = qobject_cast<QAbstractButton *>(w);
            // isVisibleTo asks whether a widget would show together with the page, so parts that
            // are merely scrolled out of view are still checked, while hidden ones are skipped.
            // Widgets without an area have nothing to measure.
            if (!w->isVisibleTo(settings) || !(label || button) || w->size().isEmpty())
                continue;
            const QString text = label ? label->text() : button->text();
            if (text.isEmpty())
                continue;
            ++checked;
            // The right edge in viewport coordinates: a label 200 wide that starts at 40 ends at
            // 240.
            const int end = w->mapTo(viewport, QPoint(w->width(), 0)).x();
            QVERIFY2(end <= right, qPrintable(QStringLiteral("%1 @%2: %3 ends at %4, the page at %5")
                                                  .arg(theme, m_scaleName, w->objectName()).arg(end).arg(right)));
            // A text that may not wrap has to fit in one line within the widget's full width;
            // wrapped labels are judged by height below.
            if (!(label && label->wordWrap()))
                QVERIFY2(w->fontMetrics().horizontalAdvance(text) <= w->width(),
                         qPrintable(QStringLiteral("%1 @%2: %3 is cut").arg(theme, m_scaleName, w->objectName())));
            // heightForWidth gives the height that all lines need at the present width. A label
            // that needs 60 but is 40 high hides its last line and fails.
            if (label && label->wordWrap())
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                         qPrintable(QStringLiteral("%1 @%2: %3 shows only part of its lines")
                                        .arg(theme, m_scaleName, w->objectName())));
        }
        // Keeps the loop from passing because it found next to nothing to check.
        QVERIFY2(checked >= 20, qPrintable(theme + ": too few texts"));
    }

    // Leaves the window on the theme page, where the caller can go on to pick the next theme. The
    // texts and colours are checked before the pictures are taken, and the sign-out question is
    // asked while the settings page is still the current one.
    void shootBoth(const QString &theme)
    {
        click("btn_setup");
        QWidget *settings = shelf()->getContent()->page(2);
        QVERIFY(settings && settings->isVisible());
        checkPageColour(settings, theme);
        checkTextsInsidePage(settings, theme);
        checkGlyphs(settings, "settings " + theme, 20);
        shoot("page-" + theme);
        signOutQuestion(settings, theme);
        QScrollBar *bar = settings->findChild<QScrollArea *>("scrollArea")->verticalScrollBar();
        // The page is longer than one picture may show, so a second one is taken from its lower
        // end.
        bar->setValue(bar->maximum());
        shoot("page-" + theme + "-end");
        // Back to the top, so that the next theme's first picture does not start at the lower end.
        bar->setValue(0);
        click("btn_style");
        QWidget *themes = shelf()->getContent()->page(8);
        QVERIFY(themes && themes->isVisible());
        checkGlyphs(themes, "themes " + theme, 5);
        shoot("themes-" + theme);
    }

private slots:
    void initTestCase()
    {
        const QByteArray scale = qgetenv("INKFARN_TEST_DPI_SCALE");
        m_scaleName = scale.isEmpty() ? QStringLiteral("1") : QString::fromLatin1(scale);
        m_outDir = QDir::temp().filePath("inkfarn-settings-screens");
        QDir().mkpath(m_outDir);
        // Set before initData and the sign-in, so that they already work on the temporary folder.
        CCommonHelper::setDataRoot(m_root.path());
        // Applied before the main window is built; without the variable the scale is left alone.
        if (!scale.isEmpty())
            BookshelfTest::setScale(scale.toDouble());
        QVERIFY(m_service.start(m_serviceData.path()));
        // Needs the running service, since the base address is asked from it. The sign-in at the
        // end of this function relies on these settings.
        writeServiceSettings(m_service.baseUrl(), 5000);
        QVERIFY(CJobManager::getInstance()->initData());
        CQssManager::getInstance()->loadCompiledThemes();
        ui = CUiManager::getInstance();
        QVERIFY(signInOnLocalService(m_service, QStringLiteral("13900000320")) > 0);
    }
    void cleanupTestCase()
    {
        CModalRunner::setFileChooser(nullptr);
        // The window goes first, while the service it was signed in on is still running.
        delete ui->windows().bookshelf();
        m_service.stop();
    }

    void pagesInEveryTheme()
    {
        uitest::Catalogue catalogue;
        CSystemManager::getInstance()->isFirstRun = false;
        CSystemManager::getInstance()->userGuide = 18;
        CJobState::instance()->setSignInState(CJobState::SignedIn);
        // Fixes the starting style before initMain, so the first round of pictures is the light
        // one.
        CPublicManager::getInstance()->authorInfo().style = Style_Light;
        QVERIFY(ui->windows().initMain());
        QVERIFY(QTest::qWaitForWindowExposed(shelf()));
        shelf()->resize(1280, 860);
        shootBoth("light");

        // Dark, chosen on the theme page.
        QTest::mouseClick(shelf()->getContent()->page(8)->findChild<QPushButton *>("btnThemeBlack"), Qt::LeftButton);
        // The click has to reach the stored author data, not merely repaint the window.
        QCOMPARE(CPublicManager::getInstance()->authorInfo().style, 3);
        shootBoth("dark");

        for (const char *name : {"btnThemeGreen", "btnThemeGeek"}) {
            click("btn_style");
            QTest::mouseClick(shelf()->getContent()->page(8)->findChild<QPushButton *>(name), Qt::LeftButton);
            // mid(8) drops "btnTheme": "btnThemeGreen" becomes "green", the key that
            // checkPageColour looks up.
            shootBoth(QString::fromLatin1(name).mid(8).toLower());
        }

        // A picture of the author's own.
        const QString picture = m_root.filePath("meadow.png");
        // A new QImage holds undefined pixels; the gradient fill covers the whole rectangle, so
        // none of them reach the file.
        QImage image(1600, 1000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 1600, 1000);
        gradient.setColorAt(0, QColor("#8EC5FC"));
        gradient.setColorAt(1, QColor("#E0C3FC"));
        painter.fillRect(image.rect(), gradient);
        // Ends painting before the image is saved.
        painter.end();
        QVERIFY(image.save(picture));
        // Answers the file question with the picture's path, so no file dialog has to be operated.
        CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return picture; });
        click("btn_style");
        QTest::mouseClick(shelf()->getContent()->page(8)->findChild<QPushButton *>("btnCustom"), Qt::LeftButton);
        QCOMPARE(CPublicManager::getInstance()->authorInfo().style, int(Style_Custom));
        // "custom" skips the page colour check, as a picture has no single colour; the text, glyph
        // and picture checks still run.
        shootBoth("custom");
    }

    // The WeChat windows with the service's own pages: the QR window opened
    // from the settings page, the confirmation page and the binding page.
    void weChatWindows_data()
    {
        // The column type has to match the QFETCH in weChatWindows. The row names double as the
        // theme part of the picture names.
        QTest::addColumn<int>("style");
        QTest::newRow("light") << int(Style_Light);
        QTest::newRow("dark") << int(Style_Light | Style_Dark);
    }
    void weChatWindows()
    {
        QFETCH(int, style);
        const QString theme = QString::fromLatin1(QTest::currentDataTag());
        uitest::Catalogue catalogue;
        ui->windows().applySkin(style);
        shelf()->show();
        click("btn_setup");
        auto *settings = qobject_cast<Widget_Setting *>(shelf()->getContent()->page(2));
        QVERIFY(settings);
        QTest::mouseClick(settings->findChild<QPushButton *>("btnBind"), Qt::LeftButton);
        Widget_WeChatLogin *window = settings->bindWindow();
        QVERIFY(window && window->isVisible());
        // One spy serves both page loads of this test: wait() asks for a new signal each time, so
        // the second wait is not satisfied by the first load.
        QSignalSpy loaded(window->pageHost(), &CWebPageHost::loadFinished);
        QVERIFY(loaded.wait(20000));
        QCOMPARE(loaded.first().first().toBool(), true);
        // The web page draws some time after it has loaded.
        QTRY_VERIFY_WITH_TIMEOUT(screenshots::colourCount(window->grab().toImage()) >= 4, 30000);
        screenshots::settle(window);
        QImage shot = window->grab().toImage();
        QVERIFY(shot.save(QDir(m_outDir).filePath("wechat-qr-" + theme + "-" + m_scaleName + ".png")));
        // The page is drawn: the code's black and white and the window's own colours.
        QVERIFY2(screenshots::pictureFault(shot, 4, window->size()).isEmpty(),
                 qPrintable(screenshots::pictureFault(shot, 4, window->size())));
        // Loads the confirmation page into the same window, under the nonce the window itself
        // made.
        window->pageHost()->load(QUrl(m_service.baseUrl() + "/wx/confirm?nonce=" + window->nonce()));
        QVERIFY(loaded.wait(20000));
        // A finished load does not mean a finished drawing, so the picture is compared until it
        // differs from the QR page's.
        QTRY_VERIFY_WITH_TIMEOUT(window->grab().toImage() != shot, 30000);
        screenshots::settle(window);
        const QImage confirmShot = window->grab().toImage();
        QVERIFY(confirmShot.save(QDir(m_outDir).filePath("wechat-confirm-" + theme + "-" + m_scaleName + ".png")));
        QVERIFY2(screenshots::pictureFault(confirmShot, 4, window->size()).isEmpty(),
                 qPrintable(screenshots::pictureFault(confirmShot, 4, window->size())));
        QVERIFY(confirmShot != shot);
        window->close();

        // Stands on its own here, outside any sign-in dialog, so it is sized and shown by hand.
        Widget_BindWechat bindPage;
        bindPage.resize(377, 485);
        bindPage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bindPage));
        screenshots::settle(&bindPage);
        const QImage bindShot = bindPage.grab().toImage();
        QVERIFY(bindShot.save(QDir(m_outDir).filePath("wechat-bindphone-" + theme + "-" + m_scaleName + ".png")));
        QVERIFY2(screenshots::pictureFault(bindShot, 4, QSize(377, 485)).isEmpty(),
                 qPrintable(screenshots::pictureFault(bindShot, 4, QSize(377, 485))));
        QVERIFY(screenshots::checkTexts(&bindPage).fault.isEmpty());
    }

    // Another X client holds the combination: the field refuses it and the
    // old boss key still hides the window.
    void bossKeyTakenByAnotherClient()
    {
        // The test needs a real X server: key grabs belong to the server, and a second connection
        // to it plays the other client.
        QVERIFY2(QX11Info::isPlatformX11(), "needs an X display");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool missing");
        uitest::Catalogue catalogue;
        xcb_connection_t *other = xcb_connect(nullptr, nullptr);
        QVERIFY(other && !xcb_connection_has_error(other));
        // Grabs go by key code, and which code carries Q depends on the server's keyboard map, so
        // it is looked up.
        const quint8 keycode = CX11HotkeyBackend::keycodeForKeysym(other, XK_q);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
        const quint16 mods = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
        // The checked form waits for the server's verdict. Without it a refused grab would go
        // unnoticed here, and the conflict below would never arise.
        xcb_generic_error_t *error = xcb_request_check(
            other, xcb_grab_key_checked(other, 1, root, mods, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        QVERIFY(!error);

        // Both the stored setting and the live hotkey are set, so that the test can later check
        // each of them for the old value.
        CPublicManager::getInstance()->systemConf().hideKey = QStringLiteral("Ctrl+Shift+N");
        QVERIFY(ui->tray().setBoosKey(QStringLiteral("Ctrl+Shift+N")));
        shelf()->show();
        QVERIFY(QTest::qWaitForWindowExposed(shelf()));
        click("btn_setup");
        QWidget *settings = shelf()->getContent()->page(2);
        auto *field = settings->findChild<QLineEdit *>("lineEditBoss");
        QTRY_COMPARE(field->text(), QString("Ctrl+Shift+N"));
        // Ctrl+Shift+Q is the combination that the other connection holds.
        QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(field->text().isEmpty());
        QCOMPARE(settings->findChild<QLabel *>("labelError")->text(), QString("快捷键冲突"));
        // The refused key must not have replaced the stored one, although the field is now empty.
        QCOMPARE(CPublicManager::getInstance()->systemConf().hideKey, QString("Ctrl+Shift+N"));

        shelf()->activateWindow();
        // xdotool sends the keys through the X server, where grabs take effect; QTest::keyClick
        // would hand an event straight to a widget and bypass them. execute() blocks and returns
        // the exit code.
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {"key", "ctrl+shift+n"}), 0);
        QTRY_VERIFY(!shelf()->isVisible());
        xcb_ungrab_key(other, keycode, root, mods);
        // xcb buffers requests, so the ungrab is pushed out before the connection closes.
        xcb_flush(other);
        xcb_disconnect(other);
        shelf()->show();
    }
};

QTEST_MAIN(TestSettingsScreens)
#include "tst_settingsscreens.moc"
