#ifndef CBOOKCHAPTERSORTMODEL_H
#define CBOOKCHAPTERSORTMODEL_H

#include <QSortFilterProxyModel>

// Orders the chapters of the tree by their order number: ascending with sort
// type 0, descending with any other.
class CBookChapterSortModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit CBookChapterSortModel(QObject *parent = nullptr);

    void setChapterSort(int sortType);
    int sortType() const { return m_sortType; }

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int m_sortType = 0;
};

#endif // CBOOKCHAPTERSORTMODEL_H
