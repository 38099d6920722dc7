#ifndef BOOKEXPORTRESULT_H
#define BOOKEXPORTRESULT_H

#include <QString>

// What a book export came to: written, or refused; message is what the
// author is told either way.
struct T_BookExportResult
{
    bool done = false;
    QString message;
};

#endif // BOOKEXPORTRESULT_H
