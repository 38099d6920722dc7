#ifndef CFAULTPOINT_H
#define CFAULTPOINT_H

// Named moments inside the store's writes where the fault-injection driver
// can end the process as a crash would (INKFARN_FAULT_POINT=<name>[:<n>],
// the n-th time the point is reached, the first by default). Only the
// driver's own build of the store compiles them in (INKFARN_FAULT_POINTS);
// in the program INKFARN_FAULT_POINT(name) is nothing at all.
#include <QByteArray>

namespace CFaultPoint {

constexpr const char *JobInsert = "job-insert";      // before a new job row is written
constexpr const char *JobDelete = "job-delete";      // after an answered job's row is deleted
constexpr const char *IdWriteBack = "id-write-back"; // after a service id is written back
constexpr const char *NotebookChapter = "notebook-chapter"; // after a tutorial chapter is written
constexpr const char *NotebookMarked = "notebook-marked";   // before the tutorial's change commits

#ifdef INKFARN_FAULT_POINTS
void reach(const char *name);
// Arms a point from inside the process ("<name>[:<n>]"; empty disarms), for
// a driver that must first reach the moment it wants to test.
void arm(const QByteArray &spec);
#endif

} // namespace CFaultPoint

#ifdef INKFARN_FAULT_POINTS
#define INKFARN_FAULT_POINT(name) CFaultPoint::reach(name)
#else
#define INKFARN_FAULT_POINT(name) static_cast<void>(0)
#endif

#endif // CFAULTPOINT_H
