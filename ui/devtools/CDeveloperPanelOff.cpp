// Builds without the developer panel: the switch means nothing.
#include "ui/devtools/CDeveloperPanel.h"

QStringList CDeveloperPanel::takeSwitch(const QStringList &arguments)
{
    return arguments;
}

void CDeveloperPanel::openIfAsked(CUiNavigation &)
{
}
