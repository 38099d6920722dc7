/*
 * Drives the guide overlay through its steps and compares four things: the step held by the system
 * manager, the step stored in the database, the bubble's text and geometry, and the painted
 * pixels. main() fixes the data folder and the display scale, then creates the application, loads
 * the translation and runs the test class, whose initTestCase() opens the database and loads the
 * themes. The stored step is shared by the tests, so those that read it first set it with
 * showGuide(). Expected sizes are written for scale 1 and multiplied by the scale in use.
 */
#include <QtTest>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "support/StoreQueries.h"
#include "db/CInkfarnDb.h"
#include "manager/CSystemManager.h"
#include "ui/common/CQssManager.h"
#include "ui/bookshelf/Widget_GuideTips.h"
#include "ui/bookshelf/Widget_NoviceGuide.h"

namespace {
QTemporaryDir *g_root = nullptr;

// Reads the table directly instead of asking the system manager, which proves that the step was
// really written. A missing value gives -1, which matches none of the expected steps.
int storedGuide()
{
    const QVariant value = StoreQueries::scalar(QStringLiteral("SELECT userGuide FROM tb_sys"));
    return value.isValid() ? value.toInt() : -1;
}
}

// The first-use overlay: its steps, the stored progress and what it paints,
// at the display scale this run was started with.
class TestGuide : public QObject
{
    Q_OBJECT
    double s = 1.0;
    // Null until initTestCase() has run; s likewise holds its default until then.
    CSystemManager *system = nullptr;

