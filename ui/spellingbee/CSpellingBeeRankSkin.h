#ifndef CSPELLINGBEERANKSKIN_H
#define CSPELLINGBEERANKSKIN_H

#include <QString>

class QWidget;

// The floating competition panels' own rules and pictures, one set per
// theme family; pixel sizes grow with the display scale.
class CSpellingBeeRankSkin
{
public:
    CSpellingBeeRankSkin() = delete;

    // "light" (light, custom and before any theme), "dark" (any odd value),
    // "green", "geek".
    static QString skinName(int theme);
    static QString styleSheet(int theme);
    // Applies the rules of the current theme to one panel.
    static void apply(QWidget *panel);
};

#endif // CSPELLINGBEERANKSKIN_H
