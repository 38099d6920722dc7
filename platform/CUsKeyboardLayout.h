#ifndef CUSKEYBOARDLAYOUT_H
#define CUSKEYBOARDLAYOUT_H

#include <QtGlobal>

// The US keyboard layout as a fixed table: which key, with which shift
// state, types a character.
class CUsKeyboardLayout
{
public:
    CUsKeyboardLayout() = delete;

    // Shift-state bits of a key-scan result (its high byte).
    enum : quint16 { ShiftState = 0x100, ControlState = 0x200, AltState = 0x400 };

    // The virtual-key code that types ch in the low byte and the shift state
    // in the high byte; 0 when no key of the layout types it.
    static quint16 keyScan(uint ch);
};

#endif // CUSKEYBOARDLAYOUT_H
