/*
 * Prepares the process before the application object exists, then runs startup with argument 1.
 */
#include "ui/app/CProgramStartup.h"
#include "platform/CSingleApplication.h"

int main(int argc, char *argv[])
{
    const QStringList arguments = CProgramStartup::prepareProcess(argc, argv);
    CSingleApplication app(argc, argv);
    return CProgramStartup::run(app, arguments.value(1));
}
