// Sticky notes on the screen: the note windows' manager, the floating note
// window, the colour palette, the note list with its models and the card
// painter, against a real store and the local service on loopback.
#include <QLabel>
#include <QtTest>

#include "BookJobsServiceSession.h"
#include "support/WindowKit.h"
#include "support/DisplayScale.h"
#include "support/ScriptedHttpServer.h"
#include "support/StoreQueries.h"

#include "common/DPIAdapter.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobManager.h"
#include "manager/CMemoManager.h"
#include "manager/CPublicManager.h"
#include "ui/app/CUiManager.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CTextEdit.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/creation/memo/CMemoListDelegate.h"
#include "ui/creation/memo/CMemoListModel.h"
#include "ui/creation/memo/CMemoListSortModel.h"
#include "ui/creation/memo/MemoColorPallet.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/creation/memo/MemoItemWidget.h"
#include "ui/creation/memo/MemoListWidget.h"
#include "ui_MemoColorPallet.h"
#include "ui_MemoItemWidget.h"
#include "ui_MemoListWidget.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QDrag>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTranslator>

using StoreQueries::count;
using StoreQueries::scalar;

namespace {
// Filled by keepLog() from the end of initTestCase() on. noNoteTextInTheLog() empties it before it
// starts, so it judges only messages of its own.
QStringList g_log;
QtMessageHandler g_previous = nullptr;

void keepLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_log << message;
    if (g_previous)
        g_previous(type, context, message);
}

int memoRows()
{
    return count(QStringLiteral("select count(*) from tb_memo"));
}

// Counts the queued jobs of one type. The cases below meet 3002 when a note is created, 3003 when
// the author deletes one and 3007 when its content is edited.
int jobs(int type)
{
    return count(QStringLiteral("select count(*) from tb_job where jobType = ?"), {type});
}


// Sends a press and a release for each UTF-16 unit, so the widget sees its text change once per
// character, as with real typing. The key is Key_unknown because Chinese characters have no key
// code; the widget takes the text that the event carries. A character outside the basic plane
// would arrive as two halves.
void typeInto(QWidget *widget, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// sendEvent() delivers at once, so the window's reaction to the event is complete when this
// returns. No real focus moves, which makes the helper independent of whether the window system
// has activated the window.
void focusOut(QWidget *widget)
{
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(widget, &out);
}
} // namespace

// Each case, and each row of a _data table, runs between init() and cleanup(), while the store,
// the service process and the signed-in author are set up once and shared. What a case changes in
// the singletons beyond windows, notes, jobs and the memo count it has to restore itself.
class TestMemoWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void colourTable();
    void newWindowColourFollowsTheCount_data();
    void newWindowColourFollowsTheCount();
    void firstTextCreatesOneNote();
    void editsWaitForFocusOut();
    void colourChosenInAnEmptyWindowIsTheNotesColour();
    void darkAndLightObjectNames_data();
    void darkAndLightObjectNames();
    void pasteKeepsTenThousand();
    void contextMenuEnables();
    void pinToggle();
    void closingADirtyWindowSavesIt();
    void failedSaveKeepsTheDirtyFlag();
    void palettePlace_data();
    void palettePlace();
    void palette();
    void closeAllAndIsOpen();
    void removals_data();
    void removals();
    void modelsThroughEveryChange();
    void emptyListSaysSo();
    void sortedDeleteTakesTheOldest();
    void typingMovesTheCardToTheTop();
    void dragAndDoubleClick();
    void cardSizes_data();
    void cardSizes();
    void cardPixels();
    void deleteThroughTheMenu_data();
    void deleteThroughTheMenu();
    void noNoteTextInTheLog();

private:
    MemoItemWidget *newNote(const QString &text);
    T_Memo *addNote(const QString &text, const QString &colour, int time);

    QTemporaryDir m_root;
    QTemporaryDir m_serviceData;
    CLocalServiceProcess m_service;
    QTranslator m_catalogue;
    CPublicManager *m_model = CPublicManager::getInstance();
    MemoItemManager *m_manager = nullptr;
    int m_uid = 0;
    // Returned for each dialog that CModalRunner is asked to run; in deleteThroughTheMenu() 0
    // confirms and 1 cancels.
    int m_answer = 0;
    QStringList m_questions;
};

// The steps build on each other: the data root is changed before the store is initialised, the
// service has to run before its address can be written to the settings, and both have to be in
// place before the sign-in.
void TestMemoWindows::initTestCase()
{
    QVERIFY(m_root.isValid() && m_serviceData.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(m_service.start(m_serviceData.path()));
    writeServiceSettings(m_service.baseUrl(), 3000);
    QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&m_catalogue);
    QVERIFY(CInkfarnDb::getInstance()->init());
    CBookJobManager::getInstance();
    m_manager = MemoItemManager::getInstance();
    m_manager->setWindowKit(windowKit());
    m_uid = signInOnLocalService(m_service, QStringLiteral("13900000127"));
    QVERIFY2(m_uid > 0, qPrintable(QString::number(m_uid)));
    g_previous = qInstallMessageHandler(keepLog);
}

void TestMemoWindows::init()
{
    m_questions.clear();
    m_answer = 0;
    // No dialog waits for a user: the handler returns the answer and keeps the text of message
    // boxes for the case to check. It captures this and reads m_answer when called, so a case may
    // change the answer after init() has run.
    CModalRunner::setHandler([this](QDialog *dialog) {
        if (auto *box = qobject_cast<ZuMessageBox *>(dialog))
            m_questions << box->text();
        return m_answer;
    });
    // The count picks the colour of a new window, so zero starts each case from the first entry of
    // the colour table.
    m_model->systemConf().memoCount = 0;
}

