// Dialogs that keep a chapter, a volume or a book while their own event loop
// runs. The loop really runs (CModalRunner's loop scene); inside it another
// computer of the same author deletes the record on the local service and a
// download synchronisation applies that, freeing the record; then the
// author clicks in the dialog. Nothing freed is read (run under valgrind or
// a sanitizer build to see it), and the author is told.
#include <QtTest>

#include "support/WindowKit.h"
#include "ToolsFixture.h"
#include "CServiceClient.h"
#include "support/LocalServiceSession.h"

#include "manager/CSynDataManager.h"
#include "outline/COutlineController.h"
#include "ui/bookshelf/CBookRecycleModel.h"
#include "ui/bookshelf/Dialog_BookRecycle.h"
#include "ui/bookshelf/Widget_BookShelfList.h"
#include "ui/app/CUiWindows.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/creation/memo/CMemoListModel.h"
#include "ui/creation/memo/CMemoListSortModel.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/creation/memo/MemoListWidget.h"
#include "ui_MemoListWidget.h"
#include "ui/creation/Widget_Creation_Left.h"
#include "ui/creation/Widget_RecycleBin.h"
#include "ui/timemachine/Dialog_TimeMachine.h"
#include "volume/CBookChapterModel.h"
#include "volume/CBookVolumeController.h"
#include "volume/CBookVolumeModel.h"

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QPushButton>

using namespace toolstest;
using StoreQueries::count;

