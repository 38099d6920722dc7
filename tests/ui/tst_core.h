/*
 * Declares two suite runners that take argc and argv and return an int.
 */
#ifndef TST_CORE_H
#define TST_CORE_H

int runSharedModelSuite(int argc, char **argv);
int runCoordinatorSuites(int argc, char **argv);

#endif // TST_CORE_H
