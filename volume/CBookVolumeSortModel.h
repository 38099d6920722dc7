#ifndef CBOOKVOLUMESORTMODEL_H
#define CBOOKVOLUMESORTMODEL_H

#include <QSortFilterProxyModel>

// Orders the volumes of the tree by their order number: ascending with sort
// type 0, descending with any other.
class CBookVolumeSortModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit CBookVolumeSortModel(QObject *parent = nullptr);

    void setVolumeSort(int sortType);
    int sortType() const { return m_sortType; }

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int m_sortType = 0;
};

#endif // CBOOKVOLUMESORTMODEL_H
