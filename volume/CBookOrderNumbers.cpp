/*
 * Computes new order numbers from plain lists of integers and changes no rows itself; the caller
 * applies the results. Both functions work on sorted numbers, so the input may come in any order
 * and have gaps.
 */
#include "volume/CBookOrderNumbers.h"

#include <algorithm>

QMap<int, int> CBookOrderNumbers::rotate(const QList<int> &numbers, int a, int b)
{
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    QList<int> between;
    for (int number : numbers) {
        if (number >= low && number <= high)
            between.append(number);
    }
    std::sort(between.begin(), between.end());
    QMap<int, int> renumber;
    const int last = between.size() - 1;
    for (int p = 0; p <= last; ++p) {
        const int number = between.at(p);
        if (renumber.contains(number))
            continue;  // equal numbers follow their first position
        // Moving up, 3 onto 1, gives 3 to 1, 1 to 2 and 2 to 3; the other branch shifts the
        // opposite way.
        if (b <= a)
            renumber.insert(number, p == last ? between.first() : between.at(p + 1));
        else
            renumber.insert(number, p == 0 ? between.last() : between.at(p - 1));
    }
    return renumber;
}

int CBookOrderNumbers::insertNumber(QList<int> numbers, int t, bool bottom)
{
    // The row now numbered t has to be moved up by the caller, as must those after it.
    if (!bottom)
        return t;
    std::sort(numbers.begin(), numbers.end());
    const int p = numbers.indexOf(t);
    if (p < 0 || p == numbers.size() - 1)
        return t + 1;
    // Gaps are kept: below 2 in 1, 2, 5 the answer is 5.
    return numbers.at(p + 1);
}
