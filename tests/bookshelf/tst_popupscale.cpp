/*
 * Shows the client's pop-up windows one at a time, in up to four themes and at scales 1 and 1.5,
 * and measures what they draw. Each test sets the display scale, then applies the theme's sheet,
 * then builds the window, because the sheet and the guide's host both read the scale at that
 * moment. The measuring helpers return a sentence naming the first fault found, or an empty
 * string, and the tests print it on failure. Display scale and application sheet are shared by the
 * whole process, so every test sets its own scale before building.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>

#include <functional>
#include <memory>

#include "common/CCommonHelper.h"
#include "support/WindowKit.h"
#include "support/DisplayScale.h"
#include "common/DPIAdapter.h"
#include "db/CInkfarnDb.h"
#include "ui/common/CQssManager.h"
#include "ui/bookshelf/Dialog_CreateBook.h"
#include "ui/bookshelf/Dialog_BookInfo.h"
#include "ui/bookshelf/Dialog_BookRecycle.h"
#include "ui/bookshelf/Widget_GuideTips.h"
#include "ui/bookshelf/Widget_NoviceGuide.h"
#include "ui/creation/search/Dialog_Search.h"
#include "ui/creation/search/Widget_SensitiveWords.h"
#include "ui/creation/Widget_RandomName.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/login/Dialog_LoginMain.h"
#include "ui/login/Dialog_Unlock.h"
#include "ui/timemachine/Dialog_TimeMachine.h"
#include "records/DbBookRecords.h"
#include "manager/CPublicManager.h"
#include "records/AuthorRecords.h"
#include <QSqlQuery>

namespace {


// An unreadable path gives an empty string rather than an error, so a missing sheet simply adds
// nothing to the text it is joined to.
QString readSheet(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The application sheet as it is assembled at start-up for a theme at the
// current display scale (the manager keeps the sheets of its first scale).
void applyTheme(int theme, const QString &name)
{
    // The manager learns the theme first; the sheet text below is assembled separately and
    // replaces the application's whole sheet in one call.
    CQssManager::getInstance()->setStyle(theme);
    const double scale = DPIAdapter::getInstance()->getScale();
    QString sheet = readSheet(QStringLiteral(":/res/qss/%1.qss").arg(name))
                    + readSheet(QStringLiteral(":/res/qss/login.qss"));
    // The adaptive sheet goes last because, between rules of equal weight, a Qt style sheet lets
    // the later one win. At scale 1 it is left out altogether, so the theme's own sizes stand.
    if (scale != 1.0)
        sheet += CQssManager::scalePixelSizes(readSheet(QStringLiteral(":/res/qss/adaptive.qss")), scale);
    qApp->setStyleSheet(sheet);
}

// A window shown as the author sees it, with the widget whose size the
// design gives at scale 1.
struct Shown
{
    // Owns the top-level widget and everything parented to it. Letting a Shown go out of scope
    // deletes the window, which also makes the struct movable but not copyable.
    std::unique_ptr<QWidget> owner;
    // Not owned: either the owner itself or a widget inside it, so it must not be used after the
    // owner is gone.
    QWidget *window = nullptr;
};

// Two saved versions of a chapter, so that the time machine lists their times.
void addVersions(int localChapterId)
{
    // The guard holds for the whole process: the time machine is built many times, but its two
    // rows go in once, for the chapter id of the first call.
    static bool added = false;
    if (added)
        return;
    added = true;
    for (int i = 0; i < 2; ++i) {
        QSqlQuery insert(QSqlDatabase::database());
        // The four placeholders are filled by position: author, chapter, content, time. The order
        // of the addBindValue calls below must follow the order of the question marks. The default
        // database connection has to be open by now.
        insert.prepare(QStringLiteral("insert into tb_contentblade(uid,localBookId,localChapterId,bookId,chapterId,"
                                      "content,wordCount,createTime) values(?,1,?,0,0,?,5,?)"));
        insert.addBindValue(CPublicManager::getInstance()->authorInfo().uid);
        insert.addBindValue(localChapterId);
        insert.addBindValue(QStringLiteral("窗外的雨"));
        // Two times an hour apart, 1797000000 and 1797003600, so the versions differ in the text
        // the list shows.
        insert.addBindValue(1797000000 + i * 3600);
        insert.exec();
    }
}

// Turns a test row's name into a live, shown window. The names are matched as plain strings, and
// one that matches no branch ends in the guide branch at the bottom, so a new window needs its own
// branch as well as its row.
Shown build(const QString &which)
{
    Shown shown;
    if (which == QLatin1String("search")) {
        shown.owner.reset(new Dialog_Search);
        shown.window = shown.owner.get();
    } else if (which == QLatin1String("create book")) {
        shown.owner.reset(new Dialog_CreateBook);
        shown.window = shown.owner.get();
    } else if (which == QLatin1String("book recycle bin")) {
        shown.owner.reset(new Dialog_BookRecycle(windowKit().toasts));
        shown.window = shown.owner.get();
    } else if (which == QLatin1String("book information")) {
        shown.owner.reset(new Dialog_BookInfo(windowKit().toasts));
        shown.window = shown.owner.get();
    } else if (which == QLatin1String("question")) {
        // The box is kept in a typed pointer until its buttons are added, since the owner only
        // knows it as a QWidget.
        auto *box = new ZuMessageBox(1, QStringLiteral("删除"), QStringLiteral("确定删除这一章吗？"));
        box->addButton(QStringLiteral("确定"));
        box->addButton(QStringLiteral("取消"));
        shown.owner.reset(box);
        shown.window = box;
    } else if (which == QLatin1String("long question")) {
        // Chinese text with Latin words in it, longer than the design height holds.
        auto *box = new ZuMessageBox(1, QStringLiteral("删除"),
                                     QStringLiteral("确定要删除《Midnight Harbour Chronicles》的第十二章"
                                                    "“Lanterns over the Water”吗？删除后可在章节回收站中找回，"
                                                    "三十天后彻底删除，Inkfarn 不再保留它的任何版本。"));
        box->addButton(QStringLiteral("确定"));
        box->addButton(QStringLiteral("取消"));
        shown.owner.reset(box);
        shown.window = box;
    } else if (which.startsWith(QLatin1String("sign-in"))) {
        // One dialog serves three names: toggle 1 for registration, toggle 2 for reset, and plain
        // "sign-in" keeps the page it opens with. The switch comes before showing, so the grab has
        // the right page.
        auto *dialog = new Dialog_LoginMain;
        if (which == QLatin1String("sign-in registration"))
            dialog->onDealToggle(1);
        else if (which == QLatin1String("sign-in reset"))
            dialog->onDealToggle(2);
        shown.owner.reset(dialog);
        shown.window = dialog;
    } else if (which == QLatin1String("sensitive words")) {
        shown.owner.reset(new Widget_SensitiveWords(windowKit().editor));
        shown.window = shown.owner.get();
    } else if (which == QLatin1String("random names")) {
        shown.owner.reset(new Widget_RandomName);
        shown.window = shown.owner.get();
    } else if (which == QLatin1String("lock screen")) {
        shown.owner.reset(new Dialog_Unlock);
        shown.window = shown.owner.get();
    } else if (which == QLatin1String("time machine")) {
        // Static because the dialog receives its address and goes on living after this function
        // returns. The fields are filled again on each build, so every dialog starts from the same
        // name and content.
        static T_Chapter chapter;
        chapter.localId = 987654;
        chapter.name = QStringLiteral("第一章");
        chapter.content = QStringLiteral("窗外的雨下了一整夜。");
        chapter.isContentLoaded = true;
        // The versions must be stored before the dialog is constructed with this chapter.
        addVersions(chapter.localId);
        shown.owner.reset(new Dialog_TimeMachine(windowKit().toasts, windowKit().editor, &chapter));
        shown.window = shown.owner.get();
    } else {
        // The guide needs a host window to lie over, so one is made at 900x600 times the scale,
        // which is 1350x900 at 1.5.
        const double s = DPIAdapter::getInstance()->getScale();
        shown.owner.reset(new QWidget);
        shown.owner->resize(int(900 * s), int(600 * s));
        auto *guide = new Widget_NoviceGuide(shown.owner.get());
        guide->setFixedSize(shown.owner->size());
        guide->showGuide(which == QLatin1String("guide long") ? 7 : 2);
        // Only the tips panel is measured, not the host or the guide covering it. The search gives
        // null if there is no such child, which followsScale checks before use.
        shown.window = guide->findChild<Widget_GuideTips *>();
    }
    // Shown but not necessarily on screen yet: callers wait for exposure on the owner, not on the
    // measured window, since only the owner is sure to be top-level.
    shown.owner->show();
    return shown;
}

// True only for a real ancestor: the walk starts at the parent of b, so a widget is not its own
// ancestor.
bool isAncestor(const QWidget *a, const QWidget *b)
{
    for (const QWidget *w = b->parentWidget(); w; w = w->parentWidget()) {
        if (w == a)
            return true;
    }
    return false;
}

// The widgets an author reads or clicks.
QList<QWidget *> parts(QWidget *window)
{
    QList<QWidget *> result;
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (QWidget *w : all) {
        // Visibility is asked relative to the window, so widgets on hidden pages drop out. Empty
        // sizes drop out too, which keeps the height used as a divisor in followsScale above zero.
        if (!w->isVisibleTo(window) || w->size().isEmpty())
            continue;
        // A label without text, such as one that only carries a picture, is not a part; buttons
        // and line edits count even when empty.
        const auto *label = qobject_cast<QLabel *>(w);
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
            || (label && !label->text().isEmpty()))
            result << w;
    }
    return result;
}

// Gives the widget's rectangle in the window's coordinates, so that parts with different parents
// can be compared. The window must be an ancestor of the widget, as mapTo requires.
QRect inWindow(QWidget *w, QWidget *window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// Returns the first reason the text does not fit, with the measured numbers, or an empty string
// when it does. Buttons, labels and line edits have their own tests; other widgets pass
// unmeasured.
QString whyTextIsCut(QWidget *w)
{
    const QFontMetrics fm = w->fontMetrics();
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        if (!button->text().isEmpty() && fm.horizontalAdvance(button->text()) > button->width())
            return QStringLiteral("text wider than the button (%1 in %2)")
                .arg(fm.horizontalAdvance(button->text())).arg(button->width());
        // A styled push button draws its text inside its contents, clipped
        // there: its padding (the style's own where the sheet gives none)
        // takes room too.
        if (qobject_cast<QPushButton *>(w) && !button->text().isEmpty() && button->icon().isNull()) {
            // The option is filled by hand because the button's own initStyleOption is protected.
            // Asking the style for the contents rectangle takes in the padding that applies to
            // this very button. Buttons with an icon are left out, as the icon would share that
            // room.
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            if (fm.horizontalAdvance(button->text()) > contents.width())
                return QStringLiteral("text wider than the button's contents (%1 in %2)")
                    .arg(fm.horizontalAdvance(button->text())).arg(contents.width());
        }
        // The ink of the text, not the line's leading, must fit (its
        // antialiased edge row may touch the border).
        if (!button->text().isEmpty() && fm.tightBoundingRect(button->text()).height() > button->height() + 1)
            return QStringLiteral("text taller than the button (%1 in %2)")
                .arg(fm.tightBoundingRect(button->text()).height()).arg(button->height());
        // Where a push button draws its one line: the line centred in the
        // button, the ink on its baseline; no row of the ink may fall
        // outside the button.
        if (qobject_cast<QPushButton *>(w) && !button->text().isEmpty() && !button->text().contains(QLatin1Char('\n'))) {
            const QRect ink = fm.tightBoundingRect(button->text());
            // Example: a button 20 high, a font 24 high with ascent 19. The baseline is (20 - 24)
            // / 2 + 19 = 17. Ink from -14 to 3 around it covers rows 3 to 20, but the last row is
            // 19, so the text is reported as cut.
            const int baseline = (button->height() - fm.height()) / 2 + fm.ascent();
            if (baseline + ink.top() < 0 || baseline + ink.bottom() >= button->height())
                return QStringLiteral("text ink rows %1..%2 outside the button's 0..%3")
                    .arg(baseline + ink.top()).arg(baseline + ink.bottom()).arg(button->height() - 1);
        }
    } else if (auto *label = qobject_cast<QLabel *>(w)) {
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            // Lays the text out again at the label's width; the result may be taller than the room
            // passed in, and that excess is what shows that lines are missing.
            const QRect needed = fm.boundingRect(room, Qt::TextWordWrap | label->alignment(), label->text());
            if (needed.height() > room.height())
                return QStringLiteral("wrapped text taller than the label");
        } else if (fm.horizontalAdvance(label->text()) > room.width() || fm.height() > room.height()) {
            // Without word wrap the text is measured as one line and must fit both ways.
            return QStringLiteral("text larger than the label (%1x%2 in %3x%4)")
                .arg(fm.horizontalAdvance(label->text())).arg(fm.height()).arg(room.width()).arg(room.height());
        }
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        // Only the height matters here, because a line edit scrolls text that is too long.
        if (fm.height() > edit->height())
            return QStringLiteral("text taller than the field");
    }
    return QString();
}

// The title bar's close button shows its picture: enough of its pixels
// stand apart from the colour behind it.
QString closeButtonFault(QWidget *window, const QImage &shot)
{
    const QList<QWidget *> buttons = window->findChildren<QWidget *>(QStringLiteral("btn_close_popup"));
    for (QWidget *button : buttons) {
        if (!button->isVisibleTo(window))
            continue;
        // The grabbed image is in device pixels while widget geometry is in logical ones, so
        // position and size are multiplied by the ratio before cutting out the button.
        const QRect area(button->mapTo(window, QPoint(0, 0)) * shot.devicePixelRatio(),
                         button->size() * shot.devicePixelRatio());
        const QImage part = shot.copy(area);
        // The pixel just inside the top left corner stands for the background, on the footing that
        // the picture does not reach into that corner.
        const QColor behind = part.pixelColor(1, 1);
        int marked = 0;
        for (int y = 0; y < part.height(); ++y) {
            for (int x = 0; x < part.width(); ++x) {
                const QColor c = part.pixelColor(x, y);
                // The differences of the three channels are summed. On white, a grey of 220
                // differs by 105 and counts, while one of 230 differs by 75 and does not, so faint
                // shading is not taken for a picture.
                if (qAbs(c.red() - behind.red()) + qAbs(c.green() - behind.green()) + qAbs(c.blue() - behind.blue()) > 90)
                    ++marked;
            }
        }
        // The bar grows with the button: one 30 pixels wide needs at least 15 marked pixels. The
        // first visible button decides, and hidden ones are passed over.
        if (marked < part.width() / 2)
            return QStringLiteral("the close button shows no picture (%1 marked pixels)").arg(marked);
        return QString();
    }
    return QStringLiteral("no close button");
}

// Names are judged by their beginning, so all sign-in pages and both guides are exempt. Every
// other name is expected to have a visible btn_close_popup, and a new window without one must be
// excluded here.
bool hasCloseButton(const QString &which)
{
    return !which.startsWith(QLatin1String("sign-in")) && !which.startsWith(QLatin1String("guide"));
}

} // namespace

// The pop-ups follow the display scale: the window grows with it, every
// part grows at least with it, nothing overlaps, nothing is cut, in every theme.
class TestPopupScale : public QObject
{
    Q_OBJECT
    QString m_outDir;

private slots:
    void initTestCase()
    {
        // The database comes first because windows and stored versions depend on it; its data root
        // was already set in main.
        QVERIFY(CInkfarnDb::getInstance()->init());
        CQssManager::getInstance()->loadCompiledThemes();
        // The pictures go to a fixed folder in the system's temporary directory, which outlives
        // the run, so they can be looked at after a failure. The next run overwrites them.
        m_outDir = QDir::temp().filePath(QStringLiteral("inkfarn-popup-scale"));
        QVERIFY(QDir().mkpath(m_outDir));
    }

    void followsScale_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QSize>("design");
        QTest::addColumn<double>("scale");
        // The sizes are design sizes at scale 1; the test multiplies them by the row's scale.
        const struct { const char *which; QSize design; } windows[] = {
            {"search", QSize(420, 278)},
            {"create book", QSize(390, 430)},
            {"guide", QSize(218, 120)},
            {"guide long", QSize(218, 120)},
            {"question", QSize(380, 180)},
            {"sign-in", QSize(882, 505)},
            {"sign-in registration", QSize(882, 505)},
            {"sign-in reset", QSize(882, 505)},
            {"sensitive words", QSize(372, 308)},
            {"random names", QSize(618, 478)},
            {"lock screen", QSize(348, 442)},
            {"time machine", QSize(880, 528)},
        };
        for (const auto &window : windows) {
            // Twelve windows at two scales make 24 rows, named like "search @1.5". The rows at
            // scale 1 compare a window with a second build of itself.
            for (double scale : {1.0, 1.5}) {
                QTest::addRow("%s @%g", window.which, scale)
                    << QString::fromLatin1(window.which) << window.design << scale;
            }
        }
    }
    void followsScale()
    {
        QFETCH(QString, which);
        QFETCH(QSize, design);
        QFETCH(double, scale);
        const struct { int theme; const char *name; } themes[] = {
            {Style_Light, "light"}, {Style_Dark, "dark"}, {Style_Green, "green"}, {Style_Geek, "geek"}};
        for (const auto &theme : themes) {
            // The parts' sizes at scale 1 in this theme, by name.
            useDisplayScale(1.0);
            applyTheme(theme.theme, QString::fromLatin1(theme.name));
            // Keyed by object name, because the second build makes new widgets and the name is
            // what links a part to its earlier self.
            QHash<QString, QSize> base;
            {
                // The inner block ends this window's life before the scale and the application
                // sheet change, so it is not restyled and only its sizes are kept.
                Shown shown = build(which);
                QVERIFY(shown.window);
                QVERIFY(QTest::qWaitForWindowExposed(shown.owner.get()));
                for (QWidget *w : parts(shown.window))
                    base.insert(w->objectName(), w->size());
            }

            useDisplayScale(scale);
            applyTheme(theme.theme, QString::fromLatin1(theme.name));
            Shown shown = build(which);
            QVERIFY(shown.window);
            QVERIFY(QTest::qWaitForWindowExposed(shown.owner.get()));
            QWidget *window = shown.window;
            const QString where = QStringLiteral("%1 %2").arg(which, QLatin1String(theme.name));
            const QImage shot = shown.window->grab().toImage();
            QVERIFY(shot.save(QDir(m_outDir).filePath(
                QStringLiteral("%1-%2-%3.png").arg(which, QLatin1String(theme.name)).arg(scale))));
            if (hasCloseButton(which)) {
                const QString fault = closeButtonFault(shown.window, shot);
                QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1 %2: %3").arg(which, QLatin1String(theme.name), fault)));
            }

            // Five percent either way is allowed. The create dialog, 390x430, should be 585x645 at
            // 1.5, so a width from about 556 to 614 passes.
            const QSizeF expected = QSizeF(design) * scale;
            QVERIFY2(qAbs(window->width() - expected.width()) <= expected.width() * 0.05
                         && qAbs(window->height() - expected.height()) <= expected.height() * 0.05,
                     qPrintable(QStringLiteral("%1: %2x%3, not about %4x%5").arg(where)
                                    .arg(window->width()).arg(window->height())
                                    .arg(expected.width()).arg(expected.height())));

            if (which == QLatin1String("time machine")) {
                // Every version's time fits its row.
                auto *list = window->findChild<QAbstractItemView *>(QStringLiteral("listView"));
                QVERIFY(list && list->model() && list->model()->rowCount() > 0);
                for (int row = 0; row < list->model()->rowCount(); ++row) {
                    const QString time = list->model()->index(row, 0).data().toString();
                    // The room asked for is the text's width plus 18 design pixels, which makes 27
                    // at scale 1.5. It is held against the viewport, which excludes a scroll bar
                    // taking up space.
                    const int needed = list->fontMetrics().horizontalAdvance(time) + int(18 * scale);
                    QVERIFY2(needed <= list->viewport()->width(),
                             qPrintable(QStringLiteral("%1: \"%2\" needs %3 of %4").arg(where, time).arg(needed)
                                            .arg(list->viewport()->width())));
                }
            }
            const QList<QWidget *> shownParts = parts(window);
            // Guards the loop below, which would pass without checking anything if no part were
            // found.
            QVERIFY(!shownParts.isEmpty());
            for (QWidget *w : shownParts) {
                const QString part = where + QLatin1Char(' ') + w->objectName();
                QVERIFY2(window->rect().contains(inWindow(w, window)), qPrintable(part + " sticks out"));
                // Lying inside the window is not enough: a child is clipped by its parent, so its
                // geometry, which is in the parent's coordinates, must fit there too.
                QVERIFY2(w->parentWidget()->rect().contains(w->geometry()),
                         qPrintable(part + " is cut by its parent"));
                const QString cut = whyTextIsCut(w);
                QVERIFY2(cut.isEmpty(), qPrintable(part + ": " + cut));
                // Labels, check boxes and radio buttons are as tall as their font.
                const bool fontSized = qobject_cast<QLabel *>(w) || qobject_cast<QCheckBox *>(w)
                                       || qobject_cast<QRadioButton *>(w);
                // A part whose name was not seen at scale 1 has nothing to be compared with and is
                // skipped.
                if (base.contains(w->objectName()) && !fontSized) {
                    const double grown = double(w->height()) / base.value(w->objectName()).height();
                    // A tenth is allowed for rounding and fixed borders: at 1.5 the factor must
                    // reach 1.35, so a button 20 high at scale 1 must be at least 27 high.
                    QVERIFY2(grown >= 0.9 * scale,
                             qPrintable(QStringLiteral("%1 grew only %2 times in height").arg(part).arg(grown)));
                }
                for (QWidget *other : shownParts) {
                    // A widget lies within its ancestors by design, so only pairs where neither
                    // contains the other are tested for overlap.
                    if (other == w || isAncestor(w, other) || isAncestor(other, w))
                        continue;
                    QVERIFY2(!inWindow(w, window).intersects(inWindow(other, window)),
                             qPrintable(part + " overlaps " + other->objectName()));
                }
            }
        }
        // Puts the scale back for whatever runs next. A failed check leaves the function before
        // this line, which does no harm as the other tests set their scale first.
        useDisplayScale(1.0);
    }

    // Every title bar's close button shows its picture in every theme: the
    // book dialogs, the tools and the question box.
    void closeButtonsShowTheirPicture_data()
    {
        QTest::addColumn<QString>("which");
        for (const char *which : {"book recycle bin", "book information", "create book", "search", "sensitive words",
                                  "question"})
            QTest::newRow(which) << QString::fromLatin1(which);
    }
    void closeButtonsShowTheirPicture()
    {
        QFETCH(QString, which);
        const struct { int theme; const char *name; } themes[] = {
            {Style_Light, "light"}, {Style_Dark, "dark"}, {Style_Green, "green"}, {Style_Geek, "geek"}};
        for (double scale : {1.0, 1.5}) {
            useDisplayScale(scale);
            for (const auto &theme : themes) {
                applyTheme(theme.theme, QString::fromLatin1(theme.name));
                Shown shown = build(which);
                QVERIFY(QTest::qWaitForWindowExposed(shown.owner.get()));
                const QImage shot = shown.window->grab().toImage();
                // The "close-" prefix keeps these pictures from overwriting those followsScale
                // saves for the same window and theme.
                QVERIFY(shot.save(QDir(m_outDir).filePath(
                    QStringLiteral("close-%1-%2-%3.png").arg(which, QLatin1String(theme.name)).arg(scale))));
                const QString fault = closeButtonFault(shown.window, shot);
                QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1 %2 @%3: %4")
                                                         .arg(which, QLatin1String(theme.name)).arg(scale).arg(fault)));
            }
        }
        useDisplayScale(1.0);
    }

    // The book information's category boxes show a whole category name at
    // every scale: their width grows with their font.
    void bookInformationCategoriesFit_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("1") << 1.0;
        QTest::newRow("1.5") << 1.5;
    }
    void bookInformationCategoriesFit()
    {
        QFETCH(double, scale);
        const struct { int theme; const char *name; } themes[] = {{Style_Light, "light"}, {Style_Dark, "dark"}};
        useDisplayScale(scale);
        for (const auto &theme : themes) {
            applyTheme(theme.theme, QString::fromLatin1(theme.name));
            Shown shown = build(QStringLiteral("book information"));
            QVERIFY(QTest::qWaitForWindowExposed(shown.owner.get()));
            const QList<QComboBox *> combos = shown.window->findChildren<QComboBox *>();
            // Four boxes in all, two on each channel's page; the check on visible boxes at the end
            // of the loop relies on this.
            QCOMPARE(combos.size(), 4);
            for (QComboBox *combo : combos) {
                // The lists are replaced by known four-character names, so the result does not
                // depend on the categories the dialog loads. The first item added to an emptied
                // box becomes current, so its name is the one measured.
                combo->clear();
                combo->addItem(QStringLiteral("玄幻奇幻"));
                combo->addItem(QStringLiteral("现代言情"));
            }
            // The men's page as it opens, then the women's page as a click on
            // its channel shows it.
            const struct { const char *radio; const char *name; } channels[] = {{nullptr, "men"}, {"radioWomen", "women"}};
            for (const auto &channel : channels) {
                if (channel.radio) {
                    auto *radio = shown.window->findChild<QRadioButton *>(QString::fromLatin1(channel.radio));
                    QVERIFY(radio);
                    // The click lands near the left edge at half height, where the radio button
                    // draws its circle, rather than at the centre of a widget that may be wider
                    // than its text.
                    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(4, radio->height() / 2));
                    QVERIFY(radio->isChecked());
                }
                // Lets the page change and its pending layout run before the picture is taken and
                // the boxes are measured.
                QCoreApplication::processEvents();
                const QImage shot = shown.window->grab().toImage();
                QVERIFY(shot.save(QDir(m_outDir).filePath(QStringLiteral("book-information-%1-%2-%3.png")
                                                              .arg(QLatin1String(theme.name), QLatin1String(channel.name))
                                                              .arg(scale))));
                int checked = 0;
                for (QComboBox *combo : combos) {
                    if (!combo->isVisibleTo(shown.window))
                        continue;
                    ++checked;
                    const QString where = QStringLiteral("%1 @%2 %3").arg(QLatin1String(theme.name)).arg(scale)
                                              .arg(combo->objectName());
                    // Filled by hand, since the box's own initStyleOption is protected. The style
                    // then gives the part of the box left for text, without the arrow and the
                    // padding.
                    QStyleOptionComboBox option;
                    option.initFrom(combo);
                    option.editable = false;
                    option.currentText = combo->currentText();
                    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                       QStyle::SC_ComboBoxEditField, combo);
                    const int needed = combo->fontMetrics().horizontalAdvance(combo->currentText());
                    QVERIFY2(needed <= field.width(),
                             qPrintable(QStringLiteral("%1: the name needs %2 of %3").arg(where).arg(needed)
                                            .arg(field.width())));
                    QVERIFY2(combo->fontMetrics().height() <= field.height(),
                             qPrintable(where + QStringLiteral(": the name is taller than the box")));
                    QVERIFY2(shown.window->rect().contains(inWindow(combo, shown.window)),
                             qPrintable(where + QStringLiteral(" sticks out")));
                    QVERIFY2(combo->parentWidget()->rect().contains(combo->geometry()),
                             qPrintable(where + QStringLiteral(" is cut by its page")));
                    for (QComboBox *other : combos) {
                        // Geometry is relative to the parent, so rectangles are only comparable
                        // between boxes on the same page.
                        if (other != combo && other->parentWidget() == combo->parentWidget())
                            QVERIFY2(!combo->geometry().intersects(other->geometry()),
                                     qPrintable(where + QStringLiteral(" overlaps ") + other->objectName()));
                    }
                }
                // Two visible boxes prove that the click changed the page without showing both at
                // once, and that the loop did measure something.
                QCOMPARE(checked, 2);
            }
        }
        useDisplayScale(1.0);
    }

    // A question longer than the design height: the box keeps its width,
    // grows downwards and shows every line of the text whole.
    void longQuestionGrows_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("1") << 1.0;
        QTest::newRow("1.5") << 1.5;
    }
    void longQuestionGrows()
    {
        QFETCH(double, scale);
        useDisplayScale(scale);
        applyTheme(Style_Light, QStringLiteral("light"));
        Shown shown = build(QStringLiteral("long question"));
        QVERIFY(QTest::qWaitForWindowExposed(shown.owner.get()));
        auto *box = qobject_cast<ZuMessageBox *>(shown.window);
        QVERIFY(box->grab().save(QDir(m_outDir).filePath(QStringLiteral("long question-light-%1.png").arg(scale))));
        // The width must be exact, 380 or 570, while the height must pass 180 or 270. If the text
        // fitted the design height, the test would show nothing about growing, so the question has
        // to stay long.
        QCOMPARE(box->width(), int(380 * scale));
        QVERIFY(box->height() > int(180 * scale));
        QLabel *label = box->textLabel();
        QVERIFY2(box->rect().contains(inWindow(label, box)), "the text sticks out of the box");
        const QString cut = whyTextIsCut(label);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        // The buttons must move down with the growing text: each stays inside the box and clear of
        // the label.
        for (QPushButton *button : box->customButtons()) {
            QVERIFY(box->rect().contains(inWindow(button, box)));
            QVERIFY(!inWindow(button, box).intersects(inWindow(label, box)));
        }
        useDisplayScale(1.0);
    }
};

// Written out instead of using QTEST_MAIN because the data root and the first display scale are
// set before the application object exists.
int main(int argc, char **argv)
{
    // Declared first and so destroyed last: the directory stays until the application and the test
    // object are gone.
    QTemporaryDir root;
    CCommonHelper::setDataRoot(root.path());
    useDisplayScale(1.0);
    QApplication app(argc, argv);
    QTranslator catalogue;
    // Without the translations the windows' texts, and so their widths, would not be the ones to
    // measure; the program stops with code 1 before any test runs.
    if (!catalogue.load(QStringLiteral(":/res/client.qm")))
        return 1;
    // The application keeps only a pointer, so the translator has to live as long as the tests
    // run.
    QApplication::installTranslator(&catalogue);
    TestPopupScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_popupscale.moc"
