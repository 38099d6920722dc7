// The bookshelf grid's flows end to end against the local service run as a
// real process on 127.0.0.1: every action goes through the job manager, and
// the store and the queue are read after each one.
#include <QtTest>

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTranslator>

#include "BookJobsServiceSession.h"
#include "support/WindowKit.h"
#include "BookshelfTestSupport.h"
#include "manager/CJobState.h"
#include "support/SaveDialogTyping.h"
#include "support/ScriptedHttpServer.h"
#include "support/StoreQueries.h"
#include "../ui/uitestutil.h"

#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "remote/CInkfarnHttp.h"
#include <QNetworkReply>
#include "records/DbBookRecords.h"
#include "manager/CBookJobManager.h"
#include "ui/app/CUiWindows.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/bookshelf/CBookListDelegate.h"
#include "ui/bookshelf/CBookListModel.h"
#include "ui/bookshelf/CBookRecycleModel.h"
#include "ui/bookshelf/Dialog_BookImportRule.h"
#include "ui/bookshelf/Dialog_BookInfo.h"
#include "ui/bookshelf/Dialog_BookRecycle.h"
#include "ui/bookshelf/Dialog_CreateBook.h"
#include "ui/bookshelf/Widget_BookShelfList.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CIconButton.h"
#include "ui/common/CTextEdit.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/creation/Widget_Creation.h"

using StoreQueries::count;
using StoreQueries::scalar;

namespace {

// Counts the rows of one job type queued for one book, so a test can tell a single folded job from
// two separate ones. In the tests below 1002 follows a creation, 1006 an edit, 1005 a move to the
// bin, 1029 a restore and 1028 a deletion for good.
int jobs(int localBookId, int type)
{
    return count("select count(*) from tb_job where localBookId = ? and jobType = ?", {localBookId, type});
}

// Adds up whatever the store still holds for a book; 0 means that no row is left in these five
// tables.
int orphans(int localBookId)
{
    int total = 0;
    // Table names cannot be bound as query values, so they are put in with arg(). tb_book stands
    // outside the loop because its key column is localId, not localBookId.
    for (const char *table : {"tb_chapter", "tb_volume", "tb_outline", "tb_contentblade"})
        total += count(QString("select count(*) from %1 where localBookId = ?").arg(table), {localBookId});
    return total + count("select count(*) from tb_book where localId = ?", {localBookId});
}

} // namespace

