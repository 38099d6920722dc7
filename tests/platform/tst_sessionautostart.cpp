/*
 * Checks where the autostart entry is placed, what it contains and which program paths are turned
 * down. The class under test finds its folder through XDG_CONFIG_HOME and HOME, so init points
 * both into a temporary folder before each test and data row, and cleanup deletes the
 * configuration folder afterwards. The tests therefore share no files and can run in any order.
 * The variables belong to the whole process, so their earlier values are kept and put back at the
 * end.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "platform/CSessionAutostart.h"

// The session autostart entry, written into a temporary configuration home.
class TestSessionAutostart : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_home;
    QByteArray m_savedConfigHome;
    QByteArray m_savedHome;

    // A subfolder rather than the temporary folder itself, so cleanup can delete it whole while
    // m_home stays usable for the next test.
    QString configHome() const { return m_home.filePath(QStringLiteral("config")); }

    // The marker text makes a missing file show up as such in a failed comparison, where an empty
    // result would look like an empty file.
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        m_savedHome = qgetenv("HOME");
    }
    // Set again every time because configHomeFallsBackToDotConfig changes or unsets
    // XDG_CONFIG_HOME.
    void init()
    {
        qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
        qputenv("HOME", m_home.path().toUtf8());
    }
    void cleanup() { QDir(configHome()).removeRecursively(); }
    void cleanupTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
        qputenv("HOME", m_savedHome);
    }

    void writesAndRemovesTheEntry()
    {
        const QString program = QStringLiteral("/opt/inkfarn/InkfarnWriting");
        const QString entry = configHome() + QStringLiteral("/autostart/InkfarnWriting.desktop");
        QCOMPARE(CSessionAutostart::entryPath(program), entry);

        // Nothing has created the configuration folder yet, so enabling has to make the folders as
        // well as the file.
        QVERIFY(CSessionAutostart::setEnabled(program, true));
        QCOMPARE(readAll(entry), QByteArray("[Desktop Entry]\n"
                                            "Type=Application\n"
                                            "Name=InkfarnWriting\n"
                                            "Exec=\"/opt/inkfarn/InkfarnWriting\"\n"
                                            "Terminal=false\n"));
        QVERIFY(CSessionAutostart::setEnabled(program, true)); // writing twice is harmless
        QVERIFY(QFileInfo::exists(entry));

        QVERIFY(CSessionAutostart::setEnabled(program, false));
        QVERIFY(!QFileInfo::exists(entry));
    }

    // Disabling what was never enabled counts as success, and a neighbour's entry in the same
    // folder has to survive it.
    void removingAnAbsentEntryTouchesNothing()
    {
        const QString folder = configHome() + QStringLiteral("/autostart");
        QVERIFY(QDir().mkpath(folder));
        QFile other(folder + QStringLiteral("/other.desktop"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("[Desktop Entry]\n");
        other.close();

        QVERIFY(CSessionAutostart::setEnabled(QStringLiteral("/opt/inkfarn/InkfarnWriting"), false));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"other.desktop"});
    }

    void execValueKeepsThePathWhole_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/opt/a/InkfarnWriting" << "\"/opt/a/InkfarnWriting\"";
        QTest::newRow("space") << "/opt/my apps/InkfarnWriting" << "\"/opt/my apps/InkfarnWriting\"";
        // These characters need no escape of their own; the surrounding quotes are enough.
        QTest::newRow("shell characters") << "/opt/a;b|c&d>e/x" << "\"/opt/a;b|c&d>e/x\"";
        // Two layers of escaping add up here. Quoting the argument puts one backslash before the
        // dollar or backquote, and storing it as a string value doubles that backslash, so the
        // file holds two; the C++ literal doubles them once more.
        QTest::newRow("dollar and backquote") << "/opt/$HOME`id`/x" << "\"/opt/\\\\$HOME\\\\`id\\\\`/x\"";
        QTest::newRow("double quote") << "/opt/a\"b/x" << "\"/opt/a\\\\\"b/x\"";
        // By the same two layers one backslash becomes two, then four in the file.
        QTest::newRow("backslash") << "/opt/a\\b/x" << "\"/opt/a\\\\\\\\b/x\"";
        // A single percent sign would start a field code such as %f in an Exec value, so it is
        // doubled.
        QTest::newRow("percent is no field code") << "/opt/100%f/x" << "\"/opt/100%%f/x\"";
    }
    void execValueKeepsThePathWhole()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(CSessionAutostart::execValue(program), exec);
    }

    void unusablePathsWriteNothing_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("empty") << QString();
        QTest::newRow("relative") << "InkfarnWriting";
        // Written as it stands, this path would end the Exec line early and add a second Exec key.
        QTest::newRow("line break") << "/opt/a\nExec=/bin/evil/InkfarnWriting";
        QTest::newRow("no base name") << "/opt/a/";
    }
    void unusablePathsWriteNothing()
    {
        QFETCH(QString, program);
        QVERIFY(!CSessionAutostart::setEnabled(program, true));
        QVERIFY(CSessionAutostart::entryPath(program).isEmpty());
        // Either outcome is accepted: the folder was not created at all, or it exists without
        // files.
        QVERIFY(!QFileInfo::exists(configHome() + QStringLiteral("/autostart"))
                || QDir(configHome() + QStringLiteral("/autostart")).entryList(QDir::Files).isEmpty());
    }

    void configHomeFallsBackToDotConfig_data()
    {
        QTest::addColumn<QByteArray>("configured");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absolute") << QByteArray("/srv/cfg/") << "/srv/cfg";
        // <home> stands for the temporary home, whose path is known only at run time; the test
        // body fills it in.
        QTest::newRow("unset") << QByteArray() << "<home>/.config";
        QTest::newRow("relative is ignored") << QByteArray("cfg") << "<home>/.config";
    }
    void configHomeFallsBackToDotConfig()
    {
        QFETCH(QByteArray, configured);
        QFETCH(QString, expected);
        // An empty value in the row means the variable is removed, not set to an empty text.
        if (configured.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configured);
        expected.replace(QStringLiteral("<home>"), QDir::homePath());
        QCOMPARE(CSessionAutostart::configHome(), expected);
        QCOMPARE(CSessionAutostart::entryPath(QStringLiteral("/opt/x/InkfarnWriting.bin")),
                 expected + QStringLiteral("/autostart/InkfarnWriting.desktop"));
    }
};

#include "tst_sessionautostart.moc"

int runSessionAutostartTests(int argc, char **argv)
{
    TestSessionAutostart tests;
    return QTest::qExec(&tests, argc, argv);
}
