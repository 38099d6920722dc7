// The pop-ups of the writing window and the bookshelf as the X server shows
// them, under a window manager, with and without a compositing manager, in
// every theme, at the display scale the run was started with
// (INKFARN_TEST_DPI_SCALE). Each pop-up stands over a white backdrop: where
// its shadow margin lies the screen must show that backdrop, never black.
// The pictures are kept in the temporary folder's inkfarn-frames.
#include "ToolsFixture.h"
#include "ToolPopUps.h"
#include "support/ScreenShots.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QX11Info>

#include "common/DPIAdapter.h"
#include "platform/CCompositingProbe.h"
#include "ui/app/CUiWindows.h"
#include "ui/common/CQssManager.h"
#include "ui/bookshelf/Dialog_CreateBook.h"
#include "ui/common/CWindowTitles.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/creation/Dialog_Reboot.h"
#include "ui/creation/Widget_Creation.h"
#include "ui/creation/Widget_Creation_Plane1.h"
#include "ui/creation/Widget_RecycleBin.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/creation/memo/MemoItemWidget.h"
#include "ui/creation/memo/MemoListWidget.h"
#include "ui/creation/search/Dialog_Search.h"
#include "ui/timemachine/Dialog_TimeMachine.h"
#include "manager/CSystemManager.h"
#include "outline/COutlineController.h"
#include "ui/bookshelf/Widget_GuideTips.h"
#include "ui/bookshelf/Widget_NoviceGuide.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/Widget_Creation_Top.h"

#include <QPushButton>
#include <QQuickWidget>

using namespace toolstest;

namespace {

const QStringList kKinds{QStringLiteral("power"),     QStringLiteral("confirmation"), QStringLiteral("createbook"),
                         QStringLiteral("timemachine"), QStringLiteral("recyclebin"), QStringLiteral("search"),
                         QStringLiteral("note"),      QStringLiteral("notelist"),     QStringLiteral("toolpopup")};

bool isBackdrop(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200;
}

// Pixels that are not the white backdrop: the window's texts, lines and panels.
int drawnPixels(const QImage &image)
{
    int drawn = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            drawn += image.pixel(x, y) != qRgb(255, 255, 255) ? 4 : 0;
    }
    return drawn;
}

// Pure black pixels near the edges, where a margin or a rounded corner
// that nothing blends shows black.
int blackNearEdges(const QImage &image, int band)
{
    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool nearEdge = x < band || y < band || x >= image.width() - band || y >= image.height() - band;
            black += nearEdge && (image.pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
        }
    }
    return black;
}

} // namespace

class TestToolFrames : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void frames_data();
    void frames();
    void fullScreenAndBack();
    void cleanupTestCase();

private:
    bool useCompositor(bool on);
    void saveGuideInThemes(QWidget *writing, int step);

    Session m_session;
    QProcess m_windowManager;
    QProcess m_compositor;
    QWidget m_backdrop;
    QString m_outDir;
    QString m_scaleName;
    T_Book *m_book = nullptr;
    T_Chapter *m_chapter = nullptr;
};

void TestToolFrames::initTestCase()
{
    QVERIFY(QX11Info::isPlatformX11());
    const QByteArray scale = qgetenv("INKFARN_TEST_DPI_SCALE");
    m_scaleName = scale.isEmpty() ? QStringLiteral("1") : QString::fromLatin1(scale);
    QVERIFY(m_session.start());
    const QString path = DPIAdapter::settingsPath("tests");
    QDir().mkpath(QFileInfo(path).path());
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("system/dpiScale"), m_scaleName);
        settings.setValue(QStringLiteral("system/rheight"), 1300);
    }
    DPIAdapter::getInstance()->loadDpiScale("tests");
    CQssManager::getInstance()->loadCompiledThemes();
    CWindowTitles::install();
    m_outDir = QDir::temp().filePath(QStringLiteral("inkfarn-frames"));
    QDir().mkpath(m_outDir);
    m_book = newBook(QStringLiteral("边框"));
    m_chapter = addChapter(m_book, QStringLiteral("第一章"), QStringLiteral("窗外的雨下了一整夜。"));

    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY2(m_windowManager.waitForStarted(30000), "openbox did not start");
    // A frameless backdrop over the whole screen: no window-manager frame
    // shifts it off the corner where the pop-ups stand.
    m_backdrop.setWindowFlags(Qt::FramelessWindowHint);
    m_backdrop.setWindowTitle(QStringLiteral("backdrop"));
    m_backdrop.setStyleSheet(QStringLiteral("background: #FFFFFF;"));
    m_backdrop.setAutoFillBackground(true);
    QPalette white = m_backdrop.palette();
    white.setColor(QPalette::Window, Qt::white);
    m_backdrop.setPalette(white);
    // One pixel short of the screen: a window manager raises a frameless
    // window that covers the whole screen above all others.
    m_backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry().adjusted(0, 0, -1, -1));
    m_backdrop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_backdrop));
}

