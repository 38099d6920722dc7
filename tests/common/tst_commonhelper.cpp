/*
 * Checks the static helpers of CCommonHelper, and the deployment settings that some of them read,
 * largely against fixed expected values. QtTest runs the private slots in declaration order, and a
 * slot whose name ends in _data supplies the rows its partner reads with QFETCH. The tests share
 * process-wide state: a temporary data root set before the first test, the settings file under it,
 * and the service clock. cleanup() puts the clock back after each test, while tests that write
 * settings or switch the root undo that themselves. Files made under the root stay there for later
 * tests.
 */
#include <QtTest>

#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"

#include <QFontDatabase>
#include <QProcess>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <unistd.h>

#include <atomic>

namespace {
// Atomic because the threaded clock test writes it from four threads while fakeClock() reads it.
std::atomic<qint64> g_fakeNow{0};
qint64 fakeClock() { return g_fakeNow; }

// QVERIFY here returns from this helper only: the test is marked as failed, but its next line
// still runs. Opening with WriteOnly replaces old content, and the file is closed when the
// function ends, so a caller can read the bytes back at once.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

// The temporary folder lives as long as the test object, so a file name taken by one test is still
// taken in the next; hence blocker and blocker2 further down.
class TestCommonHelper : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;

private slots:
    // Runs once before the tests. If it fails, QtTest runs none of them, so no test works on a
    // data root other than the temporary one.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        CCommonHelper::setDataRoot(m_root.path());
    }

    // Runs after each test and after each data row, also when a check has ended the test early.
    // The rows of serverTimeFixesOffsetOnce rely on it: one ends at 1000100 and the next expects
    // 1000000 again, which works only if both the offset and the last time handed out are
    // forgotten.
    void cleanup()
    {
        CCommonHelper::setLocalClock(nullptr);
        CCommonHelper::resetServerClock();
    }

    // ---- clock ----------------------------------------------------------
    void clockNeverGoesBackwards()
    {
        CCommonHelper::setLocalClock(fakeClock);
        g_fakeNow = 1700000000;
        QCOMPARE(CCommonHelper::currentServerTime(), Q_INT64_C(1700000000));
        // A clock that stands still may give the same time twice; only a step back makes the
        // helper count on by itself.
        QCOMPARE(CCommonHelper::currentServerTime(), Q_INT64_C(1700000000));
        g_fakeNow -= 3600; // local clock set back one hour
        // The local clock now says 1699996400, below the last result 1700000000, so the answer is
        // that result plus one, and one more on the next call.
        QCOMPARE(CCommonHelper::currentServerTime(), Q_INT64_C(1700000001));
        QCOMPARE(CCommonHelper::currentServerTime(), Q_INT64_C(1700000002));
        // Ten is ahead of the last result, which ended in 02, so the local clock is followed again
        // without a jump.
        g_fakeNow = 1700000010;
        QCOMPARE(CCommonHelper::currentServerTime(), Q_INT64_C(1700000010));
    }

    void serverTimeFixesOffsetOnce_data()
    {
        QTest::addColumn<QList<qint64>>("replies");
        QTest::addColumn<qint64>("expected");
        // local clock is 1000000
        QTest::newRow("no reply") << QList<qint64>{} << Q_INT64_C(1000000);
        // Replies of zero or less are no times: they set no offset, and the local 1000000 comes
        // back unchanged.
        QTest::newRow("zero and negative ignored") << QList<qint64>{0, -5} << Q_INT64_C(1000000);
        // The first reply fixes the offset at 999000 - 1000000 = -1000; the later 500 changes
        // nothing.
        QTest::newRow("first positive wins") << QList<qint64>{999000, 500} << Q_INT64_C(999000);
        // An ignored reply does not use up the one chance: 1000100 still sets an offset of +100.
        QTest::newRow("ignored then fixed") << QList<qint64>{0, 1000100} << Q_INT64_C(1000100);
        // An exact offset of 0 is known too: a later reply must not move it.
        QTest::newRow("exact zero offset kept") << QList<qint64>{1000000, 2000000} << Q_INT64_C(1000000);
    }
    void serverTimeFixesOffsetOnce()
    {
        QFETCH(QList<qint64>, replies);
        QFETCH(qint64, expected);
        CCommonHelper::setLocalClock(fakeClock);
        // Must be set before the replies, since an offset is the reply measured against the local
        // clock at that moment.
        g_fakeNow = 1000000;
        for (qint64 reply : replies)
            CCommonHelper::setServerTime(reply);
        QCOMPARE(CCommonHelper::currentServerTime(), expected);
    }

    void clockIsConsistentAcrossThreads()
    {
        // The local clock jumps back and forth while four threads read the
        // service time: no thread ever gets a time before one already handed
        // out (to itself, or to any thread before its call began).
        CCommonHelper::setLocalClock(fakeClock);
        g_fakeNow = 5000;
        // The greatest time that a reader has published so far, shared by the four threads.
        std::atomic<qint64> highest{0};
        // Workers only record what they see; the checks are made on the main thread, because a
        // failing QVERIFY would merely return from the worker's lambda.
        std::atomic<bool> wentBack{false};
        // One list for each thread, so appending needs no lock.
        QVector<qint64> seen[4];
        QVector<QThread *> threads;
        for (auto &list : seen) {
            // Steps of 100, 137, 174 and 211 keep the threads out of step with each other. The
            // clock stays within 4500 to 5499: with step 137, i = 7 gives 5459 and i = 8 falls
            // back to 4596.
            const int step = 100 + 37 * threads.size();
            // Capturing list by reference refers to the element of seen, not to the loop variable,
            // so it stays valid after this pass of the loop.
            threads << QThread::create([&list, &highest, &wentBack, step] {
                for (int i = 0; i < 2000; ++i) {
                    // Every reader moves the shared clock too, back as often as on.
                    g_fakeNow = 5000 + ((i * step) % 1000) - 500;
                    // Must be read before the call. Read afterwards, it could hold a later time
                    // published by another thread in between, and a correct result would look like
                    // a step back.
                    const qint64 before = highest.load();
                    const qint64 now = CCommonHelper::currentServerTime();
                    if (now < before)
                        wentBack = true;
                    list << now;
                    // Raises highest to now unless it is already there. A failed exchange loads
                    // the current value into known, so the loop ends as soon as another thread has
                    // stored a time at least as late.
                    qint64 known = highest.load();
                    while (now > known && !highest.compare_exchange_weak(known, now)) {
                    }
                }
            });
        }
        for (QThread *t : threads)
            t->start();
        // Waiting comes before deleting, as destroying a running QThread aborts the program. It
        // also makes the lists complete and free to read from here on.
        for (QThread *t : threads) {
            t->wait();
            delete t;
        }
        QVERIFY(!wentBack);
        // Within one thread equal neighbours are allowed, but no smaller time may follow a larger
        // one.
        for (const auto &list : seen) {
            QCOMPARE(list.size(), 2000);
            for (int i = 1; i < list.size(); ++i)
                QVERIFY(list.at(i) >= list.at(i - 1));
        }
        // The clock moved on: the readers did not all see one constant time.
        QVERIFY(highest.load() > seen[0].first());
    }

    // ---- digests --------------------------------------------------------
    void digests()
    {
        // defaults of the deployment settings
        QCOMPARE(CCommonHelper::passwordDigest("secret"), QString("E36ADD9F2D4D1A0FF0AF9DCAB87B76C2"));
        // This code and the plain MD5 texts are lower-case hex, while the password digest is
        // upper-case; the comparisons are case-sensitive.
        QCOMPARE(CCommonHelper::makeUniqueCode(1001, 1700000000), QString("48f67ee482bca4d3fc2d1c774d2da49b"));
        QCOMPARE(CCommonHelper::stringMd5("abc"), QString("900150983cd24fb0d6963f7d28e17f72"));
        QCOMPARE(CCommonHelper::byteArrayMd5(QByteArray()), QString("d41d8cd98f00b204e9800998ecf8427e"));
    }

    // Both digests must change with the salt and word in the settings file, so these values hold
    // only for the two settings written here.
    void digestsUseDeploySettings()
    {
        {
            // The inner block matters: QSettings writes its pending values when it is destroyed,
            // so the file is complete before the digests are made.
            QSettings ini(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
            ini.setValue("deploy/passwordSalt", "ABCDEFGHIJKLMN");
            ini.setValue("deploy/sessionWord", "word");
        }
        // characters outside Latin-1 become "?"
        QCOMPARE(CCommonHelper::passwordDigest(QString::fromUtf8("密码")), QString("071DD09AC8523786D86C41871D509E75"));
        QCOMPARE(CCommonHelper::makeUniqueCode(42, 0), QString("c6472e0f7e2b6feea0e729fd6a0e6371"));
        // Returns later tests to the built-in defaults.
        QFile::remove(CDeploySettings::settingsFilePath());
    }

    // Values are cached, yet every change of the file is seen at once: a
    // rewrite of the same size in the same instant, an edit in place, a
    // removal, another data root.
    void deploySettingsFollowTheFile()
    {
        const QString path = CDeploySettings::settingsFilePath();
        QFile::remove(path);
        QCOMPARE(CDeploySettings::syncTimeoutMs(), 30000);
        // Each value has four digits, so the file keeps its size, and the read follows the write
        // without a pause. A cache that trusted size and time alone could return the previous
        // number.
        for (const char *ms : {"1111", "2222", "3333"}) {
            QSettings ini(path, QSettings::IniFormat);
            ini.setValue("deploy/syncTimeoutMs", ms);
            ini.sync();
            QCOMPARE(CDeploySettings::syncTimeoutMs(), QByteArray(ms).toInt());
        }
        {
            // ReadWrite keeps the old content. The new text has the same length, so writing from
            // position 0 covers the old one fully and leaves no tail.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const QByteArray text = file.readAll().replace("3333", "4444");
            QVERIFY(file.seek(0));
            QCOMPARE(file.write(text), qint64(text.size()));
            // The bytes must reach the file before its time is set; a buffered write made later
            // would set the time back to now.
            QVERIFY(file.flush());
            // An edit by hand comes later than the program's own write; Qt's
            // settings reader tells two same-sized texts apart by their time.
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(1), QFileDevice::FileModificationTime));
        }
        QCOMPARE(CDeploySettings::syncTimeoutMs(), 4444);
        QFile::remove(path);
        // With the file gone the default counts, not the cached 4444.
        QCOMPARE(CDeploySettings::syncTimeoutMs(), 30000);

        QTemporaryDir otherRoot;
        // appDirPath() gives the current data root. It has to be restored, because later tests
        // expect their paths under m_root.
        const QString rootBefore = CCommonHelper::appDirPath();
        CCommonHelper::setDataRoot(otherRoot.path());
        // The settings path follows the data root, so this is a new path in an empty folder, whose
        // parent is made first.
        QDir().mkpath(QFileInfo(CDeploySettings::settingsFilePath()).absolutePath());
        {
            QSettings ini(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
            ini.setValue("deploy/apiBase", "http://127.0.0.1:1");
        }
        QCOMPARE(CDeploySettings::apiBaseUrl(), QStringLiteral("http://127.0.0.1:1"));
        CCommonHelper::setDataRoot(rootBefore);
        // The value read under the other root must not remain cached once the first root is back.
        QVERIFY(CDeploySettings::apiBaseUrl() != QStringLiteral("http://127.0.0.1:1"));
    }

    // A pass of the job queue looks at the file once, at its first read: a
    // change made before the pass is seen in it, one made after it ends is
    // seen by the next read, and another data root is always looked at.
    void deploySettingsOnePassLooksAtItsStart()
    {
        const QString path = CDeploySettings::settingsFilePath();
        // sync() puts the value on disk before the lambda returns, so the next read can see it.
        const auto write = [](const QString &file, const char *ms) {
            QSettings ini(file, QSettings::IniFormat);
            ini.setValue("deploy/syncTimeoutMs", ms);
            ini.sync();
        };
        write(path, "1111");
        QCOMPARE(CDeploySettings::syncTimeoutMs(), 1111);
        // The cache holds 1111 at this point. The pass below has to look at the file once more and
        // find 2222 instead of relying on that earlier read.
        write(path, "2222");
        {
            // The pass lasts as long as this object, so it needs a name; an unnamed temporary
            // would end on the same line.
            const CDeploySettings::OnePass pass;
            QCOMPARE(CDeploySettings::syncTimeoutMs(), 2222);
            {
                // Passes may be nested. The inner one ends at its brace while the outer one goes
                // on to the end of its block.
                const CDeploySettings::OnePass inner;
                QCOMPARE(CDeploySettings::syncTimeoutMs(), 2222);
            }
            QTemporaryDir otherRoot;
            const QString rootBefore = CCommonHelper::appDirPath();
            CCommonHelper::setDataRoot(otherRoot.path());
            QDir().mkpath(QFileInfo(CDeploySettings::settingsFilePath()).absolutePath());
            // Written in the middle of the outer pass, yet it must be seen, since this root's file
            // is a different one.
            write(CDeploySettings::settingsFilePath(), "5555");
            QCOMPARE(CDeploySettings::syncTimeoutMs(), 5555);
            CCommonHelper::setDataRoot(rootBefore);
            // Back at the first root, still inside the outer pass, its own value counts again and
            // not the 5555 of the other root.
            QCOMPARE(CDeploySettings::syncTimeoutMs(), 2222);
        }
        write(path, "3333");
        QCOMPARE(CDeploySettings::syncTimeoutMs(), 3333);
        {
            const CDeploySettings::OnePass pass;
            QCOMPARE(CDeploySettings::syncTimeoutMs(), 3333);
        }
        QFile::remove(path);
        {
            // A removal before the pass counts as a change too: the first read finds no file and
            // gives the default.
            const CDeploySettings::OnePass pass;
            QCOMPARE(CDeploySettings::syncTimeoutMs(), 30000);
        }
    }

    void fileMd5()
    {
        const QString file = m_root.filePath("abc.txt");
        writeFile(file, "abc");
        QCOMPARE(CCommonHelper::fileMd5(file), QString("900150983cd24fb0d6963f7d28e17f72"));
        // A missing file and a folder both give an empty text. An empty file gives a real digest,
        // so callers can tell "nothing in it" from "could not be read".
        QCOMPARE(CCommonHelper::fileMd5(m_root.filePath("missing.txt")), QString());
        QCOMPARE(CCommonHelper::fileMd5(m_root.path()), QString());
        const QString empty = m_root.filePath("empty.txt");
        writeFile(empty, QByteArray());
        QCOMPARE(CCommonHelper::fileMd5(empty), QString("d41d8cd98f00b204e9800998ecf8427e"));
    }

    void fileMd5OfUnreadableFileIsEmpty()
    {
        // A file its owner may not read stops everyone but the super-user;
        // the kernel's write-only attributes stop the super-user too.
        QString unreadable = m_root.filePath("locked.txt");
        writeFile(unreadable, "abc");
        QFile::setPermissions(unreadable, QFileDevice::Permissions());
        // The super-user passes ordinary permission bits, so under that account the test turns to
        // a kernel attribute that can only be written.
        if (::geteuid() == 0) {
            QFile::setPermissions(unreadable, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            unreadable = QStringLiteral("/sys/bus/pci/rescan");
        }
        QVERIFY2(QFileInfo(unreadable).isFile(), qPrintable(unreadable));
        QFile probe(unreadable);
        // Proves the precondition first: if the file could be opened, the check below would not be
        // about unreadable files.
        QVERIFY2(!probe.open(QIODevice::ReadOnly), "the file must refuse to be read");
        QCOMPARE(CCommonHelper::fileMd5(unreadable), QString());
        // The path is spelled out again because unreadable may name the kernel attribute by now.
        QFile::setPermissions(m_root.filePath("locked.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Each single quote is doubled and the rest is left as it is. Quotes that already stand in
    // pairs get no special treatment: two become four.
    void escapeSqlQuote_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("none") << "plain" << "plain";
        QTest::newRow("one") << "it's" << "it''s";
        QTest::newRow("two quotes") << "''" << "''''";
        QTest::newRow("edges") << "'a'" << "''a''";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("injection") << "x'); DROP TABLE t; --" << "x''); DROP TABLE t; --";
    }
    void escapeSqlQuote()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(CCommonHelper::escapeSqlQuote(text), escaped);
    }

    // ---- dates and times -------------------------------------------------
    void secsToTime_data()
    {
        // Seconds wrap at one day in both directions: 86400 starts again at 00:00:00 and -1 is the
        // last second of the day before. 3661 is 3600 + 60 + 1, one of each unit.
        QTest::addColumn<int>("secs");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0 << "00:00:00";
        QTest::newRow("minute") << 59 << "00:00:59";
        QTest::newRow("mixed") << 3661 << "01:01:01";
        QTest::newRow("last second") << 86399 << "23:59:59";
        QTest::newRow("one day wraps") << 86400 << "00:00:00";
        QTest::newRow("negative") << -1 << "23:59:59";
    }
    void secsToTime()
    {
        QFETCH(int, secs);
        QFETCH(QString, text);
        // The same in any zone: try one far from UTC+8.
        const QByteArray oldTz = qgetenv("TZ");
        qputenv("TZ", "America/Los_Angeles");
        // Makes the C library take up the changed TZ variable; it is needed after each change,
        // also after the old value is put back.
        tzset();
        QCOMPARE(CCommonHelper::secsToTime(secs), text);
        qputenv("TZ", "Asia/Shanghai");
        tzset();
        QCOMPARE(CCommonHelper::secsToTime(secs), text);
        // A null value means that TZ was not set at all, which differs from set but empty, so it
        // is removed again instead of being set to an empty text.
        if (oldTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", oldTz);
        tzset();
    }

    void dateTexts()
    {
        // The current date is not known in advance, so only its shape is checked.
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d$").match(CCommonHelper::currentDate()).hasMatch());
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .match(CCommonHelper::currentDateTime()).hasMatch());
        // The expected text is built in local time, so the check holds in whichever zone the tests
        // run.
        QCOMPARE(CCommonHelper::secsToDateTime(1700000000),
                 QDateTime::fromSecsSinceEpoch(1700000000).toString("yyyy-MM-dd hh:mm:ss"));
        const int msecs = CCommonHelper::currentTimeMsecs();
        // Milliseconds since midnight: a day has 24 * 60 * 60 * 1000 = 86400000 of them, so the
        // last valid value is one less.
        QVERIFY(msecs >= 0 && msecs < 86400000);
    }

    // ---- paths and files ---------------------------------------------------
    void pathsAndFiles()
    {
        QCOMPARE(CCommonHelper::logDirPath(), m_root.path() + "/logs");
        QVERIFY(QDir(m_root.path() + "/logs").exists());
        QCOMPARE(CCommonHelper::fileName("/a/b/c.Tar.GZ"), QString("c.Tar.GZ"));
        // The suffix is what follows the last dot, with its case kept: "GZ", not "Tar.GZ" or "gz".
        QCOMPARE(CCommonHelper::fileSuffix("/a/b/c.Tar.GZ"), QString("GZ"));

        const QString deep = m_root.path() + "/p/q/r/";
        QVERIFY(CCommonHelper::makePath(deep));
        QVERIFY(QDir(deep).exists());
        QVERIFY(CCommonHelper::makePath(deep)); // existing folders, trailing "/"

        // A plain file where a folder is needed makes the call fail for the super-user too, which
        // a permission bit would not.
        const QString blocker = m_root.filePath("blocker");
        writeFile(blocker, "x");
        QVERIFY(!CCommonHelper::makePath(blocker + "/sub"));
    }

    void createFileMakesFoldersAndTruncates()
    {
        const QString file = m_root.path() + "/new/folder/db.sqlite";
        QVERIFY(CCommonHelper::createFile(file, false));
        QCOMPARE(QFileInfo(file).size(), Q_INT64_C(0));
        // Gives the file seven bytes, so that a size of 0 after the next call shows that the true
        // argument emptied it.
        writeFile(file, "content");
        QVERIFY(CCommonHelper::createFile(file, true));
        QCOMPARE(QFileInfo(file).size(), Q_INT64_C(0));
        const QString blocker = m_root.filePath("blocker2");
        writeFile(blocker, "x");
        QVERIFY(!CCommonHelper::createFile(blocker + "/x/file.txt", false));
    }

    void listFilesRecursive()
    {
        const QString top = m_root.path() + "/update";
        QVERIFY(CCommonHelper::makePath(top + "/b"));
        QVERIFY(CCommonHelper::makePath(top + "/a/deeper"));
        writeFile(top + "/z.txt", "1");
        writeFile(top + "/b/2.txt", "1");
        writeFile(top + "/a/1.txt", "1");
        writeFile(top + "/a/deeper/0.txt", "1");
        // The list is replaced, not added to, so the old entry must be gone, and a missing folder
        // leaves the list empty.
        QStringList files{"stale entry"};
        CCommonHelper::listFilesRecursive(top, files);
        // Subfolders come before a folder's own files, both in name order: a is entered first,
        // where deeper/0.txt precedes 1.txt, then b, and z.txt comes last. Folder b was made
        // before a, so creation order would not pass.
        QCOMPARE(files, QStringList({top + "/a/deeper/0.txt", top + "/a/1.txt",
                                     top + "/b/2.txt", top + "/z.txt"}));
        CCommonHelper::listFilesRecursive(top + "/missing", files);
        QVERIFY(files.isEmpty());
    }

    // ---- images and widgets ----------------------------------------------
    void imageToDataUri()
    {
        QImage image(4, 3, QImage::Format_ARGB32);
        image.fill(Qt::red);
        // The upper-case suffix must still give the lower-case type image/png in the result.
        const QString path = m_root.filePath("head.PNG");
        QVERIFY(image.save(path, "PNG"));
        // A marker text: on an empty path or a missing file the output argument has to stay
        // untouched.
        QString uri = "unchanged";
        CCommonHelper::imageToDataUri(QString(), uri);
        QCOMPARE(uri, QString("unchanged"));
        CCommonHelper::imageToDataUri(m_root.filePath("missing.png"), uri);
        QCOMPARE(uri, QString("unchanged"));

        CCommonHelper::imageToDataUri(path, uri);
        const QString prefix = "data:image/png;base64,";
        QVERIFY(uri.startsWith(prefix));
        const QString encoded = uri.mid(prefix.size());
        // These three Base64 characters have a meaning of their own in a URI, so they must arrive
        // percent-encoded. Decoding below runs in reverse: percent signs first, then Base64.
        QVERIFY(!encoded.contains('+') && !encoded.contains('/') && !encoded.contains('='));
        const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromPercentEncoding(encoded.toLatin1()));
        QImage decoded;
        QVERIFY(decoded.loadFromData(bytes, "PNG"));
        QCOMPARE(decoded.size(), QSize(4, 3));
        QCOMPARE(decoded.pixelColor(1, 1), QColor(Qt::red));
    }

    void roundPixmap()
    {
        QVERIFY(CCommonHelper::roundPixmap(QPixmap(), 10).isNull());
        QPixmap square(50, 30);
        square.fill(Qt::blue);
        const QImage round = CCommonHelper::roundPixmap(square, 20).toImage();
        // The second argument is a radius: 20 gives a 40 by 40 picture, whatever the 50 by 30 of
        // the source. The corner lies about 28 pixels from the centre, outside the circle, and is
        // transparent.
        QCOMPARE(round.size(), QSize(40, 40));
        QCOMPARE(round.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(round.pixelColor(20, 20), QColor(Qt::blue));
    }

    void widgetsAndFlags()
    {
        QWidget top;
        auto *middle = new QWidget(&top);
        auto *leaf = new QObject(middle);
        QCOMPARE(CCommonHelper::topLevelParent(leaf), static_cast<QObject *>(&top));
        // The search climbs past middle up to the object without a parent. Started at such an
        // object, it gives null and not the object itself.
        QCOMPARE(CCommonHelper::topLevelParent(&top), static_cast<QObject *>(nullptr));

        CCommonHelper::addShadow(middle);
        auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(middle->graphicsEffect());
        QVERIFY(shadow);
        QCOMPARE(shadow->color(), QColor(0, 0, 0, 60));
        QCOMPARE(shadow->blurRadius(), 20.0);

        QWidget popup;
        // Odd sizes show the rounding: 201 / 2 is 100 and 101 / 2 is 50. With 1920 by 1080
        // available, the popup goes to (860, 490).
        popup.resize(201, 101);
        CCommonHelper::moveToScreenCenter(&popup);
        const QSize available = QGuiApplication::primaryScreen()->availableSize();
        QCOMPARE(popup.pos(), QPoint(available.width() / 2 - 100, available.height() / 2 - 50));

        // Any value but 0 counts as true. Toggling does not bring the old number back: 5 becomes
        // 0, and 0 becomes 1.
        int flag = 5;
        QVERIFY(CCommonHelper::isTrue(flag));
        CCommonHelper::toggle(flag);
        QCOMPARE(flag, 0);
        QVERIFY(!CCommonHelper::isTrue(flag));
        CCommonHelper::toggle(flag);
        QCOMPARE(flag, 1);
        QVERIFY(CCommonHelper::isNetworkAvailable());
    }

    void chineseFontFamilyRule_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("chosen");
        // "A 字体" belongs to the thirteen because one Chinese character in a name is enough.
        const QStringList thirteen{"黑体", "A 字体", "楷体", "仿宋", "等线", "宋体", "新宋体",
                                   "华文中宋", "幼圆", "隶书", "方正舒体", "华文行楷", "华文细黑"};
        // The name decides, not what the font can show: "Noto Sans CJK SC" is dropped for having
        // no Chinese character in it.
        QTest::newRow("latin names dropped")
            << QStringList{"Noto Sans CJK SC", "黑体", "DejaVu Sans", "楷体"} << QStringList{"黑体", "楷体"};
        // Latin names are dropped before counting, so fourteen installed fonts still count as
        // thirteen here.
        QTest::newRow("thirteen kept in database order")
            << (thirteen + QStringList{"Latin Only"}) << thirteen;
        // One more Chinese name passes the limit of thirteen; the result is then a short list in a
        // fixed order of preference, no longer in database order.
        QTest::newRow("more than thirteen: preferred order")
            << (thirteen + QStringList{"微软雅黑"})
            << QStringList{"微软雅黑", "宋体", "隶书", "黑体", "楷体", "幼圆"};
        QTest::newRow("none") << QStringList{} << QStringList{};
    }
    void chineseFontFamilyRule()
    {
        QFETCH(QStringList, installed);
        QFETCH(QStringList, chosen);
        QCOMPARE(CCommonHelper::chineseFontFamilies(installed), chosen);
    }

    void chineseFontFamilies()
    {
        const QStringList families = CCommonHelper::chineseFontFamilies();
        QVERIFY(families.size() <= QFontDatabase().families(QFontDatabase::SimplifiedChinese).size());
        // The range is the one the name filter is held to: at least one character from U+4E00 to
        // U+9FA5.
        for (const QString &family : families)
            QVERIFY(family.contains(QRegularExpression(QString::fromUtf8("[\\x{4e00}-\\x{9fa5}]"))));
        const QString cjk = CCommonHelper::systemChineseFontFamily();
        // A machine without a Chinese font is no failure; QSKIP leaves the test here, before the
        // checks that need one.
        if (cjk.isEmpty())
            QSKIP("no Chinese font installed");
        QVERIFY(QFontDatabase().writingSystems(cjk).contains(QFontDatabase::SimplifiedChinese));
        // The same family the system's own matcher names for Chinese text.
        QProcess match;
        match.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{family[0]}"),
                                                 QStringLiteral("sans-serif:lang=zh-cn")});
        // The comparison is made only if fc-match ran and succeeded; where the tool is not
        // installed, waitForFinished() returns false and the test passes without it.
        if (match.waitForFinished(10000) && match.exitCode() == 0)
            QCOMPARE(cjk, QString::fromUtf8(match.readAllStandardOutput()).trimmed());
    }
};

// With the widgets module in use this main creates a QApplication, which the pixmap and widget
// tests need. The moc file is included below because the Q_OBJECT class is declared in a source
// file, not in a header.
QTEST_MAIN(TestCommonHelper)
#include "tst_commonhelper.moc"
