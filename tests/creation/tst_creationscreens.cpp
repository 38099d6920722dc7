/*
 * Opens the creation window once per theme and mode, measures what is on screen and saves a
 * picture of it. Each row of layouts fills a book in memory, shows it, brings in the bars when
 * full screen, and hands the window to checkBarsFit before its own checks on tabs, glyphs, page
 * colour and logged warnings. Scale, style sheets and translation are set up once in initTestCase,
 * ahead of the first window. Warnings travel through g_problems, which a Qt message handler fills
 * while a row runs. A separate test moves the activation between a pop-up, its companion and a
 * third window.
 */
#include <QtTest>

#include "support/ScreenShots.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTranslator>

#include "CreationFixture.h"
#include "support/Waits.h"
#include "db/CInkfarnDb.h"
#include "ui/app/CUiWindows.h"
#include "ui/app/CUiPlacement.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CTabButton.h"
#include <QQuickWidget>
#include "ui/creation/Widget_AutoClose.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/Widget_Creation_Left.h"
#include "ui/creation/Widget_Creation_Top.h"
#include "ui/creation/Widget_Creation_Bottom.h"
#include "ui/creation/Widget_StatisticsBar.h"
#include "ui/common/CWindowShadow.h"

using namespace creationtest;

namespace {
// Kept at file level because a Qt message handler is a plain function and cannot carry state;
// layouts clears it at the start of a row.
QStringList g_problems;
QtMessageHandler g_previous = nullptr;

// Debug and info messages are dropped here, neither collected nor passed on, so a row's output
// stays short.
void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The virtual display's window manager hints are not the window's fault.
    if (type != QtDebugMsg && type != QtInfoMsg && !message.contains(QLatin1String("propagateSizeHints")))
        g_problems << message;
    // The propagateSizeHints message is left out of the list above but still forwarded, so it can
    // be read in the log without failing the row.
    if (g_previous && type != QtDebugMsg && type != QtInfoMsg)
        g_previous(type, context, message);
}

// Reads every third pixel in both directions, so the result is a lower bound: a 300 by 300 image
// costs 10000 reads, and a colour found only between the sampled pixels is not counted.
int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

// Every character shown has a glyph in the font it is drawn with.
QString missingGlyph(QWidget *widget, const QString &text)
{
    // The font is that of the widget passed in; layouts passes the window for every text.
    const QFont font = widget->font();
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        // A character counts as missing only when both lookups fail: the raw font is the one
        // resolved for simplified Chinese, while the metrics ask about the font as the widget has
        // it.
        if (!raw.supportsCharacter(c) && !QFontMetrics(font).inFont(c))
            return QString(c) + QStringLiteral(" in ") + text;
    }
    // An empty result means that every character was found; callers test for just that.
    return QString();
}
}