void TestToolFrames::cleanupTestCase()
{
    useCompositor(false);
    m_windowManager.terminate();
    m_windowManager.waitForFinished(30000);
}

bool TestToolFrames::useCompositor(bool on)
{
    if (on && m_compositor.state() == QProcess::NotRunning) {
        m_compositor.start(QStringLiteral("xcompmgr"), QStringList());
        if (!m_compositor.waitForStarted(30000))
            return false;
    } else if (!on && m_compositor.state() != QProcess::NotRunning) {
        m_compositor.terminate();
        m_compositor.waitForFinished(30000);
    }
    return QTest::qWaitFor([on]() { return QX11Info::isCompositingManagerRunning() == on; }, 30000);
}

void TestToolFrames::frames_data()
{
    QTest::addColumn<bool>("blended");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("theme");
    const QList<QPair<int, QString>> themes{{Style_Light, QStringLiteral("light")},
                                            {Style_Dark, QStringLiteral("dark")},
                                            {Style_Green, QStringLiteral("green")},
                                            {Style_Geek, QStringLiteral("geek")}};
    for (const bool blended : {false, true}) {
        for (const auto &theme : themes) {
            const QString row = theme.second + (blended ? QStringLiteral(" compositor") : QStringLiteral(" plain"));
            QTest::newRow(qPrintable(row)) << blended << theme.first << theme.second;
        }
    }
}

void TestToolFrames::frames()
{
    QFETCH(bool, blended);
    QFETCH(int, style);
    QFETCH(QString, theme);
    QVERIFY2(useCompositor(blended), "the compositing manager did not come or go");
    QCOMPARE(CCompositingProbe::isRunning(), blended);
    CQssManager::getInstance()->setStyle(style);
    for (const QString &kind : kKinds) {
        std::unique_ptr<QWidget> window(makePopUp(kind, m_chapter));
        QVERIFY(window);
        window->move(8, 8);
        window->show();
        window->raise();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        screenshots::settle(window.get());
        const QRect area = window->frameGeometry();
        QImage screen;
        // The corner of the margin shows the backdrop once the server has drawn the window.
        const bool clear = QTest::qWaitFor(
            [&]() {
                QCoreApplication::processEvents();
                screen = QGuiApplication::primaryScreen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .toImage();
                return isBackdrop(screen.pixel(1, 1)) && isBackdrop(screen.pixel(screen.width() - 2, 1))
                       && drawnPixels(screen) > screen.width() * screen.height() / 200
                       && blackNearEdges(screen, 24) == 0;
            },
            10000);
        const QString file = QDir(m_outDir).filePath(
            QStringLiteral("%1-%2-%3-%4.png")
                .arg(kind, theme, blended ? QStringLiteral("compositor") : QStringLiteral("plain"), m_scaleName));
        QVERIFY(screen.save(file));
        if (!clear)
            QGuiApplication::primaryScreen()->grabWindow(0).save(file + QStringLiteral(".whole.png"));
        qInfo("screenshot: %s", qPrintable(file));
        QVERIFY2(clear, qPrintable(kind + QStringLiteral(": the shadow margin shows dark on screen")));
        QVERIFY2(window->windowTitle() != QLatin1String("Dialog") && window->windowTitle() != QLatin1String("Form"),
                 qPrintable(kind));
    }

    // The writing window: its shadow margin only where something blends,
    // and nothing black along its edges either way.
    CUiManager *ui = CUiManager::getInstance();
    delete ui->windows().creation();
    Widget_Creation *writing = openWritingWindow(m_book);
    writing->move(8, 8);
    writing->raise();
    QVERIFY(QTest::qWaitForWindowExposed(writing));
    QCOMPARE(writing->testAttribute(Qt::WA_TranslucentBackground), blended);
    screenshots::settle(writing);
    QImage screen;
    const bool clear = QTest::qWaitFor(
        [&]() {
            QCoreApplication::processEvents();
            const QRect area = writing->frameGeometry();
            screen = QGuiApplication::primaryScreen()
                         ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                         .toImage();
            // Within the shadow margin's width: the geek theme's editor itself is black.
            return drawnPixels(screen) > screen.width() * screen.height() / 4 && blackNearEdges(screen, 10) == 0;
        },
        10000);
    const QString file = QDir(m_outDir).filePath(
        QStringLiteral("writing-%1-%2-%3.png")
            .arg(theme, blended ? QStringLiteral("compositor") : QStringLiteral("plain"), m_scaleName));
    QVERIFY(screen.save(file));
    qInfo("screenshot: %s", qPrintable(file));
    QVERIFY2(clear, "the writing window shows black along its edges");
    delete ui->windows().creation();
}

