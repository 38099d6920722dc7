// The tree controller end to end: a real store, the book jobs and the local
// service on 127.0.0.1 (stopped while the tree's jobs are checked in the
// queue, running again for the restore that must reach it).
#include <QtTest>

#include <QDialog>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QNetworkReply>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QWidgetAction>

#include "manager/CJobState.h"
#include "support/WindowKit.h"
#include "../bookjobs/BookJobsServiceSession.h"
#include "common/TextRules.h"
#include "support/LocalServiceSession.h"
#include "support/ScriptedHttpServer.h"
#include "support/StoreQueries.h"
#include "support/Waits.h"

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "remote/CInkfarnHttp.h"
#include "records/ChapterRecords.h"
#include "ui/app/CUiManager.h"
#include "ui/common/CModalRunner.h"
#include "ui/timemachine/Dialog_TimeMachine.h"
#include "volume/CBookVolumeController.h"

using StoreQueries::count;
using StoreQueries::scalar;

namespace {

// Filled by collect() while viewLoadsOnceWithoutWarnings() has it installed, and printed as the
// failure text when it is not empty.
QStringList g_warnings;
// What the scene reports: warnings and errors from QML and Qt Quick.
void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Messages are not passed on to an earlier handler here: while collect() is installed, what it
    // keeps appears in the failure text of the test.
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    const QString category = QString::fromLatin1(context.category);
    if (message.contains(QLatin1String("qrc:")) || message.contains(QLatin1String("qml"), Qt::CaseInsensitive)
        || message.contains(QLatin1String("Quick")) || category.startsWith(QLatin1String("qt.qml"))
        || category.startsWith(QLatin1String("qt.quick")))
        g_warnings << message;
}

int now()
{
    return int(CCommonHelper::currentServerTime());
}

// The newest job of a type is the one with the highest jobId. The result is an empty object when
// the content is not a JSON object: job 1033 carries a bare "0" or "1", and
// deleteChooseSuccessors() checks for exactly that.
QJsonObject lastJob(int type, QString *raw = nullptr)
{
    const QString content =
        scalar(QStringLiteral("select content from tb_job where jobType = ? order by jobId desc limit 1"), {type})
            .toString();
    if (raw)
        *raw = content;
    return QJsonDocument::fromJson(content.toUtf8()).object();
}

// Jobs stay in the queue from one test to the next while the service is stopped. Tests therefore
// note the count before an action and compare the difference, not the total.
int jobs(int type)
{
    return count(QStringLiteral("select count(*) from tb_job where jobType = ?"), {type});
}

// Reads the row in the store and not the record in memory, so that a move which changed just one
// of the two is noticed.
int storedOrder(int localChapterId)
{
    return scalar(QStringLiteral("select orderNum from tb_chapter where localId = ?"), {localChapterId}).toInt();
}

// The chapter that the store has noted as last edited. Comparing it with book->lastEditChapterId
// shows whether a change of selection was written and not merely kept in memory.
int storedLastChapter(const T_Book *book)
{
    return scalar(QStringLiteral("select lastEditChapterId from tb_book where localId = ?"), {book->localId}).toInt();
}

// The names of a menu's entries in order (separators as "-").
QStringList entries(QMenu *menu)
{
    QStringList out;
    for (QAction *action : menu->actions())
        out << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return out;
}

// Finds an entry by its object name. Null means that there is no such entry; callers that use the
// result directly must pass a key which the menu has.
QAction *entry(QMenu *menu, const QString &key)
{
    for (QAction *action : menu->actions()) {
        if (action->objectName() == key)
            return action;
    }
    return nullptr;
}

} // namespace

// The slots share one tree, one store and one job queue, and each works on a book of its own. The
// queue is left to fill while the service is stopped; the restore test comes last because it
// starts the service again and drains everything the earlier slots have queued.
class TestVolumeTree : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void viewLoadsOnceWithoutWarnings();
    void loadClickAndTabSelection();
    void sortTogglesAndKeepsOtherOrders();
    void createOrdersNamesAndEditing();
    void renamesReachStoreAndJob();
    void chapterMovesInsideAVolume();
    void chapterMovesBetweenVolumes();
    void volumeMoveAndRename();
    void deleteChooseSuccessors();
    void menusThroughTheSeam();
    void importDecodesEveryEncoding_data();
    void importDecodesEveryEncoding();
    void importWithoutVolumeCreatesNothing();
    void exportWritesTheChapter();
    void tutorialNotebookIsLeftAlone();
    void freedChapterIsLetGo();
    void restoreBringsTheVolumeBackOnTheService();
    void cleanupTestCase();

private:
    T_Book *newBook(const QString &name);
    T_Chapter *chapterOf(T_Book *book, const QString &name);
    int proxyRowOfVolume(int localVolumeId);
    int proxyRowOfChapter(int localVolumeId, int localChapterId);
    int answerTo(int jobType);

    QTemporaryDir m_root;
    LocalServiceSession m_service;
    // Holds the files that are imported and exported, apart from the data root, and is removed
    // with the test object.
    QTemporaryDir m_files;
    CBookVolumeController *m_tree = nullptr;
    CBookJobManager *m_books = nullptr;
    // Pairs of job type and answer code in the order of arrival. The listener connected in
    // initTestCase() fills the list and answerTo() searches it.
    QList<QPair<int, int>> m_answers;
};

