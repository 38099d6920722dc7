/*
 * Checks how key sequences become registered hotkeys and how presses come back as signals, without
 * touching the real desktop. Before each test a new in-memory backend is installed; shortcuts
 * register with it, and the test plays the user through m_desktop and counts the signals with
 * spies. The table-driven tests at the top check the static conversions that registration builds
 * on: Qt key to virtual key, modifiers to flags, and both to an id. The rest follow one or more
 * live shortcuts through refusal, replacement, disabling and destruction.
 */
#include <QtTest>

#include "doubles/CFakeHotkeyBackend.h"
#include "platform/QxtGlobalShortcut.h"
#include "platform/QxtGlobalShortcutPrivate.h"

#include <memory>

// Lets the modifier set be a column type in the test tables.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

// The global hotkey over a desktop simulated in memory: what is registered
// under which identity, and which presses reach which shortcut.
class TestGlobalShortcut : public QObject
{
    Q_OBJECT
private:
    // Not owned: the backend belongs to CGlobalHotkeyBackend once it is installed. The pointer
    // holds until the next init puts another in its place.
    CFakeHotkeyBackend *m_desktop = nullptr;

    using Combo = CFakeHotkeyBackend::Combo;

private slots:
    // Qt Test calls this before every test function and every data row, so no registration carries
    // over from one to the next. The plain pointer is taken before the move, which leaves the
    // unique_ptr empty.
    void init()
    {
        auto desktop = std::make_unique<CFakeHotkeyBackend>();
        m_desktop = desktop.get();
        CGlobalHotkeyBackend::setInstance(std::move(desktop));
    }