// The screen as the full-screen guide's step shows it, in every theme.
void TestToolFrames::saveGuideInThemes(QWidget *writing, int step)
{
    const QList<QPair<int, QString>> themes{{Style_Light, QStringLiteral("light")},
                                            {Style_Dark, QStringLiteral("dark")},
                                            {Style_Green, QStringLiteral("green")},
                                            {Style_Geek, QStringLiteral("geek")}};
    for (const auto &theme : themes) {
        CUiManager::getInstance()->windows().applySkin(theme.first);
        screenshots::settle(writing);
        const QString file = QDir(m_outDir).filePath(
            QStringLiteral("fullscreen-guide-%1-%2-%3.png").arg(step).arg(theme.second, m_scaleName));
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(file));
    }
    CUiManager::getInstance()->windows().applySkin(Style_Light);
    screenshots::settle(writing);
}

// Full screen takes the whole screen for the window and everything in it:
// the guide's dimming and its spotlight on the pin button, the open outline
// at the right edge; Escape (and the end of the writing lock) gives the
// window back the rectangle it had.
void TestToolFrames::fullScreenAndBack()
{
    QVERIFY(useCompositor(true));
    CQssManager::getInstance()->setStyle(Style_Light);
    CSystemManager *system = CSystemManager::getInstance();
    system->userGuide = 13;  // the writing window's section is done, full screen's comes next
    CUiManager *ui = CUiManager::getInstance();
    delete ui->windows().creation();
    Widget_Creation *writing = openWritingWindow(m_book);
    QVERIFY(QTest::qWaitForWindowExposed(writing));
    writing->activateWindow();
    QTRY_VERIFY(writing->isActiveWindow());
    screenshots::settle(writing);
    const QRect before = writing->geometry();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QVERIFY(before.size() != screen);

    // The outline, by its key.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : writing, Qt::Key_F3);
    QQuickWidget *outline = COutlineController::getInstance()->view();
    QTRY_VERIFY(outline && outline->isVisible());

    auto *fullScreen = writing->getTopWidget()->findChild<QPushButton *>(QStringLiteral("btn_fullscreen"));
    QVERIFY(fullScreen);
    QTest::mouseClick(fullScreen, Qt::LeftButton);
    QTRY_COMPARE(writing->size(), screen);
    Widget_Creation_Content *content = writing->getContentWidget();
    QTRY_COMPARE(outline->geometry().right(), content->width() - 1);

    // The full-screen guide covers the screen; its pin step lights the pin button.
    QTRY_VERIFY(writing->guide() && writing->guide()->isVisible());
    Widget_NoviceGuide *guide = writing->guide();
    QCOMPARE(guide->step(), 14);
    QTRY_COMPARE(guide->size(), screen);
    auto *next = guide->bubble()->findChild<QPushButton *>(QStringLiteral("btnNext"));
    saveGuideInThemes(writing, 14);
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(guide->step(), 15);
    QTRY_VERIFY(guide->bubble()->geometry().bottom() < screen.height());
    screenshots::settle(writing);
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(m_outDir).filePath(QStringLiteral("fullscreen-guide-15-%1.png").arg(m_scaleName))));
    guide->bubble()->hide();
    QImage overlay(guide->size(), QImage::Format_ARGB32);
    overlay.fill(Qt::white);
    guide->render(&overlay, QPoint(), QRegion(), QWidget::DrawChildren);
    guide->bubble()->show();
    QPushButton *pin = writing->lockButton();
    const QPoint pinMiddle = pin->mapTo(writing, pin->rect().center()) - guide->pos();
    QCOMPARE(overlay.pixelColor(pinMiddle), QColor(Qt::white));
    QVERIFY(overlay.pixelColor(overlay.width() - 3, overlay.height() - 3) != QColor(Qt::white));
    for (int step = 15; step <= 17; ++step) {
        QCOMPARE(guide->step(), step);
        QTRY_VERIFY(guide->rect().contains(guide->bubble()->geometry()));
        saveGuideInThemes(writing, step);
        QTest::mouseClick(next, Qt::LeftButton);
    }
    QTRY_VERIFY(!guide->isVisible());
    QCOMPARE(system->userGuide, 18);

    // Escape leaves full screen: the window stands where it stood.
    QTest::keyClick(writing, Qt::Key_Escape);
    QTRY_VERIFY(!(writing->windowState() & Qt::WindowFullScreen));
    QTRY_COMPARE(writing->geometry(), before);
    QTRY_COMPARE(outline->geometry().right(), content->width() - 1);

    // The writing lock's full screen, and its end.
    ui->lock().setLock(true, false);
    QTRY_COMPARE(writing->size(), screen);
    ui->lock().setLock(false, false);
    QTRY_VERIFY(!(writing->windowState() & Qt::WindowFullScreen));
    QTRY_COMPARE(writing->geometry(), before);
    delete ui->windows().creation();
}

QTEST_MAIN(TestToolFrames)
#include "tst_toolframes.moc"