namespace {

const QString kPhone = QStringLiteral("13900000055");
const QString kDeletedElsewhere = QStringLiteral("本章已在其他设备删除");
const QString kBookDeletedElsewhere = QStringLiteral("本书已在其他设备删除");
const QString kVolumeDeletedElsewhere = QStringLiteral("本卷已在其他设备删除");
constexpr int kWaitMs = 20000;

// Answers a dialog by its confirming button, unless its loop ended (or the
// dialog went with its parent) meanwhile. Some dialogs have a page of their
// own with another such button: the one shown counts.
void confirm(const QPointer<QDialog> &dialog)
{
    if (!dialog || !dialog->isVisible())
        return;
    for (QPushButton *ok : dialog->findChildren<QPushButton *>(QStringLiteral("btnConfirm"))) {
        if (ok->isVisible()) {
            QTest::mouseClick(ok, Qt::LeftButton);
            return;
        }
    }
}

QAction *menuEntry(QMenu *menu, const QString &name)
{
    for (QAction *action : menu->actions()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

} // namespace

class TestModalDeletes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void chapterDeletedElsewhereWhileADialogHoldsIt_data();
    void chapterDeletedElsewhereWhileADialogHoldsIt();
    void recycleBinQuestionAnsweredAfterTheChapterIsDeletedElsewhere();
    void bookDeletedForGoodElsewhereLeavesNoWindowHoldingIt();
    void bookDeletedForGoodWhileADialogHoldsIt_data();
    void bookDeletedForGoodWhileADialogHoldsIt();
    void volumeDeletedElsewhereWhileItsQuestionRuns();
    void noteDeletedElsewhereWhileItsQuestionRuns();

private:
    // A book whose second chapter the service knows, with a saved version;
    // the writing window open on the first chapter.
    bool writeBookOnTheService(int *localBookId, int *localChapterId);
    CServiceClient *anotherComputer();
    bool deleteOnAnotherComputer(int bookId, int chapterId);
    // Into the recycle bin (unless it is there already) and out of it for good.
    bool deleteBookForGoodOnAnotherComputer(int bookId, bool stillOnTheShelf);
    bool runSynchronisation();
    // Another computer deletes the chapter and the synchronisation applies
    // it, while the caller's dialog loop runs.
    void deleteMeanwhile(int bookId, int chapterId);
    void openChapterMenuEntry(int localBookId, int localChapterId, const QString &entry);

    QTemporaryDir m_root;
    LocalServiceSession m_service;
    QTranslator m_catalogue;
    CJobManager *m_jobs = nullptr;
    CPublicManager *m_model = CPublicManager::getInstance();
    bool m_deletedMeanwhile = false;
    QScopedPointer<CServiceClient> m_other;
};

void TestModalDeletes::initTestCase()
{
    qputenv("QT_QUICK_BACKEND", "software");
    QVERIFY(m_root.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&m_catalogue);
    QVERIFY(m_service.start());
    CModalRunner::setHandler([](QDialog *) { return 0; });
    QVERIFY(CInkfarnDb::getInstance()->init());
    m_jobs = CJobManager::getInstance();
    CSynDataManager::getInstance();  // the synchronisation answers the change lists
    QVERIFY(signInOnLocalService(m_service.process(), kPhone) > 0);
    CJobState::instance()->setSignInState(CJobState::SignedIn);
}

void TestModalDeletes::cleanup()
{
    CModalRunner::setHandler([](QDialog *) { return 0; });
    CModalRunner::setMenuHandler(nullptr);
    CModalRunner::setFileChooser(nullptr);
    delete CUiManager::getInstance()->windows().creation();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool TestModalDeletes::writeBookOnTheService(int *localBookId, int *localChapterId)
{
    TC_Books_AddBook record(QStringLiteral("两台电脑之书"), now(), now(), QString());
    T_Book *book = CBookJobManager::getInstance()->books_add(record, false);
    if (!book || book->chapterList.isEmpty())
        return false;
    T_Chapter *held = addChapter(book, QStringLiteral("将被删除的一章"), QStringLiteral("现在的字"));
    if (!held)
        return false;
    *localBookId = book->localId;
    *localChapterId = held->localId;
    const bool known = QTest::qWaitFor(
        [this, localBookId, localChapterId]() {
            const T_Chapter *chapter = m_model->getChapter(*localBookId, *localChapterId);
            return chapter && chapter->chapterId > 0 && count(QStringLiteral("select count(*) from tb_job")) == 0;
        },
        kWaitMs);
    if (!known)
        return false;
    QSqlQuery version(QSqlDatabase::database());
    version.prepare(QStringLiteral("insert into tb_contentblade(uid,localBookId,localChapterId,bookId,chapterId,"
                                   "content,wordCount,createTime) values(?,?,?,0,0,?,?,?)"));
    for (const QVariant &value : QVariantList{m_model->authorInfo().uid, book->localId, held->localId,
                                             QStringLiteral("过去的字"), 4, now() - 60})
        version.addBindValue(value);
    if (!version.exec())
        return false;
    openWritingWindow(book);
    CBookVolumeController::getInstance()->selectChapter(book->chapterList.first());
    return CUiManager::getInstance()->editor().currentChapter() == book->chapterList.first();
}

// The same author signed in on another computer: a session of its own.
CServiceClient *TestModalDeletes::anotherComputer()
{
    if (m_other)
        return m_other.data();
    auto *other = new CServiceClient(m_service.baseUrl());
    const QJsonObject login = other->post(
        QStringLiteral("/author/login"),
        {{"phone", kPhone}, {"password", CCommonHelper::passwordDigest(QStringLiteral("write every day"))}});
    const QJsonObject signedIn = login.value(QStringLiteral("content")).toObject();
    other->setSession(signedIn.value(QStringLiteral("token")).toString().toLatin1(),
                      CServiceClient::sessionCode(signedIn.value(QStringLiteral("uid")).toInt(),
                                                  qint64(login.value(QStringLiteral("server_time")).toDouble())));
    m_other.reset(other);
    return other;
}

bool TestModalDeletes::deleteOnAnotherComputer(int bookId, int chapterId)
{
    const QJsonObject deleted = anotherComputer()->post(QStringLiteral("/chapter/delChapter"),
                                                        {{"book_id", QString::number(bookId)},
                                                         {"chapter_id", QString::number(chapterId)}});
    return deleted.value(QStringLiteral("code")).toInt() == 200;
}

bool TestModalDeletes::deleteBookForGoodOnAnotherComputer(int bookId, bool stillOnTheShelf)
{
    CServiceClient *other = anotherComputer();
    const TS_Params book{{QStringLiteral("book_id"), QString::number(bookId)}};
    if (stillOnTheShelf && other->post(QStringLiteral("/books/deleteBook"), book).value(QStringLiteral("code")).toInt() != 200)
        return false;
    return other->post(QStringLiteral("/books/recycleBook"), book).value(QStringLiteral("code")).toInt() == 200;
}

bool TestModalDeletes::runSynchronisation()
{
    CJobState::instance()->setSynRunning(false);
    m_jobs->execUserJob();
    if (!QTest::qWaitFor([] { return CJobState::instance()->isSynRunning(); }, kWaitMs))
        return false;
    return QTest::qWaitFor(
        [] {
            return CSynDataManager::getInstance()->pass() == CSynDataManager::Ended
                   && !CJobState::instance()->isSynRunning();
        },
        kWaitMs);
}

void TestModalDeletes::deleteMeanwhile(int bookId, int chapterId)
{
    m_deletedMeanwhile = deleteOnAnotherComputer(bookId, chapterId) && runSynchronisation();
}

void TestModalDeletes::openChapterMenuEntry(int localBookId, int localChapterId, const QString &entry)
{
    CModalRunner::setMenuHandler([entry](QMenu *menu, const QPoint &) { return menuEntry(menu, entry); });
    const T_Chapter *chapter = m_model->getChapter(localBookId, localChapterId);
    QVERIFY(chapter);
    CBookVolumeController::getInstance()->showMenu(1, QPoint(), chapter->localVolumeId, chapter->localId, 0, 1);
}

void TestModalDeletes::chapterDeletedElsewhereWhileADialogHoldsIt_data()
{
    QTest::addColumn<QString>("entry");  // the chapter menu's entry the author chooses
    QTest::addColumn<QString>("click");  // what the author does once the chapter is gone
    QTest::newRow("time machine, a version clicked") << "Time Machine" << "version";
    QTest::newRow("time machine, restore confirmed") << "Time Machine" << "restore";
    QTest::newRow("export, file named") << "Export" << "file";
    QTest::newRow("delete, question confirmed") << "Delete Chapter" << "confirm";
}

void TestModalDeletes::chapterDeletedElsewhereWhileADialogHoldsIt()
{
    QFETCH(QString, entry);
    QFETCH(QString, click);
    int localBookId = 0;
    int localChapterId = 0;
    QVERIFY(writeBookOnTheService(&localBookId, &localChapterId));
    const T_Chapter *held = m_model->getChapter(localBookId, localChapterId);
    const int bookId = held->bookId;
    const int chapterId = held->chapterId;
    const int volume = held->localVolumeId;
    held = nullptr;  // freed by the synchronisation below
    m_deletedMeanwhile = false;
    bool machineSeen = false;

    CModalRunner::setLoopScene([&](QDialog *dialog) {
        if (auto *machine = qobject_cast<Dialog_TimeMachine *>(dialog)) {
            machineSeen = true;
            auto *list = machine->findChild<QListView *>(QStringLiteral("listView"));
            if (click == QLatin1String("version")) {
                deleteMeanwhile(bookId, chapterId);
                // The author clicks the version, if the window is still there.
                if (machine->isVisible())
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      list->visualRect(list->model()->index(0, 0)).center());
            } else {
                QTest::mouseClick(machine->findChild<QPushButton *>(QStringLiteral("btnRestore")), Qt::LeftButton);
            }
            return 0;
        }
        if (auto *question = qobject_cast<ZuMessageBox *>(dialog)) {
            deleteMeanwhile(bookId, chapterId);
            QPushButton *ok = question->findChild<QPushButton *>(QStringLiteral("btnConfirm"));
            if (question->isVisible() && ok)
                QTest::mouseClick(ok, Qt::LeftButton);
            return 0;
        }
        return 0;
    });
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("导出.txt"));
    CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) {
        deleteMeanwhile(bookId, chapterId);
        return path;
    });

    openChapterMenuEntry(localBookId, localChapterId, entry);

    QVERIFY(m_deletedMeanwhile);
    QCOMPARE(machineSeen, entry == QLatin1String("Time Machine"));
    QVERIFY(!m_model->getChapter(localBookId, localChapterId));
    QCOMPARE(count(QStringLiteral("select count(*) from tb_chapter where localId = ?"), {localChapterId}), 0);
    QCOMPARE(lastTip(), kDeletedElsewhere);
    QVERIFY(!QFile::exists(path));
    // The tree no longer lists it; the open chapter stays open.
    CBookChapterModel *rows = CBookVolumeController::getInstance()->volumeModel()->findChapterModel(volume);
    QVERIFY(rows);
    QCOMPARE(rows->getItemById(localChapterId).chapter.localId, 0);
    QVERIFY(CUiManager::getInstance()->editor().currentChapter());
    QCOMPARE(CUiManager::getInstance()->editor().currentChapter()->localBookId, localBookId);
}

