// The messaging backend the program installs at start-up, by the deployment
// settings of its data root.

#include <QtTest>

#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "common/CImDeploySettings.h"
#include "platform/im/CImLoopbackBackend.h"
#include "platform/im/CNullImBackend.h"
#include "ui/app/CImBackendChoice.h"

#include <QSettings>
#include <QTemporaryDir>

// Checks which messaging backend gets installed for a given hub address in the settings file of a
// temporary data root. The root is redirected once up front, each data row then writes or omits
// the address, runs the installer and looks at the class of the installed instance. The
// application id and the service account come from the same file and are read first without and
// then with stored values.
class TestImBackendChoice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void hubSettingChoosesTheBackend_data();
    void hubSettingChoosesTheBackend();
    void appIdAndServiceAccountHaveDefaults();

private:
    QTemporaryDir m_root;
};

void TestImBackendChoice::initTestCase()
{
    // The last check guards the real settings: cleanup deletes the file at that path, so the run
    // must stop here if the path lies outside the temporary root. QtTest skips the tests when
    // initTestCase fails.
    QVERIFY(m_root.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(QDir().mkpath(m_root.path() + QStringLiteral("/data/config")));
    QVERIFY(CDeploySettings::settingsFilePath().startsWith(m_root.path()));
}

void TestImBackendChoice::cleanup()
{
    // QtTest calls this after each data row as well, so an address written by one row can't reach
    // the next.
    QFile::remove(CDeploySettings::settingsFilePath());
    CImBackend::setInstance(nullptr);
}

void TestImBackendChoice::hubSettingChoosesTheBackend_data()
{
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("hub");
    QTest::addColumn<QString>("expectedUrl");   // empty: the null backend
    // An absent key and a stored empty string differ: the first falls back to the local hub, the
    // second turns messaging off.
    QTest::newRow("missing: the local hub") << false << QString() << "ws://127.0.0.1:17879";
    QTest::newRow("empty: no messaging") << true << QString() << QString();
    QTest::newRow("blanks only: no messaging") << true << "  " << QString();
    QTest::newRow("another port") << true << "ws://127.0.0.1:20001" << "ws://127.0.0.1:20001";
}

void TestImBackendChoice::hubSettingChoosesTheBackend()
{
    QFETCH(bool, written);
    QFETCH(QString, hub);
    QFETCH(QString, expectedUrl);
    if (written) {
        // The block ends the life of the settings object, which writes the value to disk before
        // the installer reads the file.
        QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("deploy/imHub"), hub);
    }
    CImBackendChoice::installFromSettings();
    CImBackend *backend = CImBackend::instance();
    auto *loopback = dynamic_cast<CImLoopbackBackend *>(backend);
    if (expectedUrl.isEmpty()) {
        QVERIFY(dynamic_cast<CNullImBackend *>(backend));
        int code = 0;
        // The code is compared right after the call, so the null backend has to answer from inside
        // login and not later through the event loop.
        backend->login(QStringLiteral("7"), QStringLiteral("sig"), [&code](int result, const QString &, const QByteArray &) {
            code = result;
        });
        QCOMPARE(code, int(CImBackend::ErrorNotLoggedIn));
    } else {
        QVERIFY(loopback);
        QCOMPARE(loopback->hubUrl(), QUrl(expectedUrl));
    }
}

void TestImBackendChoice::appIdAndServiceAccountHaveDefaults()
{
    QCOMPARE(CImDeploySettings::appId(), CImDeploySettings::kDefaultAppId);
    QCOMPARE(CImDeploySettings::serviceAccount(), QStringLiteral("inkfarn_service"));
    {
        // The id is stored as text and has to come back as a 64-bit number.
        QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("deploy/imAppId"), QStringLiteral("1400123456"));
        settings.setValue(QStringLiteral("deploy/imServiceAccount"), QStringLiteral("referee"));
    }
    QCOMPARE(CImDeploySettings::appId(), quint64(1400123456));
    QCOMPARE(CImDeploySettings::serviceAccount(), QStringLiteral("referee"));
}

QTEST_GUILESS_MAIN(TestImBackendChoice)
#include "tst_imbackendchoice.moc"
