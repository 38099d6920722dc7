#ifndef CTOOLWINDOWSKIN_H
#define CTOOLWINDOWSKIN_H

#include <QString>

class CBaseTitleBar;
class QSize;
class QWidget;

// The colours and pictures of the writing window's tool windows (time
// machine, recycle bin, lock, power, remuneration and random names): one
// sheet per theme family, set on the window and renewed on a theme change.
class CToolWindowSkin
{
public:
    // "light" (light, custom), "dark" (any odd theme), "green", "geek"; empty otherwise.
    static QString skinName();
    static QString picture(const QString &relative);  // ":/res/skin/<skin>/<relative>", empty without a skin
    static void apply(QWidget *window);
    // The frame every small tool dialog shares: frameless and movable, the
    // panel named "CommonWidgetBg" with its shadow, the title, the fixed
    // size times the display scale, and the skin.
    static void setUpFrame(QWidget *window, QWidget *panel, CBaseTitleBar *title, const QString &text,
                           const QSize &size);
};

#endif // CTOOLWINDOWSKIN_H