void TestVolumeTree::initTestCase()
{
    // Qt Quick reads this when its scene graph is first used, so it has to be set before the view
    // is built. The software renderer needs no graphics hardware.
    qputenv("QT_QUICK_BACKEND", "software");
    QVERIFY(m_root.isValid() && m_files.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(m_service.start(3000));
    CModalRunner::setHandler([](QDialog *) { return 0; });  // the first button: "OK"
    // Listens to the answers next to the program's own handling. The job type is read back from
    // the userdata header that was sent with the request, and the code from the JSON body.
    connect(CInkfarnHttp::getInstance(), &CHttpBase::sigGetAsynData, this, [this](QNetworkReply *reply) {
        T_Http_Custom tag;
        tag.setUserData(QString::fromLatin1(reply->request().rawHeader("userdata")));
        // peek() leaves the bytes in the reply. Reading them here would take them away from
        // whoever handles the reply next.
        const QJsonObject envelope = QJsonDocument::fromJson(reply->peek(reply->bytesAvailable())).object();
        // An answer that failed on the network is not recorded, so answerTo() gives 0 for it as if
        // none had come.
        if (reply->error() == QNetworkReply::NoError)
            m_answers.append({tag.jobType, envelope.value(QStringLiteral("code")).toInt()});
    });
    QVERIFY(CInkfarnDb::getInstance()->init());
    m_books = CBookJobManager::getInstance();
    // With an empty hook a call through it sends nothing, and the jobs can be read in tb_job.
    CJobManager::getInstance()->hooks().startSynData = []() {};
    // Menus count as dismissed until a test puts in a handler that chooses an entry.
    CModalRunner::setMenuHandler([](QMenu *, const QPoint &) { return nullptr; });
    m_tree = CBookVolumeController::getInstance();
    // No writing window is built here, so the tree is given an editor and toasts from the test's
    // window kit.
    m_tree->setWindowParts(&windowKit().editor, &windowKit().toasts);
    QVERIFY(m_tree->getView());
    // The sign-in talks to the service, so it has to come before the service is stopped.
    QVERIFY(signInOnLocalService(m_service.process(), QStringLiteral("13900000021")) > 0);
    // The tree's jobs stay in the queue where the tests read them.
    m_service.stop();
    CJobState::instance()->setSynRunning(false);
}

void TestVolumeTree::cleanupTestCase()
{
    CModalRunner::clearHandler();
    CModalRunner::setMenuHandler(nullptr);
    CModalRunner::setFileChooser(nullptr);
    // The restore test has started the service again, so it is stopped here a second time.
    m_service.stop();
}

// A new book with its first volume and without the chapter a new book
// starts with, so that every chapter of a test is its own.
T_Book *TestVolumeTree::newBook(const QString &name)
{
    TC_Books_AddBook record(name, now(), now(), QString());
    T_Book *book = m_books->books_add(record, false);
    for (T_Chapter *chapter : book->chapterList) {
        TC_Chapter_Del drop;
        drop.custom.localBookId = book->localId;
        drop.custom.localChapterId = chapter->localId;
        drop.custom.syn = 1;
        m_books->chapter_del(drop);
    }
    return book;
}

T_Chapter *TestVolumeTree::chapterOf(T_Book *book, const QString &name)
{
    for (T_Chapter *chapter : book->chapterList) {
        if (chapter->name == name)
            return chapter;
    }
    return nullptr;
}

// Gives the row as the tree shows it, in the current sort order, or -1 when the volume is not
// shown, as after its deletion. Role 257 is the first one after Qt::UserRole and yields the local
// id.
int TestVolumeTree::proxyRowOfVolume(int localVolumeId)
{
    CBookVolumeSortModel *proxy = m_tree->volumeSortModel();
    for (int row = 0; row < proxy->rowCount(); ++row) {
        if (proxy->data(proxy->index(row, 0), 257).toInt() == localVolumeId)
            return row;
    }
    return -1;
}

// The same search among the chapters of one volume. When the volume has no chapter proxy, the loop
// condition ends the search at once and the result is -1.
int TestVolumeTree::proxyRowOfChapter(int localVolumeId, int localChapterId)
{
    CBookChapterSortModel *proxy = m_tree->volumeModel()->findChapterSortModel(localVolumeId);
    for (int row = 0; proxy && row < proxy->rowCount(); ++row) {
        if (proxy->data(proxy->index(row, 0), 257).toInt() == localChapterId)
            return row;
    }
    return -1;
}

// The code of the first recorded answer to this job type, or 0 when none has arrived, so a
// comparison with 200 also fails for a job that was never answered.
int TestVolumeTree::answerTo(int jobType)
{
    for (const auto &answer : qAsConst(m_answers)) {
        if (answer.first == jobType)
            return answer.second;
    }
    return 0;
}

// The view already exists from initTestCase(), so faults of the first load are read from its
// status and its error list. The message handler covers what happens afterwards: books being
// shown, rebuilt and exchanged while frames are drawn.
void TestVolumeTree::viewLoadsOnceWithoutWarnings()
{
    g_warnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(collect);
    QQuickWidget *view = m_tree->getView();
    // A second call must return the same widget, and the controller must own a single model;
    // otherwise the scene and the controller could work on different data.
    QCOMPARE(m_tree->getView(), view);
    CBookVolumeModel *model = m_tree->volumeModel();
    QVERIFY(model && m_tree->volumeSortModel());
    QCOMPARE(m_tree->volumeSortModel()->sourceModel(), model);
    QCOMPARE(m_tree->findChildren<CBookVolumeModel *>().size(), 1);
    QCOMPARE(view->resizeMode(), QQuickWidget::SizeRootObjectToView);
    QCOMPARE(view->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(view->source(), QUrl(QStringLiteral("qrc:/volume.qml")));
    QCOMPARE(view->rootContext()->contextProperty("volumeCtr").value<QObject *>(), m_tree);
    // The scene gets the sorted proxy and not the source model. That is why the rows it hands back
    // to the controller are proxy rows, and why the tests convert ids with proxyRowOfVolume() and
    // proxyRowOfChapter().
    QCOMPARE(view->rootContext()->contextProperty("volumeModel").value<QObject *>(),
             static_cast<QObject *>(m_tree->volumeSortModel()));
    QCOMPARE(view->status(), QQuickWidget::Ready);
    QVERIFY(view->errors().isEmpty());
    QVERIFY(view->rootObject());

    // A book shown, rebuilt while shown, then another: no warning, no crash.
    T_Book *book = newBook(QStringLiteral("卷树之书"));
    QVERIFY(book);
    m_tree->loadBook(book, nullptr);
    m_tree->createChapter(book, book->volumeList.first()->localId, false);
    view->resize(200, 500);
    // Each step is drawn before the next.
    QSignalSpy frames(view->quickWindow(), &QQuickWindow::afterRendering);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QTRY_VERIFY(frames.count() > 0);
    frames.clear();
    m_tree->refreshBook(book);
    QTRY_VERIFY(frames.count() > 0);
    frames.clear();
    m_tree->loadBook(newBook(QStringLiteral("另一本")), nullptr);
    QTRY_VERIFY(frames.count() > 0);
    view->hide();
    // The earlier handler is put back before the check, so a failure cannot leave collect()
    // installed for the tests that follow.
    qInstallMessageHandler(previous);
    QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
}

void TestVolumeTree::loadClickAndTabSelection()
{
    T_Book *book = newBook(QStringLiteral("选择之书"));
    const int volume = book->volumeList.first()->localId;
    m_tree->loadBook(book, nullptr);
    for (int i = 0; i < 3; ++i)
        m_tree->createChapter(book, volume, false);
    // A copy of the list of pointers. It keeps the order of creation for the test while the
    // records remain those of the book.
    const QList<T_Chapter *> chapters = book->chapterList;
    QCOMPARE(chapters.size(), 3);

    // Without a chapter nothing is selected or opened.
    m_tree->loadBook(book, nullptr);
    QVERIFY(!m_tree->volumeModel()->hasSelectedChapter());
    QVERIFY(!m_tree->currentChapter());

    T_Chapter *second = chapters.at(1);
    m_tree->loadBook(book, second);
    QCOMPARE(m_tree->currentChapter(), second);
    QCOMPARE(book->lastEditChapterId, second->localId);
    QVERIFY(m_tree->volumeModel()->findChapterModel(volume)->getItemById(second->localId).selected);
    QCOMPARE(m_tree->volumeModel()->getSelectedVolume().localId, volume);
    // Loading a book with a chapter also brings the book to the front of the public list.
    QCOMPARE(CPublicManager::getInstance()->bookList().first(), book);

    // Clicks take proxy rows.
    T_Chapter *third = chapters.at(2);
    m_tree->selectedChapter(volume, proxyRowOfChapter(volume, third->localId), third->localId);
    QCOMPARE(m_tree->currentChapter(), third);
    QCOMPARE(book->lastEditChapterId, third->localId);
    // The value belongs to no chapter. Had the second click opened the chapter again, the field
    // would hold third's id instead of -5.
    book->lastEditChapterId = -5;  // a second click on it opens nothing again
    m_tree->selectedChapter(volume, proxyRowOfChapter(volume, third->localId), third->localId);
    QCOMPARE(book->lastEditChapterId, -5);

    // A chosen tab selects its chapter in the tree.
    m_tree->selectChapter(chapters.at(0));
    QCOMPARE(m_tree->currentChapter(), chapters.at(0));
    QVERIFY(m_tree->volumeModel()->findChapterModel(volume)->getItemById(chapters.at(0)->localId).selected);

    // Selecting a volume keeps the chapter selection.
    m_tree->createVolume(book, false);
    const int other = book->volumeList.last()->localId;
    m_tree->selectedVolume(proxyRowOfVolume(other));
    QCOMPARE(m_tree->volumeModel()->getSelectedVolume().localId, other);
    QVERIFY(m_tree->volumeModel()->hasSelectedChapter());

    // A refresh for another book changes nothing.
    T_Book *stranger = newBook(QStringLiteral("陌生书"));
    m_tree->refreshBook(stranger);
    QCOMPARE(m_tree->book(), book);
    // Still the two volumes of the shown book: the first one and the one created above. The
    // stranger's single volume has not replaced them.
    QCOMPARE(m_tree->volumeModel()->count(), 2);
}

// Each call switches orderType between 0 and 1, and the book, the proxy, the signal and getSort()
// must report the same value. The third value, 2, is not part of the switch and has to survive a
// call unchanged.
void TestVolumeTree::sortTogglesAndKeepsOtherOrders()
{
    T_Book *book = newBook(QStringLiteral("排序之书"));
    m_tree->loadBook(book, nullptr);
    QSignalSpy sorted(m_tree, &CBookVolumeController::sigSort);
    m_tree->sortChapters();
    QCOMPARE(book->orderType, 1);
    QCOMPARE(m_tree->volumeSortModel()->sortType(), 1);
    QCOMPARE(sorted.last().at(0).toInt(), 1);
    QCOMPARE(m_tree->getSort(), 1);
    m_tree->sortChapters();
    QCOMPARE(book->orderType, 0);
    QCOMPARE(m_tree->volumeSortModel()->sortType(), 0);
    book->orderType = 2;
    m_tree->sortChapters();
    QCOMPARE(book->orderType, 2);
}

void TestVolumeTree::createOrdersNamesAndEditing()
{
    T_Book *book = newBook(QStringLiteral("创建之书"));
    m_tree->loadBook(book, nullptr);
    T_Volume *first = book->volumeList.first();
    QCOMPARE(first->orderNum, 1);

    QSignalSpy added(m_tree, &CBookVolumeController::sigVolumeAdd);
    T_Volume *second = m_tree->createVolume(book, false);
    QVERIFY(second);
    // A new volume gets the highest order number of the book plus one: 1 is taken, so this one
    // gets 2.
    QCOMPARE(second->orderNum, 2);
    QCOMPARE(second->volumeName, CCommonHelper::nextVolumeName(first->volumeName).trimmed());
    QCOMPARE(added.count(), 1);
    // The new volume's name opens for editing shortly after.
    CBookVolumeModel *volumes = m_tree->volumeModel();
    // Role 263 tells whether the volume's name is being edited. It is false right after the
    // creation and becomes true a little later, so both states are checked and the second is
    // awaited for up to a second.
    QCOMPARE(volumes->data(volumes->index(1, 0), 263).toBool(), false);
    QTRY_COMPARE_WITH_TIMEOUT(volumes->data(volumes->index(1, 0), 263).toBool(), true, 1000);
    volumes->setEditing(1, false);

    // A deleted volume still counts for the order, not for the name.
    second->status = 0;
    // The orders are now 1 and 9, so the next volume gets 10 although a single live volume is
    // left. Its name follows that live volume and so repeats the one given to the deleted volume.
    second->orderNum = 9;
    T_Volume *third = m_tree->createVolume(book, false);
    QCOMPARE(third->orderNum, 10);
    QCOMPARE(third->volumeName, CCommonHelper::nextVolumeName(first->volumeName).trimmed());
    QCOMPARE(scalar(QStringLiteral("select orderNum from tb_volume where localId = ?"), {third->localId}).toInt(), 10);

    // Chapters: one more than every chapter of the book, recycled ones too.
    volumes->selectVolume(first->localId);
    // With -1 in place of a volume the chapter goes into the selected one, which is why the first
    // volume is selected beforehand.
    m_tree->createChapter(book, -1, false);
    T_Chapter *a = book->chapterList.last();
    QCOMPARE(a->localVolumeId, first->localId);
    a->orderNum = 30;
    // A record made by hand that exists in memory alone. It has to leave the recycle list before
    // it is deleted, or the book would keep a pointer to freed memory.
    auto *recycled = new T_Chapter;
    recycled->localId = 999999;
    recycled->orderNum = 41;
    book->recycleChapterList << recycled;
    const int before = now();
    m_tree->createChapter(book, third->localId, true);
    T_Chapter *b = book->chapterList.last();
    book->recycleChapterList.removeAll(recycled);
    delete recycled;
    // The highest number in the book is 41, on the recycled chapter, ahead of 30 on the live one,
    // so the new chapter gets 42. Counting live chapters alone would give 31.
    QCOMPARE(b->orderNum, 42);
    QCOMPARE(b->localVolumeId, third->localId);
    // Generated names are stored and shown without a trailing space.
    QCOMPARE(b->name, CCommonHelper::nextChapterName(QString()).trimmed());
    QCOMPARE(scalar(QStringLiteral("select name from tb_chapter where localId = ?"), {b->localId}).toString(),
             b->name);
    QCOMPARE(m_tree->currentChapter(), b);
    QCOMPARE(scalar(QStringLiteral("select lastEditChapterId from tb_book where localId = ?"), {book->localId}).toInt(),
             b->localId);
    // Job 1008 is stamped with the current time plus the chapter's order number. For order 42 and
    // a start at 1000 the stamp lies between 1042 and the present time plus 42; the range allows
    // for the seconds that pass during the call.
    const int stamped = scalar(QStringLiteral("select createTime from tb_job where jobType = 1008 and localChapterId = ?"),
                               {b->localId}).toInt();
    QVERIFY2(stamped >= before + 42 && stamped <= now() + 42, qPrintable(QString::number(stamped - before)));
    CBookChapterModel *chapters = volumes->findChapterModel(third->localId);
    QVERIFY(chapters->getItemById(b->localId).selected);
    // This row and the index below belong to the volume's source model. A proxy row would point at
    // another chapter as soon as the order is reversed.
    const int row = chapters->rowOfChapter(b->localId);
    QCOMPARE(chapters->data(chapters->index(row, 0), 264).toBool(), false);
    QTRY_COMPARE_WITH_TIMEOUT(chapters->data(chapters->index(row, 0), 264).toBool(), true, 1000);
    // The next chapter of that volume follows the last one's name.
    m_tree->createChapter(book, third->localId, false);
    QCOMPARE(book->chapterList.last()->name, CCommonHelper::nextChapterName(b->name).trimmed());
}

void TestVolumeTree::renamesReachStoreAndJob()
{
    T_Book *book = newBook(QStringLiteral("改名之书"));
    m_tree->loadBook(book, nullptr);
    const int volume = book->volumeList.first()->localId;
    m_tree->createChapter(book, volume, false);
    T_Chapter *chapter = book->chapterList.last();
    // Double quotes, single quotes and a full-width semicolon: text that would break an SQL
    // statement or a JSON string put together without escaping.
    const QString name = QStringLiteral("第1章 \"引号\" '单引' 夜雨；");
    m_tree->changeChapterName(volume, chapter->localId, proxyRowOfChapter(volume, chapter->localId), name);
    QCOMPARE(chapter->name, name);
    QCOMPARE(scalar(QStringLiteral("select name from tb_chapter where localId = ?"), {chapter->localId}).toString(), name);
    QCOMPARE(m_tree->volumeModel()->findChapterModel(volume)->getItemById(chapter->localId).chapter.name, name);
    // The rename is queued as the edit job 1017 whose text carries the name.
    const QString queued = scalar(QStringLiteral("select content from tb_job where localChapterId = ? and "
                                                 "jobType = 1017 order by jobId desc limit 1"),
                                  {chapter->localId}).toString();
    // The stored content is parsed as JSON, so the name must come back unchanged after the
    // escaping of its quotes.
    QCOMPARE(QJsonDocument::fromJson(queued.toUtf8()).object().value("name").toString(), name);

    const QString volumeName = QStringLiteral("第一卷 \"风起\"");
    m_tree->changeVolumeName(proxyRowOfVolume(volume), volumeName);
    QCOMPARE(book->getVolume(volume)->volumeName, volumeName);
    QCOMPARE(scalar(QStringLiteral("select volumeName from tb_volume where localId = ?"), {volume}).toString(), volumeName);
    // instr() looks for the name as it is, quotes included. Escaped as in JSON it would not be
    // found, so the volume's job has to carry the plain name, and exactly one job may do so.
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job where localVolumeId = ? and instr(content, ?) > 0"),
                   {volume, volumeName}), 1);
}

