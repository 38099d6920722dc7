// More of the author's walk off the main road through the program's own
// executable, on a virtual X display with a window manager (openbox) and a
// compositing manager, against the local service run as a process: a
// volume deleted from its menu, the settings page and the close buttons in
// the light and the dark theme, full screen with its guide. Every click and
// key comes from xdotool at the place the program's windows (found by its
// pid) show; what happened is read from the program's store, the service's
// store, the window geometry and pictures of the screen. One sign-in serves
// every step, in order; the theme changes between two starts.
#include <QtTest>

#include <cmath>

#include "ProgramWalkFixture.h"
#include "ProgramWalkPlaces.h"

using namespace programwindows;
using namespace programwalkplaces;

namespace {


// Places inside the windows; those of the shelf and the writing window as
// they lie with the shadow margin.
const QPoint kShelfBookBin(1117, 98);
const int kShelfBookStep = 168;

const QPoint kTreeNewVolume(45, 33);
const QPoint kTreeFirstVolume(78, 74);
const QPoint kWritingFullScreen(1040, 38);
const QPoint kBookMenuInfo(40, 50);
const QPoint kVolumeMenuNewChapter(40, 51);

// Close buttons and answers inside the dialogs.
const QPoint kBinClose(710, 32);
const QPoint kCreateClose(360, 25);
const QPoint kInfoClose(518, 31);
const QPoint kSearchClose(390, 33);
const QPoint kQuestionClose(350, 29);
const QPoint kQuestionOk(196, 135);
const QPoint kLockWords(200, 195);
const QPoint kLockConfirm(132, 277);

const int kDarkStyle = 1;
const int kLightStyle = 2;

const QString kPhone = QStringLiteral("13900000521");
const QString kBookName = QStringLiteral("Harbour Lights");

// The geometry xdotool reports for the window now.
QRect geometryOf(const QString &id)
{
    const QString shell = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    auto field = [&shell](const char *key) {
        const QRegularExpression line(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(key)),
                                      QRegularExpression::MultilineOption);
        return line.match(shell).captured(1).toInt();
    };
    return QRect(field("X"), field("Y"), field("WIDTH"), field("HEIGHT"));
}

// Relative luminance and contrast ratio as the web's accessibility rules
// define them.
double luminance(const QColor &colour)
{
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The colour most pixels of the area have.
QColor commonColour(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor(best);
}

// The pixel of the area that stands out most against the background: the
// strokes of a text or a picture.
QColor strongestAgainst(const QImage &image, const QRect &area, const QColor &background)
{
    QColor strongest = background;
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor here(image.pixel(x, y));
            const double ratio = contrast(here, background);
            if (ratio > best) {
                best = ratio;
                strongest = here;
            }
        }
    }
    return strongest;
}

// Pixels of the area that differ clearly from the background colour.
int pixelsOff(const QImage &image, const QRect &area, const QColor &background)
{
    int off = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor here(image.pixel(x, y));
            if (qAbs(here.red() - background.red()) + qAbs(here.green() - background.green())
                    + qAbs(here.blue() - background.blue())
                > 60)
                ++off;
        }
    }
    return off;
}

// The screen once it holds still, unlike the picture given.
QImage steadyScreen(const QImage &unlike)
{
    QImage last = screenPicture();
    QImage now = last;
    (void)QTest::qWaitFor(
        [&]() {
            now = screenPicture();
            const bool steady = now == last && now != unlike;
            last = now;
            return steady;
        },
        10000);
    return now;
}

} // namespace

class TestProgramWalkMore : public QObject, private ProgramWalkFixture
{
    Q_OBJECT

public:
    TestProgramWalkMore() : ProgramWalkFixture(QStringLiteral("inkfarn-programwalk-more")) {}

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void signIn();
    void settingsPageHasItsColourInTheLightTheme();
    void openTheNewBook();
    void writingCloseButtonsInTheLightTheme();
    void volumeDeleteKeepsTheMomentInTheStore();
    void shelfCloseButtonsInTheLightTheme();
    void afterARestartOneRowPerServiceChapter();
    void settingsPageHasItsColourInTheDarkTheme();
    void shelfCloseButtonsInTheDarkTheme();
    void writingCloseButtonsInTheDarkTheme();
    void randomNamesCloseOnEscape();
    void fullScreenGuideAndWayBack();
    void writingLockGuideCoversTheScreen();

private:
    void checkFullScreenGuide(const QString &shot);
    void checkSettingsPage(const QString &theme, const QColor &page);
    void checkShelfCloseButtons(const QString &theme);
    void checkWritingCloseButtons(const QString &theme);
    QString closeButtonFault(const XWindow &window, const QPoint &at, const QString &shot) const;
    QString closeByTheCross(const XWindow &window, const QPoint &cross, const QString &shot, const QString &what,
                            QStringList *faults) const;
    void openBook();

