/*
 * Holds hotkeys as key grabs on the X root window and turns raw xcb key events into hotkey or
 * key-down results. registerHotkey() goes from virtual-key code to key symbol, to a key code of
 * the current keyboard mapping, and records the grab under the caller's pair of key and modifiers.
 * unregisterHotkey() and translate() work from that record and do not look at the mapping again.
 * translate() needs key releases as well as presses, because the set of held keys decides whether
 * a press is marked as a repeat.
 */
#include "platform/CX11HotkeyBackend.h"

#include <QCoreApplication>
#include <QX11Info>

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "platform/CUsKeyboardLayout.h"
#include "platform/QxtGlobalShortcutPrivate.h"

namespace {

// Caps Lock and Num Lock: a grab is made once for each of their states.
constexpr quint16 kLockVariants[] = {
    0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// The modifiers that tell hotkeys apart. Other state bits, Caps Lock and Num Lock among them, are
// masked out before a press is compared with the grabs.
constexpr quint16 kHotkeyModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// The evdev driver numbers X key codes as the kernel's key codes plus 8.
constexpr quint8 kEvdevOffset = 8;
constexpr quint16 kExtendedKey = 0x100;
constexpr quint16 kPreviousStateFlag = 1u << 14;
constexpr quint16 kScanCodeF10 = 0x44;
constexpr quint16 kScanCodeAlt = 0x38;

// xcb hands out replies in memory from malloc(), so a unique_ptr to one must release it with
// free() instead of delete.
struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};

} // namespace

quint8 CX11HotkeyBackend::keycodeForKeysym(xcb_connection_t *connection, quint32 sym)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const int first = setup->min_keycode;
    // X key codes run from 8 to 255, so the count is at most 248 and fits the quint8 the request
    // takes.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, FreeDeleter> reply(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, quint8(count)), nullptr));
    if (!reply)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int perKeycode = reply->keysyms_per_keycode;
    // Columns are the outer loop so that an unshifted match on any key wins over a shifted match
    // on a key with a lower code. The symbols lie key by key: with 7 per key, column 1 of the
    // third key is at 2 * 7 + 1 = 15.
    for (int column = 0; column < perKeycode; ++column) {
        for (int index = 0; index < count; ++index) {
            if (syms[index * perKeycode + column] == sym)
                return quint8(first + index);
        }
    }
    return 0;
}

CX11HotkeyBackend::CX11HotkeyBackend() = default;

quint32 CX11HotkeyBackend::keysymForVirtualKey(quint32 virtualKey)
{
    // Letters map to the lower-case symbols, which are the ones in the unshifted column that
    // keycodeForKeysym() searches first.
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return XK_a + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9')
        return XK_0 + (virtualKey - '0');
    // Codes 112 to 135 are F1 to F24, whose symbols are consecutive as well: 116 gives XK_F1 + 4,
    // which is F5.
    if (virtualKey >= 112 && virtualKey <= 135)
        return XK_F1 + (virtualKey - 112);
    switch (virtualKey) {
    case 8: return XK_BackSpace;
    case 9: return XK_Tab;
    case 12: return XK_Clear;
    case 13: return XK_Return;
    case 19: return XK_Pause;
    case 27: return XK_Escape;
    case 32: return XK_space;
    case 33: return XK_Prior;
    case 34: return XK_Next;
    case 35: return XK_End;
    case 36: return XK_Home;
    case 37: return XK_Left;
    case 38: return XK_Up;
    case 39: return XK_Right;
    case 40: return XK_Down;
    case 42: return XK_Print;
    case 45: return XK_Insert;
    case 46: return XK_Delete;
    case 106: return XK_KP_Multiply;
    case 107: return XK_KP_Add;
    case 109: return XK_KP_Subtract;
    case 111: return XK_KP_Divide;
    case 173: return XF86XK_AudioMute;
    case 174: return XF86XK_AudioLowerVolume;
    case 175: return XF86XK_AudioRaiseVolume;
    case 176: return XF86XK_AudioNext;
    case 177: return XF86XK_AudioPrev;
    case 178: return XF86XK_AudioStop;
    case 179: return XF86XK_AudioPlay;
    case 186: return XK_semicolon;
    case 187: return XK_equal;
    case 188: return XK_comma;
    case 189: return XK_minus;
    case 190: return XK_period;
    case 191: return XK_slash;
    case 192: return XK_grave;
    case 219: return XK_bracketleft;
    case 220: return XK_backslash;
    case 221: return XK_bracketright;
    case 222: return XK_apostrophe;
    default: return 0;
    }
}