    // A result of 0 means the key has no virtual key. Letters and digits give the code of their
    // upper-case character, so 'z' becomes 90, and function keys count up from F1 at 112, which
    // puts F24 at 112 + 23 = 135.
    void virtualKeyOfQtKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<quint32>("virtualKey");
        QTest::newRow("letter, lower-cased") << int('z') << 90u;
        QTest::newRow("digit") << int('7') << 55u;
        QTest::newRow("punctuation") << int(';') << 186u;
        // The key is the same as for the semicolon, 186 or 0xBA, with 0x100 added for Shift. The
        // exclamation mark works alike: 0x31 for the key "1" plus 0x100.
        QTest::newRow("shifted punctuation keeps its shift state") << int(':') << 0x1BAu;
        QTest::newRow("shifted digit") << int('!') << 0x131u;
        QTest::newRow("escape") << int(Qt::Key_Escape) << 27u;
        QTest::newRow("space") << int(Qt::Key_Space) << 32u;
        QTest::newRow("asterisk is the keypad key") << int(Qt::Key_Asterisk) << 106u;
        QTest::newRow("plus is the keypad key") << int(Qt::Key_Plus) << 107u;
        QTest::newRow("minus is the keypad key") << int(Qt::Key_Minus) << 109u;
        QTest::newRow("slash is the keypad key") << int(Qt::Key_Slash) << 111u;
        QTest::newRow("backtab") << int(Qt::Key_Backtab) << 9u;
        QTest::newRow("enter") << int(Qt::Key_Enter) << 13u;
        QTest::newRow("print, not snapshot") << int(Qt::Key_Print) << 42u;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 34u;
        QTest::newRow("F1") << int(Qt::Key_F1) << 112u;
        QTest::newRow("F12") << int(Qt::Key_F12) << 123u;
        QTest::newRow("F24") << int(Qt::Key_F24) << 135u;
        QTest::newRow("volume down") << int(Qt::Key_VolumeDown) << 174u;
        QTest::newRow("media next") << int(Qt::Key_MediaNext) << 176u;
        QTest::newRow("character on no US key") << int(0xE9) << 0u;
        QTest::newRow("key without a virtual key") << int(Qt::Key_CapsLock) << 0u;
    }
    void virtualKeyOfQtKey()
    {
        QFETCH(int, key);
        QFETCH(quint32, virtualKey);
        QCOMPARE(QxtGlobalShortcutPrivate::nativeKeycode(Qt::Key(key)), virtualKey);
    }

    // Each modifier is one bit: Alt 1, Control 2, Shift 4, Meta 8. Ctrl+Alt is therefore 3 and all
    // four together are 15; modifiers outside these four add nothing.
    void modifierFlags_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<quint32>("flags");
        QTest::newRow("none") << Qt::KeyboardModifiers() << 0u;
        QTest::newRow("Ctrl+Alt") << (Qt::ControlModifier | Qt::AltModifier) << 3u;
        QTest::newRow("Shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << 4u;
        QTest::newRow("Meta") << Qt::KeyboardModifiers(Qt::MetaModifier) << 8u;
        QTest::newRow("all four") << (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)
                                  << 15u;
        QTest::newRow("keypad and group switch ignored")
            << (Qt::KeypadModifier | Qt::GroupSwitchModifier | Qt::ControlModifier) << 2u;
    }
    void modifierFlags()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(quint32, flags);
        QCOMPARE(QxtGlobalShortcutPrivate::nativeModifiers(modifiers), flags);
    }

    // The expected ids are the virtual key XOR the flags: 90 and 3 give 89, 78 and 6 give 72. With
    // no flags the id is the key itself, as for F12.
    void registersUnderItsIdentity_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<quint32>("virtualKey");
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<quint32>("id");
        QTest::newRow("Ctrl+Alt+Z") << "Ctrl+Alt+Z" << 90u << 3u << 89u;
        QTest::newRow("F12 alone") << "F12" << 123u << 0u << 123u;
        QTest::newRow("boss key default") << "Ctrl+Shift+N" << 78u << 6u << 72u;
        QTest::newRow("Meta+Shift+F1") << "Meta+Shift+F1" << 112u << 12u << 124u;
    }
    void registersUnderItsIdentity()
    {
        QFETCH(QString, sequence);
        QFETCH(quint32, virtualKey);
        QFETCH(quint32, flags);
        QFETCH(quint32, id);
        QxtGlobalShortcut shortcut;
        QVERIFY(shortcut.setShortcut(QKeySequence(sequence), 0));
        QVERIFY(shortcut.isValid());
        // The whole set is compared, so an extra registration would fail as well as a missing one.
        QCOMPARE(m_desktop->registered(), QSet<Combo>{Combo(virtualKey, flags)});
        QCOMPARE(QxtGlobalShortcutPrivate::hotkeyId(virtualKey, flags), id);
        QCOMPARE(shortcut.shortcut(), QKeySequence(sequence));
        QCOMPARE(shortcut.keyCode(), 0);
    }

    void pressEmitsOnlyWhileEnabled()
    {
        QxtGlobalShortcut shortcut;
        QVERIFY(shortcut.setShortcut(QKeySequence("Ctrl+Alt+Z")));
        QSignalSpy activated(&shortcut, &QxtGlobalShortcut::activated);

        QVERIFY(m_desktop->pressHotkey(90, 3));
        QCOMPARE(activated.count(), 1);
        // The signal carries the shortcut that fired, so one slot can serve several.
        QCOMPARE(activated.at(0).at(0).value<QxtGlobalShortcut *>(), &shortcut);

        shortcut.setDisabled();
        QVERIFY(!shortcut.isEnabled());
        // The press still finds its registration: disabling holds back the signal but does not
        // free the key for other programs.
        QVERIFY(m_desktop->pressHotkey(90, 3));
        QCOMPARE(activated.count(), 1);

        shortcut.setEnabled();
        QVERIFY(m_desktop->pressHotkey(90, 3));
        QCOMPARE(activated.count(), 2);
    }

    // When a new combination is refused, the old one does not come back. F12 is given up before
    // Ctrl+Alt+Z is tried, so the failure leaves the shortcut invalid and the desktop empty.
    void refusedCombinationLeavesNothingRegistered()
    {
        m_desktop->holdByOtherProgram(90, 3);
        QxtGlobalShortcut shortcut;
        QVERIFY(shortcut.setShortcut(QKeySequence("F12")));

        QVERIFY(!shortcut.setShortcut(QKeySequence("Ctrl+Alt+Z")));
        QVERIFY(!shortcut.isValid());
        QVERIFY(m_desktop->registered().isEmpty()); // F12 was released first

        // The object stays usable: a free key registers again.
        QVERIFY(shortcut.setShortcut(QKeySequence("Ctrl+Alt+X")));
        QCOMPARE(m_desktop->registered(), QSet<Combo>{Combo(88, 3)});
    }

    void emptySequenceAndUnknownKeyAreRefused_data()
    {
        QTest::addColumn<QKeySequence>("sequence");
        QTest::newRow("empty") << QKeySequence();
        // The modifier alone would be fine, but Caps Lock maps to virtual key 0, and that is
        // enough to refuse the whole sequence.
        QTest::newRow("no US key") << QKeySequence(Qt::ControlModifier | Qt::Key_CapsLock);
    }
    void emptySequenceAndUnknownKeyAreRefused()
    {
        QFETCH(QKeySequence, sequence);
        QxtGlobalShortcut shortcut;
        QVERIFY(!shortcut.setShortcut(sequence));
        QVERIFY(!shortcut.isValid());
        QVERIFY(m_desktop->registered().isEmpty());
    }

    // Because ids can coincide, a press has to be matched by key and flags, not by id. The same
    // holds on release: dropping one of the two must leave the other registered and working.
    void collidingIdsStayApart()
    {
        // Virtual key 67 alone and 65 with Control share the id 67.
        QCOMPARE(QxtGlobalShortcutPrivate::hotkeyId(67, 0), QxtGlobalShortcutPrivate::hotkeyId(65, 2));
        QxtGlobalShortcut plainC;
        auto ctrlA = std::make_unique<QxtGlobalShortcut>();
        QVERIFY(plainC.setShortcut(QKeySequence("C")));
        QVERIFY(ctrlA->setShortcut(QKeySequence("Ctrl+A")));
        QSignalSpy plainSpy(&plainC, &QxtGlobalShortcut::activated);
        QSignalSpy ctrlSpy(ctrlA.get(), &QxtGlobalShortcut::activated);

        // Ctrl+A is pressed; a lookup by the id 67 alone could just as well reach the plain C.
        m_desktop->pressHotkey(65, 2);
        QCOMPARE(ctrlSpy.count(), 1);
        QCOMPARE(plainSpy.count(), 0);

        ctrlA.reset(); // releases Ctrl+A only
        QCOMPARE(m_desktop->registered(), QSet<Combo>{Combo(67, 0)});
        QVERIFY(m_desktop->pressHotkey(67, 0));
        QCOMPARE(plainSpy.count(), 1);
    }

    // One shortcut holds at most one combination: after the change to M (77) the desktop no longer
    // knows N (78), and a press of it finds nothing.
    void settingAgainReleasesThePreviousKey()
    {
        QxtGlobalShortcut shortcut;
        QVERIFY(shortcut.setShortcut(QKeySequence("Ctrl+Shift+N"), 0));
        QVERIFY(shortcut.setShortcut(QKeySequence("Ctrl+Shift+M"), 0));
        QCOMPARE(m_desktop->registered(), QSet<Combo>{Combo(77, 6)});
        QVERIFY(!m_desktop->pressHotkey(78, 6));
    }

    // The property carries a sequence but no key code, so writing it takes the code from 0 to -1.
    // Such a shortcut no longer gets the raw key reports.
    void shortcutPropertyResetsKeyCode()
    {
        QxtGlobalShortcut shortcut;
        QVERIFY(shortcut.setShortcut(QKeySequence("F9"), 0));
        QVERIFY(shortcut.setProperty("shortcut", QKeySequence("F8")));
        QCOMPARE(shortcut.keyCode(), -1);
        QCOMPARE(shortcut.property("shortcut").value<QKeySequence>(), QKeySequence("F8"));
        QCOMPARE(shortcut.property("valid").toBool(), true);
    }

    // Raw key-down reports go only to a shortcut set with key code 0. The other one is registered
    // and enabled but has code -1, so it stays silent throughout; the codes arrive unchanged and
    // in order.
    void keyDownReachesOnlyKeyCodeZero()
    {
        QxtGlobalShortcut reporter;
        QxtGlobalShortcut other;
        QVERIFY(other.setShortcut(QKeySequence("F11"), -1));
        QSignalSpy otherSpy(&other, &QxtGlobalShortcut::sig_globalKeyDown);

        m_desktop->keyDown(0x1E);
        QCOMPARE(otherSpy.count(), 0); // no shortcut of key code 0 yet

        QVERIFY(reporter.setShortcut(QKeySequence("Ctrl+Shift+N"), 0));
        reporter.setDisabled(); // the enabled flag does not matter here
        QSignalSpy reporterSpy(&reporter, &QxtGlobalShortcut::sig_globalKeyDown);
        m_desktop->keyDown(0x14D);
        m_desktop->keyDown(0x401E);
        QCOMPARE(reporterSpy.count(), 2);
        QCOMPARE(reporterSpy.at(0).at(0).toInt(), 0x14D);
        QCOMPARE(reporterSpy.at(1).at(0).toInt(), 0x401E);
        QCOMPARE(otherSpy.count(), 0);
    }

    // Key code 0 is not enough by itself: the combination is held elsewhere, the registration
    // fails, and no key-down is reported.
    void keyDownNeedsARegisteredShortcut()
    {
        m_desktop->holdByOtherProgram(78, 6);
        QxtGlobalShortcut reporter;
        QVERIFY(!reporter.setShortcut(QKeySequence("Ctrl+Shift+N"), 0));
        QSignalSpy spy(&reporter, &QxtGlobalShortcut::sig_globalKeyDown);
        m_desktop->keyDown(0x1E);
        QCOMPARE(spy.count(), 0);
    }

    // Event delivery must not hang on the object that was created first. Once it is destroyed, the
    // second still gets its hotkey (F6 is 112 + 5 = 117) and the raw key-downs, each exactly once.
    void eventsStillArriveAfterTheFirstShortcutIsGone()
    {
        auto first = std::make_unique<QxtGlobalShortcut>();
        QxtGlobalShortcut second;
        QVERIFY(first->setShortcut(QKeySequence("F5")));
        QVERIFY(second.setShortcut(QKeySequence("F6"), 0));
        first.reset();

        QSignalSpy activated(&second, &QxtGlobalShortcut::activated);
        QSignalSpy keyDown(&second, &QxtGlobalShortcut::sig_globalKeyDown);
        QVERIFY(m_desktop->pressHotkey(117, 0));
        m_desktop->keyDown(0x1E);
        QCOMPARE(activated.count(), 1); // once: no filter is installed twice
        QCOMPARE(keyDown.count(), 1);

        QxtGlobalShortcut third; // a later shortcut does not add a second filter
        m_desktop->keyDown(0x1F);
        // One report for one key: the count goes from 1 to 2, where a second filter would have
        // made it 3.
        QCOMPARE(keyDown.count(), 2);
    }
};

#include "tst_globalshortcut.moc"

// Called from the shared main, which adds the result to its total; qExec returns 0 when every test
// passed.
int runGlobalShortcutTests(int argc, char **argv)
{
    TestGlobalShortcut tests;
    return QTest::qExec(&tests, argc, argv);
}
