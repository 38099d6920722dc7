#ifndef CCREATELEDGER_H
#define CCREATELEDGER_H

#include <QString>

struct TS_CallContext;

// What each create made, by the client's local id per author and device
// (the session code) and the create's own time: a create that comes again
// (its answer was lost, the client was ended before it stored the id)
// answers with the object made the first time instead of a twin.
class CCreateLedger
{
public:
    CCreateLedger() = delete;

    // The object made for that create before and still there, or 0. A
    // local id below 1 is never looked up. With a book id, the object must
    // be in that book: a client whose store lost its last moment (a machine
    // crash) hands out the same local id again, within the same second at
    // times, and a create in another book is then a new object, not a replay.
    static int find(TS_CallContext &call, const QString &kind, int localId, qint64 stamp, int bookId = 0);
    static void remember(TS_CallContext &call, const QString &kind, int localId, qint64 stamp,
                         int objectId);
};

#endif // CCREATELEDGER_H
