// Screenshots of the competition pages in the light and dark themes, with a
// check that every visible text has its glyphs.
#include <QtTest>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QRawFont>
#include <QTranslator>

#include "support/DisplayScale.h"
#include "support/ScreenShots.h"
#include "support/WindowKit.h"
#include "CompetitionFixture.h"

#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/spellingbee/Dialog_Invitation.h"
#include "ui/spellingbee/Widget_SpellingBeeV2.h"
#include "ui/spellingbee/Widget_SpellingBee_RuleV2.h"
#include "ui/spellingbee/Widget_Spellingbee_Room.h"

namespace {

// A failed QVERIFY2 returns from this helper alone, so the first missing glyph marks the test
// failed while pages() carries on and still takes its picture. Spaces are skipped because they
// need no glyph.
void checkGlyphs(const QWidget *page, const QString &name)
{
    for (const QLabel *label : page->findChildren<QLabel *>()) {
        // isVisible() is true only when every ancestor is shown too, so labels on a stacked page
        // that is not current are left out.
        if (!label->isVisible())
            continue;
        const QRawFont raw = QRawFont::fromFont(label->font(), QFontDatabase::SimplifiedChinese);
        for (const QChar c : label->text()) {
            if (c.isSpace())
                continue;
            // A label's character passes when either the raw font resolved for Simplified Chinese
            // or the metrics of the label's own font know it; buttons below are held to the raw
            // font alone.
            QVERIFY2(raw.supportsCharacter(c) || QFontMetrics(label->font()).inFont(c),
                     qPrintable(QStringLiteral("%1: no glyph for %2 in %3").arg(name, c, label->text())));
        }
    }
    for (const QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
        if (!button->isVisible())
            continue;
        const QRawFont raw = QRawFont::fromFont(button->font(), QFontDatabase::SimplifiedChinese);
        for (const QChar c : button->text()) {
            if (!c.isSpace())
                QVERIFY2(raw.supportsCharacter(c), qPrintable(name + ": no glyph for " + QString(c)));
        }
    }
}

// Different colours in a widget's picture: it is drawn, not blank.
int colourCount(const QImage &image)
{
    // Every third pixel in both directions is enough to tell a drawn page from a blank one: a 1027
    // by 660 image gives 343 * 220 = 75460 samples.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}
}

// Qt Test runs initTestCase() once, then pages() for each theme row. One run of pages() walks a
// single window through home, matching, room and countdown, then opens the invitation over it, so
// each stage starts from the state the one before left.
class TestSpellingBeeScreens : public QObject
{
    Q_OBJECT

private:
    CompetitionFixture f;
    QTranslator m_catalogue;
    QString m_outDir;
    double m_scale = 1.0;

    void save(QWidget *widget, const QString &name)
    {
        // grab() renders the widget itself, so other windows lying over it do not show. The file
        // is written before the colour check, which leaves a blank picture on disk to look at; 21
        // sampled colours pass, 20 do not.
        const QImage shot = widget->grab().toImage();
        const QString file = QDir(m_outDir).filePath(name + QStringLiteral(".png"));
        QVERIFY(shot.save(file));
        qInfo("screenshot: %s", qPrintable(file));
        QVERIFY2(colourCount(shot) > 20, qPrintable(name + " looks blank"));
    }

private slots:
    void initTestCase()
    {
        // The translator is a member because installTranslator() does not take ownership, and it
        // has to outlive the pages that use it.
        QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
        QApplication::installTranslator(&m_catalogue);
        QVERIFY(f.setUp());
        // A second run takes the display scale 1.5 before any page is built.
        const QByteArray wanted = qgetenv("INKFARN_TEST_DPI_SCALE");
        // useDisplayScale() writes the settings file and loads it back, and needs the data root
        // overridden beforehand, so keep it after the fixture's setUp().
        if (!wanted.isEmpty())
            useDisplayScale(wanted.toDouble());
        // Read back from the adapter, so the sizes expected in pages() follow the scale in force
        // and not the one asked for.
        m_scale = DPIAdapter::getInstance()->getScale();
        // The coordinator's competition host fills the member row.
        CUiManager::getInstance();
        CQssManager::getInstance()->loadCompiledThemes();
        m_outDir = QDir::temp().filePath(QStringLiteral("inkfarn-spellingbee-screens"));
        QVERIFY(QDir().mkpath(m_outDir));
    }

    void cleanupTestCase() { f.tearDown(); }

    void pages_data()
    {
        // The column types must match the QFETCH types in pages(), hence the casts of the style
        // values to int.
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << int(Style_Light) << "light";
        QTest::newRow("dark") << int(Style_Dark) << "dark";
        QTest::newRow("green") << int(Style_Green) << "green";
        QTest::newRow("geek") << int(Style_Geek) << "geek";
    }