    // Paints the overlay onto white. With DrawChildren alone the widget's own background is left
    // out, so white remains wherever the overlay paints nothing, and a hidden bubble does not
    // appear.
    QImage render(Widget_NoviceGuide &guide)
    {
        QImage image(guide.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        guide.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(CInkfarnDb::getInstance()->init());
        system = CSystemManager::getInstance();
        // main() has already loaded the scale, so it is just read here.
        s = DPIAdapter::getInstance()->getScale();
        CQssManager::getInstance()->loadCompiledThemes();
        CQssManager::getInstance()->setStyle(Style_Light);
        qInfo("display scale %.2f", s);
    }

    // A row gives the picture used by the bubble's sheet, the bubble's unscaled height and the
    // highlighted rectangle. An empty rectangle stands for a step that dims the window without a
    // hole.
    void steps_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("sheetPicture");
        QTest::addColumn<int>("height");
        QTest::addColumn<QRectF>("hole");  // unscaled; W/H-relative ones use negative x/y from the far edge
        QTest::newRow("1 head") << 1 << "guide_left" << 106 << QRectF(35, 65, 110, 110);
        QTest::newRow("2 sync") << 2 << "guide_top" << 120 << QRectF(200, 0, 90, 48);
        // Measured from the right edge: in a window 800 wide the hole starts at 800 - 206 = 594.
        QTest::newRow("3 theme") << 3 << "guide_top" << 120 << QRectF(-206, 0, 48, 48);
        QTest::newRow("4 books") << 4 << "guide_center" << 106 << QRectF();
        QTest::newRow("9 focus") << 9 << "guide_right" << 106 << QRectF(-72, -134, 48, 48);
        QTest::newRow("11 payment") << 11 << "guide_bottom" << 120 << QRectF(-144, -48, 114, 48);
        QTest::newRow("12 shortcuts") << 12 << "guide_center" << 202 << QRectF();
        QTest::newRow("15 pin") << 15 << "guide_left" << 106 << QRectF(0, -112, 48, 48);
    }
    void steps()
    {
        QFETCH(int, step);
        QFETCH(QString, sheetPicture);
        QFETCH(int, height);
        QFETCH(QRectF, hole);
        QWidget window;
        window.resize(int(800 * s), int(560 * s));
        Widget_NoviceGuide guide(&window);
        guide.setFixedSize(window.size());
        guide.showGuide(step);
        // Showing a step records it at once, in memory and in the table.
        QCOMPARE(system->userGuide, step);
        QCOMPARE(storedGuide(), step);
        Widget_GuideTips *bubble = guide.bubble();
        QVERIFY(bubble->bubbleSheet().contains(sheetPicture + ".png"));
        QCOMPARE(bubble->size(), QSize(int(218 * s), int(height * s)));
        QVERIFY(!bubble->message().isEmpty());
        // The last step of a section says that it ends the guide.
        if (step == 4 || step == 12)
            QCOMPARE(bubble->buttonText(), QString::fromUtf8("完成"));
        else
            QVERIFY(bubble->buttonText().startsWith(QString::fromUtf8("下一个(")));

        // The bubble stands where the table puts it for the size it had.
        QPoint expected;
        guide.showGuide(step);  // second time: the bubble already has this step's size
        // The position depends on the bubble's size, so both sides of the comparison must use the
        // size it has now.
        QVERIFY(Widget_NoviceGuide::bubblePosition(step, guide.size(), bubble->size(), s, &expected));
        QCOMPARE(bubble->pos(), expected);

        // Dimmed outside the highlighted rectangle, clear inside it.
        bubble->hide();
        const QImage image = render(guide);
        // A point at the left edge, half way down. None of the holes in the table reaches it: step
        // 15 also starts at x 0, but only at y 448 of 560.
        const QColor dim = image.pixelColor(2, image.height() / 2);
        QVERIFY2(dim != QColor(Qt::white), "the overlay dims");
        // The light theme dims with black at alpha 30, so white drops from 255 to 225.
        QCOMPARE(dim.red(), 255 - qRound(255 * 30 / 255.0));
        if (!hole.isNull()) {
            // Turns the table's rectangle into pixels, counting negative values back from the far
            // edge. Step 9 at scale 1 gives x = 800 - 72 = 728 and y = 560 - 134 = 426.
            const double x = hole.x() < 0 ? guide.width() + hole.x() * s : hole.x() * s;
            const double y = hole.y() < 0 ? guide.height() + hole.y() * s : hole.y() * s;
            const QPoint centre(int(x + hole.width() * s / 2), int(y + hole.height() * s / 2));
            QCOMPARE(image.pixelColor(centre), QColor(Qt::white));
            QCOMPARE(Widget_NoviceGuide::highlight(step, guide.size(), s),
                     QRectF(x, y, hole.width() * s, hole.height() * s));
            // Just outside the hole is dimmed again.
            const QPoint outside(int(x + hole.width() * s + 3), centre.y());
            // A hole that touches the right edge has no pixel beyond it to compare.
            if (outside.x() < image.width())
                QCOMPARE(image.pixelColor(outside), dim);
        }
        // Step and scale are both in the name, so runs at different scales keep their pictures
        // apart.
        const QString file = QDir::temp().filePath(QStringLiteral("inkfarn-guide-%1-%2.png").arg(step).arg(s));
        bubble->show();
        render(guide).save(file);
    }

    // The window grows under a shown guide (full screen comes after the
    // guide): the overlay's dimming and the bubble follow the new size.
    void followsTheWindowsSize()
    {
        QWidget window;
        window.resize(int(800 * s), int(560 * s));
        Widget_NoviceGuide guide(&window);
        guide.setFixedSize(window.size());
        // Unlike in steps(), the window is really shown here, because Qt holds back resize events
        // for hidden widgets and the overlay has to react to one.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Step 15 has its hole measured from the bottom edge, so it has to move when the height
        // changes.
        guide.showGuide(15);
        guide.setFixedSize(int(1280 * s), int(900 * s));
        QPoint expected;
        QVERIFY(Widget_NoviceGuide::bubblePosition(15, guide.size(), guide.bubble()->size(), s, &expected));
        QCOMPARE(guide.bubble()->pos(), expected);
        guide.bubble()->hide();
        // The centre of the hole is 24 from the left and 112 - 24 = 88 above the bottom, which is
        // y 812 at scale 1. The far corner checked after it lies outside the old 800 by 560 area
        // and would stay white if the dimming had kept its former size.
        const QImage image = render(guide);
        // The pin button's spot near the new bottom edge is clear.
        QCOMPARE(image.pixelColor(int(24 * s), int(guide.height() - 88 * s)), QColor(Qt::white));
        QVERIFY(image.pixelColor(image.width() - 3, image.height() - 3) != QColor(Qt::white));
    }

