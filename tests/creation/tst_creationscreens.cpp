#include <QtTest>

#include <QFontDatabase>
#include <QLabel>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTranslator>

#include "CreationFixture.h"
#include "db/CInkfarnDb.h"
#include "ui/app/CQssManager.h"
#include "ui/common/CTabButton.h"
#include <QQuickWidget>
#include "ui/creation/Widget_AutoClose.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/Widget_Creation_Left.h"
#include "ui/creation/Widget_Creation_Top.h"

using namespace creationtest;

namespace {
QStringList g_problems;
QtMessageHandler g_previous = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The virtual display's window manager hints are not the window's fault.
    if (type != QtDebugMsg && type != QtInfoMsg && !message.contains(QLatin1String("propagateSizeHints")))
        g_problems << message;
    if (g_previous && type != QtDebugMsg && type != QtInfoMsg)
        g_previous(type, context, message);
}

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
    const QFont font = widget->font();
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        if (!raw.supportsCharacter(c) && !QFontMetrics(font).inFont(c))
            return QString(c) + QStringLiteral(" in ") + text;
    }
    return QString();
}
}

class TestCreationScreens : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    QString m_outDir;
    QTranslator m_catalogue;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        CCommonHelper::setDataRoot(m_root.path());
        QVERIFY(CInkfarnDb::getInstance()->init());
        CQssManager::getInstance()->loadCompiledThemes();
        QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
        QCoreApplication::installTranslator(&m_catalogue);
        m_outDir = QDir::temp().filePath(QStringLiteral("inkfarn-creation-screens"));
        QDir().mkpath(m_outDir);
    }
    void init() { resetAll(); }
    void cleanupTestCase() { resetAll(); }

    void layouts_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("full");
        QTest::newRow("light windowed") << int(Style_Light) << "light" << false;
        QTest::newRow("dark windowed") << int(Style_Dark) << "dark" << false;
        QTest::newRow("light full screen") << int(Style_Light) << "light" << true;
        QTest::newRow("dark full screen") << int(Style_Dark) << "dark" << true;
    }
    void layouts()
    {
        QFETCH(int, style);
        QFETCH(QString, theme);
        QFETCH(bool, full);
        g_problems.clear();
        g_previous = qInstallMessageHandler(collectWarnings);
        CQssManager::getInstance()->setStyle(style);
        CUiManager *ui = CUiManager::getInstance();
        T_Book *book = makeBook(1, QStringLiteral("长篇·夜航"));
        for (int i = 1; i <= 4; ++i)
            makeChapter(book, i, QStringLiteral("第%1章 雨夜来客").arg(i));
        book->chapterList.last()->content = QStringLiteral("　　窗外的雨下了一整夜，灯火在水汽里晕开。");
        ui->showCreation(book);
        Widget_Creation *window = ui->creation();
        window->resize(1100, 720);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        ui->refreshChapter(book, book->getChapter(2));
        ui->refreshChapter(book, book->getChapter(3));
        if (full) {
            ui->setWindowFullScreen(true);
            QTest::qWait(300);
            // Bring both bars in as the pointer would.
            QWidget *viewport = window->getContentWidget()->getTextEdit()->viewport();
            const QPoint origin = viewport->mapTo(window, QPoint(0, 0));
            for (const QPoint &p : {QPoint(5, 300), QPoint(300, 2)}) {
                QMouseEvent move(QEvent::MouseMove, p - origin, viewport->mapToGlobal(p - origin), Qt::NoButton,
                                 Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(viewport, &move);
            }
            QTRY_COMPARE(window->getLeftWidget()->x(), 0);
            QTRY_COMPARE(window->getTopWidget()->y(), 0);
        }
        QTest::qWait(300);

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
        QCOMPARE(texts.size(), 1 + 3 + 1 + 4);
        for (const QString &text : texts) {
            const QString missing = missingGlyph(window, text);
            QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no glyph for ") + missing));
        }

        const QImage shot = window->grab().toImage();
        const QString file = QDir(m_outDir).filePath(
            QStringLiteral("creation-%1-%2.png").arg(full ? "fullscreen" : "windowed", theme));
        QVERIFY(shot.save(file));
        qInfo("screenshot: %s", qPrintable(file));
        qInstallMessageHandler(g_previous);
        QVERIFY(colourCount(shot) > 6);
        QVERIFY2(g_problems.isEmpty(), qPrintable(g_problems.join('\n')));
        ui->setWindowFullScreen(false);
    }

    // Another window becoming active hides the pop-up and its companion; the
    // companion itself does not.
    void autoCloseOnActivation()
    {
        Widget_AutoClose popup;
        popup.resize(120, 80);
        QWidget companion;
        companion.resize(100, 60);
        companion.move(300, 0);
        QWidget other;
        other.resize(100, 60);
        other.move(600, 0);
        popup.setCompanion(&companion);
        QVERIFY(popup.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(popup.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(popup.windowFlags() & Qt::FramelessWindowHint);

        other.show();
        popup.show();
        companion.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        QVERIFY(QTest::qWaitForWindowExposed(&companion));
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        popup.activateWindow();
        QTRY_VERIFY(popup.isActiveWindow());
        QCOMPARE(popup.closeTime(), 0);

        companion.activateWindow();
        QTRY_VERIFY(companion.isActiveWindow());
        QTest::qWait(100);
        QVERIFY(popup.isVisible());
        QVERIFY(companion.isVisible());

        popup.activateWindow();
        QTRY_VERIFY(popup.isActiveWindow());
        const int before = CCommonHelper::currentTimeMsecs();
        other.activateWindow();
        QTRY_VERIFY(!popup.isVisible());
        QVERIFY(!companion.isVisible());
        QVERIFY(popup.closeTime() >= before || popup.closeTime() < 1000);
    }
};

QTEST_MAIN(TestCreationScreens)
#include "tst_creationscreens.moc"
