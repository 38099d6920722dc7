// The new author's road on the bookshelf, by real mouse and key events:
// signed in on the local service, the bookshelf opens, a click on the
// add-book card and its "新建书籍" entry opens the create dialog, the name is
// typed and saved, the card appears, and a click on its cover opens the book
// in the writing window; the service then holds the book.
#include <QtTest>

#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include "BookJobsServiceSession.h"
#include "manager/CJobState.h"
#include "support/LocalServiceSession.h"
#include "support/ScriptedHttpServer.h"
#include "support/StoreQueries.h"
#include "../ui/uitestutil.h"

#include "db/CInkfarnDb.h"
#include "records/DbBookRecords.h"
#include "manager/CBookJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "ui/common/CUiKinds.h"
#include "ui/app/CUiWindows.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/bookshelf/CBookListDelegate.h"
#include "ui/bookshelf/CBookListModel.h"
#include "ui/bookshelf/Dialog_CreateBook.h"
#include "ui/bookshelf/Widget_BookShelfList.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/bookshelf/Widget_Bookshelf_Content.h"
#include "ui/creation/Widget_Creation.h"

class TestMainRoad : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    LocalServiceSession m_service;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        CCommonHelper::setDataRoot(m_root.path());
        QVERIFY(m_service.start(3000));
        CQssManager::getInstance()->loadCompiledThemes();
        QVERIFY(CInkfarnDb::getInstance()->init());
        CBookJobManager::getInstance();
        QVERIFY(signInOnLocalService(m_service.process(), QStringLiteral("13900000031")) > 0);
    }
    void cleanupTestCase()
    {
        CModalRunner::clearHandler();
        delete CUiManager::getInstance()->windows().creation();
        delete CUiManager::getInstance()->windows().bookshelf();
        m_service.stop();
    }

    void createAndOpenABookByClicks()
    {
        uitest::Catalogue catalogue;
        CUiManager *ui = CUiManager::getInstance();
        CSystemManager::getInstance()->isFirstRun = false;
        CJobState::instance()->setSignInState(CJobState::SignedIn);
        QVERIFY(ui->windows().initMain());
        Widget_Bookshelf *shelf = ui->windows().bookshelf();
        QVERIFY(shelf);
        QVERIFY(QTest::qWaitForWindowExposed(shelf));
        Widget_BookShelfList *grid = shelf->getContent()->getBookShelfList();
        QListView *view = grid->listView();
        const int before = CPublicManager::getInstance()->bookList().size();
        QTRY_VERIFY(view->visualRect(grid->model()->index(before, 0)).isValid());

        // The add-book card is the last one; a click on its cover opens its menu.
        const QRect addCard = view->visualRect(grid->model()->index(before, 0));
        const QRect addCover = grid->delegate()->coverRect(addCard);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, addCover.center());
        QMenu *menu = grid->delegate()->addMenu();
        QTRY_VERIFY(menu->isVisible());
        QAction *create = menu->actions().value(0);
        QCOMPARE(create->text(), QString("新建书籍"));

        bool dialogSeen = false;
        CModalRunner::setHandler([&](QDialog *dialog) {
            auto *form = qobject_cast<Dialog_CreateBook *>(dialog);
            if (!form)
                return int(QDialog::Rejected);
            dialogSeen = true;
            form->show();
            QTest::keyClicks(form->nameEdit(), QStringLiteral("My First Book"));
            QTest::mouseClick(form->confirmButton(), Qt::LeftButton);
            return form->result();
        });
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(create).center());
        QTRY_VERIFY(dialogSeen);
        CModalRunner::clearHandler();

        // The card is on the shelf, first.
        QTRY_COMPARE(grid->model()->bookRowCount(), before + 1);
        const BookShelf_Book card = grid->model()->index(0, 0).data().value<BookShelf_Book>();
        QCOMPARE(card.bookName, QStringLiteral("My First Book"));
        T_Book *book = CPublicManager::getInstance()->getBookByLocalId(card.localBookId);
        QVERIFY(book);

        // A click on its cover opens it in the writing window.
        const QRect cover = grid->delegate()->coverRect(view->visualRect(grid->model()->index(0, 0)));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cover.center());
        QTRY_VERIFY(ui->windows().creation());
        QTRY_VERIFY(ui->windows().creation()->isVisible());
        QCOMPARE(ui->windows().windowMode(), int(CUiKinds::CreationMode));
        QCOMPARE(CPublicManager::getInstance()->currentBookId(), book->localId);

        // The service answered the creation with its id: it holds the book.
        QTRY_VERIFY_WITH_TIMEOUT(book->bookId >= 1, 10000);
        QCOMPARE(StoreQueries::scalar("select bookId from tb_book where localId = ?", {book->localId}).toInt(),
                 book->bookId);
    }
};

QTEST_MAIN(TestMainRoad)
#include "tst_mainroad.moc"
