/*
 * Checks the style sheets held as resources and the manager that assembles and applies them. The
 * sheets are examined as text first: pixel scaling, readable colours and the selectors that
 * widgets need. The manager is then filled theme by theme, and its combined sheets are compared
 * with the resources they are made of. The last cases apply themes to the application and look at
 * its sheet and at real widgets. The assembled text depends on the DPI adapter's scale, which is
 * shared by all cases.
 */
#include <QtTest>

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "ui/common/CQssManager.h"

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

namespace {
// A resource that cannot be opened gives an empty string, so the checks for content fail on it.
QString resource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

const QStringList kThemes{":/res/qss/light.qss", ":/res/qss/dark.qss", ":/res/qss/green.qss",
                          ":/res/qss/geek.qss", ":/res/qss/custom.qss"};
// Runs parallel to kThemes: the type at an index belongs to the path at the same index.
const QList<int> kTypes{Style_Light, Style_Dark, Style_Green, Style_Geek, Style_Custom};

// Goes through the list in order. Custom comes last because its sheet is built on the light one,
// which must be loaded by then.
void assembleAll(CQssManager &manager)
{
    for (int i = 0; i < kTypes.size(); ++i)
        manager.setQssStyle(kTypes.at(i), kThemes.at(i));
}
} // namespace