    XWindow m_shelf;
    XWindow m_writing;
    bool m_signedIn = false;
    int m_localBookId = 0;
    QMap<int, int> m_deletedRecycleTimes;  // service chapter id -> recycle time
};

void TestProgramWalkMore::initTestCase()
{
    const QString fault = startSession();
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(startProgram());
}

void TestProgramWalkMore::cleanup()
{
    reportFailedStep(4000);
}

void TestProgramWalkMore::cleanupTestCase()
{
    endSession();
}

// The window's × noted in faults when its picture is missing, then clicked
// either way, so the walk goes on. Empty once the window (what it is, for
// the message) has gone; else what went wrong.
QString TestProgramWalkMore::closeByTheCross(const XWindow &window, const QPoint &cross, const QString &shot,
                                             const QString &what, QStringList *faults) const
{
    *faults << closeButtonFault(window, cross, shot);
    if (!click(window, cross.x(), cross.y()))
        return QStringLiteral("the × of %1 could not be clicked").arg(what);
    return gone(window) ? QString() : QStringLiteral("%1 stays after its ×").arg(what);
}

// ---- the way in ----------------------------------------------------------------------

// Where a close button stands, as the title bar shows it (a little around
// the place given): the button's picture, with the title bar's colour
// around it, and its middle. Empty fault when the picture is there.
QString TestProgramWalkMore::closeButtonFault(const XWindow &window, const QPoint &at, const QString &shot) const
{
    // The pointer away, so no hover colour shows.
    xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("1590"), QStringLiteral("990")});
    const QImage picture = grab(window);
    savePicture(picture, shotsDir(), shot);
    const QRect area(at - QPoint(10, 10), QSize(21, 21));
    if (!picture.rect().contains(area))
        return QStringLiteral("the window is smaller than expected");
    const QColor background = commonColour(picture, area);
    const int off = pixelsOff(picture, area, background);
    if (off < 8)
        return QStringLiteral("no picture on the close button (%1 pixels unlike its background %2)")
            .arg(off)
            .arg(background.name());
    return QString();
}

// The settings page opened by its button: the page has the theme's page
// colour and its labels read at a contrast of at least 4.5:1 against it.
void TestProgramWalkMore::checkSettingsPage(const QString &theme, const QColor &page)
{
    QVERIFY(!m_shelf.id.isEmpty());
    const QImage shelfPage = steadyPicture(m_shelf);
    QVERIFY(click(m_shelf, px(kShelfSettings.x()), px(kShelfSettings.y())));
    const QImage settings = steadyPicture(m_shelf, 10000, shelfPage);
    savePicture(settings, shotsDir(), QStringLiteral("settings-%1.png").arg(theme));
    // Back to the books before anything is checked: the walk goes on there.
    QVERIFY(click(m_shelf, px(kShelfWriting.x()), px(kShelfWriting.y())));
    QVERIFY(settings != shelfPage);
    // An empty part of the page, right of its sections.
    const QRect empty = QRect(1000, 320, 150, 300).translated(-missingShadowMargin(), -missingShadowMargin());
    const QColor shown = commonColour(settings, empty);
    const auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
    };
    QVERIFY2(near(shown, page), qPrintable(QStringLiteral("page colour %1, expected %2").arg(shown.name(), page.name())));
    // The column of the settings' labels.
    const QRect labels = QRect(360, 80, 70, 590).translated(-missingShadowMargin(), -missingShadowMargin());
    const QColor behind = commonColour(settings, labels);
    QVERIFY2(near(behind, page), qPrintable(QStringLiteral("behind the labels %1").arg(behind.name())));
    const QColor text = strongestAgainst(settings, labels, behind);
    const double ratio = contrast(text, behind);
    QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("labels %1 on %2: contrast %3:1")
                                          .arg(text.name(), behind.name())
                                          .arg(ratio, 0, 'f', 1)));
}