// Windows go first, then the list, then the notes, so that no widget is left showing a note that
// is being removed. The queue is emptied after the deletes because they may add jobs of their own,
// which would upset the counts of the next case.
void TestMemoWindows::cleanup()
{
    m_manager->closeAll();
    // Windows closed above may be waiting for a deferred delete, which would otherwise run only in
    // a later event loop; this carries it out now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_manager->listWidget();
    // Every note goes, as the author's deletes would.
    const QList<T_Memo *> memos = m_model->memoList();
    // The loop walks a copy of the list, because memoDel() takes each note out of memoList() while
    // the loop runs.
    for (T_Memo *memo : memos) {
        TC_Memo_Del request;
        request.custom.localMemoId = memo->localId;
        request.custom.memoId = memo->memoId;
        request.custom.syn = 1;
        QVERIFY(CJobManager::getInstance()->memoDel(request));
    }
    QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("delete from tb_job"));
    // Drops the runner set by dragAndDoubleClick(), whose lambda holds a reference to a local list
    // that is gone by now.
    MemoListWidget::setDragRunner(nullptr);
}

void TestMemoWindows::cleanupTestCase()
{
    qInstallMessageHandler(g_previous);
    CModalRunner::clearHandler();
    m_service.stop();
}

// Makes a note the way an author does. The first character creates it and stores just that
// character; further ones wait in memory and leave the window dirty. For "初稿" the store holds "初"
// until the editor loses focus. An empty text creates no note, so the window would have none to
// give.
MemoItemWidget *TestMemoWindows::newNote(const QString &text)
{
    MemoItemWidget *window = m_manager->creatItemWidget();
    typeInto(window->form()->textEdit, text);
    return window;
}

// Adds a note without a window and with a chosen time, which decides its place in the sorted list.
// memoAdd() fills in the request's localMemoId, which then finds the note in the model. The result
// is null when the add fails; callers use the pointer without deleting it, and must not use it
// once the note is removed.
T_Memo *TestMemoWindows::addNote(const QString &text, const QString &colour, int time)
{
    TC_Memo_Add request;
    request.custom.jobType = JobType::MemoAdd;
    request.content = text;
    request.color = colour;
    request.update_time = time;
    if (!CJobManager::getInstance()->memoAdd(request))
        return nullptr;
    T_Memo *memo = m_model->getMemoByLocalId(request.custom.localMemoId);
    m_manager->memoAdded(0);
    return memo;
}

// ---- manager --------------------------------------------------------------------------

void TestMemoWindows::colourTable()
{
    QCOMPARE(m_manager->colourAt(0), QStringLiteral("#FDF1DB"));
    QCOMPARE(m_manager->colourAt(3), QStringLiteral("#CFECFF"));
    QCOMPARE(m_manager->colourAt(5), QStringLiteral("#4F4F4F"));
    // The table has the indices 0 to 5. An index on either side of it gives an empty string, and
    // the search for a colour compares case, so the same colour in small letters is not found.
    QCOMPARE(m_manager->colourAt(6), QString());
    QCOMPARE(m_manager->colourAt(-1), QString());
    QCOMPARE(m_manager->indexOfColour(QStringLiteral("#EAE2FE")), 4);
    QCOMPARE(m_manager->indexOfColour(QStringLiteral("#eae2fe")), -1);
}

void TestMemoWindows::newWindowColourFollowsTheCount_data()
{
    QTest::addColumn<int>("memoCount");
    QTest::addColumn<QString>("colour");
    // The expected colours follow the count's remainder by six: 12 gives 0, the first entry, and
    // 11 gives 5, the dark one. In C++ the remainder of -1 is -1, which is outside the table and
    // yields an empty colour.
    QTest::newRow("12") << 12 << "#FDF1DB";
    QTest::newRow("11") << 11 << "#4F4F4F";
    QTest::newRow("negative") << -1 << "";
}

void TestMemoWindows::newWindowColourFollowsTheCount()
{
    QFETCH(int, memoCount);
    QFETCH(QString, colour);
    m_model->systemConf().memoCount = memoCount;
    MemoItemWidget *window = m_manager->creatItemWidget();
    QCOMPARE(window->color(), colour);
    QVERIFY(window->isVisible());
    QCOMPARE(window->objectName(), QStringLiteral("memoItemWidget"));
    QVERIFY(window->windowFlags() & Qt::Dialog);
    QCOMPARE(window->form()->textEdit->objectName(),
             colour == QLatin1String("#4F4F4F") ? QStringLiteral("textEditDark") : QStringLiteral("textEditLight"));
    QVERIFY(!window->form()->btnDing->isVisibleTo(window));
    QVERIFY(!window->form()->labelBookName->isVisibleTo(window));
    QCOMPARE(window->minimumSize(), QSize(324, 324));
}

// ---- note window ---------------------------------------------------------------------

