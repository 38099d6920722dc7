/*
 * Draws a message box, a title bar and a row of tabs under each theme row, saves a picture of each
 * and checks that the pictures are not blank. initTestCase() registers the style sheets that
 * render() then switches between. Warnings raised during a row are gathered in g_problems through
 * a message handler and fail that row at its end.
 */
#include <QtTest>

#include "support/ScreenShots.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

#include "common/CCommonHelper.h"
#include "records/DbBookRecords.h"
#include "ui/common/CQssManager.h"
#include "uitestutil.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CTabButton.h"
#include "ui/common/ZuMessageBox.h"

namespace {
QStringList g_problems;

// Style-sheet and painting problems arrive as warnings.
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug and info messages are dropped; anything more serious is kept and printed by the last
    // check of render().
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_problems << message;
}
}

// Renders the common widgets in a real window under both main themes.
class TestScreens : public QObject
{
    Q_OBJECT
private:
    QString outDir;
    QTemporaryDir dataRoot;

private slots:
    void initTestCase()
    {
        CCommonHelper::setDataRoot(dataRoot.path());
        // Outside dataRoot, so the pictures remain after the run; the next run overwrites them.
        outDir = QDir::temp().filePath("inkfarn-ui-screens");
        QDir().mkpath(outDir);
        CQssManager *qss = CQssManager::getInstance();
        qss->setQssStyle(Style_Light, ":/res/qss/light.qss");
        qss->setQssStyle(Style_Dark, ":/res/qss/dark.qss");
        qss->setQssStyle(Style_Green, ":/res/qss/green.qss");
        qss->setQssStyle(Style_Geek, ":/res/qss/geek.qss");
        QVERIFY(!qss->styleSheet(Style_Light).isEmpty());
        QVERIFY(!qss->styleSheet(Style_Dark).isEmpty());
    }

    void render_data() { screenshots::themeRows(true); }
    void render()
    {
        QFETCH(int, style);
        QFETCH(QString, name);
        uitest::Catalogue catalogue;
        g_problems.clear();
        // Installed before the theme is set, so that complaints about the style sheet itself are
        // caught too.
        QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        CQssManager::getInstance()->setStyle(style);

        ZuMessageBox box(2, "Delete chapter", "The chapter goes to the recycle bin. Go on?");
        box.addButton(ZuMessageBox::Cancel);
        box.addButton(ZuMessageBox::Ok);
        box.show();

        QWidget bar;
        bar.resize(458, 51);
        auto *titleBar = new CBaseTitleBar(&bar);
        titleBar->setTitle("Settings");
        titleBar->resize(458, 51);
        bar.show();

        QWidget tabs;
        tabs.resize(3 * 128, 32);
        T_Chapter chapters[3];
        QList<CTabButton *> buttons;
        for (int i = 0; i < 3; ++i) {
            chapters[i].name = QString::fromUtf8("第%1章 夜雨").arg(i + 1);
            auto *tab = new CTabButton(&tabs);
            tab->setGeometry(i * 128, 0, 128, 32);
            tab->openChapter(&chapters[i]);
            buttons << tab;
        }
        // Only the middle tab ends up checked, so one picture holds both states for the background
        // comparison below.
        buttons.at(0)->setChecked(false);
        buttons.at(2)->setChecked(false);
        buttons.at(1)->setChecked(true);
        tabs.show();

        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        for (QWidget *window : {static_cast<QWidget *>(&box), &bar, &tabs})
            screenshots::settle(window);

        const QImage boxShot = box.grab().toImage();
        const QImage barShot = bar.grab().toImage();
        const QImage tabShot = tabs.grab().toImage();
        // Put back before the pictures are saved, so g_problems holds only messages from styling
        // and drawing.
        qInstallMessageHandler(previous);

        QVERIFY(boxShot.save(outDir + "/messagebox-" + name + ".png"));
        QVERIFY(barShot.save(outDir + "/titlebar-" + name + ".png"));
        QVERIFY(tabShot.save(outDir + "/tabs-" + name + ".png"));
        // The grabbed image is measured in device pixels: at a ratio of 2 the box must be 760 by
        // 360.
        QCOMPARE(boxShot.size(), QSize(380, 180) * box.devicePixelRatioF());
        QVERIFY(screenshots::colourCount(boxShot) > 4);
        QVERIFY(screenshots::colourCount(barShot) > 2);
        QVERIFY(screenshots::colourCount(tabShot) > 2);
        // The checked tab has its own background.
        QVERIFY(tabShot.pixel(128 + 64, 3) != tabShot.pixel(64, 3));
        QVERIFY2(g_problems.isEmpty(), qPrintable(g_problems.join("\n")));
        box.reject();
    }
};

// Supplies main() and the application object, so these tests run as a program of their own.
QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
