// The lock screen at the start of the main window (initMain) on a real
// store: closing it saves and ends the program after the deferral, the
// forgotten password clears the lock in the store, signs the author out
// and shows the sign-in dialog.
#include <QtTest>

#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "support/SignedInJobManager.h"
#include "support/StoreQueries.h"
#include "support/Waits.h"
#include "../ui/uitestutil.h"

#include "db/CLockPassword.h"
#include "manager/CSystemManager.h"
#include "ui/common/CUiKinds.h"
#include "ui/app/CUiWindows.h"
#include "ui/common/CQssManager.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/login/Dialog_LoginMain.h"
#include "ui/login/Dialog_Unlock.h"

// Both tests call initMain with a handler in CModalRunner that presses a button on the lock screen
// in place of a user. The singletons and the store are shared between them, so each test starts
// with lockedAuthor().
class TestInitMain : public QObject
{
    Q_OBJECT
    SignedInJobManager m_session{31};
    // Created once the session is set up and deleted by cleanupTestCase after the windows.
    uitest::Catalogue *m_catalogue = nullptr;

    // The author signed in with the lock on at start-up.
    void lockedAuthor()
    {
        // Brings the store and the models to the same start for each test: the rows of uid 31 are
        // removed first, then the author is inserted again with the lock set.
        QVERIFY(m_session.reset());
        QSqlQuery query(QSqlDatabase::database());
        for (const char *table : {"tb_user", "tb_creation_conf", "tb_system_conf", "tb_sensitive_words", "tb_lock"})
            QVERIFY(query.exec(QStringLiteral("delete from %1 where uid = 31").arg(QLatin1String(table))));
        T_SystemConf system;
        system.pwdLockType = 1;
        system.pwdLockTime = 300;
        // The lock password is kept in derived form, so the plain 4321 goes into neither the model
        // nor the store.
        system.pwdLockPwd = CLockPassword::derive(QStringLiteral("4321"));
        TS_Author_Info &author = CPublicManager::getInstance()->authorInfo();
        author.uid = 31;
        author.token = QStringLiteral("session-token");
        T_UserConf &conf = CPublicManager::getInstance()->userConf();
        conf.uid = 31;
        conf.systemConf = system;
        QVERIFY(CInkfarnDb::getInstance()->insertUser(author, conf));
        QVERIFY(CJobManager::getInstance()->updateSystemConf(system, 31));
        // Reads the lock back from the store. Without this, a lock that was never written would
        // look the same as one that was cleared.
        QCOMPARE(storedLock().value(0).toInt(), 1);
        CPublicManager::getInstance()->systemConf() = system;
        // Gives lastUid the value 31, so that the 0 expected after signing out is a real change.
        QVERIFY(CInkfarnDb::getInstance()->setLastLogin(31));
        CSystemManager::getInstance()->isFirstRun = false;
    }
    // Gives the lock columns of uid 31 in the order of the select: type, time, password. With no
    // such row the list is empty, and value(0).toInt() is 0 as well.
    QVariantList storedLock()
    {
        return StoreQueries::rows("select pwdLockType, pwdLockTime, pwdLockPwd from tb_system_conf where uid = 31")
            .value(0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_session.setUp());
        m_catalogue = new uitest::Catalogue;
        QVERIFY(m_catalogue->loaded());
        CQssManager::getInstance()->loadCompiledThemes();
    }
    // Windows go before the catalogue. No event loop runs any more at this point, so pending
    // deleteLater() calls are carried out by sending the DeferredDelete events by hand.
    void cleanupTestCase()
    {
        CModalRunner::clearHandler();
        delete CUiManager::getInstance()->windows().bookshelf();
        delete CUiManager::getInstance()->windows().loginDialog();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete m_catalogue;
    }

    void forgottenPasswordClearsTheLockAndSignsOut()
    {
        lockedAuthor();
        int unlockRuns = 0;
        // Answers every dialog run through CModalRunner. Clicking the forgot button brings up a
        // message box while the lock screen is still being handled, so the handler is entered a
        // second time and returns 0 for that box.
        CModalRunner::setHandler([&](QDialog *dialog) {
            if (auto *unlock = qobject_cast<Dialog_Unlock *>(dialog)) {
                ++unlockRuns;
                unlock->forgetButton()->click();
                return unlock->result();
            }
            if (qobject_cast<ZuMessageBox *>(dialog))
                return 0;  // "确定"
            return int(QDialog::Rejected);
        });
        QVERIFY(!CUiManager::getInstance()->windows().initMain());
        CModalRunner::clearHandler();
        QCOMPARE(unlockRuns, 1);
        // All three columns are reset: they were 1, 300 and the derived password before.
        QCOMPARE(storedLock(), (QVariantList{0, 0, QStringLiteral("0")}));
        QCOMPARE(StoreQueries::scalar("select lastUid from tb_sys").toInt(), 0);
        QVERIFY(!CUiManager::getInstance()->windows().bookshelf());
        // Polled, since the sign-in dialog may appear after initMain has returned.
        QTRY_VERIFY(CUiManager::getInstance()->windows().loginDialog() && CUiManager::getInstance()->windows().loginDialog()->isVisible());
    }

    // Last: it ends the event loop.
    void closingSavesAndEndsTheProgramLater()
    {
        lockedAuthor();
        // Changed in memory after the author was inserted, so the store can only hold this name at
        // the end if closing saved it.
        CPublicManager::getInstance()->authorInfo().authorName = QStringLiteral("关窗前的名字");
        CModalRunner::setHandler([](QDialog *dialog) {
            if (auto *unlock = qobject_cast<Dialog_Unlock *>(dialog)) {
                unlock->closeButton()->click();
                return unlock->result();
            }
            return int(QDialog::Rejected);
        });
        QElapsedTimer clock;
        // Started before initMain, so the measured time covers the whole deferral.
        clock.start();
        QVERIFY(!CUiManager::getInstance()->windows().initMain());
        CModalRunner::clearHandler();
        QVERIFY(!CUiManager::getInstance()->windows().bookshelf());
        // The lock stays set: closing is not forgetting.
        QCOMPARE(storedLock().value(0).toInt(), 1);
        // If the program's own end does not come within ten seconds, the loop is left with code 7,
        // and the comparison with 0 fails instead of the test hanging.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, []() { QCoreApplication::exit(7); });
        guard.start(10000);
        // Allows 50 ms less than the deferral, so a timer that fires a little early does not fail
        // the test.
        const waits::MomentMarker notBefore(clock, CUiKinds::kDeferMs - 50);
        // Runs the loop in which the deferred end of the program takes place; code 0 tells it from
        // the guard's 7.
        const int code = QCoreApplication::exec();
        QCOMPARE(code, 0);
        QVERIFY2(notBefore.hasCome(), "the program ended before its deferred time");
        QCOMPARE(StoreQueries::scalar("select authorName from tb_user where uid = 31").toString(),
                 QStringLiteral("关窗前的名字"));
    }
};

QTEST_MAIN(TestInitMain)
#include "tst_initmain.moc"
