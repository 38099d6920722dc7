#pragma once

class QWidget;

// A form's lengths are designed at display scale 1. The set widths and
// heights of a window and its parts, and the margins and spacings of the
// layouts inside one of its widgets, grow with the display scale; the
// window's own outer layout is left alone where its margin holds the shadow.
class CDesignScale
{
public:
    // Every set minimum and maximum width and height of window and its
    // children, and the
    // layouts of layoutsFrom and below. Call it once, right after the form
    // is built and before the window is shown: sizes a style sheet gives
    // come later and win.
    static void apply(QWidget *window, QWidget *layoutsFrom);
    // The two halves of apply, for forms whose parts scale some lengths of
    // their own.
    static void scaleFixedSizes(QWidget *window);
    static void scaleLayouts(QWidget *from);
    // n design pixels at the current display scale, truncated.
    static int px(int n);
};