// The chapter recycle bin asks before a delete for good; meanwhile another
// computer deletes the chapter for good and a synchronisation applies it.
void TestModalDeletes::recycleBinQuestionAnsweredAfterTheChapterIsDeletedElsewhere()
{
    int localBookId = 0;
    int localChapterId = 0;
    QVERIFY(writeBookOnTheService(&localBookId, &localChapterId));
    T_Chapter *held = m_model->getChapter(localBookId, localChapterId);
    const int bookId = held->bookId;
    const int chapterId = held->chapterId;
    recycle(held);
    held = nullptr;
    QVERIFY(QTest::qWaitFor([] { return count(QStringLiteral("select count(*) from tb_job")) == 0; }, kWaitMs));
    CBookVolumeController::getInstance()->openRecycleBin();
    Widget_RecycleBin *bin = CUiManager::getInstance()->windows().creation()->getLeftWidget()->recycleBin();
    QVERIFY(bin && bin->isVisible());
    QVERIFY(bin->currentChapter());
    QCOMPARE(bin->currentChapter()->localId, localChapterId);
    m_deletedMeanwhile = false;
    CModalRunner::setLoopScene([&](QDialog *dialog) {
        deleteMeanwhile(bookId, chapterId);
        QPushButton *ok = dialog->findChild<QPushButton *>(QStringLiteral("btnConfirm"));
        if (ok && dialog->isVisible())
            QTest::mouseClick(ok, Qt::LeftButton);
        return 0;
    });
    QTest::mouseClick(bin->findChild<QPushButton *>(QStringLiteral("btnDelete")), Qt::LeftButton);

    QVERIFY(m_deletedMeanwhile);
    QVERIFY(!m_model->getChapter(localBookId, localChapterId));
    QCOMPARE(lastTip(), kDeletedElsewhere);
    QVERIFY(!bin->currentChapter());
    const auto *list = bin->findChild<QListView *>(QStringLiteral("recycle_listview"));
    QCOMPARE(list->model()->rowCount(), 0);
}