quint16 CX11HotkeyBackend::scanCodeForKeycode(quint8 keycode)
{
    // Codes up to 8 would give zero or a negative number after the offset is taken off. Key code
    // 38, the A key, becomes 30, which is scan code 0x1E.
    if (keycode <= kEvdevOffset)
        return 0;
    const int evdev = keycode - kEvdevOffset;
    // The kernel's first 88 key codes are the PC scan codes themselves.
    if (evdev <= 88)
        return quint16(evdev);
    switch (evdev) {
    case 96: return kExtendedKey | 0x1C;  // keypad Enter
    case 97: return kExtendedKey | 0x1D;  // right Ctrl
    case 98: return kExtendedKey | 0x35;  // keypad /
    case 99: return kExtendedKey | 0x37;  // Print
    case 100: return kExtendedKey | 0x38; // right Alt
    case 102: return kExtendedKey | 0x47; // Home
    case 103: return kExtendedKey | 0x48; // Up
    case 104: return kExtendedKey | 0x49; // Page Up
    case 105: return kExtendedKey | 0x4B; // Left
    case 106: return kExtendedKey | 0x4D; // Right
    case 107: return kExtendedKey | 0x4F; // End
    case 108: return kExtendedKey | 0x50; // Down
    case 109: return kExtendedKey | 0x51; // Page Down
    case 110: return kExtendedKey | 0x52; // Insert
    case 111: return kExtendedKey | 0x53; // Delete
    case 113: return kExtendedKey | 0x20; // mute
    case 114: return kExtendedKey | 0x2E; // volume down
    case 115: return kExtendedKey | 0x30; // volume up
    case 119: return 0x45;                // Pause
    case 125: return kExtendedKey | 0x5B; // left Meta
    case 126: return kExtendedKey | 0x5C; // right Meta
    case 127: return kExtendedKey | 0x5D; // Menu
    default: break;
    }
    // F13 to F23 run on from 0x64 to 0x6E; F24 does not continue the row and is handled on its
    // own.
    if (evdev >= 183 && evdev <= 193) // F13 to F23
        return quint16(0x64 + (evdev - 183));
    if (evdev == 194) // F24
        return 0x76;
    return 0;
}

