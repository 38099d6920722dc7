/*
 * Declares the functions through which one program runs separate test suites.
 */
#ifndef TST_SUITES_H
#define TST_SUITES_H

int runMessageBoxSuites(int argc, char **argv);
int runWidgetSuites(int argc, char **argv);

#endif // TST_SUITES_H