// The book open in the writing window goes to the recycle bin on another
// computer and is deleted there for good; one synchronisation brings both.
// No window keeps the freed book: the writing window closes, the tree lets
// go, and a later change of another book's tree reads nothing freed.
void TestModalDeletes::bookDeletedForGoodElsewhereLeavesNoWindowHoldingIt()
{
    int localBookId = 0;
    int localChapterId = 0;
    QVERIFY(writeBookOnTheService(&localBookId, &localChapterId));
    const int bookId = m_model->getBookByLocalId(localBookId)->bookId;
    QVERIFY(CUiManager::getInstance()->windows().creation()->isVisible());
    QCOMPARE(CBookVolumeController::getInstance()->book()->localId, localBookId);
    CServiceClient *other = anotherComputer();
    QCOMPARE(other->post(QStringLiteral("/books/deleteBook"), {{"book_id", QString::number(bookId)}})
                 .value(QStringLiteral("code")).toInt(), 200);
    QCOMPARE(other->post(QStringLiteral("/books/recycleBook"), {{"book_id", QString::number(bookId)}})
                 .value(QStringLiteral("code")).toInt(), 200);

    QVERIFY(runSynchronisation());
    QVERIFY(!m_model->getBookByLocalId(localBookId) && !m_model->getRecycledBookByLocalId(localBookId));
    QVERIFY(!CUiManager::getInstance()->windows().creation());
    QVERIFY(!CBookVolumeController::getInstance()->book());
    QVERIFY(!CUiManager::getInstance()->editor().currentChapter());
    // Another book's tree changes: the tree compares it with what it shows.
    TC_Books_AddBook record(QStringLiteral("另一本书"), now(), now(), QString());
    T_Book *another = CBookJobManager::getInstance()->books_add(record, false);
    QVERIFY(another);
    QVERIFY(CBookJobManager::getInstance()->createVolume(another, false));
    emit CBookJobManager::getInstance()->bookTreeChanged(another);
}

