// The developer test panel (compiled into this test whatever the build's
// option says): its buttons, its test values from the settings file and the
// environment, and the confirmation before it clears the store.
#include <QDialog>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QtTest>

#include "support/ScriptedHttpServer.h"
#include "support/WindowKit.h"
#include "support/StoreQueries.h"

#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "db/CInkfarnDb.h"
#include "ui/common/CModalRunner.h"
#include "ui/devtools/Widget_Test.h"

// Drives the developer panel against a scripted local server and a store under a temporary data
// root. The setup writes the service address and the developer values to the settings file, which
// the tests then read back through the panel's own code. The tests share one server and one store,
// so a request sent by an earlier test would show in the counts of a later one.
class TestDeveloperPanel : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    ScriptedHttpServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // Comes before the settings and the store are touched, so that both land in the temporary
        // folder.
        CCommonHelper::setDataRoot(m_root.path());
        QVERIFY(m_server.start());
        writeServiceSettings(m_server.baseUrl(), 2000);
        QVERIFY(CInkfarnDb::getInstance()->init());
        QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("developer/phone"), QStringLiteral("13700000001"));
        settings.setValue(QStringLiteral("developer/password"), QStringLiteral("from-settings"));
        settings.setValue(QStringLiteral("developer/roomId"), QStringLiteral("devRoom"));
    }
    // The last test leaves its handler installed, so it is taken out here.
    void cleanupTestCase() { CModalRunner::clearHandler(); }

    void testValuesComeFromSettingsAndEnvironment()
    {
        qputenv("INKFARN_DEV_PASSWORD", "from-environment");
        const Widget_Test::TestValues values = Widget_Test::readTestValues();
        // Unset before the checks: a failing QCOMPARE returns at once and would leave the variable
        // set for the tests that follow.
        qunsetenv("INKFARN_DEV_PASSWORD");
        QCOMPARE(values.phone, QStringLiteral("13700000001"));
        QCOMPARE(values.password, QStringLiteral("from-environment"));
        QCOMPARE(values.roomId, QStringLiteral("devRoom"));
        QVERIFY(values.code.isEmpty());  // nothing built in
    }

    void oneButtonPerOperation()
    {
        Widget_Test panel(windowKit().navigation);
        const QList<QPushButton *> buttons = panel.findChildren<QPushButton *>();
        // An exact count: adding or removing a button on the panel means changing this number too.
        QCOMPARE(buttons.size(), 54);
        QVERIFY(panel.findChild<QPushButton *>(QStringLiteral("btn_clear")));
        QVERIFY(panel.findChild<QPushButton *>(QStringLiteral("btn_startGame")));
    }

    void clearAsksFirst()
    {
        QVERIFY(StoreQueries::count(QStringLiteral("select count(*) from tb_job")) >= 0);
        QSqlQuery(QSqlDatabase::database()).exec(
            QStringLiteral("insert into tb_job(uid, jobType, content, createTime) values (7, 1002, '{}', 1)"));
        // Counted after the insert, so at least one row is there to lose; with an empty table the
        // check after Cancel would prove nothing.
        const int jobs = StoreQueries::count(QStringLiteral("select count(*) from tb_job"));
        QVERIFY(jobs > 0);
        Widget_Test panel(windowKit().navigation);
        QStringList asked;
        // The handler answers in place of a user, and its return value is the choice: 1 keeps the
        // rows, 0 clears them.
        CModalRunner::setHandler([&asked](QDialog *dialog) {
            asked << dialog->windowTitle();
            return 1;  // Cancel
        });
        panel.findChild<QPushButton *>(QStringLiteral("btn_clear"))->click();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(StoreQueries::count(QStringLiteral("select count(*) from tb_job")), jobs);
        QCOMPARE(m_server.requestCount(), 0);

        CModalRunner::setHandler([](QDialog *) { return 0; });  // Delete
        panel.findChild<QPushButton *>(QStringLiteral("btn_clear"))->click();
        QCOMPARE(StoreQueries::count(QStringLiteral("select count(*) from tb_job")), 0);
        // The server's count runs on from its start: 0 after Cancel, 1 now, so only the confirmed
        // clear sent a request.
        QCOMPARE(m_server.requestCount(), 1);
    }
};

QTEST_MAIN(TestDeveloperPanel)
#include "tst_developerpanel.moc"
