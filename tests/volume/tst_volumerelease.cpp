// A chapter open in the editor and shown in the tree is freed for good (a
// recycle-bin delete, then the synchronisation's delete): neither the tree
// nor the editor keeps the freed record. Also run under valgrind.
#include <QtTest>

#include <QDialog>
#include <QQuickWidget>
#include <QTemporaryDir>

#include "manager/CJobState.h"
#include "../bookjobs/BookJobsServiceSession.h"
#include "support/LocalServiceSession.h"

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobManager.h"
#include "records/ChapterRecords.h"
#include "ui/app/CUiWindows.h"
#include "ui/app/CUiManager.h"
#include "ui/common/CModalRunner.h"
#include "ui/creation/Widget_Creation.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "volume/CBookVolumeController.h"

// Deletes the open chapter for good twice, through the job manager, and checks that the tree
// controller and the editor both drop their pointer to it. After each delete the test selects
// another chapter and lets the editor's timer fire, as a pointer kept by either would be used
// then. Set-up order matters: sign-in needs the local service, which is stopped afterwards so that
// the deletes run on local data.
class TestVolumeRelease : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt Quick chooses its backend when the first scene is created, so the variable has to be
        // set before any window exists.
        qputenv("QT_QUICK_BACKEND", "software");
        QVERIFY(m_root.isValid());
        CCommonHelper::setDataRoot(m_root.path());
        QVERIFY(m_service.start(3000));
        // Answers every dialog with 0 at once, so a modal run cannot block the test waiting for a
        // user.
        CModalRunner::setHandler([](QDialog *) { return 0; });
        QVERIFY(CInkfarnDb::getInstance()->init());
        CBookJobManager::getInstance();
        // Replaced before the sign-in, so that a synchronisation started through this hook does
        // nothing.
        CJobManager::getInstance()->hooks().startSynData = []() {};
        QVERIFY(signInOnLocalService(m_service.process(), QStringLiteral("13900000221")) > 0);
        m_service.stop();  // the deletes stay in the queue
        CJobState::instance()->setSynRunning(false);
    }

    void freedChaptersAreLetGo()
    {
        CBookVolumeController *tree = CBookVolumeController::getInstance();
        TC_Books_AddBook record(QStringLiteral("释放之书"), now(), now(), QString());
        T_Book *book = CBookJobManager::getInstance()->books_add(record, false);
        QVERIFY(book);
        CUiManager::getInstance()->windows().showCreation(book);
        Widget_Creation *window = CUiManager::getInstance()->windows().creation();
        QVERIFY(window);
        window->resize(800, 500);
        window->show();
        QCOMPARE(tree->book(), book);
        const int volume = book->volumeList.first()->localId;
        tree->createChapter(book, volume, true);
        tree->createChapter(book, volume, true);
        // A new book already has one chapter, and the two created here make three.
        QCOMPARE(book->chapterList.size(), 3);
        // The editor runs its per-second work on the chapter shown.
        QSignalSpy ticks(window->getContentWidget()->tickTimer(), &QTimer::timeout);
        // Clearing the spy first means only ticks after the preceding step count. The wait gives
        // up after 10 seconds.
        const auto waitForTicks = [&ticks](int n) {
            ticks.clear();
            return QTest::qWaitFor([&ticks, n] { return ticks.count() >= n; }, 10000);
        };
        QVERIFY(waitForTicks(1));

        // The recycle bin deletes the open chapter for good.
        T_Chapter *open = book->chapterList.at(1);
        tree->selectChapter(open);
        QCOMPARE(CUiManager::getInstance()->editor().currentChapter(), open);
        // The id is copied while the record exists; after the delete, open must not be read again.
        const int openId = open->localId;
        TC_Chapter_Recycle recycle(book->localId, volume, openId, 0, now());
        QVERIFY(CJobManager::getInstance()->chapter_recycle(recycle));
        TC_Chapter_Del fromBin = deletion(book, openId, false);
        QVERIFY(CJobManager::getInstance()->chapter_del(fromBin));
        QVERIFY(!book->getChapter(openId));
        QVERIFY(!tree->currentChapter());
        QVERIFY(!CUiManager::getInstance()->editor().currentChapter());

        // The author clicks the tree; the editor ticks.
        T_Chapter *next = book->chapterList.last();
        // The first click replaces a selection whose record is gone, the second moves between two
        // live chapters.
        tree->selectedChapter(volume, 0, book->chapterList.first()->localId);
        tree->selectedChapter(volume, 1, next->localId);
        QCOMPARE(tree->currentChapter(), next);
        QVERIFY(waitForTicks(2));

        // The synchronisation deletes the open chapter (its change 7).
        const int nextId = next->localId;
        TC_Chapter_Del fromSync = deletion(book, nextId, true);
        QVERIFY(CJobManager::getInstance()->chapter_del(fromSync));
        QVERIFY(!book->getChapter(nextId));
        QVERIFY(!tree->currentChapter());
        QVERIFY(!CUiManager::getInstance()->editor().currentChapter());
        // Rebuilds the tree from the book after the delete, then the one chapter left must still
        // be selectable.
        tree->refreshBook(book);
        tree->selectedChapter(volume, 0, book->chapterList.first()->localId);
        QCOMPARE(tree->currentChapter(), book->chapterList.first());
        QVERIFY(waitForTicks(2));
        window->hide();
        // Carries out pending deleteLater() calls now instead of leaving them to an event loop
        // that will not run again here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    static int now() { return int(CCommonHelper::currentServerTime()); }

    // Both deletes use the same request and differ only in syn: 1 for the synchronisation, 0 for
    // the recycle bin.
    static TC_Chapter_Del deletion(T_Book *book, int localChapterId, bool fromSync)
    {
        TC_Chapter_Del request;
        request.custom.localBookId = book->localId;
        request.custom.localChapterId = localChapterId;
        request.custom.syn = fromSync ? 1 : 0;
        request.update_time = now();
        return request;
    }

    // Members are destroyed in reverse order, so the service session goes before the directory is
    // removed.
    QTemporaryDir m_root;
    LocalServiceSession m_service;
};

QTEST_MAIN(TestVolumeRelease)
#include "tst_volumerelease.moc"
