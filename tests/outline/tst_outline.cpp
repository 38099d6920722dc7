// The outline view: its controller and models against a real store in a
// temporary data folder, and its scene loaded in a QQuickWidget.
#include <QtTest>

#include "manager/CJobState.h"
#include "support/WindowKit.h"
#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "records/DbBookRecords.h"
#include "manager/CBookJobManager.h"
#include "manager/CPublicManager.h"
#include "outline/COutlineBookModel.h"
#include "outline/COutlineController.h"
#include "common/CExportFailure.h"
#include "outline/COutlineModel.h"
#include "outline/COutlineSortModel.h"
#include "records/VolumeRecords.h"
#include "support/SaveDialogTyping.h"
#include "support/StoreQueries.h"
#include "ui/app/CUiManager.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/creation/Widget_Creation.h"
#include "ui/creation/Widget_Creation_Content.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTemporaryDir>
#include <QTranslator>

using StoreQueries::count;
using StoreQueries::scalar;

namespace {

// Filled only between the two qInstallMessageHandler calls in initTestCase, so it holds what was
// logged while the view was first made; viewIsMadeOnceWithItsContextAndLoadsCleanly expects it to
// be empty.
QStringList g_sceneMessages;
QtMessageHandler g_previousHandler = nullptr;

// Keeps warnings and anything graver, and passes every message on to the handler it replaced, so
// the test log still shows them.
void collectSceneMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_sceneMessages << text;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// What a test needs to know of a dialog once its handler has returned. The fields stay empty when
// the dialog was not a ZuMessageBox.
struct BoxSeen
{
    QString title;
    QString text;
    QStringList buttons;
    QString labelName;
};

} // namespace

// QtTest calls the private slots in declaration order, with init() before each test. The
// controller, managers and store are shared by the whole run, so a test must not count on rows or
// ids starting afresh; only what init() resets is clean.
class TestOutline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void viewIsMadeOnceWithItsContextAndLoadsCleanly();
    void themeCodes_data();
    void themeCodes();
    void checkStateFollowsTheFlags();
    void sortsUnsavedFirstAndFiltersByType();
    void createPutsTheNextOrderNumberIntoTheJob_data();
    void createPutsTheNextOrderNumberIntoTheJob();
    void twoUnsavedEntriesKeepTheirOwnTexts();
    void deleteAsksForSavedEntriesOnly();
    void refusedDeleteKeepsTheRow();
    void removeCheckedDeletesOnlyChecked();
    void moveRenumbersTheStoreAndQueues();
    void exportWritesTheCheckedEntries();
    void exportDialogReadsInChinese();
    void callbacksFromTheBookJobs();
    void f3OpensTheOutlineOfTheOpenBook();

private:
    T_Book *makeBook(const QString &name);
    // Puts an entry into the store with service id 0 and returns the last one in the book's list.
    // Callers use the result at once, so a failed insert, which gives null, must not be ignored in
    // new tests.
    T_Outline *saved(T_Book *book, int type, int order, const QString &text);
    // An entry the service already holds (it came with the synchronisation).
    T_Outline *known(T_Book *book, int type, int order, const QString &text);
    QString lastJobContent(int jobType) const;
    void answerBoxes(int answer);

    QTemporaryDir m_root;
    CBookJobManager *m_books = nullptr;
    CPublicManager *m_public = nullptr;
    COutlineController *m_controller = nullptr;
    // One record per dialog run since init(). answerBoxes does not clear it, so counts add up over
    // a test that changes its answer midway.
    QList<BoxSeen> m_boxes;
};

