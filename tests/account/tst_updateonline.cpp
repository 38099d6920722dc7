// The online update dialog: the offer's buttons, the installer's name and
// place, the download checked against the offer's SHA-256 before anything
// starts, failures shown, and what declining saves. The happy road runs
// against the local service's offer; the faults against a scripted server.
#include <QtTest>

#include <QCryptographicHash>
#include <QLabel>
#include <QProgressBar>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "CLocalServiceProcess.h"
#include "support/WindowKit.h"
#include "support/ScriptedHttpServer.h"
#include "support/StoreQueries.h"
#include "../ui/uitestutil.h"

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "doubles/CRecordingProgramLauncher.h"
#include "records/SyncRecords.h"
#include "ui/account/Dialog_UpdateOnline.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CModalRunner.h"

namespace {

// Finds a child by type and object name at any depth and gives null when there is none; the names
// must match those in the form.
template <class T>
T *child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

// The digest as 64 lower-case hex digits, the form in which the offers carry it.
QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Makes 300000 bytes by a fixed formula, starting 7, 138, 13. The content is the same on every
// call, so a test can serve it, hash it and compare it without a file kept beside the tests.
QByteArray installerBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 300000; ++i)
        bytes.append(char((i * 131 + 7) & 0xff));
    return bytes;
}

// isHidden() tells whether the widget itself was hidden. isVisible() would be false for every
// child as long as the dialog has not been shown, which is the case in these tests.
bool shown(QWidget *dialog, const char *name)
{
    return !child<QWidget>(dialog, name)->isHidden();
}

} // namespace

class TestUpdateOnline : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    // The data directory of the service process, kept apart from the client's own root.
    QTemporaryDir m_serviceData;
    CLocalServiceProcess m_service;
    ScriptedHttpServer m_server;
    // Not owned: CProgramLauncher holds the object, and resetLauncher() replaces both before each
    // test.
    CRecordingProgramLauncher *m_launcher = nullptr;
    uitest::Catalogue *m_catalogue = nullptr;
    // Counted by the job manager's hooks; decliningSaves() expects both counters to stay at 0.
    int m_leftRoom = 0;
    int m_imSignedOut = 0;

    // Builds an offer as the service would send it. Type 1 is an optional update and type 2 a
    // forced one; tests that download nothing pass an empty address and digest.
    TS_UpdateOnline offer(int type, const QString &url, const QString &digest)
    {
        TS_UpdateOnline o;
        o.head.code = 200;
        o.status = type;
        o.name = QStringLiteral("2.1.0");
        o.url = url;
        o.update_log = QStringLiteral("第一行\n第二行");
        o.sha256 = digest;
        return o;
    }
    void resetLauncher()
    {
        auto launcher = std::make_unique<CRecordingProgramLauncher>();
        // The plain pointer is taken before the move, because afterwards the unique_ptr is empty.
        m_launcher = launcher.get();
        CProgramLauncher::setInstance(std::move(launcher));
        m_leftRoom = m_imSignedOut = 0;
    }
    // The full path at which a download of this name has to end up.
    QString landed(const QString &name) const
    {
        return Dialog_UpdateOnline::downloadFolder() + QLatin1Char('/') + name;
    }

