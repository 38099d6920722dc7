/*
 * Runs five test suites one after another in one process under a shared QApplication and returns
 * the sum of their results. A failing suite does not stop the later ones, and 0 means success.
 */
#include <QApplication>

int runGlobalShortcutTests(int argc, char **argv);
int runSessionAutostartTests(int argc, char **argv);
int runUrlSchemeTests(int argc, char **argv);
int runX11KeyReportTests(int argc, char **argv);
int runLoginManagerPowerTests(int argc, char **argv);

// One executable for the platform layers that need no display.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int failures = 0;
    failures += runGlobalShortcutTests(argc, argv);
    failures += runSessionAutostartTests(argc, argv);
    failures += runUrlSchemeTests(argc, argv);
    failures += runX11KeyReportTests(argc, argv);
    failures += runLoginManagerPowerTests(argc, argv);
    return failures;
}