void TestVolumeTree::chapterMovesInsideAVolume()
{
    T_Book *book = newBook(QStringLiteral("移动之书"));
    m_tree->loadBook(book, nullptr);
    const int volume = book->volumeList.first()->localId;
    for (int i = 0; i < 5; ++i)
        m_tree->createChapter(book, volume, false);
    QList<int> ids;
    for (T_Chapter *chapter : book->chapterList)
        ids << chapter->localId;
    // The numbers before the move, in the order of creation. The move is expected to hand out
    // these same five numbers again and not to invent new ones.
    const QList<int> numbers{storedOrder(ids[0]), storedOrder(ids[1]), storedOrder(ids[2]),
                             storedOrder(ids[3]), storedOrder(ids[4])};

    // Through a descending proxy: proxy row 0 is the last chapter.
    m_tree->sortChapters();
    QCOMPARE(proxyRowOfChapter(volume, ids[4]), 0);
    const int before = jobs(1018);
    // The arguments are the dragged row and its volume, then the target row and its volume, and
    // whether the drop is below the target. In descending order row 0 is ids[4] and row 4 is
    // ids[0], so a drop below row 4 makes ids[4] the first chapter of the story.
    m_tree->moveChapter(0, volume, 4, volume, true);  // the last chapter onto the first
    QCOMPARE(jobs(1018), before + 1);
    QJsonObject job = lastJob(1018);
    QCOMPARE(job.value("direction").toInt(), 0);
    QCOMPARE(job.value("localFromChapterId").toInt(), ids[4]);
    QCOMPARE(job.value("localToChapterId").toInt(), ids[0]);
    // If the numbers were 1 to 5, the moved chapter now has 1 and the other four have moved up by
    // one, to 2, 3, 4 and 5.
    QCOMPARE(storedOrder(ids[4]), numbers[0]);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(storedOrder(ids[i]), numbers[i + 1]);
    QCOMPARE(book->getChapter(ids[4])->orderNum, numbers[0]);

    // Onto its own row, or from a row the proxy does not hold: no job.
    m_tree->moveChapterPos(1, volume, volume, true);
    m_tree->moveChapter(2, volume, 2, volume, true);
    m_tree->moveChapter(7, volume, 1, volume, true);
    QCOMPARE(jobs(1018), before + 1);
    QCOMPARE(m_tree->volumeModel()->findChapterModel(volume)->getItem(1).moveLine, -1);
    // Switches the book back to ascending order.
    m_tree->sortChapters();
}