void TestOutline::initTestCase()
{
    QVERIFY(m_root.isValid());
    // The data root has to be set before the store is opened, so that the store is made inside the
    // temporary folder.
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(CInkfarnDb::getInstance()->init());
    m_books = CBookJobManager::getInstance();
    m_public = CPublicManager::getInstance();
    m_public->authorInfo().uid = 4242;
    CJobState::instance()->setSynRunning(true);
    m_controller = COutlineController::getInstance();
    // The collector is in place just for the first getView(), which makes the view and loads the
    // scene; later warnings provoked by tests do not reach the list.
    g_previousHandler = qInstallMessageHandler(collectSceneMessages);
    QVERIFY(m_controller->getView());
    qInstallMessageHandler(g_previousHandler);
}

// Empties the job table so that tests can count jobs by type alone. tb_outline is left as it is,
// which is why queries on it name a book or an entry id.
void TestOutline::init()
{
    QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("delete from tb_job"));
    // refusedDeleteKeepsTheRow leaves this trigger on the shared connection; without the drop,
    // later tests could delete no outline entry.
    QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("drop trigger if exists refuse_outline_delete"));
    // Detaching comes before the books are deleted: it makes the controller let go of the shown
    // book, which would otherwise be a dangling pointer after qDeleteAll.
    m_controller->detachView();
    m_controller->setFilter(0);
    qDeleteAll(m_public->bookList());
    m_public->bookList().clear();
    m_boxes.clear();
    answerBoxes(0);
}

// Replaces the modal handler, so no dialog waits for a user. The answer is the button's position:
// with the buttons Ok and Cancel, 0 confirms and 1 cancels. A later call overrides an earlier one.
void TestOutline::answerBoxes(int answer)
{
    CModalRunner::setHandler([this, answer](QDialog *dialog) {
        BoxSeen seen;
        if (auto *box = qobject_cast<ZuMessageBox *>(dialog)) {
            seen.title = box->title();
            seen.text = box->text();
            for (QPushButton *button : box->customButtons())
                seen.buttons << button->text();
            seen.labelName = box->textLabel() ? box->textLabel()->objectName() : QString();
        }
        // Recorded for any kind of dialog, so an empty m_boxes proves that nothing was asked at
        // all.
        m_boxes << seen;
        return answer;
    });
}

// Adds a book through the job manager, then looks it up by the local id that the record carries
// after the insert; the lookup therefore has to follow books_addLocal. Returns null when the
// insert fails.
T_Book *TestOutline::makeBook(const QString &name)
{
    // A book without a service id: its jobs stay queued, nothing is sent.
    static int nextId = -100;
    TC_Books_AddBook record(name, 1, 1, QString());
    // The counter is static and runs down from -100, so books of different tests never share an
    // id: -100, -101 and so on.
    record.custom.bookId = nextId--;
    if (!m_books->books_addLocal(record))
        return nullptr;
    return m_public->getBookByLocalId(record.custom.localBookId);
}

T_Outline *TestOutline::saved(T_Book *book, int type, int order, const QString &text)
{
    TC_BookOutline_Create request(book->bookId, book->localId, 0, 0, type, order, 1, QString(), text);
    if (!m_books->outline_create(request))
        return nullptr;
    // Relies on outline_create appending the new entry to the book's list, so the last item is the
    // one just made.
    return book->outlineList.items.isEmpty() ? nullptr : book->outlineList.items.last();
}

T_Outline *TestOutline::known(T_Book *book, int type, int order, const QString &text)
{
    // Service ids run up from 500 over the whole run, which keeps them apart from the 77 and 78
    // that callbacksFromTheBookJobs uses.
    static int nextOutlineId = 500;
    TC_BookOutline_Create request(book->bookId, book->localId, 0, nextOutlineId++, type, order, 1, QString(), text);
    // Marks the entry as coming from the synchronisation, as the sync cases in
    // callbacksFromTheBookJobs do.
    request.custom.syn = 1;
    if (!m_books->outline_create(request))
        return nullptr;
    return book->outlineList.items.isEmpty() ? nullptr : book->outlineList.items.last();
}

// Sorting by jobId downwards puts the newest job of that type first, so a test reads the job it
// has just caused.
QString TestOutline::lastJobContent(int jobType) const
{
    return scalar(QStringLiteral("select content from tb_job where jobType = ? order by jobId desc"), {jobType})
        .toString();
}