void TestModalDeletes::bookDeletedForGoodWhileADialogHoldsIt_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("shelf export, file named") << "export";
    QTest::newRow("shelf delete, question confirmed") << "delete";
    QTest::newRow("book information, saved") << "info";
    QTest::newRow("book recycle bin, restore confirmed") << "bin restore";
    QTest::newRow("book recycle bin, delete confirmed") << "bin delete";
    QTest::newRow("tree's chapter import, file chosen") << "import";
    QTest::newRow("chapter recycle bin, delete confirmed") << "chapter bin";
    QTest::newRow("outline entry delete, question confirmed") << "outline";
}

// Another computer deletes the book for good while a dialog opened for it
// runs; the author then answers the dialog.
void TestModalDeletes::bookDeletedForGoodWhileADialogHoldsIt()
{
    QFETCH(QString, dialog);
    int localBookId = 0;
    int localChapterId = 0;
    QVERIFY(writeBookOnTheService(&localBookId, &localChapterId));
    T_Book *book = m_model->getBookByLocalId(localBookId);
    const int bookId = book->bookId;
    const QString name = book->bookName;
    const int volume = book->chapterList.first()->localVolumeId;
    const bool inBin = dialog.startsWith(QLatin1String("bin"));
    // The shelf's dialogs: the writing window holds another book and shows
    // the toasts, so what the dialog itself tells can be read there. The
    // tree's and the outline's dialogs belong to the book's writing window,
    // which closes.
    const bool fromTheShelf = dialog != QLatin1String("import") && dialog != QLatin1String("outline")
                              && dialog != QLatin1String("chapter bin");
    if (fromTheShelf) {
        TC_Books_AddBook record(QStringLiteral("留在桌上的书"), now(), now(), QString());
        T_Book *another = CBookJobManager::getInstance()->books_add(record, false);
        QVERIFY(another);
        openWritingWindow(another);
    }
    if (inBin) {
        QVERIFY(m_jobs->recycleBook(localBookId));
        QVERIFY(QTest::qWaitFor([] { return count(QStringLiteral("select count(*) from tb_job")) == 0; }, kWaitMs));
        QVERIFY(m_model->getRecycledBookByLocalId(localBookId));
    }
    if (dialog == QLatin1String("chapter bin")) {
        recycle(book->getChapter(localChapterId));
        QVERIFY(QTest::qWaitFor([] { return count(QStringLiteral("select count(*) from tb_job")) == 0; }, kWaitMs));
    }
    int outlineId = 0;
    if (dialog == QLatin1String("outline")) {
        COutlineController *outline = COutlineController::getInstance();
        outline->getView();
        outline->addAllItem(book);
        QVERIFY(outline->create(1, QStringLiteral("大纲的一条")));
        QVERIFY(!book->outlineList.items.isEmpty());
        outlineId = book->outlineList.items.last()->localId;
    }
    book = nullptr;  // freed by the synchronisation below
    m_deletedMeanwhile = false;
    const auto deleteBookMeanwhile = [&]() {
        m_deletedMeanwhile = deleteBookForGoodOnAnotherComputer(bookId, !inBin) && runSynchronisation();
    };
    // The writing window the dialog runs over stays until the dialog's
    // caller has returned: that caller may still be one of its widgets.
    const QPointer<Widget_Creation> writingWindow = CUiManager::getInstance()->windows().creation();
    bool windowOutlivedTheDialog = true;
    CModalRunner::setLoopScene([&](QDialog *shown) {
        const QPointer<QDialog> alive(shown);
        deleteBookMeanwhile();
        windowOutlivedTheDialog = !writingWindow.isNull();
        confirm(alive);
        return 0;
    });
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("书.txt"));
    if (dialog == QLatin1String("import")) {
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("导入的一章");
    }
    CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) {
        deleteBookMeanwhile();
        return path;
    });

    Widget_BookShelfList shelf;
    shelf.setWindowKit(windowKit());
    if (dialog == QLatin1String("export")) {
        shelf.onExport(localBookId);
    } else if (dialog == QLatin1String("delete")) {
        shelf.onDelete(localBookId, name, 0);
    } else if (dialog == QLatin1String("info")) {
        shelf.onInfo(localBookId, 0);
    } else if (inBin) {
        Dialog_BookRecycle bin(windowKit().toasts);
        bin.show();
        if (dialog == QLatin1String("bin restore"))
            bin.onRestore(0, localBookId, name);
        else
            bin.onDelete(0, localBookId, name);
        QCOMPARE(bin.model()->rowCount(), 0);
    } else if (dialog == QLatin1String("chapter bin")) {
        CBookVolumeController::getInstance()->openRecycleBin();
        QPointer<Widget_RecycleBin> chapterBin =
            CUiManager::getInstance()->windows().creation()->getLeftWidget()->recycleBin();
        QVERIFY(chapterBin && chapterBin->currentChapter());
        QTest::mouseClick(chapterBin->findChild<QPushButton *>(QStringLiteral("btnDelete")), Qt::LeftButton);
        QTRY_VERIFY(!chapterBin);
    } else if (dialog == QLatin1String("import")) {
        CModalRunner::setMenuHandler([](QMenu *menu, const QPoint &) { return menuEntry(menu, QStringLiteral("Import")); });
        CBookVolumeController::getInstance()->showMenu(0, QPoint(), volume, 0, 0, 0);
    } else {
        COutlineController::getInstance()->remove(outlineId);
    }

    QVERIFY(m_deletedMeanwhile);
    QVERIFY(!m_model->getBookByLocalId(localBookId) && !m_model->getRecycledBookByLocalId(localBookId));
    if (fromTheShelf) {
        QCOMPARE(lastTip(), kBookDeletedElsewhere);
        QVERIFY(CUiManager::getInstance()->windows().creation());
    } else {
        QVERIFY(!CUiManager::getInstance()->windows().creation());
        QVERIFY(windowOutlivedTheDialog);
        QTRY_VERIFY(!writingWindow);
    }
    if (dialog == QLatin1String("export"))
        QVERIFY(!QFile::exists(path));
    // Nothing of the book is left in the store or queued for it.
    QCOMPARE(count(QStringLiteral("select count(*) from tb_chapter where localBookId = ?"), {localBookId}), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job where localBookId = ?"), {localBookId}), 0);
    QVERIFY(!COutlineController::getInstance()->shownBook()
            || COutlineController::getInstance()->shownBook()->localId != localBookId);
}

