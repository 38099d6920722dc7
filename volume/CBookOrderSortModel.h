#ifndef CBOOKORDERSORTMODEL_H
#define CBOOKORDERSORTMODEL_H

#include <QSortFilterProxyModel>

// Orders the rows of a tree model by the order number its source gives under
// orderRole: ascending with sort type 0, descending with any other.
class CBookOrderSortModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit CBookOrderSortModel(int orderRole, QObject *parent = nullptr);

    void setSortType(int sortType);
    int sortType() const { return m_sortType; }

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    const int m_orderRole;
    int m_sortType = 0;
};

#endif // CBOOKORDERSORTMODEL_H