class TestQss : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;

    void useScale(int rheight, double dpiScale)
    {
        QSettings ini(m_root.path() + "/data/config/setting.ini", QSettings::IniFormat);
        ini.setValue("system/rheight", rheight);
        ini.setValue("system/dpiScale", dpiScale);
        // Writes the values out while ini is still open, since the adapter reads the file in the
        // next step.
        ini.sync();
        DPIAdapter::getInstance()->loadDpiScale("/opt/inkfarn/InkfarnWriting");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        CCommonHelper::setDataRoot(m_root.path());
    }

    void scalePixelSizes_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("scaled");
        QTest::newRow("font size") << "font-size: 12px;" << 1.5 << "font-size: 18px;";
        // The product is cut off, not rounded: 9 times 1.5 is 13.5 and becomes 13. In the row with
        // 2.25, 9 gives 20.25 and so 20, 10 gives 22.5 and so 22, and 3 gives 6.75 and so 6.
        QTest::newRow("truncated") << "width: 9px;" << 1.5 << "width: 13px;";
        QTest::newRow("never rounds up") << "font-size: 13px;" << 1.25 << "font-size: 16px;";
        QTest::newRow("several") << "padding: 0px 9px 10px 3px;" << 2.25 << "padding: 0px 20px 22px 6px;";
        // Slice numbers carry no unit. Only digits directly followed by px are scaled, so a space
        // before px prevents it too.
        QTest::newRow("slice numbers stay") << "border-image: url(:/a.png) 4 4 4 4;" << 1.5
                                            << "border-image: url(:/a.png) 4 4 4 4;";
        QTest::newRow("space before px") << "width: 12 px;" << 1.5 << "width: 12 px;";
        // The replacement works on plain text and does not know selectors: 2 times 1.5 turns
        // btn2px into btn3px. An object name with digits before px would stop matching its widget.
        QTest::newRow("digits inside a name") << "#btn2px { width: 10px; }" << 1.5 << "#btn3px { width: 15px; }";
        QTest::newRow("no sizes") << "color: #123456;" << 1.75 << "color: #123456;";
    }
    void scalePixelSizes()
    {
        QFETCH(QString, sheet);
        QFETCH(double, scale);
        QFETCH(QString, scaled);
        QCOMPARE(CQssManager::scalePixelSizes(sheet, scale), scaled);
    }

    void allSheetsAreResources()
    {
        for (const QString &path : kThemes + QStringList{":/res/qss/login.qss", ":/res/qss/adaptive.qss"}) {
            const QString text = resource(path);
            QVERIFY2(!text.isEmpty(), qPrintable(path));
            // rules are plain ASCII; only comments may hold other characters
            QString rules = text;
            // The shortest match is needed: a greedy one would run from the first comment to the
            // end of the last and remove the rules in between. The option lets a comment span
            // several lines.
            rules.remove(QRegularExpression("/\\*.*?\\*/", QRegularExpression::DotMatchesEverythingOption));
            for (const QChar c : rules)
                QVERIFY2(c.unicode() < 128, qPrintable(path));
        }
    }

    void sheetColoursAreColours()
    {
        // A colour Qt cannot read is dropped without a word, leaving text in
        // the parent's colour (dark on dark): every plain colour value must parse.
        const QRegularExpression property(
            "(?:^|[;{\\s])((?:background-)?color|background|border(?:-[a-z]+)?)\\s*:\\s*([^;}]+)");
        for (const QString &path : kThemes + QStringList{":/res/qss/login.qss"}) {
            QString rules = resource(path);
            rules.remove(QRegularExpression("/\\*.*?\\*/", QRegularExpression::DotMatchesEverythingOption));
            auto it = property.globalMatch(rules);
            while (it.hasNext()) {
                const auto match = it.next();
                // Skipping empty parts also makes the access to the first character below valid.
                for (const QString &word : match.captured(2).trimmed().split(' ', Qt::SkipEmptyParts)) {
                    // Picks out the words that should name a colour. In "1px solid #ccc" the first
                    // starts with a digit and the second is a listed keyword, so only #ccc is
                    // checked. Words with a parenthesis, such as url(...) or rgb(...), are passed
                    // over.
                    const bool colourWord = word.startsWith('#')
                                            || (word.at(0).isLetter() && !word.contains('(')
                                                && !QStringList{"none", "transparent", "solid", "dashed",
                                                                "dotted"}.contains(word));
                    if (colourWord)
                        QVERIFY2(QColor::isValidColor(word),
                                 qPrintable(path + ": " + match.captured(0).trimmed()));
                }
            }
        }
    }

    void themeSheetsSelectTheCommonWidgets_data()
    {
        QTest::addColumn<QString>("selector");
        for (const char *name : {"ZuMessageBox", "#MessageBoxBg", "#widgetTitleBar", "#widgetContent",
                                 "#btnConfirm", "#btnCancel", "CBaseTitleBar", "#CommonWidgetTitle",
                                 "#CommonLabelTitle", "#btn_close_popup", "CTabButton", "#TabCloseBtn",
                                 "#TabLine", "CTimerButton", "CIconButton", "CTextEdit", "CZuHeadButton",
                                 "CZuHeadLabel", "CPixmapContainer", "#CommonWidgetBg", "#CommonLine",
                                 "#tedit_creation", "#memoItemWidget", "#menuItem"})
            QTest::newRow(name) << QString(name);
    }
    void themeSheetsSelectTheCommonWidgets()
    {
        QFETCH(QString, selector);
        // Only the first four themes: the custom sheet is placed after the light one and does not
        // have to repeat its selectors.
        for (const QString &path : kThemes.mid(0, 4))
            QVERIFY2(resource(path).contains(selector), qPrintable(path));
    }

    void assemblyAtScaleOne()
    {
        useScale(1080, 1.0);
        CQssManager manager;
        assembleAll(manager);
        const QString login = resource(":/res/qss/login.qss");
        // At scale 1.0 the sheet is the theme followed by login, without the adaptive one.
        QCOMPARE(manager.styleSheet(Style_Light), resource(":/res/qss/light.qss") + login);
        QCOMPARE(manager.styleSheet(Style_Dark), resource(":/res/qss/dark.qss") + login);
        // Custom starts from the complete light sheet, so the login rules appear twice, the second
        // time after the custom rules.
        QCOMPARE(manager.styleSheet(Style_Custom), manager.styleSheet(Style_Light)
                                                       + resource(":/res/qss/custom.qss") + login);
    }

    void assemblyScalesAdaptiveSheet()
    {
        // A height of 2160 is needed here: at 1080 the adapter would cut 1.5 to 1.25.
        useScale(2160, 1.5);
        QCOMPARE(DPIAdapter::getInstance()->getScale(), 1.5);
        CQssManager manager;
        assembleAll(manager);
        const QString adaptive = resource(":/res/qss/adaptive.qss");
        QVERIFY(adaptive.contains("font-size: 12px;"));
        const QString light = manager.styleSheet(Style_Light);
        QVERIFY(light.startsWith(resource(":/res/qss/light.qss") + resource(":/res/qss/login.qss")));
        // The adaptive sheet comes last, so its scaled sizes win over equally specific rules
        // before it. 12px becomes 18px, and 128px becomes 192px.
        QVERIFY(light.endsWith(CQssManager::scalePixelSizes(adaptive, 1.5)));
        QVERIFY(light.contains("font-size: 18px;"));
        QVERIFY(light.contains("max-width: 192px;")); // a tab's full width, 128px
        // The scale lives on in the shared adapter, so it is put back for the cases that follow.
        useScale(1080, 1.0);
    }

    void assemblyFailures()
    {
        CQssManager manager;
        manager.setQssStyle(Style_Custom, ":/res/qss/custom.qss");
        QVERIFY(manager.styleSheet(Style_Custom).isEmpty()); // light is needed first

        QTest::ignoreMessage(QtDebugMsg, "can not open file : :/res/qss/missing.qss");
        // A file that cannot be opened leaves the type without a sheet and logs one debug message.
        manager.setQssStyle(Style_Green, ":/res/qss/missing.qss");
        QVERIFY(manager.styleSheet(Style_Green).isEmpty());

        manager.setQssStyle(Style_Light, ":/res/qss/light.qss");
        const QString first = manager.styleSheet(Style_Light);
        manager.setQssStyle(Style_Light, ":/res/qss/dark.qss");
        QCOMPARE(manager.styleSheet(Style_Light), first); // the first sheet is kept
    }

    void applyingThemes()
    {
        CQssManager empty;
        QSignalSpy emptySpy(&empty, &CQssManager::sig_StyleApplied);
        // With no sheet loaded and no theme applied yet, the call has no effect: no signal, and
        // the current style stays 0.
        empty.setStyle(Style_Light);
        QCOMPARE(emptySpy.count(), 0);
        QCOMPARE(empty.currentStyle(), 0);

        CQssManager manager;
        assembleAll(manager);
        QSignalSpy spy(&manager, &CQssManager::sig_StyleApplied);
        // apply is handed to setStyle, current is the style reported afterwards, sheetOf names the
        // type whose sheet the application must have, and emitted is the running total of signals.
        // The steps build on each other, so their order counts: 3 reports itself as current while
        // the dark sheet is in use, and 32 raises the total from 3 to 4 but leaves both style and
        // sheet as they were.
        struct Step { int apply; int current; int sheetOf; int emitted; };
        const Step steps[] = {
            {Style_Light, Style_Light, Style_Light, 1},
            {Style_Light, Style_Light, Style_Light, 1}, // same theme: nothing at all
            {3, 3, Style_Dark, 2},                      // bit 0 set: the dark sheet
            {3, 3, Style_Dark, 2},
            {Style_Dark, Style_Dark, Style_Dark, 3},
            {32, Style_Dark, Style_Dark, 4},            // no sheet: still signalled
            {Style_Custom, Style_Custom, Style_Custom, 5},
        };
        for (const Step &step : steps) {
            manager.setStyle(step.apply);
            QCOMPARE(manager.currentStyle(), step.current);
            QCOMPARE(qApp->styleSheet(), manager.styleSheet(step.sheetOf));
            QCOMPARE(spy.count(), step.emitted);
        }
    }

    void appliedSheetStylesWidgets_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QColor>("text");
        QTest::newRow("light") << int(Style_Light) << QColor("#525252");
        QTest::newRow("dark") << int(Style_Dark) << QColor("#C8CBD0");
        QTest::newRow("green") << int(Style_Green) << QColor("#3F5443");
        QTest::newRow("geek") << int(Style_Geek) << QColor("#33FF66");
        // Same colour as light, because the custom sheet is built on it.
        QTest::newRow("custom") << int(Style_Custom) << QColor("#525252");
    }
    void appliedSheetStylesWidgets()
    {
        QFETCH(int, type);
        QFETCH(QColor, text);
        CQssManager manager;
        assembleAll(manager);
        manager.setStyle(type);
        QWidget window;
        auto *label = new QLabel("text", &window);
        auto *confirm = new QPushButton("OK", &window);
        // The name has to be set before polishing, since the sheet finds the button by it.
        confirm->setObjectName("btnConfirm");
        // Polishing applies the sheet to the palettes without showing the window; only then can
        // the colours be read.
        window.ensurePolished();
        label->ensurePolished();
        confirm->ensurePolished();
        QCOMPARE(label->palette().color(QPalette::WindowText), text);
        QCOMPARE(confirm->palette().color(QPalette::ButtonText), QColor("#FFFFFF"));
        // The sheet belongs to the application, so it is cleared to keep it out of the next row.
        qApp->setStyleSheet(QString());
    }
};

// Widgets need a full QApplication, which the guiless main does not create.
QTEST_MAIN(TestQss)
#include "tst_qss.moc"