// The volume menu's delete asks first; meanwhile another computer deletes
// that volume and a synchronisation applies it. Nothing is sent for it and
// the author is told.
void TestModalDeletes::volumeDeletedElsewhereWhileItsQuestionRuns()
{
    int localBookId = 0;
    int localChapterId = 0;
    QVERIFY(writeBookOnTheService(&localBookId, &localChapterId));
    T_Book *book = m_model->getBookByLocalId(localBookId);
    T_Volume *added = CBookJobManager::getInstance()->createVolume(book, false);
    QVERIFY(added);
    const int localVolumeId = added->localId;
    QVERIFY(QTest::qWaitFor([&] { return book->getVolume(localVolumeId)->volumeId > 0
                                         && count(QStringLiteral("select count(*) from tb_job")) == 0; },
                            kWaitMs));
    const int volumeId = added->volumeId;
    added = nullptr;
    m_deletedMeanwhile = false;
    CModalRunner::setLoopScene([&](QDialog *shown) {
        const QJsonObject deleted = anotherComputer()->post(
            QStringLiteral("/volume/delVolume"), {{"id", QString::number(volumeId)}, {"type", "0"}});
        m_deletedMeanwhile = deleted.value(QStringLiteral("code")).toInt() == 200 && runSynchronisation();
        confirm(shown);
        return 0;
    });
    CModalRunner::setMenuHandler([](QMenu *menu, const QPoint &) { return menuEntry(menu, QStringLiteral("Delete Volume")); });
    CBookVolumeController::getInstance()->showMenu(0, QPoint(), localVolumeId, 0, book->volumeList.size() - 1, 0);

    QVERIFY(m_deletedMeanwhile);
    QCOMPARE(lastTip(), kVolumeDeletedElsewhere);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job")), 0);
    QVERIFY(CBookVolumeController::getInstance()->book());
    QVERIFY(!CBookVolumeController::getInstance()->volumeModel()->findChapterModel(localVolumeId));
}