void TestVolumeTree::chapterMovesBetweenVolumes()
{
    T_Book *book = newBook(QStringLiteral("跨卷之书"));
    m_tree->loadBook(book, nullptr);
    const int one = book->volumeList.first()->localId;
    const int two = m_tree->createVolume(book, false)->localId;
    const int three = m_tree->createVolume(book, false)->localId;
    for (int i = 0; i < 3; ++i)
        m_tree->createChapter(book, one, false);
    for (int i = 0; i < 2; ++i)
        m_tree->createChapter(book, two, false);
    // Sorted by volume before anything moves: a holds the three chapters of the first volume, b
    // the two of the second. The ids stay valid while the chapters change places.
    QList<int> a, b;
    for (T_Chapter *chapter : book->chapterList)
        (chapter->localVolumeId == one ? a : b) << chapter->localId;

    // Into an empty volume (later in the book): direction 2, no reference.
    m_tree->moveChapterPos(0, one, three, true);
    QCOMPARE(m_tree->volumeModel()->findChapterModel(one)->getItem(0).moveLine, -1);
    // The target volume has no chapter that could serve as reference, so localToChapterId is 0 and
    // the chapter starts there with order 1.
    m_tree->moveChapter(proxyRowOfChapter(one, a[0]), one, 0, three, true);
    QJsonObject job = lastJob(1018);
    QCOMPARE(job.value("direction").toInt(), 2);
    QCOMPARE(job.value("localToChapterId").toInt(), 0);
    QCOMPARE(book->getChapter(a[0])->localVolumeId, three);
    QCOMPARE(scalar(QStringLiteral("select localVolumeId from tb_chapter where localId = ?"), {a[0]}).toInt(), three);
    QCOMPARE(storedOrder(a[0]), 1);

    // Below the first chapter of an earlier volume: direction 1, the
    // reference is the chapter after the drop.
    m_tree->moveChapter(proxyRowOfChapter(two, b[1]), two, 0, one, true);
    job = lastJob(1018);
    QCOMPARE(job.value("direction").toInt(), 1);
    QCOMPARE(job.value("localFromChapterId").toInt(), b[1]);
    QCOMPARE(job.value("localToChapterId").toInt(), a[2]);
    QCOMPARE(book->getChapter(b[1])->localVolumeId, one);
    QCOMPARE(storedOrder(b[1]), storedOrder(a[1]) + 1);
    QVERIFY(storedOrder(b[1]) < storedOrder(a[2]));
    QCOMPARE(m_tree->volumeModel()->findChapterModel(one)->count(), 3);
    QCOMPARE(m_tree->volumeModel()->findChapterModel(two)->count(), 1);

    // Above the first chapter of a later volume: direction 2, no reference.
    m_tree->moveChapter(proxyRowOfChapter(one, a[1]), one, 0, two, false);
    job = lastJob(1018);
    QCOMPARE(job.value("direction").toInt(), 2);
    QCOMPARE(job.value("localToChapterId").toInt(), 0);
    QVERIFY(storedOrder(a[1]) < storedOrder(b[0]));
    // The tree's numbers and the store agree.
    QCOMPARE(m_tree->getChapterOrderMap(two).value(a[1]), storedOrder(a[1]));
    QCOMPARE(m_tree->getChapterOrderMap(two).value(b[0]), storedOrder(b[0]));
}

