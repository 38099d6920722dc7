#ifndef CCOMPOSITINGPROBE_H
#define CCOMPOSITINGPROBE_H

#include <optional>

// Whether the window system blends translucent windows with what lies below
// them. On X11 that takes a compositing manager, which many desktops and
// remote sessions run without; there the see-through parts of a window show
// black. Other window systems (and the off-screen one) always blend.
class CCompositingProbe
{
public:
    static bool isRunning();

    // Tests answer in place of the window system; an empty answer asks it again.
    static void setAnswer(std::optional<bool> answer);

private:
    static std::optional<bool> &answer();
};

#endif // CCOMPOSITINGPROBE_H
