#ifndef CDISPLAYPROBE_H
#define CDISPLAYPROBE_H

#include <QSize>

class QScreen;

// The display values the loader records for the main program's start-up.
struct T_DisplayValues
{
    int rwidth = 0;         // primary screen width in device pixels
    int rheight = 0;        // primary screen height in device pixels
    double dpiScale = 1.0;  // logical dots per inch (x) / 96
};

class CDisplayProbe
{
public:
    CDisplayProbe() = delete;

    // Measures the primary screen; false when the system reports none.
    static bool measure(T_DisplayValues *values);

    // size: the screen size as Qt reports it; ratio: its device pixel ratio;
    // logicalDpiX: horizontal logical dots per inch.
    static T_DisplayValues compute(const QSize &size, double ratio, double logicalDpiX);
};

#endif // CDISPLAYPROBE_H