void TestVolumeTree::volumeMoveAndRename()
{
    T_Book *book = newBook(QStringLiteral("卷移之书"));
    m_tree->loadBook(book, nullptr);
    QList<int> ids{book->volumeList.first()->localId};
    ids << m_tree->createVolume(book, false)->localId << m_tree->createVolume(book, false)->localId;
    const int before = jobs(1034);
    // The first volume goes below the third. The orders 1, 2, 3 become 3, 1, 2 for ids[0], ids[1]
    // and ids[2]: the moved volume takes the last place and the others close up.
    m_tree->moveVolume(0, 2, 1);
    QCOMPARE(jobs(1034), before + 1);
    const QJsonObject job = lastJob(1034);
    QCOMPARE(job.value("localFromVolumeId").toInt(), ids[0]);
    QCOMPARE(job.value("localToVolumeId").toInt(), ids[2]);
    const QString orderSql = QStringLiteral("select orderNum from tb_volume where localId = ?");
    QCOMPARE(scalar(orderSql, {ids[0]}).toInt(), 3);
    QCOMPARE(scalar(orderSql, {ids[1]}).toInt(), 1);
    QCOMPARE(scalar(orderSql, {ids[2]}).toInt(), 2);
    QCOMPARE(proxyRowOfVolume(ids[0]), 2);
    // Invalid rows queue nothing.
    m_tree->moveVolume(1, 1, 1);
    m_tree->moveVolume(5, 0, 1);
    QCOMPARE(jobs(1034), before + 1);
}

