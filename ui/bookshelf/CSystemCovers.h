#ifndef CSYSTEMCOVERS_H
#define CSYSTEMCOVERS_H

#include <QString>

// The ready-made covers the program ships; the book dialogs offer them.
class CSystemCovers
{
public:
    // Copies every shipped cover that the folder lacks into it; covers
    // already there (the installation's or the author's) are kept.
    static void installMissing(const QString &folder);
};

#endif // CSYSTEMCOVERS_H