    // Every step of every section in the darker themes, over the theme's
    // own page colour: the bubble's texts stay readable on each dimming.
    void stepsInThemes_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("page");
        QTest::newRow("dark") << int(Style_Dark) << "dark" << QColor("#2B2D31");
        QTest::newRow("green") << int(Style_Green) << "green" << QColor("#E6F1E4");
        QTest::newRow("geek") << int(Style_Geek) << "geek" << QColor("#0E1410");
    }
    void stepsInThemes()
    {
        QFETCH(int, theme);
        QFETCH(QString, name);
        QFETCH(QColor, page);
        CQssManager::getInstance()->setStyle(theme);
        QWidget window;
        window.resize(int(1000 * s), int(680 * s));
        Widget_NoviceGuide guide(&window);
        guide.setFixedSize(window.size());
        for (int step = 1; step <= 17; ++step) {
            // Numbers that dim nothing have no bubble text to check, so they are passed over.
            if (!Widget_NoviceGuide::dimsAnything(step))
                continue;
            guide.showGuide(step);
            QVERIFY2(!guide.bubble()->message().isEmpty(), qPrintable(QString::number(step)));
            // Painted here instead of through render(), because the ground has to be the theme's
            // page colour and not white.
            QImage image(guide.size(), QImage::Format_ARGB32);
            image.fill(page);
            guide.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            // The bubble stands inside the window, whole.
            QVERIFY2(guide.rect().contains(guide.bubble()->geometry()), qPrintable(QString::number(step)));
            // The step is padded to two digits, 3 becoming 03, so the files sort in step order.
            const QString file = QDir::temp().filePath(
                QStringLiteral("inkfarn-guide-%1-%2-%3.png").arg(name).arg(step, 2, 10, QLatin1Char('0')).arg(s));
            QVERIFY(image.save(file));
        }
        // Returns to the theme that initTestCase() set, for the tests that run after this one.
        CQssManager::getInstance()->setStyle(Style_Light);
    }

    void shortcutsStepHasFiveLines()
    {
        Widget_NoviceGuide guide;
        guide.showGuide(12);
        // The heading is the first of the five lines, which leaves four for the shortcuts.
        QCOMPARE(guide.bubble()->message().split('\n').size(), 5);
        QVERIFY(guide.bubble()->message().startsWith(QString::fromUtf8("快捷键 \n")));
    }

    // Light and custom share a faint black, green has a stronger black, and the others a grey. The
    // function is static and takes the theme as a number, so neither a widget nor a change of
    // theme is needed.
    void dimColours_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("light") << int(Style_Light) << QColor(0, 0, 0, 30);
        QTest::newRow("custom") << int(Style_Custom) << QColor(0, 0, 0, 30);
        QTest::newRow("dark") << int(Style_Dark) << QColor(122, 122, 122, 77);
        // A bare number instead of a named style; it has to give the same colour as Style_Dark.
        QTest::newRow("odd") << 3 << QColor(122, 122, 122, 77);
        QTest::newRow("green") << int(Style_Green) << QColor(0, 0, 0, 77);
        QTest::newRow("geek") << int(Style_Geek) << QColor(122, 122, 122, 77);
    }
    void dimColours()
    {
        QFETCH(int, theme);
        QFETCH(QColor, colour);
        QCOMPARE(Widget_NoviceGuide::dimColour(theme), colour);
    }

    // Leaving a section stores the number after its last step: 5, 13 or 18. Going on from the last
    // step reaches it by adding one, as from 4 to 5, while skipping jumps there from further back,
    // as from 2 to 5. In both cases the overlay hides.
    void clickNextAndSkip_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("visible");
        QTest::newRow("click at 4 ends the section") << 4 << "click" << 5 << false;
        QTest::newRow("click at 2 shows 3") << 2 << "click" << 3 << true;
        QTest::newRow("right click changes nothing") << 2 << "right" << 2 << true;
        QTest::newRow("next at 12 ends at 13") << 12 << "next" << 13 << false;
        QTest::newRow("next at 6 shows 7") << 6 << "next" << 7 << true;
        QTest::newRow("skip at 2") << 2 << "skip" << 5 << false;
        QTest::newRow("skip at 9") << 9 << "skip" << 13 << false;
        QTest::newRow("skip at 15") << 15 << "skip" << 18 << false;
    }
    void clickNextAndSkip()
    {
        QFETCH(int, step);
        QFETCH(QString, action);
        QFETCH(int, stored);
        QFETCH(bool, visible);
        QWidget window;
        window.resize(900, 600);
        // Owned by the window, which deletes it at the end of the row.
        auto *guide = new Widget_NoviceGuide(&window);
        guide->setFixedSize(window.size());
        // A child of a hidden window never reports itself visible, so the window must be shown for
        // the last check to mean anything.
        window.show();
        guide->show();
        guide->showGuide(step);
        if (action == "click")
            QTest::mouseClick(guide, Qt::LeftButton, {}, QPoint(5, 5));
        else if (action == "right")
            QTest::mouseClick(guide, Qt::RightButton, {}, QPoint(5, 5));
        else
            guide->bubble()->findChild<QPushButton *>(action == "next" ? "btnNext" : "btnSkip")->click();
        QCOMPARE(system->userGuide, stored);
        QCOMPARE(storedGuide(), stored);
        QCOMPARE(guide->isVisible(), visible);
    }

    void outOfRangeStepsPaintNothing()
    {
        Widget_NoviceGuide guide;
        guide.resize(400, 300);
        // A number past the last step is still stored, but the bubble has no text, falls back to a
        // height of 120, and nothing is dimmed.
        guide.showGuide(19);
        QCOMPARE(storedGuide(), 19);
        QVERIFY(guide.bubble()->message().isEmpty());
        QCOMPARE(guide.bubble()->size(), QSize(int(218 * s), int(120 * s)));
        const QImage image = render(guide);
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::white));
    }
};

