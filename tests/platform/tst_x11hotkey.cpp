/*
 * Grabs key combinations on an X display and checks which key presses reach QxtGlobalShortcut. Two
 * X clients take part: the application's own connection, through which the shortcut grabs, and
 * m_other, whose grabs collide with it. Since X grants a key and modifier combination to one
 * client at a time, a refused grab on m_other proves that the shortcut holds it, and a granted one
 * that it is free. Key presses come from the xdotool process and arrive through the event loop,
 * hence the waits on signal spies.
 */
#include <QtTest>

#include <QLineEdit>
#include <QProcess>
#include <QX11Info>

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "platform/CGlobalHotkeyBackend.h"
#include "platform/CX11HotkeyBackend.h"
#include "platform/QxtGlobalShortcut.h"

// The global hotkey on a real X display (Xvfb), driven by xdotool's
// synthetic key presses.
class TestX11Hotkey : public QObject
{
    Q_OBJECT
private:
    // A second X client, standing in for another program.
    xcb_connection_t *m_other = nullptr;

    // Each list element is one chord, pressed in the given order; the call returns once xdotool
    // has ended. A failing QCOMPARE leaves just this helper, not the test that called it.
    static void xdotoolKey(const QStringList &keys)
    {
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), QStringList{"key"} + keys), 0);
    }

    // Tries the grab and waits for the server's verdict: a checked request gives null when granted
    // and an error when another client holds the combination. A granted grab stays until
    // otherUngrab(), so callers have to give it back.
    bool otherGrab(quint32 sym, quint16 modifiers)
    {
        const quint8 keycode = CX11HotkeyBackend::keycodeForKeysym(m_other, sym);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_other)).data->root;
        xcb_generic_error_t *error = xcb_request_check(
            m_other, xcb_grab_key_checked(m_other, 1, root, modifiers, keycode, XCB_GRAB_MODE_ASYNC,
                                          XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }

    void otherUngrab(quint32 sym, quint16 modifiers)
    {
        const quint8 keycode = CX11HotkeyBackend::keycodeForKeysym(m_other, sym);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_other)).data->root;
        xcb_ungrab_key(m_other, keycode, root, modifiers);
        // Nothing waits for an answer here, so without the flush the request could stay in the
        // client's buffer.
        xcb_flush(m_other);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QX11Info::isPlatformX11(), "needs an X display");
        QVERIFY(dynamic_cast<CX11HotkeyBackend *>(CGlobalHotkeyBackend::instance()));
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool missing");
        m_other = xcb_connect(nullptr, nullptr);
        QVERIFY(m_other && !xcb_connection_has_error(m_other));
    }
    void cleanupTestCase()
    {
        if (m_other)
            xcb_disconnect(m_other);
    }

    void hotkeyFiresWhateverTheLocks_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QStringList>("locks");
        QTest::newRow("Ctrl+Alt+Z") << "Ctrl+Alt+Z" << "ctrl+alt+z" << QStringList{};
        QTest::newRow("F12 alone") << "F12" << "F12" << QStringList{};
        QTest::newRow("punctuation key") << "Ctrl+;" << "ctrl+semicolon" << QStringList{};
        QTest::newRow("Meta") << "Meta+Shift+F1" << "super+shift+F1" << QStringList{};
        QTest::newRow("Caps Lock on") << "Ctrl+Shift+N" << "ctrl+shift+n" << QStringList{"Caps_Lock"};
        QTest::newRow("Num Lock on") << "Ctrl+Alt+Z" << "ctrl+alt+z" << QStringList{"Num_Lock"};
        QTest::newRow("both locks on") << "Ctrl+Alt+Z" << "ctrl+alt+z" << QStringList{"Caps_Lock", "Num_Lock"};
    }
    void hotkeyFiresWhateverTheLocks()
    {
        QFETCH(QString, sequence);
        QFETCH(QString, press);
        QFETCH(QStringList, locks);
        QxtGlobalShortcut shortcut;
        QVERIFY(shortcut.setShortcut(QKeySequence(sequence), 0));
        QSignalSpy activated(&shortcut, &QxtGlobalShortcut::activated);

        for (const QString &lock : locks)
            xdotoolKey({lock});
        xdotoolKey({press});
        const bool fired = activated.wait(3000);
        // Locks are toggles and outlast the test on the display, so they go off before the check
        // of fired, which would leave the function on failure.
        for (const QString &lock : locks)
            xdotoolKey({lock}); // switch the lock off again
        QVERIFY(fired);
        QCOMPARE(activated.count(), 1);
    }

    void otherModifiersDoNotFire()
    {
        QxtGlobalShortcut shortcut;
        QVERIFY(shortcut.setShortcut(QKeySequence("Ctrl+Alt+Z")));
        QSignalSpy activated(&shortcut, &QxtGlobalShortcut::activated);
        // Each press lacks one modifier of Ctrl+Alt+Z, and the second also has a Shift too many.
        xdotoolKey({"ctrl+z", "shift+alt+z"});
        QVERIFY(!activated.wait(300));
        xdotoolKey({"ctrl+alt+z"});
        QVERIFY(activated.wait(3000));
        QCOMPARE(activated.count(), 1);
    }

    void combinationHeldByAnotherClientIsRefused()
    {
        const quint16 ctrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
        // Takes the Num Lock variant alone. The shortcut needs all four lock variants, so one
        // taken is enough for setShortcut() to fail, although plain Ctrl+Alt+Y is still free.
        QVERIFY(otherGrab(XK_y, ctrlAlt | XCB_MOD_MASK_2));

        QxtGlobalShortcut shortcut;
        QVERIFY(!shortcut.setShortcut(QKeySequence("Ctrl+Alt+Y")));
        QVERIFY(!shortcut.isValid());
        // The variants that were granted before the refusal are given back.
        QVERIFY(otherGrab(XK_y, ctrlAlt));
        otherUngrab(XK_y, ctrlAlt);

        otherUngrab(XK_y, ctrlAlt | XCB_MOD_MASK_2);
        QVERIFY(shortcut.setShortcut(QKeySequence("Ctrl+Alt+Y")));
    }

    void everyLockVariantIsHeldAndReleased()
    {
        const quint16 ctrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
        // The server matches modifiers exactly, so the lock bits have to be covered one by one:
        // neither, Caps Lock, Num Lock (Mod2) and both.
        const quint16 variants[] = {ctrlAlt, ctrlAlt | XCB_MOD_MASK_LOCK, ctrlAlt | XCB_MOD_MASK_2,
                                    ctrlAlt | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
        auto shortcut = std::make_unique<QxtGlobalShortcut>();
        QVERIFY(shortcut->setShortcut(QKeySequence("Ctrl+Alt+U")));
        for (quint16 variant : variants)
            QVERIFY2(!otherGrab(XK_u, variant), qPrintable(QString::number(variant)));

        shortcut.reset();
        for (quint16 variant : variants) {
            QVERIFY2(otherGrab(XK_u, variant), qPrintable(QString::number(variant)));
            otherUngrab(XK_u, variant);
        }
    }

    void keyDownReportsScanCodes()
    {
        // Without a grab, key events go to the window with the focus, so the application needs an
        // active one.
        QLineEdit window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QxtGlobalShortcut reporter;
        QVERIFY(reporter.setShortcut(QKeySequence("Ctrl+Shift+N"), 0));
        QSignalSpy keyDown(&reporter, &QxtGlobalShortcut::sig_globalKeyDown);

        // Alt and F10 belong to the window menu and are not reported.
        xdotoolKey({"a", "Right", "alt+b", "F10", "KP_Enter", "c"});
        // Six presses, of which alt+b and F10 drop out, leave four: a, Right, KP_Enter and c.
        QTRY_COMPARE_WITH_TIMEOUT(keyDown.count(), 4, 3000);
        QList<int> reports;
        for (const QList<QVariant> &arguments : keyDown)
            reports << arguments.at(0).toInt();
        QCOMPARE(reports, (QList<int>{0x1E, 0x14D, 0x11C, 0x2E}));
    }
};

QTEST_MAIN(TestX11Hotkey)
#include "tst_x11hotkey.moc"