// The × of the book recycle bin, the create dialog and the book
// information shows its picture and closes its window.
void TestProgramWalkMore::checkShelfCloseButtons(const QString &theme)
{
    QVERIFY(!m_shelf.id.isEmpty());
    QVERIFY(click(m_shelf, px(kShelfWriting.x()), px(kShelfWriting.y())));
    QVERIFY(click(m_shelf, px(kShelfBookBin.x()), px(kShelfBookBin.y())));
    const XWindow bin = awaitOwn(named(QStringLiteral("书籍回收站")));
    QVERIFY2(!bin.id.isEmpty(), "no book recycle bin");
    QStringList faults;
    const QString binClosed = closeByTheCross(bin, kBinClose, QStringLiteral("close-bin-%1.png").arg(theme),
                                              QStringLiteral("the bin"), &faults);
    QVERIFY2(binClosed.isEmpty(), qPrintable(binClosed));

    // The add card follows the books: the tutorial notebook and the author's own.
    const int addCardX = kShelfAddCard.x() + (m_localBookId == 0 ? 0 : kShelfBookStep);
    QVERIFY(click(m_shelf, px(addCardX), px(kShelfAddCard.y())));
    const XWindow menu = awaitOwn(sized(kAddMenuSize));
    QVERIFY2(!menu.id.isEmpty(), "no add-book menu");
    QVERIFY(click(menu, 40, 18));
    const XWindow create = awaitOwn(sized(kCreateSize));
    QVERIFY2(!create.id.isEmpty(), "no create dialog");
    const QString createClosed = closeByTheCross(create, kCreateClose, QStringLiteral("close-create-%1.png").arg(theme),
                                                 QStringLiteral("the create dialog"), &faults);
    QVERIFY2(createClosed.isEmpty(), qPrintable(createClosed));

    if (m_localBookId != 0) {  // a book of the author's own: its information
        QVERIFY(rightClick(m_shelf, px(kShelfFirstBook.x()), px(kShelfFirstBook.y())));
        const XWindow bookMenu = awaitOther({m_shelf});
        QVERIFY2(!bookMenu.id.isEmpty(), "no book menu");
        QVERIFY(click(bookMenu, kBookMenuInfo.x(), kBookMenuInfo.y()));
        const XWindow info = awaitOwn(named(QStringLiteral("书籍信息")));
        QVERIFY2(!info.id.isEmpty(), "no book information");
        const QString infoClosed = closeByTheCross(info, kInfoClose, QStringLiteral("close-info-%1.png").arg(theme),
                                                   QStringLiteral("the book information"), &faults);
        QVERIFY2(infoClosed.isEmpty(), qPrintable(infoClosed));
    }
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

// The × of the search, the sensitive-word check and a question shows its
// picture and closes its window (the question's × answers no).
void TestProgramWalkMore::checkWritingCloseButtons(const QString &theme)
{
    QVERIFY(!m_writing.id.isEmpty());
    QVERIFY(click(m_writing, px(kIntoTheText.x()), px(kIntoTheText.y())));
    QVERIFY(key(QStringLiteral("ctrl+f")));
    const XWindow search = awaitOwn(named(QStringLiteral("查找替换")));
    QVERIFY2(!search.id.isEmpty(), "Ctrl+F opened no search");
    QStringList faults;
    const QString searchClosed = closeByTheCross(search, kSearchClose, QStringLiteral("close-search-%1.png").arg(theme),
                                                 QStringLiteral("the search"), &faults);
    QVERIFY2(searchClosed.isEmpty(), qPrintable(searchClosed));

    QVERIFY(click(m_writing, px(kIntoTheText.x()), px(kIntoTheText.y())));
    QVERIFY(key(QStringLiteral("F7")));
    const XWindow check = awaitOwn(named(QStringLiteral("敏感词检测")));
    QVERIFY2(!check.id.isEmpty(), "F7 opened no sensitive-word check");
    const QString checkClosed =
        closeByTheCross(check, kSensitiveClose, QStringLiteral("close-sensitive-%1.png").arg(theme),
                        QStringLiteral("the check"), &faults);
    QVERIFY2(checkClosed.isEmpty(), qPrintable(checkClosed));

    const int volumes = storeValue(QStringLiteral("select count(*) from tb_volume where localBookId = ? and status = 1"),
                                   {m_localBookId})
                            .toInt();
    QVERIFY(rightClick(m_writing, px(kTreeFirstVolume.x()), px(kTreeFirstVolume.y())));
    const XWindow menu = awaitOther({m_writing, m_shelf});
    QVERIFY2(!menu.id.isEmpty(), "no volume menu");
    QVERIFY(click(menu, menu.geometry.width() / 2, menu.geometry.height() - kMenuLastFromBottom));
    const XWindow question = awaitOwn(named(QStringLiteral("删除本卷")));
    QVERIFY2(!question.id.isEmpty(), "no question after 删除本卷");
    const QString questionClosed =
        closeByTheCross(question, kQuestionClose, QStringLiteral("close-question-%1.png").arg(theme),
                        QStringLiteral("the question"), &faults);
    QVERIFY2(questionClosed.isEmpty(), qPrintable(questionClosed));
    QCOMPARE(storeValue(QStringLiteral("select count(*) from tb_volume where localBookId = ? and status = 1"),
                        {m_localBookId})
                 .toInt(),
             volumes);
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void TestProgramWalkMore::signIn()
{
    const XWindow login = awaitOwn(named(kSignInTitle));
    QVERIFY2(!login.id.isEmpty(), "no sign-in dialog");
    // The light theme, offered first, is taken.
    const QString fault = signInAndSkipTheShelfGuide(login, kPhone, &m_shelf);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(storeValue(QStringLiteral("select style from tb_user")).toInt(), kLightStyle);
    m_signedIn = true;
}

// ---- the light theme ---------------------------------------------------------------

void TestProgramWalkMore::settingsPageHasItsColourInTheLightTheme()
{
    QVERIFY(m_signedIn);
    checkSettingsPage(QStringLiteral("light"), QColor(QStringLiteral("#FBFBFB")));
}


// A new book through the add card's menu and the create dialog, opened by
// its cover; the writing window's guide skipped; a second chapter in the
// first volume, both known to the service.
void TestProgramWalkMore::openTheNewBook()
{
    QVERIFY(m_signedIn);
    QVERIFY(click(m_shelf, px(kShelfWriting.x()), px(kShelfWriting.y())));
    const QString created = createBookFromAddCard(m_shelf, kShelfAddCard, kBookName);
    QVERIFY2(created.isEmpty(), qPrintable(created));
    QVERIFY(QTest::qWaitFor(
        [this]() {
            return storeValue(QStringLiteral("select count(*) from tb_book where bookName = ?"), {kBookName}).toInt() == 1;
        },
        15000));
    m_localBookId = storeValue(QStringLiteral("select localId from tb_book where bookName = ?"), {kBookName}).toInt();
    openBook();
    QVERIFY(!m_writing.id.isEmpty());
    QVERIFY2(awaitGuideStep(m_root.path(), 6), "the writing window's guide did not come up");
    QVERIFY(click(m_writing, px(139), px(201)));  // skips the writing window's guide
    QVERIFY(awaitGuideStep(m_root.path(), 13));

    QVERIFY(click(m_writing, px(kTreeNewChapter.x()), px(kTreeNewChapter.y())));
    QVERIFY(QTest::qWaitFor(
        [&]() {
            return storeValue(QStringLiteral("select count(*) from tb_chapter where localBookId = ? and name = ?"),
                              {m_localBookId, QStringLiteral("第2章")})
                       .toInt()
                   == 1;
        },
        10000));
    QVERIFY(key(QStringLiteral("Return")));
    // A second volume, empty, which stays.
    QVERIFY(click(m_writing, px(kTreeNewVolume.x()), px(kTreeNewVolume.y())));
    QVERIFY(QTest::qWaitFor(
        [&]() {
            return storeValue(QStringLiteral("select count(*) from tb_volume where localBookId = ?"), {m_localBookId})
                       .toInt()
                   == 2;
        },
        10000));
    QVERIFY(key(QStringLiteral("Return")));
    QVERIFY2(QTest::qWaitFor(
                 [&]() {
                     return storeValue(QStringLiteral("select count(*) from tb_chapter where localBookId = ? "
                                                      "and chapterId > 0"),
                                       {m_localBookId})
                                .toInt()
                            == 2
                            && storeValue(QStringLiteral("select count(*) from tb_volume where localBookId = ? "
                                                         "and volumeId > 0"),
                                          {m_localBookId})
                                   .toInt()
                                   == 2;
                 },
                 30000),
             "the chapters did not reach the service");
    shoot(QStringLiteral("writing.png"));
}

void TestProgramWalkMore::openBook()
{
    QVERIFY(click(m_shelf, px(kShelfWriting.x()), px(kShelfWriting.y())));
    QVERIFY(click(m_shelf, px(kShelfFirstBook.x()), px(kShelfFirstBook.y())));
    m_writing = awaitOwn(sized(kWritingSize));
    QVERIFY2(!m_writing.id.isEmpty(), "no writing window");
}

void TestProgramWalkMore::writingCloseButtonsInTheLightTheme()
{
    checkWritingCloseButtons(QStringLiteral("light"));
}

// ---- volume delete -------------------------------------------------------------------

// The first volume, with both chapters, deleted by its menu and the
// question's 确定: each chapter's recycle time is the moment of the delete,
// also once the service has the delete and answered every question about
// the chapters.
void TestProgramWalkMore::volumeDeleteKeepsTheMomentInTheStore()
{
    QVERIFY(!m_writing.id.isEmpty());
    const int localVolumeId = storeValue(QStringLiteral("select localVolumeId from tb_chapter where localBookId = ? "
                                                        "limit 1"),
                                         {m_localBookId})
                                  .toInt();
    const int volumeId =
        storeValue(QStringLiteral("select volumeId from tb_volume where localId = ?"), {localVolumeId}).toInt();
    QVERIFY(volumeId > 0);
    QVERIFY(rightClick(m_writing, px(kTreeFirstVolume.x()), px(kTreeFirstVolume.y())));
    const XWindow menu = awaitOther({m_writing, m_shelf});
    QVERIFY2(!menu.id.isEmpty(), "no volume menu");
    QVERIFY(click(menu, menu.geometry.width() / 2, menu.geometry.height() - kMenuLastFromBottom));
    const XWindow question = awaitOwn(named(QStringLiteral("删除本卷")));
    QVERIFY2(!question.id.isEmpty(), "no question after 删除本卷");
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    QVERIFY(click(question, kQuestionOk.x(), kQuestionOk.y()));
    QVERIFY2(gone(question), "the question stays after 确定");
    QVERIFY2(QTest::qWaitFor(
                 [&]() {
                     return storeValue(QStringLiteral("select count(*) from tb_chapter where localVolumeId = ? "
                                                      "and status = 0"),
                                       {localVolumeId})
                                .toInt()
                            == 2;
                 },
                 10000),
             "the volume's chapters are not in the bin");
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    // The service has the delete (the volume's job is sent after any
    // question about its chapters).
    QVERIFY2(QTest::qWaitFor(
                 [&]() {
                     return serviceValue(QStringLiteral("select count(*) from chapters where volume_id = ? "
                                                        "and status = 0"),
                                         {volumeId})
                                .toInt()
                            == 2;
                 },
                 30000),
             "the service did not take the volume's delete");
    QVERIFY2(QTest::qWaitFor(
                 [this]() {
                     return storeValue(QStringLiteral("select count(*) from tb_job")).toInt() == 0;
                 },
                 30000),
             "jobs still wait");
    shoot(QStringLiteral("volume-deleted.png"));
    m_deletedRecycleTimes.clear();
    const QString sql = QStringLiteral("select %1 from tb_chapter where localVolumeId = ? order by localId limit 1 "
                                       "offset %2");
    for (int row = 0; row < 2; ++row) {
        const int chapterId = storeValue(sql.arg(QStringLiteral("chapterId")).arg(row), {localVolumeId}).toInt();
        m_deletedRecycleTimes.insert(
            chapterId, storeValue(sql.arg(QStringLiteral("recycleTime")).arg(row), {localVolumeId}).toInt());
    }
    for (auto it = m_deletedRecycleTimes.cbegin(); it != m_deletedRecycleTimes.cend(); ++it) {
        QVERIFY2(it.value() >= before - 1 && it.value() <= after + 1,
                 qPrintable(QStringLiteral("chapter %1's recycle time %2, the delete was at %3..%4")
                                .arg(it.key())
                                .arg(it.value())
                                .arg(before)
                                .arg(after)));
    }
}

// The writing window closed by its ×, the shelf's dialogs in the light theme.
void TestProgramWalkMore::shelfCloseButtonsInTheLightTheme()
{
    QVERIFY(!m_writing.id.isEmpty());
    QVERIFY(click(m_writing, px(kWritingClose.x()), px(kWritingClose.y())));
    QVERIFY2(gone(m_writing), "the writing window stays");
    m_writing = XWindow();
    checkShelfCloseButtons(QStringLiteral("light"));
}

// The program started again (in the dark theme): after its synchronisation
// the store has one row per service chapter of the book, and the deleted
// chapters keep their recycle moment.
void TestProgramWalkMore::afterARestartOneRowPerServiceChapter()
{
    stopProgram();
    QVERIFY(writeStore(QStringLiteral("update tb_user set style = ?"), {kDarkStyle}));
    // The book first on the shelf, as after the author's last writing in it.
    QVERIFY(writeStore(QStringLiteral("update tb_book set updateTime = (select max(updateTime) + 60 from tb_book) "
                                      "where localId = ?"),
                       {m_localBookId}));
    const int logBefore = programLog(m_root.path()).size();
    QVERIFY(startProgram());
    m_writing = XWindow();
    m_shelf = awaitOwn(sized(kShelfSize), 30000);
    QVERIFY2(!m_shelf.id.isEmpty(), "no bookshelf after the restart");
    QVERIFY2(QTest::qWaitFor([&]() { return programLog(m_root.path()).mid(logBefore).contains(QStringLiteral("syn end")); },
                             30000),
             "the synchronisation after the restart did not end");
    QCOMPARE(m_deletedRecycleTimes.size(), 2);
    const int bookId = storeValue(QStringLiteral("select bookId from tb_book where localId = ?"), {m_localBookId}).toInt();
    const int serviceChapters =
        serviceValue(QStringLiteral("select count(*) from chapters where book_id = ?"), {bookId}).toInt();
    QCOMPARE(serviceChapters, m_deletedRecycleTimes.size());
    QCOMPARE(storeValue(QStringLiteral("select count(*) from tb_chapter where localBookId = ?"), {m_localBookId}).toInt(),
             serviceChapters);
    QCOMPARE(storeValue(QStringLiteral("select count(distinct chapterId) from tb_chapter where localBookId = ?"),
                        {m_localBookId})
                 .toInt(),
             serviceChapters);
    for (auto it = m_deletedRecycleTimes.cbegin(); it != m_deletedRecycleTimes.cend(); ++it) {
        QCOMPARE(storeValue(QStringLiteral("select count(*) from tb_chapter where chapterId = ?"), {it.key()}).toInt(), 1);
        QCOMPARE(storeValue(QStringLiteral("select recycleTime from tb_chapter where chapterId = ?"), {it.key()}).toInt(),
                 it.value());
    }
}

// ---- the dark theme ----------------------------------------------------------------

void TestProgramWalkMore::settingsPageHasItsColourInTheDarkTheme()
{
    QVERIFY(!m_shelf.id.isEmpty());
    checkSettingsPage(QStringLiteral("dark"), QColor(QStringLiteral("#2B2D31")));
}

void TestProgramWalkMore::shelfCloseButtonsInTheDarkTheme()
{
    QVERIFY(!m_shelf.id.isEmpty());
    checkShelfCloseButtons(QStringLiteral("dark"));
}

void TestProgramWalkMore::writingCloseButtonsInTheDarkTheme()
{
    QVERIFY(!m_shelf.id.isEmpty());
    openBook();
    QVERIFY(!m_writing.id.isEmpty());
    // The book has its second volume, without chapters: a new one in it,
    // from the volume's menu.
    QVERIFY(rightClick(m_writing, px(kTreeFirstVolume.x()), px(kTreeFirstVolume.y())));
    const XWindow menu = awaitOther({m_writing, m_shelf});
    QVERIFY2(!menu.id.isEmpty(), "no volume menu");
    QVERIFY(click(menu, kVolumeMenuNewChapter.x(), kVolumeMenuNewChapter.y()));
    QVERIFY(QTest::qWaitFor(
        [&]() {
            return storeValue(QStringLiteral("select count(*) from tb_chapter where localBookId = ? and status = 1"),
                              {m_localBookId})
                       .toInt()
                   == 1;
        },
        10000));
    QVERIFY(key(QStringLiteral("Return")));
    checkWritingCloseButtons(QStringLiteral("dark"));
}

// F4 opens the random names; Escape closes them.
void TestProgramWalkMore::randomNamesCloseOnEscape()
{
    QVERIFY(!m_writing.id.isEmpty());
    QVERIFY(click(m_writing, px(kIntoTheText.x()), px(kIntoTheText.y())));
    QVERIFY(key(QStringLiteral("F4")));
    const XWindow names = awaitOther({m_writing, m_shelf});
    QVERIFY2(!names.id.isEmpty(), "F4 opened no random names");
    savePicture(steadyPicture(names), shotsDir(), QStringLiteral("random-names.png"));
    QVERIFY(key(QStringLiteral("Escape")));
    QVERIFY2(gone(names), "the random names stay after Escape");
}

// The window on the whole screen with the full-screen guide at its first
// step: every corner of the screen is dimmed, the second step leaves the
// lock button at the left edge undimmed; clicks go through to the guide's end.
void TestProgramWalkMore::checkFullScreenGuide(const QString &shot)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // (A window made to stay on top may be a new native window; the list of
    // visible windows leaves out what covers the screen, as the root does.)
    const auto coversTheScreen = [&]() {
        const QStringList ids = xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), QString::number(pid()), QStringLiteral("--name"),
                                         QString()})
                                    .split('\n', Qt::SkipEmptyParts);
        for (const QString &id : ids) {
            if (geometryOf(id.trimmed()) == QRect(QPoint(0, 0), screen))
                return true;
        }
        return false;
    };
    QVERIFY2(QTest::qWaitFor(coversTheScreen, 10000), "the window did not take the screen");
    const QImage first = screenPicture();
    savePicture(first, shotsDir(), QStringLiteral("%1-guide-1.png").arg(shot));
    // A click anywhere but the left edge (where the tree slides in) goes on.
    QVERIFY(xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("800"), QStringLiteral("500"),
                 QStringLiteral("click"), QStringLiteral("1")}));
    QVERIFY(awaitGuideStep(m_root.path(), 15));
    const QImage second = steadyScreen(first);
    savePicture(second, shotsDir(), QStringLiteral("%1-guide-2.png").arg(shot));
    for (int step = 16; step <= 18; ++step) {
        QVERIFY(xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("800"), QStringLiteral("500"),
                     QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY(awaitGuideStep(m_root.path(), step));
    }
    const QImage plain = steadyScreen(second);
    savePicture(plain, shotsDir(), QStringLiteral("%1.png").arg(shot));

    // Dimmed: every corner of the screen differs from the screen without the guide.
    const QList<QPoint> corners{{3, 3}, {screen.width() - 4, 3}, {3, screen.height() - 4},
                                {screen.width() - 4, screen.height() - 4}};
    for (const QPoint &corner : corners)
        QVERIFY2(first.pixel(corner) != plain.pixel(corner),
                 qPrintable(QStringLiteral("the guide does not dim the screen at (%1, %2)").arg(corner.x()).arg(corner.y())));
    // The button at the left edge the second step is about: where the
    // screen without the guide shows it, the second step shows it undimmed.
    const QRect strip(0, 0, 24, screen.height());
    const QColor edge = commonColour(plain, strip);
    // The button: the longest run of rows, away from the screen's edges,
    // that show something on the strip.
    QList<int> buttonRows;
    QList<int> run;
    for (int y = 10; y < screen.height() - 10; ++y) {
        if (pixelsOff(plain, QRect(0, y, 24, 1), edge) > 0) {
            run << y;
            continue;
        }
        if (run.size() > buttonRows.size())
            buttonRows = run;
        run.clear();
    }
    QVERIFY2(buttonRows.size() >= 10, "no button at the left edge");
    for (int y : qAsConst(buttonRows)) {
        for (int x = 0; x < 24; ++x)
            QVERIFY2(second.pixel(x, y) == plain.pixel(x, y),
                     qPrintable(QStringLiteral("the second step dims its button at (%1, %2)").arg(x).arg(y)));
    }

}