void TestVolumeTree::deleteChooseSuccessors()
{
    T_Book *book = newBook(QStringLiteral("删除之书"));
    m_tree->loadBook(book, nullptr);
    const int volume = book->volumeList.first()->localId;
    for (int i = 0; i < 3; ++i)
        m_tree->createChapter(book, volume, false);
    const QList<T_Chapter *> chapters = book->chapterList;

    // The middle one goes: the next one follows.
    m_tree->loadBook(book, chapters.at(1));
    CModalRunner::setMenuHandler([](QMenu *, const QPoint &) { return nullptr; });
    // deleteChapter() takes no argument and works on the chapter for which the menu was last
    // shown. showMenu() must therefore come first, even though the handler dismisses the menu. Its
    // first argument is 1 for a chapter and 0 for a volume, and the last two are the rows of the
    // volume and the chapter.
    m_tree->showMenu(1, QPoint(), volume, chapters.at(1)->localId, 0,
                     proxyRowOfChapter(volume, chapters.at(1)->localId));
    m_tree->deleteChapter();
    QCOMPARE(m_tree->currentChapter(), chapters.at(2));
    QCOMPARE(book->lastEditChapterId, chapters.at(2)->localId);
    // The store agrees: a restart reopens the successor, not the recycled chapter.
    QCOMPARE(storedLastChapter(book), chapters.at(2)->localId);
    QVERIFY(book->recycleChapterList.contains(chapters.at(1)));
    QCOMPARE(m_tree->volumeModel()->findChapterModel(volume)->count(), 2);
    QVERIFY(m_tree->volumeModel()->findChapterModel(volume)->getItemById(chapters.at(2)->localId).selected);

    // The last one goes: the highest left follows.
    m_tree->showMenu(1, QPoint(), volume, chapters.at(2)->localId, 0, 1);
    m_tree->deleteChapter();
    QCOMPARE(m_tree->currentChapter(), chapters.at(0));

    // "Cancel" keeps it.
    CModalRunner::setHandler([](QDialog *) { return 1; });
    m_tree->showMenu(1, QPoint(), volume, chapters.at(0)->localId, 0, 0);
    m_tree->deleteChapter();
    QCOMPARE(book->chapterList.size(), 1);
    CModalRunner::setHandler([](QDialog *) { return 0; });

    // The only one goes: nothing follows.
    m_tree->deleteChapter();
    QVERIFY(!m_tree->currentChapter());
    QCOMPARE(book->lastEditChapterId, 0);
    QCOMPARE(storedLastChapter(book), 0);

    // Deleting the volume of the selected chapter empties the editor.
    const int second = m_tree->createVolume(book, false)->localId;
    m_tree->createChapter(book, second, true);
    QVERIFY(m_tree->currentChapter());
    QCOMPARE(storedLastChapter(book), m_tree->currentChapter()->localId);
    // A volume's menu has no chapter, so the chapter id and the chapter row are both -1.
    m_tree->showMenu(0, QPoint(), second, -1, proxyRowOfVolume(second), -1);
    m_tree->deleteVolume();
    QVERIFY(!m_tree->currentChapter());
    QCOMPARE(storedLastChapter(book), 0);
    // A deleted volume stays in the book's list with status 0 and merely disappears from the
    // sorted view. That is what lets a later restore bring it back.
    QCOMPARE(book->getVolume(second)->status, 0);
    QCOMPARE(proxyRowOfVolume(second), -1);
    QCOMPARE(lastJob(1033).isEmpty(), true);  // the content is the plain type
    QCOMPARE(scalar(QStringLiteral("select content from tb_job where jobType = 1033 and localVolumeId = ?"),
                    {second}).toString(), QStringLiteral("0"));
    CModalRunner::setMenuHandler(nullptr);
}

void TestVolumeTree::menusThroughTheSeam()
{
    T_Book *book = newBook(QStringLiteral("菜单之书"));
    m_tree->loadBook(book, nullptr);
    const int first = book->volumeList.first()->localId;
    const int second = m_tree->createVolume(book, false)->localId;
    for (int i = 0; i < 3; ++i)
        m_tree->createChapter(book, first, false);
    const QList<T_Chapter *> chapters = book->chapterList;

    QMenu *chapterMenu = m_tree->chapterMenu();
    QMenu *volumeMenu = m_tree->volumeMenu();
    QCOMPARE(chapterMenu->minimumWidth(), 140);
    QVERIFY(chapterMenu->testAttribute(Qt::WA_TranslucentBackground));
    // The complete list in its order, with separators as "-". A new, renamed or moved entry has to
    // be entered here too.
    QCOMPARE(entries(chapterMenu), (QStringList{"Open New Tag", "Creater Chapter", "Rename Chapter", "Export",
                                                "Time Machine", "-", "Up Chapter", "Down Chapter", "-",
                                                "Delete Chapter"}));
    QCOMPARE(entries(volumeMenu), (QStringList{"Creat Volume", "Creater Chapter", "Rename Volume", "Import", "-",
                                               "Up Volume", "Down Volume", "-", "Delete Volume"}));
    auto *deleteEntry = qobject_cast<QWidgetAction *>(entry(chapterMenu, "Delete Chapter"));
    QVERIFY(deleteEntry);
    QCOMPARE(deleteEntry->defaultWidget()->objectName(), QStringLiteral("menuItem"));

    QList<QMenu *> shown;
    QPoint shownAt;
    // Records which menu was shown and where, and chooses nothing. The move entries are switched
    // while showMenu() prepares the menu, so they can be read after it returns.
    CModalRunner::setMenuHandler([&](QMenu *menu, const QPoint &pos) {
        shown << menu;
        shownAt = pos;
        return nullptr;
    });
    auto enabled = [](QMenu *menu, const char *key) { return entry(menu, key)->isEnabled(); };
    // The first of three chapters can only go down, the last only up. The same rule is checked
    // below for the first and the second of two volumes.
    m_tree->showMenu(1, QPoint(30, 40), first, chapters.at(0)->localId, 0, 0);
    QCOMPARE(shown.last(), chapterMenu);
    QCOMPARE(shownAt, QPoint(30, 40));
    QVERIFY(!enabled(chapterMenu, "Up Chapter"));
    QVERIFY(enabled(chapterMenu, "Down Chapter"));
    m_tree->showMenu(1, QPoint(), first, chapters.at(2)->localId, 0, 2);
    QVERIFY(enabled(chapterMenu, "Up Chapter"));
    QVERIFY(!enabled(chapterMenu, "Down Chapter"));
    m_tree->showMenu(0, QPoint(), first, -1, 0, -1);
    QCOMPARE(shown.last(), volumeMenu);
    QVERIFY(!enabled(volumeMenu, "Up Volume"));
    QVERIFY(enabled(volumeMenu, "Down Volume"));
    m_tree->showMenu(0, QPoint(), second, -1, 1, -1);
    QVERIFY(enabled(volumeMenu, "Up Volume"));
    QVERIFY(!enabled(volumeMenu, "Down Volume"));

    // "Down Chapter" chosen through the seam moves the menu's chapter.
    CModalRunner::setMenuHandler([](QMenu *menu, const QPoint &) { return entry(menu, "Down Chapter"); });
    m_tree->showMenu(1, QPoint(), first, chapters.at(0)->localId, 0, 0);
    QCOMPARE(proxyRowOfChapter(first, chapters.at(0)->localId), 1);
    // "Rename Chapter" opens the menu's row for editing.
    CModalRunner::setMenuHandler([](QMenu *menu, const QPoint &) { return entry(menu, "Rename Chapter"); });
    m_tree->showMenu(1, QPoint(), first, chapters.at(2)->localId, 0, 2);
    CBookChapterModel *model = m_tree->volumeModel()->findChapterModel(first);
    // Read without waiting: a rename from the menu opens the name at once, while a newly created
    // chapter opens it after a short delay.
    QVERIFY(model->data(model->index(model->rowOfChapter(chapters.at(2)->localId), 0), 264).toBool());

    // "Time Machine" shows the menu's chapter, not the open one.
    m_tree->selectChapter(chapters.at(1));
    int shownChapter = 0;
    CModalRunner::setHandler([&](QDialog *dialog) {
        if (auto *machine = qobject_cast<Dialog_TimeMachine *>(dialog))
            shownChapter = machine->localChapterId();
        return 0;
    });
    CModalRunner::setMenuHandler([](QMenu *menu, const QPoint &) { return entry(menu, "Time Machine"); });
    m_tree->showMenu(1, QPoint(), first, chapters.at(2)->localId, 0, 2);
    QCOMPARE(shownChapter, chapters.at(2)->localId);
    CModalRunner::setHandler([](QDialog *) { return 0; });
    CModalRunner::setMenuHandler(nullptr);
}

