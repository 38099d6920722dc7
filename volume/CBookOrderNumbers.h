#ifndef CBOOKORDERNUMBERS_H
#define CBOOKORDERNUMBERS_H

#include <QList>
#include <QMap>

// The order-number rules the tree's models share.
class CBookOrderNumbers
{
public:
    CBookOrderNumbers() = delete;

    // The new numbers of a move of the row numbered a onto the row numbered
    // b: the moved row takes b and every number in between steps one place
    // towards a. The map goes from old number to new number.
    static QMap<int, int> rotate(const QList<int> &numbers, int a, int b);

    // The number a row inserted next to the row numbered t gets: t above it;
    // below it the next higher number of the list, or t + 1 after the last.
    static int insertNumber(QList<int> numbers, int t, bool bottom);
};

#endif // CBOOKORDERNUMBERS_H
