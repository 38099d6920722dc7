// Dialogs that keep a chapter while their own event loop runs. The loop
// really runs (CModalRunner's loop scene); inside it another computer of the
// same author deletes the chapter on the local service and a download
// synchronisation applies that, freeing the chapter's record; then the
// author clicks in the dialog. Nothing freed is read (run under valgrind or
// a sanitizer build to see it), and the author is told.
#include <QtTest>

#include "ToolsFixture.h"
#include "CServiceClient.h"
#include "support/LocalServiceSession.h"

#include "manager/CSynDataManager.h"
#include "ui/app/CUiWindows.h"
#include "ui/common/ZuMessageBox.h"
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
constexpr int kWaitMs = 20000;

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

private:
    // A book whose second chapter the service knows, with a saved version;
    // the writing window open on the first chapter.
    bool writeBookOnTheService(int *localBookId, int *localChapterId);
    CServiceClient *anotherComputer();
    bool deleteOnAnotherComputer(int bookId, int chapterId);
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

QTEST_MAIN(TestModalDeletes)
#include "tst_modaldeletes.moc"
