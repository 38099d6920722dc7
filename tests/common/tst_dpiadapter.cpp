/*
 * Writes a settings file into a temporary data root, lets the DPI adapter load it and checks the
 * scale, the Qt scaling attribute, the isDX flag and the window size. The adapter is a single
 * shared instance that keeps its last scale, so the cases that check a scale or window size load
 * the settings again first. The Qt attribute is global too and is switched off before each row.
 * The last case removes the data root for a while to check the path derived from the program's own
 * location.
 */
#include <QtTest>

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"

#include <QSettings>
#include <QTemporaryDir>

class TestDpiAdapter : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;

    QString settingsFile() const { return m_root.path() + "/data/config/setting.ini"; }

    // Removing the old file first keeps keys of an earlier row from leaking into this one, which
    // the "missing" rows depend on. The values are on disk once ini is destroyed at the end of the
    // function.
    void writeSystem(const QVariantMap &values)
    {
        QFile::remove(settingsFile());
        QSettings ini(settingsFile(), QSettings::IniFormat);
        ini.beginGroup("system");
        for (auto it = values.begin(); it != values.end(); ++it)
            ini.setValue(it.key(), it.value());
    }

    // Qt complains when the attribute changes after the application exists,
    // which only a test does.
    static void expectLateAttributeWarning()
    {
        // An ignored message that never arrives fails the test, so this must be called exactly
        // once for each expected change of the attribute.
        QTest::ignoreMessage(QtWarningMsg, "Attribute Qt::AA_EnableHighDpiScaling must be set "
                                           "before QCoreApplication is created.");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        CCommonHelper::setDataRoot(m_root.path());
    }

    void init()
    {
        expectLateAttributeWarning();
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, false);
    }

    // The height sets an upper limit and the result is the smaller of that limit and dpiScale: at
    // 1080 the limit is 1.25, so 1.5 is cut to 1.25, while 2160 lets 1.5 through. Rows with 4.0
    // show the bare limit on both sides of each step, for example 1.0 at 1000 and 1.25 at 1001.
    void scaleLadder_data()
    {
        QTest::addColumn<QVariant>("rheight");
        QTest::addColumn<QVariant>("dpiScale");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("qtScaling");
        // An invalid variant means that the key is left out of the file.
        const QVariant none;
        QTest::newRow("1080 at 1.0 kept") << QVariant(1080) << QVariant(1.0) << 1.0 << false;
        QTest::newRow("1080 at 1.25 kept") << QVariant(1080) << QVariant(1.25) << 1.25 << false;
        QTest::newRow("1080 at 1.5 ladder") << QVariant(1080) << QVariant(1.5) << 1.25 << false;
        QTest::newRow("1000") << QVariant(1000) << QVariant(4.0) << 1.0 << false;
        QTest::newRow("1001") << QVariant(1001) << QVariant(4.0) << 1.25 << false;
        QTest::newRow("1200") << QVariant(1200) << QVariant(4.0) << 1.25 << false;
        QTest::newRow("1201") << QVariant(1201) << QVariant(4.0) << 1.5 << false;
        QTest::newRow("1400") << QVariant(1400) << QVariant(4.0) << 1.5 << false;
        QTest::newRow("1401") << QVariant(1401) << QVariant(4.0) << 1.75 << false;
        QTest::newRow("1601") << QVariant(1601) << QVariant(4.0) << 1.75 << false;
        // Between 1602 and 1800 the scaling is left to Qt: the attribute goes on and the adapter's
        // own scale stays 1.0, so sizes are not enlarged twice. The row with 2160 at 2.0 ends the
        // same way.
        QTest::newRow("1602") << QVariant(1602) << QVariant(4.0) << 1.0 << true;
        QTest::newRow("1800") << QVariant(1800) << QVariant(4.0) << 1.0 << true;
        QTest::newRow("1801") << QVariant(1801) << QVariant(4.0) << 2.25 << false;
        QTest::newRow("2160 at 2.0") << QVariant(2160) << QVariant(2.0) << 1.0 << true;
        QTest::newRow("2160 at 1.5") << QVariant(2160) << QVariant(1.5) << 1.5 << false;
        QTest::newRow("2160 at 3.0") << QVariant(2160) << QVariant(3.0) << 2.25 << false;
        // A missing, zero, negative or unreadable value gives 1.0, even where the height alone
        // would allow more.
        QTest::newRow("rheight missing") << none << QVariant(1.5) << 1.0 << false;
        QTest::newRow("dpiScale missing") << QVariant(2160) << none << 1.0 << false;
        QTest::newRow("dpiScale zero") << QVariant(2160) << QVariant(0) << 1.0 << false;
        QTest::newRow("dpiScale negative") << QVariant(2160) << QVariant(-1.5) << 1.0 << false;
        QTest::newRow("dpiScale not a number") << QVariant(2160) << QVariant("big") << 1.0 << false;
    }
    void scaleLadder()
    {
        QFETCH(QVariant, rheight);
        QFETCH(QVariant, dpiScale);
        QFETCH(double, scale);
        QFETCH(bool, qtScaling);
        QVariantMap values{{"rwidth", 3840}};
        if (rheight.isValid())
            values.insert("rheight", rheight);
        if (dpiScale.isValid())
            values.insert("dpiScale", dpiScale);
        writeSystem(values);
        DPIAdapter *adapter = DPIAdapter::getInstance();
        // Loading switches the attribute on in these rows, which brings a second warning besides
        // the one from init.
        if (qtScaling)
            expectLateAttributeWarning();
        // With a data root set, the program path given here does not decide which file is read.
        adapter->loadDpiScale("/opt/inkfarn/InkfarnWriting");
        QCOMPARE(adapter->getScale(), scale);
        QCOMPARE(QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling), qtScaling);
    }

    void missingFileGivesDefaults()
    {
        QFile::remove(settingsFile());
        DPIAdapter::getInstance()->loadDpiScale("/opt/inkfarn/InkfarnWriting");
        QCOMPARE(DPIAdapter::getInstance()->getScale(), 1.0);
        QVERIFY(!DPIAdapter::isDX("/opt/inkfarn/InkfarnWriting"));
    }

    void isDX_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("dx");
        // Exactly 1 counts as true; 2 does not.
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("2") << QVariant(2) << false;
        QTest::newRow("missing") << QVariant() << false;
    }
    void isDX()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, dx);
        QVariantMap values;
        if (value.isValid())
            values.insert("isDX", value);
        writeSystem(values);
        QCOMPARE(DPIAdapter::isDX("/opt/inkfarn/InkfarnWriting"), dx);
    }

    void windowSize_data()
    {
        QTest::addColumn<double>("dpiScale");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("window");
        QTest::newRow("1920x1080 at 1.0") << 1.0 << QSize(1920, 1080) << QSize(1208, 750);
        // Not a plain product of the row above: 1208 by 750 times 1.25 would be 1510 by 937.5,
        // while 1503 by 930 is expected.
        QTest::newRow("1920x1080 at 1.25") << 1.25 << QSize(1920, 1080) << QSize(1503, 930);
        // A screen size without an entry of its own still gets a usable window.
        QTest::newRow("2560x1440 not listed") << 1.0 << QSize(2560, 1440) << QSize(1208, 692);
        QTest::newRow("1440x900") << 1.0 << QSize(1440, 900) << QSize(1090, 678);
        QTest::newRow("1366x768") << 1.0 << QSize(1366, 768) << QSize(1022, 605);
        QTest::newRow("1280x720") << 1.0 << QSize(1280, 720) << QSize(913, 568);
        QTest::newRow("1280x600") << 1.0 << QSize(1280, 600) << QSize(795, 498);
    }
    void windowSize()
    {
        QFETCH(double, dpiScale);
        QFETCH(QSize, screen);
        QFETCH(QSize, window);
        // A height of 1080 lets both 1.0 and 1.25 through unchanged, so the adapter works with the
        // scale named in the row.
        writeSystem({{"rheight", 1080}, {"dpiScale", dpiScale}});
        DPIAdapter::getInstance()->loadDpiScale("/opt/inkfarn/InkfarnWriting");
        QCOMPARE(DPIAdapter::getInstance()->windowSizeForScreen(screen), window);
    }

    void settingsPathFollowsProgramWithoutDataRoot()
    {
        // Both sources of a data root have to be gone, the variable and the value set in code,
        // before the path follows the program.
        const QByteArray env = qgetenv("INKFARN_DATA_ROOT");
        qunsetenv("INKFARN_DATA_ROOT");
        CCommonHelper::setDataRoot(QString());
        QCOMPARE(DPIAdapter::settingsPath("/opt/inkfarn/InkfarnWriting"),
                 QString("/opt/inkfarn/data/config/setting.ini"));
        // A bare program name has no folder to start from, so the path is empty and isDX falls
        // back to false.
        QCOMPARE(DPIAdapter::settingsPath("InkfarnWriting"), QString());
        QVERIFY(!DPIAdapter::isDX("InkfarnWriting"));
        CCommonHelper::setDataRoot(m_root.path());
        if (!env.isNull())
            qputenv("INKFARN_DATA_ROOT", env);
        // Also shows that the temporary root is back in force.
        QCOMPARE(DPIAdapter::settingsPath("/opt/inkfarn/InkfarnWriting"), settingsFile());
    }
};

QTEST_GUILESS_MAIN(TestDpiAdapter)
#include "tst_dpiadapter.moc"
