#ifndef CSERVICELOG_H
#define CSERVICELOG_H

#include <QString>

// The service's console and log file ("<data folder>/logs/service.log").
// Lines never carry tokens, session codes or password digests.
class CServiceLog
{
public:
    CServiceLog() = delete;

    static bool open(const QString &dataDir);
    static void write(const QString &line);
    // The log file only: lines too many for the console (the request log),
    // which would stall the service once a parent stops reading its output.
    static void writeToFile(const QString &line);
};

#endif // CSERVICELOG_H