// The slots run in declaration order on one service process, one store and one grid, so books made
// by one test are still there for the next. That is why row counts are compared with a value read
// beforehand and not with fixed totals.
class TestBookshelfFlows : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Both directories are declared before m_service, so they are destroyed after it and outlive
    // the process object.
    QTemporaryDir m_serviceData;
    CLocalServiceProcess m_service;
    // Holds the shared lists of shelved and recycled books. The tests read them to find a book's
    // row, and the grid's own model is checked against them.
    CPublicManager *m_model = CPublicManager::getInstance();
    Widget_BookShelfList *m_grid = nullptr;
    uitest::Catalogue *m_catalogue = nullptr;
    QList<QByteArray> m_editAnswers;  // the service's answers to book edits

    // What the scripted dialogs do and what they saw.
    QString m_newName;
    // Row to pick in the cover list of the create dialog; -1 leaves the dialog's cover choice
    // alone.
    int m_coverRow = -1;
    // m_questions takes the texts of message boxes and m_seen the class name of each dialog
    // handled. init() empties both, so a test can compare the whole list.
    QStringList m_questions;
    QStringList m_seen;
    std::function<void(Dialog_BookInfo *)> m_edit;
    std::function<void(Dialog_BookRecycle *)> m_recycle;

    // Stands in for the user: CModalRunner calls it with each dialog, and the returned number
    // serves as that dialog's result. It can be entered again while it is still running, as when a
    // restore inside the recycle dialog asks its question.
    int answer(QDialog *dialog)
    {
        m_seen << dialog->metaObject()->className();
        if (auto *create = qobject_cast<Dialog_CreateBook *>(dialog)) {
            // The same class serves books and outlines, so the title is added to tell them apart,
            // as in "Dialog_CreateBook:创建书籍" against "Dialog_CreateBook:创建大纲".
            m_seen.last() += ":" + create->titleBar()->title();
            if (m_coverRow >= 0)
                create->coverList()->setCurrentIndex(create->coverList()->model()->index(m_coverRow, 0));
            create->nameEdit()->setText(m_newName);
            create->confirmButton()->click();
            // The dialog's own result is passed on, not a fixed Accepted, so a name that cannot be
            // confirmed counts as a refusal.
            return create->result();
        }
        if (auto *box = qobject_cast<ZuMessageBox *>(dialog)) {
            m_questions << box->text();
            // 0 is the agreeing answer for these boxes: the deletions and the restore in the tests
            // go ahead on it.
            return 0;
        }
        if (auto *info = qobject_cast<Dialog_BookInfo *>(dialog)) {
            // With no script set the dialog is confirmed untouched, which is how the edit test
            // shows that nothing gets queued.
            if (m_edit)
                m_edit(info);
            info->confirmButton()->click();
            return info->result();
        }
        if (auto *bin = qobject_cast<Dialog_BookRecycle *>(dialog)) {
            // The script runs while the bin is still open, so it can call the dialog's slots and
            // read its model before and after.
            if (m_recycle)
                m_recycle(bin);
            return QDialog::Accepted;
        }
        // Any other dialog is simply accepted; the import rules dialog takes this path.
        return QDialog::Accepted;
    }

    // Creates a book through the grid's slot and returns its local id, or -1 if none was made. A
    // new book goes to the front of the list, so the first entry is compared with the name. After
    // a refusal that entry is an older book, so the name asked for must differ from the one
    // currently in front.
    int createBook(const QString &name, int coverRow = -1)
    {
        m_newName = name;
        m_coverRow = coverRow;
        m_grid->onCreate();
        T_Book *book = m_model->bookList().value(0);
        return book && book->bookName == name ? book->localId : -1;
    }

    // Looks the row up afresh each time, because creating, editing, deleting and restoring all
    // shift rows. A book that is not on the shelf gives -1.
    int rowOf(int localId) const
    {
        return m_model->bookList().indexOf(m_model->getBookByLocalId(localId));
    }

    // The book must be on the shelf when this is called, since its name and row are read from the
    // shared list first.
    void deleteThroughTheGrid(int localId)
    {
        T_Book *book = m_model->getBookByLocalId(localId);
        m_grid->onDelete(localId, book->bookName, rowOf(localId));
    }

