// Screenshots of the ranking list, compact panel, tab and banner over a
// window, and of the result and level-change cards, in the light and dark
// themes, with a glyph check of every text shown.
#include "RankTestSupport.h"
#include "support/WindowKit.h"

#include "db/CInkfarnDb.h"
#include "manager/CPublicManager.h"
#include "ui/common/CQssManager.h"
#include "ui/spellingbee/Dialog_PromotionMedal.h"
#include "ui/spellingbee/Dialog_SpellingBee_Result.h"
#include "ui/spellingbee/Widget_SpellingBee_EndSonn.h"
#include "ui/spellingbee/Widget_SpellingBee_Hide.h"
#include "ui/spellingbee/Widget_SpellingBee_Rank.h"
#include "ui/spellingbee/Widget_SpellingBee_RankList.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QTest>
#include <QTranslator>

using namespace ranktest;

namespace {
// Points at the directory on main's stack so the test slots can reach it. It is valid only while
// main runs.
QTemporaryDir *g_root = nullptr;
// Messages gathered by collectWarnings. render empties the list at the start of each theme and
// requires it to be empty at the end.
QStringList g_problems;

// A plain function, as qInstallMessageHandler takes a function pointer, so it keeps its results in
// a file-level list. Warnings and worse are stored; debug and info messages are dropped.
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_problems << message;
}

// Checks the text one UTF-16 unit at a time and stops at the first one the font lacks, which is
// put in missing. On success missing is left as it was.
bool hasGlyphs(const QFont &font, const QString &text, QString *missing)
{
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        // Either answer is enough: a character is reported only if both the raw font and the
        // font's metrics lack it.
        if (!raw.supportsCharacter(c) && !QFontMetrics(font).inFont(c)) {
            *missing = QString(c);
            return false;
        }
    }
    return true;
}

// Looks at labels and buttons that would show if root were shown, so hidden parts may hold
// anything. A failed check returns from this helper, not from its caller.
void checkGlyphs(QWidget *root)
{
    QString missing;
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (label->isVisibleTo(root) && !label->text().isEmpty())
            QVERIFY2(hasGlyphs(label->font(), label->text(), &missing),
                     qPrintable(label->objectName() + ": no glyph for " + missing));
    }
    for (QPushButton *button : root->findChildren<QPushButton *>()) {
        if (button->isVisibleTo(root) && !button->text().isEmpty())
            QVERIFY2(hasGlyphs(button->font(), button->text(), &missing),
                     qPrintable(button->objectName() + ": no glyph for " + missing));
    }
}

// Samples every second pixel in both directions, so the result is a lower bound on the colours in
// the picture. That is enough to tell a drawn widget from a blank one.
int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}
} // namespace

class TestSpellingBeeRankScreens : public QObject
{
    Q_OBJECT
private:
    // Lies in the system's temporary directory rather than under g_root, so the pictures are still
    // there after the run.
    QString m_outDir;

private slots:
    void initTestCase()
    {
        QVERIFY(CInkfarnDb::getInstance()->init());
        CQssManager::getInstance()->loadCompiledThemes();
        installLevels(g_root->path());
        // The same number is given to the third entry of the ranking in render, so the list holds
        // a row for the signed-in author.
        CPublicManager::getInstance()->authorInfo().uid = 31;
        const QString head = g_root->path() + "/head.png";
        QVERIFY(writePicture(head, QColor(230, 160, 60), 120));
        CPublicManager::getInstance()->authorInfo().localHeadImg = head;
        m_outDir = QDir::temp().filePath("inkfarn-spellingbee-rank-screens");
        QDir().mkpath(m_outDir);
    }