// Shift, Control and Alt can come from either source. For '!' the key scan is 0x131, so its high
// byte asks for Shift even when the caller passed no modifier flag.
quint16 CX11HotkeyBackend::x11Modifiers(quint32 nativeMods, quint32 shiftState)
{
    quint16 mask = 0;
    if ((nativeMods & QxtGlobalShortcutPrivate::ModShift) || (shiftState & CUsKeyboardLayout::ShiftState))
        mask |= XCB_MOD_MASK_SHIFT;
    if ((nativeMods & QxtGlobalShortcutPrivate::ModControl) || (shiftState & CUsKeyboardLayout::ControlState))
        mask |= XCB_MOD_MASK_CONTROL;
    if ((nativeMods & QxtGlobalShortcutPrivate::ModAlt) || (shiftState & CUsKeyboardLayout::AltState))
        mask |= XCB_MOD_MASK_1;
    if (nativeMods & QxtGlobalShortcutPrivate::ModWin)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

bool CX11HotkeyBackend::isGrabbed(quint8 keycode, quint16 modifiers) const
{
    for (const Grab &grab : m_grabs) {
        if (grab.keycode == keycode && grab.modifiers == modifiers)
            return true;
    }
    return false;
}

bool CX11HotkeyBackend::grabAllVariants(quint8 keycode, quint16 modifiers)
{
    xcb_connection_t *connection = QX11Info::connection();
    const xcb_window_t root = QX11Info::appRootWindow();
    xcb_void_cookie_t cookies[std::size(kLockVariants)];
    // All requests are sent before the first answer is awaited, which saves a round trip for each
    // variant. They are the checked kind so that a refusal comes back through the cookie and not
    // as an event in the queue.
    for (size_t i = 0; i < std::size(kLockVariants); ++i) {
        cookies[i] = xcb_grab_key_checked(connection, 1, root, modifiers | kLockVariants[i], keycode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    bool allGranted = true;
    for (xcb_void_cookie_t cookie : cookies) {
        // An error here means that another client holds the combination.
        if (xcb_generic_error_t *error = xcb_request_check(connection, cookie)) {
            // The loop goes on after a refusal, so that each cookie is collected and each error
            // freed.
            allGranted = false;
            std::free(error);
        }
    }
    // A hotkey held for only some lock states would work or fail with Caps Lock, so a partial
    // success is undone. Ungrabbing a variant that was refused does no harm: the server releases
    // only this client's grabs.
    if (!allGranted)
        ungrabAllVariants(keycode, modifiers);
    return allGranted;
}

void CX11HotkeyBackend::ungrabAllVariants(quint8 keycode, quint16 modifiers)
{
    // Once the application is gone its connection is closed, and the
    // display has released every grab with it.
    if (!QCoreApplication::instance())
        return;
    xcb_connection_t *connection = QX11Info::connection();
    const xcb_window_t root = QX11Info::appRootWindow();
    for (quint16 variant : kLockVariants)
        xcb_ungrab_key(connection, keycode, root, modifiers | variant);
    // xcb buffers requests; without the flush the combination could stay taken until something
    // else is sent.
    xcb_flush(connection);
}

bool CX11HotkeyBackend::registerHotkey(quint32 nativeKey, quint32 nativeMods)
{
    const Combo combo(nativeKey, nativeMods);
    // The key may use only the low byte for the virtual-key code and the high byte for the shift
    // state. A pair that is already registered is refused.
    if (nativeKey > 0xFFFF || m_grabs.contains(combo))
        return false;
    const quint32 sym = keysymForVirtualKey(nativeKey & 0xFF);
    if (sym == 0)
        return false;
    xcb_connection_t *connection = QX11Info::connection();
    const quint8 keycode = keycodeForKeysym(connection, sym);
    const quint16 modifiers = x11Modifiers(nativeMods, nativeKey & 0xFF00);
    // Two different pairs can mean the same grab: 0x131 without flags and 0x31 with the Shift flag
    // both give the 1 key with Shift. The server would let the same client grab it twice, and
    // releasing one would then silence the other, so isGrabbed() refuses the second. The order
    // matters too, as grabAllVariants() is the step that changes the server's state.
    if (keycode == 0 || isGrabbed(keycode, modifiers) || !grabAllVariants(keycode, modifiers))
        return false;
    m_grabs.insert(combo, Grab{keycode, modifiers});
    return true;
}

bool CX11HotkeyBackend::unregisterHotkey(quint32 nativeKey, quint32 nativeMods)
{
    const auto it = m_grabs.constFind(Combo(nativeKey, nativeMods));
    if (it == m_grabs.constEnd())
        return false;
    // The grab is released before the record is erased, because the iterator supplies its key code
    // and modifiers.
    ungrabAllVariants(it->keycode, it->modifiers);
    m_grabs.erase(it);
    return true;
}

T_NativeKeyEvent CX11HotkeyBackend::translate(const QByteArray &eventType, void *message)
{
    T_NativeKeyEvent result;
    if (eventType != "xcb_generic_event_t" || !message)
        return result;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client with SendEvent; without the mask such events
    // would match neither type.
    const quint8 type = event->response_type & 0x7F;
    if (type == XCB_KEY_RELEASE) {
        m_keysDown.remove(reinterpret_cast<const xcb_key_release_event_t *>(event)->detail);
        return result;
    }
    if (type != XCB_KEY_PRESS)
        return result;

    const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
    const quint16 modifiers = press->state & kHotkeyModifiers;
    // The hash is keyed by the caller's pair, not by key code, so the grabs are searched one by
    // one. A match returns before the key enters m_keysDown and yields no key-down report.
    for (auto it = m_grabs.constBegin(); it != m_grabs.constEnd(); ++it) {
        if (it->keycode == press->detail && it->modifiers == modifiers) {
            result.kind = T_NativeKeyEvent::Hotkey;
            result.nativeKey = it.key().first;
            result.nativeMods = it.key().second;
            return result;
        }
    }

    // Read before the insert, which would otherwise make every press look like a repeat. The first
    // press of A reports 0x1E; another press without a release in between reports 0x401E.
    const bool wasDown = m_keysDown.contains(press->detail);
    m_keysDown.insert(press->detail);
    const quint16 scanCode = scanCodeForKeycode(press->detail);
    // Alt, presses with Alt held and F10 belong to the window menu, not to
    // typing.
    if ((press->state & XCB_MOD_MASK_1) || scanCode == kScanCodeF10 || (scanCode & 0xFF) == kScanCodeAlt)
        return result;
    result.kind = T_NativeKeyEvent::KeyDown;
    result.keyReport = quint16(scanCode | (wasDown ? kPreviousStateFlag : 0));
    return result;
}
