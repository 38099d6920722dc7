/*
 * Runs the test suites under one QApplication.
 */
#include <QApplication>

#include "tst_core.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    status |= runSharedModelSuite(argc, argv);
    // OR keeps an earlier nonzero status.
    status |= runCoordinatorSuites(argc, argv);
    return status;
}