void TestMemoWindows::firstTextCreatesOneNote()
{
    const int rows = memoRows();
    MemoItemWidget *window = m_manager->creatItemWidget();
    // Setting an empty text in an empty editor makes no note, so the row counted below comes from
    // the space: a blank counts as text. Clearing it again does not take the note back.
    window->form()->textEdit->setPlainText(QString());
    typeInto(window->form()->textEdit, QStringLiteral(" "));
    window->form()->textEdit->clear();
    QCOMPARE(memoRows(), rows + 1);  // the space made the note
    m_manager->closeAll();

    MemoItemWidget *empty = m_manager->creatItemWidget();
    empty->form()->textEdit->setPlainText(QStringLiteral("x"));
    empty->form()->textEdit->clear();
    const int after = memoRows();
    // Earlier windows of this case may have left creation jobs in the queue; with the queue
    // emptied, jobs(3002) counts the fresh window alone.
    QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("delete from tb_job"));
    MemoItemWidget *fresh = m_manager->creatItemWidget();
    fresh->form()->textEdit->clear();
    QCOMPARE(memoRows(), after);
    typeInto(fresh->form()->textEdit, QStringLiteral("记"));
    QCOMPARE(memoRows(), after + 1);
    QCOMPARE(jobs(3002), 1);
    // Two more characters add neither a row nor a creation job; they only change the content in
    // memory. The note is at the front of memoList() as the newest.
    typeInto(fresh->form()->textEdit, QStringLiteral("一笔"));
    QCOMPARE(memoRows(), after + 1);
    QCOMPARE(jobs(3002), 1);
    QVERIFY(fresh->memo());
    QCOMPARE(fresh->memo()->content, QStringLiteral("记一笔"));
    QCOMPARE(m_model->memoList().first(), fresh->memo());
}

void TestMemoWindows::editsWaitForFocusOut()
{
    MemoItemWidget *window = newNote(QStringLiteral("初稿"));
    T_Memo *memo = window->memo();
    QVERIFY(memo);
    QTRY_VERIFY_WITH_TIMEOUT(memo->memoId > 0, 10000);  // the service named it
    // Every queued job has had its answer (not only the note's): what the
    // typing adds is counted from an empty queue.
    QTRY_COMPARE_WITH_TIMEOUT(count(QStringLiteral("select count(*) from tb_job")), 0, 10000);
    typeInto(window->form()->textEdit, QStringLiteral("再改"));
    QVERIFY(window->isDirty());
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job")), 0);
    // Stored as created by the first character; the rest waits in memory.
    QCOMPARE(scalar(QStringLiteral("select content from tb_memo where localId = ?"), {memo->localId}).toString(),
             QStringLiteral("初"));
    focusOut(window->form()->textEdit);
    QVERIFY(!window->isDirty());
    QCOMPARE(scalar(QStringLiteral("select content from tb_memo where localId = ?"), {memo->localId}).toString(),
             QStringLiteral("初稿再改"));
    const QString pending =
        scalar(QStringLiteral("select content from tb_job where jobType = 3007 and localMemoId = ?"), {memo->localId})
            .toString();
    QVERIFY2(pending.contains(QStringLiteral("content")), qPrintable(pending));
    QCOMPARE(jobs(3007), 1);
}

void TestMemoWindows::colourChosenInAnEmptyWindowIsTheNotesColour()
{
    MemoItemWidget *window = m_manager->creatItemWidget();
    window->openPallet();
    QTRY_VERIFY(window->pallet() && window->pallet()->isVisible());
    // The buttons count from 1 and the colour table from 0: btnColor_3 is index 2 and btnColor_6
    // is index 5, the dark colour. With no note yet, the window holds the choice until the first
    // character creates a note with it.
    window->pallet()->form()->btnColor_3->click();
    QCOMPARE(window->color(), QStringLiteral("#DAF6F4"));
    QVERIFY(window->pallet()->isVisible());
    typeInto(window->form()->textEdit, QStringLiteral("蓝"));
    QVERIFY(window->memo());
    QCOMPARE(window->memo()->color, QStringLiteral("#DAF6F4"));
    QCOMPARE(scalar(QStringLiteral("select color from tb_memo where localId = ?"), {window->memo()->localId})
                 .toString(),
             QStringLiteral("#DAF6F4"));
    // A colour chosen for an existing note is stored with it.
    window->pallet()->form()->btnColor_6->click();
    QCOMPARE(window->memo()->color, QStringLiteral("#4F4F4F"));
    QCOMPARE(window->form()->btnClose->objectName(), QStringLiteral("btnCloseDark"));
}

void TestMemoWindows::darkAndLightObjectNames_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("dark") << "#4F4F4F" << "Dark";
    QTest::newRow("table") << "#FEE1DD" << "Light";
    // Only #4F4F4F counts as dark. #123456 looks dark too, but it is not in the table, so it takes
    // the Light names.
    QTest::newRow("outside the table") << "#123456" << "Light";
}

void TestMemoWindows::darkAndLightObjectNames()
{
    QFETCH(QString, colour);
    QFETCH(QString, suffix);
    MemoItemWidget window(windowKit().toasts, windowKit().editor);
    window.setColor(QStringLiteral("#4F4F4F"));
    window.setColor(QStringLiteral("#FDF1DB"));
    window.setColor(colour);
    Ui::MemoItemWidget *form = window.form();
    QCOMPARE(form->btnAddMemo->objectName(), "btnAddMemo" + suffix);
    QCOMPARE(form->btnDing->objectName(), "btnDing" + suffix);
    QCOMPARE(form->textEdit->objectName(), "textEdit" + suffix);
    QCOMPARE(form->btnClose->objectName(), "btnClose" + suffix);
    QCOMPARE(form->labelBookName->objectName(), "labelMemo" + suffix);
    QCOMPARE(form->labelChapterName->objectName(), "labelMemo" + suffix);
    QCOMPARE(window.styleSheet(), QStringLiteral("#MemoItemWidget_Bg{background:%1;}").arg(colour));
}

