/*
 * Checks the log file, its message filters and the crash handler. Cases inside this process log
 * through Qt's macros or call the handler directly, then read only the bytes added since the last
 * read; the log file and the read offset are therefore shared, and the order of the cases matters.
 * Crashes happen in a separate helper program, because they end the process. Each helper run gets
 * its own temporary data root, whose dumps, log and error output are examined afterwards.
 */
#include <QtTest>

#include "Log/CLog.h"
#include "Log/QBreakpad/handler/QBreakpadHandler.h"
#include "common/CCommonHelper.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {
// One to three digits for the milliseconds, since they are written without leading zeros.
const char kTime[] = "\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d-\\d{1,3}\\]";
}

class TestLog : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    QString m_logPath;
    // Moves forward with each call of newBytes, so a case does not see the records of the one
    // before, provided that case has read its own.
    qint64 m_readOffset = 0;

    // The bytes written to the log since the last call, after the queued
    // records have been delivered.
    QByteArray newBytes()
    {
        // Records are delivered through the event queue, so the queue has to be emptied before the
        // file is read; otherwise the newest lines could be missing.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QFile file(m_logPath);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        file.seek(m_readOffset);
        const QByteArray bytes = file.readAll();
        m_readOffset += bytes.size();
        return bytes;
    }

    static QString contextPart(const char *file, int line, const char *function)
    {
        // Escaped because paths and function signatures contain dots and parentheses, which have a
        // meaning in a pattern.
        return QRegularExpression::escape(QStringLiteral("[%1][%2][%3]")
                                              .arg(QString::fromLocal8Bit(file))
                                              .arg(line)
                                              .arg(QString::fromLocal8Bit(function)));
    }

    struct Crash
    {
        // Has a meaning only if status is NormalExit.
        int exitCode;
        QProcess::ExitStatus status;
        QStringList dumps;
        QByteArray stderrText;
        QString root;
    };

    // The caller owns root, because the folder is deleted together with that object and the dump
    // and log are still read after this returns.
    Crash runHelper(const QString &mode, QTemporaryDir &root)
    {
        QProcess helper;
        // The helper must lie next to the test program.
        helper.setProgram(QCoreApplication::applicationDirPath() + "/inkfarn_crash_helper");
        helper.setArguments({root.path(), mode});
        helper.start();
        if (!helper.waitForFinished(30000)) {
            // A helper that hangs or never starts is no crash to look at.
            helper.kill();
            helper.waitForFinished(5000);
            // CrashExit alone would look like a real crash, but the empty dump list makes
            // crashLeavesOneDump fail at its count of one.
            return Crash{-1, QProcess::CrashExit, {}, "the crash helper did not end", root.path()};
        }
        Crash crash{helper.exitCode(), helper.exitStatus(), {}, helper.readAllStandardError(), root.path()};
        crash.dumps = QDir(root.path() + "/logs/crashes").entryList({"*.dmp"}, QDir::Files);
        return crash;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        CCommonHelper::setDataRoot(m_root.path());
        // The log lies one folder deeper than logs, while the dumps are expected in logs/crashes:
        // the dump folder does not follow the folder of the log.
        m_logPath = m_root.path() + "/logs/deeper/client_2026_01_02_03_04_05.log";
        QDir().mkpath(m_root.path() + "/logs/deeper");
        QFile existing(m_logPath);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        // Content from before init, so that overwriting the file instead of appending to it would
        // be noticed.
        existing.write("earlier start\n");
        existing.close();
        CLog::getInstance()->init(m_logPath);
    }

    void millisecondsWithoutLeadingZeros_data()
    {
        QTest::addColumn<int>("msec");
        QTest::addColumn<QString>("tail");
        // The part after the dash is a plain number, not a fraction: 49 ms gives -49 and 490 ms
        // gives -490.
        QTest::newRow("5 ms") << 5 << "-5";
        QTest::newRow("49 ms") << 49 << "-49";
        QTest::newRow("490 ms") << 490 << "-490";
        QTest::newRow("0 ms") << 0 << "-0";
    }

    void millisecondsWithoutLeadingZeros()
    {
        QFETCH(int, msec);
        QFETCH(QString, tail);
        const QDateTime time(QDate(2026, 3, 4), QTime(5, 6, 7, msec));
        QCOMPARE(CLog::recordTime(time), QString("2026-03-04 05:06:07") + tail);
    }

    void appendsToExistingFileAndInstallsDumpFolder()
    {
        // Holds only as the first read: no earlier case logs or moves the offset. It also shows
        // that init adds no record of its own.
        QCOMPARE(newBytes(), QByteArray("earlier start\n"));
        QCOMPARE(QBreakpadHandler::getInstance()->dumpPath(), m_root.path() + "/logs/crashes");
        QVERIFY(QDir(m_root.path() + "/logs/crashes").exists());
    }

    void recordIsByteExact_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("tag");
        QTest::newRow("debug") << int(QtDebugMsg) << "\\[Debug\\]";
        QTest::newRow("warning") << int(QtWarningMsg) << "\\[Warning\\]";
        QTest::newRow("critical") << int(QtCriticalMsg) << "\\[Critical\\]";
        QTest::newRow("info has no tag") << int(QtInfoMsg) << "";
    }
    void recordIsByteExact()
    {
        QFETCH(int, type);
        QFETCH(QString, tag);
        const QString text = QString::fromUtf8("第1章 saved ü");
        int line = 0;
        // __LINE__ has to stand on the same source line as the logging call, because the record
        // carries the line of that call. Breaking one of these lines in two would make the
        // expected number wrong.
        switch (QtMsgType(type)) {
        case QtDebugMsg: line = __LINE__; qDebug().noquote() << text; break;
        case QtWarningMsg: line = __LINE__; qWarning().noquote() << text; break;
        case QtCriticalMsg: line = __LINE__; qCritical().noquote() << text; break;
        default: line = __LINE__; qInfo().noquote() << text; break;
        }
        // The anchors \A and \z cover all the new bytes, so a stray or doubled record fails too. A
        // record ends with \r\n\n. File and function appear only if Qt's macros pass them on,
        // which release builds do only with QT_MESSAGELOGCONTEXT defined.
        const QString expected = "\\A" + tag + kTime + contextPart(__FILE__, line, Q_FUNC_INFO)
                                 + QRegularExpression::escape(text) + "\r\n\n\\z";
        const QString written = QString::fromLocal8Bit(newBytes());
        QVERIFY2(QRegularExpression(expected).match(written).hasMatch(), qPrintable(written));
    }

    void filters_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("written");
        // The libpng text is dropped as a warning but kept as a debug message, and its case
        // matters. The render hint text is dropped as debug and critical alike, also in the middle
        // of a message.
        QTest::newRow("libpng warning dropped") << int(QtWarningMsg) << "libpng warning: iCCP" << false;
        QTest::newRow("libpng debug kept") << int(QtDebugMsg) << "libpng warning: iCCP" << true;
        QTest::newRow("render hint debug dropped") << int(QtDebugMsg) << "x QPainter::setRenderHint: y" << false;
        QTest::newRow("render hint critical dropped") << int(QtCriticalMsg) << "QPainter::setRenderHint" << false;
        QTest::newRow("libpng lower-case only") << int(QtWarningMsg) << "LIBPNG" << true;
    }
    void filters()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(bool, written);
        QMessageLogContext context("src/file.cpp", 12, "void f()", "default");
        CLog::messageHandler(QtMsgType(type), context, text);
        QCOMPARE(newBytes().contains(text.toLocal8Bit()), written);
    }

    void messageWithoutContext()
    {
        CLog::messageHandler(QtDebugMsg, QMessageLogContext(), "from inside");
        const QString written = QString::fromLocal8Bit(newBytes());
        QVERIFY2(QRegularExpression(QString("\\A\\[Debug\\]") + kTime + "\\[\\]\\[0\\]\\[\\]from inside\r\n\n\\z")
                     .match(written).hasMatch(), qPrintable(written));
    }

    void workerThreadRecordsReachFileInOrder()
    {
        QThread *worker = QThread::create([] {
            for (int i = 0; i < 50; ++i)
                qDebug("worker record %d", i);
        });
        worker->start();
        // The worker has to be finished before newBytes empties the queue, so that all 50 records
        // are waiting in it.
        QVERIFY(worker->wait(10000));
        delete worker;
        const QByteArray written = newBytes();
        int previous = -1;
        for (int i = 0; i < 50; ++i) {
            // The line ending is part of the search, otherwise record 1 would also match the start
            // of record 10.
            const int at = written.indexOf(QByteArray("worker record ") + QByteArray::number(i) + "\r\n\n");
            // Starting from -1, this catches a missing record as well as a wrong order: a failed
            // search gives -1, which is never greater than previous.
            QVERIFY2(at > previous, qPrintable(QString::number(i)));
            previous = at;
        }
        QCOMPARE(written.count("\r\n\n"), 50);
    }

    void handlerIsCreatedOnce()
    {
        // Sized before the threads start, so each one writes its own element and the storage does
        // not move under them.
        QVector<QBreakpadHandler *> seen(8);
        QVector<QThread *> threads;
        for (int i = 0; i < seen.size(); ++i)
            threads << QThread::create([&seen, i] { seen[i] = QBreakpadHandler::getInstance(); });
        for (QThread *t : threads)
            t->start();
        for (QThread *t : threads) {
            // A QThread must not be destroyed while it runs.
            t->wait();
            delete t;
        }
        for (QBreakpadHandler *h : seen)
            QCOMPARE(h, QBreakpadHandler::getInstance());
    }

    void crashLeavesOneDump_data()
    {
        // The mode is passed to the helper, and the signal is the text the dump must begin with.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("signal");
        QTest::newRow("null write") << "segv" << "Signal: 11 (SIGSEGV)";
        QTest::newRow("abort") << "abort" << "Signal: 6 (SIGABRT)";
        QTest::newRow("worker thread") << "thread" << "Signal: 11 (SIGSEGV)";
        // Two threads crash together and must still leave a single dump.
        QTest::newRow("two threads at once") << "two-threads" << "Signal: 11 (SIGSEGV)";
        QTest::newRow("stack overflow") << "stack" << "Signal: 11 (SIGSEGV)";
    }
    void crashLeavesOneDump()
    {
        QFETCH(QString, mode);
        QFETCH(QString, signal);
        QTemporaryDir root;
        const Crash crash = runHelper(mode, root);
        // the process dies of the signal itself once the dump is written
        QVERIFY2(crash.status == QProcess::CrashExit, crash.stderrText.constData());
        QCOMPARE(crash.dumps.size(), 1);
        const QString name = crash.dumps.first();
        // The name is a random UUID in lower case without braces: the third group starts with 4
        // and the fourth with 8, 9, a or b.
        QVERIFY2(QRegularExpression("\\A[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.dmp\\z")
                     .match(name).hasMatch(), qPrintable(name));
        QFile dump(crash.root + "/logs/crashes/" + name);
        QVERIFY(dump.open(QIODevice::ReadOnly));
        const QByteArray content = dump.readAll();
        QVERIFY2(content.startsWith(signal.toLatin1()), content.constData());
        QVERIFY(content.contains("Fault address: 0x"));
        QVERIFY(content.contains("Backtrace:\n"));
        QVERIFY(crash.stderrText.contains("Succeed to write minidump, dump path: "
                                          + (crash.root + "/logs/crashes/" + name).toLocal8Bit()));
    }

    void unwritableDumpEndsNonZero()
    {
        QTemporaryDir root;
        const Crash crash = runHelper("no-folder", root);
        // With no dump written, the process ends by a normal exit with its own code instead of
        // dying of the signal.
        QCOMPARE(crash.status, QProcess::NormalExit);
        QCOMPARE(crash.exitCode, QBreakpadHandler::kDumpFailedExitCode);
        QVERIFY(crash.stderrText.contains("Failed to write minidump"));
        // Confirms the obstacle: a plain file stands where the dump folder should be.
        QVERIFY(QFileInfo(root.path() + "/logs/crashes").isFile());
    }

    // The line logged just before the process ends is in the file and on
    // standard error, however it ends.
    void lastWordsAreKept_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("record");
        // The leading bracket closes the context part, so the text must follow it directly; the
        // \r\n shows that the line was written to its end.
        QTest::newRow("quit from the loop") << "info-then-quit" << QByteArray("]last words before quit\r\n");
        QTest::newRow("abort") << "warn-then-abort" << QByteArray("]last words before abort\r\n");
        QTest::newRow("fatal") << "fatal" << QByteArray("]last words of a fatal error\r\n");
    }
    void lastWordsAreKept()
    {
        QFETCH(QString, mode);
        QFETCH(QByteArray, record);
        QTemporaryDir root;
        const Crash crash = runHelper(mode, root);
        QFile log(root.path() + "/logs/client_crash.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray written = log.readAll();
        QVERIFY2(written.contains(record), written.constData());
        QVERIFY2(crash.stderrText.contains(record), crash.stderrText.constData());
    }

    void cleanRunLeavesNoDump()
    {
        QTemporaryDir root;
        const Crash crash = runHelper("exit", root);
        QCOMPARE(crash.status, QProcess::NormalExit);
        QCOMPARE(crash.exitCode, 0);
        QVERIFY(crash.dumps.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