private slots:
    // The order matters: the data root is set before the store is opened, the service runs before
    // its address is written to the settings, and the dialog handler is in place before any dialog
    // can appear.
    void initTestCase()
    {
        QVERIFY(m_root.isValid() && m_serviceData.isValid());
        CCommonHelper::setDataRoot(m_root.path());
        QVERIFY(m_service.start(m_serviceData.path()));
        writeServiceSettings(m_service.baseUrl(), 3000);
        m_catalogue = new uitest::Catalogue;
        QVERIFY(m_catalogue->loaded());
        CQssManager::getInstance()->loadCompiledThemes();
        CModalRunner::setHandler([this](QDialog *dialog) { return answer(dialog); });
        QVERIFY(CInkfarnDb::getInstance()->init());
        // Listens in on finished requests. The "userdata" request header is parsed back into a tag
        // to learn the job type, and only answers to book edits are kept.
        connect(CInkfarnHttp::getInstance(), &CHttpBase::sigGetAsynData, this, [this](QNetworkReply *reply) {
            T_Http_Custom tag;
            tag.setUserData(QString::fromLatin1(reply->request().rawHeader("userdata")));
            // peek() leaves the bytes in the reply, so other readers of the same reply still get
            // the whole body.
            if (tag.jobType == JobType::BookEdit)
                m_editAnswers << reply->peek(reply->bytesAvailable());
        });
        CBookJobManager::getInstance();
        QVERIFY(signInOnLocalService(m_service, QStringLiteral("13900000030")) > 0);

        // The grid's signals are connected before initData() fills it, so row changes reported
        // from then on reach the model.
        m_grid = new Widget_BookShelfList;
        m_grid->setWindowKit(windowKit());
        // The coordinator's forwarders: a book's row is its place in the shared list.
        CBookJobManager *books = CBookJobManager::getInstance();
        // Row 0 is fixed here because a new book is placed at the front of the shared list.
        connect(books, &CBookJobManager::bookRowAdded, m_grid,
                [this](TC_Books_AddBook &request) { m_grid->addBook(request, 0, false); });
        // The row is found by the book's pointer, so the signal has to come while the book is
        // still in bookList(). A book no longer listed gives -1 and the grid is left as it is.
        connect(books, &CBookJobManager::bookRowRemoved, m_grid, [this](T_Book *book) {
            const int row = m_model->bookList().indexOf(book);
            if (row >= 0)
                m_grid->removeBook(row, book);
        });
        // The reverse of removal: the book must already be back in the list, as its place there
        // decides where the card is inserted.
        connect(books, &CBookJobManager::bookRowRestored, m_grid,
                [this](T_Book *book) { m_grid->insertRow(m_model->bookList().indexOf(book)); });
        connect(books, &CBookJobManager::bookRowChanged, m_grid,
                [this](T_Book *book) { m_grid->refreshRow(m_model->bookList().indexOf(book)); });
        m_grid->initData();
    }

    // The handler captures this object, so it is cleared first. The grid is deleted while the
    // service is still running, and deleting it is harmless if setup stopped before it was
    // created.
    void cleanupTestCase()
    {
        CModalRunner::clearHandler();
        delete m_grid;
        delete m_catalogue;
        m_service.stop();
    }

    // Runs before each test so that no script or record leaks from the one before. m_newName is
    // left alone because each creation sets it first, and m_editAnswers goes on growing over the
    // whole run.
    void init()
    {
        m_seen.clear();
        m_questions.clear();
        m_edit = nullptr;
        m_recycle = nullptr;
        m_coverRow = -1;
    }

    // Each offered cover must be a picture that loads from the cover folder, and notebook.png must
    // not be among them.
    void systemCoversAreInstalled()
    {
        const QStringList covers = m_grid->coverModel()->stringList();
        QVERIFY(covers.size() >= 4);
        for (const QString &path : covers) {
            QVERIFY(path.startsWith(Widget_BookShelfList::coverFolder()));
            QVERIFY(!path.endsWith("notebook.png"));
            QVERIFY(!QPixmap(path).isNull());
        }
    }

    // No cover is chosen here, so creation queues a single 1002 and no 1006, while the store
    // already holds one volume and one chapter for the book.
    void createGivesTheBookItsFirstChapterAndOneJob()
    {
        const int id = createBook("ABC");
        QVERIFY(id > 0);
        QCOMPARE(m_seen, QStringList{"Dialog_CreateBook:创建书籍"});
        QCOMPARE(count("select count(*) from tb_book where localId = ? and bookName = 'ABC'", {id}), 1);
        QCOMPARE(jobs(id, 1002), 1);
        QCOMPARE(jobs(id, 1006), 0);
        QCOMPARE(count("select count(*) from tb_volume where localBookId = ?", {id}), 1);
        QCOMPARE(count("select count(*) from tb_chapter where localBookId = ?", {id}), 1);
        // Equal counts and the new id at row 0 show that the bookRowAdded forwarder reached the
        // grid's model.
        QCOMPARE(m_grid->model()->bookRowCount(), m_model->bookList().size());
        QCOMPARE(m_grid->model()->index(0, 0).data().value<BookShelf_Book>().localBookId, id);
        // bookId is 0 until the service has answered the creation job, so the test waits up to ten
        // seconds for it.
        QTRY_VERIFY_WITH_TIMEOUT(m_model->getBookByLocalId(id)->bookId >= 1, 10000);
    }

    // Picking cover row 0 adds an edit job to the creation job. Its later createTime keeps the two
    // in order, the creation coming first.
    void createWithACoverEditsItOneSecondLater()
    {
        const int id = createBook("Covered", 0);
        QVERIFY(id > 0);
        QCOMPARE(jobs(id, 1002), 1);
        QCOMPARE(jobs(id, 1006), 1);
        const int added = scalar("select createTime from tb_job where localBookId = ? and jobType = 1002", {id}).toInt();
        const int edited = scalar("select createTime from tb_job where localBookId = ? and jobType = 1006", {id}).toInt();
        // A gap of 2 is allowed because the clock may tick between the two writes: with added =
        // 100, an edited of 101 or 102 passes, while 100 fails.
        QVERIFY2(edited - added >= 1 && edited - added <= 2, qPrintable(QString("%1 %2").arg(added).arg(edited)));
        const QString cover = m_model->getBookByLocalId(id)->localCover;
        // The book must point to a file in the data folder, not to the picture in the cover list.
        QVERIFY(cover.startsWith(CCommonHelper::appDirPath() + "/data/bookImg/"));
        QVERIFY(QFileInfo::exists(cover));
    }

    void createRefusalsAndTheOutlineTitle()
    {
        const int before = m_model->bookList().size();
        QCOMPARE(createBook("   "), -1);  // a name of spaces cannot be confirmed
        QCOMPARE(m_model->bookList().size(), before);
        // onCreateOutline() is called directly, so the name that answer() types has to be set by
        // hand.
        m_newName = "Outlined";
        m_grid->onCreateOutline();
        QCOMPARE(m_seen.last(), QString("Dialog_CreateBook:创建大纲"));
        QCOMPARE(m_model->bookList().first()->bookName, QString("Outlined"));
    }

    void deleteAsksAndMovesTheBookToTheBin()
    {
        const int id = createBook("ABC");
        // Waits for the service's id, so that the deletion concerns a book the service already
        // knows.
        QTRY_VERIFY_WITH_TIMEOUT(m_model->getBookByLocalId(id)->bookId >= 1, 10000);
        const int rows = m_grid->model()->bookRowCount();
        deleteThroughTheGrid(id);
        QCOMPARE(m_questions, QStringList{"确认要删除《ABC》吗？删除后可在书籍回收站内查看。"});
        // Moving to the bin keeps the row in tb_book and only sets its status to 0; restoring sets
        // it back to 1.
        QCOMPARE(scalar("select status from tb_book where localId = ?", {id}).toInt(), 0);
        QCOMPARE(jobs(id, 1005), 1);
        QCOMPARE(m_grid->model()->bookRowCount(), rows - 1);
        // The book leaves the shelf list and turns up in the recycled one, so exactly one of the
        // two lookups finds it.
        QVERIFY(!m_model->getBookByLocalId(id));
        QVERIFY(m_model->getRecycledBookByLocalId(id));
    }

    // The tutorial is recognised by its bookId of -1024. Info, export and outline open no dialog
    // for it, and deleting it skips both the bin and the job queue.
    void theTutorialBookGoesWithoutAJobAndRefusesTheRest()
    {
        TC_Books_AddBook tutorial(QStringLiteral("使用手册"), 1, 1, QString());
        tutorial.custom.bookId = -1024;
        QVERIFY(CBookJobManager::getInstance()->books_addLocal(tutorial));
        // books_addLocal() writes the new local id back into the request, which is where the test
        // picks it up.
        const int id = tutorial.custom.localBookId;
        // Reloads the grid so that the row count taken next includes the tutorial.
        m_grid->initData();
        const int rows = m_grid->model()->bookRowCount();
        m_grid->onInfo(id, 0);
        m_grid->onExport(id);
        m_grid->onOutlineOpen(id);
        QVERIFY(m_seen.isEmpty());
        deleteThroughTheGrid(id);
        // The wording differs from that for other books because this deletion is final; the checks
        // below find the book neither in the store nor in the bin.
        QCOMPARE(m_questions, QStringList{"确认要删除Inkfarn使用手册吗？删除后无法恢复。"});
        QCOMPARE(count("select count(*) from tb_book where localId = ?", {id}), 0);
        QCOMPARE(count("select count(*) from tb_job where localBookId = ?", {id}), 0);
        QVERIFY(!m_model->getBookByLocalId(id));
        QVERIFY(!m_model->getRecycledBookByLocalId(id));
        QCOMPARE(m_grid->model()->bookRowCount(), rows - 1);
    }

    void editFoldsIntoOnePendingJobAndMovesTheBookUp()
    {
        // Two more books push this one down to row 2, so that its later move to the front can be
        // seen.
        const int first = createBook("Edited");
        createBook("Newer");
        createBook("Newest");
        QTRY_VERIFY_WITH_TIMEOUT(m_model->getBookByLocalId(first)->bookId >= 1, 10000);
        // An untouched dialog queues nothing and leaves the order.
        m_grid->onInfo(first, rowOf(first));
        QCOMPARE(jobs(first, 1006), 0);
        QCOMPARE(rowOf(first), 2);

        const QString picture = BookshelfTest::writePicture(m_root.filePath("chosen.png"), Qt::magenta);
        // The lambda captures picture by reference, so the chooser must be cleared before this
        // function ends.
        CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return picture; });
        m_edit = [](Dialog_BookInfo *dialog) { dialog->introEdit()->setPlainText("intro one"); };
        QSignalSpy changed(m_grid->model(), &QAbstractItemModel::dataChanged);
        m_grid->onInfo(first, rowOf(first));
        // Moved to the front after the accepted edit; rows 0 to its former one repaint.
        QCOMPARE(rowOf(first), 0);
        bool repainted = false;
        // Arguments 0 and 1 of dataChanged are the first and last index. The book came from row 2,
        // so one signal has to span rows 0 to 2; other signals may occur as well.
        for (const QList<QVariant> &signal : changed)
            repainted |= signal.at(0).toModelIndex().row() == 0 && signal.at(1).toModelIndex().row() == 2;
        QVERIFY(repainted);
        m_edit = [](Dialog_BookInfo *dialog) {
            // The spaces around the name are deliberate: the job and the store must both hold the
            // trimmed "Renamed".
            dialog->nameEdit()->setText("  Renamed  ");
            dialog->customCoverButton()->click();
        };
        m_grid->onInfo(first, rowOf(first));
        CModalRunner::setFileChooser(nullptr);

        // Two accepted edits still give one job. The second did not touch the intro, yet "intro
        // one" is in the content beside the new name and cover, so the edits were merged and not
        // replaced.
        QCOMPARE(jobs(first, 1006), 1);
        const QJsonObject content = QJsonDocument::fromJson(
            scalar("select content from tb_job where localBookId = ? and jobType = 1006", {first}).toByteArray()).object();
        QStringList keys = content.keys();
        keys.sort();
        // The exact key set matters: bookName, intro and localCover come from the two edits, and
        // the category and channel keys are sent although the test never changes them.
        QCOMPARE(keys, (QStringList{"bookName", "cateFid", "cateId", "channelType", "intro", "localCover"}));
        QCOMPARE(content.value("bookName").toString(), QString("Renamed"));
        QCOMPARE(content.value("intro").toString(), QString("intro one"));
        QCOMPARE(scalar("select bookName from tb_book where localId = ?", {first}).toString(), QString("Renamed"));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The copy is named after the MD5 of the picture's bytes, so the expected path can be
        // worked out from the source file alone.
        const QString md5 = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex();
        const QString copy = CCommonHelper::appDirPath() + "/data/bookImg/" + md5 + ".png";
        QCOMPARE(content.value("localCover").toString(), copy);
        QVERIFY(QFileInfo::exists(copy));
        // Matching any extension shows that the picture was stored once and not also under another
        // suffix.
        QCOMPARE(QDir(CCommonHelper::appDirPath() + "/data/bookImg").entryList({md5 + ".*"}, QDir::Files).size(), 1);
        // The cover travels to the service as a data address of the picture.
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(m_editAnswers.cbegin(), m_editAnswers.cend(), [](const QByteArray &body) {
            // These bodies are the service's replies, so a match means the picture's address came
            // back from the service.
            return body.contains("data:image/png;base64,");
        }), 10000);
        // Checked again after the service has answered: the answer must neither move the book nor
        // undo its new name.
        QCOMPARE(rowOf(first), 0);
        QCOMPARE(m_grid->model()->index(0, 0).data().value<BookShelf_Book>().bookName, QString("Renamed"));
    }

    void restoreAndDeleteForGoodThroughTheBin()
    {
        const int known = createBook("Known");
        QTRY_VERIFY_WITH_TIMEOUT(m_model->getBookByLocalId(known)->bookId >= 1, 10000);
        deleteThroughTheGrid(known);

        // Restore: status 1, one 1029, the card at row 0.
        m_recycle = [known](Dialog_BookRecycle *bin) {
            // The row is its place in the recycled list, looked up while the bin is open. The
            // lambda captures only the id, so it goes through the singleton.
            const int row = CPublicManager::getInstance()->recycledBookList().indexOf(
                CPublicManager::getInstance()->getRecycledBookByLocalId(known));
            bin->onRestore(row, known, "Known");
        };
        const int rows = m_grid->model()->bookRowCount();
        // Clicks the real button, which also covers its connection to the slot; the later visits
        // call onRecycle() directly.
        m_grid->recycleButton()->click();
        QVERIFY(m_seen.contains("Dialog_BookRecycle"));
        QCOMPARE(m_questions.last(), QString("确认要还原《Known》吗？"));
        QCOMPARE(scalar("select status from tb_book where localId = ?", {known}).toInt(), 1);
        QCOMPARE(jobs(known, 1029), 1);
        QCOMPARE(m_grid->model()->bookRowCount(), rows + 1);
        QCOMPARE(m_grid->model()->index(0, 0).data().value<BookShelf_Book>().localBookId, known);

        // For good: one 1028 for a book the service knows and no orphan rows.
        deleteThroughTheGrid(known);
        m_recycle = [known](Dialog_BookRecycle *bin) {
            const int row = CPublicManager::getInstance()->recycledBookList().indexOf(
                CPublicManager::getInstance()->getRecycledBookByLocalId(known));
            const int before = bin->model()->rowCount();
            bin->onDelete(row, known, "Known");
            // A failing QCOMPARE inside the lambda returns from the lambda only; the test is
            // marked as failed, but the checks after onRecycle() still run.
            QCOMPARE(bin->model()->rowCount(), before - 1);
        };
        m_grid->onRecycle();
        QCOMPARE(m_questions.last(), QString("确认要删除《Known》吗？删除后将无法找回！"));
        QCOMPARE(orphans(known), 0);
        QCOMPARE(jobs(known, 1028), 1);
        // The earlier jobs for this book, such as the delete and the restore, must be gone,
        // leaving the final deletion alone in the queue.
        QCOMPARE(count("select count(*) from tb_job where localBookId = ? and jobType <> 1028", {known}), 0);
        QVERIFY(!m_model->getRecycledBookByLocalId(known));

        // A book the service never had: no job at all.
        const int local = createBook("Local only");
        // There is no wait between creating and deleting, because the service's id could arrive
        // meanwhile and the book would no longer be purely local.
        QCOMPARE(m_model->getBookByLocalId(local)->bookId, 0);
        deleteThroughTheGrid(local);
        m_recycle = [local](Dialog_BookRecycle *bin) {
            const int row = CPublicManager::getInstance()->recycledBookList().indexOf(
                CPublicManager::getInstance()->getRecycledBookByLocalId(local));
            bin->onDelete(row, local, "Local only");
        };
        m_grid->onRecycle();
        QCOMPARE(orphans(local), 0);
        // Even the 1002 queued at creation must be withdrawn, since its book no longer exists.
        QCOMPARE(count("select count(*) from tb_job where localBookId = ?", {local}), 0);

        // A refused restore leaves the row where it is.
        m_recycle = [](Dialog_BookRecycle *bin) {
            const int before = bin->model()->rowCount();
            // No book has this id, though row 0 is real when the whole class runs: the "ABC"
            // deleted earlier is still in the bin. The restore must go by the id and not just take
            // the row.
            bin->onRestore(0, 987654, "nobody");
            QCOMPARE(bin->model()->rowCount(), before);
        };
        m_grid->onRecycle();
    }

    void importAsksForTheRulesThenATextFile()
    {
        // While an import is running the slot must stop before its first dialog. The flag lives in
        // a shared singleton, so it is set back before the second attempt.
        CJobState::instance()->setImportRunning(true);
        int choosers = 0;
        QString filter;
        CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &f) {
            ++choosers;
            filter = f;
            // An empty path is what a cancelled file chooser returns.
            return QString();
        });
        m_grid->onImport();
        QVERIFY(m_seen.isEmpty());
        QCOMPARE(choosers, 0);
        CJobState::instance()->setImportRunning(false);
        const int before = m_model->bookList().size();
        m_grid->onImport();
        // The rules dialog is accepted by the fallback in answer(), and only then does the file
        // chooser open.
        QCOMPARE(m_seen, QStringList{"Dialog_BookImportRule"});
        QCOMPARE(choosers, 1);
        QCOMPARE(filter, QString("*.txt"));
        QCOMPARE(m_model->bookList().size(), before);  // cancelled: nothing starts
        CModalRunner::setFileChooser(nullptr);
    }

    void exportWritesTheWholeBook()
    {
        const int id = createBook("Exported");
        const QString target = m_root.filePath("exported.txt");
        QString filter;
        CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &f) {
            filter = f;
            return target;
        });
        m_grid->onExport(id);
        CModalRunner::setFileChooser(nullptr);
        QVERIFY(filter.contains("*.txt"));
        // The file may appear only after the slot has returned, so its existence is polled.
        QTRY_VERIFY(QFileInfo::exists(target));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().trimmed().isEmpty());  // the first volume and chapter
        m_grid->onExport(0);  // no book: nothing
    }

    // The toolkit's save dialog itself, answered by keys: its one file type
    // and its buttons read in Chinese, and a name typed without ".txt" is
    // written with it.
    void exportDialogReadsInChinese()
    {
        QTranslator catalogue;
        QVERIFY(catalogue.load(QStringLiteral(":/res/client.qm")));
        // Installed before the export so that the dialog is built with the Chinese texts, and
        // removed again before the checks so that a failing one cannot leave it active.
        QCoreApplication::installTranslator(&catalogue);
        const int id = createBook("Chinese labels");
        QVERIFY(id > 0);
        // With no chooser set, the export opens the toolkit's own dialog.
        CModalRunner::setFileChooser(nullptr);
        // Must exist before onExport(), which does not return until the dialog is answered. The
        // path is given without a suffix, and the last check expects "whole-book.txt".
        SaveDialogTyping author(m_root.filePath("whole-book"));
        m_grid->onExport(id);
        QCoreApplication::removeTranslator(&catalogue);
        QVERIFY(author.typed);
        QCOMPARE(author.fileTypes, QStringList{QStringLiteral("文本文件 (*.txt)")});
        // Joins the texts seen in the dialog, so one search covers them all and a failure prints
        // the whole set.
        const QString shown = author.texts.join(QLatin1Char('|'));
        QVERIFY2(shown.contains(QStringLiteral("保存")) && shown.contains(QStringLiteral("取消")), qPrintable(shown));
        QVERIFY2(!shown.contains(QStringLiteral("Save")) && !shown.contains(QStringLiteral("Cancel")), qPrintable(shown));
        QTRY_VERIFY(QFileInfo::exists(m_root.filePath("whole-book.txt")));
    }

    void ballAndRecycleButtonPlaces()
    {
        m_grid->resize(800, 600);
        m_grid->show();
        // The final place comes with the layout after show(), hence the polling. At a width of 800
        // the ball rests at x = 782, leaving 18 pixels up to the right edge.
        QTRY_COMPARE(m_grid->outlineBall()->pos(), QPoint(800 - 18, 16));
        QCOMPARE(m_grid->recycleButton()->pos(),
                 QPoint(800 - m_grid->recycleButton()->width() - 20, 10));
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(m_grid->outlineBall(), &enter);
        // Hovering slides the ball 18 pixels further left, to x = 764. The animation's end value
        // is compared instead of the position, so the test need not wait for the 300 ms to pass.
        QCOMPARE(m_grid->ballAnimation()->endValue().toPoint(), QPoint(800 - 36, 16));
        QCOMPARE(m_grid->ballAnimation()->duration(), 300);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(m_grid->outlineBall(), &leave);
        QCOMPARE(m_grid->ballAnimation()->endValue().toPoint(), QPoint(800 - 18, 16));
        m_grid->hide();
    }

    void aClickOnACoverOpensTheWritingWindow()
    {
        const int id = createBook("Opened");
        QListView *view = m_grid->listView();
        view->resize(700, 500);
        // The book just created is at row 0, so this index is its card.
        const QModelIndex index = m_grid->model()->index(0, 0);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 150, 230);
        // The release is handed straight to the delegate, so no real mouse or view routing is
        // involved. The point (60, 60) lies on the cover within the 150 by 230 card.
        QMouseEvent release(QEvent::MouseButtonRelease, QPoint(60, 60), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QVERIFY(m_grid->delegate()->editorEvent(&release, m_grid->model(), option, index));
        QCOMPARE(m_model->currentBookId(), id);
        QVERIFY(CUiManager::getInstance()->windows().creation());
        // The window belongs to the shared manager, so it is hidden and not deleted.
        CUiManager::getInstance()->windows().creation()->hide();
    }
};

// Supplies main() with an application object and runs the private slots. The .moc file is included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestBookshelfFlows)
#include "tst_bookshelfflows.moc"
