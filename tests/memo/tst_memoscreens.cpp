// Screenshots of the note list with light and dark notes and of open note
// windows with the palette, in the light and dark themes, with a glyph check.
#include <QtTest>

#include "support/ScreenShots.h"
#include "support/WindowKit.h"
#include "support/DisplayScale.h"

#include "common/CCommonHelper.h"
#include "manager/CPublicManager.h"
#include "records/MemoRecords.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/common/CTextEdit.h"
#include "ui/creation/memo/CMemoListSortModel.h"
#include "ui/creation/memo/MemoColorPallet.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/creation/memo/MemoItemWidget.h"
#include "ui/creation/memo/MemoListWidget.h"
#include "ui_MemoItemWidget.h"
#include "ui_MemoListWidget.h"

#include <QLabel>
#include <QListView>
#include <QProcess>
#include <QStandardPaths>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTranslator>

namespace {
// The order of the rows matters: initTestCase() gives each entry a later time than the one before,
// so the last entry is the newest and comes first in the list. The dark note, second here,
// therefore sits in row 2 of four. screens() counts on four notes and on that row, so a change
// here has to be followed there.
const struct {
    const char *text;
    const char *colour;
} kNotes[] = {
    {"第三章要写出雨夜里的追逐，节奏要快。", "#FDF1DB"},
    {"人物表：沈青，十七岁，说话慢。\n林舟，总在笑。\n老掌柜，知道秘密。\n还有一个没有名字的少年。", "#4F4F4F"},
    {"伏笔：第五章的那把旧伞。", "#CFECFF"},
    {"明天更新两章。", "#FEE1DD"},
};
} // namespace