private slots:
    // The scripted server is the service for all tests but one, which switches to a real service
    // process and back again.
    void initTestCase()
    {
        QVERIFY(m_root.isValid() && m_serviceData.isValid());
        CCommonHelper::setDataRoot(m_root.path());
        m_catalogue = new uitest::Catalogue;
        QVERIFY(m_catalogue->loaded());
        QVERIFY(m_server.start());
        writeServiceSettings(m_server.baseUrl());
        QVERIFY(CInkfarnDb::getInstance()->init());
        CQssManager::getInstance()->loadCompiledThemes();
        CQssManager::getInstance()->setStyle(Style_Light);
        CJobManager::Hooks &hooks = CJobManager::getInstance()->hooks();
        // The hooks capture this, and they count the calls instead of acting on a room or on
        // messaging.
        hooks.leaveRoom = [this]() { ++m_leftRoom; };
        hooks.logoutIm = [this]() { ++m_imSignedOut; };
        // Answers dialogs run through CModalRunner at once, so that none waits for a user.
        CModalRunner::setHandler([](QDialog *) { return int(QDialog::Rejected); });
    }
    void init() { resetLauncher(); m_server.clearScript(); m_server.clearRequests(); }
    void cleanupTestCase()
    {
        // Takes the recording launcher out again, which leaves m_launcher without an object.
        CProgramLauncher::setInstance(nullptr);
        delete m_catalogue;
    }

    // The type decides the buttons: an optional offer has OK and Cancel, a forced one a single
    // button of its own. The close button is there for both.
    void typesShowTheirButtons()
    {
        TS_UpdateOnline optional = offer(1, QString(), QString());
        Dialog_UpdateOnline first(windowKit().toasts, windowKit().editor, &optional);
        QVERIFY(shown(&first, "updateonline_btnOk") && shown(&first, "updateonline_btnCancel"));
        QVERIFY(!shown(&first, "updateonline_btnMust") && shown(&first, "btn_close"));
        QCOMPARE(child<QLabel>(&first, "updateonline_lb_version")->text(), QStringLiteral("2.1.0"));
        QCOMPARE(child<QTextBrowser>(&first, "updateonline_text")->toPlainText(), QStringLiteral("第一行\n第二行"));
        QCOMPARE(first.size(), QSize(390, 479));
        TS_UpdateOnline forced = offer(2, QString(), QString());
        Dialog_UpdateOnline second(windowKit().toasts, windowKit().editor, &forced);
        QVERIFY(shown(&second, "updateonline_btnMust") && shown(&second, "btn_close"));
        QVERIFY(!shown(&second, "updateonline_btnOk") && !shown(&second, "updateonline_btnCancel"));
    }

    // The name becomes a file in the download folder, so an address that would give no plain file
    // name must produce an empty one.
    void installerNames_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "https://h.example/dl/setup_2.1.exe" << "setup_2.1.exe";
        // The query is not part of the path, so the slashes and dots in it do not count.
        QTest::newRow("query string") << "https://h.example/dl/setup.exe?from=/../x" << "setup.exe";
        QTest::newRow("dot dot") << "https://h.example/dl/.." << "";
        // Percent codes are decoded before the check, so %2E%2E is treated like the plain dots
        // above.
        QTest::newRow("encoded dot dot") << "https://h.example/dl/%2E%2E" << "";
        QTest::newRow("dot") << "https://h.example/dl/." << "";
        // Decodes to a\b.exe. Since a backslash separates folders on Windows, the whole name is
        // refused.
        QTest::newRow("backslash") << "https://h.example/dl/a%5Cb.exe" << "";
        // Decodes to a/b.exe, and what follows the last slash is taken as the name.
        QTest::newRow("encoded slash: the last part only") << "https://h.example/dl/a%2Fb.exe" << "b.exe";
        QTest::newRow("folder only") << "https://h.example/dl/" << "";
        QTest::newRow("empty") << "" << "";
    }
    void installerNames()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(Dialog_UpdateOnline::installerName(address), name);
    }

    void progress_data()
    {
        QTest::addColumn<qint64>("read");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("text");
        // A megabyte counts as 1000000 bytes here: 3200000 gives 3.2 and 45700000 gives 45.7.
        QTest::newRow("megabytes of a million") << qint64(3200000) << qint64(45700000) << "3.2Mb/45.7Mb";
        // Qt reports a total of -1 when the size is not known. Divided by a million and rounded to
        // one place it prints as -0.0.
        QTest::newRow("no size announced") << qint64(0) << qint64(-1) << "0.0Mb/-0.0Mb";
        // 3 GiB are 3221225472 bytes, more than a 32-bit int can hold.
        QTest::newRow("3 GiB") << qint64(3) * 1024 * 1024 * 1024 << qint64(3) * 1024 * 1024 * 1024
                               << "3221.2Mb/3221.2Mb";
    }
    void progress()
    {
        QFETCH(qint64, read);
        QFETCH(qint64, total);
        QFETCH(QString, text);
        TS_UpdateOnline o = offer(1, QString(), QString());
        Dialog_UpdateOnline dialog(windowKit().toasts, windowKit().editor, &o);
        // Calls the slot by name through the meta-object. The argument types have to match the
        // slot's signature, hence qlonglong.
        QVERIFY(QMetaObject::invokeMethod(&dialog, "updateDataReadProgress", Q_ARG(qlonglong, read),
                                          Q_ARG(qlonglong, total)));
        QCOMPARE(child<QLabel>(&dialog, "updateonline_lbProgress")->text(), text);
        auto *bar = child<QProgressBar>(&dialog, "updateonline_progressBar");
        // Without a known total there is no ratio to check, so the bar is left out.
        if (total > 0) {
            QVERIFY(bar->maximum() > 0);
            // Compares the share of the bar and not its raw values: QProgressBar works with int,
            // so a total of 3 GiB cannot be set on it unscaled.
            QCOMPARE(double(bar->value()) / bar->maximum(), double(read) / double(total));
        }
    }

    // The local service's offer: its address and digest through the
    // client's parser, the file in its place, a stale one replaced, then
    // exactly the absolute path handed to the launcher.
    void verifiedInstallerStartsFromTheServiceOffer()
    {
        // Goes the whole way from the service's configuration to the launcher, with the service in
        // its own process.
        const QByteArray bytes = installerBytes();
        {
            // File and settings live in an inner block, so both are written out before the service
            // starts and reads them.
            QFile file(m_serviceData.filePath(QStringLiteral("inkfarn-setup-2.1.bin")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            QSettings ini(m_serviceData.filePath(QStringLiteral("service.ini")), QSettings::IniFormat);
            ini.beginGroup(QStringLiteral("update"));
            ini.setValue(QStringLiteral("status"), 1);
            ini.setValue(QStringLiteral("name"), QStringLiteral("2.1.0"));
            // Higher than the version_code of 3 sent with the check below, so there is something
            // to offer.
            ini.setValue(QStringLiteral("versionCode"), 99);
            ini.setValue(QStringLiteral("updateLog"), QStringLiteral("更快的同步"));
            ini.setValue(QStringLiteral("file"), QStringLiteral("inkfarn-setup-2.1.bin"));
        }
        {
            // Any free port for the messaging hub: another service on this
            // machine may hold the default one.
            QSettings ini(m_serviceData.filePath(QStringLiteral("service.ini")), QSettings::IniFormat);
            ini.setValue(QStringLiteral("messaging/port"), 0);
        }
        QVERIFY(m_service.start(m_serviceData.path()));
        writeServiceSettings(m_service.baseUrl());
        TS_UpdateOnline received;
        bool offered = false;
        // Takes the place of the dialog that would normally open: it keeps a copy of the offer,
        // and the test then builds the dialog itself.
        CSystemManager::getInstance()->setUpdateDialog([&](TS_UpdateOnline &o) { received = o; offered = true; });
        TC_UpdateOnline check;
        check.phone_type = QStringLiteral("pc");
        check.channel = QStringLiteral("0");
        check.version_code = 3;
        CSystemManager::getInstance()->updateOnline(check);
        QTRY_VERIFY_WITH_TIMEOUT(offered, 10000);
        // The ini names the file but holds no digest, so the one received has to match the hash of
        // the bytes written above.
        QCOMPARE(received.sha256, sha256(bytes));
        QCOMPARE(received.url, m_service.baseUrl() + QStringLiteral("/update/inkfarn-setup-2.1.bin"));

        // The folder may not exist yet, and the stale file has to be put into it before the
        // download.
        QVERIFY(CCommonHelper::makePath(Dialog_UpdateOnline::downloadFolder()));
        const QString path = landed(QStringLiteral("inkfarn-setup-2.1.bin"));
        {
            QFile stale(path);
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write("left from an earlier attempt, longer than nothing");
        }
        Dialog_UpdateOnline dialog(windowKit().toasts, windowKit().editor, &received);
        // Connected before the click, so an early finish is not missed.
        QSignalSpy finished(&dialog, &QDialog::finished);
        child<QPushButton>(&dialog, "updateonline_btnOk")->click();
        QVERIFY(shown(&dialog, "updateonline_progressBar") && !shown(&dialog, "updateonline_text"));
        // The click only begins the download; the launcher is called when the file has arrived and
        // passed its check.
        QTRY_COMPARE_WITH_TIMEOUT(m_launcher->started.size(), 1, 10000);
        QCOMPARE(m_launcher->started.first(), QFileInfo(path).absoluteFilePath());
        QVERIFY(QFileInfo(m_launcher->started.first()).isAbsolute());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Comparing the full content shows that nothing of the stale file is left in front of, or
        // after, the new bytes.
        QCOMPARE(file.readAll(), bytes);
        // After the start the sticky notes are ended, the program quits and the dialog finishes,
        // each exactly once.
        QCOMPARE(m_launcher->stickyNotesEnded, 1);
        QCOMPARE(m_launcher->quits, 1);
        QCOMPARE(finished.size(), 1);
        m_service.stop();
        // The service is gone, so the settings point to the scripted server again for the tests
        // that follow.
        writeServiceSettings(m_server.baseUrl());
    }

    // One row for each way an installer can be turned down. A requests value of 0 marks offers
    // that must fail before anything is fetched.
    void nothingStartsUnchecked_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("digest");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("message");
        const QByteArray bytes = installerBytes();
        const ScriptedReply served = ScriptedReply::raw(bytes);
        // The download itself succeeds; the digest belongs to other bytes, so the file is refused
        // after it has arrived.
        QTest::newRow("digest mismatch") << "/dl/setup.bin" << served << sha256("other bytes") << 1
                                         << "更新包校验失败，未安装";
        QTest::newRow("404") << "/dl/setup.bin" << ScriptedReply::raw("gone", 404) << sha256(bytes) << 1
                             << "下载失败，请稍后重试";
        QTest::newRow("cut connection") << "/dl/setup.bin" << served.dropped() << sha256(bytes) << 1
                                        << "下载失败，请稍后重试";
        QTest::newRow("no digest") << "/dl/setup.bin" << served << QString() << 0 << "更新包缺少校验值，无法安装";
        // The address decodes to "..", for which installerName() gives an empty name, so there is
        // no place to store a file.
        QTest::newRow("file name ..") << "/dl/%2E%2E" << served << sha256(bytes) << 0 << "更新地址中没有安装文件名";
    }
    void nothingStartsUnchecked()
    {
        QFETCH(QString, path);
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, digest);
        QFETCH(int, requests);
        QFETCH(QString, message);
        // Set as the default reply, so it is served whatever path the row asks for.
        m_server.setDefaultReply(reply);
        TS_UpdateOnline o = offer(1, m_server.baseUrl() + path, digest);
        Dialog_UpdateOnline dialog(windowKit().toasts, windowKit().editor, &o);
        QSignalSpy finished(&dialog, &QDialog::finished);
        child<QPushButton>(&dialog, "updateonline_btnOk")->click();
        // The offer is optional, so the dialog closes by itself after a failure; failureText() can
        // still be read afterwards.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(dialog.failureText(), message);
        // A cut connection is tried once more by the network layer.
        if (requests == 0)
            QCOMPARE(m_server.requestCount(), 0);
        else
            QVERIFY(m_server.requestCount() >= requests);
        QVERIFY(m_launcher->started.isEmpty());
        QCOMPARE(m_launcher->quits, 0);
        // A refused or broken download must not stay in the folder under the installer's name.
        QVERIFY(!QFileInfo::exists(landed(QStringLiteral("setup.bin"))));
    }

    // The failure is there straight after the click, without a wait, so the address is turned down
    // before a download begins. The digest is filled in so that its absence cannot be the cause.
    void untrustedAddressIsNotFetched()
    {
        TS_UpdateOnline o = offer(1, QStringLiteral("http://198.51.100.7/dl/setup.bin"), sha256("x"));
        Dialog_UpdateOnline dialog(windowKit().toasts, windowKit().editor, &o);
        child<QPushButton>(&dialog, "updateonline_btnOk")->click();
        QCOMPARE(dialog.failureText(), QStringLiteral("更新地址不可信，已停止下载"));
        QVERIFY(m_launcher->started.isEmpty());
    }

    // A forced update may not be passed over, so a failure keeps the dialog open and offers
    // another try or the way out.
    void forcedFailureOffersRetryOrQuit()
    {
        const QByteArray bytes = installerBytes();
        // The queued reply answers the first request with 404, and the default then serves the
        // real bytes to the second.
        m_server.enqueueReply(ScriptedReply::raw("gone", 404));
        m_server.setDefaultReply(ScriptedReply::raw(bytes));
        TS_UpdateOnline o = offer(2, m_server.baseUrl() + QStringLiteral("/dl/forced.bin"), sha256(bytes));
        Dialog_UpdateOnline dialog(windowKit().toasts, windowKit().editor, &o);
        QSignalSpy finished(&dialog, &QDialog::finished);
        child<QPushButton>(&dialog, "updateonline_btnMust")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.failureText().isEmpty(), 10000);
        QVERIFY(finished.isEmpty());
        // The buttons of the optional offer are reused with new texts, so the retry is a click on
        // updateonline_btnOk.
        auto *retry = child<QPushButton>(&dialog, "updateonline_btnOk");
        QVERIFY(shown(&dialog, "updateonline_btnOk") && shown(&dialog, "updateonline_btnCancel"));
        QCOMPARE(retry->text(), QStringLiteral("重试"));
        QCOMPARE(child<QPushButton>(&dialog, "updateonline_btnCancel")->text(), QStringLiteral("退出"));
        retry->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_launcher->started.size(), 1, 10000);
        // One request failed and one came from the retry; nothing else was fetched.
        QCOMPARE(m_server.requestCount(), 2);
    }

    // Each type is declined by the close button and by Escape. Both ways must do the same, and
    // only the forced offer ends the program.
    void decliningSaves_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<int>("quits");
        QTest::newRow("optional, close button") << 1 << false << 0;
        QTest::newRow("optional, Escape") << 1 << true << 0;
        QTest::newRow("forced, close button") << 2 << false << 1;
        QTest::newRow("forced, Escape") << 2 << true << 1;
    }
    void decliningSaves()
    {
        QFETCH(int, type);
        QFETCH(bool, escape);
        QFETCH(int, quits);
        CPublicManager *model = CPublicManager::getInstance();
        // All four rows run against the same store, so the author may already be there; "or
        // ignore" leaves an existing row as it is.
        QVERIFY(QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("insert or ignore into tb_user(uid) values(41)")));
        model->authorInfo().uid = 41;
        // The row's tag makes the name different each time, so a name saved by an earlier row
        // cannot pass for this one.
        model->authorInfo().authorName = QStringLiteral("declined %1").arg(QTest::currentDataTag());
        model->userConf().uid = 41;
        TS_UpdateOnline o = offer(type, QString(), QString());
        Dialog_UpdateOnline dialog(windowKit().toasts, windowKit().editor, &o);
        QSignalSpy finished(&dialog, &QDialog::finished);
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            child<QPushButton>(&dialog, "btn_close")->click();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(m_launcher->quits, quits);
        // Saved, while the author stays in the room and signed in to messaging.
        QCOMPARE(StoreQueries::scalar("select authorName from tb_user where uid = 41").toString(),
                 model->authorInfo().authorName);
        // Both counters were set to 0 by init(), so any call of the hooks during this test would
        // show.
        QCOMPARE(m_leftRoom, 0);
        QCOMPARE(m_imSignedOut, 0);
    }
};

QTEST_MAIN(TestUpdateOnline)
#include "tst_updateonline.moc"
