/*
 * Sends crash dumps through the uploader to servers on the local machine and checks the request,
 * the reply passed on by the finished signal and whether the dump file survives. The cases share
 * one data folder, one scripted server and one dump file, which are reset before each case and
 * each data row. Each case creates its own uploader, attaches a signal spy before starting the
 * upload and lets the spy's wait run the event loop. The form itself is checked against a plain
 * TCP server that collects the raw bytes.
 */
#include <QtTest>

#include "Log/QBreakpad/sender/QBreakpadHttpUploader.h"
#include "support/ScriptedHttpServer.h"
#include "common/CCommonHelper.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

class TestCrashUpload : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    ScriptedHttpServer m_server;
    QString m_dumpPath;
    // A dump is binary: a zero byte included.
    const QByteArray m_dumpBytes = QByteArray("signal 11\nfault address 0x0\n\x01\x02\xff\x00", 32);

    QString uploadUrl() const { return m_server.baseUrl() + QStringLiteral("/crash/upload"); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        CCommonHelper::setDataRoot(m_root.path());
        // The name and version set here come back in the requests: as "InkfarnWriting/1.2.3" in
        // User-Agent, and as the values of the prod and ver form parts.
        QCoreApplication::setApplicationName(QStringLiteral("InkfarnWriting"));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
        QVERIFY(m_server.start());
    }

    // Runs before each data row as well, so the dump deleted by the 200 row exists again for the
    // 500 row, and a request count of 1 covers the current row alone.
    void init()
    {
        m_server.clearScript();
        m_server.clearRequests();
        m_dumpPath = m_root.filePath(QStringLiteral("0f3a.dmp"));
        QFile dump(m_dumpPath);
        QVERIFY(dump.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dump.write(m_dumpBytes);
    }

    void uploadResult_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<bool>("dumpKept");
        QTest::newRow("accepted: the dump is deleted") << 200 << false;
        QTest::newRow("refused: the dump stays") << 500 << true;
    }
    void uploadResult()
    {
        QFETCH(int, httpStatus);
        QFETCH(bool, dumpKept);
        // Both rows get the same body, so the text carried by finished says nothing about
        // acceptance. Only the fate of the dump file differs between 200 and 500.
        m_server.setDefaultReply(ScriptedReply::raw("stored", httpStatus));

        // The braces matter: with parentheses this line would declare a function instead of an
        // object.
        QBreakpadHttpUploader uploader{QUrl(uploadUrl())};
        QSignalSpy finished(&uploader, &QBreakpadHttpUploader::finished);
        uploader.uploadDump(m_dumpPath);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().toString(), QStringLiteral("stored"));
        QCOMPARE(QFile::exists(m_dumpPath), dumpKept);

        QCOMPARE(m_server.requestCount(), 1);
        const RecordedRequest request = m_server.lastRequest();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/crash/upload"));
        QCOMPARE(request.header("User-Agent"), QByteArray("InkfarnWriting/1.2.3"));
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data"));
    }

    // The form is read off the wire: the scripted server keeps no multipart body.
    void formPartsInOrder()
    {
        QTcpServer raw;
        QVERIFY(raw.listen(QHostAddress::LocalHost));
        QByteArray received;
        connect(&raw, &QTcpServer::newConnection, this, [&]() {
            QTcpSocket *socket = raw.nextPendingConnection();
            // One request can arrive in several pieces, so readyRead may fire more than once. The
            // bytes add up in received until the request is complete.
            connect(socket, &QTcpSocket::readyRead, socket, [&received, socket]() {
                received += socket->readAll();
                const int headerEnd = received.indexOf("\r\n\r\n");
                const QRegularExpression lengthHeader(QStringLiteral("Content-Length: (\\d+)"),
                                                      QRegularExpression::CaseInsensitiveOption);
                const QRegularExpressionMatch length = lengthHeader.match(QString::fromLatin1(received));
                // The 4 is the length of the blank line that ends the headers. With headerEnd at
                // 200 and a length of 500, the reply waits for 704 bytes; an earlier reply could
                // cut off the part of the body checked below.
                if (headerEnd < 0 || !length.hasMatch()
                    || received.size() < headerEnd + 4 + length.captured(1).toInt())
                    return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                socket->disconnectFromHost();
            });
        });
        QBreakpadHttpUploader uploader{QUrl(QStringLiteral("http://127.0.0.1:%1/crash/upload").arg(raw.serverPort()))};
        QSignalSpy finished(&uploader, &QBreakpadHttpUploader::finished);
        uploader.uploadDump(m_dumpPath);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().toString(), QStringLiteral("ok"));

        const QByteArray body = received.mid(received.indexOf("\r\n\r\n") + 4);
        const int prod = body.indexOf("form-data; name=\"prod\"");
        const int ver = body.indexOf("form-data; name=\"ver\"");
        const int dump = body.indexOf("form-data; name=\"upload_file_minidump\"; filename=\"0f3a.dmp\"");
        // indexOf gives -1 for a missing part, so prod is checked against zero first. The two
        // checks after it then prove both presence and order.
        QVERIFY(prod >= 0);
        QVERIFY(ver > prod);
        QVERIFY(dump > ver);
        // Each value is searched for from the start of its own part, so a match earlier in the
        // body does not count.
        QVERIFY(body.indexOf("InkfarnWriting", prod) > prod);
        QVERIFY(body.indexOf("1.2.3", ver) > ver);
        QVERIFY(body.indexOf("application/octet-stream", dump) > dump);
        QVERIFY(body.indexOf(m_dumpBytes, dump) > dump);
    }

    void missingDumpSendsNothing()
    {
        QBreakpadHttpUploader uploader{QUrl(uploadUrl())};
        QSignalSpy finished(&uploader, &QBreakpadHttpUploader::finished);
        uploader.uploadDump(m_root.filePath(QStringLiteral("absent.dmp")));
        // The wait is expected to run out: no signal within 300 ms, and no request at the server.
        QVERIFY(!finished.wait(300));
        QCOMPARE(m_server.requestCount(), 0);
    }

    void unreachableAddressKeepsTheDump()
    {
        // Starting and stopping a server gives a well-formed address on which nothing listens any
        // more. The uploader must still emit finished, and the dump must stay for lack of an
        // accepting reply.
        ScriptedHttpServer closed;
        QVERIFY(closed.start());
        const QString address = closed.baseUrl() + QStringLiteral("/crash/upload");
        closed.stop();
        QBreakpadHttpUploader uploader{QUrl(address)};
        QSignalSpy finished(&uploader, &QBreakpadHttpUploader::finished);
        uploader.uploadDump(m_dumpPath);
        QVERIFY(finished.wait(5000));
        QVERIFY(QFile::exists(m_dumpPath));
    }
};

QTEST_GUILESS_MAIN(TestCrashUpload)
#include "tst_crashupload.moc"