// Written out instead of using QTEST_MAIN, which would create the application before the scale
// could be set.
int main(int argc, char **argv)
{
    // The display scale is chosen before the application exists, from the
    // settings file in the data folder.
    QTemporaryDir root;
    g_root = &root;
    CCommonHelper::setDataRoot(root.path());
    const QByteArray scale = qgetenv("INKFARN_TEST_DPI_SCALE");
    // Without the variable no settings file is written, and loadDpiScale() works with the empty
    // data folder.
    if (!scale.isEmpty()) {
        QDir().mkpath(root.path() + "/data/config");
        QSettings settings(root.path() + "/data/config/setting.ini", QSettings::IniFormat);
        settings.setValue("system/dpiScale", QString::fromLatin1(scale));
        settings.setValue("system/rheight", 1300);
        // Writes the values to disk now, since loadDpiScale() runs next and QSettings may
        // otherwise delay the write.
        settings.sync();
    }
    DPIAdapter::getInstance()->loadDpiScale(argv[0]);
    QApplication app(argc, argv);
    QTranslator catalogue;
    // The checks compare Chinese texts such as the button's, so a missing catalogue ends the run
    // with exit code 1 before a single test starts.
    if (!catalogue.load(QStringLiteral(":/res/client.qm")))
        return 1;
    QApplication::installTranslator(&catalogue);
    TestGuide test;
    // The result is the number of failed tests, so zero means that the run passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guide.moc"
