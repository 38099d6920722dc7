// Screenshots of the editor area with Chinese text, its status bar and a
// toast in the light and dark themes, with a glyph check of every text.
#include <QtTest>

#include "support/ScreenShots.h"
#include "support/WindowKit.h"

#include "common/CCommonHelper.h"
#include "common/TextRules.h"
#include "manager/CPublicManager.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/common/Widget_ClientTips.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/Widget_Creation_Bottom.h"
#include "ui/creation/Widget_Creation_Content.h"

#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTranslator>
#include <QVBoxLayout>

namespace {
// The four paragraphs each begin with two ideographic spaces, the indent that the editor gives new
// text. The constant is both the chapter shown and an entry in the glyph check, where comparing a
// text with it decides which font is tested.
const QString kText = QStringLiteral(
    "　　夜色沉沉，城门外的风裹着细雪，一阵紧似一阵。\n"
    "　　她把灯笼往高处举了举，照见石阶上一行浅浅的脚印，一直通到桥那头。\n"
    "　　“还要等多久？”身后的少年问。\n"
    "　　“等到天亮。”她说，“等到他回来为止。”");

// Rows of the picture that carry more than the background.
int inkedRows(const QImage &image, const QRect &area)
{
    // The pixel two steps in from the corner is taken as plain background. Ink at that point would
    // turn the test round and count empty rows, so the caller passes an area well inside the
    // editor.
    const QRgb background = image.pixel(area.left() + 2, area.top() + 2);
    int rows = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Sampling every second column is enough to find a stroke, and the break counts a row once
        // however much ink it has. QRect's right() and bottom() are inclusive, hence <=.
        for (int x = area.left(); x <= area.right(); x += 2) {
            if (image.pixel(x, y) != background) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}
}

class TestEditorScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The data root must point at the temporary directory before the managers below are first
        // used.
        CCommonHelper::setDataRoot(m_root.path());
        QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
        QCoreApplication::installTranslator(&m_catalogue);
        CUiManager::getInstance()->initFont();
        CQssManager::getInstance()->loadCompiledThemes();
        // The pictures go to the system's temporary directory, not to m_root, because
        // QTemporaryDir deletes its contents at the end and they are meant to be looked at after
        // the run.
        m_outDir = QDir::temp().filePath(QStringLiteral("inkfarn-editor-screens"));
        QVERIFY(QDir().mkpath(m_outDir));
    }

    void editor_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("scale");
        QTest::newRow("light") << int(Style_Light) << "light" << 1.0;
        QTest::newRow("dark") << int(Style_Dark) << "dark" << 1.0;
        QTest::newRow("light 1.5") << int(Style_Light) << "light-1.5" << 1.5;
    }

    void editor()
    {
        QFETCH(int, style);
        QFETCH(QString, name);
        QFETCH(double, scale);
        CQssManager::getInstance()->setStyle(style);
        CPublicManager *model = CPublicManager::getInstance();
        model->creationConf() = T_CreationConf();
        model->creationConf().isFocusing = 0;
        model->creationConf().fontFamily = CCommonHelper::systemChineseFontFamily();
        T_WritingState &state = model->writingState();
        state = T_WritingState();
        state.lastWordCount = TextRules::countWords(kText);
        state.speed = 1860;
        // 3725 seconds are 1 h 2 min 5 s, the "01:02:05" looked for in the status bar below.
        state.typingSeconds = 3725;
        state.freeSeconds = 95;
        state.bookMoney = 30;

        QWidget window;
        window.setObjectName(QStringLiteral("Widget_Creation"));
        window.resize(int(1100 * scale), int(640 * scale));
        auto *layout = new QVBoxLayout(&window);
        // Without margins the content starts at the window's origin; the editor's rectangle is
        // later applied to the window's picture with no offset.
        layout->setContentsMargins(0, 0, 0, 0);
        auto *content = new Widget_Creation_Content(&window);
        content->setWindowKit(windowKit());
        content->setScale(scale);
        layout->addWidget(content);
        // Created after the content, so as a later sibling it is stacked above it and shows in the
        // picture.
        auto *tips = new Widget_ClientTips(&window);
        tips->setScale(scale);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        content->setEditorText(kText, false);
        content->statusBar()->refresh(true, 10);
        tips->showTip(QStringLiteral("章节已保存"), 1, 1000);
        screenshots::settle(&window);

        QStringList texts{kText, tips->text()};
        for (QLabel *label : content->statusBar()->findChildren<QLabel *>()) {
            // A hidden label does not appear in the picture, so its text is left out of the check.
            if (label->isVisibleTo(content->statusBar()))
                texts << label->text();
        }
        texts << content->statusBar()->findChild<QPushButton *>(QStringLiteral("btn_setMoney"))->text();
        QString missing;
        for (const QString &text : texts) {
            // The chapter is tested with the editor's font; the toast and the labels are tested
            // with the status bar's.
            const QFont font = text == kText ? content->getTextEdit()->font() : content->statusBar()->font();
            QVERIFY2(screenshots::hasGlyphs(font, text, &missing), qPrintable(name + ": no glyph for " + missing + " in " + text));
        }
        QVERIFY(texts.contains(QStringLiteral("输入：01:02:05")));
        QVERIFY(texts.contains(QStringLiteral("输入速度：1860字/时")));

        const QImage shot = window.grab().toImage();
        const QString file = QDir(m_outDir).filePath(QStringLiteral("editor-%1.png").arg(name));
        QVERIFY(shot.save(file));
        qInfo("screenshot: %s", qPrintable(file));
        QVERIFY2(screenshots::pictureFault(shot, 10, window.size()).isEmpty(), qPrintable(name));
        // The text is drawn: many rows of the editor carry ink.
        const QRect editorArea = content->getTextEdit()->geometry().adjusted(20, 20, -20, -20);
        QVERIFY(inkedRows(shot, editorArea) > 40);
        // The toast's top edge is 66 at scale 1.5 too, so this offset does not grow with the
        // scale.
        QCOMPARE(tips->y(), 66);
    }

private:
    QTemporaryDir m_root;
    QTranslator m_catalogue;
    QString m_outDir;
};

QTEST_MAIN(TestEditorScreens)
#include "tst_editorscreens.moc"
