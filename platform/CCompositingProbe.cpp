/*
 * Answers from the value given by setAnswer if there is one, otherwise from X11, and assumes
 * blending elsewhere.
 */
#include "platform/CCompositingProbe.h"

#include <QX11Info>

std::optional<bool> &CCompositingProbe::answer()
{
    static std::optional<bool> given;
    return given;
}

bool CCompositingProbe::isRunning()
{
    if (answer())
        return *answer();
    if (QX11Info::isPlatformX11())
        return QX11Info::isCompositingManagerRunning();
    return true;
}

void CCompositingProbe::setAnswer(std::optional<bool> given)
{
    answer() = given;
}