void TestMemoWindows::pasteKeepsTenThousand()
{
    MemoItemWidget *window = newNote(QStringLiteral("头尾"));
    CTextEdit *edit = window->form()->textEdit;
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(1);
    edit->setTextCursor(cursor);
    // The two characters and the 10001 pasted ones make 10003, three over the limit of 10000. The
    // three just before the cursor are removed, which are one x, the y and the z, so 9998 x remain
    // between the first and the last character.
    QGuiApplication::clipboard()->setText(QString(9999, QLatin1Char('x')) + QStringLiteral("yz"));
    edit->paste();
    const QString text = edit->toPlainText();
    QCOMPARE(text.size(), 10000);
    // The overflow just before the cursor went: the tail of the paste.
    QVERIFY(text.startsWith(QStringLiteral("头x")));
    QVERIFY(text.endsWith(QStringLiteral("x尾")));
    QCOMPARE(window->memo()->content, text);
}

void TestMemoWindows::contextMenuEnables()
{
    MemoItemWidget *window = newNote(QStringLiteral("可以剪切"));
    CTextEdit *edit = window->form()->textEdit;
    QList<QStringList> seen;
    // Each menu is noted as its labels, with + for an enabled action and - for a disabled one.
    // Returning null chooses nothing, so the editor's text is left as it was.
    CModalRunner::setMenuHandler([&seen](QMenu *menu, const QPoint &) -> QAction * {
        QStringList state;
        for (QAction *action : menu->actions())
            state << action->text() + (action->isEnabled() ? "+" : "-");
        seen << state;
        return nullptr;
    });
    QGuiApplication::clipboard()->clear();
    emit edit->customContextMenuRequested(QPoint(5, 5));
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    QGuiApplication::clipboard()->setText(QStringLiteral("贴"));
    emit edit->customContextMenuRequested(QPoint(5, 5));
    // The lambda refers to the local list seen, so it must not stay installed beyond this case.
    CModalRunner::setMenuHandler(nullptr);
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.at(0), (QStringList{"剪切-", "复制-", "粘贴-"}));
    QCOMPARE(seen.at(1), (QStringList{"剪切+", "复制+", "粘贴+"}));
    // Cut copies the selection as plain text and removes it.
    QAction *cut = window->contextMenu()->actions().at(0);
    cut->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("可以"));
    QCOMPARE(edit->toPlainText(), QStringLiteral("剪切"));
}

void TestMemoWindows::pinToggle()
{
    MemoItemWidget *window = newNote(QStringLiteral("钉住"));
    T_Memo *memo = window->memo();
    T_UserConf &conf = m_model->userConf();
    // The numbers only have to be recognisable: pinning copies the current book and chapter ids
    // into the note, and unpinning sets its chapter to 0. Both are reset at the end because the
    // configuration is shared by the cases.
    conf.curLocalBookId = 71;
    conf.curLocalChapterId = 72;
    QVERIFY(!window->currentDing());
    window->toggleDing();
    QCOMPARE(memo->localBookId, 71);
    QCOMPARE(memo->localChapterId, 72);
    QVERIFY(window->currentDing());
    window->toggleDing();
    QCOMPARE(memo->localChapterId, 0);
    QVERIFY(!window->currentDing());
    conf.curLocalBookId = 0;
    conf.curLocalChapterId = 0;
}

void TestMemoWindows::closingADirtyWindowSavesIt()
{
    MemoItemWidget *window = newNote(QStringLiteral("关"));
    // Copied before the close, after which neither the window nor its note pointer should be used.
    const int localId = window->memo()->localId;
    typeInto(window->form()->textEdit, QStringLiteral("窗前"));
    QVERIFY(window->isDirty());
    window->close();
    QCOMPARE(scalar(QStringLiteral("select content from tb_memo where localId = ?"), {localId}).toString(),
             QStringLiteral("关窗前"));
    QVERIFY(!m_manager->isOpen(localId));
}

void TestMemoWindows::failedSaveKeepsTheDirtyFlag()
{
    MemoItemWidget *window = newNote(QStringLiteral("存"));
    const int localId = window->memo()->localId;
    typeInto(window->form()->textEdit, QStringLiteral("不进"));
    // A save that fails (as a full disk would make it).
    auto &operations = CJobManager::getInstance()->operations();
    const auto save = operations.memoEditContent;
    // The save operation is replaced for just one focus-out and put back before the checks, so a
    // failing check can't leave the stub in place for later cases.
    operations.memoEditContent = [](TC_Memo_Edit &) { return false; };
    focusOut(window->form()->textEdit);
    operations.memoEditContent = save;
    QVERIFY(window->isDirty());
    QCOMPARE(scalar(QStringLiteral("select content from tb_memo where localId = ?"), {localId}).toString(),
             QStringLiteral("存"));
    focusOut(window->form()->textEdit);  // the next focus-out tries again
    QVERIFY(!window->isDirty());
    QCOMPARE(scalar(QStringLiteral("select content from tb_memo where localId = ?"), {localId}).toString(),
             QStringLiteral("存不进"));
}

