#ifndef CBOOKSHELFSKIN_H
#define CBOOKSHELFSKIN_H

#include <QString>

class QWidget;

// The bookshelf window's own style rules and skin pictures, one set per
// theme family, layered over the program's theme sheet.
class CBookshelfSkin
{
public:
    CBookshelfSkin() = delete;

    // "light" (light and custom), "dark" (any odd value), "green", "geek";
    // "" for an unknown value.
    static QString skinName(int theme);
    // The bookshelf rules of that theme, pixel sizes scaled to the display.
    static QString styleSheet(int theme);
    // Applies the rules of the current theme to a window of the bookshelf.
    static void apply(QWidget *window);
};

#endif // CBOOKSHELFSKIN_H