    void render_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("name");
        QTest::newRow("light") << int(Style_Light) << "light";
        QTest::newRow("dark") << int(Style_Dark) << "dark";
        QTest::newRow("green") << int(Style_Green) << "green";
        QTest::newRow("geek") << int(Style_Geek) << "geek";
    }
    // Runs once per theme: builds the panels and cards under the message handler, saves a picture
    // of each, then fails on any warning that was gathered.
    void render()
    {
        QFETCH(int, style);
        QFETCH(QString, name);
        g_problems.clear();
        // Installed before the theme is applied, so complaints about its style sheet are caught as
        // well as those from building the widgets.
        QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        CQssManager::getInstance()->setStyle(style);

        QWidget window;
        window.setObjectName("shot_window");
        // The id selector keeps the background on the window itself; a bare rule would pass down
        // to the child widgets. The three themes other than light share the dark colour.
        window.setStyleSheet(style == Style_Light ? "#shot_window{background:#FBFBFB;}"
                                                  : "#shot_window{background:#2B2D31;}");
        const double s = DPIAdapter::getInstance()->getScale();  // the figures' places at this scale
        window.resize(int(760 * s), int(760 * s));
        auto *list = new Widget_SpellingBee_RankList(windowKit().placement, &window);
        QJsonArray ranking;
        const QStringList nicks{"墨客", "夜雨听风", "青衫", "执笔人", "南山", "旧梦", "云水", "长歌"};
        // The third argument falls by 97 a row: 980, 883, 786 and so on down to 301. The author's
        // row, i = 2, gets 786, the same figure the compact panel and the winner's card are given.
        for (int i = 0; i < nicks.size(); ++i)
            ranking.append(entry(i == 2 ? 31 : 100 + i, nicks.at(i), 980 - i * 97, QString(), 1 + i * 4));
        list->setRankInfo("03:15", 3000, ranking);
        list->setGeometry(int(520 * s), int(20 * s), list->width(), int(720 * s));
        auto *compact = new Widget_SpellingBee_Rank(&window);
        compact->setRankInfo("03:15", 2);
        compact->setWordNum(786);
        compact->move(int(20 * s), int(20 * s));
        auto *tab = new Widget_SpellingBee_Hide(&window);
        tab->move(int(20 * s), int(80 * s));
        auto *banner = new Widget_SpellingBee_EndSonn(&window);
        banner->move(int(300 * s), int(160 * s));
        window.show();
        banner->showEndSonn();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        Dialog_SpellingBee_Result winner(nullptr, 342, 12, 3, {0, 786, "03:15"});
        Dialog_SpellingBee_Result loser(nullptr, 280, 2, 3, {5, 123, "03:15"});
        Dialog_PromotionMedal medal(nullptr);
        medal.setLevelChange(true, 3, 4);
        winner.show();
        loser.show();
        medal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&winner));
        QVERIFY(QTest::qWaitForWindowExposed(&medal));
        QCoreApplication::processEvents();

        // Holds pointers to widgets on this function's stack, so none may be moved into a narrower
        // scope than the loop below.
        const QList<QPair<QString, QWidget *>> shots{{"panels", &window}, {"result-winner", &winner},
                                                     {"result-loser", &loser}, {"promotion", &medal}};
        for (const auto &shot : shots) {
            checkGlyphs(shot.second);
            const QImage image = shot.second->grab().toImage();
            // The scale is part of the name, for example panels-light-1.png, so runs at different
            // scales do not overwrite each other.
            const QString file = QDir(m_outDir).filePath(
                QStringLiteral("%1-%2-%3.png").arg(shot.first, name).arg(DPIAdapter::getInstance()->getScale()));
            QVERIFY(image.save(file));
            qInfo("screenshot: %s", qPrintable(file));
            QVERIFY2(colourCount(image) > 6, qPrintable(shot.first));
        }
        qInstallMessageHandler(previous);
        QVERIFY2(g_problems.isEmpty(), qPrintable(g_problems.join("\n")));
    }
};

int main(int argc, char **argv)
{
    // Declared before the application and the test, so it is destroyed after them and its files
    // last as long as they do.
    QTemporaryDir root;
    g_root = &root;
    chooseScale(root.path(), argv[0]);
    QApplication app(argc, argv);
    QTranslator catalogue;
    // The catalogue has to be installed before any widget is built, since texts are looked up as
    // they are set. Without it the program ends with 1 and runs no test.
    if (!catalogue.load(QStringLiteral(":/res/client.qm")))
        return 1;
    QApplication::installTranslator(&catalogue);
    TestSpellingBeeRankScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_spellingbeerankscreens.moc"