// The note list's delete asks first; meanwhile another computer deletes that
// note and a synchronisation applies it. The answer deletes no other note.
void TestModalDeletes::noteDeletedElsewhereWhileItsQuestionRuns()
{
    QList<int> notes;
    for (const QString &text : {QStringLiteral("最早的便签"), QStringLiteral("要删的便签"), QStringLiteral("最新的便签")}) {
        int localMemoId = 0;
        QVERIFY(m_jobs->addMemo(text, QStringLiteral("#FDF1DB"), localMemoId));
        notes << localMemoId;
    }
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (int localId : notes) {
                const T_Memo *memo = m_model->getMemoByLocalId(localId);
                if (!memo || memo->memoId < 1)
                    return false;
            }
            return count(QStringLiteral("select count(*) from tb_job")) == 0;
        },
        kWaitMs));
    const int doomed = notes.at(1);
    const int memoId = m_model->getMemoByLocalId(doomed)->memoId;
    MemoItemManager::getInstance()->showList(nullptr, nullptr);
    MemoListWidget *list = MemoItemManager::getInstance()->listWidget();
    QVERIFY(list);
    int row = -1;
    for (int i = 0; i < list->sortModel()->rowCount(); ++i) {
        if (list->sortModel()->index(i, 0).data().value<T_Memo>().localId == doomed)
            row = i;
    }
    QVERIFY(row >= 0);
    m_deletedMeanwhile = false;
    CModalRunner::setLoopScene([&](QDialog *shown) {
        const QJsonObject deleted = anotherComputer()->post(QStringLiteral("/memo/delMemo"),
                                                            {{"memo_id", QString::number(memoId)}});
        m_deletedMeanwhile = deleted.value(QStringLiteral("code")).toInt() == 200 && runSynchronisation();
        confirm(shown);
        return 0;
    });
    CModalRunner::setMenuHandler([](QMenu *menu, const QPoint &) { return menu->actions().value(0); });
    QListView *view = list->form()->listView;
    QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier,
                      view->visualRect(list->sortModel()->index(row, 0)).center());

    QVERIFY(m_deletedMeanwhile);
    QVERIFY(!m_model->getMemoByLocalId(doomed));
    for (int kept : {notes.at(0), notes.at(2)}) {
        QVERIFY(m_model->getMemoByLocalId(kept));
        QCOMPARE(count(QStringLiteral("select count(*) from tb_memo where localId = ?"), {kept}), 1);
    }
    QCOMPARE(list->sortModel()->rowCount(), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job")), 0);
    list->close();
}

QTEST_MAIN(TestModalDeletes)
#include "tst_modaldeletes.moc"