// ---- full screen ---------------------------------------------------------------------

// The full-screen button: the guide's dimming covers the whole screen, its
// second step's spotlight lies over the button it is about; Escape then
// gives the window back the rectangle it had.
void TestProgramWalkMore::fullScreenGuideAndWayBack()
{
    QVERIFY(!m_writing.id.isEmpty());
    QCOMPARE(storedGuideStep(m_root.path()), 13);
    const QRect windowed = geometryOf(m_writing.id);
    QCOMPARE(windowed.size(), kWritingSize);
    QVERIFY(click(m_writing, px(kWritingFullScreen.x()), px(kWritingFullScreen.y())));
    QVERIFY2(awaitGuideStep(m_root.path(), 14), "no guide in full screen");
    checkFullScreenGuide(QStringLiteral("fullscreen"));
    if (QTest::currentTestFailed())
        return;

    // Escape leaves full screen: the window takes back its rectangle.
    QVERIFY(click(m_writing, kIntoTheText.x(), kIntoTheText.y()));
    QVERIFY(key(QStringLiteral("Escape")));
    QVERIFY2(QTest::qWaitFor([&]() { return geometryOf(m_writing.id) == windowed; }, 10000),
             qPrintable(QStringLiteral("the window is at %1,%2 %3x%4 after full screen, was %5,%6 %7x%8")
                            .arg(geometryOf(m_writing.id).x())
                            .arg(geometryOf(m_writing.id).y())
                            .arg(geometryOf(m_writing.id).width())
                            .arg(geometryOf(m_writing.id).height())
                            .arg(windowed.x())
                            .arg(windowed.y())
                            .arg(windowed.width())
                            .arg(windowed.height())));
    shoot(QStringLiteral("after-fullscreen.png"));
}

