// Screenshots of the tool pop-ups, the colour picker, the writing settings
// and the editor's floating buttons, in every theme at scale 1 and 1.5
// (the dialogs at 1), with a glyph check of every text.
#include <QtTest>

#include "support/ScreenShots.h"
#include "support/WindowKit.h"

#include "EditorToolsFixture.h"
#include "db/CInkfarnDb.h"
#include "manager/CPublicManager.h"
#include "ui/creation/CColorDialog.h"
#include "ui/creation/CreationControlItemModel.h"
#include "ui/creation/Dialog_WritingSettings.h"
#include "ui/creation/Widget_Creation_Bottom.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/Widget_Creation_Plane1.h"
#include "ui/creation/Widget_Creation_Plane2.h"
#include "ui/creation/Widget_Creation_Plane2_1.h"
#include "ui/creation/Widget_Creation_Plane3.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTranslator>

using namespace toolstest;

namespace {
// File-scope state, because a Qt message handler is a plain function and can't carry data of its
// own. The panels test empties this list before each row and requires it to be empty at the end.
QStringList g_problems;
QtMessageHandler g_previous = nullptr;

// Records warnings and worse for the panels test. Debug and info output is dropped, and messages
// naming propagateSizeHints aren't counted as problems, though they are still passed on to the
// previous handler.
void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && !message.contains(QLatin1String("propagateSizeHints")))
        g_problems << message;
    if (g_previous && type != QtDebugMsg && type != QtInfoMsg)
        g_previous(type, context, message);
}

// Returns the first character the font can't draw, followed by " in " and the whole text, or an
// empty string when nothing is missing. An empty text therefore passes, so callers needn't filter
// out blank names.
QString missingGlyph(const QString &text)
{
    QFont font(QStringLiteral("微软雅黑"));
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    for (const QChar c : text) {
        if (c.isSpace() || c.unicode() == 0x3000)
            continue;
        // A character counts as missing when both the raw font and the font metrics lack it;
        // support in one of them is enough.
        if (!raw.supportsCharacter(c) && !QFontMetrics(font).inFont(c))
            return QString(c) + QStringLiteral(" in ") + text;
    }
    return QString();
}

// Counts distinct colours on every second pixel of every second row, about a quarter of the image.
// A blank shot gives 1, so the tests use a lower bound on the result to notice pop-ups that
// painted nothing.
int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}
}

