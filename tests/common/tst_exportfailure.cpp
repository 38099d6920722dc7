/*
 * Checks which cause text an export failure shows for a file error. One case walks through error
 * codes by hand; the other provokes real failures and passes on the codes that Qt reports. The
 * expected texts come from the translation catalogue, which must be installed before either case
 * runs.
 */
#include <QtTest>

#include "common/CExportFailure.h"

#include <QSaveFile>
#include <QTemporaryDir>
#include <QTranslator>

// The cause an export failure names: a full disk is told as such, every other
// failure to write keeps the permission text.
class TestExportFailure : public QObject
{
    Q_OBJECT
    QTranslator m_catalogue;

private slots:
    void initTestCase()
    {
        // The translator is a member because the application keeps only a pointer to it; it has to
        // live as long as the cases run.
        QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
        QCoreApplication::installTranslator(&m_catalogue);
    }

    void causeOfEachError_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("cause");
        const QString full = QStringLiteral("磁盘空间不足");
        const QString refused = QStringLiteral("没有写入权限");
        QTest::newRow("out of space") << int(QFileDevice::ResourceError) << full;
        QTest::newRow("permission") << int(QFileDevice::PermissionsError) << refused;
        QTest::newRow("open") << int(QFileDevice::OpenError) << refused;
        QTest::newRow("write") << int(QFileDevice::WriteError) << refused;
        QTest::newRow("rename") << int(QFileDevice::RenameError) << refused;
        QTest::newRow("unspecified") << int(QFileDevice::UnspecifiedError) << refused;
    }

    void causeOfEachError()
    {
        QFETCH(int, error);
        QFETCH(QString, cause);
        const auto fileError = QFileDevice::FileError(error);
        QCOMPARE(CExportFailure::cause(fileError), cause);
        QCOMPARE(CExportFailure::isDiskFull(fileError), fileError == QFileDevice::ResourceError);
    }

    // The errors the system really gives: a device without space, and a
    // folder that is not there.
    void realFailuresAreNamed()
    {
        // The device exists only on some systems; elsewhere this half is left out.
        if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
            QFile full(QStringLiteral("/dev/full"));
            // Unbuffered makes the write reach the device at once and return -1. With a buffer,
            // the 4096 bytes could be taken first and the error would show up only on flushing.
            QVERIFY(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            QCOMPARE(full.write(QByteArray(4096, 'x')), qint64(-1));
            QCOMPARE(full.error(), QFileDevice::ResourceError);
            QCOMPARE(CExportFailure::cause(full.error()), QStringLiteral("磁盘空间不足"));
        }

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // QSaveFile does not create missing folders, so opening fails before anything is written.
        QSaveFile missing(folder.filePath(QStringLiteral("no-such-folder/out.txt")));
        QVERIFY(!missing.open(QIODevice::WriteOnly));
        QCOMPARE(CExportFailure::cause(missing.error()), QStringLiteral("没有写入权限"));
    }
};

QTEST_GUILESS_MAIN(TestExportFailure)
#include "tst_exportfailure.moc"
