#include <QtTest>

#include <QTemporaryDir>
#include <QTextEdit>

#include "CreationFixture.h"
#include "support/Waits.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookModelOps.h"
#include "manager/CBookJobManager.h"
#include "ui/app/CUiWindows.h"
#include "ui/common/CTabButton.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/Widget_Creation_Top.h"

using namespace creationtest;

// A chapter shown in a tab is deleted for good (the road of a hard delete and
// of the synchronisation's delete change): the release road runs, the record
// is freed, and pressing and renaming the tabs afterwards never reaches it.
// Run under valgrind as well.
class TestCreationRelease : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        CCommonHelper::setDataRoot(m_root.path());
        QVERIFY(CInkfarnDb::getInstance()->init());
    }
    void init() { resetAll(); }
    void cleanupTestCase() { resetAll(); }

    void freedChapter_data()
    {
        QTest::addColumn<int>("freed");
        QTest::newRow("current tab") << 3;
        QTest::newRow("other tab") << 1;
        QTest::newRow("middle tab") << 2;
    }
    void freedChapter()
    {
        QFETCH(int, freed);
        CUiManager *ui = CUiManager::getInstance();
        T_Book *book = makeBook(1, QStringLiteral("长篇"));
        for (int i = 1; i <= 4; ++i)
            makeChapter(book, i, QStringLiteral("第%1章").arg(i));
        book->lastEditChapterId = 99;
        ui->windows().showCreation(book);
        Widget_Creation *window = ui->windows().creation();
        Widget_Creation_Top *top = window->getTopWidget();
        for (int i = 1; i <= 3; ++i)
            ui->editor().refreshChapter(book, book->getChapter(i));

        T_Chapter *chapter = book->getChapter(freed);
        emit CBookJobManager::getInstance()->chapterReleasing(book, chapter);
        book->removeChapter(freed);
        QVERIFY(!book->getChapter(freed));
        for (CTabButton *tab : top->tabs())
            QVERIFY(Widget_Creation_Top::chapterIdOf(tab) != freed);

        // Press every tab still shown, rename everything, and wait for the
        // delayed tree selection.
        for (CTabButton *tab : top->tabs()) {
            if (tab->isVisibleTo(top))
                QTest::mouseClick(tab, Qt::LeftButton);
            QVERIFY(waits::pastTimersOf(Widget_Creation_Top::kTabSelectDelayMs));  // the delayed tree selection
        }
        for (int i = 1; i <= 4; ++i)
            ui->editor().renameChapterTab(i, QStringLiteral("改名%1").arg(i));
        ui->editor().refreshChapter(book, book->getChapter(4));
        QVERIFY(waits::pastTimersOf(Widget_Creation_Top::kTabSelectDelayMs));
        for (CTabButton *tab : top->tabs()) {
            QVERIFY(Widget_Creation_Top::chapterIdOf(tab) != freed);
            if (!tab->isVisibleTo(top))
                QVERIFY(!tab->chapter());
        }
        T_Chapter *shown = window->getContentWidget()->getCurrentChapter();
        QVERIFY(!shown || book->chapterList.contains(shown));
    }
};

QTEST_MAIN(TestCreationRelease)
#include "tst_creationrelease.moc"