void TestMemoWindows::palettePlace_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

void TestMemoWindows::palettePlace()
{
    QFETCH(double, scale);
    useDisplayScale(scale);
    MemoItemWidget *window = m_manager->creatItemWidget();
    window->move(200, 150);
    window->openPallet();
    QTRY_VERIFY(window->pallet() && window->pallet()->isVisible());
    QPushButton *button = window->form()->btnColorPallet;
    const QPoint global = button->mapToGlobal(QPoint(0, 0));
    // The palette keeps its fixed size; only the lift above the button's
    // lower edge follows the scale.
    QCOMPARE(window->pallet()->size(), QSize(234, 80));
    // Across, the palette's middle lies on the button's right edge: with a button 30 wide it
    // starts (234 - 60) / 2 = 87 left of the button, and 87 + 30 is half of 234. Down, it starts
    // 80 - 20 = 60 below the button's top at scale 1 and 80 - 30 = 50 below it at scale 1.5.
    QCOMPARE(window->pallet()->pos(),
             QPoint(global.x() - (234 - 2 * button->width()) / 2, global.y() + 80 - int(20 * scale)));
    window->pallet()->close();
    QVERIFY(!window->form()->btnColorPallet->isChecked());
    useDisplayScale(1.0);
}

// ---- palette ---------------------------------------------------------------------------

void TestMemoWindows::palette()
{
    QWidget owner;
    owner.show();
    MemoColorPallet pallet(&owner);
    QCOMPARE(pallet.size(), QSize(234, 80));
    QVERIFY(pallet.windowFlags() & Qt::Popup);
    pallet.setCurrentColor(QStringLiteral("#CFECFF"));
    QVERIFY(pallet.form()->btnColor_4->isChecked());
    // A colour without a button leaves the earlier choice checked instead of clearing it.
    pallet.setCurrentColor(QStringLiteral("#ABCDEF"));
    QVERIFY(pallet.form()->btnColor_4->isChecked());
    QSignalSpy chosen(&pallet, &MemoColorPallet::sig_color);
    pallet.show();
    pallet.form()->btnColor_6->click();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toString(), QStringLiteral("#4F4F4F"));
    // A click reports the colour once and leaves the popup open, so another colour can be tried.
    QVERIFY(pallet.isVisible());
    QVERIFY(pallet.form()->btnColor_6->isChecked() && !pallet.form()->btnColor_4->isChecked());
}

// ---- manager: windows and removals ------------------------------------------------------

void TestMemoWindows::closeAllAndIsOpen()
{
    MemoItemWidget *a = newNote(QStringLiteral("甲"));
    newNote(QStringLiteral("乙"));
    const int localId = a->memo()->localId;
    QVERIFY(m_manager->isOpen(localId));
    const int notes = m_model->memoList().size();
    m_manager->closeAll();
    QVERIFY(m_manager->openWindows().isEmpty());
    QVERIFY(!m_manager->isOpen(localId));
    QCOMPARE(m_model->memoList().size(), notes);
    QVERIFY(m_model->getMemoByLocalId(localId));
}

void TestMemoWindows::removals_data()
{
    QTest::addColumn<bool>("withList");
    QTest::addColumn<bool>("fromSync");
    QTest::newRow("synchronised, no list") << false << true;
    QTest::newRow("synchronised, list") << true << true;
    QTest::newRow("author, no list") << false << false;
    QTest::newRow("author, list") << true << false;
}

void TestMemoWindows::removals()
{
    QFETCH(bool, withList);
    QFETCH(bool, fromSync);
    T_Memo *keep = addNote(QStringLiteral("留下"), QStringLiteral("#FDF1DB"), 100);
    T_Memo *gone = addNote(QStringLiteral("要删"), QStringLiteral("#FDF1DB"), 200);
    QVERIFY(keep && gone);
    const int localId = gone->localId;
    // Known to the service, so the author's delete has to reach it.
    QTRY_VERIFY_WITH_TIMEOUT(gone->memoId > 0 && keep->memoId > 0, 10000);
    if (withList)
        m_manager->showList(nullptr, nullptr);
    // An open window on the note about to go, to show that either kind of removal closes it.
    MemoItemWidget *window = m_manager->creatItemWidget();
    window->setMemo(gone);
    QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("delete from tb_job"));
    const int row = m_model->getMemoRow(localId);
    // The author's delete names a row of the sorted list (newest first: 0).
    CMemoManager::getInstance()->views().memoRemoved(fromSync ? row : 0, localId, fromSync);
    QVERIFY(!m_model->getMemoByLocalId(localId));
    QVERIFY(m_model->getMemoByLocalId(keep->localId));
    QCOMPARE(count(QStringLiteral("select count(*) from tb_memo where localId = ?"), {localId}), 0);
    // A synchronised delete comes from the service and must not be sent back, so it queues
    // nothing; the author's delete queues one job. The queue was emptied just before, so the
    // notes' creation is not counted.
    QCOMPARE(jobs(3003), fromSync ? 0 : 1);
    QVERIFY(!m_manager->isOpen(localId));
    if (withList)
        QCOMPARE(m_manager->listWidget()->listModel()->rowCount(), m_model->memoList().size());
}

// ---- list -------------------------------------------------------------------------------------

