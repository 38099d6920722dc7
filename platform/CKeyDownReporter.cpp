/*
 * Turns key presses that reach the application's widgets into keyDown signals carrying a scan code
 * and a repeat flag. An event filter on the application sees each delivery, drops repeats of one
 * press passed up the parent chain, and leaves the rest to reportFor. It stays silent while
 * QxtGlobalShortcut has native key-down reports, so a press is not reported twice. Events are only
 * observed and go on to their receivers.
 */
#include "platform/CKeyDownReporter.h"

#include "platform/QxtGlobalShortcut.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {
constexpr int kExtended = 0x100;
// Added to the scan code of an auto-repeated press: a held A key gives 0x1E | 0x4000 = 0x401E.
constexpr int kRepeat = 0x4000;
constexpr int kScanF10 = 0x44;
constexpr int kScanAlt = 0x38;

struct KeyScan
{
    int key;
    int scan;
};

// Set 1 scan codes of a US keyboard.
constexpr KeyScan kScans[] = {
    {Qt::Key_Escape, 0x01}, {Qt::Key_1, 0x02}, {Qt::Key_Exclam, 0x02}, {Qt::Key_2, 0x03}, {Qt::Key_At, 0x03},
    {Qt::Key_3, 0x04}, {Qt::Key_NumberSign, 0x04}, {Qt::Key_4, 0x05}, {Qt::Key_Dollar, 0x05},
    {Qt::Key_5, 0x06}, {Qt::Key_Percent, 0x06}, {Qt::Key_6, 0x07}, {Qt::Key_AsciiCircum, 0x07},
    {Qt::Key_7, 0x08}, {Qt::Key_Ampersand, 0x08}, {Qt::Key_8, 0x09}, {Qt::Key_Asterisk, 0x09},
    {Qt::Key_9, 0x0A}, {Qt::Key_ParenLeft, 0x0A}, {Qt::Key_0, 0x0B}, {Qt::Key_ParenRight, 0x0B},
    {Qt::Key_Minus, 0x0C}, {Qt::Key_Underscore, 0x0C}, {Qt::Key_Equal, 0x0D}, {Qt::Key_Plus, 0x0D},
    {Qt::Key_Backspace, 0x0E}, {Qt::Key_Tab, 0x0F}, {Qt::Key_Backtab, 0x0F},
    {Qt::Key_Q, 0x10}, {Qt::Key_W, 0x11}, {Qt::Key_E, 0x12}, {Qt::Key_R, 0x13}, {Qt::Key_T, 0x14},
    {Qt::Key_Y, 0x15}, {Qt::Key_U, 0x16}, {Qt::Key_I, 0x17}, {Qt::Key_O, 0x18}, {Qt::Key_P, 0x19},
    {Qt::Key_BracketLeft, 0x1A}, {Qt::Key_BraceLeft, 0x1A}, {Qt::Key_BracketRight, 0x1B},
    {Qt::Key_BraceRight, 0x1B}, {Qt::Key_Return, 0x1C}, {Qt::Key_Control, 0x1D},
    {Qt::Key_A, 0x1E}, {Qt::Key_S, 0x1F}, {Qt::Key_D, 0x20}, {Qt::Key_F, 0x21}, {Qt::Key_G, 0x22},
    {Qt::Key_H, 0x23}, {Qt::Key_J, 0x24}, {Qt::Key_K, 0x25}, {Qt::Key_L, 0x26},
    {Qt::Key_Semicolon, 0x27}, {Qt::Key_Colon, 0x27}, {Qt::Key_Apostrophe, 0x28}, {Qt::Key_QuoteDbl, 0x28},
    {Qt::Key_QuoteLeft, 0x29}, {Qt::Key_AsciiTilde, 0x29}, {Qt::Key_Shift, 0x2A},
    {Qt::Key_Backslash, 0x2B}, {Qt::Key_Bar, 0x2B},
    {Qt::Key_Z, 0x2C}, {Qt::Key_X, 0x2D}, {Qt::Key_C, 0x2E}, {Qt::Key_V, 0x2F}, {Qt::Key_B, 0x30},
    {Qt::Key_N, 0x31}, {Qt::Key_M, 0x32}, {Qt::Key_Comma, 0x33}, {Qt::Key_Less, 0x33},
    {Qt::Key_Period, 0x34}, {Qt::Key_Greater, 0x34}, {Qt::Key_Slash, 0x35}, {Qt::Key_Question, 0x35},
    {Qt::Key_Alt, 0x38}, {Qt::Key_Space, 0x39}, {Qt::Key_CapsLock, 0x3A},
    {Qt::Key_F1, 0x3B}, {Qt::Key_F2, 0x3C}, {Qt::Key_F3, 0x3D}, {Qt::Key_F4, 0x3E}, {Qt::Key_F5, 0x3F},
    {Qt::Key_F6, 0x40}, {Qt::Key_F7, 0x41}, {Qt::Key_F8, 0x42}, {Qt::Key_F9, 0x43}, {Qt::Key_F10, 0x44},
    {Qt::Key_F11, 0x57}, {Qt::Key_F12, 0x58},
    {Qt::Key_Enter, 0x11C}, {Qt::Key_Home, 0x147}, {Qt::Key_Up, 0x148}, {Qt::Key_PageUp, 0x149},
    {Qt::Key_Left, 0x14B}, {Qt::Key_Right, 0x14D}, {Qt::Key_End, 0x14F}, {Qt::Key_Down, 0x150},
    {Qt::Key_PageDown, 0x151}, {Qt::Key_Insert, 0x152}, {Qt::Key_Delete, 0x153},
    {Qt::Key_Meta, 0x15B}, {Qt::Key_Menu, 0x15D},
};