// The writing lock started by F9 and its dialog, for an author who has not
// seen the full-screen guide yet: the guide's dimming covers the screen
// and its second step's spotlight lies over the button it is about. The
// lock stays on (it ends after a thousand typed words): the last step.
void TestProgramWalkMore::writingLockGuideCoversTheScreen()
{
    QVERIFY(!m_shelf.id.isEmpty());
    stopProgram();
    QVERIFY(writeStore(QStringLiteral("update tb_sys set userGuide = 13"), {}));
    QVERIFY(startProgram());
    m_shelf = awaitOwn(sized(kShelfSize), 30000);
    QVERIFY2(!m_shelf.id.isEmpty(), "no bookshelf after the restart");
    openBook();
    QVERIFY(!m_writing.id.isEmpty());
    QVERIFY(click(m_writing, px(kIntoTheText.x()), px(kIntoTheText.y())));
    QVERIFY(key(QStringLiteral("F9")));
    const XWindow lock = awaitOther({m_writing, m_shelf});
    QVERIFY2(!lock.id.isEmpty(), "F9 opened no writing lock");
    savePicture(steadyPicture(lock), shotsDir(), QStringLiteral("writing-lock.png"));
    QVERIFY(click(lock, kLockWords.x(), kLockWords.y()));
    QVERIFY(key(QStringLiteral("ctrl+a")));
    QVERIFY(type(QStringLiteral("1000")));
    QVERIFY(click(lock, kLockConfirm.x(), kLockConfirm.y()));
    QVERIFY2(gone(lock), "the writing lock's dialog stays after 确认");
    QVERIFY2(awaitGuideStep(m_root.path(), 14), "no guide when the writing lock starts");
    checkFullScreenGuide(QStringLiteral("writing-lock"));
}

QTEST_MAIN(TestProgramWalkMore)
#include "tst_programwalkmore.moc"