// The text mixes Chinese, curly quotes, accented letters and a line break, so that a wrong guess
// of the encoding changes the result visibly.
void TestVolumeTree::importDecodesEveryEncoding_data()
{
    const QString text = QStringLiteral("第一段，夜雨。\n第二段 “引号” Ünïcode");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("utf-8") << text.toUtf8() << text;
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << text;
    QByteArray utf16("\xFF\xFE", 2);
    // Written out byte by byte, low byte first, so the result does not depend on the machine. The
    // character 第, U+7B2C, becomes 2C 7B.
    for (const QChar ch : text) {
        utf16.append(char(ch.unicode() & 0xFF));
        utf16.append(char(ch.unicode() >> 8));
    }
    QTest::newRow("utf-16le bom") << utf16 << text;
    // GBK has no mark at the start of the file and lacks some of the accented letters above, hence
    // a text of its own. The input has a Windows line end while the expected text has a plain one,
    // so this row also covers the conversion of line ends.
    const QString chinese = QStringLiteral("第一章 夜雨\r\n他推开门，雨声更大了。");
    QTest::newRow("gbk") << QTextCodec::codecForName("GBK")->fromUnicode(chinese)
                         << QStringLiteral("第一章 夜雨\n他推开门，雨声更大了。");
}

void TestVolumeTree::importDecodesEveryEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QString path = m_files.filePath(QStringLiteral("import.txt"));
    QFile file(path);
    // Opened without the Text flag, so the bytes reach the disk exactly as the row gives them,
    // also on Windows.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    QString caption;
    // Takes the place of the file dialog: it keeps the caption for the check below and answers
    // with the prepared file.
    CModalRunner::setFileChooser([&](QWidget *, const QString &c, const QString &, const QString &) {
        caption = c;
        return path;
    });

    T_Book *book = newBook(QStringLiteral("导入之书"));
    m_tree->loadBook(book, nullptr);
    const int volume = book->volumeList.first()->localId;
    // The imported chapter goes into the selected volume. Without a selection nothing is imported,
    // as importWithoutVolumeCreatesNothing() shows.
    m_tree->volumeModel()->selectVolume(volume);
    QString content;
    QVERIFY(m_tree->importChapter(content));
    QCOMPARE(caption, QStringLiteral("import chapter"));
    QCOMPARE(content, text);
    T_Chapter *chapter = m_tree->currentChapter();
    QVERIFY(chapter);
    QCOMPARE(chapter->content, text);
    QCOMPARE(book->lastEditChapterId, chapter->localId);
    // The imported chapter is the only one in the book, so the book's word count must equal that
    // of the text.
    QCOMPARE(book->wordNum, TextRules::countWords(text));
    // Stored at once, as the text of that chapter.
    T_Chapter stored;
    // A fresh record with nothing but the id, so the text can only come from the store and not
    // from the chapter in memory.
    stored.localId = chapter->localId;
    QVERIFY(CJobManager::getInstance()->getChapterContent(&stored));
    QCOMPARE(stored.content, text);
    // Typing saved afterwards is not overwritten later by the import.
    TC_Chapter_Edit_Content typed;
    typed.custom.localBookId = book->localId;
    typed.custom.localChapterId = chapter->localId;
    // The longer text is saved straight after the import. A delayed write of the import would put
    // the shorter one back, which the comparison after the wait would show.
    typed.content = text + QStringLiteral("又写了一句。");
    chapter->content = typed.content;  // as the editor keeps it
    typed.update_time = now();
    QVERIFY(CJobManager::getInstance()->chapter_edit_content(typed));
    waits::expectNothingFor(2200, "a later write of the import over the typed text");
    T_Chapter later;
    later.localId = chapter->localId;
    QVERIFY(CJobManager::getInstance()->getChapterContent(&later));
    QCOMPARE(later.content, typed.content);
    CModalRunner::setFileChooser(nullptr);
}

void TestVolumeTree::importWithoutVolumeCreatesNothing()
{
    T_Book *book = newBook(QStringLiteral("无卷之书"));
    m_tree->loadBook(book, nullptr);
    const QString path = m_files.filePath(QStringLiteral("plain.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("text");
    file.close();
    CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return path; });
    QString content;
    // The file is readable and was chosen; the one thing missing is a selected volume. The import
    // must fail and leave neither a chapter nor a selection behind.
    QVERIFY(!m_tree->importChapter(content));
    QVERIFY(book->chapterList.isEmpty());
    QVERIFY(!m_tree->currentChapter());
    // A file that cannot be opened ends with one message box.
    int boxes = 0;
    CModalRunner::setHandler([&](QDialog *) { ++boxes; return 0; });
    CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) {
        return m_files.filePath(QStringLiteral("missing.txt"));
    });
    // Now a volume is selected, so the file that does not exist is the only reason left for the
    // import to fail.
    m_tree->volumeModel()->selectVolume(book->volumeList.first()->localId);
    QVERIFY(!m_tree->importChapter(content));
    QCOMPARE(boxes, 1);
    QVERIFY(book->chapterList.isEmpty());
    CModalRunner::setHandler([](QDialog *) { return 0; });
    CModalRunner::setFileChooser(nullptr);
}

