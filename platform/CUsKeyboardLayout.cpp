/*
 * Finds the key that types a character on a US keyboard by trying letters, digits, shifted digits,
 * punctuation and a few control characters in turn: 'a' gives 0x41, 'A' gives 0x141.
 */
#include "platform/CUsKeyboardLayout.h"

namespace {

struct KeyRow
{
    char plain;
    char shifted;
    quint8 virtualKey;
};

// The keys whose character differs from their virtual-key code.
constexpr KeyRow kPunctuationRows[] = {
    {';', ':', 186}, {'=', '+', 187}, {',', '<', 188}, {'-', '_', 189},
    {'.', '>', 190}, {'/', '?', 191}, {'`', '~', 192}, {'[', '{', 219},
    {'\\', '|', 220}, {']', '}', 221}, {'\'', '"', 222},
};

constexpr char kShiftedDigits[] = ")!@#$%^&*("; // over '0' to '9'

} // namespace

quint16 CUsKeyboardLayout::keyScan(uint ch)
{
    if (ch >= 'a' && ch <= 'z')
        return quint16(ch - 'a' + 'A');
    if (ch >= 'A' && ch <= 'Z')
        return quint16(ShiftState | ch);
    if (ch >= '0' && ch <= '9')
        return quint16(ch);
    // The index is the digit: '%' stands at 5 and gives 0x135, Shift with the 5 key. The loop ends
    // before the string's closing zero, so ch 0 does not match here.
    for (int digit = 0; digit < 10; ++digit) {
        if (ch == uint(kShiftedDigits[digit]))
            return quint16(ShiftState | ('0' + digit));
    }
    for (const KeyRow &row : kPunctuationRows) {
        if (ch == uint(row.plain))
            return row.virtualKey;
        if (ch == uint(row.shifted))
            return quint16(ShiftState | row.virtualKey);
    }
    switch (ch) {
    case ' ':
        return 32;
    case '\t':
        return 9;
    case '\r':
        return 13;
    case '\b':
        return 8;
    case 0x1b:
        return 27;
    default:
        return 0;
    }
}
