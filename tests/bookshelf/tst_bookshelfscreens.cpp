// Screenshots of the book grid (one book syncing), its two menus, both book
// dialogs, the recycle bin and the import rules, in the light and the dark
// theme, on a real display; every visible text must have its glyphs.
#include <QtTest>

#include "support/ScreenShots.h"
#include "support/WindowKit.h"

#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRawFont>
#include <QStringListModel>
#include <QTemporaryDir>

#include "BookshelfTestSupport.h"
#include "../ui/uitestutil.h"

#include "records/DbBookRecords.h"
#include "ui/common/CQssManager.h"
#include "ui/bookshelf/CBookListDelegate.h"
#include "ui/bookshelf/CBookListModel.h"
#include "ui/bookshelf/Dialog_BookImportRule.h"
#include "ui/bookshelf/Dialog_BookInfo.h"
#include "ui/bookshelf/Dialog_BookRecycle.h"
#include "ui/bookshelf/Dialog_CreateBook.h"
#include "ui/bookshelf/Widget_BookListPreview.h"
#include "ui/bookshelf/Widget_BookShelfList.h"
#include "ui/bookshelf/Widget_Bookshelf_Top.h"
#include "ui/common/CIconButton.h"
#include "ui/common/CTextEdit.h"

#include <QStyle>
#include <QStyleOptionButton>

using namespace BookshelfTest;

namespace {

// Emptied at the start of each render() row, filled by collectWarnings() while the row runs, and
// required to be empty at its end.
QStringList g_problems;

// Keeps warnings and worse, and drops debug and info output and messages that mention
// propagateSizeHints. Nothing is passed on to the handler it replaces, so shoot()'s qInfo lines
// are not printed while it is installed.
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && !message.contains("propagateSizeHints"))
        g_problems << message;
}

// Counts the distinct colours on every second pixel of every second row. A blank picture gives 1
// and a null image gives 0, so a shot that failed also falls below the callers' thresholds.
int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// Every character of every visible text has a glyph in the widget's font.
QString missingGlyphs(QWidget *root)
{
    // Labels and push buttons are searched at all depths below root, and hidden ones are left out
    // because their text is not on screen. Actions come from root itself, which is how a menu's
    // entries are reached.
    QStringList texts;
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisible())
            texts << label->text();
    for (QPushButton *button : root->findChildren<QPushButton *>())
        if (button->isVisible())
            texts << button->text();
    for (QAction *action : root->actions())
        texts << action->text();
    QStringList missing;
    for (const QString &text : texts) {
        // The font tested is root's, not the one of the label or button that holds the text.
        const QRawFont raw = QRawFont::fromFont(root->font(), QFontDatabase::SimplifiedChinese);
        for (const QChar c : text) {
            // A character is reported when both the raw font and the font metrics lack it; support
            // in either one is enough. Spaces need no glyph.
            if (!c.isSpace() && !raw.supportsCharacter(c) && !QFontMetrics(root->font()).inFont(c))
                missing << QString("%1 in %2").arg(c).arg(text);
        }
    }
    return missing.join("; ");
}

} // namespace

// The text pixels of an icon button right of its icon: how many, and the
// leftmost column.
struct TextInk
{
    // Stays 0 when no pixel differs from the background, which the caller treats as a failure.
    int pixels = 0;
    int left = -1;
};

// Grabs the button without its icon and counts the pixels that differ from the top right corner.
// That corner has to be plain background, or the count is meaningless. Soft glyph edges count as
// ink too.
TextInk textInk(CIconButton *button)
{
    // The icon has to be hidden during the grab, or its pixels would be counted as text and would
    // set the left edge. It is shown again straight after, as the caller still reads its geometry.
    button->iconButton()->hide();
    const QImage image = button->grab().toImage();
    button->iconButton()->show();
    const QRgb background = image.pixel(image.width() - 1, 0);
    TextInk ink;
    // Columns form the outer loop, so the first differing pixel found is in the leftmost inked
    // column.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != background) {
                ++ink.pixels;
                if (ink.left < 0)
                    ink.left = x;
            }
        }
    }
    return ink;
}

