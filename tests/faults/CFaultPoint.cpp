/*
 * Ends the process with exit code 86 on the chosen arrival at the armed name; reach() counts down
 * one static value, first filled from INKFARN_FAULT_POINT and replaced by arm().
 */
#include "db/CFaultPoint.h"

#include <QByteArray>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Armed
{
    QByteArray name;
    int remaining = 0;
};

Armed parse(const QByteArray &spec)
{
    Armed made;
    const QList<QByteArray> parts = spec.split(':');
    made.name = parts.value(0);
    // "name:3" ends it at the third arrival; a missing or unreadable count means the first.
    made.remaining = parts.size() > 1 ? qMax(1, parts.at(1).toInt()) : 1;
    return made;
}

Armed &armed()
{
    static Armed point = parse(qgetenv("INKFARN_FAULT_POINT"));
    return point;
}

} // namespace

void CFaultPoint::reach(const char *name)
{
    Armed &point = armed();
    if (point.name.isEmpty() || std::strcmp(point.name.constData(), name) != 0)
        return;
    if (--point.remaining > 0)
        return;
    std::fprintf(stderr, "fault point %s reached: the process ends here\n", name);
    std::fflush(stderr);
    std::_Exit(86);
}

void CFaultPoint::arm(const QByteArray &spec)
{
    armed() = parse(spec);
}