void TestMemoWindows::modelsThroughEveryChange()
{
    addNote(QStringLiteral("旧"), QStringLiteral("#FDF1DB"), 100);
    m_manager->showList(nullptr, nullptr);
    MemoListWidget *list = m_manager->listWidget();
    // The testers watch the signals of the model and the proxy until the end of the case. In Fatal
    // mode a wrong row announcement aborts the run at the step that caused it.
    QAbstractItemModelTester modelTester(list->listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester proxyTester(list->sortModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    MemoItemWidget *window = newNote(QStringLiteral("新"));  // creation
    QCOMPARE(list->listModel()->rowCount(), m_model->memoList().size());
    typeInto(window->form()->textEdit, QStringLiteral("改"));  // text change
    T_Memo *synced = addNote(QStringLiteral("同步删"), QStringLiteral("#CFECFF"), 300);
    m_manager->memoRemoved(m_model->getMemoRow(synced->localId), synced->localId, true);  // synchronised delete
    QCOMPARE(list->listModel()->rowCount(), m_model->memoList().size());
    // A refused delete: nothing announced, the row stays.
    QCOMPARE(list->listModel()->removeMemoRow(99, false), false);
    const int rows = list->listModel()->rowCount();
    const int uid = m_model->authorInfo().uid;
    // Row 0 exists, so here it is the notes manager that refuses, unlike row 99 above, which is
    // out of range. The author is put back at once, since the delete further down has to work.
    m_model->authorInfo().uid = 0;  // the notes manager refuses without an author
    QCOMPARE(list->listModel()->removeMemoRow(0, false), false);
    m_model->authorInfo().uid = uid;
    QCOMPARE(list->listModel()->rowCount(), rows);
    m_manager->memoRemoved(0, list->sortModel()->index(0, 0).data().value<T_Memo>().localId, false);  // author's
    QCOMPARE(list->listModel()->rowCount(), rows - 1);
    QCOMPARE(list->sortModel()->rowCount(), rows - 1);
}

// An empty list tells the author there are no notes, and how to write one.
void TestMemoWindows::emptyListSaysSo()
{
    m_manager->showList(nullptr, nullptr);
    MemoListWidget *list = m_manager->listWidget();
    auto *hint = list->findChild<QLabel *>(QStringLiteral("labelEmpty"));
    QVERIFY(hint);
    QVERIFY(hint->isVisible() && !list->form()->listView->isVisible());
    QCOMPARE(hint->text(), QStringLiteral("还没有便签，点左上角的 + 写一张"));

    // The window follows the sorted model: one note swaps the hint for the view, and removing it
    // swaps them back.
    newNote(QStringLiteral("第一张"));
    QCOMPARE(list->sortModel()->rowCount(), 1);
    QVERIFY(!hint->isVisible() && list->form()->listView->isVisible());

    m_manager->memoRemoved(0, list->sortModel()->index(0, 0).data().value<T_Memo>().localId, false);
    QCOMPARE(list->sortModel()->rowCount(), 0);
    QVERIFY(hint->isVisible() && !list->form()->listView->isVisible());
}

void TestMemoWindows::sortedDeleteTakesTheOldest()
{
    T_Memo *oldest = addNote(QStringLiteral("最早"), QStringLiteral("#FDF1DB"), 100);
    addNote(QStringLiteral("其次"), QStringLiteral("#FDF1DB"), 200);
    addNote(QStringLiteral("最新"), QStringLiteral("#FDF1DB"), 300);
    const int oldestId = oldest->localId;
    m_manager->showList(nullptr, nullptr);
    MemoListWidget *list = m_manager->listWidget();
    list->form()->btnSort->click();
    QVERIFY(list->form()->btnSort->isChecked());
    QCOMPARE(list->sortModel()->index(0, 0).data().value<T_Memo>().localId, oldestId);
    // Row 0 is a row of the sorted list, now oldest first. In memoList() the same note is last, at
    // index 2, so the row has to be mapped; taken unmapped it would delete the newest note.
    m_manager->memoRemoved(0, oldestId, false);
    QVERIFY(!m_model->getMemoByLocalId(oldestId));
    QCOMPARE(list->sortModel()->index(0, 0).data().value<T_Memo>().content, QStringLiteral("其次"));
    // Closed and shown again: the same window, the same order.
    list->form()->btnClose->click();
    QVERIFY(!list->isVisible());
    m_manager->showList(nullptr, nullptr);
    QCOMPARE(m_manager->listWidget(), list);
    QVERIFY(list->isVisible() && list->form()->btnSort->isChecked());
}

void TestMemoWindows::typingMovesTheCardToTheTop()
{
    T_Memo *old = addNote(QStringLiteral("老"), QStringLiteral("#FDF1DB"), 100);
    addNote(QStringLiteral("新"), QStringLiteral("#FDF1DB"), 200);
    m_manager->showList(nullptr, nullptr);
    MemoListWidget *list = m_manager->listWidget();
    QCOMPARE(list->sortModel()->index(0, 0).data().value<T_Memo>().content, QStringLiteral("新"));
    MemoItemWidget *window = m_manager->creatItemWidget();
    window->setMemo(old);
    // The cursor goes to the end so that the typed character follows the old text. The edit gives
    // the note a new time in place of 100, which puts it above the one with 200.
    window->form()->textEdit->moveCursor(QTextCursor::End);
    typeInto(window->form()->textEdit, QStringLiteral("友"));
    QCOMPARE(list->sortModel()->index(0, 0).data().value<T_Memo>().content, QStringLiteral("老友"));
}

void TestMemoWindows::dragAndDoubleClick()
{
    T_Memo *memo = addNote(QStringLiteral("拖出去"), QStringLiteral("#EAE2FE"), 100);
    m_manager->showList(nullptr, nullptr);
    MemoListWidget *list = m_manager->listWidget();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QListView *view = list->form()->listView;
    QWidget *viewport = view->viewport();
    const QRect card = view->visualRect(list->sortModel()->index(0, 0));
    QVERIFY(card.isValid());
    QList<QDrag *> drags;
    // The runner only collects the drag, so no nested drag loop starts and the case can look at
    // the object afterwards.
    MemoListWidget::setDragRunner([&drags](QDrag *drag) { drags << drag; });

    // A press in the gap below the card, then a move: nothing.
    const QPoint gap(card.center().x(), card.bottom() - 3);
    QTest::mousePress(viewport, Qt::LeftButton, {}, gap);
    QTest::mouseMove(viewport, gap + QPoint(10, 0));
    // Built by hand so that it carries the held left button. It ends on the card, 20 pixels above
    // the press, and still starts no drag: the place of the press decides.
    QMouseEvent moveInGap(QEvent::MouseMove, gap + QPoint(10, -20), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &moveInGap);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, gap);
    QVERIFY(drags.isEmpty());

    // On the card: 2 px starts nothing, 3 px a drag.
    const QPoint on = card.center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, on);
    QTest::mousePress(viewport, Qt::LeftButton, {}, on);  // the filter sees this press's mark
    QMouseEvent two(QEvent::MouseMove, on + QPoint(1, 1), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &two);
    QVERIFY(drags.isEmpty());
    // The distance is the sum of both axes: (1, 1) makes 2 and (2, 1) makes 3, although the
    // straight line is only about 2.2.
    QMouseEvent three(QEvent::MouseMove, on + QPoint(2, 1), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &three);
    QCOMPARE(drags.size(), 1);
    QDrag *drag = drags.first();
    QCOMPARE(drag->mimeData()->data(QStringLiteral("inkfarn/mime")), QByteArray::number(memo->localId));
    QCOMPARE(drag->hotSpot(), QPoint(drag->pixmap().width() / 2, 23));
    const QImage picture = drag->pixmap().toImage();
    QCOMPARE(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 178);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, on);
    QVERIFY(m_manager->isOpen(memo->localId));
    QVERIFY(m_manager->windowOf(memo->localId)->isVisible());
    QCOMPARE(list->listModel()->rowCount(), 1);

    // The note has a window: neither a drag nor a double-click opens another.
    QTest::mousePress(viewport, Qt::LeftButton, {}, on);
    // Five pixels on each axis are well past the threshold, so only the open window can be what
    // stops the drag.
    QMouseEvent again(QEvent::MouseMove, on + QPoint(5, 5), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &again);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, on);
    QCOMPARE(drags.size(), 1);
    QCOMPARE(m_manager->openWindows().size(), 1);

    // Closed, a double-click opens it centred.
    m_manager->windowOf(memo->localId)->close();
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, on);
    QVERIFY(m_manager->isOpen(memo->localId));
    QCOMPARE(m_manager->openWindows().size(), 1);
}