void TestOutline::viewIsMadeOnceWithItsContextAndLoadsCleanly()
{
    auto *view = qobject_cast<QQuickWidget *>(m_controller->getView());
    QVERIFY(view);
    // A second call must hand back the same widget, since the controller keeps one view and moves
    // it between windows.
    QCOMPARE(m_controller->getView(), view);
    QCOMPARE(view->status(), QQuickWidget::Ready);
    QVERIFY2(g_sceneMessages.isEmpty(), qPrintable(g_sceneMessages.join('\n')));
    QVERIFY(view->errors().isEmpty());
    // A QQuickWidget shows what lies beneath it only with both a transparent clear colour and
    // WA_AlwaysStackOnTop, so the two are checked together.
    QCOMPARE(view->quickWindow()->color(), QColor(Qt::transparent));
    QVERIFY(view->testAttribute(Qt::WA_AlwaysStackOnTop));
    QCOMPARE(view->focusPolicy(), Qt::StrongFocus);
    QQmlContext *context = view->rootContext();
    QCOMPARE(context->contextProperty("outlineModel").value<QObject *>(), m_controller->sortModel());
    QCOMPARE(context->contextProperty("outlineCtr").value<QObject *>(), m_controller);
    QCOMPARE(context->contextProperty("outlineBookModel").value<QObject *>(), m_controller->bookModel());
    QCOMPARE(m_controller->sortModel()->sourceModel(), m_controller->model());

    // The scene reads the enum values but can never make a second controller.
    QQmlEngine *engine = view->engine();
    QQmlComponent reads(engine);
    // The value 2 is the same one that checkStateChanged carries when all entries are checked;
    // scene and controller have to agree on it.
    reads.setData("import QtQml 2.12\nimport OutlineEnums 1.1\nQtObject { property int all: Enums.ENUM_CHECKEDALL }",
                  QUrl());
    QScopedPointer<QObject> reader(reads.create());
    QVERIFY(reader);
    QCOMPARE(reader->property("all").toInt(), 2);
    // Compiling such an object has to fail, so create() gives null.
    QQmlComponent builds(engine);
    builds.setData("import QtQml 2.12\nimport OutlineEnums 1.1\nEnums {}", QUrl());
    QScopedPointer<QObject> second(builds.create());
    QVERIFY(!second);

    // The name holds markup on purpose: the label must show the tags as typed, which the PlainText
    // check at the end confirms.
    T_Book *book = makeBook(QStringLiteral("<b>粗体</b>书"));
    QVERIFY(book);
    saved(book, 1, 1, QStringLiteral("甲"));
    saved(book, 2, 2, QStringLiteral("乙"));
    m_controller->addAllItem(book);
    // The testers are attached once the book is loaded and watch each signal the models send from
    // here on. A wrong row count or a missing begin/end call during create, checkAll, setFilter or
    // refresh then fails the test.
    QAbstractItemModelTester outlineTester(m_controller->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester sortTester(m_controller->sortModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester bookTester(m_controller->bookModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_controller->create(3);
    m_controller->checkAll(true);
    m_controller->setFilter(2);
    m_controller->setFilter(0);
    m_controller->bookModel()->refresh();
    auto *name = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("labelBookName"));
    QVERIFY(name);
    QCOMPARE(name->property("text").toString(), QStringLiteral("《%1》").arg(book->bookName));
    QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
}

// The odd rows show that bit 0 decides before the others: 3 is 1 + 2 and 17 is 1 + 16, yet both
// give 2, the code of style 1, and not 1, the code of styles 2 and 16.
void TestOutline::themeCodes_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("code");
    QTest::newRow("none") << 0 << -1;
    QTest::newRow("dark") << 1 << 2;
    QTest::newRow("light") << 2 << 1;
    QTest::newRow("odd 3") << 3 << 2;
    QTest::newRow("green") << 4 << 3;
    QTest::newRow("geek") << 8 << 4;
    QTest::newRow("custom") << 16 << 1;
    QTest::newRow("odd 17") << 17 << 2;
}

void TestOutline::themeCodes()
{
    QFETCH(int, style);
    QFETCH(int, code);
    QCOMPARE(COutlineController::themeFor(style), code);
}

// The state is 0 for none checked, 1 for some and 2 for all. With three entries it goes 2, 1, 1, 0
// as checkAll and three single calls take effect.
void TestOutline::checkStateFollowsTheFlags()
{
    T_Book *empty = makeBook(QStringLiteral("空书"));
    m_controller->addAllItem(empty);
    QSignalSpy spy(m_controller, &COutlineController::checkStateChanged);
    m_controller->checkAll(true);
    // A book with no entries still announces a state, and that is 0: "all of none" must not count
    // as all checked.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).toInt(), 0);

    T_Book *book = makeBook(QStringLiteral("三条"));
    QList<int> ids;
    for (int i = 1; i <= 3; ++i)
        ids << saved(book, 1, i, QString::number(i))->localId;
    m_controller->addAllItem(book);
    // Cleared after addAllItem, so the counts below cover only the calls made by this test.
    spy.clear();
    m_controller->checkAll(true);
    QCOMPARE(spy.last().at(0).toInt(), 2);
    m_controller->check(ids.at(0), false);
    QCOMPARE(spy.last().at(0).toInt(), 1);
    m_controller->check(ids.at(1), false);
    m_controller->check(ids.at(2), false);
    QCOMPARE(spy.last().at(0).toInt(), 0);
    m_controller->check(ids.at(2), false);  // unchanged, announced all the same
    // One checkAll and four check calls since the clear, the repeated one included.
    QCOMPARE(spy.count(), 5);
    // Writing the property, as a scene can, also sends the signal.
    m_controller->setProperty("checkState", 1);
    QCOMPARE(spy.count(), 6);
}

void TestOutline::sortsUnsavedFirstAndFiltersByType()
{
    T_Book *book = makeBook(QStringLiteral("排序"));
    saved(book, 1, 3, QStringLiteral("三"));
    saved(book, 3, 1, QStringLiteral("一"));
    saved(book, 2, 2, QStringLiteral("二"));
    m_controller->addAllItem(book);
    m_controller->create(4);
    COutlineSortModel *sort = m_controller->sortModel();
    QCOMPARE(sort->rowCount(), 4);
    // Unsaved entries carry a negative local id and sort before the saved ones, whatever their
    // order number; the saved ones follow from the highest order number down.
    QVERIFY(sort->index(0, 0).data(COutlineModel::LocalIdRole).toInt() < 0);
    QCOMPARE(sort->index(1, 0).data(COutlineModel::OrderNumRole).toInt(), 3);
    QCOMPARE(sort->index(2, 0).data(COutlineModel::OrderNumRole).toInt(), 2);
    QCOMPARE(sort->index(3, 0).data(COutlineModel::OrderNumRole).toInt(), 1);

    m_controller->setFilter(2);
    QCOMPARE(sort->rowCount(), 2);  // the type-2 entry and the unsaved one being edited
    // create() put the unsaved entry at the front of the book's list, so the saved ones moved up
    // by one: index 0 is unsaved, 1 has type 1, 2 has type 3 and 3 has type 2.
    const int characters = book->outlineList.items.at(2)->localId;  // type 3
    // An entry being edited passes the filter whatever its type, so it does not vanish under the
    // author's hands; ending the edit hides it again.
    m_controller->edit(characters, true);
    QCOMPARE(sort->rowCount(), 3);
    m_controller->edit(characters, false);
    QCOMPARE(sort->rowCount(), 2);
}

// The next number is the highest plus one, not the count plus one: 4 and 7 give 8, where counting
// would give 3. An empty outline starts at 1.
void TestOutline::createPutsTheNextOrderNumberIntoTheJob_data()
{
    QTest::addColumn<QList<int>>("orders");
    QTest::addColumn<int>("expected");
    QTest::newRow("entries 4 and 7") << QList<int>{4, 7} << 8;
    QTest::newRow("empty outline") << QList<int>{} << 1;
}

void TestOutline::createPutsTheNextOrderNumberIntoTheJob()
{
    QFETCH(QList<int>, orders);
    QFETCH(int, expected);
    T_Book *book = makeBook(QStringLiteral("编号"));
    for (int order : orders)
        saved(book, 1, order, QStringLiteral("x"));
    m_controller->addAllItem(book);
    // Creating takes two steps: the first call adds an unsaved entry and returns its key, the
    // second stores the text under that key and queues the job.
    const int key = m_controller->create(2);
    QVERIFY(m_controller->create(2, QStringLiteral("新的"), key));
    const QJsonObject job = QJsonDocument::fromJson(lastJobContent(1022).toUtf8()).object();
    QCOMPARE(job.value("orderNum").toInt(), expected);
    QCOMPARE(job.value("content").toString(), QStringLiteral("新的"));
    QCOMPARE(count(QStringLiteral("select count(*) from tb_outline where localBookId = ? and orderNum = ? and content = ?"),
                   {book->localId, expected, QStringLiteral("新的")}),
             1);
    // Saving turns the unsaved entry into the stored one and leaves no second row behind.
    QCOMPARE(m_controller->model()->rowCount(), orders.size() + 1);
}

void TestOutline::twoUnsavedEntriesKeepTheirOwnTexts()
{
    T_Book *book = makeBook(QStringLiteral("两条未存"));
    m_controller->addAllItem(book);
    const int first = m_controller->create(1);
    const int second = m_controller->create(2);
    // The keys must differ, since the key alone tells which unsaved entry a text belongs to.
    QVERIFY(first < 0 && second < 0 && first != second);
    QVERIFY(m_controller->create(2, QStringLiteral("第二条"), second));
    COutlineModel *model = m_controller->model();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->rowOf(first) >= 0, true);  // still unsaved, untouched
    // Model rows and positions in the book's list match, so rowOf() can index the list directly;
    // the sort model's rows cannot be used this way.
    const T_Outline *firstEntry = book->outlineList.items.at(model->rowOf(first));
    QVERIFY(firstEntry->content.isEmpty());
    QCOMPARE(model->rowOf(second), -1);  // the saved one carries its store id now
    int savedRow = -1;
    // Looks for the saved entry by its positive id, so the test does not depend on where saving
    // leaves it in the list.
    for (int i = 0; i < book->outlineList.items.size(); ++i) {
        if (book->outlineList.items.at(i)->localId > 0)
            savedRow = i;
    }
    QVERIFY(savedRow >= 0);
    QCOMPARE(book->outlineList.items.at(savedRow)->content, QStringLiteral("第二条"));
    QVERIFY(m_controller->create(1, QStringLiteral("第一条"), first));
    QCOMPARE(model->rowCount(), 2);
    for (const T_Outline *entry : book->outlineList.items)
        QVERIFY(entry->localId > 0);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_outline where localBookId = ?"), {book->localId}), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job where jobType = 1022 and localBookId = ?"), {book->localId}), 2);
}

