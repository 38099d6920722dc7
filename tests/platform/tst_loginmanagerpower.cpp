// The power layer against a login manager on a private message bus of the
// test's own: a stand-in service answers the questions as told and records
// the requests, so nothing is ever powered off.
#include "platform/CLoginManagerPowerActions.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// Checks which D-Bus calls the power layer makes and how it reports refusals. initTestCase starts
// a dbus-daemon in a temporary folder and exports this object on it from a second thread. Each
// data row then sets whether the service name is owned, what the questions answer and whether
// requests are refused, and compares canRun, run and the recorded calls with its expectations. The
// request list is shared by both threads, so it is read and written under a mutex.
class LoginManagerStandIn : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    QString answer = QStringLiteral("yes");
    // Turns down only the requests, not the questions, so a row can have canRun succeed and run
    // fail.
    bool refuse = false;

    // Returns a copy made under the lock, because record appends on the server thread while the
    // test reads from its own.
    QStringList requests()
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }

public slots:
    QString CanPowerOff() { return answer; }
    QString CanReboot() { return answer; }
    QString CanSuspend() { return answer; }
    void PowerOff(bool interactive) { record(QStringLiteral("PowerOff"), interactive); }
    void Reboot(bool interactive) { record(QStringLiteral("Reboot"), interactive); }
    void Suspend(bool interactive) { record(QStringLiteral("Suspend"), interactive); }

private:
    // Common end of the three requests. A refused call gets an error reply in place of the normal
    // one and is not recorded, so the list holds accepted calls only. sendErrorReply needs the
    // context of a D-Bus call, which a slot called over the bus has.
    void record(const QString &request, bool interactive)
    {
        if (refuse) {
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Access denied"));
            return;
        }
        QMutexLocker lock(&m_mutex);
        m_requests << QStringLiteral("%1(%2)").arg(request, interactive ? "true" : "false");
    }

    QMutex m_mutex;
    QStringList m_requests;
};

class TestLoginManagerPower : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        // With --nofork the daemon stays the child process itself, so terminate in cleanupTestCase
        // reaches it.
        m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                               QStringLiteral("--print-address"),
                               QStringLiteral("--address=unix:path=%1/bus").arg(m_dir.path())});
        m_daemon.start();
        QVERIFY2(m_daemon.waitForStarted(30000), "dbus-daemon did not start");
        // The daemon's first line is the address to connect to, so nothing can go on before it has
        // arrived.
        QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 30000);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
        // The stand-in answers from a thread of its own, as another process
        // would, while the layer's calls block the test's thread.
        m_serverThread.start();
        m_standIn.moveToThread(&m_serverThread);
        QDBusConnection server = QDBusConnection::connectToBus(m_address, QStringLiteral("standin"));
        QVERIFY(server.isConnected());
        QVERIFY(server.registerObject(CLoginManagerPowerActions::objectPath(), &m_standIn,
                                      QDBusConnection::ExportAllSlots));
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("standin"));
        m_serverThread.quit();
        m_serverThread.wait();
        m_daemon.terminate();
        m_daemon.waitForFinished(30000);
    }

    void answersAndRequests_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<int>("action");
        // offered is what canRun must return, carried what run must return.
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("carried");
        QTest::addColumn<QStringList>("requests");
        const QStringList none;
        QTest::newRow("yes: shut down") << true << "yes" << false << int(CPowerActions::Shutdown) << true << true
                                        << QStringList{QStringLiteral("PowerOff(true)")};
        QTest::newRow("yes: restart") << true << "yes" << false << int(CPowerActions::Restart) << true << true
                                      << QStringList{QStringLiteral("Reboot(true)")};
        QTest::newRow("challenge: sleep") << true << "challenge" << false << int(CPowerActions::Sleep) << true
                                          << true << QStringList{QStringLiteral("Suspend(true)")};
        QTest::newRow("no") << true << "no" << false << int(CPowerActions::Shutdown) << false << false << none;
        QTest::newRow("not available") << true << "na" << false << int(CPowerActions::Sleep) << false << false
                                       << none;
        QTest::newRow("refused when asked") << true << "yes" << true << int(CPowerActions::Restart) << true
                                            << false << none;
        QTest::newRow("no such choice") << true << "yes" << false << 7 << false << false << none;
        QTest::newRow("no login manager") << false << "yes" << false << int(CPowerActions::Shutdown) << false
                                          << false << none;
    }

    void answersAndRequests()
    {
        QFETCH(bool, present);
        QFETCH(QString, answer);
        QFETCH(bool, refuse);
        QFETCH(int, action);
        QFETCH(bool, offered);
        QFETCH(bool, carried);
        QFETCH(QStringList, requests);
        QDBusConnection server = QDBusConnection::connectToBus(m_address, QStringLiteral("standin"));
        // The name outlives a row because the connection does, so each row settles it anew.
        // Connecting again under the name "standin" yields the connection opened in initTestCase.
        if (present)
            QVERIFY(server.registerService(CLoginManagerPowerActions::serviceName()));
        else
            server.unregisterService(CLoginManagerPowerActions::serviceName());
        m_standIn.answer = answer;
        m_standIn.refuse = refuse;
        // The list is never cleared between rows, so only what follows this count belongs to the
        // current row. After the two "yes" rows it is 2, and mid(2) leaves just "Suspend(true)"
        // for the sleep row.
        const int before = m_standIn.requests().size();

        CLoginManagerPowerActions power(m_address);
        QCOMPARE(power.canRun(action), offered);
        QString why;
        QCOMPARE(power.run(action, &why), carried);
        // A reason has to be given exactly when the action was not carried out.
        QCOMPARE(why.isEmpty(), carried);
        QCOMPARE(m_standIn.requests().mid(before), requests);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QThread m_serverThread;
    LoginManagerStandIn m_standIn;
};

int runLoginManagerPowerTests(int argc, char **argv)
{
    TestLoginManagerPower test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_loginmanagerpower.moc"
