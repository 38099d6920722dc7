/*
 * Checks the hand-over between a running instance and later starts, using real child processes and
 * a private runtime folder. The peer program reports on standard output, one line per event:
 * "primary" with the server path, "received" with a percent-encoded message, or "sent" with a
 * result. init starts a primary before each test and cleanup ends it, so each test and data row
 * gets a fresh one. Tests then run second starts or open raw sockets to the server path, and read
 * the primary's next lines to see what arrived.
 */
#include <QtTest>

#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

// Two real processes of a small program built on CSingleApplication: the
// first start listens, later starts hand their launch string over and end.
class TestSingleApplication : public QObject
{
    Q_OBJECT
private:
    // Handed to each peer as XDG_RUNTIME_DIR, so that the peers meet one another here and not in
    // the user's own runtime folder.
    QTemporaryDir m_runtime;
    std::unique_ptr<QProcess> m_primary;
    // Taken from the primary's first line; misbehavingPeersDoNotBlockHandOver needs it to connect
    // without the peer program.
    QString m_serverPath;

    QString peerProgram() const
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/platform_singleapp_peer");
    }

    std::unique_ptr<QProcess> startPeer(const QStringList &arguments) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(env);
        // Errors go straight to the test's own error output, which leaves standard output to the
        // lines that are parsed.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(peerProgram(), arguments);
        return process;
    }

    // The next line the process prints, without its line end; empty on time-out.
    static QByteArray readLine(QProcess &process, int timeoutMs = 5000)
    {
        // One deadline covers the whole wait, so output that trickles in without a line end cannot
        // extend it.
        QDeadlineTimer deadline(timeoutMs);
        while (!process.canReadLine()) {
            if (deadline.hasExpired() || !process.waitForReadyRead(int(deadline.remainingTime())))
                return QByteArray();
        }
        return process.readLine().trimmed();
    }

    static QString receivedMessage(QProcess &primary)
    {
        const QByteArray line = readLine(primary);
        // The text returned here matches no expected message, so the caller's comparison fails and
        // shows the line that came instead.
        if (!line.startsWith("received\t"))
            return QStringLiteral("<no message: %1>").arg(QString::fromUtf8(line));
        // The prefix "received" and its tab take 9 characters. Percent-encoding lets a message
        // hold line breaks and still travel as one line.
        return QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(9)));
    }

    void startPrimary()
    {
        m_primary = startPeer({});
        const QByteArray line = readLine(*m_primary);
        // A failed check leaves only this helper, not the test that called it; callers that go on
        // must ask currentTestFailed.
        QVERIFY2(line.startsWith("primary\t"), line.constData());
        m_serverPath = QString::fromUtf8(line.mid(8));
    }

    // Runs a second start to its end; returns its exit code and output.
    std::pair<int, QByteArray> runSecond(const QStringList &arguments) const
    {
        auto second = startPeer(arguments);
        // Neither -1 for a time-out nor -2 for a crash can pass for the exit code 0 that the tests
        // expect. A process that is still running is killed when its QProcess is destroyed on
        // return.
        if (!second->waitForFinished(10000))
            return {-1, QByteArray("did not end")};
        return {second->exitStatus() == QProcess::NormalExit ? second->exitCode() : -2,
                second->readAllStandardOutput().trimmed()};
    }

    // Ends the primary through the hand-over itself, with the message "peer-quit", and kills it
    // only if it has not ended within 5 seconds.
    void stopPrimary()
    {
        if (!m_primary)
            return;
        runSecond({QStringLiteral("peer-quit")});
        if (!m_primary->waitForFinished(5000)) {
            m_primary->kill();
            m_primary->waitForFinished();
        }
        m_primary.reset();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        QVERIFY(QFileInfo::exists(peerProgram()));
    }

    void init() { startPrimary(); }
    void cleanup() { stopPrimary(); }

    void secondStartHandsOverAndEnds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no argument") << QStringList{} << "inkfarn-client";
        // An empty argument has to arrive as the same default text as no argument at all.
        QTest::newRow("empty argument") << QStringList{QString()} << "inkfarn-client";
        QTest::newRow("launch string")
            << QStringList{"inkfarn://open//?roomId=42&from=web"}
            << "inkfarn://open//?roomId=42&from=web";
        QTest::newRow("non-ASCII text with spaces")
            << QStringList{QStringLiteral("写作 房间//?roomId=7")}
            << QStringLiteral("写作 房间//?roomId=7");
        QTest::newRow("further arguments ignored")
            << QStringList{"first//?roomId=1", "second"} << "first//?roomId=1";
    }
    void secondStartHandsOverAndEnds()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        const auto [exitCode, output] = runSecond(arguments);
        QCOMPARE(exitCode, 0);
        QCOMPARE(output, QByteArray("sent\t1"));
        QCOMPARE(receivedMessage(*m_primary), expected);
    }

    // All four are started before the first is waited for, so their hand-overs can overlap.
    // Arrival order is open, hence the sets; a message lost or delivered twice within the four
    // reads would leave the received set different from the expected one.
    void simultaneousStartsAllArrive()
    {
        std::vector<std::unique_ptr<QProcess>> seconds;
        QSet<QString> expected;
        for (int i = 0; i < 4; ++i) {
            const QString message = QStringLiteral("start-%1//?roomId=%1").arg(i);
            expected.insert(message);
            seconds.push_back(startPeer({message}));
        }
        for (auto &second : seconds) {
            QVERIFY(second->waitForFinished(10000));
            QCOMPARE(second->exitCode(), 0);
        }
        QSet<QString> received;
        for (int i = 0; i < 4; ++i)
            received.insert(receivedMessage(*m_primary));
        QCOMPARE(received, expected);
    }

    void crashedInstanceDoesNotBlockNextStart()
    {
        // A killed process runs no clean-up of its own, so whatever it left in the runtime folder
        // is still there for the next start.
        m_primary->kill();
        QVERIFY(m_primary->waitForFinished(5000));
        m_primary.reset();

        startPrimary(); // the lock and socket of the dead instance are taken over
        if (QTest::currentTestFailed())
            return;
        const auto [exitCode, output] = runSecond({QStringLiteral("after-crash")});
        QCOMPARE(exitCode, 0);
        QCOMPARE(output, QByteArray("sent\t1"));
        QCOMPARE(receivedMessage(*m_primary), QStringLiteral("after-crash"));
    }

    void misbehavingPeersDoNotBlockHandOver()
    {
        // Stays connected to the end of the test, so the later hand-over has to succeed beside a
        // client that never completes its message.
        QLocalSocket stalled;
        stalled.connectToServer(m_serverPath);
        QVERIFY(stalled.waitForConnected(2000));
        stalled.write("\0\0", 2); // half a length, then nothing
        QVERIFY(stalled.waitForBytesWritten(2000));

        QLocalSocket oversized;
        oversized.connectToServer(m_serverPath);
        QVERIFY(oversized.waitForConnected(2000));
        // Four bytes of 0xff spell the length 4294967295 in either byte order. The primary has to
        // drop the connection rather than wait for that much data.
        oversized.write("\xff\xff\xff\xff", 4);
        QVERIFY(oversized.waitForBytesWritten(2000));
        QVERIFY(oversized.waitForDisconnected(3000));

        const auto [exitCode, output] = runSecond({QStringLiteral("still-served")});
        QCOMPARE(exitCode, 0);
        QCOMPARE(output, QByteArray("sent\t1"));
        QCOMPARE(receivedMessage(*m_primary), QStringLiteral("still-served"));
    }
};

QTEST_GUILESS_MAIN(TestSingleApplication)
#include "tst_singleapplication.moc"