void TestOutline::deleteAsksForSavedEntriesOnly()
{
    T_Book *book = makeBook(QStringLiteral("删除"));
    // known() gives the entry a service id, and its deletion is expected to queue one job of type
    // 1024.
    const int id = known(book, 1, 1, QStringLiteral("留着"))->localId;
    m_controller->addAllItem(book);
    const int unsaved = m_controller->create(2);
    // An unsaved entry is dropped without a question, as nothing is stored for it.
    m_controller->remove(unsaved);
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(m_controller->model()->rowCount(), 1);

    answerBoxes(1);  // Cancel
    m_controller->remove(id);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).title, tr("Delete"));
    QCOMPARE(m_boxes.at(0).buttons, (QStringList{tr("Ok"), tr("Cancel")}));
    QCOMPARE(m_boxes.at(0).labelName, QStringLiteral("RedContent"));
    QCOMPARE(m_controller->model()->rowCount(), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_outline where localId = ?"), {id}), 1);
    // Cancelling must leave the model, the store and the queue alone; a job queued before the
    // answer would delete the entry at the service all the same.
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job where jobType = 1024")), 0);

    answerBoxes(0);  // Ok
    m_controller->remove(id);
    QCOMPARE(m_controller->model()->rowCount(), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_outline where localId = ?"), {id}), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job where jobType = 1024")), 1);
}