    void pages()
    {
        QFETCH(int, style);
        QFETCH(QString, theme);
        // The scale becomes part of each file name, as in home-light-1.5.png, so runs at different
        // scales do not overwrite each other's pictures.
        theme += QStringLiteral("-%1").arg(m_scale);
        CQssManager::getInstance()->setStyle(style);
        Widget_SpellingBeeV2 home(windowKit());
        home.resize(int(1027 * m_scale), int(660 * m_scale));
        home.show();
        QVERIFY(QTest::qWaitForWindowExposed(&home));

        QTest::mouseClick(home.ruleButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        // int() cuts the fraction off: at scale 1.5 the button must be 193 by 79, from 193.5 and
        // 79.5.
        QCOMPARE(home.startButton()->size(), QSize(int(129 * m_scale), int(53 * m_scale)));
        checkGlyphs(&home, theme + "-home");
        save(&home, QStringLiteral("home-%1").arg(theme));
        home.ruleWidget()->close();

        home.onDealMatchingGame(Widget_SpellingBeeV2::Matching);
        // Called directly, so the picture does not wait for a timer.
        home.matchingTick();
        QCoreApplication::processEvents();
        checkGlyphs(&home, theme + "-matching");
        save(&home, QStringLiteral("matching-%1").arg(theme));
        home.onDealMatchingGame(Widget_SpellingBeeV2::Cancelled);

        CSpellingBeeManager *game = CSpellingBeeManager::getInstance();
        // The test emits the manager's signals itself, standing in for the answers that would fill
        // the room.
        emit game->sig_joinRoom_T(true, QString());
        const QStringList names{"墨田", "青山12345", "小雨", "听风者"};
        for (int i = 0; i < names.size(); ++i) {
            // Seats 0 to 3 get uids kUid, 101, 102 and 103. Seat 1 holds both the owner's mark and
            // the longest name, which the check below expects cut to four characters and three
            // dots.
            emit game->sig_memberSet(i, {{"uid", i == 0 ? CompetitionFixture::kUid : 100 + i},
                                         {"nicker", names[i]}, {"is_owner", i == 1 ? 1 : 0}});
        }
        for (int i = names.size(); i < 8; ++i)
            emit game->sig_memberCleared(i);
        QCoreApplication::processEvents();
        QCOMPARE(home.stack()->currentWidget(), home.roomPage());
        const QStringList texts = screenshots::visibleTexts(home.roomPage());
        QVERIFY(texts.contains(QStringLiteral("青山12...")));
        QVERIFY(texts.contains(QStringLiteral("邀请好友")));
        // Each card stands whole in the row, apart from its neighbours, and
        // each name and owner's mark whole inside its card.
        QRect previous;
        // Cards are found by object name, so this string has to follow the name set on them.
        for (QWidget *card : home.roomPage()->findChildren<QWidget *>(QStringLiteral("Widget_SpellingBee_RoomMember"))) {
            const QRect inRow(card->mapTo(card->parentWidget(), QPoint(0, 0)), card->size());
            QVERIFY2(card->parentWidget()->rect().contains(inRow), qPrintable(theme + ": a card cut by its row"));
            // The first card passes because a null QRect intersects nothing. Cards that merely
            // touch pass as well, since they share no pixel.
            QVERIFY2(!inRow.intersects(previous), qPrintable(theme + ": cards over each other"));
            previous = inRow;
            for (const char *part : {"widget_spellingbee_roommember_lb_name", "widget_spellingbee_roommember_owner"}) {
                auto *label = card->findChild<QLabel *>(QLatin1String(part));
                QVERIFY(label);
                // Visibility is asked relative to the card, so a part hidden within it, whose
                // geometry means nothing, is not measured.
                if (!label->isVisibleTo(card))
                    continue;
                const QRect inCard(label->mapTo(card, QPoint(0, 0)), label->size());
                QVERIFY2(card->rect().contains(inCard), qPrintable(theme + ": " + part + " cut by its card"));
            }
        }
        checkGlyphs(&home, theme + "-room");
        save(&home, QStringLiteral("room-%1").arg(theme));

        home.roomPage()->setGameRoomStatus(Widget_Spellingbee_Room::Countdown);
        QCoreApplication::processEvents();
        checkGlyphs(&home, theme + "-countdown");
        save(&home, QStringLiteral("countdown-%1").arg(theme));
        // Stopped once the picture is taken, so no countdown step fires while the notice is shown.
        home.roomPage()->countdownTimer()->stop();

        // Declared after home, so it is destroyed before the window it was given.
        Dialog_Invitation notice(&home);
        notice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notice));
        checkGlyphs(&notice, theme + "-notice");
        save(&notice, QStringLiteral("notice-%1").arg(theme));
    }
};

int main(int argc, char **argv)
{
    // The application must exist before any widget and outlive the test object, which is why it is
    // declared first. qExec() returns the number of failures, so the exit code is 0 only when
    // nothing failed.
    QApplication app(argc, argv);
    TestSpellingBeeScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_spellingbeescreens.moc"
