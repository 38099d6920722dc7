/*
 * Runs the message box and widget suites under one application object and merges their results
 * into one status.
 */
#include <QApplication>
#include <QTemporaryDir>

#include "common/CCommonHelper.h"
#include "tst_suites.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dataRoot;
    CCommonHelper::setDataRoot(dataRoot.path());
    int status = 0;
    status |= runMessageBoxSuites(argc, argv);
    status |= runWidgetSuites(argc, argv);
    return status;
}
