/*
 * Feeds xcb key events straight into CX11HotkeyBackend::translate() and compares the kind and the
 * key report it returns. The scan code table is checked alone first, then through translate(),
 * where held modifiers and the keys already down also decide. A backend remembers which keys are
 * down, so each test function or data row that feeds events builds its own, and the order of the
 * feed() calls within one matters.
 */
#include <QtTest>

#include <xcb/xcb.h>

#include "platform/CX11HotkeyBackend.h"

// Lets the enum travel as a column of the data table and through QFETCH.
Q_DECLARE_METATYPE(T_NativeKeyEvent::Kind)

// How X key events become key-down reports, fed with hand-made events (no
// display is needed while no hotkey is grabbed).
class TestX11KeyReports : public QObject
{
    Q_OBJECT
private:
    // Fields left out stay zero; translate() is tested with type, keycode and modifier state
    // alone.
    static xcb_key_press_event_t keyEvent(quint8 type, quint8 keycode, quint16 state)
    {
        xcb_key_press_event_t event = {};
        event.response_type = type;
        event.detail = keycode;
        event.state = state;
        return event;
    }

    static T_NativeKeyEvent feed(CX11HotkeyBackend &backend, quint8 type, quint8 keycode, quint16 state = 0)
    {
        xcb_key_press_event_t event = keyEvent(type, keycode, state);
        // The first argument names the layout of the event behind the pointer, as in Qt's native
        // event filters.
        return backend.translate(QByteArrayLiteral("xcb_generic_event_t"), &event);
    }

private slots:
    // X keycodes lie 8 above the evdev codes: A is 38 - 8 = 30 = 0x1E. Extended keys carry 0x100
    // on top of their scan code, so keypad Enter is 0x100 + 0x1C = 0x11C. A 0 means no report.
    void scanCodeOfKeycode_data()
    {
        QTest::addColumn<int>("keycode");
        QTest::addColumn<int>("report");
        QTest::newRow("Escape") << 9 << 0x01;
        QTest::newRow("A") << 38 << 0x1E;
        QTest::newRow("left Shift") << 50 << 0x2A;
        QTest::newRow("F12") << 96 << 0x58;
        QTest::newRow("keypad Enter is extended") << 104 << 0x11C;
        QTest::newRow("right Ctrl is extended") << 105 << 0x11D;
        QTest::newRow("Right arrow is extended") << 114 << 0x14D;
        QTest::newRow("Delete is extended") << 119 << 0x153;
        QTest::newRow("left Meta is extended") << 133 << 0x15B;
        QTest::newRow("F13") << 191 << 0x64;
        QTest::newRow("F24") << 202 << 0x76;
        QTest::newRow("below the evdev range") << 8 << 0;
        QTest::newRow("no PC key") << 255 << 0;
    }
    void scanCodeOfKeycode()
    {
        QFETCH(int, keycode);
        QFETCH(int, report);
        QCOMPARE(int(CX11HotkeyBackend::scanCodeForKeycode(quint8(keycode))), report);
    }

    void pressesBecomeReports_data()
    {
        QTest::addColumn<int>("keycode");
        QTest::addColumn<int>("state");
        QTest::addColumn<T_NativeKeyEvent::Kind>("kind");
        QTest::addColumn<int>("report");
        QTest::newRow("letter") << 38 << 0 << T_NativeKeyEvent::KeyDown << 0x1E;
        QTest::newRow("letter with Shift and Caps Lock")
            << 38 << int(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK) << T_NativeKeyEvent::KeyDown << 0x1E;
        QTest::newRow("Ctrl itself") << 37 << 0 << T_NativeKeyEvent::KeyDown << 0x1D;
        QTest::newRow("with Alt held") << 38 << int(XCB_MOD_MASK_1) << T_NativeKeyEvent::None << 0;
        QTest::newRow("left Alt itself") << 64 << 0 << T_NativeKeyEvent::None << 0;
        QTest::newRow("right Alt itself") << 108 << 0 << T_NativeKeyEvent::None << 0;
        QTest::newRow("F10") << 76 << 0 << T_NativeKeyEvent::None << 0;
    }
    void pressesBecomeReports()
    {
        QFETCH(int, keycode);
        QFETCH(int, state);
        QFETCH(T_NativeKeyEvent::Kind, kind);
        QFETCH(int, report);
        CX11HotkeyBackend backend;
        const T_NativeKeyEvent event = feed(backend, XCB_KEY_PRESS, quint8(keycode), quint16(state));
        QCOMPARE(event.kind, kind);
        QCOMPARE(int(event.keyReport), report);
    }

    void heldKeyReportsItsPreviousState()
    {
        CX11HotkeyBackend backend;
        QCOMPARE(int(feed(backend, XCB_KEY_PRESS, 38).keyReport), 0x1E);
        // 0x401E is 0x1E with bit 0x4000 set, the mark of a key that was down already. The release
        // below clears it.
        QCOMPARE(int(feed(backend, XCB_KEY_PRESS, 38).keyReport), 0x401E); // auto-repeat
        QCOMPARE(feed(backend, XCB_KEY_RELEASE, 38).kind, T_NativeKeyEvent::None);
        QCOMPARE(int(feed(backend, XCB_KEY_PRESS, 38).keyReport), 0x1E);
        // Sent events (high bit of the type) count the same.
        QCOMPARE(int(feed(backend, XCB_KEY_PRESS | 0x80, 39).keyReport), 0x1F);
    }

    void otherEventsAreIgnored()
    {
        CX11HotkeyBackend backend;
        QCOMPARE(feed(backend, XCB_BUTTON_PRESS, 38).kind, T_NativeKeyEvent::None);
        // A valid key press under another platform's event name: the name alone has to turn it
        // away.
        xcb_key_press_event_t event = keyEvent(XCB_KEY_PRESS, 38, 0);
        QCOMPARE(backend.translate(QByteArrayLiteral("windows_generic_MSG"), &event).kind,
                 T_NativeKeyEvent::None);
    }
};

#include "tst_x11keyreports.moc"

int runX11KeyReportTests(int argc, char **argv)
{
    TestX11KeyReports tests;
    return QTest::qExec(&tests, argc, argv);
}
