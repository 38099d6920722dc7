#ifndef CBOOKORDEREDLISTMODEL_H
#define CBOOKORDEREDLISTMODEL_H

#include <QAbstractListModel>

// What the tree's volume and chapter models share: rows with order numbers
// that the author drags onto each other, with a line showing where a
// dragged row would land.
class CBookOrderedListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    virtual void clearMoveLines() = 0;

protected:
    // Starts moving row from to the place of row to. When there is nothing
    // to move or the view refuses the move, the view is told that the
    // layout stands, the move lines go and the answer is false.
    bool beginMoveOnto(int from, int to);
    void rowChanged(int row);
};

#endif // CBOOKORDEREDLISTMODEL_H