// ---- cards --------------------------------------------------------------------------------------

void TestMemoWindows::cardSizes_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

void TestMemoWindows::cardSizes()
{
    QFETCH(double, scale);
    addNote(QStringLiteral("短"), QStringLiteral("#FDF1DB"), 300);
    addNote(QStringLiteral("一\n二\n三\n四"), QStringLiteral("#FDF1DB"), 200);
    addNote(QStringLiteral("甲\n乙\n丙\n丁\n戊"), QStringLiteral("#FDF1DB"), 100);
    m_manager->showList(nullptr, nullptr);
    MemoListWidget *list = m_manager->listWidget();
    CMemoListDelegate *delegate = list->delegate();
    delegate->setScale(scale);
    QListView *view = list->form()->listView;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 300, 100);
    // Measured with the delegate's own font and the text width of a card 300 wide: 300 - 34 = 266
    // at scale 1 and 300 - 51 = 249 at 1.5. The short card's expected height is this line plus 58
    // or 87.
    const int line = QFontMetrics(delegate->textFont())
                         .boundingRect(QRect(0, 0, 300 - int(34 * scale), 1000),
                                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, QStringLiteral("短"))
                         .height();
    auto height = [&](int row) { return delegate->sizeHint(option, list->sortModel()->index(row, 0)).height(); };
    QCOMPARE(height(0), int(58 * scale) + line);
    QCOMPARE(height(1), int(112 * scale));
    QCOMPARE(height(2), int(112 * scale));

    const QModelIndex four = list->sortModel()->index(1, 0);
    const QModelIndex five = list->sortModel()->index(2, 0);
    // Sends the press straight to the delegate, at the middle of the expand area. The cell is
    // asked for on each call, because cards change height as they open and close.
    auto pressExpand = [&](const QModelIndex &index) {
        QStyleOptionViewItem cell;
        cell.rect = view->visualRect(index);
        const QPoint at = CMemoListDelegate::expandRect(cell.rect).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, {});
        delegate->editorEvent(&press, list->sortModel(), cell, index);
    };
    pressExpand(four);
    QCOMPARE(height(1), int(228 * scale));
    pressExpand(four);
    QCOMPARE(height(1), int(112 * scale));
    // Only one of the two cards stays open: opening the five-line card folds the four-line one
    // back to its collapsed height, 112 at scale 1 and 168 at 1.5.
    pressExpand(four);
    pressExpand(five);
    QCOMPARE(height(2), int(228 * scale));
    QCOMPARE(height(1), int(112 * scale));
    delegate->setScale(1.0);
}

