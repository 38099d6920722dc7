// Key-down reports come from one source per key: the desktop backend when it
// reports key-downs to a registered key-down shortcut, the program's own key
// presses otherwise.
#include <QtTest>

#include <QLineEdit>

#include "doubles/CFakeHotkeyBackend.h"
#include "platform/CGlobalHotkeyBackend.h"
#include "platform/CKeyDownReporter.h"
#include "platform/QxtGlobalShortcut.h"

class TestKeyReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fake = new CFakeHotkeyBackend;
        CGlobalHotkeyBackend::setInstance(std::unique_ptr<CGlobalHotkeyBackend>(m_fake));
    }

    void oneSourcePerKey()
    {
        CKeyDownReporter reporter;
        QSignalSpy own(&reporter, &CKeyDownReporter::keyDown);
        QLineEdit field;
        field.show();
        field.setFocus();

        // No key-down shortcut registered: the program's own presses report.
        QVERIFY(!QxtGlobalShortcut::hasNativeKeyDownReports());
        QTest::keyClick(&field, Qt::Key_A);
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(own.count(), 2);
        QCOMPARE(own.at(0).first().toInt(), 0x1E);
        QCOMPARE(own.at(1).first().toInt(), 0x0E);

        // The desktop reports: the own reports stop, the desktop's arrive.
        QxtGlobalShortcut shortcut;
        QSignalSpy native(&shortcut, &QxtGlobalShortcut::sig_globalKeyDown);
        QVERIFY(shortcut.setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+N")), 0));
        QVERIFY(QxtGlobalShortcut::hasNativeKeyDownReports());
        own.clear();
        QTest::keyClick(&field, Qt::Key_A);
        m_fake->keyDown(0x1E);
        QCOMPARE(own.count(), 0);
        QCOMPARE(native.count(), 1);
        QCOMPARE(native.first().first().toInt(), 0x1E);
    }

private:
    CFakeHotkeyBackend *m_fake = nullptr;
};

QTEST_MAIN(TestKeyReports)
#include "tst_keyreports.moc"
