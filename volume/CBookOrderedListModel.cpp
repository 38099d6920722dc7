/*
 * Opens a row move for a model built on this one, which must close it with endMoveRows after a
 * true answer.
 */
#include "volume/CBookOrderedListModel.h"

#include <QDebug>

bool CBookOrderedListModel::beginMoveOnto(int from, int to)
{
    const int rows = rowCount();
    if (from < 0 || from >= rows || to < 0 || to >= rows || from == to) {
        emit layoutAboutToBeChanged();
        emit layoutChanged();
        clearMoveLines();
        return false;
    }
    // beginMoveRows names the row to insert before, counted before the move: row 1 onto 3 needs 4,
    // since 3 would land it at row 2.
    const int destination = from < to ? to + 1 : to;
    if (!beginMoveRows(QModelIndex(), from, from, QModelIndex(), destination)) {
        qDebug() << "beginMoveRows error:" << from << destination;
        clearMoveLines();
        return false;
    }
    return true;
}

void CBookOrderedListModel::rowChanged(int row)
{
    const QModelIndex at = index(row, 0);
    emit dataChanged(at, at);
}
