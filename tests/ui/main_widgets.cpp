#include <QApplication>

#include "tst_suites.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    status |= runMessageBoxSuites(argc, argv);
    status |= runWidgetSuites(argc, argv);
    return status;
}
