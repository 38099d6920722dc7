// Screenshots of the find-and-replace bar over a chapter with its matches
// painted, and of both pages of the sensitive-word window, in the light and
// dark themes, with a glyph check of every text shown.
#include <QtTest>

#include "support/ScreenShots.h"
#include "support/WindowKit.h"

#include "common/CCommonHelper.h"
#include "common/CSensitiveWordEngine.h"
#include "manager/CPublicManager.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/search/Dialog_Search.h"
#include "ui/creation/search/Widget_SensitiveWords.h"
#include "ui_Dialog_Search.h"
#include "ui_Widget_SensitiveWords.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTranslator>
#include <QVBoxLayout>

namespace {
const QString kText = QStringLiteral(
    "　　风从山口吹来，吹过河面，吹进小镇的每一条巷子。\n"
    "　　她站在风里，听见远处的钟声一下一下敲着。\n"
    "　　“起风了。”少年说，“风停了我们就走。”");

// Every text of the window shown has its glyphs.
void checkGlyphs(QWidget *root, const QString &name)
{
    const screenshots::TextCheck texts = screenshots::checkTexts(root);
    QVERIFY2(texts.fault.isEmpty(), qPrintable(name + ": " + texts.fault));
}
} // namespace

class TestSearchScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        CCommonHelper::setDataRoot(m_root.path());
        QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
        QCoreApplication::installTranslator(&m_catalogue);
        CUiManager::getInstance()->initFont();
        CQssManager::getInstance()->loadCompiledThemes();
        m_outDir = QDir::temp().filePath(QStringLiteral("inkfarn-search-screens"));
        QVERIFY(QDir().mkpath(m_outDir));
    }

    void themes_data() { screenshots::themeRows(); }

    void searchBarOverPaintedMatches_data() { themes_data(); }
    void searchBarOverPaintedMatches()
    {
        QFETCH(int, style);
        QFETCH(QString, name);
        CQssManager::getInstance()->setStyle(style);
        CPublicManager *model = CPublicManager::getInstance();
        model->creationConf() = T_CreationConf();
        model->creationConf().fontFamily = CCommonHelper::systemChineseFontFamily();

        QWidget window;
        window.setObjectName(QStringLiteral("Widget_Creation"));
        window.resize(1000, 560);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *content = new Widget_Creation_Content(&window);
        content->setWindowKit(windowKit());
        layout->addWidget(content);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        content->setEditorText(kText, false);
        QTextCursor cursor = content->getTextEdit()->textCursor();
        content->openSearch(cursor);
        Dialog_Search *bar = content->searchBar();
        QVERIFY(QTest::qWaitForWindowExposed(bar));
        bar->form()->lineEditSearch->setText(QStringLiteral("风"));
        content->searchText(QStringLiteral("风"));
        content->searchStep(2);
        QCOMPARE(content->matchEnds().size(), 4);
        screenshots::settle(&window);

        const QImage editor = window.grab().toImage();
        const QImage barShot = bar->grab().toImage();
        QVERIFY(editor.save(QDir(m_outDir).filePath(QStringLiteral("search-editor-%1.png").arg(name))));
        QVERIFY(barShot.save(QDir(m_outDir).filePath(QStringLiteral("search-bar-%1.png").arg(name))));
        QCOMPARE(barShot.size(), bar->size());
        QVERIFY2(screenshots::pictureFault(barShot, 10).isEmpty(), qPrintable(name));
        checkGlyphs(bar, name);

        // The current match's paint is on the screen: find its blue around the match.
        Creation_TextEdit *edit = content->getTextEdit();
        QTextCursor at(edit->document());
        at.setPosition(content->matchEnds().at(1) - 1);
        const QRect rect = edit->cursorRect(at).translated(edit->viewport()->mapTo(&window, QPoint()));
        bool blue = false;
        for (int x = rect.left(); x < rect.left() + 30 && !blue; ++x) {
            for (int y = rect.top(); y <= rect.bottom() && !blue; ++y)
                blue = editor.pixelColor(x, y) == QColor(52, 112, 255);
        }
        QVERIFY2(blue, qPrintable(name));
    }

    void sensitiveWordPages_data() { themes_data(); }
    void sensitiveWordPages()
    {
        QFETCH(int, style);
        QFETCH(QString, name);
        CQssManager::getInstance()->setStyle(style);
        CPublicManager::getInstance()->sensitiveWordEngine()->setCustomWords(QStringLiteral("仙侠、魔头、禁词"));
        CPublicManager::getInstance()->systemConf().sensitiveStatus = 3;
        QWidget owner;
        Widget_SensitiveWords window(windowKit().editor, &owner);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        screenshots::settle(&window);
        checkGlyphs(&window, name);
        const QImage settingShot = window.grab().toImage();
        QVERIFY(settingShot.save(QDir(m_outDir).filePath(QStringLiteral("sensitive-setting-%1.png").arg(name))));
        QVERIFY2(screenshots::pictureFault(settingShot, 10, window.size()).isEmpty(), qPrintable(name));
        window.form()->btnConfirm->click();
        QCOMPARE(window.form()->stackedWidget->currentWidget(), window.form()->pageResult);
        screenshots::settle(&window);
        checkGlyphs(&window, name);
        const QImage resultShot = window.grab().toImage();
        QVERIFY(resultShot.save(QDir(m_outDir).filePath(QStringLiteral("sensitive-result-%1.png").arg(name))));
        QVERIFY2(screenshots::pictureFault(resultShot, 10, window.size()).isEmpty(), qPrintable(name));
        QVERIFY(resultShot != settingShot);
    }

private:
    QTemporaryDir m_root;
    QTranslator m_catalogue;
    QString m_outDir;
};

QTEST_MAIN(TestSearchScreens)
#include "tst_searchscreens.moc"