// Qt Test runs initTestCase() first and then the other private slots in the order of their
// declaration, taking a slot named with _data as the table for its namesake. The notes and
// singletons are set up once and shared by the cases, so a case that changes them has to put them
// back.
class TestMemoScreens : public QObject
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
        // A second run takes the display scale 1.5 (the sheets are assembled
        // at the scale the process starts with).
        const QByteArray wanted = qgetenv("INKFARN_TEST_DPI_SCALE");
        if (!wanted.isEmpty()) {
            useDisplayScale(wanted.toDouble());
            m_suffix = QStringLiteral("-%1").arg(wanted.toDouble());
        }
        // Loaded only after the scale block above, since a scale set later would not reach sheets
        // already assembled.
        CQssManager::getInstance()->loadCompiledThemes();
        MemoItemManager::getInstance()->setWindowKit(windowKit());
        m_outDir = QDir::temp().filePath(QStringLiteral("inkfarn-memo-screens"));
        QVERIFY(QDir().mkpath(m_outDir));
        // Both counters step before use: the notes get the local ids 9001 to 9004 and the times
        // 1700003600 to 1700014400, an hour apart. Distinct times leave the sorted list only one
        // possible order.
        int localId = 9000;
        int time = 1700000000;
        for (const auto &note : kNotes) {
            TC_Memo_Add request;
            request.custom.localMemoId = ++localId;
            request.content = QString::fromUtf8(note.text);
            request.color = QString::fromLatin1(note.colour);
            request.update_time = time += 3600;
            QVERIFY(CPublicManager::getInstance()->addMemo(request));
        }
    }

    void screens_data() { screenshots::themeRows(true); }

    // With no notes the list says so, in every theme.
    void emptyListScreens_data() { screenshots::themeRows(true); }
    void emptyListScreens()
    {
        QFETCH(int, style);
        QFETCH(QString, name);
        CQssManager::getInstance()->setStyle(style);
        QList<T_Memo *> &notes = CPublicManager::getInstance()->memoList();
        const QList<T_Memo *> kept = notes;
        notes.clear();
        // clear() drops the pointers and leaves the notes themselves alive, so putting the copied
        // list back is enough. The guard also runs when a failed QVERIFY returns early. It is
        // declared before the widget, so the widget is destroyed first and never sees the notes
        // return.
        const auto restore = qScopeGuard([&notes, kept]() { notes = kept; });
        MemoListWidget list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        screenshots::settle(&list);
        auto *hint = list.findChild<QLabel *>(QStringLiteral("labelEmpty"));
        QVERIFY(hint && hint->isVisible());
        QString missing;
        QVERIFY2(screenshots::hasGlyphs(hint->font(), hint->text(), &missing), qPrintable(missing));
        QVERIFY(hint->heightForWidth(hint->width()) <= hint->height());
        QVERIFY(list.grab().toImage().save(QDir(m_outDir).filePath(QStringLiteral("memo-list-empty-%1%2.png").arg(name, m_suffix))));
    }

    void screens()
    {
        QFETCH(int, style);
        QFETCH(QString, name);
        CQssManager::getInstance()->setStyle(style);
        MemoListWidget list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        screenshots::settle(&list);
        QCOMPARE(list.form()->listView->model()->rowCount(), 4);
        const QImage listShot = list.grab().toImage();
        QVERIFY(listShot.save(QDir(m_outDir).filePath(QStringLiteral("memo-list-%1%2.png").arg(name, m_suffix))));
        QString missing;
        QVERIFY2(screenshots::hasGlyphs(list.form()->labelTitle->font(), list.form()->labelTitle->text(), &missing),
                 qPrintable(missing));
        // The dark card is on the screen in its colour.
        const QModelIndex dark = list.sortModel()->index(2, 0);
        const QRect card = list.form()->listView->visualRect(dark);
        // visualRect() answers in the viewport's coordinates, while the picture is of the whole
        // list widget, so the point is mapped across. It lies at half the card's width, 6 pixels
        // below its top edge.
        const QPoint inCard = list.form()->listView->viewport()->mapTo(&list, card.topLeft() + QPoint(card.width() / 2, 6));
        QCOMPARE(listShot.pixelColor(inCard), QColor("#4F4F4F"));

        // memoList() holds the newest note first: pass 0 takes index 3, the first entry of kNotes,
        // which is light, and pass 1 takes index 2, the dark second entry.
        for (int i : {0, 1}) {
            MemoItemWidget window(windowKit().toasts, windowKit().editor);
            window.setMemo(CPublicManager::getInstance()->memoList().at(3 - i));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.openPallet();
            // The palette need not be on the screen when openPallet() returns, so this polls while
            // events are processed. The pointer is tested first because it may still be null.
            QTRY_VERIFY(window.pallet() && window.pallet()->isVisible());
            screenshots::settle(window.pallet());
            QVERIFY2(screenshots::hasGlyphs(window.form()->textEdit->font(), window.form()->textEdit->toPlainText(), &missing),
                     qPrintable(missing));
            const QString suffix = i == 0 ? QStringLiteral("light-note") : QStringLiteral("dark-note");
            const QImage windowShot = window.grab().toImage();
            QVERIFY(windowShot.save(
                QDir(m_outDir).filePath(QStringLiteral("memo-window-%1-%2%3.png").arg(suffix, name, m_suffix))));
            const QImage palletShot = window.pallet()->grab().toImage();
            QVERIFY(palletShot.save(QDir(m_outDir).filePath(QStringLiteral("memo-pallet-%1%2.png").arg(name, m_suffix))));
            // The note's text and the palette's swatches are drawn.
            QVERIFY2(screenshots::pictureFault(windowShot, 3, window.size()).isEmpty(), qPrintable(suffix));
            QVERIFY2(screenshots::pictureFault(palletShot, 4, window.pallet()->size()).isEmpty(), qPrintable(name));
            window.pallet()->close();
        }
    }

    // One real drag on the virtual display, by the pointer itself: a press on
    // the newest card, a move away from the list and a release there. The
    // note opens in its own window under the release point, held at the
    // drag picture's hot spot.
    void realDragOpensTheNoteWhereItIsReleased()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is needed to move the real pointer");
        CQssManager::getInstance()->setStyle(Style_Light);
        MemoListWidget list;
        list.move(40, 40);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QListView *view = list.form()->listView;
        QTRY_COMPARE(view->model()->rowCount(), 4);
        const QModelIndex card = list.sortModel()->index(0, 0);
        const int localId = card.data().value<T_Memo>().localId;
        QVERIFY(localId > 0);
        QVERIFY(!MemoItemManager::getInstance()->isOpen(localId));

        const QPoint press = view->viewport()->mapToGlobal(view->visualRect(card).center());
        const QPoint release = list.frameGeometry().topRight() + QPoint(260, 180);
        const auto at = [](const QPoint &p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
        QStringList gesture{QStringLiteral("mousemove")};
        gesture << at(press) << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mousedown")
                << QStringLiteral("1");
        // The first step of 4 by 4 pixels is already past the 3 pixels at which the list starts a
        // drag; the later ones are moves within the running drag and end exactly on the release
        // point. With the pauses the whole gesture takes about 1.2 seconds.
        for (const QPoint &step : {press + QPoint(4, 4), press + QPoint(40, 20), release - QPoint(20, 10), release})
            gesture << QStringLiteral("sleep") << QStringLiteral("0.15") << QStringLiteral("mousemove") << at(step);
        gesture << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
        QProcess pointer;
        // start() returns at once, as it must: the drag runs in this process's event loop while
        // xdotool moves the pointer from its own process. A blocking call here would keep the list
        // from handling the press.
        pointer.start(QStringLiteral("xdotool"), gesture);
        QVERIFY(pointer.waitForStarted());

        QTRY_VERIFY_WITH_TIMEOUT(MemoItemManager::getInstance()->isOpen(localId), 15000);
        // The gesture may have ended while the wait above ran the event loop:
        // waitForFinished is false for a process that has already finished.
        QVERIFY(pointer.state() == QProcess::NotRunning || pointer.waitForFinished(10000));
        QCOMPARE(pointer.exitCode(), 0);
        MemoItemWidget *window = MemoItemManager::getInstance()->windowOf(localId);
        QVERIFY(window);
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(window->memo()->localId, localId);
        QCOMPARE(QCursor::pos(), release);
        // The window's middle is under the pointer and its top edge lies kHotSpotY above it: a
        // window 324 wide released at x = 700 starts at 700 - 162 = 538.
        QCOMPARE(window->pos(), release - QPoint(window->width() / 2, MemoListWidget::kHotSpotY));
        // Leave no note window behind for the next case.
        MemoItemManager::getInstance()->closeAll();
        QTRY_VERIFY(!MemoItemManager::getInstance()->isOpen(localId));
    }

    void everyPictureLoads()
    {
        const QStringList pictures{
            ":/res/skin/light/memo/btn_up.png", ":/res/skin/light/memo/btn_down.png",
            ":/res/skin/common/memo/add_light.png", ":/res/skin/common/memo/add_dark.png",
            ":/res/skin/common/memo/close_light.png", ":/res/skin/common/memo/close_dark.png",
            ":/res/skin/common/memo/pin_light.png", ":/res/skin/common/memo/pin_dark.png",
            ":/res/skin/common/memo/palette.png", ":/res/skin/common/memo/pallet_bg.png",
            ":/res/skin/light/search/btnLeft.png", ":/res/skin/dark/search/btnRight_hover.png"};
        // A QPixmap made from a path that is absent or can't be decoded is simply null, with no
        // exception, so each one is tested and a failure prints its path.
        for (const QString &path : pictures)
            QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
        for (const char *theme : {"light", "dark", "green", "geek"}) {
            for (const char *name : {"add", "add_hover", "sort", "sort_checked"}) {
                const QString path = QStringLiteral(":/res/skin/%1/memo/%2.png").arg(theme, name);
                QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
            }
        }
    }

private:
    QTemporaryDir m_root;
    // installTranslator() doesn't take ownership, so the translator is a member and lives as long
    // as the cases.
    QTranslator m_catalogue;
    QString m_outDir;
    QString m_suffix;  // the display scale in the pictures' names, other than 1
};

// The moc include has to follow because the Q_OBJECT class is declared in this .cpp and not in a
// header.
QTEST_MAIN(TestMemoScreens)
#include "tst_memoscreens.moc"