void TestVolumeTree::exportWritesTheChapter()
{
    T_Book *book = newBook(QStringLiteral("导出之书"));
    m_tree->loadBook(book, nullptr);
    m_tree->createChapter(book, book->volumeList.first()->localId, false);
    T_Chapter *chapter = book->chapterList.last();
    const QString text = QStringLiteral("第一段\n  第二段，空格开头\n\n第三段");
    // The text is set on the record and marked as loaded, so that the export works with it.
    chapter->content = text;
    chapter->isContentLoaded = true;
    // The characters that file names cannot hold, and the line break, must be gone from the
    // proposed name: "a/b:c" and the rest leave "abc".
    chapter->name = QStringLiteral("a/b:c*?\"<>|\n");
    QString proposed;
    const QString path = m_files.filePath(QStringLiteral("export.txt"));
    CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &dir, const QString &) {
        proposed = dir;
        return path;
    });
    // Written after the layout change: byte for byte.
    chapter->createTime = 1592193600;
    // In this first case both times are at or after 1592193600, and the text is written as it is.
    // In the second case both lie before it, the update by one second, and the text is laid out
    // again.
    chapter->updateTime = 1700000000;
    m_tree->exportChapter(chapter);
    QCOMPARE(proposed, QStringLiteral("abc"));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Compared as bytes: the file is plain UTF-8 without a mark at the start, and its line breaks
    // and leading spaces are those of the chapter.
    QCOMPARE(written.readAll(), text.toUtf8());
    written.close();

    // Written before: laid out again with indents.
    chapter->createTime = 1500000000;
    chapter->updateTime = 1592193599;
    chapter->name.clear();
    m_tree->exportChapter(chapter);
    // An empty name cannot be proposed, so a fixed word takes its place.
    QCOMPARE(proposed, QStringLiteral("chapter"));
    QString formatted;
    TextRules::formatText(text, formatted, true, false);
    // Makes sure that the layout changes this text at all; with equal texts the comparison below
    // could not tell the two ways of export apart.
    QVERIFY(formatted != text);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()), formatted);
    CModalRunner::setFileChooser(nullptr);
}

void TestVolumeTree::tutorialNotebookIsLeftAlone()
{
    T_Book *book = newBook(QStringLiteral("教程"));
    m_tree->loadBook(book, nullptr);
    const int realId = book->bookId;
    // The book takes the tutorial's id for the length of the test and gets its own back at the
    // end, because the manager goes on holding it.
    book->bookId = CBookVolumeController::kTutorialBookId;
    const int volumes = book->volumeList.size();
    // Set when the chooser is called. It must stay false: both the import and the export have to
    // turn back before they ask for a file.
    bool asked = false;
    CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) {
        asked = true;
        return QString();
    });
    // A volume is selected so that the tutorial id is the one reason for the refusals; without a
    // selection the import would fail anyway.
    m_tree->volumeModel()->selectVolume(book->volumeList.first()->localId);
    m_tree->createNewVolume();
    m_tree->createNewChapter();
    QString content;
    QVERIFY(!m_tree->importChapter(content));
    T_Chapter chapter;
    m_tree->exportChapter(&chapter);
    QVERIFY(!asked);
    QCOMPARE(book->volumeList.size(), volumes);
    QVERIFY(book->chapterList.isEmpty());
    book->bookId = realId;
    CModalRunner::setFileChooser(nullptr);
}

void TestVolumeTree::freedChapterIsLetGo()
{
    T_Book *book = newBook(QStringLiteral("释放之书"));
    m_tree->loadBook(book, nullptr);
    const int volume = book->volumeList.first()->localId;
    m_tree->createChapter(book, volume, true);
    T_Chapter *chapter = m_tree->currentChapter();
    QVERIFY(chapter);
    // The chapter is open in the tree while it is first recycled and then deleted for good. The
    // tree must have dropped its pointer by then, since the record no longer belongs to the book.
    TC_Chapter_Recycle recycle(book->localId, volume, chapter->localId, 0, now());
    QVERIFY(CJobManager::getInstance()->chapter_recycle(recycle));
    TC_Chapter_Del hard;
    hard.custom.localBookId = book->localId;
    hard.custom.localChapterId = chapter->localId;
    QVERIFY(CJobManager::getInstance()->chapter_del(hard));
    QVERIFY(!m_tree->currentChapter());
    // The id comes from the request and not from the chapter pointer, which must not be used after
    // the deletion.
    QVERIFY(!book->getChapter(hard.custom.localChapterId));
}

void TestVolumeTree::restoreBringsTheVolumeBackOnTheService()
{
    T_Book *book = newBook(QStringLiteral("恢复之书"));
    m_tree->loadBook(book, nullptr);
    const int second = m_tree->createVolume(book, false)->localId;
    m_tree->createChapter(book, second, false);
    m_tree->createChapter(book, second, false);
    T_Chapter *kept = book->chapterList.at(0);
    T_Chapter *restored = book->chapterList.at(1);
    CModalRunner::setMenuHandler([](QMenu *, const QPoint &) { return nullptr; });
    // As in the deletion test, the menu is shown first to tell deleteVolume() which volume is
    // meant. The deletion moves both chapters of the volume into the recycle list.
    m_tree->showMenu(0, QPoint(), second, -1, proxyRowOfVolume(second), -1);
    m_tree->deleteVolume();
    CModalRunner::setMenuHandler(nullptr);
    QCOMPARE(book->getVolume(second)->status, 0);
    QCOMPARE(book->recycleChapterList.size(), 2);

    // Restoring one chapter makes its volume live again, but brings back that chapter alone: the
    // other stays in the recycle list, and the volume shows a single row.
    m_tree->restoreChapter(book, restored);
    QCOMPARE(book->getVolume(second)->status, 1);
    QCOMPARE(scalar(QStringLiteral("select status from tb_volume where localId = ?"), {second}).toInt(), 1);
    QVERIFY(book->chapterList.contains(restored));
    QVERIFY(book->recycleChapterList.contains(kept));
    const int row = proxyRowOfVolume(second);
    QVERIFY(row >= 0);
    QCOMPARE(m_tree->volumeModel()->findChapterModel(second)->count(), 1);
    // The deletion has already queued a job 1033 with "0" for this volume. The newest one must
    // carry "1", so that the service ends with the volume restored.
    QCOMPARE(scalar(QStringLiteral("select content from tb_job where jobType = 1033 and localVolumeId = ? "
                                   "order by jobId desc limit 1"), {second}).toString(), QStringLiteral("1"));

    // The service comes back and the queue drains: the volume is live there.
    QVERIFY(m_service.startAgain());
    // Starts from an empty list, so only answers that come after the restart are counted.
    m_answers.clear();
    // Called directly, because the start hook was replaced by an empty function in initTestCase().
    CJobManager::getInstance()->beginManualSyn(false);
    // Waits until the whole queue is empty, not just this book's part. It also holds the jobs of
    // the earlier tests, which explains the long limit of a minute.
    QVERIFY(QTest::qWaitFor([] { return count(QStringLiteral("select count(*) from tb_job")) == 0; }, 60000));
    QCOMPARE(answerTo(1033), 200);
    // The volume was created while the service was stopped and known by its local id. A positive
    // volumeId shows that it has received its id from the service.
    const int volumeId = book->getVolume(second)->volumeId;
    QVERIFY(volumeId > 0);
}

QTEST_MAIN(TestVolumeTree)
#include "tst_volumetree.moc"
