/*
 * Remembers whether the developer switch was given and opens one test panel if so; takeSwitch
 * therefore has to run before openIfAsked.
 */
#include "ui/devtools/CDeveloperPanel.h"

#include "ui/devtools/Widget_Test.h"

#include <QPointer>

namespace {
bool g_asked = false;
}

QStringList CDeveloperPanel::takeSwitch(const QStringList &arguments)
{
    QStringList rest;
    for (const QString &argument : arguments) {
        if (argument == switchName())
            g_asked = true;
        else
            rest << argument;
    }
    return rest;
}

void CDeveloperPanel::openIfAsked(CUiNavigation &navigation)
{
    if (!g_asked)
        return;
    // Closing destroys the panel and empties this pointer, so a later call builds a new one
    // instead of using a dead one.
    static QPointer<Widget_Test> panel;
    if (!panel) {
        panel = new Widget_Test(navigation, nullptr);
        panel->setAttribute(Qt::WA_DeleteOnClose);
    }
    panel->show();
    panel->raise();
}