// Qt Test runs initTestCase first, then each test once per row of its _data function. The style
// sheet, display scale and creation settings are application-wide, so a test sets what it needs
// before building widgets, and the scaled tests put the sheet and scale back at their end.
class TestToolScreens : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    QString m_outDir;
    // A member because installTranslator doesn't take ownership: the catalogue has to outlive the
    // tests that show translated text.
    QTranslator m_catalogue;

    // The pop-ups over a plain backdrop of the theme, side by side.
    QImage composite(const QList<QWidget *> &widgets, const QColor &backdrop)
    {
        // A 20 pixel margin surrounds each widget. Widgets of 100x50 and 200x80 give a width of 20
        // + 120 + 220 = 360 and a height of 80 + 40 = 120, with the second one drawn at x = 140.
        int width = 20, height = 0;
        for (QWidget *w : widgets) {
            width += w->width() + 20;
            height = qMax(height, w->height());
        }
        QImage out(width, height + 40, QImage::Format_ARGB32);
        out.fill(backdrop);
        QPainter painter(&out);
        int x = 20;
        for (QWidget *w : widgets) {
            painter.drawPixmap(x, 20, w->grab());
            x += w->width() + 20;
        }
        return out;
    }

    // A failed QVERIFY marks the test as failed but returns from this helper alone; the calling
    // test carries on.
    void save(const QImage &image, const QString &name)
    {
        const QString file = QDir(m_outDir).filePath(name);
        QVERIFY(image.save(file));
        qInfo("screenshot: %s", qPrintable(file));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The data root is set before the database is initialised. A failure in this function
        // stops Qt Test from running the tests below.
        CCommonHelper::setDataRoot(m_root.path());
        QVERIFY(CInkfarnDb::getInstance()->init());
        QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
        QCoreApplication::installTranslator(&m_catalogue);
        CUiManager::getInstance()->initFont();
        // Outside m_root, which is deleted with the test object, so the pictures remain for
        // viewing after the run.
        m_outDir = QDir::temp().filePath(QStringLiteral("inkfarn-tool-screens"));
        QDir().mkpath(m_outDir);
    }

    // Each row carries its own backdrop, since the pop-ups are grabbed separately and need a page
    // colour behind them. The custom theme has a row at scale 1 only.
    void panels_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("backdrop");
        QTest::newRow("light 1") << int(Style_Light) << "light" << 1.0 << "#FBFBFB";
        QTest::newRow("dark 1") << int(Style_Dark | Style_Light) << "dark" << 1.0 << "#2B2D31";
        QTest::newRow("green 1") << int(Style_Green) << "green" << 1.0 << "#E6F1E4";
        QTest::newRow("geek 1") << int(Style_Geek) << "geek" << 1.0 << "#0E1410";
        QTest::newRow("custom 1") << int(Style_Custom) << "custom" << 1.0 << "#D0D8E0";
        QTest::newRow("light 1.5") << int(Style_Light) << "light" << 1.5 << "#FBFBFB";
        QTest::newRow("dark 1.5") << int(Style_Dark | Style_Light) << "dark" << 1.5 << "#2B2D31";
        QTest::newRow("green 1.5") << int(Style_Green) << "green" << 1.5 << "#E6F1E4";
        QTest::newRow("geek 1.5") << int(Style_Geek) << "geek" << 1.5 << "#0E1410";
    }
    void panels()
    {
        QFETCH(int, style);
        QFETCH(QString, theme);
        QFETCH(double, scale);
        QFETCH(QString, backdrop);
        // Cleared per row so that a warning is reported against the row that caused it.
        g_problems.clear();
        g_previous = qInstallMessageHandler(collectWarnings);
        useDisplayScale(scale);
        CQssManager *qss = CQssManager::getInstance();
        qss->loadCompiledThemes();
        qss->setStyle(style);
        // The program assembles its sheets once, at its own scale: here the
        // adaptive sizes of this row's scale go on top.
        QFile adaptive(QStringLiteral(":/res/qss/adaptive.qss"));
        QVERIFY(adaptive.open(QIODevice::ReadOnly));
        // Read after setStyle, so it holds this row's theme without the adaptive rules. They are
        // appended because, at equal specificity, the later rule wins in a Qt style sheet.
        const QString sheet = qApp->styleSheet();
        qApp->setStyleSheet(sheet + CQssManager::scalePixelSizes(QString::fromUtf8(adaptive.readAll()), scale));
        // The settings object is shared, so it is reset to defaults before the panels are built;
        // otherwise values left by earlier code could show up in the shots.
        CPublicManager::getInstance()->creationConf() = T_CreationConf();
        CPublicManager::getInstance()->creationConf().isBlod = 1;

        Widget_Creation_Plane1 plane1;
        Widget_Creation_Plane2 plane2;
        Widget_Creation_Plane3 plane3;
        Widget_Creation_Plane2_1 sub;
        plane2.setItemEnabled(22, false);
        plane2.setItemEnabled(23, false);
        sub.setList(4);
        for (QWidget *w : QList<QWidget *>{&plane1, &plane2, &plane3, &sub}) {
            // Lets show() run polishing and layout without putting a real window on the screen. It
            // has to be set before show().
            w->setAttribute(Qt::WA_DontShowOnScreen);
            w->show();
        }
        for (QWidget *w : QList<QWidget *>{&plane1, &plane2, &plane3, &sub})
            screenshots::settle(w);
        // Layout may finish after the event loop has turned, so these comparisons retry until they
        // match or time out. At scale 1.5 they expect 369 and 885 pixels.
        QTRY_COMPARE(plane1.width(), int(246 * scale));
        QTRY_COMPARE(plane2.height(), int(590 * scale));
        // Alternative names are gathered too, so a label that isn't currently displayed is still
        // checked for glyphs.
        QStringList texts;
        for (CreationControlItemModel *m : {plane1.model(), plane2.model(), plane3.model(), sub.sizeModel()}) {
            for (T_ItemData *item : *m->getItems())
                texts << item->name << item->altName;
        }
        for (const QString &text : texts) {
            const QString missing = missingGlyph(text);
            QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no glyph for ") + missing));
        }
        const QImage shot = composite({&plane1, &plane2, &sub, &plane3}, QColor(backdrop));
        save(shot, QStringLiteral("panels-%1-%2.png").arg(theme).arg(scale));
        QVERIFY(colourCount(shot) > 20);
        // Restored before the verdict, because a failing QVERIFY2 returns at once and would leave
        // the collector installed.
        qInstallMessageHandler(g_previous);
        QVERIFY2(g_problems.isEmpty(), qPrintable(g_problems.join('\n')));
        qApp->setStyleSheet(sheet);
        useDisplayScale(1.0);
    }

    void dialogs_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << int(Style_Light) << "light";
        QTest::newRow("dark") << int(Style_Dark | Style_Light) << "dark";
        QTest::newRow("green") << int(Style_Green) << "green";
        QTest::newRow("geek") << int(Style_Geek) << "geek";
    }
    void dialogs()
    {
        QFETCH(int, style);
        QFETCH(QString, theme);
        useDisplayScale(1.0);
        CQssManager *qss = CQssManager::getInstance();
        qss->loadCompiledThemes();
        qss->setStyle(style);
        CColorDialog picker(windowKit().toasts);
        picker.setCurrentColor(QColor(QStringLiteral("#3470FF")));
        Dialog_WritingSettings settings(windowKit().toasts);
        for (QWidget *w : QList<QWidget *>{&picker, &settings}) {
            w->setAttribute(Qt::WA_DontShowOnScreen);
            w->show();
        }
        for (QWidget *w : QList<QWidget *>{&picker, &settings})
            screenshots::settle(w);
        // The last string runs several fixed captions together, so one call checks their
        // characters along with the three check box labels.
        for (const QString &text : {settings.indentBox()->text(), settings.spacingBox()->text(),
                                    settings.punctuationBox()->text(), QStringLiteral("字体颜色写作设置恢复默认确认确定取消")}) {
            QVERIFY2(missingGlyph(text).isEmpty(), qPrintable(text));
        }
        // The light theme gets a pale grey backdrop; the other three rows, green included, share
        // the dark one.
        const QImage shot = composite({&picker, &settings}, QColor(theme == "light" ? "#C8CCD2" : "#1E1F22"));
        save(shot, QStringLiteral("dialogs-%1.png").arg(theme));
        QVERIFY(colourCount(shot) > 50);
    }

    // The editor with its floating buttons above the status bar, in every
    // theme at scale 1 and 1.5: each button stands out from the page (its
    // ring and its sign in a clear contrast, not a faint smudge).
    void floatingButtons_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<double>("scale");
        const struct { int style; const char *name; } themes[] = {
            {Style_Light, "light"}, {Style_Dark | Style_Light, "dark"}, {Style_Green, "green"}, {Style_Geek, "geek"}};
        // Four themes at two scales give eight rows, named like "light 1" and "light 1.5" because
        // %g drops trailing zeros.
        for (const auto &theme : themes) {
            for (double scale : {1.0, 1.5})
                QTest::addRow("%s %g", theme.name, scale) << theme.style << QString::fromLatin1(theme.name) << scale;
        }
    }
    void floatingButtons()
    {
        QFETCH(int, style);
        QFETCH(QString, theme);
        QFETCH(double, scale);
        useDisplayScale(scale);
        CQssManager *qss = CQssManager::getInstance();
        qss->loadCompiledThemes();
        qss->setStyle(style);
        QFile adaptive(QStringLiteral(":/res/qss/adaptive.qss"));
        QVERIFY(adaptive.open(QIODevice::ReadOnly));
        const QString sheet = qApp->styleSheet();
        if (scale != 1.0)
            qApp->setStyleSheet(sheet + CQssManager::scalePixelSizes(QString::fromUtf8(adaptive.readAll()), scale));
        {
            // The inner scope destroys the editor before the sheet and scale are reset below, so
            // it isn't restyled on the way out.
            Widget_Creation_Content content;
            content.setWindowKit(windowKit());
            content.setScale(scale);
            content.resize(int(900 * scale), int(500 * scale));
            content.setEditorText(QStringLiteral("　　夜色沉沉，城门外的风裹着细雪。"), false);
            content.show();
            // Unlike the pop-ups, the editor is shown as a real window, and the buttons are placed
            // once it is exposed.
            QVERIFY(QTest::qWaitForWindowExposed(&content));
            content.placeFloatButtons();
            content.outlineBall()->show();
            screenshots::settle(&content);
            const QImage shot = content.grab().toImage();
            save(shot, QStringLiteral("editor-buttons-%1-%2.png").arg(theme).arg(scale));
            // The bar is mapped into the editor's coordinates to be compared with the button
            // geometry, which is relative to the button's parent. This relies on the buttons being
            // direct children of the editor.
            const QRect bar(content.statusBar()->mapTo(&content, QPoint(0, 0)), content.statusBar()->size());
            for (int i = 0; i < 2; ++i) {
                QPushButton *button = content.floatingButton(i);
                QVERIFY(!button->geometry().intersects(bar));
                QCOMPARE(button->width(), int(24 * scale));
                // The page beside the button, and the button's own pixels.
                const qreal ratio = shot.devicePixelRatio();
                // Widget positions are logical while the image is addressed in device pixels,
                // hence the ratio. The sample lies 12 scaled pixels left of the button's top left
                // corner: 18 at scale 1.5, or 36 in the image at a ratio of 2.
                const QColor page = shot.pixelColor((button->geometry().topLeft() - QPoint(int(12 * scale), 0)) * ratio);
                const QImage picture = shot.copy(QRect(button->geometry().topLeft() * ratio, button->size() * ratio));
                // Counts pixels with a contrast of at least 3 against the page. A 24x24 button has
                // 576 pixels and needs 576 / 20 = 28 of them; at scale 1.5, 36x36 gives 1296 and
                // needs 64, both rounded down.
                int clear = 0;
                for (int y = 0; y < picture.height(); ++y) {
                    for (int x = 0; x < picture.width(); ++x) {
                        if (screenshots::contrast(picture.pixelColor(x, y), page) >= 3.0)
                            ++clear;
                    }
                }
                // The sign (and a ring dark enough) cover a twentieth of it.
                const int needed = picture.width() * picture.height() / 20;
                QVERIFY2(clear >= needed, qPrintable(QStringLiteral("%1 @%2 button %3: %4 clear pixels of %5 needed")
                                                         .arg(theme).arg(scale).arg(i).arg(clear).arg(needed)));
            }
        }
        qApp->setStyleSheet(sheet);
        useDisplayScale(1.0);
    }
};

// The test class is declared in a source file, so its moc output has to be included after it for
// the slots to be found.
QTEST_MAIN(TestToolScreens)
#include "tst_toolscreens.moc"