// Starts at the child's parent, so an object is not its own ancestor. A second press on the same
// widget therefore counts as new even if its event has the same address.
bool isAncestorOf(const QObject *maybeParent, const QObject *child)
{
    for (const QObject *o = child ? child->parent() : nullptr; o; o = o->parent()) {
        if (o == maybeParent)
            return true;
    }
    return false;
}
}

// Without an application object no filter is installed and nothing is reported.
CKeyDownReporter::CKeyDownReporter(QObject *parent)
    : QObject(parent)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

CKeyDownReporter::~CKeyDownReporter()
{
    // The application may already be gone when this object is destroyed.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

// Shifted symbols share the code of their key, so Key_1 and Key_Exclam both give 0x02. A key that
// is not in the table gives 0, which reportFor takes as nothing to report.
int CKeyDownReporter::scanCodeFor(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // The keypad Enter is an extended key; every other keypad key types as
    // its main-block twin here.
    if (qtKey == Qt::Key_Return && (modifiers & Qt::KeypadModifier))
        qtKey = Qt::Key_Enter;
    for (const KeyScan &entry : kScans) {
        if (entry.key == qtKey)
            return entry.scan;
    }
    return 0;
}

// Returns 0 for keys that are not to be reported. The mask on the Alt test drops the extended bit,
// so 0x138 would match 0x38 as well.
int CKeyDownReporter::reportFor(int qtKey, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    const int scan = scanCodeFor(qtKey, modifiers);
    // As the desktop backend does: Alt, keys with Alt held and F10 belong to
    // the window menu, not to typing.
    if (scan == 0 || (modifiers & Qt::AltModifier) || scan == kScanF10 || (scan & 0xFF) == kScanAlt)
        return 0;
    return scan | (autoRepeat ? kRepeat : 0);
}

bool CKeyDownReporter::eventFilter(QObject *watched, QEvent *event)
{
    // Windows that are not widgets also receive key presses before passing them to a widget;
    // counting those would report one press twice.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    // A press handed on to the parents of the widget that ignored it is
    // the same key.
    const bool propagated = event == m_lastEvent && isAncestorOf(watched, m_lastReceiver);
    // Updated for propagated presses too, so that the receiver moves up with the event and each
    // further parent is compared with the one before it.
    m_lastEvent = event;
    m_lastReceiver = watched;
    if (propagated || QxtGlobalShortcut::hasNativeKeyDownReports())
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const int report = reportFor(key->key(), key->modifiers(), key->isAutoRepeat());
    // Zero means no report, so listeners never receive it.
    if (report != 0)
        emit keyDown(report);
    return QObject::eventFilter(watched, event);
}
