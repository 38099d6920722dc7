/*
 * Registers a program as the handler of the inkfarnwriting scheme and compares the two resulting
 * files, the desktop entry and the defaults list, with the expected text. Each test function and
 * data row runs between init(), which points XDG_DATA_HOME at a folder under m_home, and
 * cleanup(), which deletes that folder, so no case sees files of the one before. The paths come
 * from CUrlSchemeRegistration itself, which has to follow the variable for the user's real
 * settings to stay untouched.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "platform/CUrlSchemeRegistration.h"

// The launch-string handler's desktop entry and default, written into a
// temporary data home.
class TestUrlScheme : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_home;
    QByteArray m_savedDataHome;

    QString dataHome() const { return m_home.filePath(QStringLiteral("data")); }

    // A file that cannot be opened gives a marker text, so a comparison tells an absent file from
    // an empty one.
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // The parent folder is made first, since QFile does not create folders; a short write counts
    // as failure too.
    static bool writeAll(const QString &path, const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_savedDataHome = qgetenv("XDG_DATA_HOME");
    }
    void init() { qputenv("XDG_DATA_HOME", dataHome().toUtf8()); }
    void cleanup() { QDir(dataHome()).removeRecursively(); }
    void cleanupTestCase() { qputenv("XDG_DATA_HOME", m_savedDataHome); }

    void registersTheSchemeKeepingOtherDefaults_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        const QByteArray line = "x-scheme-handler/inkfarnwriting=inkfarnwriting-url.desktop;\n";
        QTest::newRow("no defaults file") << QByteArray() << QByteArray("[Default Applications]\n" + line);
        QTest::newRow("other defaults kept")
            << QByteArray("[Default Applications]\ntext/plain=editor.desktop;\n[Added Associations]\nimage/png=viewer.desktop;\n")
            << QByteArray("[Default Applications]\ntext/plain=editor.desktop;\n" + line
                          + "[Added Associations]\nimage/png=viewer.desktop;\n");
        QTest::newRow("an older handler replaced")
            << QByteArray("[Default Applications]\nx-scheme-handler/inkfarnwriting=old.desktop;\n")
            << QByteArray("[Default Applications]\n" + line);
        QTest::newRow("no defaults group yet")
            << QByteArray("[Added Associations]\nimage/png=viewer.desktop;\n")
            << QByteArray("[Added Associations]\nimage/png=viewer.desktop;\n[Default Applications]\n" + line);
    }
    void registersTheSchemeKeepingOtherDefaults()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString defaults = dataHome() + QStringLiteral("/applications/mimeapps.list");
        QCOMPARE(CUrlSchemeRegistration::defaultsPath(), defaults);
        // An empty text stands for no file at all, so the first row starts without even the
        // applications folder.
        if (!before.isEmpty())
            QVERIFY(writeAll(defaults, before));

        // Holds a space, a "$" and a double quote. In Exec the "$" is preceded by two backslashes:
        // one escape for the quoted argument, doubled by the escaping of string values in desktop
        // files. Name takes the last path part with its quote as it is.
        const QString program = QStringLiteral("/opt/ink farn/$HOME/Inkfarn\"Writing");
        QVERIFY(CUrlSchemeRegistration::registerProgram(program));
        QCOMPARE(readAll(defaults), after);
        // The path is quoted whole: no space, quote or "$" reaches a shell.
        QCOMPARE(readAll(CUrlSchemeRegistration::entryPath()),
                 QByteArray("[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Inkfarn\"Writing\n"
                            "Exec=\"/opt/ink farn/\\\\$HOME/Inkfarn\\\\\"Writing\" %u\n"
                            "MimeType=x-scheme-handler/inkfarnwriting;\n"
                            "NoDisplay=true\n"
                            "Terminal=false\n"));
        // A second start changes nothing.
        QVERIFY(CUrlSchemeRegistration::registerProgram(program));
        // A registration that appended instead of replacing would leave the scheme's line twice
        // here.
        QCOMPARE(readAll(defaults), after);
    }

    // A path without reserved characters stands bare: URL openers that split
    // the key at spaces find the program.
    void aPlainPathStandsBare()
    {
        QVERIFY(CUrlSchemeRegistration::registerProgram(QStringLiteral("/opt/inkfarn/InkfarnWriting")));
        QVERIFY(readAll(CUrlSchemeRegistration::entryPath()).contains("\nExec=/opt/inkfarn/InkfarnWriting %u\n"));
    }

    void refusesAProgramPathItCannotQuote()
    {
        // A relative path and one with a line break are both refused, and the last check shows
        // that neither leaves an entry behind.
        QVERIFY(!CUrlSchemeRegistration::registerProgram(QStringLiteral("relative/InkfarnWriting")));
        QVERIFY(!CUrlSchemeRegistration::registerProgram(QStringLiteral("/opt/Ink\nfarn")));
        QVERIFY(!QFileInfo::exists(CUrlSchemeRegistration::entryPath()));
    }
};

int runUrlSchemeTests(int argc, char **argv)
{
    TestUrlScheme test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_urlscheme.moc"