void TestMemoWindows::cardPixels()
{
    addNote(QStringLiteral("亮色"), QStringLiteral("#FDF1DB"), 1700000000);
    addNote(QStringLiteral("暗色便签"), QStringLiteral("#4F4F4F"), 1700000100);
    addNote(QStringLiteral("表外"), QStringLiteral("#11AA55"), 1700000200);
    m_manager->showList(nullptr, nullptr);
    CMemoListDelegate *delegate = m_manager->listWidget()->delegate();
    QSortFilterProxyModel *sorted = m_manager->listWidget()->sortModel();
    // Rows are newest first, the reverse of the order of adding. A colour outside the table is
    // painted as it is, with the text colour of the light notes.
    const struct {
        int row;
        QColor card;
        QColor text;
    } cases[] = {{0, QColor("#11AA55"), QColor("#212121")},
                 {1, QColor("#4F4F4F"), QColor("#B9BFCC")},
                 {2, QColor("#FDF1DB"), QColor("#212121")}};
    for (const auto &c : cases) {
        QImage image(300, 112, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        {
            // The painter has to be destroyed before the image is read, which the block takes care
            // of.
            QPainter painter(&image);
            delegate->paint(&painter, option, sorted->index(c.row, 0));
        }
        QCOMPARE(image.pixelColor(150, 8), c.card);
        bool textSeen = false;
        // Antialiased glyphs may have few pixels in the pure text colour, so the area where the
        // text begins is searched until one matches exactly.
        for (int x = 12; x < 60 && !textSeen; ++x) {
            for (int y = 16; y < 40 && !textSeen; ++y)
                textSeen = image.pixelColor(x, y) == c.text;
        }
        QVERIFY2(textSeen, qPrintable(c.card.name()));
    }
    const T_Memo memo = sorted->index(2, 0).data().value<T_Memo>();
    QCOMPARE(QDateTime::fromSecsSinceEpoch(memo.updateTime).toString(QStringLiteral("yyyy/MM/dd hh:mm")).size(), 16);
}

void TestMemoWindows::deleteThroughTheMenu_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("oldestFirst");
    QTest::newRow("cancel") << 1 << false;
    QTest::newRow("confirm") << 0 << false;
    QTest::newRow("confirm, oldest first") << 0 << true;
}

void TestMemoWindows::deleteThroughTheMenu()
{
    QFETCH(int, answer);
    QFETCH(bool, oldestFirst);
    addNote(QStringLiteral("第一"), QStringLiteral("#FDF1DB"), 100);
    addNote(QStringLiteral("第二"), QStringLiteral("#FDF1DB"), 200);
    m_manager->showList(nullptr, nullptr);
    MemoListWidget *list = m_manager->listWidget();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    if (oldestFirst)
        list->form()->btnSort->click();
    QListView *view = list->form()->listView;
    // Row 1 is the note of time 100 when the newest leads and the note of time 200 when the oldest
    // does, so the two confirming rows of the table delete different notes. The target is kept by
    // value for the checks after the delete.
    const QModelIndex second = list->sortModel()->index(1, 0);
    const T_Memo target = second.data().value<T_Memo>();
    m_answer = answer;
    CModalRunner::setMenuHandler([](QMenu *menu, const QPoint &) { return menu->actions().value(0); });
    const QPoint at = view->visualRect(second).center();
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
    CModalRunner::setMenuHandler(nullptr);
    // The question is asked exactly once whatever the answer; only 0 lets the delete go on.
    QCOMPARE(m_questions, QStringList{QStringLiteral("确定要删除当前便签吗？")});
    QCOMPARE(bool(m_model->getMemoByLocalId(target.localId)), answer != 0);
    QCOMPARE(m_model->memoList().size(), answer == 0 ? 1 : 2);
}

void TestMemoWindows::noNoteTextInTheLog()
{
    g_log.clear();
    const QString secret = QStringLiteral("秘密的便签文字");
    MemoItemWidget *window = newNote(secret);
    typeInto(window->form()->textEdit, QStringLiteral("续"));
    focusOut(window->form()->textEdit);
    window->openPallet();
    QTRY_VERIFY(window->pallet() && window->pallet()->isVisible());
    window->pallet()->form()->btnColor_2->click();
    // The three entries have to be there, or the search below would pass on an empty log. It looks
    // for the first two characters of the text, so even a shortened note would be caught.
    QVERIFY(g_log.join(QLatin1Char('\n')).contains(QStringLiteral("Create Memo")));
    QVERIFY(g_log.join(QLatin1Char('\n')).contains(QStringLiteral("saveMemo")));
    QVERIFY(g_log.join(QLatin1Char('\n')).contains(QStringLiteral("memoColorEdit")));
    for (const QString &line : qAsConst(g_log))
        QVERIFY2(!line.contains(QStringLiteral("秘密")), qPrintable(line));
}

// QTEST_MAIN builds the QApplication before the test object, so it already exists when the members
// are constructed.
QTEST_MAIN(TestMemoWindows)
#include "tst_memowindows.moc"