void TestOutline::refusedDeleteKeepsTheRow()
{
    T_Book *book = makeBook(QStringLiteral("拒删"));
    const int id = saved(book, 1, 1, QStringLiteral("删不掉"))->localId;
    m_controller->addAllItem(book);
    // raise(abort) makes the delete statement itself fail, so the store refuses although the user
    // agreed: init() has set the answer to Ok.
    QVERIFY(QSqlQuery(QSqlDatabase::database())
                .exec(QStringLiteral("create temp trigger refuse_outline_delete before delete on tb_outline "
                                     "begin select raise(abort, 'refused'); end")));
    m_controller->remove(id);
    QCOMPARE(m_controller->model()->rowCount(), 1);
    // removeAll works on checked entries, so without this it would have nothing to delete and the
    // second refusal would go untested.
    m_controller->checkAll(true);
    m_controller->removeAll();
    QCOMPARE(m_controller->model()->rowCount(), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_outline where localId = ?"), {id}), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job where jobType = 1024")), 0);
}

void TestOutline::removeCheckedDeletesOnlyChecked()
{
    T_Book *book = makeBook(QStringLiteral("多删"));
    const int a = known(book, 1, 1, QStringLiteral("a"))->localId;
    const int b = known(book, 2, 2, QStringLiteral("b"))->localId;
    m_controller->addAllItem(book);
    m_controller->check(a, true);
    QSignalSpy spy(m_controller, &COutlineController::checkStateChanged);
    m_controller->removeAll();
    // One question covers the whole removal, not one per entry.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_controller->model()->rowCount(), 1);
    QCOMPARE(book->outlineList.items.first()->localId, b);
    // The checked entry is gone and the other was never checked, so the state must fall back to 0.
    QCOMPARE(spy.last().at(0).toInt(), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job where jobType = 1024")), 1);
}

void TestOutline::moveRenumbersTheStoreAndQueues()
{
    T_Book *book = makeBook(QStringLiteral("移动"));
    QList<int> ids;
    for (int order = 1; order <= 4; ++order)
        ids << saved(book, 1, order, QString::number(order))->localId;
    m_controller->addAllItem(book);
    // Scene rows show order 4, 3, 2, 1.
    m_controller->move(1, 1, 1);
    // A move onto its own place changes no order, so no job may be queued.
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job where jobType = 1027")), 0);
    m_controller->moveLine(2, true);
    // moveLine takes a scene row: row 2 shows order 2, which is at index 1 of the book's list
    // because the entries were added in the order 1 to 4.
    QCOMPARE(book->outlineList.items.at(1)->moveLine, 1);
    // The entry of order 1 goes to the top.
    m_controller->move(3, 0, 1);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job where jobType = 1027")), 1);
    QList<int> stored;
    for (int id : ids)
        stored << scalar(QStringLiteral("select orderNum from tb_outline where localId = ?"), {id}).toInt();
    // The scene held orders 4, 3, 2, 1; with the last on top the entries read 1, 4, 3, 2 and are
    // numbered 4, 3, 2, 1 from the top. So the first entry gets 4, the second 1, the third 2 and
    // the fourth 3, all in a single job.
    QCOMPARE(stored, (QList<int>{4, 1, 2, 3}));
    QCOMPARE(m_controller->sortModel()->index(0, 0).data(COutlineModel::LocalIdRole).toInt(), ids.at(0));
    // A finished move clears the drop marks; -1 stands for no mark.
    for (const T_Outline *entry : book->outlineList.items)
        QCOMPARE(entry->moveLine, -1);
}

void TestOutline::exportWritesTheCheckedEntries()
{
    // The book name holds characters that file names may not contain; the proposed name must lose
    // them and keep the readable rest.
    T_Book *book = makeBook(QStringLiteral("a/b:c*书"));
    const int plot = saved(book, 2, 1, QStringLiteral("B"))->localId;
    const int whole = saved(book, 1, 5, QStringLiteral("A"))->localId;
    m_controller->addAllItem(book);
    QTemporaryDir folder;
    QString proposed;
    QString answer = folder.filePath(QStringLiteral("out.txt"));
    // Captures by reference, so changing answer later redirects the next export, and proposed
    // shows what the controller suggested.
    CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &dir, const QString &) {
        proposed = dir;
        return answer;
    });
    // An export with nothing checked still writes the file, but leaves it empty.
    m_controller->exportAll();  // none checked
    QFile empty(answer);
    QVERIFY(empty.open(QIODevice::ReadOnly));
    QCOMPARE(empty.readAll(), QByteArray());
    empty.close();
    QVERIFY2(proposed.contains(QStringLiteral("书")), qPrintable(proposed));
    for (const QChar reserved : QStringLiteral("\\/:*?\"<>|"))
        QVERIFY2(!proposed.contains(reserved), qPrintable(proposed));

    // Checked in the opposite order to the expected file: A comes first there, though B was
    // created and checked before it. A blank line parts the sections and no line break ends the
    // file.
    m_controller->check(plot, true);
    m_controller->check(whole, true);
    m_controller->exportAll();
    QFile file(answer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()),
             QStringLiteral("----------本书大纲----------\nA\n\n----------情节大纲----------\nB"));

    // The parent folder does not exist, so the file cannot be opened. The single box also shows
    // that the two exports before reported no failure.
    answer = folder.filePath(QStringLiteral("missing/folder/out.txt"));
    m_controller->exportAll();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).title, tr("create failed"));
    QCOMPARE(m_boxes.at(0).text, CExportFailure::tr("create power"));
    QVERIFY(!QFileInfo::exists(answer));
    // The chooser refers to locals of this function, so it is taken away before they go.
    CModalRunner::setFileChooser(nullptr);
}