// One data-driven test takes the whole set of pictures once per theme and scale. The rows share
// the book model, the application style sheet and the scale, so each row sets these up again
// before it builds a widget.
class TestBookshelfScreens : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    // A fixed folder under the system's temporary directory. It outlives the run so the pictures
    // can be looked at, while m_root is removed with the test object.
    QString m_outDir;
    CPublicManager *m_model = CPublicManager::getInstance();

    // Shows the widget, waits until it is exposed and settled, then grabs and saves it. A widget
    // that is never exposed yields a null image. The widget stays visible afterwards, so the
    // caller hides it when it is done.
    QImage shoot(QWidget *widget, const QString &name)
    {
        widget->show();
        if (!QTest::qWaitForWindowExposed(widget))
            return QImage();
        screenshots::settle(widget);
        const QImage shot = widget->grab().toImage();
        shot.save(QDir(m_outDir).filePath(name + ".png"));
        qInfo("screenshot: %s", qPrintable(QDir(m_outDir).filePath(name + ".png")));
        return shot;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        CCommonHelper::setDataRoot(m_root.path());
        m_outDir = QDir::temp().filePath("inkfarn-bookshelf-screens");
        QDir().mkpath(m_outDir);
        CQssManager::getInstance()->loadCompiledThemes();
    }

    // Four themes, each at scale 1 and 1.5. The name column ends up in the file names, so it must
    // differ between rows or a later row overwrites an earlier row's pictures.
    void render_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("scale");
        QTest::newRow("light") << int(Style_Light) << "light" << 1.0;
        QTest::newRow("dark") << int(Style_Dark) << "dark" << 1.0;
        QTest::newRow("green") << int(Style_Green) << "green" << 1.0;
        QTest::newRow("geek") << int(Style_Geek) << "geek" << 1.0;
        QTest::newRow("light 1.5") << int(Style_Light) << "light-1.5" << 1.5;
        QTest::newRow("dark 1.5") << int(Style_Dark) << "dark-1.5" << 1.5;
        QTest::newRow("green 1.5") << int(Style_Green) << "green-1.5" << 1.5;
        QTest::newRow("geek 1.5") << int(Style_Geek) << "geek-1.5" << 1.5;
    }
    void render()
    {
        QFETCH(int, style);
        QFETCH(QString, name);
        QFETCH(double, scale);
        setScale(scale);
        uitest::Catalogue catalogue;
        QVERIFY(catalogue.loaded());
        CQssManager::getInstance()->setStyle(style);
        CQssManager scaledSheets; // the shared sheets were assembled at scale 1
        // For 1.5 a second manager assembles the sheets again at the current scale and its result
        // replaces the application's sheet. A style that shares a bit with Style_Dark takes the
        // dark sheet; the others take their own.
        if (scale != 1.0) {
            scaledSheets.loadCompiledThemes();
            qApp->setStyleSheet(scaledSheets.styleSheet((style & Style_Dark) ? int(Style_Dark) : style));
        }
        // A failing check returns from render() at once and skips the clean-up at its end, so
        // books and messages of an earlier row are cleared here as well.
        clearShelf();
        g_problems.clear();
        // Installed before the first widget is built, so warnings from construction, styling and
        // painting all count.
        QtMessageHandler previous = qInstallMessageHandler(collectWarnings);

        QWidget host;
        Widget_BookShelfList grid(&host);
        grid.setWindowKit(windowKit());
        const QStringList covers = grid.coverModel()->stringList();
        // The steps below use covers 0, 1 and 2.
        QVERIFY(covers.size() >= 4);
        // Three books give three kinds of tile: one in the middle of a sync, one without a cover,
        // and one with a cover and a six-digit word count. Their fields are filled in before
        // initData() loads the grid.
        T_Book *syncing = addShelfBook(3, QStringLiteral("正在同步的书"));
        syncing->isSyncing = true;
        syncing->synCount = 4;
        syncing->synBackCount = 3;
        addShelfBook(2, QStringLiteral("没有封面的书"))->wordNum = 3200;
        T_Book *covered = addShelfBook(1, QStringLiteral("山河远阔人间烟火"), covers.at(0));
        covered->wordNum = 125000;
        grid.initData();
        grid.resize(int(900 * scale), int(560 * scale));
        host.setObjectName("Widget_Bookshelf_Content");
        const QString backdrop = (style & 1) ? "#2B2D31" : style == Style_Green ? "#E6F1E4"
                                 : style == Style_Geek ? "#0E1410" : "#FBFBFB";
        // The id selector keeps the colour to the host, so the grid and its buttons keep the look
        // the theme gives them.
        host.setStyleSheet("#Widget_Bookshelf_Content{background:" + backdrop + ";}");
        host.setAttribute(Qt::WA_StyledBackground);
        host.resize(int(900 * scale), int(560 * scale));
        const QImage gridShot = shoot(&host, "grid-" + name);
        QVERIFY(!gridShot.isNull());
        QVERIFY(colourCount(gridShot) > 20);
        QVERIFY2(missingGlyphs(&grid).isEmpty(), qPrintable(missingGlyphs(&grid)));
        // The recycle bin's button shows its whole text beside its icon, both
        // at the display scale.
        auto *recycle = grid.findChild<CIconButton *>(QStringLiteral("btnRecycle"));
        QVERIFY(recycle && recycle->isVisible());
        // Its text ink matches that of a button with room to spare (within
        // a pixel's edge): nothing is clipped, and it starts right of the icon.
        CIconButton roomy(&grid);
        // The same object names let the same id rules of the style sheet apply to both buttons, so
        // the width is the one intended difference between them.
        roomy.setObjectName(QStringLiteral("btnRecycle"));
        roomy.setText(recycle->text());
        roomy.setIconX(5);
        roomy.setIconObjectName(QStringLiteral("iconRecycle"));
        roomy.setFixedSize(recycle->width() * 2, recycle->height());
        // A child added to a parent that is already visible stays hidden until it is shown itself.
        // The events are then processed so the button is laid out before the grab.
        roomy.show();
        QCoreApplication::processEvents();
        const TextInk shown = textInk(recycle);
        const TextInk room = textInk(&roomy);
        // Clipped text has fewer ink pixels than the roomy copy. The tolerance is a fiftieth in
        // whole numbers: 1000 pixels allow a difference of 20, and fewer than 50 allow none.
        QVERIFY2(shown.pixels > 0 && qAbs(shown.pixels - room.pixels) <= room.pixels / 50,
                 qPrintable(QStringLiteral("%1 ink pixels of %2; %3 wide, text %4")
                                .arg(shown.pixels)
                                .arg(room.pixels)
                                .arg(recycle->width())
                                .arg(recycle->fontMetrics().horizontalAdvance(recycle->text()))));
        QVERIFY2(shown.left > recycle->iconButton()->geometry().right(),
                 qPrintable(QStringLiteral("text from %1, icon to %2")
                                .arg(shown.left)
                                .arg(recycle->iconButton()->geometry().right())));
        // 16 pixels at scale 1 become 24 at 1.5.
        QCOMPARE(recycle->iconButton()->size(), QSize(int(16 * scale), int(16 * scale)));
        {
            // The top bar's picture buttons grow with the scale too.
            Widget_Bookshelf_Top top;
            top.setWindowKit(windowKit());
            for (const char *name : {"btn_min", "btn_max", "btn_close", "btn_setup", "btn_style", "btnSync"}) {
                auto *button = top.findChild<QPushButton *>(QString::fromLatin1(name));
                QVERIFY2(button, name);
                QCOMPARE(button->size(), QSize(int(20 * scale), int(20 * scale)));
            }
        }

        CBookListDelegate *cards = grid.delegate();
        // popup() returns at once, where exec() would block in its own event loop and leave no
        // chance to take the picture.
        cards->bookMenu()->popup(QPoint(200, 200));
        const QImage bookMenu = shoot(cards->bookMenu(), "bookmenu-" + name);
        QVERIFY(colourCount(bookMenu) > 2);
        QVERIFY2(missingGlyphs(cards->bookMenu()).isEmpty(), qPrintable(missingGlyphs(cards->bookMenu())));
        {
            // Every entry's text starts at one x, the last (a label of its own) too.
            QMenu *menu = cards->bookMenu();
            // The menu's background, taken half way across and two pixels below the top edge.
            // Widget coordinates are multiplied by the device pixel ratio because the grabbed
            // image is in device pixels.
            const QColor behind = bookMenu.pixelColor(bookMenu.width() / 2, 2 * bookMenu.devicePixelRatio());
            QList<int> starts;
            for (QAction *action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                const QRect band = menu->actionGeometry(action);
                int left = -1;
                // Scans the entry's band column by column from the left and stops at the first
                // strong pixel. The outermost column and rows are skipped to keep borders out.
                for (int x = band.left() + 1; x < band.right() && left < 0; ++x) {
                    for (int y = band.top() + 2; y < band.bottom() - 1; ++y) {
                        const QColor c = bookMenu.pixelColor(QPoint(x, y) * bookMenu.devicePixelRatio());
                        // Sums the differences of the three channels. On white, #E0E0E0 gives 93
                        // and is passed over as a soft edge, while #C0C0C0 gives 189 and counts as
                        // text.
                        if (qAbs(c.red() - behind.red()) + qAbs(c.green() - behind.green())
                                + qAbs(c.blue() - behind.blue()) > 150) {
                            left = x;
                            break;
                        }
                    }
                }
                starts << left;
            }
            // A -1 means an entry without visible text, and fewer than two entries would leave
            // nothing to compare.
            QVERIFY(starts.size() >= 2 && !starts.contains(-1));
            // Rounded down: 3 pixels at scale 1, 4 at 1.5.
            const int slack = int(3 * scale);
            for (int start : qAsConst(starts))
                QVERIFY2(qAbs(start - starts.first()) <= slack,
                         qPrintable(QStringLiteral("%1: entry texts start at %2").arg(name)
                                        .arg([&]() { QStringList xs; for (int x : starts) xs << QString::number(x); return xs.join(','); }())));
        }
        cards->bookMenu()->hide();
        cards->addMenu()->popup(QPoint(200, 200));
        QVERIFY(colourCount(shoot(cards->addMenu(), "addmenu-" + name)) > 2);
        cards->addMenu()->hide();

        // The writing window's preview list: every book as a tile, the open
        // one in the current-book colour, reloaded after each show.
        m_model->setCurrentBookId(covered->localId);
        Widget_BookListPreview preview;
        preview.setObjectName("Widget_BookListPreview");
        // Without this attribute a QWidget subclass does not draw the background its style sheet
        // gives it.
        preview.setAttribute(Qt::WA_StyledBackground);
        preview.resize(int(182 * scale), int(560 * scale));
        // The spy must exist before show(). wait() looks for a reset that arrives after it is
        // called, so the reload has to come from the event loop and not from inside show().
        QSignalSpy reloaded(preview.model(), &QAbstractItemModel::modelReset);
        preview.show();
        QVERIFY(reloaded.wait(2000));
        QTRY_COMPARE(preview.model()->rowCount(), 3);
        const QImage previewShot = shoot(&preview, "preview-" + name);
        QVERIFY(colourCount(previewShot) > 20);
        QVERIFY2(missingGlyphs(&preview).isEmpty(), qPrintable(missingGlyphs(&preview)));
        preview.hide();

        Dialog_CreateBook create;
        create.loadCoverModel(grid.coverModel());
        create.nameEdit()->setText(QStringLiteral("新书"));
        create.coverList()->setCurrentIndex(grid.coverModel()->index(1, 0));
        const QImage createShot = shoot(&create, "createbook-" + name);
        QVERIFY(colourCount(createShot) > 20);
        QVERIFY2(missingGlyphs(&create).isEmpty(), qPrintable(missingGlyphs(&create)));
        // The cover tabs show their whole texts.
        for (const char *tab : {"btnSysCover", "btnCustomCover"}) {
            auto *button = create.findChild<QPushButton *>(tab);
            QVERIFY(button);
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= button->width(),
                     qPrintable(button->text()));
        }
        create.hide();

        Dialog_BookInfo info(windowKit().toasts);
        info.loadCoverModel(grid.coverModel());
        covered->intro = QStringLiteral("一个关于远行与归来的故事。");
        info.loadBookInfo(covered);
        const QImage infoShot = shoot(&info, "bookinfo-" + name);
        QVERIFY(colourCount(infoShot) > 20);
        QVERIFY2(missingGlyphs(&info).isEmpty(), qPrintable(missingGlyphs(&info)));
        // A second picture of the same dialog, after the click on the cover button and with the
        // third cover selected.
        info.systemCoverButton()->click();
        info.coverList()->setCurrentIndex(grid.coverModel()->index(2, 0));
        QVERIFY(colourCount(shoot(&info, "bookcover-" + name)) > 20);
        info.hide();

        Dialog_BookImportRule rules;
        const QImage rulesShot = shoot(&rules, "importrule-" + name);
        QVERIFY(colourCount(rulesShot) > 10);
        QVERIFY2(missingGlyphs(&rules).isEmpty(), qPrintable(missingGlyphs(&rules)));
        rules.hide();

        {
            // The empty bin is pictured first, before any book is recycled, and is destroyed at
            // the end of the block.
            Dialog_BookRecycle empty(windowKit().toasts);
            QVERIFY(colourCount(shoot(&empty, "recycle-empty-" + name)) > 10);
            QVERIFY2(missingGlyphs(&empty).isEmpty(), qPrintable(missingGlyphs(&empty)));
        }
        // Recycling comes this late because the steps above still use these books. The second
        // dialog is built afterwards, so it opens on a filled bin.
        m_model->recycleBook(m_model->getBookByLocalId(2));
        m_model->recycleBook(m_model->getBookByLocalId(1));
        Dialog_BookRecycle bin(windowKit().toasts);
        const QImage binShot = shoot(&bin, "recycle-" + name);
        QVERIFY(colourCount(binShot) > 10);
        QVERIFY2(missingGlyphs(&bin).isEmpty(), qPrintable(missingGlyphs(&bin)));
        bin.hide();

        // Put back before the check below, which leaves the function when it fails.
        qInstallMessageHandler(previous);
        QVERIFY2(g_problems.isEmpty(), qPrintable(g_problems.join("\n")));
        clearShelf();
        setScale(1.0);
    }
};

// Builds the QApplication the widgets need and runs the class. The .moc file is included after it
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestBookshelfScreens)
#include "tst_bookshelfscreens.moc"