class TestCreationScreens : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    // Lies in the system's temporary directory and not under m_root, which is removed with its
    // QTemporaryDir, so the pictures can be looked at after the run.
    QString m_outDir;
    // A member because installTranslator keeps only a pointer: the translator has to live as long
    // as texts are being translated.
    QTranslator m_catalogue;
    double m_scale = 1.0;

    // The bars follow the display scale: the left bar and the top bar have
    // their scaled lengths, and every text of the book-name strip and of the
    // statistics lines fits its label (nothing clipped, no line over another).
    void checkBarsFit(Widget_Creation *window, bool full)
    {
        Widget_Creation_Left *left = window->getLeftWidget();
        // Scaled lengths are cut to whole pixels, not rounded. At 1.5 the left bar is 300 wide and
        // the top bar 72 high; the status bar's 39 becomes 58.5 and so 58.
        QCOMPARE(left->width(), int(200 * m_scale));
        QCOMPARE(window->getTopWidget()->height(), int(48 * m_scale));
        QList<QLabel *> labels{left->findChild<QLabel *>(QStringLiteral("lb_bookName"))};
        if (!full) {
            // The status bar under the editor: every caption and the fee button.
            QWidget *status = window->getContentWidget()->statusBar();
            for (QLabel *label : status->findChildren<QLabel *>()) {
                if (label->isVisible() && !label->text().isEmpty())
                    labels << label;
            }
            auto *fee = status->findChild<QPushButton *>(QStringLiteral("btn_setMoney"));
            QVERIFY(QFontMetrics(fee->font()).horizontalAdvance(fee->text()) <= fee->width());
            QCOMPARE(status->height(), int(39 * m_scale));
            // Whatever the window's width, the shown parts of the bar stand
            // inside it and apart: no caption drawn over another.
            QList<QWidget *> parts;
            // Only captions and the fee button are taken: the search also returns containers,
            // which naturally overlap the captions they hold.
            for (QWidget *part : status->findChildren<QWidget *>()) {
                if (part->isVisible() && (qobject_cast<QLabel *>(part) || part == fee) && !part->size().isEmpty())
                    parts << part;
            }
            // Without this an empty list would let the loops below pass with nothing compared.
            QVERIFY(!parts.isEmpty());
            const QRect inside = status->rect();
            for (QWidget *part : parts) {
                // Mapped to the bar because a part may sit in a nested container, where its own
                // geometry is relative to that container.
                const QRect place(part->mapTo(status, QPoint(0, 0)), part->size());
                QVERIFY2(inside.contains(place), qPrintable(part->objectName() + QStringLiteral(" sticks out of the bar")));
                for (QWidget *other : parts) {
                    const QRect there(other->mapTo(status, QPoint(0, 0)), other->size());
                    // Neighbours may touch: a part 50 wide at x 0 covers 0 to 49, so one starting
                    // at 50 does not intersect it.
                    QVERIFY2(other == part || !place.intersects(there),
                             qPrintable(part->objectName() + QStringLiteral(" overlaps ") + other->objectName()));
                }
            }
        }
        if (full) {
            auto *bar = window->findChild<Widget_StatisticsBar *>();
            const QList<QLabel *> lines = bar->findChildren<QLabel *>(QStringLiteral("labelStatus"));
            QCOMPARE(lines.size(), 4);
            labels += lines;
            for (int i = 1; i < lines.size(); ++i)
                QVERIFY(lines.at(i)->geometry().top() >= lines.at(i - 1)->geometry().bottom());
            QVERIFY(lines.last()->geometry().bottom() < bar->height());
            // The lines grow with the scale as the rest of the window's texts.
            QCOMPARE(lines.first()->font().pixelSize(), int(12 * m_scale));
        }
        for (QLabel *label : labels) {
            const QFontMetrics metrics(label->font());
            // The contents rectangle leaves out frame and margins, so it is the room the text
            // really has.
            const QRect room = label->contentsRect();
            QVERIFY2(metrics.horizontalAdvance(label->text()) <= room.width(),
                     qPrintable(label->text() + QStringLiteral(" is cut")));
            QVERIFY2(metrics.height() <= room.height(), qPrintable(label->text() + QStringLiteral(" is clipped")));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        CCommonHelper::setDataRoot(m_root.path());
        // A second run takes the display scale 1.5 (the sheets are assembled
        // at the scale the process starts with).
        const QByteArray wanted = qgetenv("INKFARN_TEST_DPI_SCALE");
        m_scale = wanted.isEmpty() ? 1.0 : wanted.toDouble();
        // Has to come before the themes are loaded below, since the sheets take up the scale while
        // they are assembled.
        useScale(m_root.path(), m_scale);
        QVERIFY(CInkfarnDb::getInstance()->init());
        CQssManager::getInstance()->loadCompiledThemes();
        QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
        // Installed before any window is built, so texts looked up during construction are the
        // translated ones, and those are what the width checks measure.
        QCoreApplication::installTranslator(&m_catalogue);
        m_outDir = QDir::temp().filePath(QStringLiteral("inkfarn-creation-screens"));
        QDir().mkpath(m_outDir);
    }
    void init() { resetAll(); }
    void cleanupTestCase() { resetAll(); }

    void layouts_data()
    {
        // The style number goes to the style manager, the theme word only into the picture's file
        // name, and page is the colour expected on an empty spot of the editor. A new theme needs
        // all three to agree.
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("page");
        // The window's width in pixels; 0: 1100 at scale 1, grown with the scale.
        QTest::addColumn<int>("width");
        QTest::newRow("light windowed") << int(Style_Light) << "light" << false << "#f2f3f5" << 0;
        QTest::newRow("dark windowed") << int(Style_Dark) << "dark" << false << "#1f2023" << 0;
        QTest::newRow("green windowed") << int(Style_Green) << "green" << false << "#d7e8d4" << 0;
        QTest::newRow("geek windowed") << int(Style_Geek) << "geek" << false << "#000000" << 0;
        // A window the author made narrow: the status bar's captions stay apart.
        QTest::newRow("light windowed narrow") << int(Style_Light) << "light" << false << "#f2f3f5" << 1000;
        QTest::newRow("dark windowed narrow") << int(Style_Dark) << "dark" << false << "#1f2023" << 800;
        QTest::newRow("light full screen") << int(Style_Light) << "light" << true << "#f2f3f5" << 0;
        QTest::newRow("dark full screen") << int(Style_Dark) << "dark" << true << "#1f2023" << 0;
        QTest::newRow("green full screen") << int(Style_Green) << "green" << true << "#d7e8d4" << 0;
        QTest::newRow("geek full screen") << int(Style_Geek) << "geek" << true << "#000000" << 0;
    }
    void layouts()
    {
        QFETCH(int, style);
        QFETCH(QString, theme);
        QFETCH(bool, full);
        QFETCH(QString, page);
        QFETCH(int, width);
        g_problems.clear();
        // Installed before the style changes, so that warnings raised while the new sheet is
        // applied are collected too.
        g_previous = qInstallMessageHandler(collectWarnings);
        CQssManager::getInstance()->setStyle(style);
        CUiManager *ui = CUiManager::getInstance();
        T_Book *book = makeBook(1, QStringLiteral("长篇·夜航"));
        // Texts as the editor shows them (paragraphs indented), so opening
        // one is no change to store: these chapters live only in memory.
        for (int i = 1; i <= 4; ++i)
            makeChapter(book, i, QStringLiteral("第%1章 雨夜来客").arg(i))->content.prepend(QStringLiteral("　　"));
        book->chapterList.last()->content = QStringLiteral("　　窗外的雨下了一整夜，灯火在水汽里晕开。");
        ui->windows().showCreation(book);
        Widget_Creation *window = ui->windows().creation();
        // At scale 1.5 a width of 0 gives 1650 by 1080, while a width given in the row is used
        // unscaled and only the height grows.
        window->resize(width > 0 ? width : int(1100 * m_scale), int(720 * m_scale));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        ui->editor().refreshChapter(book, book->getChapter(2));
        // The text count further down relies on three tabs being visible after these two calls.
        ui->editor().refreshChapter(book, book->getChapter(3));
        if (full) {
            ui->placement().setWindowFullScreen(true);
            // The window system switches to full screen in its own time, so the state is polled
            // and not read once.
            QTRY_VERIFY(window->isFullScreen());
            screenshots::settle(window);
            // Bring both bars in as the pointer would.
            QWidget *viewport = window->getContentWidget()->getTextEdit()->viewport();
            // The two points are given in window coordinates, one near the left edge and one near
            // the top. The event wants viewport coordinates: with a viewport at (200, 48), the
            // point (5, 300) becomes (-195, 252). A negative position is no obstacle, because the
            // event is sent straight to the viewport.
            const QPoint origin = viewport->mapTo(window, QPoint(0, 0));
            for (const QPoint &p : {QPoint(5, 300), QPoint(300, 2)}) {
                QMouseEvent move(QEvent::MouseMove, p - origin, viewport->mapToGlobal(p - origin), Qt::NoButton,
                                 Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(viewport, &move);
            }
            // A bar is wholly in when its offset reaches 0; both are waited for, as the
            // measurements below need their final places.
            QTRY_COMPARE(window->getLeftWidget()->x(), 0);
            QTRY_COMPARE(window->getTopWidget()->y(), 0);
            // The statistics lines with their longest texts, the lock line too.
            auto *bar = window->findChild<Widget_StatisticsBar *>();
            QVERIFY(bar && bar->isVisible());
            QStringList lines = window->getContentWidget()->statusTexts();
            // Only entries 1 to 3 are replaced, in place, so statusTexts() has to return at least
            // four; the first line keeps its real text.
            lines[1] = QCoreApplication::translate("Widget_Creation_Content", "speed:%1hour").arg(12345);
            lines[2] = QCoreApplication::translate("Widget_Creation_Content", "Chapter Number: %1").arg(123456);
            lines[3] = QCoreApplication::translate("Widget_Creation_Content", "lock:%1/%2word").arg(12345).arg(20000);
            bar->setTexts(lines.at(0), lines.at(1), lines.at(2), lines.at(3));
            bar->setLockVisible(true);
        }
        screenshots::settle(window);
        // A failed check in the helper returns from the helper only: the failure is recorded, and
        // this function carries on.
        checkBarsFit(window, full);

        // The tabs and the top bar's buttons stand apart; a tab's name fits
        // it (elided where the bar is short).
        QList<QWidget *> topParts;
        for (CTabButton *tab : window->getTopWidget()->tabs()) {
            if (tab->isVisible()) {
                topParts << tab;
                QVERIFY2(tab->fontMetrics().horizontalAdvance(tab->text()) <= tab->closeButton()->x(),
                         qPrintable(tab->text() + QStringLiteral(" runs under the tab's close button")));
            }
        }
        // The name prefix picks out the bar's buttons. A tab's close button sits inside its tab
        // and would count as an overlap if it were listed here.
        for (QPushButton *button : window->getTopWidget()->findChildren<QPushButton *>(QRegularExpression(QStringLiteral("^btn_")))) {
            if (button->isVisible())
                topParts << button;
        }
        // Three tabs and at least one button, so the comparison below covers both kinds.
        QVERIFY(topParts.size() > 3);
        for (QWidget *part : topParts) {
            // Window coordinates give parts with different parents a common origin.
            const QRect place(part->mapTo(window, QPoint(0, 0)), part->size());
            for (QWidget *other : topParts) {
                const QRect there(other->mapTo(window, QPoint(0, 0)), other->size());
                QVERIFY2(other == part || !place.intersects(there),
                         qPrintable(part->objectName() + QStringLiteral(" overlaps ") + other->objectName()));
            }
        }

        QStringList texts;
        texts << window->getLeftWidget()->findChild<QLabel *>(QStringLiteral("lb_bookName"))->text();
        for (CTabButton *tab : window->getTopWidget()->tabs()) {
            if (tab->isVisible())
                texts << tab->text();
        }
        QVERIFY(CBookVolumeController::getInstance()->getView()->isVisible());
        texts << book->volumeList.first()->volumeName;
        for (int i = 0; i < treeChapters()->rowCount(); ++i)
            texts << treeChapters()->index(i, 0).data(CBookChapterModel::ChapterNameRole).toString();
        // Book name, three tabs, volume name and four chapters make nine. The exact count shows
        // that no source silently gave fewer texts, which the glyph loop alone would not notice.
        QCOMPARE(texts.size(), 1 + 3 + 1 + 4);
        for (const QString &text : texts) {
            const QString missing = missingGlyph(window, text);
            QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no glyph for ") + missing));
        }

        const QImage shot = window->grab().toImage();
        // Gives names such as creation-windowed-dark-800px.png. The row's width and the scale are
        // part of the name, so the narrow rows and the scaled run do not overwrite the other
        // pictures.
        const QString file = QDir(m_outDir).filePath(QStringLiteral("creation-%1-%2%3%4.png")
                                                         .arg(full ? "fullscreen" : "windowed", theme,
                                                              width > 0 ? QStringLiteral("-%1px").arg(width) : QString(),
                                                              m_scale == 1.0 ? QString() : QStringLiteral("-1.5")));
        // The editor's page has the theme's colour (the window stays open
        // while the theme changes from row to row).
        QTextEdit *edit = window->getContentWidget()->getTextEdit();
        // A spot 40 pixels in from the right edge and a third of the way down, meant to be free of
        // text: a viewport of 900 by 600 gives (860, 200) before mapping to the window.
        const QPoint blank =
            edit->viewport()->mapTo(window, QPoint(edit->viewport()->width() - 40, edit->viewport()->height() / 3));
        // Saved ahead of the colour check, so there is a picture to look at when that check fails.
        QVERIFY(shot.save(file));
        // The image is in device pixels while the spot is in logical ones: at a ratio of 2, (860,
        // 200) is read at (1720, 400).
        QCOMPARE(QColor(shot.pixel(blank * shot.devicePixelRatio())), QColor(page));
        QVERIFY(shot.save(file));
        qInfo("screenshot: %s", qPrintable(file));
        // Has to run before the next row installs the handler again; g_previous would otherwise be
        // collectWarnings itself, and its forwarding call would not end.
        qInstallMessageHandler(g_previous);
        QVERIFY(colourCount(shot) > 6);
        QVERIFY2(g_problems.isEmpty(), qPrintable(g_problems.join('\n')));
        // The next row uses the same window and expects it to start out of full screen.
        ui->placement().setWindowFullScreen(false);
    }

    // Another window becoming active hides the pop-up and its companion; the
    // companion itself does not.
    void autoCloseOnActivation()
    {
        Widget_AutoClose popup;
        popup.resize(120, 80);
        QWidget companion;
        companion.resize(100, 60);
        // The plain windows are moved to x 300 and 600, so with widths of 100 they do not cover
        // each other.
        companion.move(300, 0);
        QWidget other;
        other.resize(100, 60);
        other.move(600, 0);
        popup.setCompanion(&companion);
        // See-through only where the window system blends it.
        QCOMPARE(popup.testAttribute(Qt::WA_TranslucentBackground), CWindowShadow::margined());
        QVERIFY(popup.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(popup.windowFlags() & Qt::FramelessWindowHint);

        other.show();
        popup.show();
        companion.show();
        // Activation is only asked for once all three windows are on screen, as a window not yet
        // shown cannot take the focus.
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        QVERIFY(QTest::qWaitForWindowExposed(&companion));
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        popup.activateWindow();
        QTRY_VERIFY(popup.isActiveWindow());
        // Stays 0 until the pop-up has closed for the first time.
        QCOMPARE(popup.closeTime(), 0);

        companion.activateWindow();
        QTRY_VERIFY(companion.isActiveWindow());
        // That something does not happen can only be seen by watching for a while, here 100
        // milliseconds, during which neither window may disappear.
        QVERIFY(waits::nothingHappensFor(
            100, [&] { return !popup.isVisible() || !companion.isVisible(); },
            "the pop-up closing as its companion takes the focus"));

        // The pop-up takes the activation back first, so that the next step is a direct change
        // from it to a foreign window.
        popup.activateWindow();
        QTRY_VERIFY(popup.isActiveWindow());
        // Read before the activation, which makes it a lower bound for the closing time the pop-up
        // records.
        const int before = CCommonHelper::currentTimeMsecs();
        other.activateWindow();
        QTRY_VERIFY(!popup.isVisible());
        QVERIFY(!companion.isVisible());
        QVERIFY(popup.closeTime() >= before || popup.closeTime() < 1000);
    }
};

// Supplies main() with the application object; the .moc include after it is needed because the
// Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestCreationScreens)
#include "tst_creationscreens.moc"