// The toolkit's save dialog itself, answered by keys: its one file type and
// its buttons read in Chinese, and a name typed without ".txt" is written
// with it.
void TestOutline::exportDialogReadsInChinese()
{
    QTranslator catalogue;
    QVERIFY(catalogue.load(QStringLiteral(":/res/client.qm")));
    // Installed before the export, because the dialog takes its texts while it is being built.
    QCoreApplication::installTranslator(&catalogue);
    T_Book *book = makeBook(QStringLiteral("大纲之书"));
    const int plot = saved(book, 2, 1, QStringLiteral("情节"))->localId;
    m_controller->addAllItem(book);
    m_controller->check(plot, true);
    QTemporaryDir folder;
    // With no chooser set, exportAll goes through the toolkit's own dialog.
    CModalRunner::setFileChooser(nullptr);
    // Has to exist before exportAll, which does not return until the dialog has been answered.
    SaveDialogTyping author(folder.filePath(QStringLiteral("my-outline")));
    m_controller->exportAll();
    // Removed before the checks, so a failing one cannot leave later tests with translated texts.
    QCoreApplication::removeTranslator(&catalogue);
    QVERIFY(author.typed);
    QCOMPARE(author.fileTypes, QStringList{QStringLiteral("文本文件 (*.txt)")});
    const QString shown = author.texts.join(QLatin1Char('|'));
    QVERIFY2(shown.contains(QStringLiteral("保存")) && shown.contains(QStringLiteral("取消")), qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("Save")) && !shown.contains(QStringLiteral("Cancel")), qPrintable(shown));
    QFile file(folder.filePath(QStringLiteral("my-outline.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(file.readAll()).endsWith(QStringLiteral("情节")));
}

void TestOutline::callbacksFromTheBookJobs()
{
    T_Book *shown = makeBook(QStringLiteral("显示的书"));
    T_Book *other = makeBook(QStringLiteral("另一本"));
    saved(shown, 1, 1, QStringLiteral("已有"));
    m_controller->addAllItem(shown);
    COutlineModel *model = m_controller->model();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);

    // From the synchronisation: at the end.
    TC_BookOutline_Create fromSync(0, shown->localId, 0, 77, 3, 9, 1, QString(), QStringLiteral("同步来的"));
    fromSync.custom.syn = 1;
    QVERIFY(m_books->outline_create(fromSync));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(shown->outlineList.items.last()->content, QStringLiteral("同步来的"));
    QCOMPARE(model->rowCount(), 2);

    TC_BookOutline_Create forOther(0, other->localId, 0, 78, 3, 1, 1, QString(), QStringLiteral("别的书"));
    forOther.custom.syn = 1;
    QVERIFY(m_books->outline_create(forOther));
    // An entry for a book that is not shown joins that book's list but must not touch the model on
    // screen.
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(other->outlineList.items.size(), 1);

    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    m_controller->refreshItem(shown->outlineList.items.first());
    QCOMPARE(changed.count(), 1);

    // Removing some other book leaves the shown one in place; removing the shown book makes the
    // controller pick another instead of showing none.
    m_controller->removeBook(other->localId);
    QCOMPARE(m_controller->shownBook(), shown);
    m_controller->removeBook(shown->localId);
    QVERIFY(m_controller->shownBook() != shown);
    QVERIFY(m_controller->shownBook());

    m_controller->getView()->setParent(nullptr);
    QWidget window;
    m_controller->getView()->setParent(&window);
    // Detaching takes the view out of the window before the window ends. A widget deletes its
    // children, so a view left inside would be destroyed while the controller still keeps it.
    m_controller->detachView();
    QVERIFY(!m_controller->getView()->parentWidget());
    QVERIFY(!m_controller->shownBook());
    QVERIFY(m_controller->bookName().isEmpty());
}

void TestOutline::f3OpensTheOutlineOfTheOpenBook()
{
    T_Book *book = makeBook(QStringLiteral("写作中"));
    known(book, 2, 1, QStringLiteral("情节一"));
    Widget_Creation window(windowKit());
    window.resize(1000, 700);
    window.setBook(book);
    window.show();
    window.activateWindow();
    // Key events reach the shortcut only in an active window, so the test waits for that before
    // pressing F3.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F3);
    QWidget *view = m_controller->getView();
    // Polls, since the view may appear only after further events have run.
    QTRY_VERIFY(view->isVisible());
    QCOMPARE(view->parentWidget(), static_cast<QWidget *>(window.getContentWidget()));
    QCOMPARE(m_controller->shownBook(), book);
    QCOMPARE(m_controller->sortModel()->rowCount(), 1);
    QSignalSpy ball(m_controller, &COutlineController::hideBall);
    // Called by name, as a scene would do, so hide must stay a slot or invokable.
    QMetaObject::invokeMethod(m_controller, "hide");
    QCOMPARE(ball.count(), 1);
    QVERIFY(!view->isVisible());
    // The view is now a child of the window's content widget and has to leave it before the window
    // is destroyed at the end of this function.
    m_controller->detachView();
}

int main(int argc, char **argv)
{
    // The application object must exist before any widget is made. It also outlives the test
    // object, whose temporary folder is removed on the way out.
    QApplication app(argc, argv);
    TestOutline test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_outline.moc"
