#ifndef CSPELLINGBEESKIN_H
#define CSPELLINGBEESKIN_H

#include <QString>

class QWidget;

// The competition pages' style rules and skin pictures, one picture folder
// per theme family, layered over the program's theme sheet.
class CSpellingBeeSkin
{
public:
    CSpellingBeeSkin() = delete;

    // The rules of that theme, pixel sizes scaled to the display.
    static QString styleSheet(int theme);
    // Applies the rules of the current theme to a competition window and
    // again whenever the theme changes.
    static void apply(QWidget *window);
};

#endif // CSPELLINGBEESKIN_H
